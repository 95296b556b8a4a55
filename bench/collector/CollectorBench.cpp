// The collection run as the operator starts it: two readers on the fake line over loopback
// TCP holding 100,000 records each, into a database already holding 1,000,000 access rows and
// 60,000 users, and into the four text files. Against the floor measured in the same run: the
// two bare streams, SQLite's batched insert of the same 200,000 rows and the same lines
// appended to four open files. The run's own pause of a second before each download is part
// of the whole; the figure without it is printed too.

#include "bench/support/BenchSupport.h"
#include "collector/CollectionRun.h"
#include "collector/frmTransferRecordsV10.h"
#include "reader/link/AccessRecordFiles.h"
#include "reader/link/OfflineDownload.h"
#include "reader/link/ReaderLink.h"
#include "tests/collector/CollectorFolder.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/fake/FakeOfflineStream.h"
#include "tests/support/fake/FakeReader.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int PerReader = 100000;
constexpr int Readers = 2;

using bench::exec;
using bench::msSince;

// 60,000 users (cards 1000000 + 7 x ID, keypad codes 1000 + ID) and 1,000,000 access rows.
bool fill(const QString &path)
{
    sqlite3 *raw = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &raw) != SQLITE_OK)
        return false;
    const bool ok = exec(raw, "BEGIN") && exec(raw, "DELETE FROM Users")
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
QList<QByteArray> records(int device, int count)
{
    QList<QByteArray> list;
    list.reserve(count);
    const QDateTime first(QDate(2024, 12, 1), QTime(8, 0, 0));
    for (int i = 0; i < count; ++i) {
        const int user = 1 + i % 60000;
        const quint32 card = i % 4 < 2 ? quint32(1000000 + 7 * user)
            : i % 4 == 2               ? quint32(1000 + user)
                                       : quint32(50000000 + i);
        list.append(collectortest::offlineRecord(device, 1 + i % 2, card, first.addSecs(i * 3)));
    }
    return list;
}

int count(const QString &path, const char *sql)
{
    sqlite3 *raw = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &raw);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
    const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    return n;
}

struct Floor {
    double stream = 0;
    double insert = 0;
    double lines = 0;
    double total() const { return stream + insert + lines; }
};

