#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// A report's SQL text with the values bound to its "?" marks and the names of the columns it
// returns. The report window keeps the last one of each report so that printing runs the
// same query again, sorted by one of those columns when the operator chose one.
struct ReportStatement {
    QString select;        // the statement without its ORDER BY
    QString order;         // its own ORDER BY terms, empty for none
    QVariantList params;
    QStringList columns;

    bool isEmpty() const { return select.isEmpty(); }
    QString sql() const;
    // Sorted ascending by a column of the result first, then in the statement's own order;
    // a name that is no column of the result leaves the statement as it is.
    QString sqlSortedBy(const QString &column) const;
};
