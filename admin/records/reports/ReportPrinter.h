#pragma once

#include "admin/records/reports/ReportLayout.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QPagedPaintDevice;
class QWidget;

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

// The rows of a report as the first pass read them, kept compactly for the passes after it:
// a preview and the print made from it show the same rows, and the statement runs once.
class KeptReportRows : public ReportRows {
public:
    explicit KeptReportRows(ReportRows &source) : m_source(source) {}

    QStringList columns() const override { return m_source.columns(); }
    bool first() override;
    bool next() override;
    QVariant value(int column) const override;
    // The rows kept so far.
    int count() const { return int(m_starts.size()); }

private:
    void keepCurrent();
    QVariant readAt(qsizetype &at) const;

    ReportRows &m_source;
    bool m_kept = false;      // a whole pass has been kept
    bool m_keeping = false;   // the first pass is under way
    QByteArray m_rows;        // the values one after another, each with its type
    QList<qsizetype> m_starts; // where each kept row starts
    qsizetype m_row = -1;
    mutable QVariantList m_current; // the values of the kept row being read
};

// One report ready to print: a layout with its title, the captions of its column labels and
// total, and the rows it lists (none prints the headers and a total of 0).
struct PrintedReport {
    const ReportLayout *layout = nullptr;
    // The preview window's caption; the layout's design caption when empty.
    QString previewCaption;
    QString title;
    QStringList captions;
    QString totalCaption;
    ReportRows *rows = nullptr;
    // Told as the rows are drawn: the number drawn so far (the window shows how far it is).
    std::function<void(int rowsDrawn)> progress;
};

// Draws a banded report on a paged device with QPainter: the report header on the first
// page, the page header on every page, one detail row per record in the recordset's order
// and the report footer with the number of records after the last row.
class ReportPrinter {
public:
    // Returns the number of pages drawn, 0 when the device cannot be painted on.
    static int render(const PrintedReport &report, QPagedPaintDevice &device);
    // The report as a PDF file (A4, portrait): the number of pages, 0 when the file cannot
    // be written.
    static int writePdf(const PrintedReport &report, const QString &path);
    // The program's way: a modal print preview, from which the operator prints.
    static void preview(const PrintedReport &report, QWidget *parent);

    // The text a text box prints for a field's value; dates come as stored text or as dates.
    static QString valueText(const QVariant &value, bool dateTime = false);
};

// Where a print handler sends its report: the preview in the program, a file in tests.
using ReportOutput = std::function<void(const PrintedReport &)>;
