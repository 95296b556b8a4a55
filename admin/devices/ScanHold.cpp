/*
 * Disables the siblings of the kept controls at each level up to the window, remembers them, and
 * enables them again in the destructor.
 */
#include "admin/devices/ScanHold.h"

#include <QSet>

ScanHold::ScanHold(std::initializer_list<QWidget *> keep)
{
    // The kept controls and every widget that holds one, up to the window.
    QSet<QWidget *> kept;
    QList<QWidget *> holders;
    for (QWidget *widget : keep)
        for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            kept.insert(w);
            if (QWidget *holder = w->isWindow() ? nullptr : w->parentWidget())
                if (!holders.contains(holder))
                    holders.append(holder);
        }

    for (QWidget *holder : holders)
        for (QObject *child : holder->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            // A control that was already disabled is left out of the list, or the destructor would
            // enable it.
            if (!widget || kept.contains(widget) || widget->isWindow()
                || widget->testAttribute(Qt::WA_Disabled))
                continue;
            widget->setEnabled(false);
            m_disabled.append(widget);
        }
}

ScanHold::~ScanHold()
{
    // The guarded pointer is null for a control destroyed during the hold.
    for (const QPointer<QWidget> &widget : m_disabled)
        if (widget)
            widget->setEnabled(true);
}
