// What a wait for another program's lock costs the window that waits: the CPU time of the
// program's process while another connection holds the database (BEGIN EXCLUSIVE) for N
// seconds, against the same window left idle for N seconds. Three windows, each in a process
// of its own: CardAdmin's main window saving a user (the wait on the window's thread, its
// status line counting), CardAdmin's report window making a report (the query aside, the
// window's bar) and LogCollector's window at its start (the wait said in its list). Offscreen,
// and on an X server: the one DISPLAY names, else an Xvfb started for the run when there is
// one. The floor: a bare SQLite client (C API, sqlite3_busy_timeout) waiting as long on the
// same lock. Prints each window's % of a core idle and waiting and the ratio of the two.
//
//   bench_lockwait [seconds, 15]
// "bench_lockwait <main|report|collector|floor> <folder> <seconds>" is one measured process.

#include "bench/support/BenchSupport.h"
#include "bench/support/WindowBench.h"
#include "admin/personnel/UsersPage.h"
#include "admin/records/reports/frmReports.h"
#include "cardadmin/frmMain.h"
#include "collector/frmTransferRecordsV10.h"
#include "platform/db/Session.h"
#include "platform/ui/WaitPainting.h"
#include "tests/support/XServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int AdminPassword = 2468;

using bench::printFigure;

// CPU time of this process (every thread), in ms.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Runs step and prints the CPU time and the wall time it took as "<name>_cpu", "<name>_wall".
void measure(const char *name, const std::function<void()> &step)
{
    QElapsedTimer wall;
    const double cpu = cpuMs();
    wall.start();
    step();
    printFigure((QByteArray(name) + "_cpu").constData(), cpuMs() - cpu);
    printFigure((QByteArray(name) + "_wall").constData(), bench::msSince(wall));
}

// The window's event loop, with nothing to do, for seconds.
void idle(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

// Another program's exclusive transaction on the database, from a connection of its own.
class Holder {
public:
    explicit Holder(const QString &path)
    {
        m_held = sqlite3_open(QFile::encodeName(path).constData(), &m_db) == SQLITE_OK
                 && bench::exec(m_db, "BEGIN EXCLUSIVE");
    }
    ~Holder()
    {
        bench::exec(m_db, "ROLLBACK");
        sqlite3_close(m_db);
    }
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;
    bool held() const { return m_held; }

private:
    sqlite3 *m_db = nullptr;
    bool m_held = false;
};

QString mainDatabase(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("TQ200IP_DB10.mdb"));
}

// step, measured as "wait", while another connection holds the database.
int whileHeld(const QString &folder, const std::function<void()> &step)
{
    const Holder other(mainDatabase(folder));
    if (!other.held())
        return 1;
    measure("wait", step);
    return 0;
}

// The users page showing the first user with his first name edited, idle; then "Kaydet"
// while the database is held (the save waits, then says it could not).
int mainWindow(const QString &folder, int seconds)
{
    auto start = bench::startAsAdmin(folder, AdminPassword);
    frmMain *window = start ? start->mainWindow() : nullptr;
    if (!window)
        return 1;
    window->TabMain->setCurrentIndex(frmMain::UsersPageIndex);
    UsersPage *users = window->usersPage();
    users->txtFields[3]->setText(QStringLiteral("Deniz"));
    emit users->txtFields[3]->textEdited(QStringLiteral("Deniz"));
    QCoreApplication::processEvents();
    measure("idle", [&] { idle(seconds); });
    return whileHeld(folder, [&] { users->cmdUpdate->click(); });
}

// The report window shown, idle; then "Rapor Oluştur" while the database is held (the query
// waits aside, the window paints its bar).
int reportWindow(const QString &folder, int seconds)
{
    std::unique_ptr<ProgramStart> start;
    frmReports *reports = bench::showReports(start, folder, AdminPassword);
    if (!reports)
        return 1;
    measure("idle", [&] { idle(seconds); });
    return whileHeld(folder, [&] { reports->cmdMakeReport->click(); });
}

