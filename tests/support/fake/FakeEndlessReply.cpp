/*
 * Keeps a reply going without end by sending another chunk whenever the line has drained. The
 * streamer callback stores the writer and sends the first chunk; lineDrained brings the later
 * ones.
 */
#include "tests/support/fake/FakeEndlessReply.h"

namespace testsupport {

FakeEndlessReply::FakeEndlessReply(FakeReader &fake, const QByteArray &letters,
                                   const QByteArray &replyLetters)
    : QObject(&fake)
{
    fake.setStreamer(letters, [this, replyLetters](const FakeFrame &frame, FakeReaderState &,
                                                   const FakeWriter &write) {
        m_write = write;
        m_start = "$" + replyLetters + frame.device;
        sendChunk();
    });
    // After the line's own handling of the bytes, never inside it.
    connect(&fake, &FakeReader::lineDrained, this, &FakeEndlessReply::sendChunk,
            Qt::QueuedConnection);
}

void FakeEndlessReply::sendChunk()
{
    if (!m_write || m_write.pending() > 0)
        return;
    QByteArray chunk = m_start + QByteArray(ChunkBytes, '9');
    // Cleared so that only the first chunk carries the reply's head.
    m_start.clear();
    if (m_write(chunk))
        m_bytesSent += chunk.size();
}

} // namespace testsupport
