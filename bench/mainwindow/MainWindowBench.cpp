// CardAdmin from the login's return to the shown main window, on the shipped database and on
// one holding 1,000,000 access records and 60,000 users (filled with the SQLite C API), each
// start in its own process, the first start apart; with the records page first shown (its grid
// and count are read then), the users page's refresh and the pass-counter window; and on the
// large database, the delay between the end of a 2,000 record download's store and the erase
// ("EM") the fake reader receives. The shipped database is the floor: prints each run, the
// medians, the ratio and the peak memory.
//
//   bench_mainwindow [runs, 3]
// "bench_mainwindow --child <folder>" is the measured start; "--erase <folder>" the download.

#include "bench/support/BenchSupport.h"
#include "bench/support/WindowBench.h"
#include "admin/devices/SettingsPage.h"
#include "admin/personnel/UsersPage.h"
#include "admin/records/RecordsPage.h"
#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "suite/DeviceRec.h"
#include "suite/Devices.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/LoopbackReader.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/fake/FakeOfflineStream.h"
#include "tests/support/fake/FakeReader.h"
#include "tests/support/fake/FakeRecordMemory.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int AdminPassword = 2468;

// A program folder with the shipped databases; with rows, 60,000 users and 1,000,000 access
// records over a year.
bool makeFolder(const QString &folder, bool rows)
{
    return bench::yearFolder(folder, rows ? 1000000 : 0);
}

using bench::printFigure;

// Login's return to the shown main window, in ms, and the peak memory.
int childStart(const QString &folder)
{
    QElapsedTimer sinceLogin;
    auto start = bench::startAsAdmin(folder, AdminPassword, &sinceLogin);
    frmMain *window = start ? start->mainWindow() : nullptr;
    if (!window)
        return 1;
    printFigure("shown", sinceLogin.nsecsElapsed() / 1e6);
    // The records page first shown (its grid and count are read then), the users page's
    // refresh and the pass-counter window over the same tables.
    QElapsedTimer step;
    step.start();
    window->TabMain->setCurrentIndex(frmMain::RecordsPageIndex);
    QCoreApplication::processEvents();
    printFigure("records", step.nsecsElapsed() / 1e6);
    step.start();
    window->usersPage()->cmdRefresh->click();
    QCoreApplication::processEvents();
    printFigure("refresh", step.nsecsElapsed() / 1e6);
    step.start();
    window->mnuAccessCounters->trigger();
    QCoreApplication::processEvents();
    printFigure("counters", step.nsecsElapsed() / 1e6);
    printFigure("peak", bench::peakMb());
    return 0;
}

