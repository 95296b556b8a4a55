// Opening, showing, counting and appending to a recordset over a large access-record table,
// against what SQLite itself needs to count the same query and read its first screen.
#include "platform/db/Connection.h"
#include "platform/db/JetText.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using platform::db::Connection;
using platform::db::Recordset;

namespace {

// Caps the rows read in both the layer's screen step and the SQLite baseline, so the two sides
// read the same number of rows.
constexpr int FirstScreen = 50;
// Odd, so the sorted runs have a true middle: with 5 runs, index 5 / 2 = 2 is the third smallest.
constexpr int Repeats = 5;

// Reads the resident size of this process from the VmRSS line of the proc status file, in kB.
// Gives -1 when the file cannot be opened or has no such line.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The label "VmRSS:" is 6 characters, so mid(6) leaves padding, number and unit. Trimming and
    // splitting at the space turns "VmRSS:   5120 kB" into 5120.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Runs work Repeats times and returns the middle time, so one slow run, such as the first on a
// cold cache, does not move the figure. Anything work should not be charged for has to be done
// before the call.
double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < Repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Creates the tables and fills them with rows access records and 1000 users. Stops at the first
// statement that fails, printing it with the connection's error text; main then ends with exit
// code 1.
bool fill(Connection &db, int rows)
{
    // Order matters: tables come before their indexes and inserts. Users take the default 1 for
    // company, department and the like, which the single row in each lookup table is there to
    // match. Record x gets ID x % 1000 + 1, so x = 1 belongs to user 2 and x = 1000 to user 1, and
    // every record finds a user in the join. Times are one minute apart, so no two generated
    // records share a Tarih. Only the final %1 is a place marker for arg(); the modulo signs are
    // followed by a space and stay as they are.
    const QStringList statements = {
        QStringLiteral("CREATE TABLE Users ([Kayit No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, [ID] INTEGER, "
                       "[Kart ID] INTEGER, Adi TEXT(50), Soyadi TEXT(50), Sifre INTEGER, [Departman No] INTEGER "
                       "DEFAULT 1, [Sirket No] INTEGER DEFAULT 1, [Bolum No] INTEGER DEFAULT 1, [Kart Tipi No] "
                       "INTEGER DEFAULT 1, [Grup No] INTEGER DEFAULT 1)"),
        QStringLiteral("CREATE UNIQUE INDEX UsersID ON Users ([ID])"),
        QStringLiteral("CREATE UNIQUE INDEX UsersKartID ON Users ([Kart ID])"),
        QStringLiteral("CREATE TABLE Groups ([Kayit No] COUNTER CONSTRAINT MyFieldConstraint PRIMARY KEY, [Grup No] "
                       "INTEGER,[Grup Adi] CHAR(200))"),
        QStringLiteral("CREATE TABLE Sirketler ([Sirket No] COUNTER CONSTRAINT MyFieldConstraint PRIMARY KEY, Adi "
                       "CHAR(200))"),
        QStringLiteral("CREATE TABLE Bolumler ([Bolum No] COUNTER CONSTRAINT MyFieldConstraint PRIMARY KEY, Adi "
                       "CHAR(200))"),
        QStringLiteral("CREATE TABLE KartTipleri ([Kart Tipi No] COUNTER CONSTRAINT MyFieldConstraint PRIMARY KEY, "
                       "Adi CHAR(50))"),
        QStringLiteral("CREATE TABLE Departmanlar ([Departman No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, Adi "
                       "CHAR(200))"),
        QStringLiteral("CREATE TABLE AccessDatas ([Kayit No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, [ID] INTEGER, "
                       "[Kart ID] INTEGER, [Cihaz ID] SMALLINT, [Gecis Tipi] SMALLINT, Tarih DATETIME)"),
        QStringLiteral("CREATE INDEX AccessDatasTarih ON AccessDatas (Tarih)"),
        QStringLiteral("CREATE INDEX AccessDatasKartID ON AccessDatas ([Kart ID])"),
        QStringLiteral("CREATE INDEX AccessDatasID ON AccessDatas ([ID])"),
        QStringLiteral("INSERT INTO Sirketler (Adi) Values('Şirket 1')"),
        QStringLiteral("INSERT INTO Bolumler (Adi) Values('Bolum 1')"),
        QStringLiteral("INSERT INTO KartTipleri (Adi) Values('Personel')"),
        QStringLiteral("INSERT INTO Departmanlar (Adi) Values('Departman 1')"),
        QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(1,'Grup 1')"),
        QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL "
                       "SELECT x + 1 FROM n WHERE x < 1000) SELECT x, 100000 + x, 'Ad' || x, 'Soyad' || x FROM n"),
        QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], [Cihaz ID], [Gecis Tipi], Tarih) WITH RECURSIVE "
                       "n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) SELECT x % 1000 + 1, 100000 + "
                       "x % 1000 + 1, x % 8 + 1, x % 2 + 1, strftime('%Y-%m-%d %H:%M:%S', '2020-01-01', '+' || x || "
                       "' minutes') FROM n")
            .arg(rows),
    };
    for (const QString &sql : statements) {
        if (db.execute(sql) < 0) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(db.errorText()));
            return false;
        }
    }
    return true;
}

