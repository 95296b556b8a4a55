#pragma once

// The "DD" download of a reader's offline records: the request goes out through the command
// exchange, then the stream is received chunk by chunk and cut and decoded as it arrives
// into the offline log table. Reception ends at the reader's end marker "$FD", when the
// reader has been silent for silenceMs, or at the download's overall deadline. Records
// received before an early end stay in the table, and the result says how the stream ended:
// the reader's memory may be erased only after a complete download, once its records and its
// unread text are kept. The table takes every record the reader sends.

#include "reader/link/ExchangeRow.h"
#include "reader/link/OfflineLogTable.h"
#include "reader/link/OfflineStream.h"

#include <functional>

namespace reader {

class ReaderLink;
class Transport;

struct OfflineDownloadLimits {
    // A memory of 200,001 records takes about half an hour at 38,400 baud.
    static constexpr qint64 DefaultOverallMs = 40 * 60 * 1000;
    static constexpr qint64 DefaultSilenceMs = 2000;
    // A record takes about 8 ms at 38,400 baud: a reader that holds more records than the
    // overall time allows for gets this much for each.
    static constexpr qint64 DefaultPerRecordMs = 20;
    // A record comes as 32 bytes with its line end: a stream may bring twice what the reader
    // said it holds, and room for this many records more (passes while it sends, line noise).
    static constexpr qint64 SpareRecords = 10000;

    qint64 overallMs = DefaultOverallMs; // the whole download, request included
    qint64 silenceMs = DefaultSilenceMs; // after the request and after each chunk
    qint64 perRecordMs = DefaultPerRecordMs;
    qint64 maxBytes = 0; // what the stream may bring; 0: no bound

    // The overall time for a reader that said it holds count records.
    qint64 overallFor(qint64 count) const { return qMax(overallMs, count * perRecordMs); }
    // The bytes a stream of a reader that said it holds count records may bring.
    static qint64 bytesFor(qint64 count) { return 2 * 32 * (qMax<qint64>(count, 0) + SpareRecords); }
};

struct OfflineDownloadResult {
    enum class Ending {
        EndMarker, // the reader sent "$FD"
        Silence,   // the reader stopped sending (or never answered) before its end marker
        Deadline,  // the overall deadline passed before the end marker
        TooLong,   // the stream brought far more than the reader's count, without its end marker
    };

    Ending ending = Ending::Silence;
    // Entries 1..records of the table hold this download's records, in stream order.
    int records = 0;
    // The same records as the reader sent them, OfflineStream::RecordLength bytes each.
    QByteArray texts;
    // Record candidates that were no well-formed record.
    int skipped = 0;
    // What the reader sent that became no record, as it came.
    QList<UnreadText> unread;

    // The reader sent its end marker: every record it sent is in the table.
    bool complete() const { return ending == Ending::EndMarker; }
    // The download's count: the records decoded, or -1 when there are none.
    int value() const { return records >= 1 ? records : -1; }
};

// Records received so far, told while the stream comes: each time every more have come, and
// once at its end.
struct OfflineDownloadProgress {
    std::function<void(int records)> received;
    int every = 1;

    explicit operator bool() const { return bool(received); }
};

class OfflineDownload {
public:
    OfflineDownload(ReaderLink &link, OfflineLogTable &table,
                    const OfflineDownloadLimits &limits = {})
        : m_link(link), m_table(table), m_limits(limits)
    {
    }

    void setProgress(OfflineDownloadProgress progress) { m_progress = std::move(progress); }

    // The download on the link's serial or TCP transport; the link must be open.
    [[nodiscard]] OfflineDownloadResult ReadOfflineRecordsSerial(qint16 device);
    [[nodiscard]] OfflineDownloadResult ReadOfflineRecordsTcp(qint16 device);

    // The one routine behind both: drain of the given kind, request, reception.
    [[nodiscard]] static OfflineDownloadResult Run(Transport &transport, DrainKind drain, qint16 device,
                                                   OfflineLogTable &table, const OfflineDownloadLimits &limits,
                                                   const OfflineDownloadProgress &progress = {});

private:
    ReaderLink &m_link;
    OfflineLogTable &m_table;
    OfflineDownloadLimits m_limits;
    OfflineDownloadProgress m_progress;
};

} // namespace reader
