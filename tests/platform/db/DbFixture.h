/*
 * Gives database tests their common ground: table statements, small value helpers and a fixture
 * holding one open connection. A test derives from DbTest, whose SetUp creates the database file
 * before the body runs. The test then passes the statements it needs to run, since SetUp creates
 * no tables, and reads results back through column or count. The connection and its temporary
 * folder belong to the fixture object, and googletest builds a new one for each test, so no rows
 * carry over.
 */
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace dbtest {

// The program's own table statements, as it runs them.
inline const QString progInitTable = QStringLiteral(
    "CREATE TABLE ProgInit ([Kayit No] COUNTER CONSTRAINT MyFieldConstraint PRIMARY KEY, AdminPassword INTEGER, "
    "[User Name 1] CHAR(100), [Password 1] INTEGER, [User Type 1] INTEGER, [User Name 2] CHAR(100), [Password 2] "
    "INTEGER, [User Type 2] INTEGER, [User Name 3] CHAR(100), [Password 3] INTEGER, [User Type 3] INTEGER, [User "
    "Name 4] CHAR(100), [Password 4] INTEGER, [User Type 4] INTEGER, [User Name 5] CHAR(100), [Password 5] "
    "INTEGER, [User Type 5] INTEGER, [User Name 6] CHAR(100), [Password 6] INTEGER, [User Type 6] INTEGER, [User "
    "Name 7] CHAR(100), [Password 7] INTEGER, [User Type 7] INTEGER, [User Name 8] CHAR(100), [Password 8] "
    "INTEGER, [User Type 8] INTEGER, [User Name 9] CHAR(100), [Password 9] INTEGER, [User Type 9] INTEGER, [User "
    "Name 10] CHAR(100), [Password 10] INTEGER, [User Type 10] INTEGER)");
// Adi is CHAR here but TEXT in usersTable; padded builds blank-filled text to a given width for
// comparing with such columns.
inline const QString sirketlerTable = QStringLiteral(
    "CREATE TABLE Sirketler ([Sirket No] COUNTER CONSTRAINT MyFieldConstraint PRIMARY KEY, Adi CHAR(200))");
inline const QString bolumlerTable = QStringLiteral(
    "CREATE TABLE Bolumler ([Bolum No] COUNTER CONSTRAINT MyFieldConstraint PRIMARY KEY, Adi CHAR(200))");
inline const QString kartTipleriTable = QStringLiteral(
    "CREATE TABLE KartTipleri ([Kart Tipi No] COUNTER CONSTRAINT MyFieldConstraint PRIMARY KEY, Adi CHAR(50))");
// Only the counter is unique, so the same ID, Kart ID and Cihaz No may appear in several rows.
// Both YESNO columns default to NO when an insert leaves them out.
inline const QString usersAccessTable = QStringLiteral(
    "CREATE TABLE UsersAccess ([Kayit No] COUNTER CONSTRAINT MyFieldConstraint PRIMARY KEY, [ID] INTEGER, [Kart ID] "
    "INTEGER, [Cihaz No] INTEGER, [Giris] YESNO DEFAULT NO,[Cikis] YESNO DEFAULT NO)");
// Nearly every column has a default, so an insert may name just a few. [Grup No] and [Grup Adi]
// have none. The time columns take bare times such as '08:00:00' and the date columns bare dates,
// though all are DATETIME.
inline const QString groupsTable = QStringLiteral(
    "CREATE TABLE Groups ([Kayit No] COUNTER CONSTRAINT MyFieldConstraint PRIMARY KEY, [Grup No] INTEGER,[Grup Adi] "
    "CHAR(200),[Gecis Sinirlama Tipi] INTEGER DEFAULT 0,[Gecis Sayisi] INTEGER DEFAULT 0,[Baslangic Tarihi] DATETIME "
    "DEFAULT '01/01/2014', [Bitis Tarihi] DATETIME DEFAULT '01/01/2016',[Baslangic Saati] DATETIME DEFAULT "
    "'08:00:00', [Bitis Saati] DATETIME DEFAULT '08:00:00',Pazartesi YESNO DEFAULT NO, Sali YESNO DEFAULT NO, "
    "Carsamba YESNO DEFAULT NO, Persembe YESNO DEFAULT NO,Cuma YESNO DEFAULT NO, Cumartesi YESNO DEFAULT NO, Pazar "
    "YESNO DEFAULT NO, Gun1 YESNO DEFAULT NO, Gun2 YESNO DEFAULT NO, Gun3 YESNO DEFAULT NO, Gun4 YESNO DEFAULT NO, "
    "Gun5 YESNO DEFAULT NO,Gun6 YESNO DEFAULT NO, Gun7 YESNO DEFAULT NO, Gun8 YESNO DEFAULT NO, Gun9 YESNO DEFAULT "
    "NO, Gun10 YESNO DEFAULT NO,Gun11 YESNO DEFAULT NO,Gun12 YESNO DEFAULT NO,Gun13 YESNO DEFAULT NO,Gun14 YESNO "
    "DEFAULT NO,Gun15 YESNO DEFAULT NO,Gun16 YESNO DEFAULT NO,Gun17 YESNO DEFAULT NO,Gun18 YESNO DEFAULT NO,Gun19 "
    "YESNO DEFAULT NO,Gun20 YESNO DEFAULT NO,Gun21 YESNO DEFAULT NO,Gun22 YESNO DEFAULT NO,Gun23 YESNO DEFAULT "
    "NO,Gun24 YESNO DEFAULT NO,Gun25 YESNO DEFAULT NO,Gun26 YESNO DEFAULT NO,Gun27 YESNO DEFAULT NO,Gun28 YESNO "
    "DEFAULT NO,Gun29 YESNO DEFAULT NO,Gun30 YESNO DEFAULT NO,Gun31 YESNO DEFAULT NO, [Baslangic Saati 1] DATETIME "
    "DEFAULT '08:00:00', [Baslangic Saati 2] DATETIME DEFAULT '12:00:00', [Baslangic Saati 3] DATETIME DEFAULT "
    "'18:00:00', [Ek Saat] INTEGER DEFAULT 1)");
// The personnel table as it ships: unique user number and card number.
inline const QStringList usersTable = {
    QStringLiteral("CREATE TABLE Users ([Kayit No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, [ID] INTEGER, "
                   "[Kart ID] INTEGER, Adi TEXT(50), Soyadi TEXT(50), Sifre INTEGER, [Departman No] INTEGER "
                   "DEFAULT 1)"),
    QStringLiteral("CREATE UNIQUE INDEX UsersID ON Users ([ID])"),
    QStringLiteral("CREATE UNIQUE INDEX UsersKartID ON Users ([Kart ID])"),
};

// Parts left out are zero, so at(2024, 3, 15) is midnight. A day that does not exist gives an
// invalid QDateTime.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
QString padded(const QString &text, int width);

// A new database file in a temporary folder.
class DbTest : public ::testing::Test {
protected:
    // A derived fixture that overrides this must call it first, because run needs the open
    // database. A fatal failure here makes googletest skip the test body.
    void SetUp() override;
    QString path() const { return m_dir.filePath(QStringLiteral("test.mdb")); }
    // Runs statements that must succeed.
    void run(const QString &sql, const QVariantList &params = {});
    // Runs in list order, which usersTable relies on: its indexes need the table to exist. A
    // failed statement does not stop the later ones.
    void run(const QStringList &statements);
    // The rows of a table's column in query order, read through a recordset.
    QVariantList column(const QString &sql, const QString &field);
    // Returns -1 when the query cannot be opened, which keeps a failure apart from an empty
    // table's 0. The name goes inside square brackets, so pass it without them.
    qint64 count(const QString &table);

    // Must stay declared before db: members are destroyed in reverse order, so the connection goes
    // before the folder is removed.
    QTemporaryDir m_dir;
    platform::db::Connection db;
};

} // namespace dbtest
