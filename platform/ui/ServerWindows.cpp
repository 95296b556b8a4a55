/*
 * Watches the program's windows through a second X connection of its own, beside Qt's, to learn
 * from the server which parts were exposed and where the windows stand. The connection opens on
 * first need and is shared by the window watch, the server clock and the extension query. look()
 * registers windows and collects what has happened to them since, and stop() ends the watch but
 * leaves the connection open. On a platform other than xcb the queries give empty results.
 */
#include "platform/ui/ServerWindows.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWindow>
#include <QtMath>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform::ui {

namespace {

// A widget without a native window handle yet counts as unscaled.
qreal ratioOf(const QWidget *window)
{
    return window->windowHandle() ? window->windowHandle()->devicePixelRatio() : 1.0;
}

// Position rounds down and size rounds up, each by itself: at ratio 1.5, x 5 and width 10 become 3
// and 7.
QRect inWidgetUnits(const QRect &server, qreal ratio)
{
    return QRect(qFloor(server.x() / ratio), qFloor(server.y() / ratio), qCeil(server.width() / ratio),
                 qCeil(server.height() / ratio));
}

} // namespace

ServerWindows::~ServerWindows()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

// Opens the connection on the first call and returns the same one later. A failed attempt is
// remembered in m_failed, so it is not repeated at each call.
bool ServerWindows::connected()
{
    if (m_connection || m_failed)
        return m_connection;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    // The display Qt's connection was opened on.
    m_connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, and that object too has to be released with
    // xcb_disconnect.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        m_failed = true;
    }
    return m_connection;
}

// Needs an open connection. Waits for two replies from the server, and gives no value if either
// fails, for example because the window is gone.
std::optional<QRect> ServerWindows::geometry(QWidget *window) const
{
    const auto id = xcb_window_t(window->internalWinId());
    xcb_get_geometry_reply_t *size = xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, id), nullptr);
    if (!size)
        return std::nullopt;
    // A window manager may put the window inside a frame, and the plain geometry is then relative
    // to that frame. Translating the window's own corner 0,0 to the root gives its place on the
    // screen.
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, id, size->root, 0, 0), nullptr);
    std::optional<QRect> rect;
    if (origin) {
        const qreal ratio = ratioOf(window);
        rect = QRect(qRound(origin->dst_x / ratio), qRound(origin->dst_y / ratio), qRound(size->width / ratio),
                     qRound(size->height / ratio));
    }
    std::free(origin);
    std::free(size);
    return rect;
}

// Takes in new windows, drains the waiting events without blocking, then asks for the geometry of
// those that are new or were reconfigured.
QHash<QWidget *, ServerWindows::Change> ServerWindows::look(const QWidgetList &windows)
{
    QHash<QWidget *, Change> changes;
    if (!connected())
        return changes;
    QList<QWidget *> moved;
    for (QWidget *window : windows) {
        const auto id = quint32(window->internalWinId());
        // Skips a widget with no native window and one already watched under this id. A widget
        // whose native window was made anew has another id and is registered again.
        if (!id || m_watched.value(id) == window)
            continue;
        // X keeps an event mask per client, so this selection leaves the one made by Qt's
        // connection alone.
        const quint32 mask = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, id, XCB_CW_EVENT_MASK, &mask);
        m_watched.insert(id, window);
        // Exposures from before the selection are not reported to this connection, so a new window
        // starts as wholly exposed.
        changes[window].exposed = window->rect();
        moved << window;
    }
    xcb_flush(m_connection);
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events sent by another client, as window managers do with
        // ConfigureNotify; masking it off treats both kinds alike.
        switch (event->response_type & 0x7f) {
        case XCB_EXPOSE: {
            const auto *expose = reinterpret_cast<const xcb_expose_event_t *>(event);
            if (QWidget *window = m_watched.value(expose->window)) {
                changes[window].exposed += inWidgetUnits(QRect(expose->x, expose->y, expose->width, expose->height),
                                                          ratioOf(window));
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *configure = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
            if (QWidget *window = m_watched.value(configure->window); window && !moved.contains(window))
                moved << window;
            break;
        }
        default:
            // Errors for windows gone meanwhile, and events of no interest.
            break;
        }
        std::free(event);
    }
    // Asked once per window after the queue is drained, so a drag that left ten configure events
    // costs one query.
    for (QWidget *window : std::as_const(moved))
        changes[window].geometry = geometry(window);
    return changes;
}

void ServerWindows::stop()
{
    if (!m_connection || m_watched.isEmpty())
        return;
    const quint32 none = XCB_EVENT_MASK_NO_EVENT;
    for (auto it = m_watched.cbegin(); it != m_watched.cend(); ++it)
        xcb_change_window_attributes(m_connection, it.key(), XCB_CW_EVENT_MASK, &none);
    // With the list empty, the next look() registers the windows afresh and reports them as wholly
    // exposed again.
    m_watched.clear();
    xcb_flush(m_connection);
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
        std::free(event);
}

} // namespace platform::ui

namespace platform::ui {

// Makes the server stamp a property change on a small window of its own and waits for that event,
// so the call blocks for a round trip. No value comes back when the connection breaks.
std::optional<quint32> ServerWindows::serverTime()
{
    if (!connected())
        return std::nullopt;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    if (!m_clockWindow) {
        m_clockWindow = xcb_generate_id(m_connection);
        // The values must stand in the order of their mask bits: override-redirect first, then the
        // event mask.
        const quint32 values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(m_connection, 0, m_clockWindow, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    }
    // An empty append changes nothing but is stamped.
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_clockWindow, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(m_connection);
    while (xcb_generic_event_t *event = xcb_wait_for_event(m_connection)) {
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        const bool stamped = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && property->window == m_clockWindow;
        // Read before the event is freed, and just for the matching type, since the cast means
        // nothing for other events.
        const quint32 time = stamped ? property->time : 0;
        std::free(event);
        if (stamped)
            return time;
    }
    return std::nullopt;
}

// The major opcode of the extension, or -1. The server's answer is kept, an absent extension
// included; a missing connection is not, so a later call tries again.
int ServerWindows::inputExtension()
{
    if (!connected())
        return -1;
    if (!m_inputExtension) {
        // The protocol takes the length without the terminating zero: 15 for this name.
        static const char name[] = "XInputExtension";
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
            m_connection, xcb_query_extension(m_connection, sizeof name - 1, name), nullptr);
        m_inputExtension = reply && reply->present ? reply->major_opcode : -1;
        std::free(reply);
    }
    return *m_inputExtension;
}

// Flushes Qt's connection, not the one held here. The server keeps no order between two
// connections, so requests still buffered in Qt's would otherwise be unknown to it when this class
// asks.
void ServerWindows::sendProgramRequests()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t *own = x11 ? x11->connection() : nullptr)
        xcb_flush(own);
}

} // namespace platform::ui
