#pragma once

// The program's windows while a statement waits for another program's lock (see
// platform/db/LockWait.h): what changed is painted, nothing else. What asked to be laid out is
// laid out; a control whose look changed (an update() since the last paint: a new status
// text, a window shown) is repainted; a window the window system resized takes its new size
// and is drawn whole; what the window system uncovered is put back from what the window holds
// drawn (ServerWindows), controls included. What the program asked of the server (a question
// hidden as the wait began, the images painted) is sent at each tick. A control that did not
// change is not painted again. No other event is delivered: no input, timer, socket data or
// posted call runs inside the wait, and a window shown meanwhile is painted without waiting
// for the window system to say it is mapped. Input made during the wait is dropped
// (WaitInput), not delivered afterwards to what is under it then.
// A program (and the test main) holds one for its whole run.

#include "platform/db/LockWait.h"
#include "platform/ui/ServerWindows.h"
#include "platform/ui/WaitInput.h"

#include <QMetaObject>

namespace platform::ui {

class WaitPainting {
public:
    WaitPainting();
    ~WaitPainting();
    WaitPainting(const WaitPainting &) = delete;
    WaitPainting &operator=(const WaitPainting &) = delete;

private:
    void paint();

    ServerWindows m_server;
    WaitInput m_input;
    db::LockWait::Painter m_painter;
    QMetaObject::Connection m_waitOver;
};

} // namespace platform::ui