// The bare streams of both readers into one table each, then the batched insert and the lines.
Floor measureFloor(testsupport::FakeReader &fake, const QString &folder, const QString &dbPath)
{
    Floor f;
    collector::FixedLinkSettings settings;
    collector::SilentLinkView view;
    reader::ReaderLink link(folder, settings, view);
    std::vector<std::unique_ptr<reader::OfflineLogTable>> tables;
    for (int device = 1; device <= Readers; ++device) {
        fake.reader(device)->offlineRecords = records(device, PerReader);
        tables.push_back(std::make_unique<reader::OfflineLogTable>());
        link.ConnectTcp(QStringLiteral("127.0.0.1"), qint16(fake.tcpPort()), 1);
        reader::OfflineDownload offline(link, *tables.back());
        QElapsedTimer timer;
        timer.start();
        const reader::OfflineDownloadResult bare = offline.ReadOfflineRecordsTcp(qint16(device));
        f.stream += msSince(timer);
        if (bare.records != PerReader)
            std::fprintf(stderr, "bare stream brought %d of %d\n", bare.records, PerReader);
    }

    QList<const reader::OfflineLogTable *> rows;
    for (const auto &table : tables)
        rows << table.get();
    f.insert = bench::batchedInsert(dbPath, rows, PerReader);

    QList<QByteArray> main, low;
    for (int device = 1; device <= Readers; ++device) {
        for (int i = 1; i <= PerReader; ++i) {
            const reader::OfflineLogEntry &e = tables[device - 1]->entry(i);
            const quint32 card = quint32(e.CardId);
            main << reader::AccessRecordFiles::AccessFileLine(
                        qint16(device), QStringLiteral("%1").arg(card, 10, 10, QLatin1Char('0')),
                        e.PassType, e.PassTime.date(), e.PassTime.time())
                        + "\r\n";
            low << reader::AccessRecordFiles::AccessFileLine(
                       qint16(device), QStringLiteral("%1").arg(card & 0xFFFF, 10, 10, QLatin1Char('0')),
                       e.PassType, e.PassTime.date(), e.PassTime.time())
                       + "\r\n";
        }
    }
    QDir(folder).mkpath(QStringLiteral("floor"));
    QFile files[4];
    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < 4; ++n) {
        files[n].setFileName(QDir(folder).filePath(QStringLiteral("floor/%1.txt").arg(n)));
        files[n].open(QIODevice::WriteOnly | QIODevice::Append);
    }
    for (qsizetype i = 0; i < main.size(); ++i) {
        files[0].write(main[i]);
        files[1].write(main[i]);
        files[2].write(low[i]);
        files[3].write(low[i]);
    }
    for (QFile &file : files)
        file.close();
    f.lines = msSince(timer);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    collectortest::CollectorFolder folder;
    testsupport::FakeReader fake;
    if (!folder.prepare() || !fake.listen()) {
        std::fprintf(stderr, "program folder or fake reader not available (build the databases)\n");
        return 1;
    }
    const QString dbPath = folder.file(QStringLiteral("TQ200IP_DB10.mdb"));
    QElapsedTimer setup;
    setup.start();
    if (!fill(dbPath)) {
        std::fprintf(stderr, "database not filled\n");
        return 1;
    }
    std::printf("database with 60000 users and 1000000 access rows made in %.0f ms\n",
                msSince(setup));

    testsupport::FakeOfflineStream streamer(fake);
    streamer.setChunkSize(4096);
    for (int device = 1; device <= Readers; ++device) {
        fake.addReader(device).offlineRecords = records(device, PerReader);
        folder.tcpReader(device, fake.tcpPort());
    }
    folder.writeConfig();

    testsupport::ScriptedPrompt prompt; // answers Yes
    collector::frmTransferRecordsV10 window(folder.path());
    if (window.Form_Load() != collector::frmTransferRecordsV10::LoadResult::Loaded) {
        std::fprintf(stderr, "collector did not load\n");
        return 1;
    }
    qint64 pauseMs = 1000;
    window.setRunTuning([&](collector::CollectionRun &run) { run.setPauseMs(pauseMs); });
    QElapsedTimer timer;
    // Each progress line with the time it was added: where the run spends its time.
    QList<QPair<double, QString>> stamps;
    QObject::connect(window.lstProcess->model(), &QAbstractItemModel::rowsInserted, &window,
                     [&](const QModelIndex &, int first, int) {
                         stamps.append({msSince(timer), window.lstProcess->item(first)->text()});
                     });
    timer.start();
    window.cmdReceive_Click();
    const double whole = msSince(timer);
    const int stored = count(dbPath, "SELECT COUNT(*) FROM AccessDatas") - 1000000;
    const QString last = window.lstProcess->count() ? window.lstProcess->item(window.lstProcess->count() - 1)->text()
                                                    : QString();

    const Floor floor = measureFloor(fake, folder.path(), dbPath);
    const double pauses = double(Readers * pauseMs);
    std::printf("collection of %d records from %d readers: %.0f ms (%d stored; last line: %s)\n",
                Readers * PerReader, Readers, whole, stored, qPrintable(last));
    for (const auto &stamp : stamps)
        std::printf("%8.0f ms  %s\n", stamp.first, qPrintable(stamp.second));
    std::printf("floor %.0f ms = streams %.0f + insert %.0f + lines %.0f\n", floor.total(),
                floor.stream, floor.insert, floor.lines);
    std::printf("whole/floor %.2f; without the run's pauses (%.0f ms) %.2f; goal within 3\n",
                whole / floor.total(), pauses, (whole - pauses) / floor.total());
    return 0;
}
