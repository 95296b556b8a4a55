// What the operator of the report window and of the personnel list waits for, timed from the
// press, in CardAdmin logged in as admin on the shipped database and on databases of 60,000
// users with 50,000, 200,000 and 1,000,000 access records (filled with the SQLite C API). Each
// run is a process of its own, one session:
// - "Rapor Oluştur" (every box ticked), to the count shown, and pressed again (the repeat
//   replaces the first result), each with the longest time the window's event loop did not
//   turn meanwhile;
// - "Yazdır", to the preview's first page; in the preview the last page by its button and a
//   middle one by the page box, then zooming in and out and paging;
// - "Kayıt Sırala" by Adi, to the sorted grid, with the longest time the window's event loop
//   did not turn meanwhile; then "Yazdır" again, to the first page and to the last;
// - "Kapat", which frees the results' copies;
// - the main window's "Personel Listesi" (60,000 users), to the preview's first page, with the
//   longest time its event loop did not turn.
// Memory: the process's peak over the session, against the shipped database's.
// The access records' users (and so their card numbers) come scattered, as people arrive.
// The floor: bench_report_query_floor, a bare client on the SQLite C API, running the same
// statements as the database layer gives them to SQLite (on a copy whose text columns compare
// with NOCASE): the whole report, the rows of its first and of its last page, the report sorted
// by Adi whole and its first page, the personnel list whole and its first page; and the sqlite3
// shell running the report into a temporary table (the floor of "Rapor Oluştur") and ordering
// that copy by Adi into another (the floor of "Kayıt Sırala"). Prints each run, then the medians,
// their ratios to the floor and the goals.
//
//   bench_report_preview [runs, 3] [record counts, 50000,200000,1000000]
// "bench_report_preview --child <folder>" is one measured session.

#include "bench/support/WindowBench.h"
#include "admin/records/reports/ReportPreview.h"
#include "admin/records/reports/ReportQueries.h"
#include "admin/records/reports/frmReports.h"
#include "platform/db/JetSql.h"
#include "tests/admin/records/reports/PreviewWatch.h"

#include <QComboBox>
#include <QLocale>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <vector>

