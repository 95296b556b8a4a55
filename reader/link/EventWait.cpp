/*
 * Runs pending events in bounded passes, or waits in a loop that watched signals can wake.
 */
#include "reader/link/EventWait.h"

#include "platform/clock/Clock.h"

#include <QAbstractEventDispatcher>

namespace reader {

EventWait::~EventWait()
{
    // The connected lambdas write m_woken through this object, so they must not outlive it.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        QObject::disconnect(c);
}

void EventWait::runPending(int maxPasses)
{
    QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
    for (int pass = 0; events && pass < maxPasses; ++pass)
        if (!events->processEvents(QEventLoop::AllEvents))
            break;
}

void EventWait::until(qint64 deadlineMs)
{
    platform::Clock::instance().waitUntil(m_loop, m_woken, deadlineMs);
    // Each wake is used up by one wait.
    m_woken = false;
}

} // namespace reader
