#include "platform/ui/BusyCursor.h"

#include <QApplication>
#include <QPalette>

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

void KeepReadableWhenDisabled(QWidget *widget)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        palette.setBrush(QPalette::Disabled, r, palette.brush(QPalette::Active, r));
    }
    widget->setPalette(palette);
}

} // namespace platform::ui
