#pragma once

// Main databases a program cannot work with, for the start-up tests of CardAdmin and
// LogCollector: each is said at start and the program ends without writing to the file.

#include "platform/db/Session.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <functional>
#include <sqlite3.h>

namespace unusabledb {

struct Case {
    const char *name;
    // Damages the database file at path.
    std::function<bool(const QString &path)> damage;
    // Another program holds the file locked throughout the start.
    bool held;
    // The message, with %1 for the file's path.
    const char *message;
};

inline bool dropTables(const QString &path, const char *statements)
{
    sqlite3 *db = nullptr;
    const bool done = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE,
                                      nullptr)
                          == SQLITE_OK
                      && sqlite3_exec(db, statements, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

// Pseudo-random bytes where the database was: no database at all.
inline bool randomBytes(const QString &path)
{
    QByteArray bytes(8192, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (char &b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = char(x);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A folder of the database's name where the file was.
inline bool folderInstead(const QString &path)
{
    return QFile::remove(path) && QDir().mkdir(path);
}

inline const Case kCases[] = {
    {"Missing", [](const QString &path) { return QFile::remove(path); }, false,
     "Veritabanına bağlantı sağlanamadı: %1 (Dosya bulunamadı), Lutfen kontrol ediniz, Program kapatılacak!"},
    {"RandomBytes", randomBytes, false,
     "Veritabanına bağlantı sağlanamadı: %1 (Dosya bir veritabanı değil veya bozuk), Lutfen kontrol ediniz, "
     "Program kapatılacak!"},
    {"AFolder", folderInstead, false,
     "Veritabanına bağlantı sağlanamadı: %1 (Bu bir klasör, dosya değil), Lutfen kontrol ediniz, Program "
     "kapatılacak!"},
    {"ZeroBytes", [](const QString &path) { return QFile::resize(path, 0); }, false,
     "Veritabanında gerekli tablolar yok: %1 (Users, AccessDatas), Program kapatılacak!"},
    {"NoTablesAtAll",
     [](const QString &path) {
         return dropTables(path, "DROP TABLE Users; DROP TABLE AccessDatas");
     },
     false, "Veritabanında gerekli tablolar yok: %1 (Users, AccessDatas), Program kapatılacak!"},
    {"NoAccessRecordTable", [](const QString &path) { return dropTables(path, "DROP TABLE AccessDatas"); },
     false, "Veritabanında gerekli tablolar yok: %1 (AccessDatas), Program kapatılacak!"},
    // Tables of the right names whose columns the programs cannot store in.
    {"UsersWithOtherColumns",
     [](const QString &path) {
         return dropTables(path, "DROP TABLE Users; CREATE TABLE Users ([Kayit No] INTEGER PRIMARY KEY, "
                                 "Personel TEXT(50), Kart TEXT(20), [ID] INTEGER)");
     },
     false,
     "Veritabanında gerekli sütunlar yok veya türleri uygun değil: %1 (Users.[Kart ID], Users.[Adi], "
     "Users.[Soyadi], Users.[Sifre], Users.[Departman No]), Program kapatılacak!"},
    {"AccessRecordTableWithOtherColumns",
     [](const QString &path) {
         return dropTables(path, "DROP TABLE AccessDatas; CREATE TABLE AccessDatas ([Kayit No] INTEGER "
                                 "PRIMARY KEY, Kart INTEGER, Zaman DATETIME, [Gecis Tipi] SMALLINT)");
     },
     false,
     "Veritabanında gerekli sütunlar yok veya türleri uygun değil: %1 (AccessDatas.[ID], "
     "AccessDatas.[Kart ID], AccessDatas.[Cihaz ID], AccessDatas.[Tarih]), Program kapatılacak!"},
    {"ColumnTypesTooSmallForTheirValues",
     [](const QString &path) {
         return dropTables(
             path, "DROP TABLE Users; CREATE TABLE Users ([Kayit No] INTEGER PRIMARY KEY, [ID] SMALLINT, "
                   "[Kart ID] INTEGER, Adi TEXT(5), Soyadi TEXT(50), Sifre INTEGER, [Departman No] INTEGER); "
                   "DROP TABLE AccessDatas; CREATE TABLE AccessDatas ([Kayit No] INTEGER PRIMARY KEY, "
                   "[ID] INTEGER, [Kart ID] SMALLINT, [Cihaz ID] BYTE, [Gecis Tipi] BYTE, Tarih TEXT(19))");
     },
     false,
     "Veritabanında gerekli sütunlar yok veya türleri uygun değil: %1 (Users.[ID] SMALLINT, Users.[Adi] "
     "TEXT(5), AccessDatas.[Kart ID] SMALLINT, AccessDatas.[Tarih] TEXT(19)), Program kapatılacak!"},
    // Views of the tables' names: they read like the tables, but no row can be stored in them.
    {"UsersAsAView",
     [](const QString &path) {
         return dropTables(path, "ALTER TABLE Users RENAME TO Personel; "
                                 "CREATE VIEW Users AS SELECT * FROM Personel");
     },
     false, "Veritabanında gerekli tablolar yok: %1 (Users), Program kapatılacak!"},
    {"AccessRecordsAsAView",
     [](const QString &path) {
         return dropTables(path, "ALTER TABLE AccessDatas RENAME TO Gecisler; "
                                 "CREATE VIEW AccessDatas AS SELECT * FROM Gecisler");
     },
     false, "Veritabanında gerekli tablolar yok: %1 (AccessDatas), Program kapatılacak!"},
    {"HeldByAnotherProgram", [](const QString &) { return true; }, true,
     "Veritabanı başka bir program tarafından kullanılıyor: %1, Program kapatılacak!"},
};

// Holds the file under an exclusive transaction while alive, and shortens the wait for it.
class Holder {
public:
    Holder(const QString &path, bool hold)
    {
        if (!hold)
            return;
        platform::db::Session::setBusyTimeoutMs(100);
        m_held = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE,
                                 nullptr)
                     == SQLITE_OK
                 && sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Holder()
    {
        if (m_db) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_db);
            platform::db::Session::setBusyTimeoutMs(m_wait);
        }
    }
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;
    bool ok(bool hold) const { return !hold || m_held; }

private:
    const int m_wait = platform::db::Session::busyTimeoutMs();
    sqlite3 *m_db = nullptr;
    bool m_held = false;
};

inline QString message(const Case &c, const QString &path)
{
    return QString::fromUtf8(c.message).arg(QDir::toNativeSeparators(path));
}

} // namespace unusabledb
