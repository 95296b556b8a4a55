/*
 * Creates the fake line, moves it to a thread of its own and starts that thread; from then on the
 * wrappers reach it through call() and bring results back in captured locals.
 */
#include "tests/support/fake/FakeReaderThread.h"

#include <QMetaObject>

namespace testsupport {

FakeReaderThread::FakeReaderThread() : m_line(new FakeReader)
{
    m_line->setReadOnAnotherThread(true);
    m_line->moveToThread(&m_thread);
    // The line, its sockets and its notifiers go on their own thread as it ends.
    QObject::connect(&m_thread, &QThread::finished, m_line, &QObject::deleteLater);
    m_thread.start();
}

FakeReaderThread::~FakeReaderThread()
{
    m_thread.quit();
    m_thread.wait();
}

void FakeReaderThread::call(const std::function<void(FakeReader &line)> &fn)
{
    // The blocking connection keeps the caller waiting, so fn and captured locals outlive their
    // use; a call from the line's own thread would deadlock.
    QMetaObject::invokeMethod(m_line, [this, &fn] { fn(*m_line); }, Qt::BlockingQueuedConnection);
}

bool FakeReaderThread::listen()
{
    bool ok = false;
    call([&ok](FakeReader &line) { ok = line.listen(); });
    return ok;
}

bool FakeReaderThread::linkComPort(const QString &folder, int comNumber)
{
    bool ok = false;
    call([&](FakeReader &line) { ok = line.linkComPort(folder, comNumber); });
    return ok;
}

quint16 FakeReaderThread::tcpPort()
{
    quint16 port = 0;
    call([&port](FakeReader &line) { port = line.tcpPort(); });
    return port;
}

} // namespace testsupport
