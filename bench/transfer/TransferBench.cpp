// The all-users send of 60,000 users as the operator runs it: CardAdmin started and logged in,
// the users page shown and its "Gönder" (cmdSendUserAll) pressed, the status line and the bar
// drawn offscreen, to reader 1 on a bare reader line in its own process
// (bench_reader_responder), over loopback TCP and over a pseudo-terminal linked as COM1. Then
// the floor, a blocking client in its own process (bench_transfer_floor) sending the very
// frames the send sent over the same transport. Prints each run with how often the status
// line and the bar were drawn, the ratios and the time spent reading the users alone.
//
// Then the receive of the same users over TCP as the operator runs it: "Al" (cmdReceiveUser)
// pressed with the count in its box, each user read back from the bare line and stored, timed
// from the press to the closing message; its floor, a blocking client reading the same frames
// and storing them with SQLite's C API as the program does (bench_receive_floor), on a copy
// of the same database. With strace at hand, one more run of each counts the system calls of
// the program (all its threads) and of the floors: a frame of the send, a user of the receive.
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
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>

#include <signal.h>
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

// The system calls of a process, counted by strace (-c -f, all its threads): attached to a
// running process until calls(), or running a program (wrap). -1 when strace is not there.
class Syscalls {
public:
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty(); }

    // Attaches to a running process; returns once attached.
    bool attach(qint64 pid)
    {
        m_strace.start(QStringLiteral("strace"), arguments() + QStringList{QStringLiteral("-p"), QString::number(pid)});
        QByteArray said;
        while (m_strace.waitForReadyRead(10000)) {
            said += m_strace.readAllStandardError();
            if (said.contains("attached"))
                return true;
        }
        return false;
    }
    // The program and its arguments to start under strace instead.
    QStringList wrap(const QString &program, const QStringList &args) const
    {
        return arguments() + QStringList{program} + args;
    }
    // Detaches an attached strace, and reads the count.
    long long calls()
    {
        if (m_strace.state() == QProcess::Running) {
            ::kill(pid_t(m_strace.processId()), SIGINT);
            m_strace.waitForFinished(60000);
        }
        QFile out(m_path);
        if (!out.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : out.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 5 && fields.last() == "total")
                return fields.value(3).toLongLong();
        }
        return -1;
    }

private:
    QStringList arguments() const
    {
        return {QStringLiteral("-c"), QStringLiteral("-f"), QStringLiteral("-o"), m_path};
    }

    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("strace.txt"));
    QProcess m_strace;
};

// What a press cost: from the click to its return (the closing message), the processor, the
// paints of the status line and the bar, and the system calls when counted.
struct Pressed {
    double ms = 0;
    double cpu = 0;
    int statusDraws = 0;
    int barDraws = 0;
    long long calls = -1;
};

Pressed press(QPushButton *button, DrawCount &draws, bool counted)
{
    Syscalls calls;
    draws.status = draws.bar = 0;
    if (counted)
        calls.attach(QCoreApplication::applicationPid());
    Pressed p;
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuMs(RUSAGE_SELF);
    button->click();
    p.ms = bench::msSince(timer);
    p.cpu = cpuMs(RUSAGE_SELF) - cpuBefore;
    p.statusDraws = draws.status;
    p.barDraws = draws.bar;
    if (counted)
        p.calls = calls.calls();
    return p;
}

// Starts a floor's program, under strace when counted.
void startFloor(QProcess &floor, Syscalls &calls, bool counted, const QString &program,
                const QStringList &arguments)
{
    floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (counted)
        floor.start(QStringLiteral("strace"), calls.wrap(program, arguments));
    else
        floor.start(program, arguments);
}

struct Figures {
    std::vector<double> sends, floors, ratios;
    bool same = true;
    long long windowCalls = -1, floorCalls = -1; // of the counting run
    long long frames = 0;
};

