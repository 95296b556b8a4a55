#pragma once

// The bytes of a "DD" stream, cut into records as they arrive and decoded into the offline
// log table. Text is cut by index: each chunk is scanned once and only the piece that its
// "**" has not closed yet is carried to the next chunk. The stream ends at the first "$FD",
// also when a chunk boundary splits it; nothing after it is read.
//
// A piece runs from a "$" to the next "**". A piece holding "DD" is a record candidate: it is
// decoded when it is the 31-character "$DD…**" record and its fields read. A candidate with
// another "$" in it (a record cut short, swallowing the next) is taken from its last "$": the
// record behind the cut one is decoded. Pieces without "DD" (other replies, noise) are passed
// over.
//
// Nothing the reader sent before its end marker is dropped in silence: every part of the
// stream that did not become a record (candidates that did not decode, cut records, noise),
// line by line, is kept as unread text, with the time it was read. The line ends between
// records are no part.

#include "reader/link/OfflineLogTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>

namespace reader {

// A part of a record stream that became no record, as the reader sent it.
struct UnreadText {
    QByteArray text;
    QDateTime read; // the PC's time when it was read
};

class OfflineStream {
public:
    // The most bytes a piece without "**" is carried: such a piece is no record.
    static constexpr qsizetype MaxOpenPiece = 4096;
    // The length of a record, "$DD" to "**".
    static constexpr qsizetype RecordLength = 31;

    explicit OfflineStream(OfflineLogTable &table) : m_table(table) {}

    // Takes the next bytes received; ignored once the end marker has come.
    void feed(const QByteArray &chunk);

    // "$FD" has come.
    bool ended() const { return m_ended; }
    // Entries 1..records() of the table hold this stream's records, in stream order.
    int records() const { return m_records; }
    // The same records as the reader sent them, RecordLength bytes each.
    const QByteArray &recordTexts() const { return m_texts; }
    // Record candidates that were no well-formed record.
    int skipped() const { return m_skipped; }
    // What became no record, in stream order: complete once the stream has ended.
    const QList<UnreadText> &unread() const { return m_unread; }
    // Bytes carried to the next chunk: the piece not yet closed by its "**".
    qsizetype carried() const { return m_text.size(); }

    // Decodes one 31-character record into an entry; false when it is not well formed.
    static bool decode(QByteArrayView record, OfflineLogEntry &entry);

private:
    void cut();
    // A record candidate: decoded into the table, else kept as unread text.
    void take(QByteArrayView piece);
    // Bytes that are no record, to be kept as unread text.
    void junk(QByteArrayView bytes) { m_junk += bytes; }
    // The unread text gathered so far, line by line.
    void keepJunk();
    // The rest of the text once the end marker has come.
    void finish();

    OfflineLogTable &m_table;
    QByteArray m_text;         // uncut text carried from earlier chunks
    qsizetype m_starsFrom = 0; // where the search for the open piece's "**" goes on
    bool m_skipToStars = false; // inside a piece too long to be a record
    QByteArray m_lastTwo;      // the last bytes received, for a marker split across chunks
    QByteArray m_junk;         // no record, not yet kept
    QList<UnreadText> m_unread;
    QByteArray m_texts;
    int m_records = 0;
    int m_skipped = 0;
    bool m_ended = false;
};

} // namespace reader
