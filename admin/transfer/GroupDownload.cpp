/*
 * Copies the groups held by one reader into the Groups table in two phases. A job loop first asks
 * for each number, ReadGroup and IsUsableGroup sort the replies, and the results wait in memory.
 * Only then does a single transaction erase the old rows and append the new ones through
 * StoreReceivedGroup. m_failedGroups links the phases: the loop fills it, the erase spares those
 * rows, and the closing message and the outcome are taken from it.
 */
#include "admin/transfer/GroupDownload.h"

#include "admin/transfer/ReaderSelection.h"
#include "admin/transfer/TransferFrame.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "reader/records/GroupRecord.h"
#include "suite/FailureReason.h"

using platform::db::Recordset;
using reader::JobLoop;

namespace {

// Group numbers a reader is asked for.
constexpr int GroupsRead = 128;
constexpr int ProgressMaximum = 257;

} // namespace

// Only a reference is kept, so the frame must outlive this object.
GroupDownload::GroupDownload(TransferFrame &frame) : m_frame(frame) {}

void GroupDownload::refresh()
{
    // Either callback may be unset, and calling an empty std::function would throw.
    if (m_refreshGroups)
        m_refreshGroups();
    if (m_refreshUsers)
        m_refreshUsers();
}

std::optional<records::GroupFields> GroupDownload::ReadGroup(const QByteArray &reply, qint16 device)
{
    // The failed read is sorted out before parsing; both cases give nullopt, so the caller treats
    // them alike as a group that could not be read.
    if (isFailedReadBack(reply))
        return std::nullopt;
    // Only the addressed reader's frame is read.
    return records::parseGroupReply(reply, device);
}

bool GroupDownload::IsUsableGroup(const records::GroupFields &group)
{
    // A field missing from the record counts as 0 and passes. Type 15 with 8 extra hours is
    // usable; type 16 or 9 extra hours is not.
    return group.limit.limitType.value_or(0) < 16 && group.limit.extraHours.value_or(0) < 9;
}

bool GroupDownload::StoreReceivedGroup(Recordset &groups, const records::GroupFields &group, qint16 k)
{
    if (!groups.addNew())
        return false;
    const QVariantMap columns = records::receivedColumns(group);
    // A value the table refuses is no group stored as received.
    bool set = true;
    // The call stands before "&& set" so that a refused value does not keep the remaining columns
    // from being tried; one refusal still makes the result false.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        set = groups.setValue(it.key(), it.value()) && set;
    // Set after the received columns, so this name is the one that stays: k = 5 gives "Grup 5".
    set = groups.setValue(QStringLiteral("Grup Adi"), QStringLiteral("Grup ") + QString::number(k)) && set;
    if (set && groups.update())
        return true;
    // The pending new row is dropped, so the same recordset can go on to the next group.
    groups.cancelUpdate();
    return false;
}

