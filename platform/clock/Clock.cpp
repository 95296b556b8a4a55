#include "platform/clock/Clock.h"

#include <chrono>

namespace platform {

namespace {
Clock g_systemClock;
Clock *g_clock = &g_systemClock;
}

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 Clock::monotonicMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Clock &Clock::instance()
{
    return *g_clock;
}

void Clock::setInstance(Clock *clock)
{
    g_clock = clock ? clock : &g_systemClock;
}

ManualClock::ManualClock(const QDateTime &now) : m_now(now) {}

qint64 ManualClock::monotonicMs() const
{
    return Clock::monotonicMs() + m_offsetMs;
}

void ManualClock::advance(qint64 ms)
{
    m_offsetMs += ms;
    m_now = m_now.addMSecs(ms);
}

} // namespace platform
