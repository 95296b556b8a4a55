#include "reader/link/RecordDownload.h"

#include "platform/clock/Clock.h"
#include "reader/link/AccessRecordFiles.h"
#include "reader/link/EventWait.h"
#include "reader/link/JobLoop.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"

#include <QCoreApplication>

namespace reader {

namespace {

using Outcome = RecordDownloadResult::Outcome;

void tell(const RecordDownload::StageHook &hook, RecordDownload::Stage stage)
{
    if (hook)
        hook(stage);
}

} // namespace

RecordDownload::RecordDownload(ReaderLink &link, ReaderCommands &commands,
                               OfflineLogTable &table, const QString &programFolder)
    : m_link(link), m_commands(commands), m_table(table), m_programFolder(programFolder)
{
}

OfflineDownloadResult RecordDownload::download(const RecordDownloadRequest &request)
{
    if (m_downloader)
        return m_downloader(request.device);
    OfflineDownload offline(m_link, m_table, request.limits);
    return request.serial ? offline.ReadOfflineRecordsSerial(request.device)
                          : offline.ReadOfflineRecordsTcp(request.device);
}

RecordDownloadResult RecordDownload::run(const RecordDownloadRequest &request,
                                         const RecordSink &sink, const JobLoop &job,
                                         const StageHook &stage)
{
    const qint16 device = request.device;
    RecordDownloadResult result;

    tell(stage, Stage::Counting);
    result.count = request.serial ? m_commands.ReadLogCountSerial(device)
                                  : m_commands.ReadLogCountTcp(device);
    if (result.count < 0) {
        result.outcome = Outcome::CountFailed;
        return result;
    }
    if (result.count == 0) {
        result.outcome = Outcome::NoRecords;
        return result;
    }
    if (job.cancelRequested()) {
        result.outcome = Outcome::Cancelled;
        return result;
    }

    // The total the reader holds, before the transfer starts.
    job.progress(0, result.count);
    tell(stage, Stage::Downloading);
    if (request.pauseMs > 0) {
        EventWait pause;
        pause.until(platform::Clock::instance().monotonicMs() + request.pauseMs);
    }
    result.download = download(request);
    // Only a whole download is stored: the reader keeps what an incomplete one brought.
    if (!result.download.complete() || result.download.records < 1) {
        result.outcome = Outcome::DownloadFailed;
        return result;
    }
    if (job.cancelRequested()) {
        result.outcome = Outcome::Cancelled;
        return result;
    }

    tell(stage, Stage::Storing);
    if (!store(device, result.download.records, sink, job)) {
        result.outcome = Outcome::StoreFailed;
        return result;
    }
    result.stored = result.download.records;

    if (!request.erase) {
        result.outcome = Outcome::Kept;
        return result;
    }
    if (job.cancelRequested()) {
        result.outcome = Outcome::Cancelled;
        return result;
    }
    tell(stage, Stage::Erasing);
    const int erased = request.serial ? m_commands.EraseOfflineRecordsSerial(device)
                                      : m_commands.EraseOfflineRecordsTcp(device);
    result.outcome = erased >= 1 ? Outcome::Erased : Outcome::EraseFailed;
    return result;
}

bool RecordDownload::store(qint16 device, int records, const RecordSink &sink,
                           const JobLoop &job)
{
    if (!sink.begin || !sink.add || !sink.commit)
        return false;
    if (!sink.begin())
        return false;
    const AccessRecordFiles files(m_programFolder);
    job.progress(0, records);
    for (int i = 1; i <= records; ++i) {
        const OfflineLogEntry &e = m_table.entry(i);
        const QDate date = e.PassTime.date();
        const QTime time = e.PassTime.time();
        // The lines first: a record whose row fails still stands in the files.
        files.AppendRecord(device, e.CardId, e.PassType, date, time);
        if (!sink.add(device, e.CardId, e.PassType, e.PassTime)) {
            if (sink.rollback)
                sink.rollback();
            return false;
        }
        if (i % m_progressEvery == 0 || i == records) {
            job.progress(i, records);
            // The window repaints and the labels show while a long download is stored.
            QCoreApplication::processEvents();
        }
    }
    return sink.commit();
}

} // namespace reader
