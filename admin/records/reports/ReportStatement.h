#pragma once

#include <QString>
#include <QVariantList>

// A report's SQL text with the values bound to its "?" marks. The report window keeps the
// last one of each report.
struct ReportStatement {
    QString select;        // the statement without its ORDER BY
    QString order;         // its own ORDER BY terms, empty for none
    QVariantList params;

    bool isEmpty() const { return select.isEmpty(); }
    QString sql() const;
};
