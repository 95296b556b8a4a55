// The real LogCollector, as built, from its start to its exit: its window shown, "Log
// Collector" pressed and its question answered Yes by an input plugin (bench_collector_driver)
// as soon as the window is up, two readers holding 100,000 records each, one on TCP and one on
// a pseudo-terminal (COM3), each a bare reader line in its own process
// (bench_reader_responder), into a database already holding 1,000,000 access rows and 60,000
// users, and into the four text files. Against its floor in the same run, also a process from
// its start to its exit (bench_collector_floor: the SQLite C API and plain system calls): the
// two bare streams from the same lines, the same lookups and inserts in one transaction, and
// the four files appended whole. The run's designed pause of a second before each download is
// taken off before the ratio. Prints each run and the ratio.
//
//   bench_collector_process [runs, 3] [LogCollector to time, the one built]

#include "bench/collector/CollectorBenchData.h"
#include "bench/support/BenchSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr double PausesMs = 2 * 1000;

using bench::msSince;

struct Timed {
    bool ok = false;
    double ms = 0;      // start to exit
    double pressed = 0; // start to the button's press (the collector only)
    double cpu = 0;     // processor time, user and system
    QByteArray output;
};

// Processor time of the children waited for so far.
double childrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

Timed timeProcess(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    const double cpuBefore = childrenCpuMs();
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Timed t;
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return t;
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(-1);
        t.output += process.readAllStandardOutput();
        if (t.pressed == 0 && t.output.contains("pressed\n"))
            t.pressed = msSince(timer);
        if (timer.elapsed() > 600000) {
            process.kill();
            process.waitForFinished(5000);
            return t;
        }
    }
    t.ms = msSince(timer);
    t.cpu = childrenCpuMs() - cpuBefore;
    t.output += process.readAllStandardOutput();
    t.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return t;
}

// The text files and kept downloads of a run go, so each run starts from the same folder.
void clearRun(const QString &folder, const QString &dbPath)
{
    collectorbench::dropNewRows(dbPath);
    bench::execOn(dbPath, "DELETE FROM AccessDatasJournal");
    for (const QString &name : {QStringLiteral("AccessFile.txt"), QStringLiteral("AccessFile2.txt"),
                                QStringLiteral("AccessFileUnread.txt")})
        QFile::remove(QDir(folder).filePath(name));
    QDir daily(QDir(folder).filePath(QStringLiteral("Yedek")));
    for (const QString &name : daily.entryList(QDir::Files))
        daily.remove(name);
}

qint64 lineCount(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString benchDir = QCoreApplication::applicationDirPath();
    collectortest::CollectorFolder folder;
    const QString program = folder.file(QStringLiteral("LogCollector"));
    const QString built = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(LOG_COLLECTOR);
    if (!folder.prepare() || !QFile::copy(built, program)) {
        std::fprintf(stderr, "program folder not made (build LogCollector and the databases)\n");
        return 1;
    }
    const QString dbPath = folder.file(QStringLiteral("TQ200IP_DB10.mdb"));
    QElapsedTimer setup;
    setup.start();
    collectorbench::Readers readers;
    if (!readers.layOut(folder))
        return 1;
    const QString floorFolder = folder.file(QStringLiteral("floor"));
    QDir().mkpath(floorFolder);

    QTemporaryDir configHome;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.path());
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QDir(benchDir).filePath(QStringLiteral("plugins")));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("collectordriver"));
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();

    std::printf("%s\ndatabase with 60000 users and 1000000 access rows made in %.0f ms; two readers "
                "of %d records (TCP and a pseudo-terminal); LogCollector on the %s platform\n",
                qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)), msSince(setup),
                collectorbench::PerReader, qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))));

    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    std::vector<double> collectorMs;
    std::vector<double> floorMs;
    for (int run = 1; run <= runs; ++run) {
        const Timed collector = timeProcess(program, {}, env);
        const qint64 stored = collectorbench::newRows(dbPath);
        const qint64 lines = lineCount(folder.file(QStringLiteral("AccessFile.txt")));
        clearRun(folder.path(), dbPath);
        if (!collector.ok || collector.pressed == 0) {
            std::fprintf(stderr, "LogCollector did not run to its end\n");
            return 1;
        }

        const Timed floor = timeProcess(
            QDir(benchDir).filePath(QStringLiteral("bench_collector_floor")),
            QStringList{dbPath, floorFolder} + readers.sources(),
            plain);
        clearRun(floorFolder, dbPath);
        const QList<QByteArray> figures = floor.output.trimmed().split(' ');
        if (!floor.ok || figures.size() < 4) {
            std::fprintf(stderr, "the floor did not run to its end\n");
            return 1;
        }
        const double ratio = (collector.ms - PausesMs) / floor.ms;
        const double cpuRatio = collector.cpu / floor.cpu;
        std::printf("run %d: LogCollector %7.0f ms (window up and pressed at %4.0f), %.0f ms of it its "
                    "pauses (%lld rows, %lld lines) | floor %6.0f ms = streams %s + rows %s + files %s "
                    "(%s records) | ratio %.2f; processor time %.0f / %.0f ms = %.2f\n",
                    run, collector.ms, collector.pressed, PausesMs, stored, lines, floor.ms,
                    figures[1].constData(), figures[2].constData(), figures[3].constData(),
                    figures[0].constData(), ratio, collector.cpu, floor.cpu, cpuRatio);
        std::fflush(stdout);
        ratios.push_back(ratio);
        cpuRatios.push_back(cpuRatio);
        collectorMs.push_back(collector.ms - PausesMs);
        floorMs.push_back(floor.ms);
    }
    std::printf("%-52s %.2f min %.2f median (goal: 1.5 at most)\n",
                "LogCollector process after its pauses / floor process",
                *std::min_element(ratios.begin(), ratios.end()), bench::median(ratios));
    // Each median on its own: a run of either that waited on other work counts less.
    std::printf("%-52s %.2f\n", "median LogCollector after its pauses / median floor",
                bench::median(collectorMs) / bench::median(floorMs));
    // On a busy machine the wall times wait on other work; the processor times do not.
    std::printf("%-52s %.2f min %.2f median\n", "processor time: LogCollector / floor",
                *std::min_element(cpuRatios.begin(), cpuRatios.end()), bench::median(cpuRatios));
    return 0;
}
