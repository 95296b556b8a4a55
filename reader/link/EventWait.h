#pragma once

// Blocks in the event loop until a watched signal fires or a monotonic deadline passes, so a
// wait serves the window and the sockets without keeping a core busy.

#include <QEventLoop>
#include <QList>
#include <QMetaObject>
#include <QObject>

namespace reader {

class EventWait {
public:
    EventWait() = default;
    ~EventWait();
    EventWait(const EventWait &) = delete;
    EventWait &operator=(const EventWait &) = delete;

    template <typename Sender, typename Signal>
    void wakeOn(const Sender *sender, Signal signal)
    {
        if (sender)
            m_connections.append(QObject::connect(sender, signal, &m_loop, &QEventLoop::quit));
    }

    // Returns when a watched signal fired or the deadline (Clock::monotonicMs) has come.
    void until(qint64 deadlineMs);

private:
    QEventLoop m_loop;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace reader
