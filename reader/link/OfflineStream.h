#pragma once

// The bytes of a "DD" stream, cut into records as they arrive and decoded into the offline
// log table. Text is cut by index: each chunk is scanned once and only the piece that its
// "**" has not closed yet is carried to the next chunk. The stream ends at the first "$FD",
// also when a chunk boundary splits it; nothing after it is read.
//
// A piece runs from a "$" to the next "**". A piece holding "DD" is a record candidate: it is
// decoded when it is the 31-character "$DD…**" record and its fields read, otherwise it is
// skipped. Pieces without "DD" (other replies, noise) are passed over.

#include "reader/link/OfflineLogTable.h"

#include <QByteArray>
#include <QByteArrayView>

namespace reader {

class OfflineStream {
public:
    // The most bytes a piece without "**" is carried: such a piece is no record.
    static constexpr qsizetype MaxOpenPiece = 4096;

    explicit OfflineStream(OfflineLogTable &table) : m_table(table) {}

    // Takes the next bytes received; ignored once the end marker has come.
    void feed(const QByteArray &chunk);

    // "$FD" has come.
    bool ended() const { return m_ended; }
    // Entries 1..records() of the table hold this stream's records, in stream order.
    int records() const { return m_records; }
    // Record candidates that were no well-formed record.
    int skipped() const { return m_skipped; }
    // A record came after the table's download limit was reached; it stays on the reader.
    bool full() const { return m_full; }
    // Bytes carried to the next chunk: the piece not yet closed by its "**".
    qsizetype carried() const { return m_text.size(); }

    // Decodes one 31-character record into an entry; false when it is not well formed.
    static bool decode(QByteArrayView record, OfflineLogEntry &entry);

private:
    void cut();
    void take(QByteArrayView piece);

    OfflineLogTable &m_table;
    QByteArray m_text;         // uncut text carried from earlier chunks
    qsizetype m_starsFrom = 0; // where the search for the open piece's "**" goes on
    bool m_skipToStars = false; // inside a piece too long to be a record
    QByteArray m_lastTwo;      // the last bytes received, for a marker split across chunks
    int m_records = 0;
    int m_skipped = 0;
    bool m_full = false;
    bool m_ended = false;
};

} // namespace reader
