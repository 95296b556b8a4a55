#include "platform/ui/WorkProgress.h"

#include "platform/db/LockWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

namespace platform::ui {

WorkProgress::WorkProgress(std::function<void(int done)> show) : m_show(std::move(show)) {}

void WorkProgress::step(int done)
{
    if (m_sinceShown.isValid() && m_sinceShown.elapsed() < IntervalMs)
        return;
    showNow(done);
}

void WorkProgress::showNow(int done)
{
    if (m_show)
        m_show(done);
    paintPending();
    m_sinceShown.start();
}

void WorkProgress::paintPending()
{
    if (db::LockWait::inside())
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
                                    | QEventLoop::ExcludeSocketNotifiers);
}

namespace {
bool g_asideRunning = false;
} // namespace

bool WorkProgress::runAside(const std::function<void()> &work, const std::function<void()> &tick)
{
    if (g_asideRunning)
        return false;
    g_asideRunning = true;
    QObject *app = QCoreApplication::instance();
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&work, app] {
        // A wait for another program's lock there is told to this thread's observer, which
        // touches windows.
        const db::LockWait::Observe toWindow([app](int waitedMs) {
            QMetaObject::invokeMethod(app, [waitedMs] { db::LockWait::tell(waitedMs); }, Qt::QueuedConnection);
        });
        work();
    }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer ticks;
    ticks.setInterval(IntervalMs);
    if (tick) {
        QObject::connect(&ticks, &QTimer::timeout, &loop, tick);
        tick();
        ticks.start();
    }
    worker->start();
    loop.exec();
    worker->wait();
    ticks.stop();
    g_asideRunning = false;
    return true;
}

} // namespace platform::ui
