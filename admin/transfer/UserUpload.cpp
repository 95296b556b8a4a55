/*
 * Sends user records from the database to one reader or to all active ones, and tells the operator
 * how it went. Each command first asks its question, reads from the user table before any record
 * goes out, sends records with the rights held for that reader, and ends with the highest user ID
 * as the count. The two single-reader commands leave through EndBusy() on every path once
 * BeginConnected() has succeeded; returns before that need none. Work on lists runs in a JobLoop,
 * whose callbacks report each user as done or failed, and the frame supplies the database, link,
 * texts and progress display.
 */
#include "admin/transfer/UserUpload.h"

#include "admin/transfer/ReaderSelection.h"
#include "admin/transfer/TransferFrame.h"
#include "admin/transfer/UserRows.h"
#include "platform/db/Recordset.h"
#include "platform/text/Digits.h"
#include "platform/ui/Prompt.h"
#include "reader/link/Payloads.h"
#include "reader/link/ReaderLink.h"

using reader::JobLoop;

namespace {

// Clamps instead of cutting off bits, so an ID of 3000000000 goes out as 2147483647 and not as a
// negative number. A missing ID counts as 0.
qint32 countValue(const std::optional<qint64> &id)
{
    return qint32(qBound<qint64>(-2147483648LL, id.value_or(0), 2147483647LL));
}

qint64 idOf(const records::UserFields &user)
{
    return user.id.value_or(0);
}

} // namespace

UserUpload::UserUpload(TransferFrame &frame, const platform::db::Recordset &users)
    : m_frame(frame), m_users(users)
{
}

// Only a result of 1 counts as accepted. UnsafeText ends the attempts at once, even with again
// set, because the same text would be refused again; other results use up the remaining attempts.
bool UserUpload::sendUser(qint16 device, const records::UserFields &user, bool entry, bool exit,
                          bool again)
{
    for (int attempt = 0; attempt < (again ? 2 : 1); ++attempt) {
        const qint16 result = m_frame.commands().SendUserRecord(device, user, entry, exit);
        if (result == 1)
            return true;
        if (result == reader::UnsafeText) {
            m_frame.message(m_frame.T(reader::UnsafeTextMessage()));
            return false;
        }
    }
    return false;
}

// Continues a sentence: both callers put a comma and a blank before it. The all-readers send
// builds its own text, as it goes on to ask whether to continue.
QString UserUpload::countFailedText() const
{
    return m_frame.T(QStringLiteral("Ancak kullanıcı sayısı gönderilemedi")) + QStringLiteral(". ")
        + m_frame.T(QStringLiteral("Tekrar deneyiniz")) + QStringLiteral("?");
}

// No value returned means carry on, and then users is filled and not empty. The callers rely on
// that when they use users->at(i) and users->last() without a check.
std::optional<UserUpload::Outcome>
UserUpload::confirmedUsers(const QString &question,
                           std::optional<QList<records::UserFields>> &users) const
{
    TransferFrame &f = m_frame;
    if (!f.confirm(question, TransferFrame::spacedEnding()))
        return Outcome::NotConfirmed;
    platform::db::Reason why = platform::db::Reason::None;
    users = UserRows::readUserList(f.db(), &why);
    if (!users) {
        f.readFailed(why);
        return Outcome::Unread;
    }
    if (users->isEmpty()) {
        f.message(f.T(QStringLiteral("Kullanıcı listesi boş")));
        return Outcome::Empty;
    }
    return std::nullopt;
}

