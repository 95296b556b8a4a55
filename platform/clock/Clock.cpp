#include "platform/clock/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <climits>

namespace platform {

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

QDate Clock::today() const
{
    return now().date();
}

namespace {

// The system's own clock works out the local date again only when the day may have changed
// (at the next midnight, or a minute on for a change of time zone), so a loop over many
// records asks the time zone rules once.
class SystemClock : public Clock {
public:
    QDate today() const override
    {
        thread_local qint64 checkedFrom = 0;
        thread_local qint64 goodUntil = 0;
        thread_local QDate day;
        const qint64 utc = QDateTime::currentMSecsSinceEpoch();
        if (utc < checkedFrom || utc >= goodUntil) {
            day = QDate::currentDate();
            const qint64 midnight = QDateTime(day.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
            checkedFrom = utc;
            goodUntil = std::min(midnight, utc + 60 * 1000);
        }
        return day;
    }
};

SystemClock g_systemClock;
Clock *g_clock = &g_systemClock;

} // namespace

qint64 Clock::monotonicMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Clock::waitUntil(QEventLoop &loop, const bool &woken, qint64 deadlineMs)
{
    if (woken)
        return;
    const qint64 remaining = deadlineMs - monotonicMs();
    if (remaining <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(int(std::min<qint64>(remaining, INT_MAX)));
    // Passes that each block until something happened: a wake-up needs no quit, so nothing
    // has to interrupt the loop from inside it.
    while (!woken && timer.isActive())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void Clock::callAfter(qint64 ms, QObject *context, std::function<void()> fn)
{
    QTimer::singleShot(int(std::clamp<qint64>(ms, 0, INT_MAX)), Qt::PreciseTimer, context, std::move(fn));
}

Clock &Clock::instance()
{
    return *g_clock;
}

void Clock::setInstance(Clock *clock)
{
    g_clock = clock ? clock : &g_systemClock;
}

} // namespace platform
