#include "platform/ui/WaitPainting.h"

#include <QApplication>
#include <QBackingStore>
#include <QWidget>

namespace platform::ui {

WaitPainting::WaitPainting() : m_painter([this] { paint(); })
{
    m_waitOver = QObject::connect(&db::LockWait::instance(), &db::LockWait::over, [this] {
        m_server.stop();
        // Also told when a view's put-off read may try again, with no wait painted.
        if (m_input.waiting())
            m_input.waitOver(m_server.serverTime());
    });
}

WaitPainting::~WaitPainting()
{
    QObject::disconnect(m_waitOver);
}

void WaitPainting::paint()
{
    // A window hidden just before the wait (a question answered) is gone from the screen before
    // the server is asked what it uncovered.
    ServerWindows::sendProgramRequests();
    m_input.waitBegins(m_server.inputExtension());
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
    // What the server uncovered is put back from what the window holds drawn, as Qt's own
    // handling of an uncovered area does (a repaint of the window alone would leave its
    // controls' part out); a window not drawn at its size yet is drawn there.
    for (QWidget *window : std::as_const(windows)) {
        const QRegion exposed = changes.value(window).exposed;
        if (exposed.isEmpty())
            continue;
        QBackingStore *store = window->backingStore();
        if (store && store->size() == window->size() && window->windowHandle())
            store->flush(exposed, window->windowHandle());
        else
            window->update(exposed);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    ServerWindows::sendProgramRequests();
}

} // namespace platform::ui
