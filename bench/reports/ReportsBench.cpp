// Figures of the printed access report: 200,000 access records listed by the report's
// statement and drawn into a PDF file page by page. Prints the time of each step, the pages
// and the peak memory of the process (VmHWM) before and after drawing.
// Arguments: [records, 200000 by default] [a path to keep the PDF at].

#include "admin/records/reports/ReportDatabase.h"
#include "admin/records/reports/ReportPrinter.h"
#include "admin/records/reports/ReportQueries.h"
#include "suite/MainData.h"
#include "tests/admin/records/reports/ReportDbFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
    QTemporaryDir folder;
    if (!folder.isValid() || !reportdb::create(folder.path())) {
        std::fprintf(stderr, "database not made\n");
        return 1;
    }
    {
        platform::db::Connection db;
        if (!db.open(folder.filePath(MainData::fileName())) || !reportdb::addRecords(db, count - 9)) {
            std::fprintf(stderr, "records not added\n");
            return 1;
        }
    }
    std::printf("access report over %d records (every box ticked)\n", count);
    std::printf("%-36s %8ld KiB\n", "peak memory after filling the table", peakKiB());

    ReportDataEnvironment environment(folder.path());
    QElapsedTimer timer;
    timer.start();
    environment.pointAt(folder.filePath(MainData::fileName()));
    if (!environment.repGenel(ReportQueries::accessReport({}))) {
        std::fprintf(stderr, "statement not prepared\n");
        return 1;
    }
    ReportQuery &rows = *environment.rsrepGenel;
    int printed = 0;
    qint64 characters = 0;
    for (bool more = rows.first(); more; more = rows.next(), ++printed)
        for (int i = 0; i < rows.columns().size(); ++i)
            characters += ReportPrinter::valueText(rows.value(i), i == 11).size();
    std::printf("%-36s %8.0f ms  %d rows, %lld characters\n", "rows read without drawing",
                timer.nsecsElapsed() / 1e6, printed, characters);
    const long beforeDrawing = peakKiB();

    PrintedReport report;
    report.layout = &GenelRapor();
    report.title = QStringLiteral("Genel Geçiş Raporu");
    report.captions = GenelRapor().captions();
    report.totalCaption = GenelRapor().totalCaption;
    report.rows = &rows;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    timer.restart();
    const int pages = ReportPrinter::writePdf(report, pdf);
    const bool written = pages > 0;
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%-36s %8.0f ms  %.0f rows/s  %s\n", "rows drawn into the PDF", ms, printed / (ms / 1000.0),
                written ? "" : "(FAILED)");
    std::printf("%-36s %8.1f MiB  %d pages\n", "PDF file", QFileInfo(pdf).size() / 1048576.0, pages);
    std::printf("%-36s %8ld KiB\n", "peak memory before drawing", beforeDrawing);
    std::printf("%-36s %8ld KiB\n", "peak memory after drawing", peakKiB());
    // A second argument keeps the PDF to look at.
    if (argc > 2)
        QFile::copy(pdf, QString::fromLocal8Bit(argv[2]));
    return written ? 0 : 1;
}
