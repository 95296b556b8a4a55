#pragma once

// A reader that never stops answering: a command's reply starts as the reader's would ("$",
// letters of its own choosing, the device number) and goes on with digits without end. It
// keeps pace with the line, one chunk each time the line has carried what it was given, so
// it sends as fast as the other end reads and stops when the other end stops reading.

#include "tests/support/fake/FakeReader.h"

#include <QByteArray>
#include <QObject>

namespace testsupport {

class FakeEndlessReply : public QObject {
    Q_OBJECT
public:
    // Installs itself as the fake's streamer for the frames of letters; the reply starts with
    // replyLetters.
    FakeEndlessReply(FakeReader &fake, const QByteArray &letters, const QByteArray &replyLetters);

    // Bytes handed to the line so far.
    qint64 bytesSent() const { return m_bytesSent; }

    static constexpr int ChunkBytes = 16384;

private:
    void sendChunk();

    FakeWriter m_write;
    QByteArray m_start;
    qint64 m_bytesSent = 0;
};

} // namespace testsupport
