/*
 * Reads user records from the current reader and stores them in the database, either for numbers
 * 1..N or for the selected user. Both paths confirm, connect through the frame, fetch a reply with
 * ReadUserRecord and pass a usable one to storeUser, which wraps the writer's work in one row of a
 * SharedCommit. The long run commits in batches and collects failed numbers in m_failedUsers,
 * while the single read commits at once. m_writeFailure carries the database's reason from the
 * failing step to the message. After a successful connect, every way out must reach EndBusy.
 */
#include "admin/transfer/UserDownload.h"

#include "admin/transfer/ReaderSelection.h"
#include "admin/transfer/ReceivedUserWriter.h"
#include "admin/transfer/SharedCommit.h"
#include "admin/transfer/TransferFrame.h"
#include "platform/db/Connection.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/text/Digits.h"
#include "reader/records/RecordCommands.h"
#include "reader/records/UserRecord.h"
#include "suite/FailureReason.h"
#include "suite/NumericText.h"

#include <QLineEdit>

using platform::db::Recordset;
using reader::JobLoop;

namespace {

constexpr qint32 DefaultUserCount = 50;
// The bar's maximum whatever N is; it shows half the user number.
constexpr int ProgressMaximum = 30000;

} // namespace

UserDownload::UserDownload(TransferFrame &frame, const Recordset &users, QLineEdit *txtUserNumber)
    : m_frame(frame), m_users(users), m_txtUserNumber(txtUserNumber)
{
}

void UserDownload::refresh()
{
    if (m_refresh)
        m_refresh();
}

// Accepts a number from 1 to MaxUserID that also converts to qint32. Anything else, such as 0 or a
// text that is no number, gives 50 and writes 50 into the box, so the operator sees the count that
// will be used.
qint32 UserDownload::userCountToRead()
{
    const QString text = m_txtUserNumber ? m_txtUserNumber->text() : QString();
    const auto value = NumericText::numericValue(text);
    if (value && *value >= 1 && *value <= records::MaxUserID)
        if (const auto n = NumericText::toInt32(*value))
            return *n;
    if (m_txtUserNumber)
        m_txtUserNumber->setText(QString::number(DefaultUserCount));
    return DefaultUserCount;
}

// "Kayıt yapılamadı: <the reason>" of the last user the database refused.
QString UserDownload::writeFailureText() const
{
    const TransferFrame &f = m_frame;
    return FailureWithReason(f.T(QStringLiteral("Kayıt yapılamadı")),
                             [&f](const QString &text) { return f.T(text); }, m_writeFailure);
}

// Opens a row, lets the writer fill it and keeps it only for the result Stored; an empty slot, a
// card clash or an unreadable reply drops it. A failure to open or close the row turns any result
// into NotWritten, with the reason in m_writeFailure. The row is not yet permanent on return: the
// caller must commit.
UserDownload::Stored UserDownload::storeUser(SharedCommit &commit, ReceivedUserWriter &writer,
                                             const QByteArray &reply, qint32 n, qint16 device)
{
    if (!commit.beginRow()) {
        m_writeFailure = commit.reason();
        return Stored::NotWritten;
    }
    const Stored stored = writer.store(reply, n, device, &m_writeFailure);
    // A user is stored whole or not at all: his Users row goes with his rights.
    if (!commit.endRow(stored == Stored::Stored)) {
        m_writeFailure = commit.reason();
        return Stored::NotWritten;
    }
    return stored;
}

// T("Alınan kullanıcı sayısı") + ": " + the users stored.
QString UserDownload::storedCountText(const SharedCommit &commit) const
{
    return m_frame.T(QStringLiteral("Alınan kullanıcı sayısı")) + QStringLiteral(": ")
        + QString::number(commit.committedRows());
}

