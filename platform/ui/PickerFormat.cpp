#include "platform/ui/PickerFormat.h"

#include <QDateTimeEdit>
#include <QLocale>

namespace platform::ui {

void SetPickerFormat(QDateTimeEdit *picker, const QString &format)
{
    if (!picker)
        return;
    // The interface language's digits and marks, also in a window made before it was chosen.
    picker->setLocale(QLocale());
    // The sections are kept in the order of the format while the picker is left to right; a
    // later change of direction does not turn them around again.
    const bool ownDirection = picker->testAttribute(Qt::WA_SetLayoutDirection);
    const Qt::LayoutDirection direction = picker->layoutDirection();
    picker->setLayoutDirection(Qt::LeftToRight);
    picker->setDisplayFormat(format);
    if (ownDirection)
        picker->setLayoutDirection(direction);
    else
        picker->unsetLayoutDirection();
}

} // namespace platform::ui