// Sends the whole list to one reader, with a single attempt for each record. A user who fails can
// be passed over, and the count still follows as long as the loop is not broken off.
UserUpload::Outcome UserUpload::cmdSendUserAll_Click()
{
    TransferFrame &f = m_frame;
    // Cleared before the question, so failedUsers() does not show an earlier run's users even when
    // this one ends early.
    m_failedUsers.clear();
    std::optional<QList<records::UserFields>> users;
    if (const auto stop = confirmedUsers(
            QStringLiteral("Kullanıcı listesini göndermek istiyor musunuz"), users))
        return *stop;

    if (!f.BeginConnected(QStringLiteral("...")))
        return Outcome::NoLink;
    const int count = int(users->size());
    f.progress(0, count);
    f.showProgress(true);

    // The reader of the device list's row addresses the records, the rights and the count.
    ReaderSelection &selection = f.selection();
    // The device list's row wins over the current reader: with 3 in the list and 1 current,
    // everything goes to 3. That reader also stays the current one, as nothing here sets the old
    // one back.
    const qint16 device = selection.listDevice() > 0 ? selection.listDevice()
                                                      : selection.currentDevice();
    selection.setCurrentDevice(device);
    // Loaded once for the reader, so the loop below looks up each user's rights in memory instead
    // of querying for every record.
    const UserRows::ReaderRights rights(f.db(), device);
    // Users are never sent without the rights they have.
    if (!rights.read()) {
        f.readFailed(rights.reason());
        f.EndBusy();
        return Outcome::Failed;
    }

    const JobLoop loop(f.countingCallbacks());
    const auto run = loop.run(
        count,
        [&](int i) {
            const records::UserFields &user = users->at(i);
            const UserRows::Rights r = rights.of(idOf(user));
            f.countStatus(QStringLiteral("Kullanıcılar gönderiliyor"), i + 1);
            if (sendUser(device, user, r.entry, r.exit, false))
                return JobLoop::Step::Done;
            // Noted before the loop learns of the failure, so the ID is on the list whether the
            // run then goes on or stops.
            m_failedUsers << idOf(user);
            return JobLoop::Step::Failed;
        },
        [&](int i) {
            return f.T(QStringLiteral("Kullanıcı No")) + QStringLiteral(": ")
                + QString::number(idOf(users->at(i))) + QStringLiteral(" : ")
                + f.T(QStringLiteral("Bu kullanıcı bilgisi gönderilemedi"));
        });
    f.showHeldCount();
    // A run that was broken off sends no count and shows no closing message.
    if (run.outcome == JobLoop::Outcome::Stopped || run.outcome == JobLoop::Outcome::Cancelled) {
        // The bar keeps its last value and the status line its text.
        f.EndBusy();
        return Outcome::Stopped;
    }

    f.status(f.DeviceStatusText(QStringLiteral("Kullanıcı sayısı gönderiliyor"), QStringLiteral("...")));
    // The list is in ID order, so its last user has the highest ID: users 1, 2 and 40 send 40, not
    // 3. It goes out even when some records failed.
    const bool countSent = f.commands().SendUserCount(device, countValue(users->last().id)) == 1;

    // Two facts choose the text: whether a record failed and whether the count was accepted. If
    // users 4 and 9 failed and the count did too, one message names both users and adds the count.
    QString closing;
    if (m_failedUsers.isEmpty()) {
        closing = countSent ? f.T(QStringLiteral("Kullanıcı bilgileri gönderme işlemi tamamlandı"))
                                  + QStringLiteral("!")
                            : f.T(QStringLiteral("Kullanıcılar gönderildi")) + QStringLiteral(", ")
                                  + countFailedText();
    } else {
        // Users passed over after a failure are named; the run is no success.
        closing = f.T(QStringLiteral("Kullanıcı listesi tam gönderilemedi")) + QStringLiteral("! ")
            + f.T(QStringLiteral("Gönderilemeyen kullanıcılar")) + QStringLiteral(": ")
            + TransferFrame::numberList(m_failedUsers);
        if (!countSent)
            closing += QStringLiteral(". ") + f.T(QStringLiteral("Kullanıcı sayısı gönderilemedi"))
                + QStringLiteral("!");
    }
    // The order of the calls differs on purpose: after success the bar and status line are cleared
    // before the message, otherwise the message comes while they still show the failed step.
    if (countSent) {
        f.showProgress(false);
        f.status(QString());
        f.message(closing);
    } else {
        // The status line keeps the count step.
        f.message(closing);
        f.showProgress(false);
    }
    f.EndBusy();
    return countSent && m_failedUsers.isEmpty() ? Outcome::Completed : Outcome::Failed;
}

