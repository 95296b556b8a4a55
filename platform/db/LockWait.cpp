/*
 * Decides who is told of a wait for a database lock, when the windows are painted during it and
 * when readers may try again. The busy handler calls told() and paintWhenDue() as it waits, and
 * ended() follows once the statement has returned. The counters are kept per thread, while the
 * painter and its clock are used on the window's thread only. Both callbacks run with s_inside
 * raised, which stops a wait nested in them from telling, painting or ending the outer one.
 */
#include "platform/db/LockWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace platform::db {

thread_local int LockWait::s_inside = 0;
thread_local bool LockWait::s_painting = false;
thread_local int LockWait::s_quiet = 0;

namespace {

constexpr qint64 kPaintEveryMs = 100;
constexpr int kRetryQuietMs = 250;

thread_local LockWait::Observe *t_observer = nullptr;
// The painter lives and runs on the window's thread only.
LockWait::Painter *g_painter = nullptr;
// Valid only from the first sleep of a wait until ended(), so an invalid timer marks a wait that
// has just begun.
QElapsedTimer g_lastPaint;
bool g_painted = false;
bool g_retryPosted = false;

bool onWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// Walks the links rather than the scopes, so the top and a middle one are taken out alike: from 3,
// 2, 1, ending 2 leaves 3, 1.
template <typename Scope>
void LockWait::unlink(Scope *&top, Scope *item)
{
    for (Scope **at = &top; *at; at = &(*at)->m_before) {
        if (*at == item) {
            *at = item->m_before;
            return;
        }
    }
}

LockWait &LockWait::instance()
{
    static LockWait wait;
    return wait;
}

LockWait::Observe::Observe(Told told) : m_told(std::move(told)), m_before(t_observer)
{
    t_observer = this;
}

LockWait::Observe::~Observe()
{
    unlink(t_observer, this);
}

LockWait::Painter::Painter(std::function<void()> paint) : m_paint(std::move(paint)), m_before(g_painter)
{
    g_painter = this;
}

LockWait::Painter::~Painter()
{
    unlink(g_painter, this);
}

bool LockWait::inside()
{
    return s_inside > 0;
}

bool LockWait::painting()
{
    return s_painting;
}

void LockWait::tell(int waitedMs)
{
    if (!t_observer || !t_observer->m_told)
        return;
    ++s_inside;
    t_observer->m_told(waitedMs);
    --s_inside;
}

void LockWait::told(int waitedMs)
{
    // A statement run by an observer that waits in turn tells nothing more.
    if (s_inside > 0)
        return;
    tell(waitedMs);
}

void LockWait::paintWhenDue()
{
    if (s_inside > 0 || s_quiet > 0 || !g_painter || !onWindowThread())
        return;
    if (!g_lastPaint.isValid()) {
        // The first sleep of a wait: the first paint comes a period later.
        g_lastPaint.start();
        return;
    }
    if (g_lastPaint.elapsed() < kPaintEveryMs)
        return;
    g_painted = true;
    ++s_inside;
    s_painting = true;
    g_painter->m_paint();
    s_painting = false;
    --s_inside;
    // Counted from the end of the paint: one that takes 40 ms is followed by the next no sooner
    // than 140 ms after it began.
    g_lastPaint.start();
}

void LockWait::retryLater()
{
    if (g_retryPosted || !onWindowThread())
        return;
    g_retryPosted = true;
    QTimer::singleShot(kRetryQuietMs, &instance(), [] {
        // Cleared before the signal, so that a read which meets the lock again while over() is
        // handled can post another try.
        g_retryPosted = false;
        emit instance().over();
    });
}

void LockWait::ended(bool wasTold)
{
    if (s_inside > 0)
        return;
    if (wasTold)
        tell(-1);
    if (!onWindowThread())
        return;
    g_lastPaint.invalidate();
    if (g_painted) {
        g_painted = false;
        // After the statement's caller has returned to the event loop.
        QMetaObject::invokeMethod(&instance(), [] { emit instance().over(); }, Qt::QueuedConnection);
    }
}

} // namespace platform::db
