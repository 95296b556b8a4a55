#pragma once

#include <QStringList>
#include <QVariant>

// The rows a report prints, reached by their position: a preview draws a page from that
// page's rows, a print reads them from the first to the last.
class ReportRows {
public:
    virtual ~ReportRows() = default;
    // The names of the columns, in the order value() takes them.
    virtual QStringList columns() const = 0;
    virtual int count() const = 0;
    // A value of the row at a position (0 the first).
    virtual QVariant value(int row, int column) const = 0;
};
