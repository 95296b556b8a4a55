// The access report over 200,000 records (every box ticked) against its floors, each measured
// in the same run:
// - the query: the report run as the window makes it (the result opened on a connection of its
//   own, its rows copied once, and counted), and the result's rows read from the first to the
//   last as printing reads them, each against SQLite's own shell running the same statement
//   (as the database layer gives it to SQLite) on a copy of the database, with the text
//   columns' collation made the built-in NOCASE, which the shell knows;
// - the drawing: the rows drawn into a PDF as the report prints them, against
//   bench_reports_floor, a minimal QPdfWriter program drawing the same page, fonts and cell
//   texts.
// Prints each run and the ratios.
//
//   bench_reports [records, 200000] [runs, 3] [a path to keep the PDF at]

#include "admin/records/reports/ReportPrinter.h"
#include "admin/records/reports/ReportQueries.h"
#include "admin/records/reports/ResultRows.h"
#include "bench/support/BenchSupport.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"
#include "suite/MainData.h"
#include "tests/admin/records/reports/ReportDbFixture.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Rows held in memory, so that the drawing is timed without the query.
class MemoryRows : public ReportRows {
public:
    QStringList names;
    std::vector<QVariantList> rows;

    QStringList columns() const override { return names; }
    int count() const override { return int(rows.size()); }
    QVariant value(int row, int column) const override { return rows[std::size_t(row)].value(column); }
};

// Milliseconds of the sqlite3 shell running sql on path, its output thrown away.
double shellMs(const QString &path, const QString &sql)
{
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path});
    shell.write(sql.toUtf8() + ";\n");
    shell.closeWriteChannel();
    if (!shell.waitForFinished(600000) || shell.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Dates as the program writes them in its first language.
    QLocale::setDefault(QLocale(QStringLiteral("tr")));
    const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir folder;
    if (!folder.isValid() || !reportdb::create(folder.path())) {
        std::fprintf(stderr, "database not made\n");
        return 1;
    }
    const QString dbPath = folder.filePath(MainData::fileName());
    {
        platform::db::Connection db;
        if (!db.open(dbPath) || !reportdb::addRecords(db, count - 9)) {
            std::fprintf(stderr, "records not added\n");
            return 1;
        }
    }
    const ReportStatement statement = ReportQueries::accessReport({});
    const platform::db::JetSql::Result translated = platform::db::JetSql::translate(statement.sql());
    const QString copyPath = folder.filePath(QStringLiteral("nocase.db"));
    if (!translated.ok || !bench::nocaseCopy(dbPath, copyPath)) {
        std::fprintf(stderr, "statement or copy for the shell not made\n");
        return 1;
    }
    const QString floorProgram =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_reports_floor"));

    std::printf("%s\naccess report over %d records (every box ticked)\n",
                qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)), count);
    std::vector<double> runRatios, readRatios, drawRatios;
    for (int run = 1; run <= runs; ++run) {
        // The report run: the grid's recordset opened on a connection of its own, its rows
        // copied once, and counted.
        QElapsedTimer timer;
        timer.start();
        platform::db::Connection own;
        platform::db::Recordset result;
        result.setCopiedWhenRun(true);
        if (!own.openReadOnly(dbPath)
            || !result.open(own, statement.sql(), platform::db::Recordset::LockType::ReadOnly, statement.params)) {
            std::fprintf(stderr, "report did not run: %s%s\n", qPrintable(own.errorText()),
                         qPrintable(result.errorText()));
            return 1;
        }
        const int listed = result.recordCount();
        const double reportRunMs = timer.nsecsElapsed() / 1e6;

        // The result's rows as printing reads them, every value of every row.
        const ResultRows printed(result);
        const int columns = int(printed.columns().size());
        qint64 nulls = 0;
        timer.restart();
        for (int r = 0; r < printed.count(); ++r)
            for (int i = 0; i < columns; ++i)
                nulls += printed.value(r, i).isNull() ? 1 : 0;
        const double readMs = timer.nsecsElapsed() / 1e6;
        // Kept for the drawing.
        MemoryRows rows;
        rows.names = printed.columns();
        rows.rows.reserve(std::size_t(listed));
        for (int r = 0; r < printed.count(); ++r) {
            QVariantList row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i)
                row << printed.value(r, i);
            rows.rows.push_back(std::move(row));
        }
        const double shell = shellMs(copyPath, translated.sql);

        // The cell texts for the floor, as the report prints them.
        const QString cells = folder.filePath(QStringLiteral("cells.tsv"));
        {
            QFile out(cells);
            out.open(QIODevice::WriteOnly);
            QByteArray text;
            for (const QVariantList &row : rows.rows) {
                for (int i = 0; i < row.size(); ++i) {
                    if (i > 0)
                        text += '\t';
                    text += ReportPrinter::valueText(row[i], i == 11).toUtf8();
                }
                text += '\n';
            }
            out.write(text);
        }

        PrintedReport report;
        report.layout = &GenelRapor();
        report.title = QStringLiteral("Genel Geçiş Raporu");
        report.captions = GenelRapor().captions();
        report.totalCaption = GenelRapor().totalCaption;
        report.rows = &rows;
        const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
        timer.restart();
        const int pages = ReportPrinter::writePdf(report, pdf);
        const double drawMs = timer.nsecsElapsed() / 1e6;

        QProcess floor;
        floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        floor.start(floorProgram, {cells, folder.filePath(QStringLiteral("floor.pdf"))});
        floor.waitForFinished(600000);
        const QList<QByteArray> floorLine = floor.readAll().trimmed().split(' ');
        const double floorMs = floorLine.value(0).toDouble();

        std::printf("run %d: report run %6.0f ms (%d rows), rows read for printing %6.0f ms, shell %6.0f ms, "
                    "ratios %5.2f and %5.2f   drawing %6.0f ms (%d pages), floor %6.0f ms (%s pages), ratio %5.2f\n",
                    run, reportRunMs, listed, readMs, shell, reportRunMs / shell, readMs / shell, drawMs, pages,
                    floorMs, floorLine.value(1).constData(), drawMs / floorMs);
        runRatios.push_back(reportRunMs / shell);
        readRatios.push_back(readMs / shell);
        drawRatios.push_back(drawMs / floorMs);
        if (run == runs && argc > 3)
            QFile::copy(pdf, QString::fromLocal8Bit(argv[3]));
    }
    std::printf("%-40s %6.2f min %5.2f median (goal: 1.0 at most)\n", "report run / sqlite3 shell",
                *std::min_element(runRatios.begin(), runRatios.end()), bench::median(runRatios));
    std::printf("%-40s %6.2f min %5.2f median (goal: 1.0 at most)\n", "rows read for printing / sqlite3 shell",
                *std::min_element(readRatios.begin(), readRatios.end()), bench::median(readRatios));
    std::printf("%-40s %6.2f min %5.2f median (goal: 1.0 at most)\n", "drawing / minimal QPdfWriter",
                *std::min_element(drawRatios.begin(), drawRatios.end()), bench::median(drawRatios));
    return 0;
}