// A 2,000-record download of reader 1 through the records page: from the end of the store to
// the erase's frame.
int childErase(const QString &folder)
{
    testsupport::FakeReader fake;
    if (!fake.listen())
        return 1;
    testsupport::FakeRecordMemory::install(fake);
    testsupport::FakeOfflineStream streamer(fake);
    const QDateTime first(QDate(2026, 5, 6), QTime(7, 0, 0));
    for (int i = 0; i < 2000; ++i)
        fake.reader(1)->offlineRecords
            << testsupport::FakeOfflineStream::record(1, 1, quint32(1000007 + 7 * i), first.addSecs(i));
    auto start = bench::startAsAdmin(folder, AdminPassword);
    frmMain *window = start ? start->mainWindow() : nullptr;
    if (!window)
        return 1;
    testsupport::setLoopbackReader(*window->devices().record(1), fake.tcpPort());
    window->settingsPage()->ShowDeviceSettings(1);
    RecordsPage *page = window->recordsPage();
    page->setDownloadPause(0);
    window->TabMain->setCurrentIndex(4);
    QElapsedTimer sinceStore;
    bool stored = false;
    double delay = -1;
    QObject::connect(window->PrBar, &QProgressBar::valueChanged, window, [&](int value) {
        if (!stored && value == 2000 && page->lblProcess->text().startsWith(QStringLiteral("Offline Kayıtlar Veritabanına Ekleniyor"))) {
            stored = true;
            sinceStore.start();
        }
    });
    QObject::connect(&fake, &testsupport::FakeReader::frameReceived, window, [&](const QByteArray &frame) {
        if (frame.mid(1, 2) == "EM" && stored && delay < 0)
            delay = sinceStore.nsecsElapsed() / 1e6;
    });
    page->cmdReadData->click();
    printFigure("erase", delay);
    return delay < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && (QByteArray(argv[1]) == "--child" || QByteArray(argv[1]) == "--erase"))
        return bench::childSession(argc, argv, AdminPassword, [](const QByteArray &mode, const QString &folder) {
            return mode == "--child" ? childStart(folder) : childErase(folder);
        });
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    bench::Folders folders;
    if (!folders.make(makeFolder, "1,000,000 access records, 60,000 users"))
        return 1;
    const QString &shipped = folders.shipped.path(), &large = folders.large.path(), &config = folders.config.path();
    std::vector<double> small, big, ratios, erase, tabSmall, tabBig;
    double peakSmall = 0, peakBig = 0;
    // The first start of each database adds the program's tables and columns (to 60,000 users
    // in the large one): timed apart from the later starts.
    {
        const auto a = bench::runChild({QStringLiteral("--child"), shipped}, config);
        const auto b = bench::runChild({QStringLiteral("--child"), large}, config);
        const double sa = a.value("shown", -1), sb = b.value("shown", -1);
        std::printf("first start: login to main window: shipped %7.0f ms, large %7.0f ms, ratio %.2f\n", sa, sb,
                    sa > 0 ? sb / sa : 0.0);
        std::fflush(stdout);
    }
    for (int run = 1; run <= runs; ++run) {
        const auto a = bench::runChild({QStringLiteral("--child"), shipped}, config);
        const auto b = bench::runChild({QStringLiteral("--child"), large}, config);
        const auto e = bench::runChild({QStringLiteral("--erase"), large}, config);
        const double sa = a.value("shown", -1), sb = b.value("shown", -1);
        peakSmall = std::max(peakSmall, a.value("peak"));
        peakBig = std::max(peakBig, b.value("peak"));
        std::printf("run %d: login to main window: shipped %7.0f ms, large %7.0f ms, ratio %.2f | "
                    "records tab first shown %4.0f / %4.0f ms | users refresh %4.0f / %4.0f ms | "
                    "counter window %4.0f / %4.0f ms | store end to erase %6.0f ms\n",
                    run, sa, sb, sa > 0 ? sb / sa : 0.0, a.value("records", -1), b.value("records", -1),
                    a.value("refresh", -1), b.value("refresh", -1), a.value("counters", -1),
                    b.value("counters", -1), e.value("erase", -1));
        tabSmall.push_back(a.value("records", -1));
        tabBig.push_back(b.value("records", -1));
        small.push_back(sa);
        big.push_back(sb);
        ratios.push_back(sa > 0 ? sb / sa : 0.0);
        erase.push_back(e.value("erase", -1));
        std::fflush(stdout);
    }
    std::printf("%-44s %8.0f ms\n", "later starts, login to main window, shipped", bench::median(small));
    std::printf("%-44s %8.0f ms\n", "later starts, 1,000,000 records", bench::median(big));
    std::printf("%-44s %8.2f (goal: 2 at most)\n", "large / shipped", bench::median(ratios));
    std::printf("%-44s %8.0f ms shipped, %.0f ms large\n", "records tab first shown", bench::median(tabSmall),
                bench::median(tabBig));
    std::printf("%-44s %8.0f ms (goal: about 1000 at most)\n", "store end to erase, large", bench::median(erase));
    std::printf("%-44s %8.0f MB shipped, %.0f MB large\n", "peak memory", peakSmall, peakBig);
    return 0;
}
