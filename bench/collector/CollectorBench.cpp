// The collection run as the operator starts it: two readers holding 100,000 records each, one
// on TCP and one on a pseudo-terminal (COM3), each a bare reader line in its own process
// (bench_reader_responder), into a database already holding 1,000,000 access rows and 60,000
// users, and into the four text files. Against its floor in the same run (records_floor.py):
// the two bare streams from the same lines, Python's sqlite3 doing the same lookups and
// inserts in one transaction, and the four files written whole. The run's designed pause of a
// second before each download is taken off before the ratio. Prints each run and the ratio.
//
//   bench_collector [runs, 3]

#include "bench/collector/CollectorBenchData.h"
#include "bench/support/BenchSupport.h"
#include "collector/CollectionRun.h"
#include "collector/frmTransferRecordsV10.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>

#include <cstdio>

namespace {

using collectorbench::PerReader;
constexpr qint64 PauseMs = 1000;

using bench::msSince;
using collectorbench::fill;
using collectorbench::newRows;
using collectorbench::writeStream;

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    collectortest::CollectorFolder folder;
    if (!folder.prepare()) {
        std::fprintf(stderr, "program folder not made (build the databases)\n");
        return 1;
    }
    const QString dbPath = folder.file(QStringLiteral("TQ200IP_DB10.mdb"));
    QElapsedTimer setup;
    setup.start();
    collectorbench::Readers readers;
    if (!readers.layOut(folder))
        return 1;
    std::printf("%s\ndatabase with 60000 users and 1000000 access rows made in %.0f ms; two readers "
                "of %d records (TCP and a pseudo-terminal)\n",
                qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)), msSince(setup), PerReader);

    testsupport::ScriptedPrompt prompt; // answers Yes
    std::vector<double> ratios;
    for (int run = 1; run <= runs; ++run) {
        collector::frmTransferRecordsV10 window(folder.path());
        if (window.Form_Load() != collector::frmTransferRecordsV10::LoadResult::Loaded) {
            std::fprintf(stderr, "collector did not load\n");
            return 1;
        }
        window.setRunTuning([](collector::CollectionRun &r) { r.setPauseMs(PauseMs); });
        QElapsedTimer timer;
        timer.start();
        window.cmdReceive_Click();
        const double whole = msSince(timer);
        const QString last = window.lstProcess->count()
                                 ? window.lstProcess->item(window.lstProcess->count() - 1)->text()
                                 : QString();
        const qint64 stored = newRows(dbPath);
        window.close();
        collectorbench::dropNewRows(dbPath);

        const bench::FloorRun floor = bench::runFloor(
            dbPath, folder.file(QStringLiteral("floor")),
            readers.sources());
        collectorbench::dropNewRows(dbPath);
        const double pauses = 2 * PauseMs;
        const double ratio = (whole - pauses) / floor.total();
        std::printf("run %d: collection %7.0f ms, %.0f ms of it its pauses (%lld stored; %s) | floor "
                    "%6.0f ms = streams %5.0f + rows %6.0f + files %4.0f (%d records) | ratio %.2f\n",
                    run, whole, pauses, stored, qPrintable(last), floor.total(), floor.stream,
                    floor.rows, floor.files, floor.records, ratio);
        ratios.push_back(ratio);
    }
    std::printf("%-44s %.2f min %.2f median (goal: 1.5 at most)\n", "collection after its pauses / floor",
                *std::min_element(ratios.begin(), ratios.end()), bench::median(ratios));
    return 0;
}
