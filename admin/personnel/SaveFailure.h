#pragma once

#include <QString>

class Language;

#include "platform/db/Error.h"

namespace platform::db {
class Recordset;
}

// The messages of a write the database refused, shared by the personnel pages.
namespace personnel {

// The refusal was a second row for a unique index (an ID, a card number, a group number).
bool isDuplicateKey(const platform::db::Recordset &rs);
// "Kayıt yapılamadı: <database file> (<the reason>)": the file the save went to is named.
QString saveFailureMessage(const Language &language, const QString &databasePath, platform::db::Reason reason);
// A value the column cannot take: the column and the reason.
QString refusedValueMessage(const Language &language, const QString &column,
                            const platform::db::Recordset &rs);
// The same for a value refused before it reached the column.
QString refusedValueMessage(const Language &language, const QString &column, platform::db::Reason reason);

} // namespace personnel
