#include "platform/ui/BusyCursor.h"

#include <QApplication>

namespace platform::ui {

void BusyCursor::BeginBusy()
{
    if (m_window)
        m_window->setEnabled(false);
    // The override cursor stacks in Qt; set it once so that one EndBusy undoes it.
    if (!m_busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_busy = true;
}

void BusyCursor::EndBusy()
{
    if (m_window)
        m_window->setEnabled(true);
    if (m_busy)
        QApplication::restoreOverrideCursor();
    m_busy = false;
}

} // namespace platform::ui
