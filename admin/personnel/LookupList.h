#pragma once

#include <QString>
#include <QVariant>

class QComboBox;

namespace platform::db {
class Recordset;
}

// A drop-down list over a lookup recordset that lists one column and stores another (the
// data-bound combo of the users and groups pages). The recordset is read row by row without
// moving it, so the page that owns it keeps its current row.
namespace LookupList {

// Fills the list with the rows of rs: the text of listColumn (blanks cut), the value of
// storedColumn. A closed recordset leaves the list empty.
void fill(QComboBox *list, const platform::db::Recordset &rs, const QString &storedColumn,
          const QString &listColumn);
// Chooses the item whose stored value is value; none (an empty list box) when no item has it.
void select(QComboBox *list, const QVariant &value);
// The stored value of the chosen item; Null when none is chosen.
QVariant value(const QComboBox *list);

} // namespace LookupList
