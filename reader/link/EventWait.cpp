#include "reader/link/EventWait.h"

#include "platform/clock/Clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace reader {

EventWait::~EventWait()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        QObject::disconnect(c);
}

void EventWait::until(qint64 deadlineMs)
{
    const qint64 remaining = deadlineMs - platform::Clock::instance().monotonicMs();
    if (remaining <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    timer.start(int(std::min<qint64>(remaining, INT_MAX)));
    m_loop.exec();
}

} // namespace reader
