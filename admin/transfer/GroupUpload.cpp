/*
 * Sends the rows of the Groups table to one reader or to all active ones, and erases group memory
 * on its own. Both sends read the whole table through readGroups before any reader is addressed,
 * then erase a reader's memory and write the records one by one in a job loop. The runs over all
 * readers put this work into a callback for AllDevicesLoop, whose Done, Failed or Abort result
 * decides whether the next reader follows. They try a failed command a second time, while the runs
 * for one reader try it once.
 */
#include "admin/transfer/GroupUpload.h"

#include "admin/transfer/ReaderSelection.h"
#include "admin/transfer/TransferFrame.h"
#include "platform/db/Recordset.h"
#include "reader/link/ReaderLink.h"

#include <QVariantMap>

using platform::db::Recordset;
using reader::JobLoop;

namespace {

// The range of the progress bar when all readers are gone through.
constexpr int ReaderCount = 255;

// The number used in failure texts and lists; a record without a number shows as 0.
qint64 numberOf(const records::GroupFields &group)
{
    return group.groupNumber.value_or(0);
}

} // namespace

GroupUpload::GroupUpload(TransferFrame &frame) : m_frame(frame) {}

// Gives the rows to send, while listSize counts every row read, the personal group included. For
// groups 0, 1 and 2 listSize is 3 and the two rows returned have positions 2 and 3.
std::optional<QList<GroupUpload::Row>> GroupUpload::readGroups(int &listSize)
{
    // Set to its real value only at the very end, so a failed read leaves 0 behind.
    listSize = 0;
    Recordset rs;
    if (!rs.open(m_frame.db(),
                 QStringLiteral("Select * From Groups Where [Grup No] <= 255 Order by [Grup No]")))
        return std::nullopt;
    // The field positions are looked up once, not for each row. A column the table lacks is left
    // out here and so is absent from the map given to fromColumns.
    QList<std::pair<QString, int>> columns;
    for (const QString &name : records::GroupFields::columnNames())
        if (const int index = rs.fieldIndex(name); index >= 0)
            columns.append({name, index});
    QList<Row> rows;
    int position = 0;
    // A group that cannot be read fails the read: it is not left out unseen.
    if (!rs.moveFirst())
        return std::nullopt;
    while (!rs.eof()) {
        // Counted before the personal group is passed over, so positions match the table's list
        // and not the shortened one.
        ++position;
        QVariantMap row;
        for (const auto &[name, index] : columns)
            row.insert(name, rs.value(index));
        const records::GroupFields group = records::GroupFields::fromColumns(row);
        // The personal group stands for the users' own limits; it is left out by its number.
        if (group.groupNumber != records::PersonalGroup)
            rows.append({position, group});
        if (!rs.moveNext())
            return std::nullopt;
    }
    listSize = position;
    return rows;
}

bool GroupUpload::eraseTwice(qint16 device)
{
    // The second erase is sent only when the first does not return 1.
    return m_frame.commands().EraseGroupMemory(device) == 1
        || m_frame.commands().EraseGroupMemory(device) == 1;
}

