#include "reader/link/Transport.h"

#include "reader/link/EventWait.h"

#include <QIODevice>

namespace reader {

Transport::Transport() = default;

Transport::~Transport() = default;

void Transport::waitForInput(qint64 deadlineMs)
{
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
}

} // namespace reader
