/*
 * Puts one download's lines into its five text files and takes them out again when they do not all
 * go in. The stored sizes are the mark each cut goes back to, so they must be taken before the
 * download's first line. write cuts, appends the unread lines, then the record lines, and cuts
 * again after a failure. Sizes and paths are matched by position alone.
 */
#include "reader/link/DownloadLines.h"

#include "reader/link/AccessRecordFiles.h"
#include "reader/link/LineFile.h"
#include "reader/link/OfflineStream.h"
#include "reader/link/UnreadRecordFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace reader {

DownloadLines::DownloadLines(const QString &programFolder) : m_folder(programFolder) {}

QStringList DownloadLines::paths(const QDate &day) const
{
    // The unread file has to stay last: write picks it with last(), and stored sizes follow this
    // order.
    return AccessRecordFiles::paths(m_folder, day)
        << QDir(m_folder).filePath(UnreadRecordFile::fileName());
}

QList<qint64> DownloadLines::sizes(const QDate &day) const
{
    QList<qint64> sizes;
    for (const QString &path : paths(day)) {
        const QFileInfo info(path);
        sizes << (info.isFile() ? info.size() : 0);
    }
    return sizes;
}

// A file of 140 bytes with a stored size of 100 is cut to 100; one of 80 stays. A file without a
// stored size is not touched, so an empty list cuts nothing.
bool DownloadLines::cutBack(const QDate &day, const QList<qint64> &sizes, Failed *failed) const
{
    const QStringList files = paths(day);
    bool cut = true;
    for (qsizetype i = 0; i < files.size() && i < sizes.size(); ++i) {
        const QFileInfo info(files[i]);
        if (info.isFile() && info.size() > sizes[i] && !QFile::resize(files[i], sizes[i])) {
            // Only the first failure is told, but the loop goes on so that the remaining files are
            // still cut.
            if (cut && failed)
                *failed = {files[i], platform::db::reasonOfSystemError(errno)};
            cut = false;
        }
    }
    return cut;
}

DownloadLines::Written DownloadLines::write(const StoredDownload &download, int count,
                                            const Record &record, int eventsEvery,
                                            Failed *failed) const
{
    // What an earlier try left of these lines goes first: lines written after it would be
    // there twice.
    if (!cutBack(download.day, download.sizes, failed))
        return Written::LinesFailed;
    if (!download.unread.isEmpty()) {
        LineFile unread(paths(download.day).last());
        // One write: the download's unread lines go in together or not at all.
        if (!unread.open() || !unread.append(download.unread)) {
            if (failed)
                *failed = {unread.path(), unread.failure()};
            // The failure is told; a part left uncut goes at the next write's first cut.
            (void)cutBack(download.day, download.sizes);
            return Written::UnreadFailed;
        }
    }
    bool linesFailed = false;
    Failed lines;
    {
        const AccessRecordFiles files(m_folder);
        files.setDay(download.day);
        files.gather();
        for (int i = 1; i <= count && !files.failing(); ++i) {
            const OfflineLogEntry &e = record(i);
            files.AppendRecord(download.device, e.CardId, e.PassType, e.PassTime.date(),
                               e.PassTime.time());
            // eventsEvery must not be 0, as it divides here; with 50, events run after records 50,
            // 100 and so on.
            if (i % eventsEvery == 0)
                QCoreApplication::processEvents();
        }
        // Copied out here because files ends with this block, before the cut below.
        linesFailed = files.failed();
        lines = {files.failedPath(), files.failedReason()};
    }
    if (!linesFailed)
        return Written::All;
    if (failed)
        *failed = lines;
    // The failure is told; a part left uncut goes at the next write's first cut.
    (void)cutBack(download.day, download.sizes);
    return Written::LinesFailed;
}

// Record i (from 0) starts at byte i * length and goes to entry i + 1. Bytes after the last full
// record are ignored. When -1 is returned, the entries before the bad record are already
// overwritten.
int DownloadLines::decode(const StoredDownload &download, OfflineLogTable &table)
{
    const qsizetype length = OfflineStream::RecordLength;
    const int count = int(download.records.size() / length);
    for (int i = 0; i < count; ++i) {
        if (!OfflineStream::decode(QByteArrayView(download.records).sliced(i * length, length),
                                   table.entry(i + 1)))
            return -1;
    }
    return count;
}

} // namespace reader
