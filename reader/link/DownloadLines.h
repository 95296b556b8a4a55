#pragma once

// The text lines of one stored download: its AccessFileUnread.txt lines, then for each record
// the AccessFile.txt and AccessFile2.txt lines with their daily copies, the daily files being
// those of the download's day. The download keeps the five files' sizes from before its
// lines, so lines that went in only in part (a line the disk did not take, a program that
// ended) are cut back to them: the files hold a download's lines whole or not at all, and a
// download written again holds them once. Only the holder of AccessFileLock writes them.

#include "platform/db/Error.h"
#include "reader/link/OfflineLogTable.h"
#include "suite/StoredDownload.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace reader {

class DownloadLines {
public:
    enum class Written {
        All,
        UnreadFailed, // AccessFileUnread.txt did not take the lines
        LinesFailed,  // an access-record line did not go in whole
    };
    // Record i of a download, from 1.
    using Record = std::function<const OfflineLogEntry &(int i)>;
    // The file that did not take its lines, and why.
    struct Failed {
        QString path;
        platform::db::Reason reason = platform::db::Reason::None;
    };

    explicit DownloadLines(const QString &programFolder);

    // The five files a download on day writes: AccessFile.txt, its daily copy,
    // AccessFile2.txt, its daily copy, AccessFileUnread.txt.
    QStringList paths(const QDate &day) const;
    // Their sizes now (0 for a missing file).
    QList<qint64> sizes(const QDate &day) const;
    // Cuts each file back to its size; a file that is not longer is left as it is. False when
    // one could not be cut; failed (when given) names the first and why.
    [[nodiscard]] bool cutBack(const QDate &day, const QList<qint64> &sizes,
                                             Failed *failed = nullptr) const;

    // Writes the download's lines, records 1..count of record; the files are first cut back
    // to the download's sizes. Every eventsEvery records the window's events run. A failure
    // leaves the files at the download's sizes, and says which file failed and why in failed.
    [[nodiscard]] Written write(const StoredDownload &download, int count, const Record &record,
                                int eventsEvery, Failed *failed = nullptr) const;

    // The records of a stored download, decoded again into table entries 1..n; n, or -1 when
    // one does not decode.
    [[nodiscard]] static int decode(const StoredDownload &download, OfflineLogTable &table);

private:
    QString m_folder;
};

} // namespace reader
