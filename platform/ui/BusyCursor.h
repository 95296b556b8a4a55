#pragma once

// The busy state as a window shows it: the window disabled and the hourglass over the
// program while a reader operation runs.

#include "reader/link/BusyState.h"

#include <QPointer>
#include <QWidget>

namespace platform::ui {

class BusyCursor : public reader::BusyState {
public:
    explicit BusyCursor(QWidget *window = nullptr) : m_window(window) {}

    void setWindow(QWidget *window) { m_window = window; }
    QWidget *window() const { return m_window; }

    void BeginBusy() override;
    void EndBusy() override;

private:
    QPointer<QWidget> m_window;
};

// A status line, progress bar or step list that is read while its window is disabled for a
// reader job: drawn in its enabled colours then, not greyed.
void KeepReadableWhenDisabled(QWidget *widget);

} // namespace platform::ui
