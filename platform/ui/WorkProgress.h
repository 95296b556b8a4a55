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
    // timers; input and socket events stay queued.
    static void paintPending();

private:
    std::function<void(int)> m_show;
    QElapsedTimer m_sinceShown;
};

} // namespace platform::ui