// SQLite alone: COUNT(*) of the query and its first rows, every column read.
double rawMs(const QString &file, const QString &countSql, const QString &rowsSql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const double ms = medianMs([&] {
        for (const QString &sql : {countSql, rowsSql}) {
            sqlite3_stmt *st = nullptr;
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
                return;
            }
            // The row limit is tested before the step, so a 51st row is never fetched. The COUNT
            // query gives one row and ends on its second step.
            for (int row = 0; row < FirstScreen && sqlite3_step(st) == SQLITE_ROW; ++row)
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    (void)sqlite3_column_text(st, c);
            // Must come before the close: sqlite3_close refuses a connection that still has
            // unfinalized statements.
            sqlite3_finalize(st);
        }
    });
    sqlite3_close(db);
    return ms;
}

// Times of one run by phase, in milliseconds. A phase that is not run stays 0 and so adds nothing
// to total().
struct Figures {
    double openMs = 0, screenMs = 0, countMs = 0, appendMs = 0;
    double total() const { return openMs + screenMs + countMs + appendMs; }
};

// Times open, first screen, count and, if asked, an append as consecutive phases, restarting the
// timer between them. Work that open puts off therefore shows up in the phase that first needs it.
// Appended rows stay in the table, so each run with append starts with one row more than the run
// before.
Figures layerMs(Connection &db, const QString &jetSql, Recordset::LockType lock, bool append)
{
    std::vector<Figures> runs;
    for (int i = 0; i < Repeats; ++i) {
        Figures f;
        QElapsedTimer timer;
        timer.start();
        // Constructed anew in each run, so every run pays the full cost of opening.
        Recordset rs;
        if (!rs.open(db, jetSql, lock))
            std::fprintf(stderr, "open failed: %s\n", qPrintable(rs.errorText()));
        f.openMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        for (int row = 0; row < FirstScreen; ++row)
            for (int c = 0; c < rs.fieldCount(); ++c)
                (void)rs.valueAt(row, c);
        f.screenMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const int count = rs.recordCount();
        f.countMs = double(timer.nsecsElapsed()) / 1e6;
        if (append) {
            timer.restart();
            // The && chain stops at the first call that fails. ID 1 and card 100001 are those of
            // the first generated user.
            const bool set = rs.addNew() && rs.setValue(QStringLiteral("ID"), 1)
                             && rs.setValue(QStringLiteral("Kart ID"), 100001)
                             && rs.setValue(QStringLiteral("Cihaz ID"), 1)
                             && rs.setValue(QStringLiteral("Gecis Tipi"), 1)
                             && rs.setValue(QStringLiteral("Tarih"), QDateTime::currentDateTime());
            // updateBatch runs only if all fields were set. The count must then have grown by
            // exactly one, and this second recordCount is part of the append time.
            if (!set || !rs.updateBatch() || rs.recordCount() != count + 1)
                std::fprintf(stderr, "append failed: %s\n", qPrintable(rs.errorText()));
            f.appendMs = double(timer.nsecsElapsed()) / 1e6;
        }
        runs.push_back(f);
    }
    // Sorts whole runs by total rather than each phase by itself, so the four phases returned come
    // from one run and add up to its total.
    std::sort(runs.begin(), runs.end(), [](const Figures &a, const Figures &b) { return a.total() < b.total(); });
    return runs[runs.size() / 2];
}

