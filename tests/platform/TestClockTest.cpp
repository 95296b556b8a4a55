// The tests' simulated clock: a time-out costs no real time and leaves the clock where the
// wait ended, so the waits after it get their whole time.

#include "platform/clock/Clock.h"
#include "tests/support/TestClock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::ScopedClock;
using testsupport::TestClock;

// A wait as the link code makes it: deadline from the clock's time, woken by an event.
bool waitWoken(qint64 timeoutMs, const std::function<void(bool &, QEventLoop &)> &arm)
{
    platform::Clock &clock = platform::Clock::instance();
    QEventLoop loop;
    bool woken = false;
    arm(woken, loop);
    clock.waitUntil(loop, woken, clock.monotonicMs() + timeoutMs);
    return woken;
}

TEST(TestClock, TimeOutEndsAtItsDeadlineWithoutWaiting)
{
    TestClock clock;
    ScopedClock scoped(clock);
    QElapsedTimer real;
    real.start();
    const qint64 start = clock.monotonicMs();

    EXPECT_FALSE(waitWoken(5000, [](bool &, QEventLoop &) {}));

    EXPECT_EQ(clock.monotonicMs() - start, 5000);
    EXPECT_LT(real.elapsed(), 1000);
}

TEST(TestClock, EveryWaitAfterATimeOutStillGetsItsAnswer)
{
    TestClock clock;
    ScopedClock scoped(clock);
    for (int command = 0; command < 5; ++command) {
        EXPECT_FALSE(waitWoken(1000, [](bool &, QEventLoop &) {})) << command;
        const qint64 start = clock.monotonicMs();
        // The answer comes 30 ms after the request, on the clock's time and on a real event.
        EXPECT_TRUE(waitWoken(1000, [&clock](bool &woken, QEventLoop &loop) {
            clock.callAfter(30, &loop, [&woken, &loop] {
                QTimer::singleShot(0, &loop, [&woken, &loop] {
                    woken = true;
                    loop.quit();
                });
            });
        })) << command;
        EXPECT_EQ(clock.monotonicMs() - start, 30) << command;
    }
}

TEST(TestClock, TimeOutInsideATimerLeavesTheOuterWaitItsDeadline)
{
    TestClock clock;
    ScopedClock scoped(clock);
    bool innerTimedOut = false;
    const qint64 start = clock.monotonicMs();
    QObject context;
    clock.callAfter(100, &context, [&] { innerTimedOut = !clock.waitFor([] { return false; }, 300); });
    bool answered = false;
    clock.callAfter(200, &context, [&] { answered = true; });

    EXPECT_TRUE(clock.waitFor([&] { return answered; }, 2000));

    EXPECT_TRUE(innerTimedOut);
    EXPECT_LE(clock.monotonicMs() - start, 400);
}

} // namespace
