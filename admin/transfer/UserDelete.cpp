/*
 * Deletes one user from the current reader after a confirmation, an optional save of the shown
 * user and the connect step. The save comes before the ID is read from the recordset, so a changed
 * number is the one sent.
 */
#include "admin/transfer/UserDelete.h"

#include "admin/transfer/ReaderSelection.h"
#include "admin/transfer/TransferFrame.h"
#include "platform/db/Recordset.h"
#include "platform/text/Digits.h"

UserDelete::UserDelete(TransferFrame &frame, const platform::db::Recordset &users)
    : m_frame(frame), m_users(users)
{
}

UserDelete::Outcome UserDelete::cmdSelectedUserDelete_Click()
{
    TransferFrame &f = m_frame;
    if (!f.confirm(QStringLiteral("Seçilen kullanıcıyı cihazdan silmek istiyor musunuz"),
                   TransferFrame::plainEnding()))
        return Outcome::NotConfirmed;
    if (m_saveShownUser && !m_saveShownUser())
        return Outcome::NotSaved;
    if (m_users.state() != 1 || m_users.recordCount() <= 0) {
        f.message(f.T(QStringLiteral("Kullanıcı listesi boş")));
        return Outcome::Empty;
    }

    // On failure the frame has already ended the busy state and emptied the status line, so
    // nothing is left to undo here.
    if (!f.BeginConnected(QStringLiteral("... ")))
        return Outcome::NoLink;

    const qint16 device = f.selection().currentDevice();
    const qint64 id = m_users.value(QStringLiteral("ID")).toLongLong();
    f.status(f.DeviceStatusText(QStringLiteral("Kullanıcı siliniyor"),
                                QStringLiteral("... ID: ") + QString::number(id)));
    // Only a result of 1 counts as deleted. The bound keeps the cast to qint32 within range.
    const bool deleted =
        f.commands().DeleteUser(device, qint32(qBound<qint64>(0, id, 2147483647LL))) == 1;
    f.status(QString());
    f.message(f.T(QStringLiteral("Kullanıcı No")) + QStringLiteral(": ") + platform::displayNumber(id)
              + QStringLiteral(" : ")
              + f.T(deleted ? QStringLiteral("Kullanıcı cihazdan silindi")
                            : QStringLiteral("Kullanıcı cihazdan silinemedi")));
    f.EndBusy();
    return deleted ? Outcome::Deleted : Outcome::Failed;
}
