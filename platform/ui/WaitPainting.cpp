#include "platform/ui/WaitPainting.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace platform::ui {

namespace {

// Where the X server has the window now, in the widget's own units: its size may have been
// changed by the window manager (or the operator) while the program waited. None off X11.
std::optional<QRect> serverGeometry(QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->internalWinId()
        || !window->windowHandle())
        return std::nullopt;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const auto id = xcb_window_t(window->internalWinId());
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (!geometry)
        return std::nullopt;
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr);
    std::optional<QRect> rect;
    if (origin) {
        const qreal ratio = window->windowHandle()->devicePixelRatio();
        rect = QRect(qRound(origin->dst_x / ratio), qRound(origin->dst_y / ratio),
                     qRound(geometry->width / ratio), qRound(geometry->height / ratio));
    }
    std::free(origin);
    std::free(geometry);
    return rect;
}

} // namespace

WaitPainting::WaitPainting() : m_painter(&WaitPainting::paintWindows) {}

void WaitPainting::paintWindows()
{
    // Layouts asked for by texts and windows changed during the wait; nothing else posted runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->isVisible())
            continue;
        if (const std::optional<QRect> rect = serverGeometry(window); rect && rect->size() != window->size())
            window->setGeometry(*rect);
        // Shown during the wait: the window system's word that it is mapped comes after it.
        window->setAttribute(Qt::WA_Mapped);
        // A window's repaint leaves out what lies in a scroll area: every control is marked.
        const QWidgetList controls = window->findChildren<QWidget *>();
        for (QWidget *control : controls)
            if (control->isVisible())
                control->update();
        window->repaint();
    }
}

} // namespace platform::ui
