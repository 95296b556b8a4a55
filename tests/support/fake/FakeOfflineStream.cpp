/*
 * Sends a reader's stored records as a paced stream of chunks. A "DD" frame calls start, which
 * fills the pending bytes and sets the first timer; each sendChunk then either sets the next timer
 * or waits for lineDrained when the line is too full. A refused write or the end of the bytes
 * stops the stream.
 */
#include "tests/support/fake/FakeOfflineStream.h"

#include "tests/support/TestClock.h"

namespace testsupport {

namespace {

QByteArray twoDigits(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

} // namespace

FakeOfflineStream::FakeOfflineStream(FakeReader &fake) : QObject(&fake)
{
    fake.setStreamer("DD", [this](const FakeFrame &frame, FakeReaderState &state,
                                  const FakeWriter &write) { start(frame, state, write); });
    connect(&fake, &FakeReader::lineDrained, this, &FakeOfflineStream::onLineDrained);
}

void FakeOfflineStream::onLineDrained()
{
    // lineDrained also comes for other replies and during a chunk's own write; without this check
    // such a signal would set a second timer.
    if (!m_waitingForLine || !m_streaming)
        return;
    m_waitingForLine = false;
    scheduleChunk();
}

void FakeOfflineStream::setChunkSizes(const QList<int> &sizes)
{
    m_sizes = sizes.isEmpty() ? QList<int>{4096} : sizes;
    m_random = false;
}

void FakeOfflineStream::setRandomChunks(quint32 seed, int maxBytes)
{
    m_generator.seed(seed);
    m_randomMax = qMax(1, maxBytes);
    m_random = true;
}

QByteArray FakeOfflineStream::record(int device, int passType, quint32 card,
                                     const QDateTime &time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    // Device 7, pass type 2, card 12345 on 5 March 2024 at 14:07:09 gives "$DD0072" + "0000012345"
    // + "050324140709" + "**".
    return "$DD" + QByteArray::number(device).rightJustified(3, '0')
        + QByteArray::number(passType).left(1)
        + QByteArray::number(card).rightJustified(10, '0') + twoDigits(d.day())
        + twoDigits(d.month()) + twoDigits(d.year() % 100) + twoDigits(t.hour())
        + twoDigits(t.minute()) + twoDigits(t.second()) + "**";
}

QByteArray FakeOfflineStream::stream(const QList<QByteArray> &records, const QByteArray &device)
{
    QByteArray text;
    text.reserve((records.size() + 1) * 32);
    for (const QByteArray &r : records)
        text += r + '\r';
    return text + "$FD" + device + "**\r";
}

void FakeOfflineStream::start(const FakeFrame &frame, FakeReaderState &state,
                              const FakeWriter &write)
{
    m_write = write;
    m_at = 0;
    m_sizeIndex = 0;
    m_chunksSent = 0;
    m_bytesSent = 0;
    if (m_endless) {
        m_cycle.clear();
        for (const QByteArray &r : std::as_const(state.offlineRecords))
            m_cycle += r + '\r';
        // With no records a lone CR is repeated, since an empty cycle would never fill the buffer
        // in sendChunk.
        if (m_cycle.isEmpty())
            m_cycle = "\r";
        m_pending = m_cycle;
    } else {
        m_pending = stream(state.offlineRecords, frame.device);
    }
    // Makes timers still running for the previous stream do nothing when they fire.
    ++m_generation;
    m_streaming = true;
    m_waitingForLine = false;
    scheduleChunk();
}

void FakeOfflineStream::scheduleChunk()
{
    const int generation = m_generation;
    TestClock::singleShot(m_gapMs, this, [this, generation] {
        if (generation == m_generation)
            sendChunk();
    });
}

int FakeOfflineStream::nextSize()
{
    if (m_random)
        return 1 + int(m_generator.bounded(m_randomMax));
    // Past the end of the list the last size repeats: with {10, 500} the chunks are 10, 500, 500
    // and so on.
    const int size = m_sizes.at(qMin(m_sizeIndex, int(m_sizes.size()) - 1));
    ++m_sizeIndex;
    return qMax(1, size);
}

void FakeOfflineStream::sendChunk()
{
    const int size = nextSize();
    if (m_endless && m_pending.size() - m_at < size + 4096) {
        // The records over and over: as many as a chunk of this size takes.
        m_pending = m_pending.mid(m_at);
        m_at = 0;
        while (m_pending.size() < size + 4096)
            m_pending += m_cycle;
    }
    const QByteArray chunk = m_pending.mid(m_at, size);
    if (chunk.isEmpty() || !m_write || !m_write(chunk)) {
        m_streaming = false;
        m_write = {};
        return;
    }
    m_at += chunk.size();
    ++m_chunksSent;
    m_bytesSent += chunk.size();
    // Set only after the write, so the drain that ends this wait is a later one.
    if (m_write.pending() >= MaxBacklog)
        m_waitingForLine = true; // onLineDrained goes on
    else
        scheduleChunk();
}

} // namespace testsupport