// Sends the current row of the users recordset to the current reader, not to the device list's row
// as cmdSendUserAll_Click() does. m_failedUsers is left alone, so it still describes the last run
// over a list.
UserUpload::Outcome UserUpload::cmdSendUserSelected_Click()
{
    TransferFrame &f = m_frame;
    if (!f.confirm(QStringLiteral("Seçilen personel bilgisini göndermek istiyor musunuz"),
                   TransferFrame::plainEnding()))
        return Outcome::NotConfirmed;
    // What goes is what the page shows, saved first.
    if (m_saveShownUser && !m_saveShownUser())
        return Outcome::NotSaved;
    platform::db::Reason why = platform::db::Reason::None;
    const std::optional<qint64> highest = UserRows::highestUserId(f.db(), why);
    if (!highest) {
        f.readFailed(why);
        return Outcome::Unread;
    }
    const qint64 highestId = *highest;
    // The recordset's state is tested first, so recordCount() is asked only in state 1.
    if (m_users.state() != 1 || m_users.recordCount() < 1) {
        f.message(f.T(QStringLiteral("Kullanıcı listesi boş")));
        return Outcome::Empty;
    }

    if (!f.BeginConnected(QStringLiteral("...")))
        return Outcome::NoLink;

    const qint16 device = f.selection().currentDevice();
    // Copied out of the live recordset once; the record, the rights lookup and the messages all
    // use this same user.
    const records::UserFields user = UserRows::currentUser(m_users);
    const qint64 id = idOf(user);
    const UserRows::ReaderRights readerRights(f.db(), device);
    if (!readerRights.read()) {
        f.readFailed(readerRights.reason());
        f.EndBusy();
        return Outcome::Failed;
    }
    const UserRows::Rights rights = readerRights.of(id);
    f.status(f.DeviceStatusText(QStringLiteral("Kullanıcı gönderiliyor"),
                                QStringLiteral("... ID: ") + QString::number(id)));
    const bool sent = sendUser(device, user, rights.entry, rights.exit, false);
    f.status(QString());

    // The user's number in the digits the grids show it in.
    const QString head = f.T(QStringLiteral("Kullanıcı No")) + QStringLiteral(": ")
        + platform::displayNumber(id) + QStringLiteral(" : ");
    // Stays Failed unless both the record and the count are accepted; a record that arrived
    // without its count is still reported as Failed.
    Outcome outcome = Outcome::Failed;
    if (sent) {
        // The count is the table's highest ID, not this user's: sending user 5 when the highest is
        // 40 sends 40. It is skipped when the record itself failed.
        const bool countSent = f.commands().SendUserCount(device, countValue(highestId)) == 1;
        QString text = head + f.T(QStringLiteral("Kullanıcı bilgisi gönderildi"));
        if (!countSent)
            text += QStringLiteral(", ") + countFailedText();
        f.message(text);
        outcome = countSent ? Outcome::Completed : Outcome::Failed;
    } else {
        f.message(head + f.T(QStringLiteral("Kullanıcı bilgisi gönderilemedi")));
    }
    f.EndBusy();
    return outcome;
}