GroupUpload::Outcome GroupUpload::cmdSendTimeZones_Click()
{
    TransferFrame &f = m_frame;
    // Cleared even if the operator then declines. The send to all readers does not touch this
    // list.
    m_failedGroups.clear();
    if (!f.confirm(QStringLiteral("Geçiş gruplarını göndermek istiyor musunuz"),
                   TransferFrame::spacedEnding()))
        return Outcome::NotConfirmed;
    int listSize = 0;
    const auto rows = readGroups(listSize);
    // listSize and not the number of rows is tested: a table with only group 0 is not empty here,
    // so the reader is erased and no record follows.
    if (!rows || listSize <= 0) {
        f.message(f.T(QStringLiteral("Geçiş grupları tablosu boş")));
        return Outcome::Empty;
    }

    f.status(f.DeviceStatusText(QStringLiteral("Bağlantı kuruluyor"), QStringLiteral("...")));
    if (!f.EnsureConnected())
        return Outcome::NoLink;
    f.BeginBusy();

    // The erase and the records go to the same reader: the one of the device list's row.
    ReaderSelection &selection = f.selection();
    // The selected row wins over the current reader: with row 4 selected and reader 2 current, 4
    // is used and becomes current below. With no row selected listDevice gives 0 and the current
    // reader is kept.
    const qint16 device = selection.listDevice() > 0 ? selection.listDevice()
                                                      : selection.currentDevice();
    selection.setCurrentDevice(device);
    f.status(f.DeviceStatusText(QStringLiteral("Grup hafızası siliniyor"), QStringLiteral("...")));
    // No record is sent unless the erase succeeded. There is one try only, and a failure ends the
    // run as Stopped.
    if (f.commands().EraseGroupMemory(device) != 1) {
        f.message(f.T(QStringLiteral("Geçiş grup hafızası silinemedi")) + QStringLiteral(", ")
                  + f.T(QStringLiteral("Lütfen tekrar deneyiniz")) + QStringLiteral("!"));
        f.EndBusy();
        return Outcome::Stopped;
    }

    f.progress(0, listSize);
    f.showProgress(true);
    reader::JobCallbacks callbacks = f.jobCallbacks(false);
    // Group 0 counts on the bar as handled.
    const int skipped = listSize - int(rows->size());
    callbacks.progress = [&f, skipped, listSize](int done, int) { f.progress(done + skipped, listSize); };
    const JobLoop loop(callbacks);
    const auto run = loop.run(
        int(rows->size()),
        [&](int i) {
            const Row &row = rows->at(i);
            // The send comes before the status text, so the position shown is that of a record
            // already tried.
            const bool sent = f.commands().SendGroupRecord(device, row.group) == 1;
            f.status(f.DeviceStatusText(QStringLiteral("Grup hafızası gönderiliyor"),
                                        QStringLiteral("... ") + QString::number(row.position)));
            if (sent)
                return JobLoop::Step::Done;
            // Noted by group number, not by position, since the closing message and failedGroups()
            // name groups.
            m_failedGroups << numberOf(row.group);
            return JobLoop::Step::Failed;
        },
        [&](int i) {
            return f.T(QStringLiteral("Grup No")) + QStringLiteral(": ")
                + QString::number(numberOf(rows->at(i).group)) + QStringLiteral(" : ")
                + f.T(QStringLiteral("Geçiş grubu gönderilemedi"));
        });
    // The status line is not cleared on this way out, and m_failedGroups keeps the groups that
    // failed up to the stop.
    if (run.outcome == JobLoop::Outcome::Stopped || run.outcome == JobLoop::Outcome::Cancelled) {
        f.showProgress(false);
        f.EndBusy();
        return Outcome::Stopped;
    }

    f.status(QString());
    f.showProgress(false);
    if (m_failedGroups.isEmpty())
        f.message(f.T(QStringLiteral("Geçiş grupları gönderme işlemi tamamlandı")) + QStringLiteral("!"));
    else
        f.message(f.T(QStringLiteral("Geçiş grupları tam gönderilemedi")) + QStringLiteral("! ")
                  + f.T(QStringLiteral("Gönderilemeyen gruplar")) + QStringLiteral(": ")
                  + TransferFrame::numberList(m_failedGroups));
    f.EndBusy();
    return m_failedGroups.isEmpty() ? Outcome::Completed : Outcome::Failed;
}

GroupUpload::Outcome GroupUpload::cmdSendTimeZonesAllDevices_Click()
{
    TransferFrame &f = m_frame;
    if (!f.confirm(QStringLiteral("Geçiş gruplarını göndermek istiyor musunuz"),
                   TransferFrame::spacedEnding()))
        return Outcome::NotConfirmed;
    int listSize = 0;
    // Read once, so every reader gets the same rows even if the table changes during the run.
    const auto rows = readGroups(listSize);
    if (!rows || listSize <= 0) {
        f.message(f.T(QStringLiteral("Geçiş grupları tablosu boş")));
        return Outcome::Empty;
    }

    f.BeginBusy();
    f.status(QString());
    f.progress(0, ReaderCount);
    f.showProgress(true);
    const auto loop = f.AllDevicesLoop(TransferFrame::Memory::Local, true, [&](qint16 device) {
        // Belongs to one reader and is never set back to false, so a single failed erase or record
        // marks that reader as failed although later records succeed.
        bool failed = false;
        f.status(f.DeviceStatusText(QStringLiteral("Grup hafızası siliniyor"), QStringLiteral("...")));
        if (!eraseTwice(device)) {
            failed = true;
            // If the operator goes on, the records are still sent to this reader, but it stays
            // counted as failed. A refusal ends the run for all readers.
            if (!f.ContinuePrompt(f.ReaderText(device) + QStringLiteral(" : ")
                                  + f.T(QStringLiteral("Bu cihazın geçiş grup hafızası silinemedi"))))
                return TransferFrame::Work::Abort;
        }
        const JobLoop groupLoop(f.jobCallbacks(false));
        const auto run = groupLoop.run(
            int(rows->size()),
            [&](int i) {
                const Row &row = rows->at(i);
                // A record that fails is sent a second time at once; only two failures in a row
                // make a failed step.
                const bool sent = f.commands().SendGroupRecord(device, row.group) == 1
                    || f.commands().SendGroupRecord(device, row.group) == 1;
                if (!sent)
                    failed = true;
                f.status(f.DeviceStatusText(QStringLiteral("Gruplar gönderiliyor"),
                                            QStringLiteral("... ") + QString::number(row.position)));
                return sent ? JobLoop::Step::Done : JobLoop::Step::Failed;
            },
            [&](int i) {
                return f.ReaderText(device) + QStringLiteral(" , ") + f.T(QStringLiteral("Grup No"))
                    + QStringLiteral(": ") + QString::number(numberOf(rows->at(i).group))
                    + QStringLiteral(" : ") + f.T(QStringLiteral("Geçiş grubu gönderilemedi"));
            });
        // Stopping within one reader's groups ends the run over all readers, not just this one.
        if (run.outcome == JobLoop::Outcome::Stopped || run.outcome == JobLoop::Outcome::Cancelled)
            return TransferFrame::Work::Abort;
        return failed ? TransferFrame::Work::Failed : TransferFrame::Work::Done;
    });

    // The closing steps are left to EndStoppedLoop here; this branch does not call EndBusy or
    // ClosePort itself.
    if (loop.aborted) {
        f.EndStoppedLoop(ReaderCount);
        return Outcome::Stopped;
    }
    f.EndBusy();
    f.status(QString());
    if (loop.failedReaders.isEmpty())
        f.message(f.T(QStringLiteral("Geçiş grupları gönderme işlemi tamamlandı")) + QStringLiteral("!"));
    else
        f.message(f.T(QStringLiteral("Geçiş grupları tüm cihazlara tam gönderilemedi"))
                  + QStringLiteral("! ") + f.T(QStringLiteral("Hata olan cihazlar")) + QStringLiteral(": ")
                  + TransferFrame::numberList(loop.failedReaders));
    // Reached with and without failed readers, once the message has been shown.
    f.link().ClosePort();
    f.progress(0, ReaderCount);
    f.showProgress(false);
    return loop.failedReaders.isEmpty() ? Outcome::Completed : Outcome::Failed;
}

