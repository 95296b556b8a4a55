#pragma once

#include "admin/records/reports/ReportRows.h"

namespace platform::db {
class Recordset;
}

// The rows of a report's result (the recordset its grid shows), printed in the grid's order:
// a page's rows are read by their positions, a page of the result at a time, without moving
// the result's current row. The print reads the rows the report already read; a row that cannot
// be read (its copy's file failed) gives empty values and marks the rows failed.
class ResultRows : public ReportRows {
public:
    explicit ResultRows(platform::db::Recordset &result);

    QStringList columns() const override { return m_columns; }
    int count() const override;
    QVariant value(int row, int column) const override;
    // A read of the rows failed since they were taken (the result's error says why).
    bool failed() const;

private:
    platform::db::Recordset &m_result;
    QStringList m_columns;
};