// A report's walk: every row of the query, first to last, every field read. Once: the walk
// of a large report is long.
double walkMs(Connection &db, const QString &jetSql, int *walked)
{
    QElapsedTimer timer;
    timer.start();
    Recordset rs;
    if (!rs.open(db, jetSql))
        std::fprintf(stderr, "walk: %s\n", qPrintable(rs.errorText()));
    *walked = 0;
    while (!rs.eof()) {
        for (int c = 0; c < rs.fieldCount(); ++c)
            (void)rs.value(c);
        // Counted before the move, so a row already read is included even if moveNext then fails.
        ++*walked;
        // The end of the rows is left to eof() in the loop condition; a false result here is
        // reported as an error and ends the walk.
        if (!rs.moveNext()) {
            std::fprintf(stderr, "walk: %s\n", qPrintable(rs.errorText()));
            break;
        }
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// SQLite alone stepping through the same query.
double rawWalkMs(const QString &file, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // Text columns compare as the layer registers it.
    sqlite3_create_collation_v2(
        db, "JET", SQLITE_UTF8, nullptr,
        [](void *, int aLen, const void *a, int bLen, const void *b) {
            // SQLite passes each length before its text, while compareUtf8 takes the text first,
            // hence the changed order. The lengths are needed because the texts need not be
            // zero-terminated.
            return platform::db::JetText::compareUtf8(static_cast<const char *>(a), aLen,
                                                      static_cast<const char *>(b), bLen);
        },
        nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    // st stays null when preparing failed, so the loop is skipped, and finalizing a null statement
    // does nothing.
    while (st && sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            (void)sqlite3_column_text(st, c);
    sqlite3_finalize(st);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number gives 0. The recursive insert still yields its first row, x
    // = 1, so the table is not empty even then.
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    // Declared before the connection, so it is destroyed after it: the database is closed before
    // its folder is removed.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TQ200IP_DB10.mdb"));
    Connection db;
    if (!db.create(file) || !fill(db, rows))
        return 1;

    const QString table = QStringLiteral("Select * From AccessDatas Order by [Kayit No]");
    const QString joins = QStringLiteral(
        "FROM (((((AccessDatas LEFT JOIN Users ON AccessDatas.ID = Users.ID) LEFT JOIN Sirketler ON Users.[Sirket "
        "No] = Sirketler.[Sirket No]) LEFT JOIN Bolumler ON Users.[Bolum No] = Bolumler.[Bolum No]) LEFT JOIN "
        "Groups ON Users.[Grup No] = Groups.[Grup No]) LEFT JOIN Departmanlar ON Users.[Departman No] = "
        "Departmanlar.[Departman No]) LEFT JOIN KartTipleri ON Users.[Kart Tipi No] = KartTipleri.[Kart Tipi No]");
    const QString columns = QStringLiteral(
        "SELECT AccessDatas.ID, AccessDatas.[Kart ID], Users.Adi, Users.Soyadi, Groups.[Grup Adi], Sirketler.Adi AS "
        "Sirket, Bolumler.Adi AS Bolum, Departmanlar.Adi AS Departman, KartTipleri.Adi AS [Kart Tipi], "
        "AccessDatas.[Cihaz ID], AccessDatas.[Gecis Tipi], AccessDatas.Tarih ");
    const QString view = columns + joins + QStringLiteral(" ORDER BY AccessDatas.Tarih DESC;");
    // The same queries as SQLite reads them (brackets name columns in SQLite too).
    const QString rawTable = QStringLiteral("SELECT * FROM AccessDatas ORDER BY [Kayit No]");
    const QString rawView = columns + joins + QStringLiteral(" ORDER BY AccessDatas.Tarih DESC");

    // Taken after the fill, so memory the fill left resident is already in this figure.
    const long before = residentKb();
    const Figures t = layerMs(db, table, Recordset::LockType::Optimistic, true);
    const Figures v = layerMs(db, view, Recordset::LockType::ReadOnly, false);
    // The recordsets of layerMs are gone by now, so this shows what stays resident after them, not
    // the peak while they were open.
    const long after = residentKb();
    // A report over the join: DISTINCT and an order no index gives.
    const int reportRows = std::min(rows, 200000);
    // mid(7) drops "SELECT " from the column list, so that DISTINCT can stand in front of it.
    const QString report = QStringLiteral("SELECT DISTINCT ") + columns.mid(7) + joins
                           + QStringLiteral(" WHERE AccessDatas.[Kayit No] <= %1 ORDER BY Users.Adi, AccessDatas.Tarih")
                                 .arg(reportRows);
    int walked = 0;
    const double w = walkMs(db, report, &walked);
    const double rw = rawWalkMs(file, report);
    const double rt = rawMs(file, QStringLiteral("SELECT COUNT(*) FROM AccessDatas"), rawTable);
    const double rv = rawMs(file, QStringLiteral("SELECT COUNT(*) ") + joins, rawView);

    std::printf("access records: %d rows; median of %d runs; first screen %d rows\n", rows, Repeats, FirstScreen);
    std::printf("%-34s %8s %8s %8s %8s %9s %9s %7s\n", "", "open", "screen", "count", "append", "layer ms",
                "SQLite ms", "ratio");
    // A ratio above 1 means the layer took longer than SQLite. The layer's total includes the
    // append here, which the SQLite time has no counterpart for.
    std::printf("%-34s %8.2f %8.2f %8.2f %8.2f %9.2f %9.2f %7.2f\n", "AccessDatas recordset (optimistic)",
                t.openMs, t.screenMs, t.countMs, t.appendMs, t.total(), rt, t.total() / rt);
    std::printf("%-34s %8.2f %8.2f %8.2f %8s %9.2f %9.2f %7.2f\n", "AccessDatas view (read-only)", v.openMs,
                v.screenMs, v.countMs, "-", v.total(), rv, v.total() / rv);
    // Milliseconds times 1000 over rows gives microseconds a row: 400 ms for 200,000 rows is 2.00.
    // Both sides divide by the layer's row count, as they run the same query, and a count of 0
    // prints 0.0 instead of dividing by zero.
    std::printf("report walk, DISTINCT ... ORDER BY over the join: %d rows, %.0f ms, %.2f us a row (SQLite "
                "alone %.0f ms, %.2f us a row)\n",
                walked, w, walked ? w * 1000 / walked : 0.0, rw, walked ? rw * 1000 / walked : 0.0);
    std::printf("resident memory: %ld kB before the recordsets, %ld kB after\n", before, after);
    return 0;
}
