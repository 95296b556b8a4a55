#pragma once

#include "admin/records/reports/ReportLayout.h"
#include "admin/records/reports/ReportRows.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QPagedPaintDevice;
class QWidget;

// One report ready to print: a layout with its title, the captions of its column labels and
// total, and the rows it lists (none prints the headers and a total of 0).
struct PrintedReport {
    const ReportLayout *layout = nullptr;
    // The preview window's caption; the layout's design caption when empty.
    QString previewCaption;
    QString title;
    QStringList captions;
    QString totalCaption;
    const ReportRows *rows = nullptr;
    // Told as the rows are drawn: the number drawn so far (the window shows how far it is).
    std::function<void(int rowsDrawn)> progress;
    // The program's language for the preview window's own texts; Turkish when not set.
    std::function<QString(const QString &)> translate;
};

// Draws a banded report (ReportPainter) on a paged device, into a PDF file or in a preview.
class ReportPrinter {
public:
    // Draws every page once, the rows read from the first to the last. Returns the number of
    // pages drawn, 0 when the device cannot be painted on.
    static int render(const PrintedReport &report, QPagedPaintDevice &device);
    // The report as a PDF file (A4, portrait): the number of pages, 0 when the file cannot
    // be written.
    static int writePdf(const PrintedReport &report, const QString &path);
    // The program's way: a modal print preview (ReportPreview), from which the operator
    // prints.
    static void preview(const PrintedReport &report, QWidget *parent);

    // Hands the memory that a report let go of back to the system, so that a long report
    // leaves nothing behind once its preview is closed.
    static void releaseFreedMemory();

    // The text a text box prints for a field's value; dates come as stored text or as dates.
    static QString valueText(const QVariant &value, bool dateTime = false);
};

// Where a print handler sends its report: the preview in the program, a file in tests.
using ReportOutput = std::function<void(const PrintedReport &)>;
