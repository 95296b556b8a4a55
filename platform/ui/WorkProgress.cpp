#include "platform/ui/WorkProgress.h"

#include <QCoreApplication>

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

} // namespace platform::ui