UserDownload::Outcome UserDownload::cmdReceiveUser_Click()
{
    TransferFrame &f = m_frame;
    m_failedUsers.clear();
    // Read before the question, so a corrected count already stands in the box when the operator
    // is asked.
    const qint32 count = userCountToRead();
    if (!f.confirm(QStringLiteral("Kullanıcı listesini almak istiyor musunuz"),
                   f.importantNoteEnding(QStringLiteral("Mevcut kullanıcı listesi güncellenecek"))))
        return Outcome::NotConfirmed;

    if (!f.BeginConnected(QStringLiteral("...")))
        return Outcome::NoLink;
    f.progress(0, ProgressMaximum);
    f.showProgress(true);
    const qint16 device = f.selection().currentDevice();

    // The users are committed together, and before every question: nothing waits on the
    // operator uncommitted, and a stop keeps every user stored before it.
    SharedCommit commit(f.db());
    ReceivedUserWriter writer(f.db());
    bool commitFailed = false;
    // Once a commit has failed, the flag stays set and no further commit is tried; each later call
    // just returns false.
    const auto commitNow = [&] {
        commitFailed = commitFailed || !commit.commit();
        return !commitFailed;
    };
    reader::JobCallbacks callbacks = f.countingCallbacks();
    // Replaces the plain count with half the user number, rounded up: user 1 gives 1, user 2 gives
    // 1, user 3 gives 2. User 60000 gives 30000, the maximum; from 60001 on the bar stays where it
    // is.
    callbacks.progress = [&f](int done, int) {
        if ((done + 1) / 2 <= ProgressMaximum)
            f.countProgress((done + 1) / 2, ProgressMaximum);
    };
    // If the commit fails, the question is not asked and the answer is no, which ends the loop;
    // the commitFailed branch below then reports the cause.
    callbacks.askToContinue = [&](const QString &question) {
        return commitNow() && f.ContinuePrompt(question);
    };
    // Filled by the step before it returns Failed and read by the text callback after it, so both
    // must share this variable.
    QString failure;
    const JobLoop loop(callbacks);
    const auto run = loop.run(
        count,
        [&](int index) {
            const qint32 n = index + 1;
            f.countStatus(QStringLiteral("Kullanıcılar alınıyor"), n);
            const QByteArray reply = f.commands().ReadUserRecord(device, n);
            // Tested before isFailedReadBack, so an empty slot is passed over without a question
            // or an entry in m_failedUsers.
            if (reply == records::ReplyInvalid || reply == ReplyVacant)
                return JobLoop::Step::Done; // the slot holds no user
            Stored stored = Stored::Unreadable;
            if (!isFailedReadBack(reply))
                stored = storeUser(commit, writer, reply, n, device);
            if (stored == Stored::Stored || stored == Stored::EmptySlot) {
                // Empty slots pass here too, so users stored earlier can still be committed while
                // the run crosses a stretch of unused numbers.
                if (!commit.commitWhenDue()) {
                    commitFailed = true;
                    return JobLoop::Step::Stop;
                }
                return JobLoop::Step::Done;
            }
            // Holds users that could not be read or stored one by one. Users lost with a failed
            // commit are not added; the stored count in the closing message covers them.
            m_failedUsers << n;
            if (stored == Stored::NotWritten)
                failure = writeFailureText();
            else
                failure = f.T(stored == Stored::CardClash
                                  ? QStringLiteral("Kart ID listedeki diğer bir kullanıcı ile çakıştı")
                                  : QStringLiteral("Kullanıcı bilgileri alınamadı"));
            return JobLoop::Step::Failed;
        },
        [&](int index) {
            return f.T(QStringLiteral("Kullanıcı No")) + QStringLiteral(": ")
                + QString::number(index + 1) + QStringLiteral(" : ") + failure;
        });
    // What is still open is committed before the end is shown.
    // A failure here is kept in commitFailed and said below.
    (void)commitNow();
    f.showHeldCount();

    // Checked before the loop's outcome, because a failed commit also stops the loop and would
    // otherwise be reported as a stop by the operator.
    if (commitFailed) {
        // The users since the last commit are not stored; those before it are.
        m_writeFailure = commit.reason();
        f.showProgress(false);
        refresh();
        f.message(writeFailureText() + QStringLiteral(". ") + storedCountText(commit));
        f.EndBusy();
        return Outcome::Failed;
    }
    if (run.outcome == JobLoop::Outcome::Stopped || run.outcome == JobLoop::Outcome::Cancelled) {
        // The status line keeps the user it stopped at; the operator is told how many were
        // stored.
        f.showProgress(false);
        refresh();
        f.message(f.T(QStringLiteral("Kullanıcı bilgileri tam alınamadı")) + QStringLiteral("! ")
                  + storedCountText(commit));
        f.EndBusy();
        return Outcome::Stopped;
    }
    f.status(QString());
    f.showProgress(false);
    // The lists are re-read before the box opens, so they already show the new users behind it.
    refresh();
    if (m_failedUsers.isEmpty())
        f.message(f.T(QStringLiteral("Kullanıcı bilgileri alındı")));
    else
        f.message(f.T(QStringLiteral("Kullanıcı bilgileri tam alınamadı")) + QStringLiteral("! ")
                  + f.T(QStringLiteral("Alınamayan kullanıcılar")) + QStringLiteral(": ")
                  + TransferFrame::numberList(m_failedUsers));
    f.EndBusy();
    return m_failedUsers.isEmpty() ? Outcome::Completed : Outcome::Failed;
}

