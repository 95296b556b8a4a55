#pragma once

// The fake reader line on a thread of its own: it answers as a reader on the wire does,
// whatever the thread that waits for it is doing (blocked on its transport or in its event
// loop). Its state is reached only through call(), which runs on the line's thread.

#include "tests/support/fake/FakeReader.h"

#include <QThread>

#include <functional>

namespace testsupport {

class FakeReaderThread {
public:
    FakeReaderThread();
    ~FakeReaderThread();
    FakeReaderThread(const FakeReaderThread &) = delete;
    FakeReaderThread &operator=(const FakeReaderThread &) = delete;

    // Runs fn with the line on the line's thread and returns when it is done.
    void call(const std::function<void(FakeReader &line)> &fn);

    bool listen();
    bool linkComPort(const QString &folder, int comNumber);
    quint16 tcpPort();

private:
    QThread m_thread;
    FakeReader *m_line;
};

} // namespace testsupport
