#pragma once

#include <QString>
#include <QVariant>

namespace platform::ui {

// Names a control as the window's translation and the handlers know it; an element of a
// control array also carries its index in the property "index".
template <typename W>
W *named(W *widget, const QString &name, int index = -1)
{
    widget->setObjectName(name);
    if (index >= 0)
        widget->setProperty("index", index);
    return widget;
}

} // namespace platform::ui
