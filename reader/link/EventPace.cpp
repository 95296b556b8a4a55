/*
 * Decides when a wait should let the events run, from the time this thread last ran them. ran()
 * stores that time and msUntilDue() measures against it, while ServedLine guards keep a list,
 * shared by the threads, that overrides the pace.
 */
#include "reader/link/EventPace.h"

#include "platform/clock/Clock.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <limits>

namespace reader {

namespace {

// Each thread's waits keep their own pace; never run: due at once.
thread_local qint64 t_ranAt = std::numeric_limits<qint64>::min() / 2;

// Guards g_servedLines, as guards and waits may be on different threads.
QMutex g_linesLock;
QList<const QObject *> g_servedLines;

} // namespace

bool EventPace::lineServedHere()
{
    const QMutexLocker locker(&g_linesLock);
    if (g_servedLines.isEmpty())
        return false;
    const QThread *here = QThread::currentThread();
    for (const QObject *line : std::as_const(g_servedLines))
        if (line->thread() == here)
            return true;
    return false;
}

// With EveryMs at 20 and a last run at 1000, asking at 1012 gives 8 and at 1020 gives 0.
qint64 EventPace::msUntilDue()
{
    if (lineServedHere())
        return 0;
    const qint64 now = platform::Clock::instance().monotonicMs();
    // A clock set back (another clock installed) counts as due.
    if (now < t_ranAt || now - t_ranAt >= EveryMs)
        return 0;
    return t_ranAt + EveryMs - now;
}

bool EventPace::due()
{
    return msUntilDue() == 0;
}

void EventPace::ran()
{
    t_ranAt = platform::Clock::instance().monotonicMs();
}

EventPace::ServedLine::ServedLine(const QObject *line) : m_line(line)
{
    const QMutexLocker locker(&g_linesLock);
    g_servedLines.append(line);
}

EventPace::ServedLine::~ServedLine()
{
    const QMutexLocker locker(&g_linesLock);
    // Takes out one entry only, so a line registered by two guards stays served until both are
    // gone.
    g_servedLines.removeOne(m_line);
}

} // namespace reader
