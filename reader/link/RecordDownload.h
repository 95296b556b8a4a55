#pragma once

// One reader's offline records into the database and the text files: the one sequence that
// the administration program's download and the record collector both run, on a link the
// caller has opened (the sequence neither opens nor closes it and shows nothing).
//
//   1. "RC" reads the count. No answer (-1) or no record (0) ends the sequence: no "DD".
//   2. A pause (pauseMs), then "DD" downloads the records into the table. A download that did
//      not end with the reader's end marker (silence, the overall deadline), that filled the
//      table, or that brought no valid record ends the sequence: nothing is written or stored
//      and nothing is erased, so the records stay on the reader for the next download.
//   3. The sink's begin(); then for each record in stream order the AccessFile.txt line, the
//      AccessFile2.txt line (each with its daily copy) and the sink's add(); then commit().
//      The lines carry the polled device, not the number inside the record. The files stay
//      open for the download. A failed begin, add or commit leaves no record in the sink.
//   4. "EM" only when the request asks for it, the download was complete and the sink kept
//      every record; its result is the reader's acknowledgement.
//
// Progress: the stage hook is told when each stage starts; JobLoop::progress gets the records
// stored so far (now and then, and at the end), and the window's events are let run while
// records are stored. JobLoop::cancelRequested is polled between the stages: a cancel before
// the store stores nothing, a cancel before the erase erases nothing.

#include "reader/link/OfflineDownload.h"
#include "reader/link/OfflineLogTable.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace reader {

class JobLoop;
class ReaderCommands;
class ReaderLink;

// Where the records of one download are stored (the AccessDatas rows). begin() before the
// first record, add() for each, commit() after the last: all are kept or none. rollback()
// drops what was added since begin().
struct RecordSink {
    std::function<bool()> begin;
    std::function<bool(qint16 device, qint32 card, qint16 passType, const QDateTime &time)> add;
    std::function<bool()> commit;
    std::function<void()> rollback;

    // The sink of a store with these four members (suite's AccessRecordStore).
    template <class Store>
    static RecordSink of(Store &store)
    {
        return {[&store] { return store.begin(); },
                [&store](qint16 device, qint32 card, qint16 passType, const QDateTime &time) {
                    return store.add(device, card, passType, time);
                },
                [&store] { return store.commit(); }, [&store] { store.rollback(); }};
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
        CountFailed,    // "RC" not answered with a count: nothing downloaded
        NoRecords,      // the reader holds no record: nothing downloaded
        Cancelled,      // cancelled between stages: nothing stored (or nothing erased, see stored)
        DownloadFailed, // the download was incomplete or held no valid record
        StoreFailed,    // the sink did not keep the records: none stored, nothing erased
        Kept,           // stored; no erase asked
        Erased,         // stored, and the reader acknowledged the erase
        EraseFailed,    // stored, but the erase was not acknowledged
    };

    Outcome outcome = Outcome::CountFailed;
    // The reader's count (ReadLogCount: records held, or -1).
    int count = -1;
    // How the download ended (ending, records decoded, table full).
    OfflineDownloadResult download;
    // Records written to the files and kept by the sink.
    int stored = 0;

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

    RecordDownloadResult run(const RecordDownloadRequest &request, const RecordSink &sink,
                             const JobLoop &job, const StageHook &stage = {});

private:
    OfflineDownloadResult download(const RecordDownloadRequest &request);
    // Writes the lines and adds the records; false when the sink did not keep them all.
    bool store(qint16 device, int records, const RecordSink &sink, const JobLoop &job);

    ReaderLink &m_link;
    ReaderCommands &m_commands;
    OfflineLogTable &m_table;
    QString m_programFolder;
    Downloader m_downloader;
    int m_progressEvery = 500;
};

} // namespace reader
