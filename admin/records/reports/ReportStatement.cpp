/*
 * Appends the sort terms only when there are some.
 */
#include "admin/records/reports/ReportStatement.h"

QString ReportStatement::sql() const
{
    return order.isEmpty() ? select : select + QStringLiteral(" ORDER BY ") + order;
}
