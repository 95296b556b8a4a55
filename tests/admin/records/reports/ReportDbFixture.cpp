/*
 * Makes the databases that the report tests run on. A template with tables, lookup names, users
 * and passes is built once, and each request copies that file, so tests can change their copy
 * freely. Further functions replace the passes or add large numbers of rows, either through the
 * platform's connection or directly with SQLite.
 */
#include "tests/admin/records/reports/ReportDbFixture.h"

#include "suite/MainData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace reportdb {

namespace {

// Only a negative result is a failure: a statement that touches no row returns 0 and still
// succeeds.
bool run(platform::db::Connection &db, const QString &sql, const QVariantList &params = {})
{
    return db.execute(sql, params) >= 0;
}

bool schema(platform::db::Connection &db)
{
    // Only the counter columns are keys. ID, Kart ID and Grup No may repeat, which the second
    // group 2 and the doubled pass rely on.
    const QStringList statements = {
        QStringLiteral("CREATE TABLE Users ([Kayit No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, "
                       "[ID] INTEGER, [Kart ID] INTEGER, Adi TEXT(50), Soyadi TEXT(50), Sifre INTEGER, "
                       "[Grup No] INTEGER, [Sirket No] INTEGER, [Bolum No] INTEGER, "
                       "[Departman No] INTEGER, [Kart Tipi No] INTEGER)"),
        QStringLiteral("CREATE TABLE Groups ([Kayit No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, "
                       "[Grup No] INTEGER, [Grup Adi] CHAR(200))"),
        QStringLiteral("CREATE TABLE Sirketler ([Sirket No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, "
                       "Adi CHAR(200))"),
        QStringLiteral("CREATE TABLE Bolumler ([Bolum No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, "
                       "Adi CHAR(200))"),
        QStringLiteral("CREATE TABLE Departmanlar ([Departman No] COUNTER CONSTRAINT PrimaryKey "
                       "PRIMARY KEY, Adi CHAR(200))"),
        QStringLiteral("CREATE TABLE KartTipleri ([Kart Tipi No] COUNTER CONSTRAINT PrimaryKey "
                       "PRIMARY KEY, Adi CHAR(50))"),
        QStringLiteral("CREATE TABLE AccessDatas ([Kayit No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, "
                       "[ID] INTEGER, [Kart ID] INTEGER, [Cihaz ID] SMALLINT, [Gecis Tipi] SMALLINT, "
                       "Tarih DATETIME)"),
        QStringLiteral("CREATE INDEX AccessDatasTarih ON AccessDatas (Tarih)"),
    };
    for (const QString &s : statements)
        if (!run(db, s))
            return false;
    const QList<QVariantList> groups = {{0, QStringLiteral("Kişiye Özel Grup")},
                                        {1, QStringLiteral("Yönetim")},
                                        {2, QStringLiteral("Üretim")},
                                        // A second row with a number already taken.
                                        {2, QStringLiteral("Üretim Eski")}};
    for (const QVariantList &g : groups)
        if (!run(db, QStringLiteral("INSERT INTO Groups ([Grup No], [Grup Adi]) VALUES (?, ?)"), g))
            return false;
    const QList<QPair<QString, QStringList>> lookups = {
        {QStringLiteral("Sirketler"), {QStringLiteral("Acme"), QStringLiteral("Beta")}},
        {QStringLiteral("Bolumler"), {QStringLiteral("Muhasebe"), QStringLiteral("Depo")}},
        {QStringLiteral("Departmanlar"), {QStringLiteral("İdari"), QStringLiteral("Teknik")}},
        {QStringLiteral("KartTipleri"), {QStringLiteral("Personel"), QStringLiteral("Ziyaretçi")}}};
    // The order of the names matters: the counter numbers them as they are inserted, so Acme is
    // company 1 and Beta 2, the numbers the user rows refer to. The table name is put into the
    // text because a parameter can only stand for a value.
    for (const auto &[table, names] : lookups)
        for (const QString &name : names)
            if (!run(db, QStringLiteral("INSERT INTO %1 (Adi) VALUES (?)").arg(table), {name}))
                return false;
    return true;
}

// Holds the odd cases next to the plain ones: user 40 has no card, and user 5 is in group 0 and
// points to company, section, department and card type 9, which don't exist in the lookup tables.
bool users(platform::db::Connection &db)
{
    // Kayit No order differs from ID order: the person list's first row is ID 10.
    const QList<QVariantList> rows = {
        {10, 1000, QStringLiteral("Ali"), QStringLiteral("Veli"), 1, 1, 1, 1, 1},
        {20, 2000, QStringLiteral("Ayşe"), QStringLiteral("Kaya"), 2, 1, 2, 2, 1},
        {30, 3000, QStringLiteral("Can"), QStringLiteral("Demir"), 2, 2, 2, 2, 2},
        {40, QVariant(), QStringLiteral("Deniz"), QStringLiteral("Ak"), 1, 2, 1, 1, 2},
        {5, 5000, QStringLiteral("Ece"), QStringLiteral("Su"), 0, 9, 9, 9, 9},
    };
    for (const QVariantList &r : rows)
        if (!run(db,
                 QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No], "
                                "[Bolum No], [Departman No], [Kart Tipi No]) VALUES (?,?,?,?,?,?,?,?,?)"),
                 r))
            return false;
    return true;
}

// Each row needs its five values in the order of the column list, as they are bound by position.
bool records(platform::db::Connection &db, const QList<QVariantList> &rows)
{
    for (const QVariantList &r : rows)
        if (!run(db,
                 QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], [Cihaz ID], [Gecis Tipi], Tarih) "
                                "VALUES (?,?,?,?,?)"),
                 r))
            return false;
    return true;
}