// "frames N sum S": N.
long long framesOf(const QByteArray &report)
{
    return report.split(' ').value(1).toLongLong();
}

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
    // One more run of each under strace, not timed.
    const bool counting = Syscalls::available();
    for (const QString &kind : std::as_const(kinds)) {
        Figures &f = byKind[kind];
        for (int run = 1; run <= runs + (counting ? 1 : 0); ++run) {
            const bool counted = run > runs;
            Syscalls floorCalls;
            const QString dump = QDir(folder.path()).filePath(QStringLiteral("frames.txt"));
            QFile::remove(dump);
            bench::Responder line(kind, {QStringLiteral("--dump"), dump});
            if (line.where().isEmpty()) {
                std::fprintf(stderr, "responder did not start\n");
                return 1;
            }
            pointReaderAt(*window, folder.path(), kind, line.where());
            const auto ended = [&line, &kind] { return kind == QLatin1String("tcp") ? line.closed() : line.report(); };
            prompt.shown.clear();
            const Pressed pressed = press(send, draws, counted);
            const double sendMs = pressed.ms;
            if (counted)
                f.windowCalls = pressed.calls;
            window->link().ClosePort();
            const QByteArray sent = ended();
            f.frames = framesOf(sent);

            const double childCpuBefore = cpuMs(RUSAGE_CHILDREN);
            QProcess floor;
            startFloor(floor, floorCalls, counted, QDir(benchDir).filePath(QStringLiteral("bench_transfer_floor")),
                       {kind, line.where(), dump});
            floor.waitForFinished(600000);
            const double floorMs = floor.readAll().trimmed().split(' ').value(1).toDouble();
            const QByteArray replayed = ended();
            const double floorCpu = cpuMs(RUSAGE_CHILDREN) - childCpuBefore;
            if (counted) {
                f.floorCalls = floorCalls.calls();
                continue;
            }
            f.same = f.same && sent == replayed && prompt.last() == done;
            if (prompt.last() != done)
                std::fprintf(stderr, "%s\n", qPrintable(prompt.shown.join(QLatin1Char('|'))));

            std::printf("%s run %d: send %6.0f ms (processor %5.0f ms, status drawn %d, bar drawn %d)   "
                        "floor %6.0f ms (processor %5.0f ms)   ratio %5.2f   [%s | %s]\n",
                        qPrintable(kind), run, sendMs, pressed.cpu, pressed.statusDraws, pressed.barDraws, floorMs, floorCpu,
                        sendMs / floorMs, sent.constData(), replayed.constData());
            std::fflush(stdout);
            f.sends.push_back(sendMs);
            f.floors.push_back(floorMs);
            f.ratios.push_back(sendMs / floorMs);
        }
    }

    // The receive of the same users over TCP: "Al" pressed with the count in its box, against
    // the floor storing the same frames into a copy of the database as it was before the press.
    const QString database = QDir(folder.path()).filePath(MainData::fileName());
    const QString floorDatabase = QDir(folder.path()).filePath(QStringLiteral("floor.sqlite"));
    window->transferButtons()->txtUserNumber->setText(QString::number(count));
    QPushButton *receive = window->transferButtons()->cmdReceiveUser;
    const QString received = QStringLiteral("Kullanıcı bilgileri alındı");
    Figures in;
    for (int run = 1; run <= runs + (counting ? 1 : 0); ++run) {
        const bool counted = run > runs;
        Syscalls floorCalls;
        QFile::remove(floorDatabase);
        QFile::copy(database, floorDatabase);
        bench::Responder line(QStringLiteral("tcp"), {});
        if (line.where().isEmpty()) {
            std::fprintf(stderr, "responder did not start\n");
            return 1;
        }
        pointReaderAt(*window, folder.path(), QStringLiteral("tcp"), line.where());
        prompt.shown.clear();
        const Pressed pressed = press(receive, draws, counted);
        if (counted)
            in.windowCalls = pressed.calls;
        window->link().ClosePort();
        in.frames = framesOf(line.closed());
        in.same = in.same && prompt.last() == received;
        if (prompt.last() != received)
            std::fprintf(stderr, "%s\n", qPrintable(prompt.shown.join(QLatin1Char('|'))));

        const double childCpuBefore = cpuMs(RUSAGE_CHILDREN);
        QProcess floor;
        startFloor(floor, floorCalls, counted, QDir(benchDir).filePath(QStringLiteral("bench_receive_floor")),
                   {line.where(), floorDatabase, QString::number(count)});
        floor.waitForFinished(3600000);
        const QList<QByteArray> floorOut = floor.readAll().trimmed().split(' ');
        const double floorMs = floorOut.value(1).toDouble();
        const double floorCpu = cpuMs(RUSAGE_CHILDREN) - childCpuBefore;
        line.closed();
        in.same = in.same && floorOut.value(0).toInt() == count;
        if (counted) {
            in.floorCalls = floorCalls.calls();
            continue;
        }
        std::printf("tcp run %d: receive %6.0f ms (processor %5.0f ms, status drawn %d, bar drawn %d)   "
                    "floor %6.0f ms (processor %5.0f ms, %s users)   ratio %5.2f\n",
                    run, pressed.ms, pressed.cpu, pressed.statusDraws, pressed.barDraws, floorMs, floorCpu,
                    floorOut.value(0).constData(), pressed.ms / floorMs);
        std::fflush(stdout);
        in.sends.push_back(pressed.ms);
        in.floors.push_back(floorMs);
        in.ratios.push_back(pressed.ms / floorMs);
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
        std::printf("%s %-40s %8.2f min %5.2f median (goal: 1.3 at most)\n", qPrintable(kind),
                    "whole send / floor", *std::min_element(f.ratios.begin(), f.ratios.end()),
                    bench::median(f.ratios));
        if (f.windowCalls >= 0 && f.frames > 0)
            std::printf("%s %-40s %8.2f window (goal: 3 at most)  %5.2f floor   (%lld frames)\n",
                        qPrintable(kind), "system calls a frame", double(f.windowCalls) / f.frames,
                        double(f.floorCalls) / f.frames, f.frames);
    }
    const auto tcpSend = byKind.find(QStringLiteral("tcp"));
    std::printf("%-44s %d users%s\n", "receive (\"Al\") from the users page", count,
                in.same ? "" : " (THE RECEIVE FAILED OR THE FLOOR STORED ANOTHER COUNT)");
    std::printf("tcp %-40s %8.0f ms (median of %d)\n", "whole receive", bench::median(in.sends), runs);
    std::printf("tcp %-40s %8.0f ms\n", "floor: bare client storing the same", bench::median(in.floors));
    std::printf("tcp %-40s %8.2f min %5.2f median\n", "whole receive / floor",
                *std::min_element(in.ratios.begin(), in.ratios.end()), bench::median(in.ratios));
    if (tcpSend != byKind.end())
        std::printf("tcp %-40s %8.2f (goal: 2 at most)\n", "whole receive / whole send (medians)",
                    bench::median(in.sends) / bench::median(tcpSend->second.sends));
    if (in.windowCalls >= 0 && in.frames > 0)
        std::printf("tcp %-40s %8.2f window  %5.2f floor   (%lld users)\n", "system calls a user",
                    double(in.windowCalls) / in.frames, double(in.floorCalls) / in.frames, in.frames);
    same = same && in.same;
    std::printf("%-44s %8.1f ms (%lld users)\n", "reading the user list alone", listMs, (long long)listed);
    std::printf("%-44s %8.1f ms\n", "reading the reader's rights alone", rightsMs);
    return same ? 0 : 1;
}
