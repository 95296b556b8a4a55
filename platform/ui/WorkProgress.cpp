#include "platform/ui/WorkProgress.h"

#include "platform/db/Connection.h"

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
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
                                    | QEventLoop::ExcludeSocketNotifiers);
}

void WorkProgress::runAside(const std::function<void()> &work, const std::function<void()> &tick)
{
    using platform::db::Connection;
    // The program's observer touches windows: a wait on the work's thread reaches it here.
    const Connection::LockWaitObserver observer = Connection::lockWaitObserver();
    QObject *app = QCoreApplication::instance();
    Connection::setLockWaitObserver([observer, app](int waitedMs) {
        if (!observer)
            return;
        if (QThread::currentThread() == app->thread())
            observer(waitedMs);
        else
            QMetaObject::invokeMethod(app, [observer, waitedMs] { observer(waitedMs); }, Qt::QueuedConnection);
    });

    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create(work));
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
    Connection::setLockWaitObserver(observer);
}

} // namespace platform::ui
