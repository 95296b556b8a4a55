#include "tests/support/TestClock.h"

#include <QEventLoop>
#include <QSet>
#include <QTimer>

#include <chrono>

namespace testsupport {

namespace {

qint64 realMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Busy this long in real time, a wait moves on anyway: a loop that never rests (a stream
// sent once per pass) must still reach its deadline.
constexpr qint64 kBusyLimitMs = 1000;

// The longest a wait holds the clock for bytes in flight that the line does not take.
constexpr qint64 kInFlightLimitMs = 1000;

QSet<const void *> &inFlightSources()
{
    static QSet<const void *> sources;
    return sources;
}

} // namespace

TestClock::TestClock(const QDateTime &now) : m_now(now), m_lastWorkRealMs(realMs()) {}

TestClock::~TestClock()
{
    if (installed() == this)
        platform::Clock::setInstance(nullptr);
}

TestClock *TestClock::installed()
{
    return dynamic_cast<TestClock *>(&platform::Clock::instance());
}

void TestClock::singleShot(int ms, QObject *context, std::function<void()> fn)
{
    platform::Clock::instance().callAfter(ms, context, std::move(fn));
}

void TestClock::setInFlight(const void *source, bool inFlight)
{
    if (inFlight)
        inFlightSources().insert(source);
    else
        inFlightSources().remove(source);
}

bool TestClock::quiet(qint64 quietFor) const
{
    if (quietFor < m_quietMs)
        return false;
    return inFlightSources().isEmpty() || quietFor >= kInFlightLimitMs;
}

void TestClock::callAfter(qint64 ms, QObject *context, std::function<void()> fn)
{
    m_timers.emplace(m_monotonicMs + qMax<qint64>(0, ms), Timer{context, std::move(fn)});
}

void TestClock::advance(qint64 ms)
{
    m_now = m_now.addMSecs(ms);
    moveTo(m_monotonicMs + ms);
}

void TestClock::moveTo(qint64 monotonicMs)
{
    m_monotonicMs = qMax(m_monotonicMs, monotonicMs);
    while (!m_timers.empty() && m_timers.begin()->first <= m_monotonicMs) {
        auto node = m_timers.extract(m_timers.begin());
        if (node.mapped().context)
            node.mapped().fn();
        m_lastWorkRealMs = realMs();
    }
}

void TestClock::waitUntil(QEventLoop &loop, const bool &woken, qint64 deadlineMs)
{
    runUntil(loop, [&woken] { return woken; }, deadlineMs);
}

bool TestClock::waitFor(const std::function<bool()> &done, qint64 ms)
{
    QEventLoop loop;
    return runUntil(loop, done, m_monotonicMs + ms);
}

void TestClock::run(qint64 ms)
{
    QEventLoop loop;
    runUntil(loop, [] { return false; }, m_monotonicMs + ms);
}

bool TestClock::runUntil(QEventLoop &loop, const std::function<bool()> &done, qint64 deadlineMs)
{
    qint64 busySince = realMs();
    for (;;) {
        const bool worked = loop.processEvents(QEventLoop::AllEvents);
        if (worked)
            m_lastWorkRealMs = realMs();
        if (done())
            return true;
        // Work still going on at the deadline (bytes sent as the clock was moved past it) is
        // seen to its end.
        const bool busy = worked && realMs() - busySince < kBusyLimitMs;
        if (busy)
            continue;
        if (m_monotonicMs >= deadlineMs)
            return false;
        const auto next = m_timers.begin();
        if (next != m_timers.end() && next->first <= deadlineMs) {
            moveTo(next->first);
        } else {
            const qint64 quietFor = realMs() - m_lastWorkRealMs;
            if (!worked && !quiet(quietFor)) {
                // Bytes in flight: rest a little at a time until they come or the limit.
                blockFor(loop, quietFor < m_quietMs ? m_quietMs - quietFor : 10);
                continue;
            }
            moveTo(deadlineMs);
        }
        busySince = realMs();
    }
}

void TestClock::blockFor(QEventLoop &loop, qint64 ms)
{
    bool rested = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&rested] { rested = true; });
    timer.start(int(ms));
    loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (!rested)
        m_lastWorkRealMs = realMs();
}

} // namespace testsupport
