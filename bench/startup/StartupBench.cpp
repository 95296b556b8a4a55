// CardAdmin's first start in a new program folder (the login table made with its default row)
// until the login window is on the screen, against its floor (bench_startup_floor: the same
// splash time and a plain dialog), each in its own process and timed from its start to the
// line it prints. Prints each run and the time beyond the floor.
//
//   bench_startup [runs, 3]
// Run as "bench_startup --child <program folder>" it is the measured program itself.

#include "admin/login/frmPassword.h"
#include "bench/support/BenchSupport.h"
#include "cardadmin/ProgramStart.h"
#include "platform/ui/WaitPainting.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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
    return 0;
}
