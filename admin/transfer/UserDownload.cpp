#include "admin/transfer/UserDownload.h"

#include "admin/transfer/ReaderSelection.h"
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

UserDownload::Stored UserDownload::StoreReceivedUser(platform::db::Connection &db,
                                                     const QByteArray &reply, qint32 n,
                                                     qint16 device, platform::db::Reason *writeFailure)
{
    const auto received = records::parseUserReply(reply, device);
    if (!received)
        return Stored::Unreadable;
    if (received->isEmptySlot())
        return Stored::EmptySlot;

    Recordset user;
    if (!user.open(db, QStringLiteral("Select * From Users Where ID = ?"),
                   Recordset::LockType::Optimistic, {n}))
        return Stored::Unreadable;
    if (user.eof() && (!user.addNew() || !user.setValue(QStringLiteral("ID"), n))) {
        if (writeFailure)
            *writeFailure = user.reason();
        user.cancelUpdate();
        return Stored::NotWritten;
    }
    // A value the column cannot take leaves that column as it was; the user is stored with it.
    const QVariantMap columns = records::receivedColumns(*received);
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        (void)user.setValue(it.key(), it.value());
    if (!user.update()) {
        const platform::db::Reason reason = user.reason();
        user.cancelUpdate();
        if (reason == platform::db::Reason::Duplicate)
            return Stored::CardClash;
        // Nothing of this user is written, his rights neither.
        if (writeFailure)
            *writeFailure = reason;
        return Stored::NotWritten;
    }

    Recordset access;
    if (!access.open(db,
                     QStringLiteral("Select * From UsersAccess Where ID = ? And [Cihaz No] = ? "
                                    "Order by ID, [Cihaz No]"),
                     Recordset::LockType::Optimistic, {n, device}))
        return Stored::Unreadable;
    if ((access.eof() && !access.addNew()) || !access.setValue(QStringLiteral("ID"), n)
        || !access.setValue(QStringLiteral("Kart ID"), received->fields.cardId.value_or(0))
        || !access.setValue(QStringLiteral("Cihaz No"), device) || !access.setValue(QStringLiteral("Giris"), received->entry)
        || !access.setValue(QStringLiteral("Cikis"), received->exit) || !access.update()) {
        access.cancelUpdate();
        return Stored::Unreadable;
    }
    return Stored::Stored;
}

UserDownload::Outcome UserDownload::cmdReceiveUser_Click()
{
    TransferFrame &f = m_frame;
    m_failedUsers.clear();
    const qint32 count = userCountToRead();
    if (!f.confirm(QStringLiteral("Kullanıcı listesini almak istiyor musunuz"),
                   f.importantNoteEnding(QStringLiteral("Mevcut kullanıcı listesi güncellenecek"))))
        return Outcome::NotConfirmed;

    if (!f.BeginConnected(QStringLiteral("...")))
        return Outcome::NoLink;
    f.progress(0, ProgressMaximum);
    f.showProgress(true);
    const qint16 device = f.selection().currentDevice();

    reader::JobCallbacks callbacks = f.jobCallbacks(false);
    callbacks.progress = [&f](int done, int) {
        if ((done + 1) / 2 <= ProgressMaximum)
            f.progress((done + 1) / 2, ProgressMaximum);
    };
    QString failure;
    const JobLoop loop(callbacks);
    const auto run = loop.run(
        count,
        [&](int index) {
            const qint32 n = index + 1;
            f.status(f.DeviceStatusText(QStringLiteral("Kullanıcılar alınıyor"),
                                        QStringLiteral("... ") + QString::number(n)));
            const QByteArray reply = f.commands().ReadUserRecord(device, n);
            if (reply == records::ReplyInvalid || reply == ReplyVacant)
                return JobLoop::Step::Done; // the slot holds no user
            Stored stored = Stored::Unreadable;
            if (!isFailedReadBack(reply))
                stored = StoreReceivedUser(f.db(), reply, n, device, &m_writeFailure);
            if (stored == Stored::Stored || stored == Stored::EmptySlot)
                return JobLoop::Step::Done;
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

    if (run.outcome == JobLoop::Outcome::Stopped || run.outcome == JobLoop::Outcome::Cancelled) {
        // The status line keeps the user it stopped at.
        f.showProgress(false);
        refresh();
        f.EndBusy();
        return Outcome::Stopped;
    }
    f.status(QString());
    f.showProgress(false);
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

UserDownload::Outcome UserDownload::cmdReceiveUserSelected_Click()
{
    TransferFrame &f = m_frame;
    if (!f.confirm(QStringLiteral("Seçilen kullanıcı bilgisini almak istiyor musunuz"),
                   f.importantNoteEnding(QStringLiteral("Mevcut kullanıcı listesi güncellenecek"))))
        return Outcome::NotConfirmed;

    if (!f.BeginConnected(QStringLiteral("... ")))
        return Outcome::NoLink;

    const qint16 device = f.selection().currentDevice();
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
        outcome = Outcome::Completed;
    } else if (reply == ReplyVacant) {
        f.message(head + f.T(QStringLiteral("Kullanıcı bilgileri hatalı")));
    } else {
        switch (StoreReceivedUser(f.db(), reply, n, device, &m_writeFailure)) {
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
