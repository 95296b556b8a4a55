#pragma once

// The tests' clock. Wall time stands still until the test moves it. Monotonic time is
// simulated: it moves only when the test advances it or when a wait has nothing left to do
// before its deadline, and then it jumps, to the next timer set on this clock or to the
// deadline. So a time-out costs no waiting and no deadline passes because the machine is slow.
//
// "Nothing left to do" means the event loop found no work for quietMs of real time: that
// covers bytes still on their way through a socket or a pseudo-terminal. A source that still
// holds bytes for the line (the fake reader's queue to its pseudo-terminal) says so with
// setInFlight: the line is then not quiet until the bytes are out, for at most a second of
// real time per wait.

#include "platform/clock/Clock.h"

#include <QPointer>

#include <functional>
#include <map>

namespace testsupport {

class TestClock : public platform::Clock {
public:
    explicit TestClock(const QDateTime &now = QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    ~TestClock() override;

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonicMs; }
    void waitUntil(QEventLoop &loop, const bool &woken, qint64 deadlineMs) override;

    void setNow(const QDateTime &now) { m_now = now; }
    // Moves wall and monotonic time forward and runs the timers that fall due.
    void advance(qint64 ms);

    // Runs the event loop until done() holds or ms of simulated time have passed; true when
    // done() holds.
    bool waitFor(const std::function<bool()> &done, qint64 ms);
    // Runs the event loop for ms of simulated time.
    void run(qint64 ms);

    // Calls fn once ms of simulated time have passed, unless context is gone by then.
    void callAfter(qint64 ms, QObject *context, std::function<void()> fn) override;
    // Timers set and not yet run.
    int pendingTimers() const { return int(m_timers.size()); }

    void setQuietMs(int ms) { m_quietMs = ms; }

    // source holds bytes the line has not taken yet (true) or has none left (false).
    static void setInFlight(const void *source, bool inFlight);

    // The installed clock when it is a test clock.
    static TestClock *installed();
    // fn after ms of the installed clock (Clock::callAfter): on a test clock its time.
    static void singleShot(int ms, QObject *context, std::function<void()> fn);

private:
    struct Timer {
        QPointer<QObject> context;
        std::function<void()> fn;
    };

    bool runUntil(QEventLoop &loop, const std::function<bool()> &done, qint64 deadlineMs);
    // No work for quietMs, and none in flight (or in flight too long).
    bool quiet(qint64 quietFor) const;
    void moveTo(qint64 monotonicMs);
    void blockFor(QEventLoop &loop, qint64 realMs);

    QDateTime m_now;
    qint64 m_monotonicMs = 1000000;
    std::multimap<qint64, Timer> m_timers; // by due time, in the order set
    qint64 m_lastWorkRealMs = 0;
    int m_quietMs = 20;
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
public:
    explicit ScopedClock(platform::Clock &clock) { platform::Clock::setInstance(&clock); }
    ~ScopedClock() { platform::Clock::setInstance(nullptr); }
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;
};

} // namespace testsupport
