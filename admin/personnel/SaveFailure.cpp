/*
 * Builds the messages for writes the database refused, from the reason a recordset reports or one
 * the caller gives.
 */
#include "admin/personnel/SaveFailure.h"

#include "platform/db/Recordset.h"
#include "suite/FailureReason.h"
#include "suite/Language.h"

namespace personnel {

bool isDuplicateKey(const platform::db::Recordset &rs)
{
    // The general failure also stands for other refusals; only a unique index says so.
    return rs.reason() == platform::db::Reason::Duplicate;
}

QString saveFailureMessage(const Language &language, const QString &databasePath, platform::db::Reason reason)
{
    return SaveFailureText([&language](const QString &text) { return language.Translate(text); }, databasePath,
                           reason);
}

// Takes the reason as it stands at the call, so call it before the recordset does anything else.
QString refusedValueMessage(const Language &language, const QString &column, const platform::db::Recordset &rs)
{
    return refusedValueMessage(language, column, rs.reason());
}

// The column name is inserted untranslated: for "Adi" the text ends in ": Adi (reason)".
QString refusedValueMessage(const Language &language, const QString &column, platform::db::Reason reason)
{
    return language.Translate(QStringLiteral("Girilen değer bu alana yazılamadı")) + QStringLiteral(": ")
           + column + QStringLiteral(" (") + ReasonText(language, reason) + QStringLiteral(")");
}

} // namespace personnel
