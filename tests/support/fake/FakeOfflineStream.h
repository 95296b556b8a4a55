#pragma once

// The "DD" answer of the fake readers: a reader's offline-record memory streamed in chunks,
// one chunk per timer tick (gapMs apart), each record followed by CR and the stream ended by
// "$FD" + device + "**" CR. Chunk sizes are fixed, a list (its last size repeats) or random;
// an endless stream repeats the records and never sends the end marker. The stream keeps
// pace with the line: while the line still holds MaxBacklog bytes it has not carried, the
// next chunk waits until the line has carried them, so a stream of any length goes through
// a pseudo-terminal as through a socket.

#include "tests/support/fake/FakeReader.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRandomGenerator>

namespace testsupport {

class FakeOfflineStream : public QObject {
    Q_OBJECT
public:
    // Installs itself as the fake's "DD" streamer.
    explicit FakeOfflineStream(FakeReader &fake);

    void setChunkSize(int bytes) { setChunkSizes({bytes}); }
    void setChunkSizes(const QList<int> &sizes);
    // Sizes from 1 to maxBytes, drawn from a generator seeded with seed.
    void setRandomChunks(quint32 seed, int maxBytes);
    // The pause between chunks (0: one chunk per pass of the event loop), on the test
    // clock's time when one is installed.
    void setGapMs(int ms) { m_gapMs = ms; }
    // Repeats the records without end and never sends "$FD".
    void setEndless(bool endless) { m_endless = endless; }

    // Bytes the line may hold uncarried before the stream waits for it.
    static constexpr qint64 MaxBacklog = 16384;

    // A stream is being sent.
    bool streaming() const { return m_streaming; }
    int chunksSent() const { return m_chunksSent; }
    qint64 bytesSent() const { return m_bytesSent; }

    // The 31-character record "$DD" + device (3) + pass type (1) + card (10 digits) +
    // ddMMyyhhmmss + "**".
    static QByteArray record(int device, int passType, quint32 card, const QDateTime &time);
    // What a reader holding records sends: each record and CR, then the end reply.
    static QByteArray stream(const QList<QByteArray> &records, const QByteArray &device);

private:
    void start(const FakeFrame &frame, FakeReaderState &state, const FakeWriter &write);
    void scheduleChunk();
    void sendChunk();
    void onLineDrained();
    int nextSize();

    int m_gapMs = 0;
    bool m_streaming = false;
    bool m_waitingForLine = false;
    int m_generation = 0; // a chunk set for an earlier stream is not sent
    FakeWriter m_write;
    QByteArray m_pending;
    qsizetype m_at = 0;
    QList<QByteArray> m_records; // the endless stream's cycle
    QByteArray m_cycle;
    bool m_endless = false;
    QList<int> m_sizes{4096};
    int m_sizeIndex = 0;
    bool m_random = false;
    int m_randomMax = 1;
    QRandomGenerator m_generator;
    int m_chunksSent = 0;
    qint64 m_bytesSent = 0;
};

} // namespace testsupport
