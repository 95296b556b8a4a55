// The all-users send of 60,000 users as the operator runs it: CardAdmin started and logged in,
// the users page shown and its "Gönder" (cmdSendUserAll) pressed, the status line and the bar
// drawn offscreen, to reader 1 on a bare reader line in its own process
// (bench_reader_responder), over loopback TCP and over a pseudo-terminal linked as COM1. Then
// the floor, a blocking client in its own process (bench_transfer_floor) sending the very
// frames the send sent over the same transport. Prints each run with how often the status
// line and the bar were drawn, the ratios and the time spent reading the users alone.
//
//   bench_transfer [users, 60000] [runs, 3] [tcp|pty, both]

#include "bench/support/BenchSupport.h"
#include "bench/support/WindowBench.h"
#include "admin/devices/SettingsPage.h"
#include "admin/transfer/TransferButtons.h"
#include "admin/transfer/UserRows.h"
#include "cardadmin/MainStartup.h"
#include "reader/link/ReaderLink.h"
#include "suite/DeviceRec.h"
#include "suite/Devices.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "tests/support/LoopbackReader.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr int AdminPassword = 2468;

// The started-up database with users 1..count (a rights row at reader 1 for every other one),
// written in one transaction.
bool fillUsers(const QString &path, int count)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    bool ok = bench::exec(db, "BEGIN") && bench::exec(db, "DELETE FROM Users")
        && bench::exec(db, "DELETE FROM UsersAccess");
    sqlite3_stmt *user = nullptr;
    sqlite3_stmt *right = nullptr;
    ok = ok
        && sqlite3_prepare_v2(db,
                              "INSERT INTO Users (ID, [Kart ID], Sifre, Adi, Soyadi, [Grup No]) "
                              "VALUES (?, ?, ?, ?, ?, 1)",
                              -1, &user, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db,
                              "INSERT INTO UsersAccess (ID, [Kart ID], [Cihaz No], Giris, Cikis) "
                              "VALUES (?, ?, 1, -1, 0)",
                              -1, &right, nullptr) == SQLITE_OK;
    for (int id = 1; ok && id <= count; ++id) {
        const QByteArray first = "Ad" + QByteArray::number(id);
        sqlite3_reset(user);
        sqlite3_bind_int(user, 1, id);
        sqlite3_bind_int64(user, 2, 1000000 + id);
        sqlite3_bind_int(user, 3, id % 10000);
        sqlite3_bind_text(user, 4, first.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(user, 5, "Soyad", -1, SQLITE_STATIC);
        ok = sqlite3_step(user) == SQLITE_DONE;
        if (ok && id % 2 == 0) {
            sqlite3_reset(right);
            sqlite3_bind_int(right, 1, id);
            sqlite3_bind_int64(right, 2, 1000000 + id);
            ok = sqlite3_step(right) == SQLITE_DONE;
        }
    }
    sqlite3_finalize(user);
    sqlite3_finalize(right);
    ok = ok && bench::exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// Processor time of this process or of its children that were waited for, in milliseconds.
double cpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Counts the paints of the controls it watches.
class DrawCount : public QObject {
public:
    int status = 0;
    int bar = 0;
    QLabel *label = nullptr;
    QProgressBar *progress = nullptr;

    void watch(QLabel *l, QProgressBar *p)
    {
        label = l;
        progress = p;
        l->installEventFilter(this);
        p->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            status += watched == label ? 1 : 0;
            bar += watched == progress ? 1 : 0;
        }
        return false;
    }
};

// Reader 1 of the window on the line, the link open: TCP at its port, or serial on COM1 linked
// to its terminal.
void pointReaderAt(frmMain &window, const QString &folder, const QString &kind, const QString &where)
{
    DeviceRec &rec = *window.devices().record(1);
    if (kind == QLatin1String("tcp")) {
        testsupport::setLoopbackReader(rec, quint16(where.toUInt()));
    } else {
        rec.Active = 1;
        rec.PortType = 0;
        rec.PortNumberIndex = 0;
        const QString com1 = QDir(folder).filePath(QStringLiteral("COM1"));
        QFile::remove(com1);
        QFile::link(where, com1);
    }
    window.settingsPage()->ShowDeviceSettings(1);
    // Connected as before a send (the bare line does not answer the settings read of the
    // connect test).
    window.link().TogglePortConnection();
}

struct Figures {
    std::vector<double> sends, floors, ratios;
    bool same = true;
};

} // namespace