// Two passes frame 4 March 2024: 23:59:59 on the day before and 00:00:00 on the day after. The
// other eight fall on that day, so a report on it shows whether both of its limits are right.
bool build(const QString &path)
{
    platform::db::Connection db;
    // The order counts: the tables must exist before users and passes go in, and the first failure
    // skips the rest. The connection ends with this function, so it is gone before the file is
    // copied.
    if (!db.create(path) || !schema(db) || !users(db))
        return false;
    // {ID, card, reader, direction, moment}
    return records(db, {
        {10, 1000, 1, 1, QStringLiteral("2024-03-04 08:00:00")},
        {10, 1000, 1, 2, QStringLiteral("2024-03-04 17:30:00")},
        {20, 2000, 2, 1, QStringLiteral("2024-03-04 09:15:00")},
        {20, 2000, 2, 1, QStringLiteral("2024-03-05 00:00:00")},
        {30, 3000, 1, 1, QStringLiteral("2024-03-03 23:59:59")},
        // A card that belongs to no user.
        {0, 7777, 3, 1, QStringLiteral("2024-03-04 12:00:00")},
        // The same pass twice.
        {10, 1000, 1, 1, QStringLiteral("2024-03-04 08:00:00")},
        // User 30's old card.
        {30, 9999, 2, 2, QStringLiteral("2024-03-04 10:00:00")},
        // User 5's card, stored with another person number.
        {99, 5000, 1, 1, QStringLiteral("2024-03-04 11:00:00")},
        {20, 2000, 1, 2, QStringLiteral("2024-03-04 18:30:00")},
    });
}

// The fixture database, built once a run and copied for each test.
QString templatePath()
{
    // Static, so the folder and the template in it stay until the program ends and later tests can
    // still copy from it.
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("template.mdb"));
    // Runs on the first call only, and its result is kept. After a failed build every later call
    // returns an empty path too, without another try.
    static const bool built = folder.isValid() && build(path);
    return built ? path : QString();
}

bool copyTemplate(const QString &target)
{
    const QString from = templatePath();
    // QFile::copy doesn't overwrite, so the target must not exist yet, or the result is false. The
    // copy takes over the template's permissions, and setting them makes sure that the owner can
    // write to it.
    return !from.isEmpty() && QFile::copy(from, target)
           && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

bool create(const QString &folder)
{
    // The file gets the name that MainData gives, so folder is only the directory, while
    // createWithRecords takes the full path of the file.
    return copyTemplate(QDir(folder).filePath(MainData::fileName()));
}

bool createWithRecords(const QString &path, const QList<QVariantList> &rows)
{
    if (!copyTemplate(path))
        return false;
    platform::db::Connection db;
    // Only the passes are replaced: users, groups and lookup names stay as in the template. With
    // no rows given, the result is a database without passes.
    return db.open(path) && db.execute(QStringLiteral("DELETE FROM AccessDatas")) >= 0 && records(db, rows);
}

bool addRecords(platform::db::Connection &db, int count)
{
    const QDateTime first(QDate(2024, 1, 1), QTime(0, 0, 0));
    // One transaction: thousands of rows in a moment.
    if (!db.beginTrans())
        return false;
    // All rows belong to user 10 and lie one minute apart, while reader and direction cycle
    // through 1 to 3 and 1 to 2. Row 4, for example, is reader 2, direction 1, at 00:04:00.
    for (int i = 0; i < count; ++i)
        if (!run(db,
                 QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], [Cihaz ID], [Gecis Tipi], Tarih) "
                                "VALUES (?,?,?,?,?)"),
                 {10, 1000, 1 + i % 3, 1 + i % 2,
                  first.addSecs(60LL * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}))
            return false;
    return db.commitTrans();
}

namespace {

// Runs sql on the database file with count bound to its one parameter.
bool runCounted(const QString &path, const char *sql, int count)
{
    // Both start as null because the chain below stops at the first failure. SQLite accepts null
    // when finalizing and closing, so the same cleanup fits each outcome.
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    // One step is enough: an INSERT returns no rows, so it runs to its end and reports
    // SQLITE_DONE.
    const bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK
                    && sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK
                    && sqlite3_bind_int(statement, 1, count) == SQLITE_OK && sqlite3_step(statement) == SQLITE_DONE;
    // The statement must go before the connection, as sqlite3_close refuses to close while one is
    // still open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}

} // namespace

bool addManyRecords(const QString &path, int count)
{
    // SQLite makes the rows itself in a single statement, with i running from 0 to count - 1. Row
    // 0 is there before count is looked at, so count must be at least 1. The moments are one
    // minute apart: row 1440 falls on 2020-01-02 00:00:00.
    return runCounted(path,
                      "INSERT INTO AccessDatas (ID, \"Kart ID\", \"Cihaz ID\", \"Gecis Tipi\", Tarih) "
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
                      "SELECT 10, 1000, 1 + i % 3, 1 + i % 2, datetime('2020-01-01 00:00:00', '+' || i || ' minutes') "
                      "FROM n",
                      count);
}

bool addManyUsers(const QString &path, int count)
{
    // Person numbers start at 1000 and cards at 100000, clear of the template's users. Row 1
    // becomes ID 1001, card 100001, "Ad1 Soyad1", in group 2 and company 2. Section, department
    // and card type stay null. A second call on the same file would repeat the same numbers.
    return runCounted(path,
                      "INSERT INTO Users (ID, \"Kart ID\", Adi, Soyadi, \"Grup No\", \"Sirket No\") "
                      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
                      "SELECT 1000 + i, 100000 + i, 'Ad' || i, 'Soyad' || i, 1 + i % 2, 1 + i % 2 FROM n",
                      count);
}

} // namespace reportdb