// The user list is read once and serves every reader, while the rights are read afresh for each
// one. Failures are collected by reader here, so m_failedUsers is emptied and stays empty.
UserUpload::Outcome UserUpload::cmdSendAllUsersAllDevices_Click()
{
    TransferFrame &f = m_frame;
    m_failedUsers.clear();
    std::optional<QList<records::UserFields>> users;
    if (const auto stop = confirmedUsers(
            QStringLiteral("Kullanıcı listesini tüm cihazlara göndermek istiyor musunuz"), users))
        return *stop;

    f.BeginBusy();
    f.status(QString());
    const int count = int(users->size());
    f.progress(0, count);
    f.showProgress(true);

    // The callback handles one reader. Abort gives up the whole run, while Failed marks the reader
    // for the closing message.
    const auto loop = f.AllDevicesLoop(
        TransferFrame::Memory::LastConnectedID, false, [&](qint16 device) {
            // Belongs to one reader and is never reset within it: when the operator chooses to go
            // on after a failed step, the reader still ends up as failed.
            bool failed = false;
            f.status(f.DeviceStatusText(QStringLiteral("Kullanıcı hafızası siliniyor"),
                                        QStringLiteral("...")));
            // The && is the retry: the second erase runs only if the first did not return 1, and
            // the branch is entered only when both failed. SendUserCount() below uses the same
            // pattern.
            if (f.commands().EraseAllUsers(device) != 1 && f.commands().EraseAllUsers(device) != 1) {
                failed = true;
                if (!f.ContinuePrompt(f.ReaderText(device) + QStringLiteral(" : ")
                                      + f.T(QStringLiteral("Cihazın kullanıcı hafızası silinemedi"))))
                    return TransferFrame::Work::Abort;
            }

            // The bar starts again from 0 for each reader, since count covers one pass through the
            // list.
            f.progress(0, count);
            const UserRows::ReaderRights rights(f.db(), device);
            if (!rights.read()) {
                f.readFailed(rights.reason());
                return TransferFrame::Work::Abort;
            }
            const JobLoop userLoop(f.countingCallbacks());
            const auto run = userLoop.run(
                count,
                [&](int i) {
                    const records::UserFields &user = users->at(i);
                    const UserRows::Rights r = rights.of(idOf(user));
                    f.countStatus(QStringLiteral("Kullanıcılar gönderiliyor"), i + 1);
                    // Unlike the single-reader commands, this one asks for a second attempt before
                    // a record counts as failed.
                    if (sendUser(device, user, r.entry, r.exit, true))
                        return JobLoop::Step::Done;
                    failed = true;
                    return JobLoop::Step::Failed;
                },
                [&](int i) {
                    return f.T(QStringLiteral("Kullanıcı No")) + QStringLiteral(": ")
                        + QString::number(idOf(users->at(i))) + QStringLiteral(" , ")
                        + f.ReaderText(device) + QStringLiteral(". ")
                        + f.T(QStringLiteral("Kullanıcı bilgisi gönderilemedi"));
                });
            f.showHeldCount();
            // Breaking off the user loop ends the run for the remaining readers too, and this
            // reader gets no count.
            if (run.outcome == JobLoop::Outcome::Stopped || run.outcome == JobLoop::Outcome::Cancelled)
                return TransferFrame::Work::Abort;

            f.status(f.DeviceStatusText(QStringLiteral("Kullanıcı sayısı gönderiliyor"),
                                        QStringLiteral("... ")));
            const qint32 highest = countValue(users->last().id);
            if (f.commands().SendUserCount(device, highest) != 1
                && f.commands().SendUserCount(device, highest) != 1) {
                failed = true;
                const QString question = f.ReaderText(device) + QStringLiteral(" : ")
                    + f.T(QStringLiteral("Kullanıcılar gönderildi")) + QStringLiteral(", ")
                    + f.T(QStringLiteral("Ancak kullanıcı sayısı gönderilemedi")) + QStringLiteral(". ")
                    + f.T(QStringLiteral("Devam etmek istiyor musunuz")) + QStringLiteral("?");
                // Only Yes moves on to the next reader; No and Cancel both end the run.
                if (platform::Prompt::instance().message(question, platform::PromptButtons::YesNoCancel)
                    != platform::PromptAnswer::Yes)
                    return TransferFrame::Work::Abort;
            }
            return failed ? TransferFrame::Work::Failed : TransferFrame::Work::Done;
        });

    // An aborted run skips the closing message and the list of failed readers.
    if (loop.aborted) {
        f.EndStoppedLoop(count);
        return Outcome::Stopped;
    }
    f.showProgress(false);
    f.status(QString());
    f.EndBusy();
    if (loop.failedReaders.isEmpty())
        f.message(f.T(QStringLiteral("Kullanıcı bilgilerini tüm cihazlara gönderme işlemi tamamlandı"))
                  + QStringLiteral("!"));
    else
        f.message(f.T(QStringLiteral("Kullanıcı bilgileri tüm cihazlara tam gönderilemedi"))
                  + QStringLiteral("! ") + f.T(QStringLiteral("Hata olan cihazlar")) + QStringLiteral(": ")
                  + TransferFrame::numberList(loop.failedReaders));
    // Closed here on the path that ran to its end, whether or not some readers failed.
    f.link().ClosePort();
    return loop.failedReaders.isEmpty() ? Outcome::Completed : Outcome::Failed;
}
