#pragma once

// Long work on the window's thread (a report's drawing, a backup, a wait for the database)
// shows how far it has come at most every quarter second and lets the windows paint, so no
// window is left unpainted while it runs. The operator's clicks and keys are not taken
// meanwhile: they wait until the work is over, as the busy state means.

#include <QElapsedTimer>

#include <functional>

namespace platform::ui {

class WorkProgress {
public:
    static constexpr int IntervalMs = 250;

    // show puts the amount done on the screen (a bar, a counting status).
    explicit WorkProgress(std::function<void(int done)> show);

    // The work has come this far: shown and painted when a quarter second has passed since it
    // was last shown; the first step is shown at once.
    void step(int done);
    // Shown and painted now.
    void showNow(int done);

    // Paints what is waiting to be painted (windows shown or changed meanwhile) and runs the
    // timers; input and socket events stay queued. Inside a wait for a database lock it does
    // nothing: the wait paints (LockWait).
    static void paintPending();

    // Runs work on a thread of its own while this thread's event loop goes on: tick is called
    // at once and then at least every quarter second until the work is over, to show that it
    // goes on; the windows' style animations (a busy bar's stripes) move at that pace too, not
    // at the style's thirty frames a second.
    // One work aside at a time: false, and work not run, while another runs. The caller holds
    // the program's one job (a LinkJob) and keeps its window from taking input meanwhile; the
    // work touches no widget and no database connection that this thread uses. A wait there
    // for another program's lock is told to this thread's lock-wait observer.
    [[nodiscard]] static bool runAside(const std::function<void()> &work,
                                       const std::function<void()> &tick);

private:
    std::function<void(int)> m_show;
    QElapsedTimer m_sinceShown;
};

} // namespace platform::ui
