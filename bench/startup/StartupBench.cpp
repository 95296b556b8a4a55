// CardAdmin's first start in a new program folder (the login table made with its default row)
// until the login window is on the screen, against its floor (bench_startup_floor: the same
// splash time and a plain dialog), each in its own process and timed from its start to the
// line it prints. Prints each run and the time beyond the floor.
//
// Then the first start's wait after the login: from Return at the login to the main window
// shown, on a database of 60,000 users (their columns added at this start) and on the shipped
// one, with the longest stretch in which the window's thread ran no events (nothing painted). Its floor: the shipped database's
// first start plus the sqlite3 shell running the statements of that start on a copy of the
// large database (the users' columns added and the lookup numbers set, in one transaction).
//
//   bench_startup [runs, 3]
// Run as "bench_startup --child <program folder>" it is the measured program itself; as
// "bench_startup --login <program folder>" the start from the login on.

#include "admin/login/frmPassword.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/WindowBench.h"
#include "cardadmin/MainStartup.h"
#include "cardadmin/ProgramStart.h"
#include "platform/ui/WaitPainting.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// CardAdmin's main, with a login stage that shows the dialog, says so and ends the program.
int child(int argc, char **argv, const QString &folder)
{
    QApplication app(argc, argv);
    const platform::ui::WaitPainting painting;
    ProgramStart::nameApplication();
    ProgramStart start(folder);
    start.setLoginHook([](Language &language, LoginTable &table, LoginState &state, QWidget *parent) {
        frmPassword dialog(language, table, state, parent);
        dialog.show();
        QCoreApplication::processEvents();
        std::printf("login\n");
        std::fflush(stdout);
        return false;
    });
    QObject::connect(&start, &ProgramStart::ended, &app,
                     [](int exitCode) { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
    if (!start.begin())
        return 1;
    return app.exec();
}

constexpr int AdminPassword = 2468;

// The longest time in which the window's thread ran no events (so painted nothing), from
// start() on: a timer of 5 ms notes each time it gets to run.
class EventGaps : public QObject {
public:
    void start()
    {
        m_since.start();
        m_last = 0;
        m_longest = 0;
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            const double now = bench::msSince(m_since);
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_timer.start();
    }
    double longest() const { return std::max(m_longest, bench::msSince(m_since) - m_last); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_last = 0;
    double m_longest = 0;
};

// From Return at the login to the main window shown and painted, with the longest stretch
// in which nothing could paint meanwhile.
int loginChild(const QString &folder)
{
    QElapsedTimer sinceLogin;
    EventGaps gaps;
    auto start = std::make_unique<ProgramStart>(folder);
    start->setLoginHook([&](Language &language, LoginTable &table, LoginState &state, QWidget *parent) {
        frmPassword dialog(language, table, state, parent);
        dialog.txtUserName->setText(QStringLiteral("admin"));
        dialog.txtPassword->setText(QString::number(AdminPassword));
        dialog.show();
        QCoreApplication::processEvents();
        sinceLogin.start();
        gaps.start();
        dialog.txtPassword_KeyPress();
        return state.LoggedIn == 1;
    });
    if (!start->begin())
        return 1;
    start->splashFinished();
    frmMain *window = start->mainWindow();
    if (!window || start->loadResult() != frmMain::LoadResult::Loaded)
        return 1;
    window->repaint();
    bench::printFigure("shown", bench::msSince(sinceLogin));
    bench::printFigure("unpainted", gaps.longest());
    if (const MainStartup *startup = window->startup())
        bench::printFigure("aside", startup->statementsRunAside());
    return 0;
}

// The users of a site, on the base columns the shipped table has.
bool addUsers(const QString &folder)
{
    return bench::execOn(QDir(folder).filePath(QStringLiteral("TQ200IP_DB10.mdb")),
                         "INSERT INTO Users (ID, \"Kart ID\", Adi, Soyadi, Sifre) WITH RECURSIVE "
                         "n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60000) "
                         "SELECT x, 1000000 + 7 * (x * 7919 % 60000), 'Ad' || x, 'Soyad' || x, 1000 + x FROM n");
}

// The first start's statements on the users as SQLite takes them: each column the program adds,
// with its type and default, then the four lookup numbers set.
QByteArray shellStatements()
{
    QByteArray sql = "BEGIN;\n";
    for (const MainStartup::ColumnStep &step : MainStartup::usersColumnSteps()) {
        const QString declared = step.alter.mid(step.alter.indexOf(QStringLiteral("] ")) + 2);
        QString type = declared.startsWith(QLatin1String("DATETIME")) ? QStringLiteral("TEXT")
                                                                      : QStringLiteral("INTEGER");
        if (declared.contains(QLatin1String("NOT NULL")))
            type += QStringLiteral(" NOT NULL");
        const qsizetype at = declared.indexOf(QLatin1String("DEFAULT "));
        QString value = declared.mid(at + 8);
        if (value == QLatin1String("NO"))
            value = QStringLiteral("0");
        sql += "ALTER TABLE Users ADD COLUMN \"" + step.column.toUtf8() + "\" " + type.toUtf8() + " DEFAULT "
               + value.toUtf8() + ";\n";
    }
    for (const MainStartup::ColumnStep &step : MainStartup::usersColumnSteps())
        if (!step.update.isEmpty())
            sql += "UPDATE Users SET \"" + step.column.toUtf8() + "\" = 1;\n";
    return sql + "COMMIT;\n";
}

// The sqlite3 shell running the first start's statements on a copy of the database at path, in ms.
double shellFirstStart(const QString &path, const QString &scratch)
{
    const QString copy = QDir(scratch).filePath(QStringLiteral("shell.db"));
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return -1;
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {copy});
    shell.write(shellStatements());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(600000) || shell.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3: %s\n", shell.readAllStandardError().constData());
        return -1;
    }
    return bench::msSince(timer);
}

// Milliseconds from the start of program to its "login" line; -1 when none came.
double untilLogin(const QString &program, const QStringList &arguments, const QString &configHome)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    bench::startOffscreen(process, program, arguments, configHome);
    double ms = -1;
    while (process.waitForReadyRead(30000)) {
        if (process.readAll().contains("login")) {
            ms = timer.nsecsElapsed() / 1e6;
            break;
        }
    }
    if (!process.waitForFinished(30000))
        process.kill();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--child")
        return child(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc > 2 && QByteArray(argv[1]) == "--login")
        return bench::childSession(argc, argv, AdminPassword,
                                   [](const QByteArray &, const QString &folder) { return loginChild(folder); });

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString self = QCoreApplication::applicationFilePath();
    const QString floorProgram = QDir(QCoreApplication::applicationDirPath())
                                     .filePath(QStringLiteral("bench_startup_floor"));
    std::vector<double> starts, floors, beyond;
    std::printf("%s\n", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir folder;
        QTemporaryDir config;
        for (const char *file : {"TQ200IP_DB10.mdb", "TQ-200_Lang.mdb"})
            if (!QFile::copy(QStringLiteral(SUITE_SHIPPED_DIR "/") + QLatin1String(file),
                             folder.filePath(QLatin1String(file)))) {
                std::fprintf(stderr, "shipped databases not found in " SUITE_SHIPPED_DIR "\n");
                return 1;
            }
        QDir(folder.path()).mkdir(QStringLiteral("Yedek"));
        const double floor = untilLogin(floorProgram, {}, config.path());
        const double start = untilLogin(self, {QStringLiteral("--child"), folder.path()}, config.path());
        std::printf("run %d: %-36s %8.0f ms   floor %8.0f ms   beyond the floor %6.0f ms\n", run + 1,
                    "first start to the login window", start, floor, start - floor);
        starts.push_back(start);
        floors.push_back(floor);
        beyond.push_back(start - floor);
    }
    std::printf("%-44s %8.0f ms (median of %d)\n", "first start to the login window", bench::median(starts), runs);
    std::printf("%-44s %8.0f ms\n", "floor: splash and a plain dialog", bench::median(floors));
    std::printf("%-44s %8.0f ms (goal: 200 at most)\n", "beyond the floor", bench::median(beyond));
    std::printf("%-44s %8.2f\n", "first start / floor", bench::median(starts) / bench::median(floors));
    std::fflush(stdout);

    // Return at the login to the main window, each run on new copies (a first start each time).
    std::vector<double> shipped, large, shells, unpainted, unpaintedShipped, ratios;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir small, big, config, scratch;
        if (!bench::copyShipped(small.path()) || !bench::copyShipped(big.path()) || !addUsers(big.path())) {
            std::fprintf(stderr, "databases not made\n");
            return 1;
        }
        const double shell = shellFirstStart(QDir(big.path()).filePath(QStringLiteral("TQ200IP_DB10.mdb")),
                                             scratch.path());
        const auto a = bench::runChild({QStringLiteral("--login"), small.path()}, config.path());
        const auto b = bench::runChild({QStringLiteral("--login"), big.path()}, config.path());
        const double sa = a.value("shown", -1), sb = b.value("shown", -1);
        const double floor = sa + shell;
        std::printf("run %d: Return to main window, first start: 60,000 users %7.0f ms (no events at most %5.0f ms), "
                    "shipped %6.0f ms (%4.0f), shell %6.0f ms, ratio %.2f\n",
                    run + 1, sb, b.value("unpainted", -1), sa, a.value("unpainted", -1), shell,
                    floor > 0 ? sb / floor : 0.0);
        std::fflush(stdout);
        shipped.push_back(sa);
        large.push_back(sb);
        shells.push_back(shell);
        unpainted.push_back(b.value("unpainted", -1));
        unpaintedShipped.push_back(a.value("unpainted", -1));
        ratios.push_back(floor > 0 ? sb / floor : 0.0);
    }
    std::printf("%-44s %8.0f ms (median of %d)\n", "Return to main window, 60,000 users", bench::median(large), runs);
    std::printf("%-44s %8.0f ms\n", "  longest stretch without events (no paint)", bench::median(unpainted));
    std::printf("%-44s %8.0f ms (%.0f ms at most without events)\n", "Return to main window, shipped",
                bench::median(shipped), bench::median(unpaintedShipped));
    std::printf("%-44s %8.0f ms\n", "sqlite3 shell, the first start's statements", bench::median(shells));
    std::printf("%-44s %8.2f (goal: 2 at most)\n", "60,000 users / (shipped + shell)", bench::median(ratios));
    return 0;
}
