/*
 * Rebuilds a combo box from a lookup recordset and finds items again by their stored key. The
 * choice survives a rebuild because fill() takes the key through value() before clearing and hands
 * it to select() afterwards.
 */
#include "admin/personnel/LookupList.h"

#include "platform/db/Recordset.h"
#include "platform/text/Blanks.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace LookupList {

void fill(QComboBox *list, const platform::db::Recordset &rs, const QString &storedColumn,
          const QString &listColumn)
{
    const QVariant chosen = value(list);
    // Clearing and adding items changes the current index; blocked signals keep the page from
    // taking that for the operator's choice.
    const QSignalBlocker blocker(list);
    list->clear();
    if (rs.state() != 1)
        return;
    const int stored = rs.fieldIndex(storedColumn);
    const int shown = rs.fieldIndex(listColumn);
    if (stored < 0 || shown < 0)
        return;
    for (int row = 0; row < rs.recordCount(); ++row) {
        const QVariant key = rs.valueAt(row, stored);
        // A Null key would look like "nothing chosen" to value(), so such a row is not offered.
        if (key.isNull())
            continue;
        list->addItem(platform::trimBlanks(rs.valueAt(row, shown).toString()), key);
    }
    select(list, chosen);
}

void select(QComboBox *list, const QVariant &value)
{
    const QSignalBlocker blocker(list);
    int index = -1;
    if (!value.isNull()) {
        for (int i = 0; i < list->count(); ++i) {
            // Keys are compared as whole numbers, so a 7 held as text matches an integer 7.
            if (list->itemData(i).toLongLong() == value.toLongLong()) {
                index = i;
                break;
            }
        }
    }
    list->setCurrentIndex(index);
}

QVariant value(const QComboBox *list)
{
    const int index = list->currentIndex();
    return index < 0 ? QVariant() : list->itemData(index);
}

} // namespace LookupList