namespace {

constexpr int AdminPassword = 2468;
// Rows on a page of the access report, and on the personnel list's first page.
constexpr int AccessPageRows = 53;
constexpr int PersonnelFirstPageRows = 51;

using bench::printFigure;

// The longest time, in milliseconds, this thread's event loop did not turn while it lived:
// a timer asks every 10 ms.
class Stall {
public:
    Stall()
    {
        m_since.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(10);
    }
    double longest()
    {
        tick();
        return m_longest;
    }

private:
    void tick()
    {
        m_longest = std::max(m_longest, bench::msSince(m_since));
        m_since.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

// Waits for the preview to draw a page after action; the milliseconds, -1 when none came.
double timeToDraw(ReportPreview &preview, const std::function<void()> &action)
{
    const qsizetype drawn = preview.drawnPages().size();
    QElapsedTimer timer;
    timer.start();
    action();
    if (!QTest::qWaitFor([&] { return preview.drawnPages().size() > drawn; }, 60000))
        return -1;
    return bench::msSince(timer);
}

void press(ReportPreview &preview, QAction *action)
{
    QTest::mouseClick(preview.toolBar->widgetForAction(action), Qt::LeftButton);
}

// A press that opens a preview: the milliseconds from the press to its first page, and in the
// preview what look times; the preview is closed after.
class PreviewFromPress : public QObject {
public:
    explicit PreviewFromPress(std::function<void(ReportPreview &)> look = {}) : m_look(std::move(look))
    {
        qApp->installEventFilter(this);
    }
    ~PreviewFromPress() override { qApp->removeEventFilter(this); }

    double firstPage = -1;
    int pages = 0;
    // The longest the event loop did not turn from the press to the first page.
    double stall = -1;

    void pressed(QAbstractButton *button)
    {
        m_stalled = std::make_unique<Stall>();
        m_sincePress.start();
        button->click();
        m_stalled.reset();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *preview = qobject_cast<ReportPreview *>(watched);
        if (!preview || event->type() != QEvent::Show)
            return false;
        connect(preview, &ReportPreview::pageDrawn, this, [this](int) {
            if (firstPage < 0) {
                firstPage = bench::msSince(m_sincePress);
                stall = m_stalled ? m_stalled->longest() : -1;
            }
        });
        QMetaObject::invokeMethod(
            preview,
            [this, preview] {
                (void)QTest::qWaitFor([&] { return !preview->drawnPages().isEmpty(); }, 60000);
                pages = preview->pageCount();
                if (m_look)
                    m_look(*preview);
                preview->reject();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(ReportPreview &)> m_look;
    QElapsedTimer m_sincePress;
    std::unique_ptr<Stall> m_stalled;
};

int child(const QByteArray &, const QString &folder)
{
    std::unique_ptr<ProgramStart> start;
    frmReports *shown = bench::showReports(start, folder, AdminPassword);
    if (!shown)
        return 1;
    printFigure("started", bench::statusMb("VmRSS"));
    frmReports &reports = *shown;
    QElapsedTimer step;
    for (const char *press : {"report", "repeat"}) {
        Stall stalled;
        step.restart();
        reports.cmdMakeReport->click();
        printFigure(press, bench::msSince(step));
        printFigure(QByteArray(press).append("Stall").constData(), stalled.longest());
        QCoreApplication::processEvents();
    }

    // The preview in the statement's order: the last page, a middle one, then zooming and paging.
    double firstPage = -1;
    {
        PreviewFromPress first([](ReportPreview &preview) {
            if (preview.pageCount() < 3)
                return;
            printFigure("last", timeToDraw(preview, [&] { press(preview, preview.actLast); }));
            printFigure("middle", timeToDraw(preview, [&] { typePage(preview, preview.pageCount() / 2); }));
            double longest = 0;
            for (QAction *a : {preview.actZoomIn, preview.actZoomIn, preview.actNext, preview.actNext,
                               preview.actZoomIn, preview.actNext, preview.actZoomOut, preview.actZoomOut,
                               preview.actZoomOut, preview.actZoomOut, preview.actPrevious, preview.actFitPage,
                               preview.actNext, preview.actNext, preview.actFitWidth, preview.actFirst})
                longest = std::max(longest, timeToDraw(preview, [&] { press(preview, a); }));
            printFigure("paging", longest);
        });
        first.pressed(reports.cmdPrint);
        firstPage = first.firstPage;
        printFigure("first", first.firstPage);
        printFigure("pages", first.pages);
    }

    // "Kayıt Sırala" by Adi.
    const int adi = reports.cmbSearchCriter->findText(QStringLiteral("Adi"));
    if (adi >= 0) {
        Stall stalled;
        step.restart();
        reports.cmbSearchCriter->setCurrentIndex(adi);
        emit reports.cmbSearchCriter->activated(adi);
        QCoreApplication::processEvents();
        printFigure("sort", bench::msSince(step));
        printFigure("sortStall", stalled.longest());
        PreviewFromPress sorted([](ReportPreview &preview) {
            if (preview.pageCount() >= 3)
                printFigure("sortedLast", timeToDraw(preview, [&] { press(preview, preview.actLast); }));
        });
        sorted.pressed(reports.cmdPrint);
        printFigure("sortedFirst", sorted.firstPage);
    }
    {
        // "Kapat": the results' copies go with the window.
        Stall stalled;
        step.restart();
        reports.cmdClose[0]->click();
        printFigure("close", bench::msSince(step));
        printFigure("closeStall", stalled.longest());
    }

    // The main window's personnel list.
    {
        PreviewFromPress personnel;
        personnel.pressed(start->mainWindow()->cmdPrint);
        printFigure("personnel", personnel.firstPage);
        printFigure("personnelStall", personnel.stall);
        printFigure("personnelPages", personnel.pages);
    }

    printFigure("after", bench::statusMb("VmRSS"));
    printFigure("peak", bench::peakMb());
    return firstPage < 0 ? 1 : 0;
}

// The floor's milliseconds and rows for a statement of the program, on database.
struct Floor {
    double ms = -1;
    long long rows = 0;
};

Floor floorOf(const QString &database, const QString &jetSql)
{
    const platform::db::JetSql::Result sql = platform::db::JetSql::translate(jetSql);
    if (!sql.ok)
        return {};
    QProcess floor;
    floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    floor.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_report_query_floor")),
                {database, sql.sql});
    if (!floor.waitForFinished(600000) || floor.exitCode() != 0)
        return {};
    const QList<QByteArray> figures = floor.readAllStandardOutput().trimmed().split(' ');
    return {figures.value(0).toDouble(), figures.value(1).toLongLong()};
}

// Milliseconds of each statement of script in the sqlite3 shell on database (its ".timer").
std::vector<double> shellTimes(const QString &database, const QString &script)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database});
    shell.write(".timer on\n" + script.toUtf8());
    shell.closeWriteChannel();
    std::vector<double> times;
    if (!shell.waitForFinished(900000) || shell.exitCode() != 0)
        return times;
    for (const QByteArray &line : shell.readAllStandardOutput().split('\n'))
        if (line.startsWith("Run Time: real "))
            times.push_back(line.mid(15).split(' ').value(0).toDouble() * 1000);
    return times;
}

// 60,000 users and records access records over them, in the shipped database of folder: the
// records come as people arrive, each of another user (and card) than the one before.
bool scatteredYear(const QString &folder, int records)
{
    if (!bench::copyShipped(folder))
        return false;
    if (records == 0)
        return true;
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("TQ200IP_DB10.mdb")));
    const QByteArray rows =
        "INSERT INTO AccessDatas (ID, \"Kart ID\", \"Cihaz ID\", \"Gecis Tipi\", Tarih) "
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < "
        + QByteArray::number(records)
        + "), p(x, id) AS (SELECT x, 1 + (x * 40503 + x / 7 * 7919) % 60000 FROM n) "
          "SELECT id, 1000000 + 7 * id, 1 + x % 9, 1 + x % 2, "
          "datetime('2023-01-01 00:00:00', '+' || (x * 13) || ' seconds') FROM p";
    const bool ok = sqlite3_open(path.constData(), &db) == SQLITE_OK && bench::exec(db, "BEGIN")
                    && bench::exec(db, "INSERT INTO Users (ID, \"Kart ID\", Adi, Soyadi, Sifre) WITH RECURSIVE "
                                       "n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60000) "
                                       "SELECT x, 1000000 + 7 * x, 'Ad' || x, 'Soyad' || x, 1000 + x FROM n")
                    && bench::exec(db, rows.constData()) && bench::exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

struct Size {
    const char *name;
    int records;
    QTemporaryDir folder;
    QHash<QByteArray, std::vector<double>> figures;
    QHash<QByteArray, std::vector<double>> floors;

