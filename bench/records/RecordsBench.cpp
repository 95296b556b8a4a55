// The access-record download as the records page and the collector run it: 200,000 records
// from the fake reader over loopback TCP into a database already holding 1,000,000 access
// rows and 60,000 users, and into the four text files. Against the floor measured in the same
// run: the bare stream, SQLite's batched insert of the same rows and the same lines appended
// to four open files. Also the time ratio of 200,000 to 100,000 records.

#include "bench/support/BenchSupport.h"
#include "platform/db/Connection.h"
#include "reader/link/AccessRecordFiles.h"
#include "reader/link/JobLoop.h"
#include "reader/link/OfflineDownload.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "reader/link/RecordDownload.h"
#include "suite/AccessRecordStore.h"
#include "tests/reader/link/FixedLinkSettings.h"
#include "tests/reader/link/RecordingLinkView.h"
#include "tests/support/fake/FakeOfflineStream.h"
#include "tests/support/fake/FakeReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int Users = 60000;
constexpr int OldRows = 1000000;

using bench::exec;
using bench::msSince;

// The shipped schema (one statement a line), then the users and the old access rows.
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
    db.close();
    sqlite3 *raw = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &raw) != SQLITE_OK)
        return false;
    // Cards 1000000 + 7 x ID; keypad codes 1000 + ID.
    const bool ok = exec(raw, "BEGIN")
        && exec(raw, "INSERT INTO Users (ID, \"Kart ID\", Adi, Soyadi, Sifre) WITH RECURSIVE "
                     "n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60000) "
                     "SELECT x, 1000000 + 7 * x, 'Ad' || x, 'Soyad' || x, 1000 + x FROM n")
        && exec(raw, "INSERT INTO AccessDatas (ID, \"Kart ID\", \"Cihaz ID\", \"Gecis Tipi\", Tarih) "
                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < "
                     "1000000) SELECT x % 60000, 1000000 + 7 * (x % 60000), 1 + x % 9, 1 + x % 2, "
                     "datetime('2023-01-01 00:00:00', '+' || (x * 13) || ' seconds') FROM n")
        && exec(raw, "COMMIT");
    sqlite3_close(raw);
    return ok;
}

// Half the cards are users' cards, a quarter keypad codes, a quarter nobody's.
QList<QByteArray> records(int count)
{
    QList<QByteArray> list;
    list.reserve(count);
    const QDateTime first(QDate(2024, 12, 1), QTime(8, 0, 0));
    for (int i = 0; i < count; ++i) {
        const int user = 1 + i % Users;
        const quint32 card = i % 4 < 2 ? quint32(1000000 + 7 * user)
            : i % 4 == 2               ? quint32(1000 + user)
                                       : quint32(50000000 + i);
        list.append(testsupport::FakeOfflineStream::record(1, 1 + i % 2, card, first.addSecs(i * 3)));
    }
    return list;
}

struct Figures {
    double whole = 0;
    double stream = 0;
    double insert = 0;
    double lines = 0;        // buffered, written out at the end
    double linesEachOne = 0; // one write() a line, as the download hands each line over
    int stored = 0;
    double floor() const { return stream + insert + lines; }
    double floorEachLine() const { return stream + insert + linesEachOne; }
};

// The same four lines a record appended to four files held open; unbuffered: one write() a
// line.
double openFileLines(const QString &folder, const reader::OfflineLogTable &table, int count,
                     bool unbuffered)
{
    QList<QByteArray> main, low;
    main.reserve(count);
    low.reserve(count);
    for (int i = 1; i <= count; ++i) {
        const reader::OfflineLogEntry &e = table.entry(i);
        main << reader::AccessRecordFiles::AccessFileLine(1, QStringLiteral("%1").arg(quint32(e.CardId), 10, 10, QLatin1Char('0')),
                                                          e.PassType, e.PassTime.date(), e.PassTime.time()) + "\r\n";
        low << reader::AccessRecordFiles::AccessFileLine(1, QStringLiteral("%1").arg(quint32(e.CardId) & 0xFFFF, 10, 10, QLatin1Char('0')),
                                                         e.PassType, e.PassTime.date(), e.PassTime.time()) + "\r\n";
    }
    QDir(folder).mkpath(QStringLiteral("floor"));
    QFile files[4];
    const char *names[4] = {"floor/a.txt", "floor/b.txt", "floor/c.txt", "floor/d.txt"};
    QElapsedTimer timer;
    timer.start();
    for (int f = 0; f < 4; ++f) {
        files[f].setFileName(QDir(folder).filePath(QString::fromLatin1(names[f])));
        files[f].open(QIODevice::WriteOnly | QIODevice::Append
                      | (unbuffered ? QIODevice::Unbuffered : QIODevice::NotOpen));
    }
    for (int i = 0; i < count; ++i) {
        files[0].write(main[i]);
        files[1].write(main[i]);
        files[2].write(low[i]);
        files[3].write(low[i]);
    }
    for (QFile &file : files)
        file.close();
    return msSince(timer);
}

