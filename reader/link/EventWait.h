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
            m_connections.append(
                QObject::connect(sender, signal, &m_loop, [this] { m_woken = true; }));
    }

    // Lets the events already pending run: passes of the event loop until one finds nothing to
    // do, at most maxPasses, so the cost follows what is pending.
    static void runPending(int maxPasses);

    // Returns when a watched signal fired (also one that fired since the last wait or
    // clear()) or the deadline (Clock::monotonicMs) has come.
    void until(qint64 deadlineMs);
    // Forgets a signal that fired before the next wait.
    void clear() { m_woken = false; }

private:
    QEventLoop m_loop;
    bool m_woken = false;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace reader
