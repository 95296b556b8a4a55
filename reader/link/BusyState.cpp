#include "reader/link/BusyState.h"

#include <QApplication>

namespace reader {

void BusyState::BeginBusy()
{
    if (m_window)
        m_window->setEnabled(false);
    // The override cursor stacks in Qt; set it once so that one EndBusy undoes it.
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }
}

void BusyState::EndBusy()
{
    if (m_window)
        m_window->setEnabled(true);
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

} // namespace reader