int main(int argc, char **argv)
{
    // Offscreen, on a screen of an operator's size: the status line and the bar are in view.
    QTemporaryDir screenDir;
    QFile screen(screenDir.filePath(QStringLiteral("screen.json")));
    if (screen.open(QIODevice::WriteOnly))
        screen.write("{ \"screens\": [ { \"name\": \"Screen\", \"x\": 0, \"y\": 0, \"width\": 1920, "
                     "\"height\": 1080 } ] }\n");
    screen.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen.fileName()));
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 60000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QString benchDir = QCoreApplication::applicationDirPath();
    QStringList kinds{QStringLiteral("tcp"), QStringLiteral("pty")};
    if (argc > 3)
        kinds = QStringList{QString::fromLatin1(argv[3])};

    QTemporaryDir folder;
    QTemporaryDir settings;
    appdb::startWithCleanSettings(settings.path(), QStringLiteral("CardAdminBench"), AdminPassword);
    if (!bench::copyShipped(folder.path())) {
        std::fprintf(stderr, "shipped databases not found in " SUITE_SHIPPED_DIR "\n");
        return 1;
    }
    {
        // The program's tables and columns first, then the users.
        Language language(folder.path());
        MainData data(folder.path());
        MainStartup startup(data, language);
        if (!startup.runBeforeLogin())
            return 1;
        startup.runAfterLogin();
    }
    if (!fillUsers(QDir(folder.path()).filePath(MainData::fileName()), count)) {
        std::fprintf(stderr, "users not written\n");
        return 1;
    }

    testsupport::ScriptedPrompt prompt;
    auto start = bench::startAsAdmin(folder.path(), AdminPassword);
    frmMain *window = start ? start->mainWindow() : nullptr;
    if (!window)
        return 1;
    window->TabMain->setCurrentIndex(frmMain::UsersPageIndex);
    QCoreApplication::processEvents();
    QPushButton *send = window->transferButtons()->cmdSendUserAll;
    DrawCount draws;
    draws.watch(window->lblStatus, window->PrBar);

    std::printf("%s\n", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    std::map<QString, Figures> byKind;
    const QString done = QStringLiteral("Kullanıcı bilgileri gönderme işlemi tamamlandı!");
    for (const QString &kind : std::as_const(kinds)) {
        Figures &f = byKind[kind];
        for (int run = 1; run <= runs; ++run) {
            const QString dump = QDir(folder.path()).filePath(QStringLiteral("frames.txt"));
            QFile::remove(dump);
            bench::Responder line(kind, {QStringLiteral("--dump"), dump});
            if (line.where().isEmpty()) {
                std::fprintf(stderr, "responder did not start\n");
                return 1;
            }
            pointReaderAt(*window, folder.path(), kind, line.where());
            const auto ended = [&line, &kind] { return kind == QLatin1String("tcp") ? line.closed() : line.report(); };
            draws.status = draws.bar = 0;
            prompt.shown.clear();

            QElapsedTimer timer;
            timer.start();
            const double cpuBefore = cpuMs(RUSAGE_SELF);
            send->click();
            const double sendMs = bench::msSince(timer);
            const double sendCpu = cpuMs(RUSAGE_SELF) - cpuBefore;
            const int statusDraws = draws.status, barDraws = draws.bar;
            window->link().ClosePort();
            const QByteArray sent = ended();

            const double childCpuBefore = cpuMs(RUSAGE_CHILDREN);
            QProcess floor;
            floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            floor.start(QDir(benchDir).filePath(QStringLiteral("bench_transfer_floor")),
                        {kind, line.where(), dump});
            floor.waitForFinished(600000);
            const double floorMs = floor.readAll().trimmed().split(' ').value(1).toDouble();
            const QByteArray replayed = ended();
            const double floorCpu = cpuMs(RUSAGE_CHILDREN) - childCpuBefore;
            f.same = f.same && sent == replayed && prompt.last() == done;
            if (prompt.last() != done)
                std::fprintf(stderr, "%s\n", qPrintable(prompt.shown.join(QLatin1Char('|'))));

            std::printf("%s run %d: send %6.0f ms (processor %5.0f ms, status drawn %d, bar drawn %d)   "
                        "floor %6.0f ms (processor %5.0f ms)   ratio %5.2f   [%s | %s]\n",
                        qPrintable(kind), run, sendMs, sendCpu, statusDraws, barDraws, floorMs, floorCpu,
                        sendMs / floorMs, sent.constData(), replayed.constData());
            std::fflush(stdout);
            f.sends.push_back(sendMs);
            f.floors.push_back(floorMs);
            f.ratios.push_back(sendMs / floorMs);
        }
    }

    // The send's reading alone, the least of five.
    double listMs = 1e9, rightsMs = 1e9;
    qsizetype listed = -1;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer reading;
        reading.start();
        const auto list = UserRows::readUserList(window->data().MainConnection);
        listMs = std::min(listMs, bench::msSince(reading));
        listed = list ? list->size() : -1;
        reading.start();
        const UserRows::ReaderRights rights(window->data().MainConnection, 1);
        rightsMs = std::min(rightsMs, bench::msSince(reading));
    }

    bool same = true;
    std::printf("%-44s %d users\n", "all-users send from the users page", count);
    for (const auto &[kind, f] : byKind) {
        same = same && f.same;
        std::printf("%s %-40s %8.0f ms (median of %d)%s\n", qPrintable(kind), "whole send",
                    bench::median(f.sends), runs, f.same ? "" : " (FRAMES DIFFER OR THE SEND FAILED)");
        std::printf("%s %-40s %8.0f ms\n", qPrintable(kind), "floor: bare client, same frames",
                    bench::median(f.floors));
        std::printf("%s %-40s %8.2f min %5.2f median (goal: 1.5 at most)\n", qPrintable(kind),
                    "whole send / floor", *std::min_element(f.ratios.begin(), f.ratios.end()),
                    bench::median(f.ratios));
    }
    std::printf("%-44s %8.1f ms (%lld users)\n", "reading the user list alone", listMs, (long long)listed);
    std::printf("%-44s %8.1f ms\n", "reading the reader's rights alone", rightsMs);
    return same ? 0 : 1;
}
