#pragma once

#include <QStringList>
#include <QVariant>

// The rows a report prints, read from the first to the last; a print may read them again.
class ReportRows {
public:
    virtual ~ReportRows() = default;
    // The names of the columns, in the order value() takes them.
    virtual QStringList columns() const = 0;
    // Moves to the first row (running the query again); false when there is none.
    virtual bool first() = 0;
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
};
