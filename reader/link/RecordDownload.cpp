#include "reader/link/RecordDownload.h"

#include "platform/clock/Clock.h"
#include "reader/link/AccessFileLock.h"
#include "reader/link/DownloadLines.h"
#include "reader/link/EventWait.h"
#include "reader/link/JobLoop.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "reader/link/ReaderLock.h"
#include "reader/link/UnreadRecordFile.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace reader {

namespace {

using Outcome = RecordDownloadResult::Outcome;

void tell(const RecordDownload::StageHook &hook, RecordDownload::Stage stage)
{
    if (hook)
        hook(stage);
}

// The job with its progress passed on as often as a count is worth showing: when the count
// moved by a fiftieth of its maximum, reached it or went back, or a quarter second after the
// last one shown; the reports between go. Records come and are stored by the thousand in a
// few milliseconds: each count shown is a repaint.
JobLoop paced(const JobLoop &job)
{
    JobCallbacks callbacks = job.callbacks();
    if (!callbacks.progress)
        return job;
    struct Shown {
        int value = 0;
        int maximum = -1;
        qint64 atMs = 0;
    };
    callbacks.progress = [report = callbacks.progress, shown = std::make_shared<Shown>()](int value, int maximum) {
        const qint64 now = platform::Clock::instance().monotonicMs();
        if (maximum == shown->maximum && value < maximum && value >= shown->value
            && qint64(value - shown->value) * 50 < maximum && now - shown->atMs < 250)
            return;
        *shown = {value, maximum, now};
        report(value, maximum);
    };
    return JobLoop(callbacks);
}

} // namespace

