#include "platform/ui/WorkProgress.h"

#include "platform/db/LockWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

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

// The frames a style animation asks for (a busy bar's stripes, thirty a second) held back and
// drawn at the pace of the work's ticks.
class AnimationPace : public QObject {
public:
    AnimationPace() { QCoreApplication::instance()->installEventFilter(this); }
    ~AnimationPace() override { QCoreApplication::instance()->removeEventFilter(this); }

    void step()
    {
        for (const QPointer<QWidget> &widget : std::as_const(m_due))
            if (widget)
                widget->update();
        m_due.clear();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::StyleAnimationUpdate || !watched->isWidgetType())
            return false;
        QPointer<QWidget> widget(static_cast<QWidget *>(watched));
        if (!m_due.contains(widget))
            m_due << widget;
        return true;
    }

private:
    QList<QPointer<QWidget>> m_due;
};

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
    AnimationPace pace;
    // Ticks a fifth early and on time, so that a timer's slack and the paint itself never
    // leave a window unpainted for longer than a quarter second.
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(IntervalMs * 4 / 5);
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&pace] { pace.step(); });
    if (tick) {
        QObject::connect(&ticks, &QTimer::timeout, &loop, tick);
        tick();
    }
    ticks.start();
    worker->start();
    loop.exec();
    worker->wait();
    ticks.stop();
    g_asideRunning = false;
    return true;
}

} // namespace platform::ui
