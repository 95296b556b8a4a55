/*
 * Builds a find criterion by trying the value as a number, then as a date, and otherwise quoting
 * it as text.
 */
#include "admin/personnel/SearchCriterion.h"

#include "platform/db/JetDate.h"
#include "platform/db/Recordset.h"
#include "platform/text/Blanks.h"
#include "suite/NumericText.h"

namespace SearchCriterion {

std::optional<QString> build(const platform::db::Recordset &rs, const QString &column, const QString &value)
{
    const int field = rs.fieldIndex(column);
    const QString v = platform::trimBlanks(value);
    if (field < 0 || v.isEmpty())
        return std::nullopt;
    // The recordset's own spelling of the name, which holds no bracket.
    const QString name = rs.fieldName(field);
    // A closing bracket would end the bracketed name early, so such a column is refused.
    if (name.contains(QLatin1Char(']')))
        return std::nullopt;
    const QString target = QLatin1Char('[') + name + QStringLiteral("]=");
    // Seventeen significant digits are enough to give back the same double when the text is read.
    if (const std::optional<double> number = NumericText::numericValue(v))
        return target + QString::number(*number, 'g', 17);
    const QDateTime date = platform::db::JetDate::parse(v);
    if (date.isValid())
        return target + QLatin1Char('#') + platform::db::JetDate::toStorage(date) + QLatin1Char('#');
    QString text = v;
    // Doubling keeps an apostrophe inside the literal: a'b becomes 'a''b'.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return target + QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace SearchCriterion
