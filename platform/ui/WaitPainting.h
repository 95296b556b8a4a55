#pragma once

// The program's windows while a statement waits for another program's lock (see
// platform/db/LockWait.h): what asked to be laid out is laid out, a window the window system
// resized meanwhile takes its new size, and every visible window is repainted at once. No other
// event is delivered: no input, timer, socket data or posted call runs inside the wait, and a
// window shown meanwhile is painted without waiting for the window system to say it is mapped.
// A program (and the test main) holds one for its whole run.

#include "platform/db/LockWait.h"

namespace platform::ui {

class WaitPainting {
public:
    WaitPainting();

    static void paintWindows();

private:
    db::LockWait::Painter m_painter;
};

} // namespace platform::ui
