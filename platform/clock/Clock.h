#pragma once

#include <QDateTime>

namespace platform {

// The one source of time: wall-clock "now" for frames and file names, and a monotonic
// millisecond count for deadlines. Tests install a ManualClock.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const;
    virtual qint64 monotonicMs() const;

    static Clock &instance();
    // nullptr restores the system clock; the caller keeps ownership.
    static void setInstance(Clock *clock);
};

// A clock whose wall time is set by hand; its monotonic time runs as the real one plus
// whatever advance() added.
class ManualClock : public Clock {
public:
    explicit ManualClock(const QDateTime &now = QDateTime(QDate(2024, 1, 1), QTime(0, 0)));

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override;

    void setNow(const QDateTime &now) { m_now = now; }
    void advance(qint64 ms);

private:
    QDateTime m_now;
    qint64 m_offsetMs = 0;
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
public:
    explicit ScopedClock(Clock &clock) { Clock::setInstance(&clock); }
    ~ScopedClock() { Clock::setInstance(nullptr); }
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;
};

} // namespace platform