GroupUpload::Outcome GroupUpload::cmdEraseTimeZoneMemory_Click()
{
    TransferFrame &f = m_frame;
    f.status(QString());
    if (!f.confirm(QStringLiteral("Geçiş grup hafızasını silmek istediğinizden emin misiniz"),
                   f.noteEnding(QStringLiteral("Bu işlem 2-3 saniye sürecektir"))))
        return Outcome::NotConfirmed;
    if (!f.EnsureConnected())
        return Outcome::NoLink;
    f.BeginBusy();
    // Goes to the current reader, not to the row selected in the device list as the send does, and
    // is tried once.
    const bool erased = f.commands().EraseGroupMemory(f.selection().currentDevice()) == 1;
    f.EndBusy();
    f.message(f.T(erased ? QStringLiteral("Geçiş grup hafızası silindi")
                         : QStringLiteral("Geçiş grup hafızası silinemedi"))
              + QStringLiteral("!"));
    return erased ? Outcome::Completed : Outcome::Failed;
}

GroupUpload::Outcome GroupUpload::cmdEraseTimeZoneMemoryAllDevices_Click()
{
    TransferFrame &f = m_frame;
    if (!f.confirm(QStringLiteral("Sistemdeki tüm aktif cihazların geçiş grup hafızasını silmek "
                                  "istediğinizden emin misiniz"),
                   f.noteEnding(QStringLiteral("Bu işlem her bir cihaz için 2-3 saniye sürecektir"))))
        return Outcome::NotConfirmed;
    // The link is checked before the loop starts, so without a connection no reader is tried and
    // the bar is not shown.
    if (!f.EnsureConnected())
        return Outcome::NoLink;
    f.BeginBusy();
    f.progress(0, ReaderCount);
    f.showProgress(true);
    f.status(QString());
    const auto loop = f.AllDevicesLoop(TransferFrame::Memory::Local, true, [&](qint16 device) {
        f.status(f.DeviceStatusText(QStringLiteral("Grup hafızası siliniyor"), QStringLiteral("...")));
        if (eraseTwice(device))
            return TransferFrame::Work::Done;
        // Reached after two failed erases. Going on marks this reader as failed and moves to the
        // next; declining aborts the run.
        return f.ContinuePrompt(f.ReaderText(device) + QStringLiteral(" : ")
                                + f.T(QStringLiteral("Geçiş grup hafızası silinemedi")))
            ? TransferFrame::Work::Failed
            : TransferFrame::Work::Abort;
    });

    if (loop.aborted) {
        // The status line keeps its last text; the reader where it stopped stays selected.
        f.link().ClosePort();
        f.EndBusy();
        f.progress(0, ReaderCount);
        f.showProgress(false);
        return Outcome::Stopped;
    }
    f.EndBusy();
    f.progress(0, ReaderCount);
    f.showProgress(false);
    f.status(QString());
    f.link().ClosePort();
    // Only a run that reached its end goes back to reader 1. No closing message follows: readers
    // whose erase failed were already named in the prompts, and the outcome tells the caller.
    f.selection().selectDevice(1);
    return loop.failedReaders.isEmpty() ? Outcome::Completed : Outcome::Failed;
}