QString RecordDownloadResult::failureText(Failure failure)
{
    switch (failure) {
    case Failure::UnreadFile:
        return QStringLiteral("Okunamayan kayıtlar AccessFileUnread.txt dosyasına yazılamadı");
    case Failure::TextFiles:
        return QStringLiteral("Geçiş kayıt dosyalarına yazılamadı");
    case Failure::FilesInUse:
        return QStringLiteral("Geçiş kayıt dosyaları başka bir programın kullanımında");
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

OfflineDownloadResult RecordDownload::download(const RecordDownloadRequest &request, int count,
                                               const JobLoop &job)
{
    if (m_downloader)
        return m_downloader(request.device);
    OfflineDownloadLimits limits = request.limits;
    limits.overallMs = limits.overallFor(count);
    if (limits.maxBytes <= 0)
        limits.maxBytes = OfflineDownloadLimits::bytesFor(count);
    OfflineDownload offline(m_link, m_table, limits);
    // The records received against the count the reader gave, as often as a bar of a few
    // hundred steps moves.
    offline.setProgress({[&job, count](int received) { job.progress(received, qMax(count, received)); },
                         qBound(1, count / 200, m_progressEvery)});
    return request.serial ? offline.ReadOfflineRecordsSerial(request.device)
                          : offline.ReadOfflineRecordsTcp(request.device);
}

RecordDownloadResult RecordDownload::run(const RecordDownloadRequest &request,
                                         const RecordSink &sink, const JobLoop &window,
                                         const StageHook &stage)
{
    const JobLoop job = paced(window);
    const qint16 device = request.device;
    RecordDownloadResult result;

    // From the count to the erase's answer no other program downloads this reader.
    ReaderLock readerLock(m_programFolder, device, m_link.transportAddress(request.serial));
    LockFile::Result lock = readerLock.acquire(0);
    if (lock == LockFile::Result::InUse && m_readerWaitMs > 0) {
        tell(stage, Stage::Waiting);
        lock = readerLock.acquire(m_readerWaitMs);
    }
    if (lock != LockFile::Result::Held) {
        result.outcome = lock == LockFile::Result::InUse ? Outcome::ReaderInUse
                                                         : Outcome::NoReaderLock;
        if (lock == LockFile::Result::NoAccess)
            result.readerLockFile = readerLock.path();
        return result;
    }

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
    result.download = download(request, result.count, job);
    // Only a whole download is stored: the reader keeps what an incomplete one brought. A
    // whole one that holds no record and nothing else brought nothing.
    if (!result.download.complete()
        || (result.download.records < 1 && result.download.unread.isEmpty())) {
        result.outcome = Outcome::DownloadFailed;
        return result;
    }
    // Fewer records came than the reader said it holds (another program reading the serial
    // line, bytes lost on the way): the rest would go with the erase.
    if (result.download.records + result.download.skipped < result.count) {
        result.outcome = Outcome::DownloadFailed;
        result.shortOfCount = true;
        return result;
    }
    if (job.cancelRequested()) {
        result.outcome = Outcome::Cancelled;
        return result;
    }

    tell(stage, Stage::Storing);
    result.failure = store(request, result, sink, job);
    if (result.failure != RecordDownloadResult::Failure::None) {
        result.outcome = Outcome::StoreFailed;
        return result;
    }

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
    // The reader holds none of the records kept for it now. Should this not reach the
    // database, its next stream does not start with them, and they go then.
    if (erased >= 1)
        (void)sink.dropReader(device);
    return result;
}

RecordDownloadResult::Failure RecordDownload::store(const RecordDownloadRequest &request,
                                                    RecordDownloadResult &result,
                                                    const RecordSink &sink, const JobLoop &job)
{
    using Failure = RecordDownloadResult::Failure;
    const qint16 device = request.device;
    const OfflineDownloadResult &download = result.download;

    // From the first row to the last line no other program writes the text files.
    AccessFileLock lock(m_programFolder);
    switch (lock.acquire(m_fileWaitMs)) {
    case AccessFileLock::Result::Held:
        break;
    case AccessFileLock::Result::InUse:
        return Failure::FilesInUse;
    case AccessFileLock::Result::NoAccess:
        return Failure::TextFiles;
    }
    const DownloadLines lines(m_programFolder);
    if (const Failure earlier = finishEarlier(lines, sink, result); earlier != Failure::None)
        return earlier;

    // What an earlier download from this reader stored while the reader kept it.
    QList<StoredDownload> held;
    if (!sink.held(device, held))
        return Failure::Rows;
    QByteArray heldRecords;
    QList<QByteArray> heldUnread;
    for (const StoredDownload &earlier : std::as_const(held)) {
        heldRecords += earlier.records;
        heldUnread += UnreadRecordFile::writtenParts(earlier.unread);
    }
    // The records the reader still holds from the kept downloads come first, in their order;
    // one that did not decode then (line noise) may stand between them and is stored now.
    const int records = download.records;
    std::vector<int> toStore;
    toStore.reserve(std::size_t(records));
    qsizetype next = 0;
    for (int i = 1; i <= records; ++i) {
        const qsizetype at = qsizetype(i - 1) * OfflineStream::RecordLength;
        if (next < heldRecords.size()
            && download.texts.mid(at, OfflineStream::RecordLength)
                   == heldRecords.mid(next, OfflineStream::RecordLength)) {
            next += OfflineStream::RecordLength;
            continue;
        }
        toStore.push_back(i);
    }
    const bool resumes = next > 0;
    const int skip = records - int(toStore.size());
    QList<UnreadText> unread;
    for (const UnreadText &part : download.unread) {
        if (!resumes || !heldUnread.removeOne(UnreadRecordFile::written(part)))
            unread << part;
    }

    StoredDownload stored;
    stored.device = device;
    stored.records.reserve(qsizetype(toStore.size()) * OfflineStream::RecordLength);
    for (const int i : toStore) {
        const qsizetype at = qsizetype(i - 1) * OfflineStream::RecordLength;
        if (at < download.texts.size())
            stored.records.append(download.texts.constData() + at,
                                  qMin<qsizetype>(OfflineStream::RecordLength, download.texts.size() - at));
    }
    stored.unread = UnreadRecordFile::lines(device, unread);
    stored.day = platform::Clock::instance().today();
    stored.sizes = lines.sizes(stored.day);
    stored.erase = request.erase;
    const int count = int(toStore.size());
    const bool hasLines = count > 0 || !unread.isEmpty();

    if (!sink.begin())
        return Failure::Rows;
    const auto rollback = [&sink] {
        if (sink.rollback)
            sink.rollback();
    };
    // The reader was erased since: what was kept for it is no longer on it.
    if (!resumes && !sink.dropReader(device)) {
        rollback();
        return Failure::Rows;
    }
    job.progress(skip, records);
    for (int n = 1; n <= count; ++n) {
        const OfflineLogEntry &e = m_table.entry(toStore[std::size_t(n - 1)]);
        if (!sink.add(device, e.CardId, e.PassType, e.PassTime.date(), e.PassTime.time())) {
            rollback();
            return Failure::Rows;
        }
        if (n % m_progressEvery == 0 || n == count) {
            job.progress(skip + n, records);
            // The window repaints and the labels show while a long download is stored.
            QCoreApplication::processEvents();
        }
    }
    if (hasLines && !sink.keep(stored)) {
        rollback();
        return Failure::Rows;
    }
    if (!sink.commit())
        return Failure::Rows;
    result.alreadyStored = skip;
    if (!hasLines)
        return Failure::None;

    // The lines follow the committed rows, so a failed store never leaves lines behind.
    DownloadLines::Failed failed;
    const DownloadLines::Written written = lines.write(
        stored, count,
        [this, &toStore](int n) -> const OfflineLogEntry & { return m_table.entry(toStore[std::size_t(n - 1)]); },
        m_progressEvery, &failed);
    if (written != DownloadLines::Written::All) {
        result.failedFile = failed.path;
        result.fileReason = failed.reason;
        result.linesPending = !sink.undo();
        return written == DownloadLines::Written::UnreadFailed ? Failure::UnreadFile
                                                               : Failure::TextFiles;
    }
    // A mark that does not reach the database costs nothing: the next store writes the same
    // lines again in their place.
    if (stored.erase)
        (void)sink.linesWritten(stored.id);
    else
        (void)sink.drop(stored.id);
    result.stored = count;
    result.unreadKept = int(unread.size());
    return Failure::None;
}

RecordDownloadResult::Failure RecordDownload::finishEarlier(const DownloadLines &lines,
                                                            const RecordSink &sink,
                                                            RecordDownloadResult &result)
{
    using Failure = RecordDownloadResult::Failure;
    QList<StoredDownload> unwritten;
    if (!sink.unwritten(unwritten))
        return Failure::Rows;
    for (const StoredDownload &earlier : std::as_const(unwritten)) {
        OfflineLogTable decoded;
        const int count = DownloadLines::decode(earlier, decoded);
        if (count < 0)
            return Failure::Rows;
        DownloadLines::Failed failed;
        const DownloadLines::Written written = lines.write(
            earlier, count, [&decoded](int i) -> const OfflineLogEntry & { return decoded.entry(i); },
            m_progressEvery, &failed);
        if (written != DownloadLines::Written::All) {
            result.failedFile = failed.path;
            result.fileReason = failed.reason;
            return written == DownloadLines::Written::UnreadFailed ? Failure::UnreadFile
                                                                   : Failure::TextFiles;
        }
        // Until it is marked, its lines may be cut back and written again: nothing may follow
        // them before.
        if (!(earlier.erase ? sink.linesWritten(earlier.id) : sink.drop(earlier.id)))
            return Failure::Rows;
    }
    return Failure::None;
}

} // namespace reader
