#include "reader/link/RecordDownload.h"

#include "platform/clock/Clock.h"
#include "reader/link/AccessRecordFiles.h"
#include "reader/link/EventWait.h"
#include "reader/link/JobLoop.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "reader/link/UnreadRecordFile.h"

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

QString RecordDownloadResult::failureText(Failure failure)
{
    switch (failure) {
    case Failure::UnreadFile:
        return QStringLiteral("Okunamayan kayıtlar AccessFileUnread.txt dosyasına yazılamadı");
    case Failure::TextFiles:
        return QStringLiteral("Geçiş kayıt dosyalarına yazılamadı");
    case Failure::Rows:
    case Failure::None:
        break;
    }
    return QString();
}

RecordDownload::RecordDownload(ReaderLink &link, ReaderCommands &commands,
                               OfflineLogTable &table, const QString &programFolder)
    : m_link(link), m_commands(commands), m_table(table), m_programFolder(programFolder)
{
}

OfflineDownloadResult RecordDownload::download(const RecordDownloadRequest &request, int count)
{
    if (m_downloader)
        return m_downloader(request.device);
    OfflineDownloadLimits limits = request.limits;
    limits.overallMs = limits.overallFor(count);
    OfflineDownload offline(m_link, m_table, limits);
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
    result.download = download(request, result.count);
    // Only a whole download is stored: the reader keeps what an incomplete one brought. A
    // whole one that holds no record and nothing else brought nothing.
    if (!result.download.complete()
        || (result.download.records < 1 && result.download.unread.isEmpty())) {
        result.outcome = Outcome::DownloadFailed;
        return result;
    }
    if (job.cancelRequested()) {
        result.outcome = Outcome::Cancelled;
        return result;
    }

    tell(stage, Stage::Storing);
    result.failure = store(device, result.download, sink, job);
    if (result.failure != RecordDownloadResult::Failure::None) {
        result.outcome = Outcome::StoreFailed;
        return result;
    }
    result.stored = result.download.records;
    result.unreadKept = int(result.download.unread.size());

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

RecordDownloadResult::Failure RecordDownload::store(qint16 device,
                                                    const OfflineDownloadResult &download,
                                                    const RecordSink &sink, const JobLoop &job)
{
    using Failure = RecordDownloadResult::Failure;
    const int records = download.records;
    if (!sink.begin || !sink.add || !sink.commit || !sink.begin())
        return Failure::Rows;
    const auto rollback = [&sink] {
        if (sink.rollback)
            sink.rollback();
    };
    job.progress(0, records);
    for (int i = 1; i <= records; ++i) {
        const OfflineLogEntry &e = m_table.entry(i);
        if (!sink.add(device, e.CardId, e.PassType, e.PassTime.date(), e.PassTime.time())) {
            rollback();
            return Failure::Rows;
        }
        if (i % m_progressEvery == 0 || i == records) {
            job.progress(i, records);
            // The window repaints and the labels show while a long download is stored.
            QCoreApplication::processEvents();
        }
    }

    // What became no record is kept before the rows are: a reader erased afterwards has lost
    // nothing.
    UnreadRecordFile unread(m_programFolder);
    if (!unread.append(device, download.unread)) {
        unread.cutBack();
        rollback();
        return Failure::UnreadFile;
    }
    if (!sink.commit()) {
        unread.cutBack();
        return Failure::Rows;
    }

    // The lines follow the committed rows, so a failed store never leaves lines behind.
    const AccessRecordFiles files(m_programFolder);
    files.mark();
    for (int i = 1; i <= records && !files.failed(); ++i) {
        const OfflineLogEntry &e = m_table.entry(i);
        files.AppendRecord(device, e.CardId, e.PassType, e.PassTime.date(), e.PassTime.time());
        if (i % m_progressEvery == 0)
            QCoreApplication::processEvents();
    }
    if (files.failed()) {
        files.cutBack();
        unread.cutBack();
        if (sink.undo)
            sink.undo();
        return Failure::TextFiles;
    }
    return Failure::None;
}

} // namespace reader
