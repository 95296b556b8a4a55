#pragma once

#include <QDateTime>

#include <functional>

class QEventLoop;
class QObject;

namespace platform {

// The one source of time: wall-clock "now" for frames and file names, a monotonic
// millisecond count for deadlines, the wait on that count and a call after some of it. Tests
// install a clock whose time stands still until they move it and whose waits end at once when
// nothing is left to happen before the deadline.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const;
    // The date of now(). The system clock works it out again only when the day may have
    // changed, so a loop over many records asks the time zone rules once.
    virtual QDate today() const;
    virtual qint64 monotonicMs() const;

    // Runs passes of loop until woken is set or the monotonic deadline comes.
    // A deadline already past gives one pass of the event loop.
    virtual void waitUntil(QEventLoop &loop, const bool &woken, qint64 deadlineMs);
    // Calls fn in this thread's event loop once ms of monotonic time have passed, unless
    // context is gone by then.
    virtual void callAfter(qint64 ms, QObject *context, std::function<void()> fn);

    static Clock &instance();
    // nullptr restores the system clock; the caller keeps ownership.
    static void setInstance(Clock *clock);
};

} // namespace platform