// LogCollector's window loaded and shown, idle; then a start of the window while the
// database is held (the start waits, its list saying so, then says it could not).
int collectorWindow(const QString &folder, int seconds)
{
    {
        collector::frmTransferRecordsV10 window(folder);
        if (window.Form_Load() != collector::frmTransferRecordsV10::LoadResult::Loaded)
            return 1;
        window.show();
        QCoreApplication::processEvents();
        measure("idle", [&] { idle(seconds); });
    }
    collector::frmTransferRecordsV10 window(folder);
    return whileHeld(folder, [&] { window.Form_Load(); });
}

// The floor: a bare SQLite client whose write waits for the held database as long.
int floorClient(const QString &folder, int seconds)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(mainDatabase(folder)).constData(), &db) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(db, seconds * 1000);
    const int result = whileHeld(folder, [&] {
        sqlite3_exec(db, "DELETE FROM AccessDatas WHERE ID = -1", nullptr, nullptr, nullptr);
    });
    sqlite3_close(db);
    return result;
}

// Every wait lasts the given seconds, then fails as "in use"; the windows paint during it as
// in the programs.
int child(const QByteArray &mode, const QString &folder, int seconds)
{
    const platform::ui::WaitPainting painting;
    platform::db::Session::setBusyTimeoutMs(seconds * 1000);
    if (mode == "main")
        return mainWindow(folder, seconds);
    if (mode == "report")
        return reportWindow(folder, seconds);
    if (mode == "collector")
        return collectorWindow(folder, seconds);
    return floorClient(folder, seconds);
}

// A program folder with the shipped databases, 60,000 users and 100,000 access records.
bool makeFolder(const QString &folder, bool)
{
    return bench::yearFolder(folder, 100000);
}

// An X server for the run: DISPLAY's, else an Xvfb of our own on a free display.
class XServer {
public:
    XServer()
    {
        m_display = qEnvironmentVariable("DISPLAY");
        if (m_display.isEmpty()) {
            m_xvfb = std::make_unique<testsupport::Xvfb>(QSize(1600, 1200));
            m_display = m_xvfb->display();
        }
    }
    QString display() const { return m_display; }

private:
    std::unique_ptr<testsupport::Xvfb> m_xvfb;
    QString m_display;
};

double percent(double cpu, double wall)
{
    return wall > 0 ? 100 * cpu / wall : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 3)
        return bench::childSession(argc, argv, AdminPassword, [argv](const QByteArray &mode, const QString &folder) {
            return child(mode, folder, std::max(1, std::atoi(argv[3])));
        });
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    bench::Folders folders;
    if (!folders.make(makeFolder, "60,000 users, 100,000 access records"))
        return 1;
    const QString &folder = folders.large.path(), &config = folders.config.path();
    // The first start adds the program's tables and columns: not measured.
    bench::runChild({QStringLiteral("main"), folder, QStringLiteral("1")}, config);
    const XServer x;
    const QString n = QString::number(seconds);
    const auto floor = bench::runChild({QStringLiteral("floor"), folder, n}, config);
    std::printf("lock held %d s; floor (a bare SQLite client waiting): %.2f %% of a core\n", seconds,
                percent(floor.value("wait_cpu"), floor.value("wait_wall")));
    QStringList displays{QString()};
    if (!x.display().isEmpty())
        displays << x.display();
    else
        std::printf("no X server (DISPLAY unset, no Xvfb): offscreen only\n");
    std::printf("%-10s %-22s %10s %10s %12s %10s   (goal: a wait under 5 %% of a core)\n", "platform", "window",
                "idle %", "wait %", "wait / idle", "wait s");
    for (const QString &display : displays) {
        for (const QByteArray mode : {"main", "report", "collector"}) {
            const auto f = bench::runChild({QString::fromLatin1(mode), folder, n}, config, display);
            const double idlePercent = percent(f.value("idle_cpu"), f.value("idle_wall"));
            const double waitPercent = percent(f.value("wait_cpu"), f.value("wait_wall"));
            std::printf("%-10s %-22s %10.2f %10.2f %12.1f %10.1f\n", display.isEmpty() ? "offscreen" : "xcb",
                        mode == "main" ? "CardAdmin main window" : mode == "report" ? "CardAdmin reports" : "LogCollector",
                        idlePercent, waitPercent, idlePercent > 0 ? waitPercent / idlePercent : 0.0,
                        f.value("wait_wall") / 1000);
            std::fflush(stdout);
        }
    }
    return 0;
}
