#pragma once

// One reader's offline records into the database and the text files: the one sequence that
// the administration program's download and the record collector both run, on a link the
// caller has opened (the sequence neither opens nor closes it and shows nothing).
//
//   0. The reader's lock (ReaderLock) is taken, waiting for another program's download of it
//      to end (up to the reader wait; with none the reader is left at once); it is held to the
//      end of the sequence.
//   1. "RC" reads the count. No answer (-1) or no record (0) ends the sequence: no "DD".
//   2. A pause (pauseMs), then "DD" downloads the records into the table (the overall time
//      grows with the count). A download that did not end with the reader's end marker
//      (silence, the overall deadline) or that brought no valid record ends the sequence:
//      nothing is written or stored and nothing is erased, so the records stay on the reader
//      for the next download. So too a download that brought fewer records (whole or not)
//      than the count.
//   3. The records are stored, all or none, each exactly once, while the program holds the
//      text files (AccessFileLock, waiting for another program's store to end):
//      a. a download stored before whose lines did not all go in (a program that ended in
//         between) gets its lines first, so the files never hold it torn or twice;
//      b. the records an earlier download from this reader stored, and that the reader still
//         holds (its erase was not acknowledged or never sent), lead the stream again: they
//         are not stored again. A stream that does not start with them (the reader was
//         erased since) is stored whole, and what was kept of the earlier one goes;
//      c. the sink's begin(), for each other record in stream order its add(), keep() of the
//         download (its records as sent, its unread lines, the files' sizes, whether the
//         reader is to be erased), and commit(): the rows and the kept download together;
//      d. only then the download's lines (DownloadLines): what the stream held that became no
//         record into AccessFileUnread.txt, then for each record in stream order the
//         AccessFile.txt and AccessFile2.txt lines with their daily copies, carrying the
//         polled device, not the number inside the record;
//      e. the kept download is marked written, or dropped when no erase follows.
//      A step that fails undoes the steps before it: the rows are rolled back (or, after the
//      commit, deleted again with the kept download through the sink's undo()), the lines are
//      cut back to the files' sizes before them, and nothing is erased. Rows that cannot be
//      deleted again (the disk is full) stay with the kept download: the next download writes
//      their lines first (a).
//   4. "EM" only when the request asks for it, the download was complete and every record
//      and every unread part was kept; its result is the reader's acknowledgement, after
//      which the reader's kept downloads go.
//
// Progress: the stage hook is told when each stage starts; JobLoop::progress gets the count
// before the download, then the records received so far against it while they come, then
// the records stored so far (now and then, and at the end of each), each count when it moved
// by a fiftieth or a quarter second after the last, and the window's events are let run
// while records are stored. JobLoop::cancelRequested is polled between the
// stages: a cancel before the store stores nothing, a cancel before the erase erases nothing.

#include "platform/db/Error.h"
#include "reader/link/OfflineDownload.h"
#include "reader/link/OfflineLogTable.h"

#include "suite/StoredDownload.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace reader {

class DownloadLines;
class JobLoop;
class ReaderCommands;
class ReaderLink;

// Where the records of one download are stored (the AccessDatas rows) and the downloads kept
// beside them. begin() before the first record, add() for each, keep() for the download,
// commit() after: all are kept or none. rollback() drops what was added since begin(); undo()
// takes the rows and the kept download of the last commit out again. The kept downloads:
// unwritten() those whose lines are not all written, held() a reader's that is to be erased,
// linesWritten() marks one, drop() takes one out, dropReader() all of a reader's (also inside
// a download's transaction).
struct RecordSink {
    std::function<bool()> begin;
    std::function<bool(qint16 device, qint32 card, qint16 passType, const QDate &date,
                       const QTime &time)>
        add;
    std::function<bool(StoredDownload &download)> keep;
    std::function<bool()> commit;
    std::function<void()> rollback;
    std::function<bool()> undo;
    std::function<bool(QList<StoredDownload> &downloads)> unwritten;
    std::function<bool(qint16 device, QList<StoredDownload> &downloads)> held;
    std::function<bool(qint64 id)> linesWritten;
    std::function<bool(qint64 id)> drop;
    std::function<bool(qint16 device)> dropReader;

    // The sink of a store with these members (suite's AccessRecordStore).
    template <class Store>
    static RecordSink of(Store &store)
    {
        return {[&store] { return store.begin(); },
                [&store](qint16 device, qint32 card, qint16 passType, const QDate &date,
                         const QTime &time) { return store.add(device, card, passType, date, time); },
                [&store](StoredDownload &download) { return store.keep(download); },
                [&store] { return store.commit(); },
                [&store] { store.rollback(); },
                [&store] { return store.undo(); },
                [&store](QList<StoredDownload> &downloads) { return store.unwritten(downloads); },
                [&store](qint16 device, QList<StoredDownload> &downloads) {
                    return store.held(device, downloads);
                },
                [&store](qint64 id) { return store.linesWritten(id); },
                [&store](qint64 id) { return store.drop(id); },
                [&store](qint16 device) { return store.dropReader(device); }};
    }
};

