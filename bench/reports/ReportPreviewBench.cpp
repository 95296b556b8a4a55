// The print preview of the access report as the operator opens it: CardAdmin logged in as
// admin on the shipped database and on databases of 60,000 users with 200,000 and 1,000,000
// access records (filled with the SQLite C API), the report window's report made (every box
// ticked), then "Yazdır". Each run is a process of its own. Timed: the report's rows read
// (aside, with the bar) and, from there, the preview's first page; then the last page reached
// by the page box and a page reached by scrolling to the middle. Memory: the process's peak,
// and what it holds before the print, in the preview and after the preview is closed. The
// shipped database, whose preview is one empty page, is the floor: prints each run, the
// medians and the figures against it.
//
//   bench_report_preview [runs, 3]
// "bench_report_preview --child <folder>" is one measured run.

#include "bench/support/WindowBench.h"
#include "admin/records/reports/ReportPreview.h"
#include "admin/records/reports/frmReports.h"
#include "tests/admin/records/reports/PreviewWatch.h"

#include <QAbstractScrollArea>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <vector>

namespace {

constexpr int AdminPassword = 2468;

using bench::printFigure;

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

// Watches for the report's rows being read (the window's bar goes) and for the preview, in
// which it reaches the last page and the middle one before closing it.
class PreviewRun : public QObject {
public:
    explicit PreviewRun(QProgressBar *bar) : m_bar(bar)
    {
        bar->installEventFilter(this);
        qApp->installEventFilter(this);
    }
    ~PreviewRun() override { qApp->removeEventFilter(this); }

    QElapsedTimer sinceRead;
    double firstPage = -1;
    double lastPage = -1;
    double middlePage = -1;
    double pages = 0;
    double inPreview = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar && event->type() == QEvent::Hide && !sinceRead.isValid())
            sinceRead.start();
        auto *preview = qobject_cast<ReportPreview *>(watched);
        if (!preview || event->type() != QEvent::Show)
            return false;
        connect(preview, &ReportPreview::pageDrawn, this, [this](int) {
            if (firstPage < 0 && sinceRead.isValid())
                firstPage = bench::msSince(sinceRead);
        });
        QMetaObject::invokeMethod(preview, [this, preview] { look(*preview); }, Qt::QueuedConnection);
        return false;
    }

private:
    void look(ReportPreview &preview)
    {
        (void)QTest::qWaitFor([&] { return !preview.drawnPages().isEmpty(); }, 60000);
        pages = preview.pageCount();
        if (preview.pageCount() > 2) {
            lastPage = timeToDraw(preview, [&] { typePage(preview, preview.pageCount()); });
            auto *view = preview.findChild<QAbstractScrollArea *>();
            middlePage = timeToDraw(preview, [view] {
                view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
            });
        }
        inPreview = bench::statusMb("VmRSS");
        preview.reject();
    }

    QProgressBar *m_bar;
};

int child(const QByteArray &, const QString &folder)
{
    std::unique_ptr<ProgramStart> start;
    frmReports *shown = bench::showReports(start, folder, AdminPassword);
    if (!shown)
        return 1;
    frmReports &reports = *shown;
    QElapsedTimer step;
    step.start();
    reports.cmdMakeReport->click();
    QCoreApplication::processEvents();
    printFigure("report", bench::msSince(step));
    printFigure("before", bench::statusMb("VmRSS"));

    PreviewRun run(reports.prgReport);
    step.start();
    reports.cmdPrint->click();
    printFigure("read", run.sinceRead.isValid() ? bench::msSince(step) - run.sinceRead.elapsed() : -1);
    printFigure("first", run.firstPage);
    printFigure("last", run.lastPage);
    printFigure("middle", run.middlePage);
    printFigure("pages", run.pages);
    printFigure("preview", run.inPreview);
    printFigure("after", bench::statusMb("VmRSS"));
    printFigure("peak", bench::peakMb());
    return run.firstPage < 0 ? 1 : 0;
}

struct Size {
    const char *name;
    int records;
    QTemporaryDir folder;
    std::vector<double> read, first, last, middle, peak, before, after, preview;
    double pages = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--child")
        return bench::childSession(argc, argv, AdminPassword, child);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir config;
    Size sizes[] = {{"shipped", 0, {}, {}, {}, {}, {}, {}, {}, {}, {}, 0},
                    {"200,000", 200000, {}, {}, {}, {}, {}, {}, {}, {}, {}, 0},
                    {"1,000,000", 1000000, {}, {}, {}, {}, {}, {}, {}, {}, {}, 0}};
    for (Size &s : sizes)
        if (!bench::yearFolder(s.folder.path(), s.records)) {
            std::fprintf(stderr, "databases not made (shipped ones in " SUITE_SHIPPED_DIR ")\n");
            return 1;
        }
    std::printf("%s\naccess report's print preview (every box ticked), 60,000 users\n",
                qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    const auto runChild = [&config](const Size &s) {
        return bench::runChild({QStringLiteral("--child"), s.folder.path()}, config.path());
    };
    // The first start of each database adds the program's tables and columns: not timed.
    for (const Size &s : sizes)
        runChild(s);
    for (int run = 1; run <= runs; ++run) {
        for (Size &s : sizes) {
            const auto f = runChild(s);
            std::printf("run %d, %-9s records: rows read %7.0f ms, then first page %5.0f ms (of %.0f pages), "
                        "last page %5.0f ms, middle page %5.0f ms | memory: before the print %5.0f MB, "
                        "in the preview %5.0f MB, peak %5.0f MB, after it closed %5.0f MB\n",
                        run, s.name, f.value("read", -1), f.value("first", -1), f.value("pages"),
                        f.value("last", -1), f.value("middle", -1), f.value("before"), f.value("preview"),
                        f.value("peak"), f.value("after"));
            std::fflush(stdout);
            s.read.push_back(f.value("read", -1));
            s.first.push_back(f.value("first", -1));
            s.last.push_back(f.value("last", -1));
            s.middle.push_back(f.value("middle", -1));
            s.peak.push_back(f.value("peak"));
            s.before.push_back(f.value("before"));
            s.after.push_back(f.value("after"));
            s.preview.push_back(f.value("preview"));
            s.pages = f.value("pages");
        }
    }
    const double floorPeak = bench::median(sizes[0].peak);
    const double floorFirst = bench::median(sizes[0].first);
    std::printf("medians:\n");
    for (const Size &s : sizes) {
        const double first = bench::median(s.first);
        const double peak = bench::median(s.peak);
        std::printf("%-9s records: first page %5.0f ms after %6.0f ms of reading (%.1f x the shipped database's, "
                    "goal: 1000 ms at most); last page %5.0f ms, middle page %5.0f ms (goal: 500 ms at most); "
                    "peak %5.0f MB (%+.0f MB against the shipped database's, goal: 100 MB at most), "
                    "after the preview closed %5.0f MB (before the print %5.0f MB)\n",
                    s.name, first, bench::median(s.read), floorFirst > 0 ? first / floorFirst : 0.0,
                    bench::median(s.last), bench::median(s.middle), peak, peak - floorPeak,
                    bench::median(s.after), bench::median(s.before));
    }
    return 0;
}
