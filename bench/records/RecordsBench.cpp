// The access-record download as the records page runs it: 200,000 records from a bare reader
// line in its own process (bench_reader_responder) over loopback TCP into a database already
// holding 1,000,000 access rows and 60,000 users, and into the four text files. Against its
// floor in the same run (records_floor.py): the bare stream from the same line, Python's
// sqlite3 doing the same card-then-keypad lookups and inserts in one transaction, and the four
// files written whole. Prints each run and the ratio.
//
//   bench_records [records, 200000] [runs, 3]

#include "bench/support/BenchSupport.h"
#include "platform/db/Connection.h"
#include "reader/link/JobLoop.h"
#include "reader/link/OfflineLogTable.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "reader/link/RecordDownload.h"
#include "suite/AccessRecordStore.h"
#include "suite/UserLookup.h"
#include "tests/reader/link/FixedLinkSettings.h"
#include "tests/reader/link/RecordingLinkView.h"
#include "tests/support/fake/FakeOfflineStream.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int Users = 60000;
constexpr int OldRows = 1000000;

using bench::exec;
using bench::msSince;

// The shipped schema (one statement a line), then the users and the old access rows, and the
// lookup's indexes, which the first download would make.
bool makeDatabase(const QString &path)
{
    platform::db::Connection db;
    QFile schema(QStringLiteral(SUITE_SOURCE_DIR "/data/main/schema.sql"));
    if (!db.create(path) || !schema.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&schema);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.endsWith(QLatin1Char(';')))
            line.chop(1);
        if (!line.isEmpty() && db.execute(line) < 0)
            return false;
    }
    UserLookup::ensureIndexes(db);
    db.close();
    sqlite3 *raw = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &raw) != SQLITE_OK)
        return false;
    const bool ok = exec(raw, "BEGIN") && bench::fillYear(raw)
        && exec(raw, "COMMIT");
    sqlite3_close(raw);
    return ok;
}

// The stream of count records of reader 1: half the cards users' cards, a quarter keypad
// codes, a quarter nobody's, the users in the order they came.
QByteArray stream(int count)
{
    QList<QByteArray> list;
    list.reserve(count);
    const QDateTime first(QDate(2024, 12, 1), QTime(8, 0, 0));
    for (int i = 0; i < count; ++i) {
        const int user = bench::arrivingUser(i);
        const quint32 card = i % 4 < 2 ? quint32(1000000 + 7 * user)
            : i % 4 == 2               ? quint32(1000 + user)
                                       : quint32(50000000 + i);
        list.append(testsupport::FakeOfflineStream::record(1, 1 + i % 2, card, first.addSecs(i * 3)));
    }
    return testsupport::FakeOfflineStream::stream(list, "001");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Yedek"));
    const QString dbPath = QDir(folder.path()).filePath(QStringLiteral("TQ200IP_DB10.mdb"));
    QElapsedTimer setup;
    setup.start();
    if (!makeDatabase(dbPath)) {
        std::fprintf(stderr, "database not made\n");
        return 1;
    }
    const QString streamFile = QDir(folder.path()).filePath(QStringLiteral("stream.bin"));
    {
        QFile out(streamFile);
        out.open(QIODevice::WriteOnly);
        out.write(stream(count));
    }
    bench::Responder line(QStringLiteral("tcp"), {QStringLiteral("1=") + streamFile});
    if (line.where().isEmpty()) {
        std::fprintf(stderr, "reader line did not start\n");
        return 1;
    }
    std::printf("%s\ndatabase with %d users and %d access rows made in %.0f ms; %d records\n",
                qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)), Users, OldRows,
                msSince(setup), count);

    linktest::FixedLinkSettings settings;
    settings.serial = false;
    linktest::RecordingLinkView view;
    reader::ReaderLink link(folder.path(), settings, view);
    reader::ReaderCommands commands(link);
    reader::OfflineLogTable table;
    std::vector<double> ratios;
    for (int run = 1; run <= runs; ++run) {
        link.ConnectTcp(QStringLiteral("127.0.0.1"), qint16(line.where().toInt()));
        if (!link.isSocketConnected()) {
            std::fprintf(stderr, "link did not open\n");
            return 1;
        }
        double whole = 0;
        int stored = 0;
        {
            platform::db::Connection db;
            db.open(dbPath);
            AccessRecordStore store(db);
            reader::RecordDownload sequence(link, commands, table, folder.path());
            reader::RecordDownloadRequest request;
            request.device = 1;
            request.pauseMs = 0;
            QElapsedTimer timer;
            timer.start();
            const reader::RecordDownloadResult result =
                sequence.run(request, reader::RecordSink::of(store), reader::JobLoop());
            whole = msSince(timer);
            stored = result.stored;
        }
        link.ClosePort();
        bench::execOn(dbPath, "DELETE FROM AccessDatas WHERE \"Kayit No\" > 1000000");

        const bench::FloorRun floor =
            bench::runFloor(dbPath, QDir(folder.path()).filePath(QStringLiteral("floor")),
                            {QStringLiteral("tcp:%1:1").arg(line.where())});
        bench::execOn(dbPath, "DELETE FROM AccessDatas WHERE \"Kayit No\" > 1000000");
        std::printf("run %d: whole %7.0f ms (%d stored) | floor %7.0f ms = stream %5.0f + rows %6.0f "
                    "+ files %4.0f (%d records) | ratio %.2f\n",
                    run, whole, stored, floor.total(), floor.stream, floor.rows, floor.files,
                    floor.records, whole / floor.total());
        ratios.push_back(whole / floor.total());
    }
    std::printf("%-32s %.2f min %.2f median (goal: 1.2 at most)\n", "download / floor",
                *std::min_element(ratios.begin(), ratios.end()), bench::median(ratios));
    return 0;
}
