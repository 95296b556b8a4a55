/*
 * Gives a report's recordset to the printing code as rows reached by position.
 */
#include "admin/records/reports/ResultRows.h"

#include "platform/db/Recordset.h"

#include <algorithm>

ResultRows::ResultRows(platform::db::Recordset &result) : m_result(result)
{
    for (int i = 0; i < result.fieldCount(); ++i)
        m_columns << result.fieldName(i);
    // Cleared so that failed() tells only of later reads.
    result.clearError();
}

bool ResultRows::failed() const
{
    return m_result.errorNumber() != platform::db::Error::None;
}

int ResultRows::count() const
{
    // A closed result or a negative count prints as no rows.
    return m_result.state() == 1 ? std::max(0, m_result.recordCount()) : 0;
}

QVariant ResultRows::value(int row, int column) const
{
    return m_result.valueAt(row, column);
}
