#include "admin/records/reports/ReportStatement.h"

QString ReportStatement::sql() const
{
    return order.isEmpty() ? select : select + QStringLiteral(" ORDER BY ") + order;
}

QString ReportStatement::sqlSortedBy(const QString &column) const
{
    // Only a name the statement returns goes into the text, as its alias in brackets.
    const QString wanted = column.trimmed();
    for (const QString &name : columns) {
        if (wanted.isEmpty() || name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        QString terms = QLatin1Char('[') + name + QLatin1Char(']');
        if (!order.isEmpty())
            terms += QStringLiteral(", ") + order;
        return select + QStringLiteral(" ORDER BY ") + terms;
    }
    return sql();
}
