#include "platform/db/LockWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

namespace platform::db {

thread_local int LockWait::s_depth = 0;
thread_local int LockWait::s_quiet = 0;

namespace {

constexpr qint64 kPumpEveryMs = 100;

QElapsedTimer g_lastPump;
bool g_pumped = false;

// Timer events are left for later: a timer whose event is not delivered fires again.
class TimerHold : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Timer; }
};

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

LockWait &LockWait::instance()
{
    static LockWait wait;
    return wait;
}

bool LockWait::running()
{
    return s_depth > 0;
}

void LockWait::pump()
{
    if (s_depth > 0 || s_quiet > 0 || !onMainThread())
        return;
    if (!g_lastPump.isValid()) {
        // The first sleep of a wait: the events come a pump period later.
        g_lastPump.start();
        return;
    }
    if (g_lastPump.elapsed() < kPumpEveryMs)
        return;
    g_pumped = true;
    TimerHold hold;
    QCoreApplication::instance()->installEventFilter(&hold);
    ++s_depth;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    --s_depth;
    QCoreApplication::instance()->removeEventFilter(&hold);
    g_lastPump.start();
}

void LockWait::ended()
{
    if (s_depth > 0 || !onMainThread())
        return;
    g_lastPump.invalidate();
    if (g_pumped) {
        g_pumped = false;
        emit instance().over();
    }
}

} // namespace platform::db
