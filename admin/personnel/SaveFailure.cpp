#include "admin/personnel/SaveFailure.h"

#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "suite/Language.h"

namespace personnel {

bool isDuplicateKey(const platform::db::Recordset &rs)
{
    // The general failure also stands for other refusals; only a unique index says so.
    return rs.errorNumber() == platform::db::Error::DuplicateKey
           && rs.errorText().contains(QLatin1String("duplicate values"), Qt::CaseInsensitive);
}

QString saveFailureMessage(const Language &language, const platform::db::Recordset &rs)
{
    return language.Translate(QStringLiteral("Kayıt yapılamadı")) + QStringLiteral(": ") + rs.errorText();
}

QString refusedValueMessage(const Language &language, const QString &column, const platform::db::Recordset &rs)
{
    return language.Translate(QStringLiteral("Girilen değer bu alana yazılamadı")) + QStringLiteral(": ")
           + column + QStringLiteral(" (") + rs.errorText() + QStringLiteral(")");
}

} // namespace personnel
