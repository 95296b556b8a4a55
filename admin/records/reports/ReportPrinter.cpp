#include "admin/records/reports/ReportPrinter.h"

#include "admin/records/reports/ReportPainter.h"
#include "admin/records/reports/ReportPreview.h"

#include <QPageLayout>
#include <QPdfWriter>

#include <malloc.h>


namespace {

constexpr int KeptHeap = 256 * 1024 * 1024;
// The C library's own threshold.
constexpr int DefaultTrimThreshold = 128 * 1024;

} // namespace

int ReportPrinter::render(const PrintedReport &report, QPagedPaintDevice &device)
{
    if (!report.layout)
        return 0;
    // Every page written lets go of its buffers, and the C library would hand the memory back
    // to the system and ask for it again page after page; it keeps it while a report draws.
    mallopt(M_TRIM_THRESHOLD, KeptHeap);
    const int pages = ReportPainter(report, device).print(device);
    mallopt(M_TRIM_THRESHOLD, DefaultTrimThreshold);
    releaseFreedMemory();
    return pages;
}

int ReportPrinter::writePdf(const PrintedReport &report, const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(report.title);
    return render(report, writer);
}

void ReportPrinter::preview(const PrintedReport &report, QWidget *parent)
{
    if (!report.layout)
        return;
    {
        ReportPreview dialog(report, parent);
        dialog.exec();
    }
    releaseFreedMemory();
}

void ReportPrinter::releaseFreedMemory()
{
    malloc_trim(0);
}