    void add(const QHash<QByteArray, double> &f)
    {
        for (auto it = f.cbegin(); it != f.cend(); ++it)
            figures[it.key()].push_back(it.value());
    }
    double median(const char *name) const
    {
        const auto it = figures.constFind(name);
        return it == figures.cend() ? -1 : bench::median(*it);
    }
    double floorMedian(const char *name) const
    {
        const auto it = floors.constFind(name);
        return it == floors.cend() ? -1 : bench::median(*it);
    }

    // The floors of the statements this session's presses wait for.
    void runFloors()
    {
        const QString copy = QDir(folder.path()).filePath(QStringLiteral("nocase.db"));
        if (!bench::nocaseCopy(QDir(folder.path()).filePath(QStringLiteral("TQ200IP_DB10.mdb")), copy))
            return;
        const ReportStatement access = ReportQueries::accessReport({});
        const QString report = access.sql();
        const QString sorted = access.select + QStringLiteral(" ORDER BY [Adi], ") + access.order;
        const QString personnel = ReportQueries::personnelList().sql();
        const Floor whole = floorOf(copy, report);
        const long long onLast = whole.rows % AccessPageRows == 0 ? AccessPageRows : whole.rows % AccessPageRows;
        const QString firstPage = QStringLiteral(" LIMIT %1").arg(AccessPageRows);
        const QString lastPage =
            QStringLiteral(" LIMIT %1 OFFSET %2").arg(AccessPageRows).arg(std::max(0LL, whole.rows - onLast));
        const struct {
            const char *name;
            QString sql;
        } statements[] = {
            {"report", report},
            {"first", report + firstPage},
            {"last", report + lastPage},
            {"sort", sorted},
            {"sortFirst", sorted + firstPage},
            {"personnel", personnel},
            {"personnelFirst", personnel + QStringLiteral(" LIMIT %1").arg(PersonnelFirstPageRows)},
        };
        floors["report"].push_back(whole.ms);
        for (const auto &s : statements)
            if (qstrcmp(s.name, "report") != 0)
                floors[s.name].push_back(floorOf(copy, s.sql).ms);
        // The shell: the report into a temporary table, then that copy ordered by Adi into another.
        const std::vector<double> shell = shellTimes(
            copy, QStringLiteral("CREATE TEMP TABLE c AS %1;\nCREATE TEMP TABLE s AS SELECT * FROM c "
                                 "ORDER BY Adi COLLATE NOCASE, rowid;\n")
                      .arg(platform::db::JetSql::translate(report).sql));
        if (shell.size() == 2) {
            floors["shellCopy"].push_back(shell[0]);
            floors["shellSort"].push_back(shell[1]);
        }
        QFile::remove(copy);
    }
};

double ratio(double ms, double floor)
{
    return ms >= 0 && floor > 0 ? ms / floor : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--child")
        return bench::childSession(argc, argv, AdminPassword, child);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QList<QByteArray> counts =
        QByteArray(argc > 2 ? argv[2] : "50000,200000,1000000").split(',');
    QTemporaryDir config;
    std::vector<QByteArray> names{"shipped"};
    std::vector<int> records{0};
    for (const QByteArray &c : counts) {
        records.push_back(c.toInt());
        names.push_back(QLocale(QLocale::English).toString(c.toInt()).toLatin1());
    }
    std::vector<Size> sizes(records.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        sizes[i].name = names[i].constData();
        sizes[i].records = records[i];
    }
    for (Size &s : sizes)
        if (!scatteredYear(s.folder.path(), s.records)) {
            std::fprintf(stderr, "databases not made (shipped ones in " SUITE_SHIPPED_DIR ")\n");
            return 1;
        }
    std::printf("%s\nthe report window's waits from the press (every box ticked), 60,000 users\n",
                qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    const auto runChild = [&config](const Size &s) {
        return bench::runChild({QStringLiteral("--child"), s.folder.path()}, config.path());
    };
    // The first start of each database adds the program's tables and columns: not timed.
    for (const Size &s : sizes)
        runChild(s);
    for (int run = 1; run <= runs; ++run) {
        for (Size &s : sizes) {
            const QHash<QByteArray, double> f = runChild(s);
            s.add(f);
            s.runFloors();
            std::printf("run %d, %-9s records: report %6.0f ms (still at most %5.0f ms), repeat %6.0f ms "
                        "(still at most %5.0f ms) | Yazdır: first page %5.0f ms (of %.0f pages), "
                        "last %5.0f ms, middle %5.0f ms, zoom and paging at most %5.0f ms | sort %6.0f ms, "
                        "event loop still at most %5.0f ms, then first page %5.0f ms, last %5.0f ms | "
                        "personnel list: first page %5.0f ms (of %.0f pages), still at most %5.0f ms | "
                        "memory: peak %5.0f MB\n",
                        run, s.name, f.value("report", -1), f.value("reportStall", -1), f.value("repeat", -1),
                        f.value("repeatStall", -1), f.value("first", -1), f.value("pages"),
                        f.value("last", -1), f.value("middle", -1), f.value("paging", -1), f.value("sort", -1),
                        f.value("sortStall", -1), f.value("sortedFirst", -1), f.value("sortedLast", -1),
                        f.value("personnel", -1), f.value("personnelPages"), f.value("personnelStall", -1),
                        f.value("peak"));
            std::fflush(stdout);
        }
    }
    const double shippedPeak = sizes[0].median("peak");
    std::printf("medians, and their ratios to the bare client's floor (the same statements):\n");
    for (const Size &s : sizes) {
        std::printf("%-9s records:\n", s.name);
        const struct {
            const char *what;
            const char *figure;
            const char *floor;
            const char *goal;
        } lines[] = {
            {"Rapor Oluştur", "report", "shellCopy", "1.0 (shell: into a temporary table)"},
            {"  (against the bare client reading it)", "report", "report", ""},
            {"  event loop still during it", "reportStall", "", "250 ms at most"},
            {"Rapor Oluştur again", "repeat", "shellCopy", "1.0 (shell: into a temporary table)"},
            {"  event loop still during it", "repeatStall", "", "250 ms at most"},
            {"Yazdır to the first page", "first", "first", "1000 ms at most"},
            {"the last page", "last", "last", "1000 ms at most"},
            {"a middle page", "middle", "last", "1000 ms at most"},
            {"zooming and paging, each", "paging", "first", "1000 ms at most"},
            {"Kayıt Sırala by Adi", "sort", "shellSort", "1.5 (shell: the copy ordered into a table)"},
            {"  (against the bare client's sorted report)", "sort", "sort", ""},
            {"  event loop still during it", "sortStall", "", "250 ms at most"},
            {"Yazdır sorted, first page", "sortedFirst", "sortFirst", "1000 ms at most"},
            {"Yazdır sorted, last page", "sortedLast", "last", "1000 ms at most"},
            {"Kapat (the copies freed)", "close", "", "250 ms at most"},
            {"Personel Listesi, first page", "personnel", "personnelFirst", "1000 ms at most"},
            {"  (the whole list)", "personnel", "personnel", ""},
            {"  event loop still until then", "personnelStall", "", "250 ms at most"},
        };
        for (const auto &l : lines) {
            const double ms = s.median(l.figure);
            if (ms < 0)
                continue;
            if (*l.floor) {
                const double floor = s.floorMedian(l.floor);
                std::printf("  %-32s %7.0f ms, floor %7.1f ms, ratio %7.2f%s%s\n", l.what, ms, floor,
                            ratio(ms, floor), *l.goal ? "; goal: " : "", l.goal);
            } else {
                std::printf("  %-32s %7.0f ms%s%s\n", l.what, ms, *l.goal ? "; goal: " : "", l.goal);
            }
        }
        const double peak = s.median("peak");
        std::printf("  %-32s %7.0f MB (%+.0f MB against the shipped database's; goal: 100 MB at most)\n",
                    "peak memory", peak, peak - shippedPeak);
    }
    return 0;
}
