#pragma once

// The "DD" download of a reader's offline records: the request goes out through the command
// exchange, then the stream is received chunk by chunk and cut and decoded as it arrives
// into the offline log table. Reception ends at the reader's end marker "$FD", when the
// reader has been silent for silenceMs, or at the download's overall deadline. Records
// received before an early end stay in the table, and the result says how the stream ended:
// the reader's memory may be erased only after a complete download.

#include "reader/link/ExchangeRow.h"
#include "reader/link/OfflineLogTable.h"

namespace reader {

class ReaderLink;
class Transport;

struct OfflineDownloadLimits {
    // A full memory (200,001 records) takes about half an hour at 38,400 baud.
    static constexpr qint64 DefaultOverallMs = 40 * 60 * 1000;
    static constexpr qint64 DefaultSilenceMs = 2000;

    qint64 overallMs = DefaultOverallMs; // the whole download, request included
    qint64 silenceMs = DefaultSilenceMs; // after the request and after each chunk
};

struct OfflineDownloadResult {
    enum class Ending {
        EndMarker, // the reader sent "$FD"
        Silence,   // the reader stopped sending (or never answered) before its end marker
        Deadline,  // the overall deadline passed before the end marker
    };

    Ending ending = Ending::Silence;
    // Entries 1..records of the table hold this download's records, in stream order.
    int records = 0;
    // Record candidates that were no well-formed record.
    int skipped = 0;
    // The reader sent more records than one download takes; the rest are not in the table.
    bool tableFull = false;

    // Every record the reader sent is in the table: only then may its memory be erased.
    bool complete() const { return ending == Ending::EndMarker && !tableFull; }
    // The download's count: the records decoded, or -1 when there are none.
    int value() const { return records >= 1 ? records : -1; }
};

class OfflineDownload {
public:
    OfflineDownload(ReaderLink &link, OfflineLogTable &table,
                    const OfflineDownloadLimits &limits = {})
        : m_link(link), m_table(table), m_limits(limits)
    {
    }

    // The download on the link's serial or TCP transport; the link must be open.
    OfflineDownloadResult ReadOfflineRecordsSerial(qint16 device);
    OfflineDownloadResult ReadOfflineRecordsTcp(qint16 device);

    // The one routine behind both: drain of the given kind, request, reception.
    static OfflineDownloadResult Run(Transport &transport, DrainKind drain, qint16 device,
                                     OfflineLogTable &table, const OfflineDownloadLimits &limits);

private:
    ReaderLink &m_link;
    OfflineLogTable &m_table;
    OfflineDownloadLimits m_limits;
};

} // namespace reader
