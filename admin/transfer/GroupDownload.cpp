#include "admin/transfer/GroupDownload.h"

#include "admin/transfer/ReaderSelection.h"
#include "admin/transfer/TransferFrame.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "reader/records/GroupRecord.h"

using platform::db::Recordset;
using reader::JobLoop;

namespace {

// Group numbers a reader is asked for.
constexpr int GroupsRead = 128;
constexpr int ProgressMaximum = 257;

} // namespace

GroupDownload::GroupDownload(TransferFrame &frame) : m_frame(frame) {}

void GroupDownload::refresh()
{
    if (m_refreshGroups)
        m_refreshGroups();
    if (m_refreshUsers)
        m_refreshUsers();
}

bool GroupDownload::StoreReceivedGroup(Recordset &groups, const QByteArray &reply, qint16 device,
                                       qint16 k)
{
    // Only the addressed reader's frame is read.
    const auto received = records::parseGroupReply(reply, device);
    if (!received)
        return false;
    if (received->limit.limitType.value_or(0) >= 16 || received->limit.extraHours.value_or(0) >= 9)
        return false;

    if (!groups.addNew())
        return false;
    const QVariantMap columns = records::receivedColumns(*received);
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        groups.setValue(it.key(), it.value());
    groups.setValue(QStringLiteral("Grup Adi"), QStringLiteral("Grup ") + QString::number(k));
    if (groups.update())
        return true;
    groups.cancelUpdate();
    return false;
}

GroupDownload::Outcome GroupDownload::cmdReceiveTimeZones_Click()
{
    TransferFrame &f = m_frame;
    m_stored = 0;
    m_failedGroups.clear();
    if (!f.confirm(QStringLiteral("Geçiş gruplarını almak istiyor musunuz"),
                   f.importantNoteEnding(QStringLiteral("Mevcut geçiş grupları tablosu silinecek"))))
        return Outcome::NotConfirmed;
    f.status(f.DeviceStatusText(QStringLiteral("Bağlantı kuruluyor"), QStringLiteral("...")));
    if (!f.EnsureConnected())
        return Outcome::NoLink;
    f.BeginBusy();

    f.db().execute(QStringLiteral("Delete * From Groups Where [Grup No] > 0"));
    if (m_refreshGroups)
        m_refreshGroups();
    f.progress(0, ProgressMaximum);
    f.showProgress(true);
    const qint16 device = f.selection().currentDevice();

    Recordset groups;
    groups.open(f.db(), QStringLiteral("Select * From Groups Order By [Grup No]"),
                Recordset::LockType::Optimistic);
    reader::JobCallbacks callbacks = f.jobCallbacks(false);
    callbacks.progress = [&f](int done, int) { f.progress(done + 1, ProgressMaximum); };
    const JobLoop loop(callbacks);
    const auto run = loop.run(
        GroupsRead,
        [&](int index) {
            const qint16 k = qint16(index + 1);
            f.status(f.DeviceStatusText(QStringLiteral("Grup hafızası alınıyor"),
                                        QStringLiteral("... ") + QString::number(k)));
            const QByteArray reply = f.commands().ReceiveGroupRecord(device, k);
            if (isFailedReadBack(reply)) {
                m_failedGroups << k;
                return JobLoop::Step::Failed;
            }
            if (StoreReceivedGroup(groups, reply, device, k))
                ++m_stored;
            return JobLoop::Step::Done;
        },
        [&](int index) {
            return f.T(QStringLiteral("Grup No")) + QStringLiteral(": ") + QString::number(index + 1)
                + QStringLiteral(" : ") + f.T(QStringLiteral("Bu geçiş grubunun bilgisi alınamadı"));
        });

    f.showProgress(false);
    refresh();
    if (run.outcome == JobLoop::Outcome::Stopped || run.outcome == JobLoop::Outcome::Cancelled) {
        f.EndBusy();
        return Outcome::Stopped;
    }
    f.status(QString());
    // The message tells what the table now holds, and what could not be read.
    QString text = f.T(m_failedGroups.isEmpty() ? QStringLiteral("Geçiş grupları alındı")
                                                : QStringLiteral("Geçiş grupları tam alınamadı"))
        + QStringLiteral("! ")
        + f.T(QStringLiteral("Kaydedilen grup sayısı")) + QStringLiteral(": ")
        + QString::number(m_stored);
    if (!m_failedGroups.isEmpty())
        text += QStringLiteral(". ") + f.T(QStringLiteral("Alınamayan gruplar")) + QStringLiteral(": ")
            + TransferFrame::numberList(m_failedGroups);
    f.message(text);
    f.EndBusy();
    return m_failedGroups.isEmpty() ? Outcome::Completed : Outcome::Failed;
}
