#include "platform/ui/WaitPainting.h"

#include <QApplication>
#include <QBackingStore>
#include <QWidget>

namespace platform::ui {

WaitPainting::WaitPainting() : m_painter([this] { paint(); })
{
    m_waitOver = QObject::connect(&db::LockWait::instance(), &db::LockWait::over, [this] { m_server.stop(); });
}

WaitPainting::~WaitPainting()
{
    QObject::disconnect(m_waitOver);
}

void WaitPainting::paint()
{
    QWidgetList windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            windows << window;
    const QHash<QWidget *, ServerWindows::Change> changes = m_server.look(windows);
    for (QWidget *window : std::as_const(windows)) {
        const ServerWindows::Change change = changes.value(window);
        // Resized by the window manager (or the operator) while the program waited.
        if (change.geometry && change.geometry->size() != window->size())
            window->setGeometry(*change.geometry);
        // Shown during the wait: the window system's word that it is mapped comes after it.
        window->setAttribute(Qt::WA_Mapped);
        if (!change.exposed.isEmpty())
            window->update(change.exposed);
    }
    // Layouts asked for by texts and windows changed during the wait; nothing else posted runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // A window whose size changed is drawn whole at its new size.
    for (QWidget *window : std::as_const(windows)) {
        const QBackingStore *store = window->backingStore();
        if (store && store->size() != window->size())
            window->update();
    }
    // What asked to be painted since the last paint, and only that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

} // namespace platform::ui