struct RecordDownloadRequest {
    qint16 device = 0;   // the polled reader: the device of every exchange, line and row
    bool serial = false; // the serial transport, else TCP
    bool erase = false;  // "EM" after a complete download whose records were all stored
    OfflineDownloadLimits limits;
    // Between the count and the download (the reader needs a moment).
    qint64 pauseMs = 1000;
};

struct RecordDownloadResult {
    enum class Outcome {
        ReaderInUse,    // another program downloaded the reader for the whole wait: nothing
                        // sent
        NoReaderLock,   // the reader's lock file (readerLockFile) could not be made: nothing
                        // sent
        CountFailed,    // "RC" not answered with a count: nothing downloaded
        NoRecords,      // the reader holds no record: nothing downloaded
        Cancelled,      // cancelled between stages: nothing stored (or nothing erased, see stored)
        DownloadFailed, // the download was incomplete or held no valid record
        StoreFailed,    // the records could not all be kept (see failure): none stored,
                        // nothing erased
        Kept,           // stored; no erase asked
        Erased,         // stored, and the reader acknowledged the erase
        EraseFailed,    // stored, but the erase was not acknowledged
    };
    // What kept a download from being stored.
    enum class Failure {
        None,
        Rows,       // the sink did not keep the rows
        UnreadFile, // AccessFileUnread.txt could not take the unread parts
        TextFiles,  // a line did not go into an access-record text file whole
        FilesInUse, // another program held the text files for the whole wait
    };

    // Why the records were not stored, as a Turkish text for the language lookup; empty for
    // the sink's own failure (its reason is the sink's).
    static QString failureText(Failure failure);

    Outcome outcome = Outcome::CountFailed;
    Failure failure = Failure::None;
    // The reader's count (ReadLogCount: records held, or -1).
    int count = -1;
    // How the download ended (ending, records decoded, table full).
    OfflineDownloadResult download;
    // Records written to the files and kept by the sink.
    int stored = 0;
    // Records at the head of the stream that an earlier download from this reader had stored
    // (the reader was not erased since): not stored again.
    int alreadyStored = 0;
    // Parts of the stream kept in AccessFileUnread.txt (download.unread, once stored).
    int unreadKept = 0;
    // The text file that did not take the lines (UnreadFile, TextFiles), when known, and why.
    QString failedFile;
    platform::db::Reason fileReason = platform::db::Reason::None;
    // The lines failed after the rows were committed, and the rows could not be taken out
    // again: they stay with the kept download, and the next download writes their lines.
    bool linesPending = false;
    // The download ended with the end marker but brought fewer records than the count.
    bool shortOfCount = false;
    // The reader's lock file, when it could not be made.
    QString readerLockFile;

    // The records of this download are in the sink.
    bool isStored() const
    {
        return outcome == Outcome::Kept || outcome == Outcome::Erased
            || outcome == Outcome::EraseFailed || (outcome == Outcome::Cancelled && stored > 0);
    }
};

class RecordDownload {
public:
    enum class Stage {
        Waiting,     // another program downloads the reader: before waiting for it
        Counting,    // before "RC"
        Downloading, // a count of 1 or more: before the pause and "DD"
        Storing,     // a good download: before the first record is written
        Erasing,     // before "EM"
    };
    using StageHook = std::function<void(Stage stage)>;
    // A download other than the link's "DD" procedure (the collector's serial variant).
    using Downloader = std::function<OfflineDownloadResult(qint16 device)>;

    // programFolder: where the text files are written.
    RecordDownload(ReaderLink &link, ReaderCommands &commands, OfflineLogTable &table,
                   const QString &programFolder);

    void setDownloader(Downloader downloader) { m_downloader = std::move(downloader); }
    // Records between two progress reports (and event passes) while storing.
    void setProgressEvery(int records) { m_progressEvery = qMax(1, records); }
    // How long a store waits for another program that holds the text files.
    void setFileWaitMs(qint64 ms) { m_fileWaitMs = ms; }
    // How long a download waits for another program that downloads the same reader; with 0
    // the reader is left at once.
    void setReaderWaitMs(qint64 ms) { m_readerWaitMs = ms; }

    [[nodiscard]] RecordDownloadResult run(const RecordDownloadRequest &request, const RecordSink &sink,
                                           const JobLoop &job, const StageHook &stage = {});

private:
    OfflineDownloadResult download(const RecordDownloadRequest &request, int count,
                                   const JobLoop &job);
    // Stores the download's records, its unread parts and its lines, all or none, and sets
    // the result's counts; the failure that kept them out, or Failure::None.
    RecordDownloadResult::Failure store(const RecordDownloadRequest &request,
                                        RecordDownloadResult &result, const RecordSink &sink,
                                        const JobLoop &job);
    // The lines of the downloads kept with their lines unwritten; the file that failed goes
    // into result.
    RecordDownloadResult::Failure finishEarlier(const DownloadLines &lines,
                                                const RecordSink &sink,
                                                RecordDownloadResult &result);

    ReaderLink &m_link;
    ReaderCommands &m_commands;
    OfflineLogTable &m_table;
    QString m_programFolder;
    Downloader m_downloader;
    int m_progressEvery = 500;
    qint64 m_fileWaitMs = 5 * 60 * 1000;
    qint64 m_readerWaitMs = 5 * 60 * 1000;
};

} // namespace reader
