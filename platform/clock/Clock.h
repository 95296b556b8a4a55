#pragma once

#include <QDateTime>

class QEventLoop;

namespace platform {

// The one source of time: wall-clock "now" for frames and file names, a monotonic
// millisecond count for deadlines, and the wait on that count. Tests install a clock whose
// time stands still until they move it and whose waits end at once when nothing is left to
// happen before the deadline.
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

    static Clock &instance();
    // nullptr restores the system clock; the caller keeps ownership.
    static void setInstance(Clock *clock);
};

} // namespace platform
