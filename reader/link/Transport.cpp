#include "reader/link/Transport.h"

#include "platform/clock/Clock.h"
#include "reader/link/EventPace.h"
#include "reader/link/EventWait.h"

#include <QIODevice>

#include <algorithm>
#include <climits>

#include <poll.h>

namespace reader {

Transport::Transport() = default;

Transport::~Transport() = default;

bool Transport::takeIn(qint64 ms)
{
    QIODevice *io = device();
    const int fd = descriptor();
    // A full holder is read by its owner first.
    if (!io || fd < 0 || io->bytesAvailable() >= HeldBytesLimit)
        return false;
    pollfd watch{fd, POLLIN, 0};
    if (::poll(&watch, 1, int(std::min<qint64>(ms, INT_MAX))) <= 0)
        return false;
    // Input, an end or an error waits: the device reads it as its own notifier would.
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