GroupDownload::Outcome GroupDownload::cmdReceiveTimeZones_Click()
{
    TransferFrame &f = m_frame;
    // The results are cleared before the question, so a declined run also reports no stored and no
    // failed groups.
    m_stored = 0;
    m_failedGroups.clear();
    if (!f.confirm(QStringLiteral("Geçiş gruplarını almak istiyor musunuz"),
                   f.importantNoteEnding(QStringLiteral("Mevcut geçiş grupları tablosu silinecek"))))
        return Outcome::NotConfirmed;
    f.status(f.DeviceStatusText(QStringLiteral("Bağlantı kuruluyor"), QStringLiteral("...")));
    if (!f.EnsureConnected())
        return Outcome::NoLink;
    // Each return from here on has to pass through EndBusy.
    f.BeginBusy();

    f.progress(0, ProgressMaximum);
    f.showProgress(true);
    // Read once, so that every request and every reply check in the loop uses the same reader
    // number.
    const qint16 device = f.selection().currentDevice();

    // What the reader sends is gathered first: the table changes only when every group number
    // has been asked for, and then only by the groups received.
    QList<std::pair<qint16, records::GroupFields>> received;
    reader::JobCallbacks callbacks = f.jobCallbacks(false);
    callbacks.progress = [&f](int done, int) { f.progress(done + 1, ProgressMaximum); };
    const JobLoop loop(callbacks);
    const auto run = loop.run(
        GroupsRead,
        [&](int index) {
            // The loop counts 0 to 127, the reader's groups 1 to 128.
            const qint16 k = qint16(index + 1);
            f.status(f.DeviceStatusText(QStringLiteral("Grup hafızası alınıyor"),
                                        QStringLiteral("... ") + QString::number(k)));
            // A reply that does not read is a group that could not be read, never a reader
            // without that group.
            const auto group = ReadGroup(f.commands().ReceiveGroupRecord(device, k), device);
            if (!group) {
                m_failedGroups << k;
                return JobLoop::Step::Failed;
            }
            // An unusable group counts as done, not as failed. It is therefore not spared by the
            // erase below: if group 7 arrives with type 20, its old row goes and no new one is
            // added.
            if (IsUsableGroup(*group))
                received.append({k, *group});
            return JobLoop::Step::Done;
        },
        [&](int index) {
            return f.T(QStringLiteral("Grup No")) + QStringLiteral(": ") + QString::number(index + 1)
                + QStringLiteral(" : ") + f.T(QStringLiteral("Bu geçiş grubunun bilgisi alınamadı"));
        });

    f.showProgress(false);
    if (run.outcome == JobLoop::Outcome::Stopped || run.outcome == JobLoop::Outcome::Cancelled) {
        // Stopped: the table stays as it was; the status line keeps the group it stopped at.
        f.EndBusy();
        return Outcome::Stopped;
    }
    f.status(QString());
    // This is also the way out when replies were read but none was usable; the table has not been
    // touched yet.
    if (received.isEmpty()) {
        f.message(f.T(QStringLiteral("Cihazdan hiçbir geçiş grubu alınamadı")) + QStringLiteral(". ")
                  + f.T(QStringLiteral("Geçiş grupları tablosu değiştirilmedi")) + QStringLiteral("!"));
        f.EndBusy();
        return Outcome::Failed;
    }

    platform::db::Connection &db = f.db();
    const bool transaction = db.beginTrans();
    // The rows of the groups that could not be read stay as they were.
    QString erase = QStringLiteral("Delete * From Groups Where [Grup No] > 0");
    // One placeholder is added for each value, in the same order. With groups 3 and 9 failed, the
    // condition ends in two "<> ?" parts and kept holds 3, 9.
    QVariantList kept;
    for (const qint64 k : std::as_const(m_failedGroups)) {
        erase += QStringLiteral(" And [Grup No] <> ?");
        kept << k;
    }
    // Only a negative result is a failure; erasing 0 rows from an empty table is fine.
    bool replaced = db.execute(erase, kept) >= 0;
    platform::db::Reason failure = replaced ? platform::db::Reason::None : db.reason();
    if (replaced) {
        Recordset groups;
        replaced = groups.open(db, QStringLiteral("Select * From Groups Order By [Grup No]"),
                               Recordset::LockType::Optimistic);
        if (!replaced)
            failure = groups.reason();
        // A row that cannot be saved is left uncounted and the loop goes on, so m_stored can be
        // lower than the number received.
        for (int i = 0; replaced && i < received.size(); ++i)
            if (StoreReceivedGroup(groups, received.at(i).second, received.at(i).first))
                ++m_stored;
    }
    if (transaction && !db.endTrans(replaced))
        failure = db.reason();
    // Runs after the transaction has ended and on both outcomes, so the lists show what the table
    // finally holds.
    refresh();
    if (!replaced) {
        m_stored = 0;
        f.message(FailureWithReason(f.T(QStringLiteral("Kayıt yapılamadı")),
                                    [&f](const QString &text) { return f.T(text); }, failure)
                  + QStringLiteral(". ")
                  + f.T(QStringLiteral("Geçiş grupları tablosu değiştirilmedi")) + QStringLiteral("!"));
        f.EndBusy();
        return Outcome::Failed;
    }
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
    // One unread group is enough for Failed, even though the others were stored.
    return m_failedGroups.isEmpty() ? Outcome::Completed : Outcome::Failed;
}