Figures measure(testsupport::FakeReader &fake, reader::ReaderLink &link,
                reader::ReaderCommands &commands, const QString &folder, const QString &dbPath,
                int count)
{
    Figures f;
    fake.reader(1)->offlineRecords = records(count);
    reader::OfflineLogTable table;

    // The whole download: count, stream, lines, rows (erase not asked: the fake keeps them).
    {
        platform::db::Connection db;
        db.open(dbPath);
        AccessRecordStore store(db);
        reader::RecordDownload sequence(link, commands, table, folder);
        reader::RecordDownloadRequest request;
        request.device = 1;
        request.pauseMs = 0;
        QElapsedTimer timer;
        timer.start();
        const reader::RecordDownloadResult result =
            sequence.run(request, reader::RecordSink::of(store), reader::JobLoop());
        f.whole = msSince(timer);
        f.stored = result.stored;
        // The table as it was, for the next run.
        db.execute(QStringLiteral("Delete * From AccessDatas Where [Kayit No] > ?"), {OldRows});
    }

    // The floor: the bare stream, the batched insert, the lines to open files.
    {
        reader::OfflineDownload offline(link, table);
        QElapsedTimer timer;
        timer.start();
        const reader::OfflineDownloadResult bare = offline.ReadOfflineRecordsTcp(1);
        f.stream = msSince(timer);
        if (bare.records != count)
            std::fprintf(stderr, "bare stream brought %d of %d\n", bare.records, count);
    }
    f.insert = bench::batchedInsert(dbPath, {&table}, count);
    f.lines = openFileLines(folder, table, count, false);
    f.linesEachOne = openFileLines(folder, table, count, true);
    return f;
}

// The better of two runs of each figure: the machine is shared.
Figures best(const Figures &a, const Figures &b)
{
    Figures f;
    f.whole = qMin(a.whole, b.whole);
    f.stream = qMin(a.stream, b.stream);
    f.insert = qMin(a.insert, b.insert);
    f.lines = qMin(a.lines, b.lines);
    f.linesEachOne = qMin(a.linesEachOne, b.linesEachOne);
    f.stored = qMin(a.stored, b.stored);
    return f;
}

void print(int count, const Figures &f)
{
    std::printf("%7d records: whole %7.0f ms (%d stored) | floor %6.0f ms = stream %5.0f + insert "
                "%5.0f + lines %4.0f | whole/floor %.2f\n",
                count, f.whole, f.stored, f.floor(), f.stream, f.insert, f.lines, f.whole / f.floor());
    std::printf("%7s          with one write() a line: lines %4.0f ms, floor %6.0f ms, whole/floor "
                "%.2f\n",
                "", f.linesEachOne, f.floorEachLine(), f.whole / f.floorEachLine());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    testsupport::FakeReader fake;
    if (!folder.isValid() || !fake.listen()) {
        std::fprintf(stderr, "fake reader not available\n");
        return 1;
    }
    QDir(folder.path()).mkdir(QStringLiteral("Yedek"));
    const QString dbPath = QDir(folder.path()).filePath(QStringLiteral("TQ200IP_DB10.mdb"));
    QElapsedTimer setup;
    setup.start();
    if (!makeDatabase(dbPath)) {
        std::fprintf(stderr, "database not made\n");
        return 1;
    }
    std::printf("database with %d users and %d access rows made in %.0f ms\n", Users, OldRows,
                msSince(setup));

    testsupport::FakeOfflineStream streamer(fake);
    streamer.setChunkSize(4096);
    linktest::FixedLinkSettings settings;
    settings.serial = false;
    linktest::RecordingLinkView view;
    reader::ReaderLink link(folder.path(), settings, view);
    reader::ReaderCommands commands(link);
    link.ConnectTcp(QStringLiteral("127.0.0.1"), qint16(fake.tcpPort()));
    if (!link.isSocketConnected()) {
        std::fprintf(stderr, "link did not open\n");
        return 1;
    }

    const auto twice = [&](int count) {
        const Figures first = measure(fake, link, commands, folder.path(), dbPath, count);
        return best(first, measure(fake, link, commands, folder.path(), dbPath, count));
    };
    const Figures small = twice(100000);
    print(100000, small);
    const Figures large = twice(200000);
    print(200000, large);
    std::printf("whole 200,000 / 100,000: %.2f\n", large.whole / small.whole);
    return 0;
}