// Leaves m_failedUsers alone, as that list belongs to the last 1..N run. The lists are refreshed
// and the user shown whenever a store was tried, even if it failed; replies turned away earlier
// skip both.
UserDownload::Outcome UserDownload::cmdReceiveUserSelected_Click()
{
    TransferFrame &f = m_frame;
    if (!f.confirm(QStringLiteral("Seçilen kullanıcı bilgisini almak istiyor musunuz"),
                   f.importantNoteEnding(QStringLiteral("Mevcut kullanıcı listesi güncellenecek"))))
        return Outcome::NotConfirmed;

    if (!f.BeginConnected(QStringLiteral("... ")))
        return Outcome::NoLink;

    const qint16 device = f.selection().currentDevice();
    // Without a current row, as with an empty or closed recordset, user 1 is read instead.
    const bool onRow = m_users.state() == 1 && m_users.recordCount() > 0 && !m_users.bof()
        && !m_users.eof();
    const qint32 n = onRow ? qint32(m_users.value(QStringLiteral("ID")).toLongLong()) : 1;
    f.status(f.DeviceStatusText(QStringLiteral("Kullanıcı alınıyor"),
                                QStringLiteral("... ID: ") + QString::number(n)));
    const QByteArray reply = f.commands().ReadUserRecord(device, n);
    f.status(QString());

    const QString head = f.T(QStringLiteral("Kullanıcı No")) + QStringLiteral(": ")
        + platform::displayNumber(n) + QStringLiteral(" : ");
    Outcome outcome = Outcome::Failed;
    if (isFailedReadBack(reply)) {
        f.message(head + f.T(QStringLiteral("Kullanıcı bilgileri alınamadı")));
    } else if (reply == records::ReplyInvalid) {
        // Ends as completed without a box, while a vacant reply below is reported and counts as
        // failed. The 1..N run treats both simply as empty slots.
        outcome = Outcome::Completed;
    } else if (reply == ReplyVacant) {
        f.message(head + f.T(QStringLiteral("Kullanıcı bilgileri hatalı")));
    } else {
        SharedCommit commit(f.db());
        ReceivedUserWriter writer(f.db());
        Stored stored = storeUser(commit, writer, reply, n, device);
        // storeUser may have returned Stored, but the user is kept only if this commit succeeds,
        // so a failure here overrides its result before the switch picks the message.
        if (!commit.commit()) {
            m_writeFailure = commit.reason();
            stored = Stored::NotWritten;
        }
        switch (stored) {
        case Stored::EmptySlot:
            f.message(head + f.T(QStringLiteral("Kullanıcı bilgileri hatalı")));
            break;
        case Stored::Stored:
            f.message(head + f.T(QStringLiteral("Kullanıcı bilgileri alındı")));
            outcome = Outcome::Completed;
            break;
        case Stored::CardClash:
            f.message(QString::number(n)
                      + QStringLiteral(" nolu personelin Kart ID'si listedeki diğer bir kullanıcı "
                                       "ile çakıştı, İşlem iptal edildi"));
            break;
        case Stored::NotWritten:
            f.message(head + writeFailureText());
            break;
        case Stored::Unreadable:
            f.message(head + f.T(QStringLiteral("Kullanıcı bilgileri alınamadı")));
            break;
        }
        refresh();
        if (m_showUser)
            m_showUser(n);
    }
    f.EndBusy();
    return outcome;
}
