#include "reader/link/Transport.h"

#include "platform/clock/Clock.h"
#include "reader/link/EventPace.h"
#include "reader/link/EventWait.h"

#include <QIODevice>

#include <algorithm>
#include <climits>

#include <poll.h>
#include <unistd.h>

namespace reader {

Transport::Transport() = default;

Transport::~Transport() = default;

void Transport::forgetClosed()
{
    if (!m_arrived.isEmpty() && descriptor() < 0)
        dropArrived();
}

void Transport::dropArrived()
{
    m_arrived.clear();
    m_quietReplies = 0;
    boundDevice();
}

void Transport::boundDevice()
{
    const qint64 hold = HeldBytesLimit - m_arrived.size();
    if (hold != m_deviceHold) {
        m_deviceHold = hold;
        setDeviceHold(hold);
    }
}

qint64 Transport::waitingIn(QIODevice *io)
{
    forgetClosed();
    m_quietReplies = 0;
    return io ? io->bytesAvailable() + m_arrived.size() : -1;
}

std::optional<QByteArray> Transport::takeAllFrom(QIODevice *io)
{
    forgetClosed();
    m_quietReplies = 0;
    if (!io)
        return std::nullopt;
    QByteArray all;
    all.swap(m_arrived);
    if (!all.isEmpty())
        boundDevice();
    if (io->bytesAvailable() > 0)
        all += io->readAll();
    return all;
}

bool Transport::takeIn(qint64 ms)
{
    QIODevice *io = device();
    const int fd = descriptor();
    // A full holder is read by its owner first.
    if (!io || fd < 0 || io->bytesAvailable() + m_arrived.size() >= HeldBytesLimit)
        return false;
    pollfd watch{fd, POLLIN, 0};
    if (::poll(&watch, 1, int(std::min<qint64>(ms, INT_MAX))) <= 0)
        return false;
    // Once the device holds bytes, it reads what follows them. What is read straight leaves
    // the device room for a byte at least: it cannot be told to hold none.
    const qint64 room = HeldBytesLimit - 1 - m_arrived.size();
    if (watch.revents == POLLIN && io->bytesAvailable() == 0 && room > 0) {
        if (m_inbox.empty())
            m_inbox.resize(std::size_t(HeldBytesLimit));
        const ssize_t n = ::read(fd, m_inbox.data(), std::size_t(room));
        if (n > 0) {
            m_arrived.append(m_inbox.data(), n);
            boundDevice();
            return true;
        }
    }
    // Input the device reads after its own, an end or an error: the device reads it as its own
    // notifier would.
    return io->waitForReadyRead(0);
}

void Transport::waitForInput(qint64 deadlineMs)
{
    const qint64 alone =
        std::min(deadlineMs - platform::Clock::instance().monotonicMs(), EventPace::msUntilDue());
    if (alone > 0 && takeIn(alone))
        return;

    QIODevice *io = device();
    if (!m_wait || m_watched != io) {
        m_wait = std::make_unique<EventWait>();
        m_watched = io;
        m_wait->wakeOn(io, &QIODevice::readyRead);
        m_wait->wakeOn(io, &QIODevice::aboutToClose);
    }
    // Only what comes from here on ends this wait.
    m_wait->clear();
    m_wait->until(deadlineMs);
    EventPace::ran();
}

} // namespace reader
