#pragma once

// What the X server did to the program's windows while the program waits for a lock and Qt's
// own events stay queued (platform/db/LockWait.h): the areas it uncovered and the windows whose
// size or place it changed. Read on a connection of its own, so that nothing is taken from
// Qt's queue; a window is watched from the first look of a wait until the wait is over
// (stop()). Off X11 there is nothing to read and a look finds nothing.

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <optional>

struct xcb_connection_t;

namespace platform::ui {

class ServerWindows {
public:
    ServerWindows() = default;
    ~ServerWindows();
    ServerWindows(const ServerWindows &) = delete;
    ServerWindows &operator=(const ServerWindows &) = delete;

    // What happened to a window since the last look, in the widget's own units.
    struct Change {
        // Uncovered: the window system lost what was drawn there.
        QRegion exposed;
        // Where the server has the window now, when the server changed it.
        std::optional<QRect> geometry;
    };
    // What happened to these (visible, top-level) windows since the last look. A window looked
    // at for the first time in a wait counts as uncovered whole, with its geometry read: what
    // the server did before it was watched is not known.
    QHash<QWidget *, Change> look(const QWidgetList &windows);
    // The wait is over: no window is watched any more.
    void stop();
    // Sends what the program asked of the server on Qt's own connection (a window hidden or
    // shown, what was painted): Qt sends it from its event loop, which does not run meanwhile.
    static void sendProgramRequests();
    // The server's time now (a round trip), for what came before it; none off X.
    std::optional<quint32> serverTime();
    // The number of the server's input extension, by which its events are known; -1 when it
    // has none (or off X).
    int inputExtension();

private:
    bool connected();
    std::optional<QRect> geometry(QWidget *window) const;

    xcb_connection_t *m_connection = nullptr;
    bool m_failed = false;
    // A window of our own, never shown, whose property change the server stamps with its time.
    quint32 m_clockWindow = 0;
    std::optional<int> m_inputExtension;
    // The watched windows by their X window.
    QHash<quint32, QPointer<QWidget>> m_watched;
};

} // namespace platform::ui
