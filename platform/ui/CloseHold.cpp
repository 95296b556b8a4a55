/*
 * Turns a close asked for during a job into a later one: hold refuses the event and remembers it,
 * and the link's jobChanged signal then closes the window from the event loop.
 */
#include "platform/ui/CloseHold.h"

#include "reader/link/ReaderLink.h"

#include <QCloseEvent>
#include <QTimer>

namespace platform::ui {

CloseHold::CloseHold(QWidget *window, Jobs jobs) : QObject(window), m_window(window), m_jobs(jobs)
{
}

void CloseHold::setLink(reader::ReaderLink *link)
{
    // Otherwise jobs of the former link would still reach onJobChanged.
    if (m_link)
        m_link->disconnect(this);
    m_link = link;
    if (m_link)
        connect(m_link, &reader::ReaderLink::jobChanged, this, &CloseHold::onJobChanged);
}

bool CloseHold::hold(QCloseEvent *event)
{
    if (!m_link || !m_link->jobRunning())
        return false;
    if (m_jobs == Jobs::OwnOnly && m_link->jobWindow() != m_window)
        return false;
    event->ignore();
    m_closeAsked = true;
    return true;
}

void CloseHold::onJobChanged(bool running)
{
    if (running || !m_closeAsked)
        return;
    // Cleared before the new close, whose closeEvent may call hold again and set it anew.
    m_closeAsked = false;
    // After the handler that ran the job has returned.
    QTimer::singleShot(0, m_window, [window = QPointer<QWidget>(m_window)] {
        if (window)
            window->close();
    });
}

} // namespace platform::ui
