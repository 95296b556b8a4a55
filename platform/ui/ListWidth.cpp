#include "platform/ui/ListWidth.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace platform::ui {

void BoundListWidthByNames(QComboBox *list, int most)
{
    if (!list)
        return;
    // The width follows the names as they are now, not as the list was first shown.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list->setMaximumWidth(qMax(most, list->minimumWidth()));
    list->view()->setTextElideMode(Qt::ElideNone);
}

} // namespace platform::ui
