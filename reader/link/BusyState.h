#pragma once

// The busy bracket of a program's main window: input blocked and the hourglass shown while
// it talks to a reader. Not counted: one EndBusy ends any number of BeginBusy calls.

#include <QPointer>
#include <QWidget>

namespace reader {

class BusyState {
public:
    explicit BusyState(QWidget *window = nullptr) : m_window(window) {}

    void setWindow(QWidget *window) { m_window = window; }
    QWidget *window() const { return m_window; }

    void BeginBusy();
    void EndBusy();
    bool isBusy() const { return m_cursorSet; }

private:
    QPointer<QWidget> m_window;
    bool m_cursorSet = false;
};

} // namespace reader
