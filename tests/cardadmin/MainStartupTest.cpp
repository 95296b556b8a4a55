/*
 * Checks what the start-up does to the program's database, working on a real file in a temporary
 * folder made anew for each test. A test first brings the file into some state, then runs either
 * the whole start, before and after the login, or a single stage on an open connection. The
 * outcome is judged by the list of statements run, by the tables as read back, by the recordsets
 * left in MainData and by the messages caught by a scripted prompt. That prompt has to exist
 * before the start that shows the message, and a dump or the bytes taken beforehand prove that a
 * refused start left the file alone.
 */
#include "suite/Language.h"
#include "tests/support/CaseName.h"
#include "admin/login/LoginTable.h"
#include "suite/MainData.h"
#include "cardadmin/MainStartup.h"
#include "admin/login/PasswordHash.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnusableMainDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using platform::db::Connection;
using platform::db::Recordset;

namespace {

// Names come in the recordset's own field order, so a comparison with a list checks the order of
// the columns as well as their presence.
QStringList fieldNames(const Recordset &rs)
{
    QStringList names;
    for (int i = 0; i < rs.fieldCount(); ++i)
        names << rs.fieldName(i);
    return names;
}

// Texts of a CHAR(n) column without their padding.
QStringList trimmed(const QVariantList &values)
{
    // A null value turns into an empty text here, so callers that must tell null from blank read
    // the recordset's value themselves.
    QStringList texts;
    for (const QVariant &v : values)
        texts << v.toString().trimmed();
    return texts;
}

// The fixture starts from the shipped database, before any start has touched it. Tests that need
// an older or partly migrated file build it with run() and addUser() before they call start() or
// connected().
class MainStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings are pointed at the temporary folder before anything else, because some tests
        // write default passwords into QSettings and must not meet or change those of the account
        // running them.
        appdb::isolateSettings(settingsDir.path());
        ASSERT_TRUE(appdb::createShippedMainDb(folder));
    }

    QString dbPath() const { return folder.file(MainData::fileName()); }

    // One whole start: the stages before and after the login. Returns the statements run.
    QStringList start()
    {
        // Both objects end with this call, so a second start() in the same test begins with new
        // ones and finds nothing but what the first left in the file. The startup is built on data
        // and therefore comes after it.
        MainData data(folder.path());
        MainStartup startup(data, language, defaults);
        // EXPECT is used because gtest's ASSERT macros return without a value, which a function
        // returning a list cannot do. A failure is recorded and the code goes on to the second
        // stage.
        EXPECT_TRUE(startup.runBeforeLogin());
        startup.runAfterLogin();
        return startup.executedStatements();
    }

    // The helpers open a connection of their own each time, so that they see the tables as
    // the start-up left them.
    void run(const QString &sql, const QVariantList &params = {})
    {
        Connection db;
        ASSERT_TRUE(db.open(dbPath()));
        // execute() gives the number of rows changed, or -1 when the statement fails, so zero is
        // accepted here. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_GE(db.execute(sql, params), 0) << sql.toStdString() << " "
                                              << db.errorText().toStdString();
    }

    // Reads one field from the rows of a query, in the order the query gives them. Without an
    // Order By the result is compared as the table delivers it.
    QVariantList column(const QString &sql, const QString &field)
    {
        Connection db;
        EXPECT_TRUE(db.open(dbPath()));
        Recordset rs;
        EXPECT_TRUE(rs.open(db, sql)) << sql.toStdString();
        QVariantList values;
        // Holds the result of the latest moveNext(), so that a read error which ends the walk is
        // reported instead of passing as a shorter list. It starts as true because an empty result
        // is not an error.
        bool moved = true;
        for (; !rs.eof(); moved = rs.moveNext())
            values << rs.value(field);
        EXPECT_TRUE(moved) << qPrintable(rs.errorText());
        return values;
    }

    // Returns -1 when the table cannot be opened and 0 when it is there but empty. Tests rely on
    // that difference to show that a table has not been created.
    int count(const QString &table)
    {
        Connection db;
        EXPECT_TRUE(db.open(dbPath()));
        Recordset rs;
        if (!rs.open(db, QStringLiteral("Select * From ") + table))
            return -1;
        return rs.recordCount();
    }

    QStringList columns(const QString &table)
    {
        Connection db;
        EXPECT_TRUE(db.open(dbPath()));
        Recordset rs;
        EXPECT_TRUE(rs.open(db, QStringLiteral("Select * From ") + table));
        return fieldNames(rs);
    }

    // A start-up whose connection is open, to run single stages.
    struct Stages {
        // The stages run separately need the open connection that runBeforeLogin() would otherwise
        // provide, so it is opened here. A constructor cannot use ASSERT, hence a failure is
        // recorded and the test goes on.
        Stages(const QString &folder, const Language &language, LoginTable::Defaults defaults)
            : data(folder), startup(data, language, defaults)
        {
            EXPECT_TRUE(startup.openConnection());
        }
        // Declared before startup because members are built in the order of their declaration and
        // startup is constructed from data.
        MainData data;
        MainStartup startup;
    };
    std::unique_ptr<Stages> connected() { return std::make_unique<Stages>(folder.path(), language, defaults); }

    // The table refuses a second row with the same ID or the same card, so both numbers must
    // differ between calls. Columns not named here are left to the table's defaults.
    void addUser(int id, int card, const QString &name)
    {
        run(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) VALUES (?, ?, ?, ?)"),
            {id, card, name, QStringLiteral("Soyadı")});
    }

    QTemporaryDir settingsDir;
    testsupport::TempFolder folder;
    // Initialised from the folder's path, so folder must stay declared above it.
    Language language{folder.path()};
    // Read when start() or connected() is called: a test that wants other default passwords
    // assigns them before that call.
    LoginTable::Defaults defaults;
};

// The full result of a first start: tables created with their default rows, columns added to
// Groups and Users, and the statements that did it. The counts of statements matter as much as the
// tables, since they show that nothing was run twice.
TEST_F(MainStartupTest, ShippedTablesOnlyGetTheCreatedTablesWithTheirDefaultRows)
{
    const QStringList executed = start();

    EXPECT_EQ(count(QStringLiteral("ProgInit")), 1);
    EXPECT_EQ(trimmed(column(QStringLiteral("Select * From Sirketler"), QStringLiteral("Adi"))),
              (QStringList{QStringLiteral("Şirket 1"), QStringLiteral("Şirket 2")}));
    EXPECT_EQ(count(QStringLiteral("Bolumler")), 10);
    EXPECT_EQ(column(QStringLiteral("Select * From Bolumler"), QStringLiteral("Bolum No")).last(), 10);
    EXPECT_EQ(trimmed(column(QStringLiteral("Select * From KartTipleri"), QStringLiteral("Adi"))),
              (QStringList{QStringLiteral("Personel"), QStringLiteral("Memur"),
                            QStringLiteral("İşçi"), QStringLiteral("Ziyaretçi")}));
    EXPECT_EQ(count(QStringLiteral("UsersAccess")), 0);

    const QString groups = QStringLiteral("Select * From Groups Order By [Kayit No]");
    // The record number runs from 1 while the group number runs from 0, so the group for personal
    // rights, number 0, is record 1.
    EXPECT_EQ(column(groups, QStringLiteral("Kayit No")), (QVariantList{1, 2, 3}));
    EXPECT_EQ(column(groups, QStringLiteral("Grup No")), (QVariantList{0, 1, 2}));
    const QVariantList names = column(groups, QStringLiteral("Grup Adi"));
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0].toString().trimmed(), QStringLiteral("Kişiye Özel Grup"));
    EXPECT_EQ(names[2].toString().trimmed(), QStringLiteral("Grup 2"));
    const QStringList groupColumns = columns(QStringLiteral("Groups"));
    // The create statement makes 51 of these columns and the 15 steps add the rest, 51 + 15 = 66.
    // A new step changes this number, the count of ALTER statements below and the other tests that
    // expect 66.
    EXPECT_EQ(groupColumns.size(), 66);
    for (const auto &step : MainStartup::groupsColumnSteps())
        EXPECT_TRUE(groupColumns.contains(step.column)) << step.column.toStdString();
    // A time of day is read back as a date with a time, so only its time part is compared.
    EXPECT_EQ(column(groups, QStringLiteral("Pazar Bitis Saati")).first().toDateTime().time(),
              QTime(18, 0));

    const QStringList userColumns = columns(QStringLiteral("Users"));
    EXPECT_EQ(MainStartup::usersColumnSteps().size(), 68);
    for (const auto &step : MainStartup::usersColumnSteps())
        EXPECT_TRUE(userColumns.contains(step.column)) << step.column.toStdString();

    // Each created table through its own statements, in the order of the stages.
    QStringList creates;
    // The table name is the third word of the statement: in "CREATE TABLE ProgInit ..." section 2
    // is "ProgInit". This holds because none of the created tables has a space in its name.
    for (const QString &s : executed)
        if (s.startsWith(QLatin1String("CREATE TABLE ")))
            creates << s.section(QLatin1Char(' '), 2, 2);
    EXPECT_EQ(creates, (QStringList{QStringLiteral("ProgInit"), QStringLiteral("Groups"),
                                    QStringLiteral("Sirketler"), QStringLiteral("Bolumler"),
                                    QStringLiteral("KartTipleri"), QStringLiteral("UsersAccess")}));
    EXPECT_EQ(executed.filter(QStringLiteral("ALTER TABLE Users")).size(), 68);
    // Four of the 68 column steps carry a value to be set in existing rows. The UPDATE statements
    // run here too, although the shipped table has no user yet.
    EXPECT_EQ(executed.filter(QStringLiteral("UPDATE Users")).size(), 4);
    EXPECT_EQ(executed.filter(QStringLiteral("ALTER TABLE Groups")).size(), 15);
}

// The shipped file holds the shipped tables only; the start creates the others.
TEST_F(MainStartupTest, ShippedFileHoldsOnlyItsOwnTables)
{
    // No start is run in this test: the counts are those of the file as shipped, and -1 marks the
    // tables that a start has yet to create.
    EXPECT_EQ(count(QStringLiteral("TimeZoneIDs")), 9);
    EXPECT_EQ(count(QStringLiteral("ZilTakvimi")), 7);
    EXPECT_EQ(columns(QStringLiteral("ZilTakvimi")).size(), 73);
    for (const char *table : {"Users", "AccessDatas", "AccessModes", "Departmanlar", "Visitors"})
        EXPECT_GE(count(QLatin1String(table)), 0) << table;
    for (const char *table : {"ProgInit", "Groups", "Sirketler", "Bolumler", "KartTipleri", "UsersAccess"})
        EXPECT_EQ(count(QLatin1String(table)), -1) << table;

    addUser(1, 100, QStringLiteral("Ali"));
    Connection db;
    ASSERT_TRUE(db.open(dbPath()));
    // The first statement repeats ID 1 with a new card, the second repeats card 100 with a new ID.
    // Both have to fail with the duplicate key error, which shows that the two columns are unique
    // independently of each other.
    for (const char *duplicate : {"INSERT INTO Users (ID, [Kart ID]) VALUES (1, 200)",
                                  "INSERT INTO Users (ID, [Kart ID]) VALUES (2, 100)"}) {
        EXPECT_EQ(db.execute(QString::fromUtf8(duplicate)), -1) << duplicate;
        EXPECT_EQ(db.errorNumber(), platform::db::Error::DuplicateKey) << duplicate;
    }
    EXPECT_EQ(count(QStringLiteral("Users")), 1);
}

// A start must be repeatable: the second one finds its tables and columns in place, runs no
// statement and leaves the dump identical.
TEST_F(MainStartupTest, SecondStartChangesNothing)
{
    start();
    const QString before = appdb::dump(dbPath());
    EXPECT_EQ(start(), QStringList());
    EXPECT_EQ(appdb::dump(dbPath()), before);
}

TEST_F(MainStartupTest, DefaultPasswordsAreStoredOnlyAsSaltedHashes)
{
    start();
    Connection db;
    ASSERT_TRUE(db.open(dbPath()));
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From ProgInit")));
    // Slot 0 is the administrator and the slots from 1 to SlotCount are the users, which is why
    // the loop includes SlotCount. The plain password column has to be null, with the hash as the
    // one stored form.
    for (int slot = 0; slot <= LoginTable::SlotCount; ++slot) {
        EXPECT_TRUE(rs.value(LoginTable::passwordColumn(slot)).isNull()) << slot;
        const QString hash = rs.value(LoginTable::hashColumn(slot)).toString();
        EXPECT_TRUE(PasswordHash::isHash(hash)) << slot;
        EXPECT_TRUE(PasswordHash::matches(hash, slot == 0 ? 5860 : defaults.userPassword)) << slot;
    }
    // Every slot has a salt of its own.
    EXPECT_NE(rs.value(LoginTable::hashColumn(1)), rs.value(LoginTable::hashColumn(2)));
    for (int slot = 1; slot <= LoginTable::SlotCount; ++slot) {
        EXPECT_EQ(rs.value(QStringLiteral("User Name %1").arg(slot)).toString().trimmed(),
                  QStringLiteral("Kullanıcı%1").arg(slot));
        EXPECT_EQ(rs.value(QStringLiteral("User Type %1").arg(slot)), QVariant(0));
    }
    rs.close();
    db.close();

    // The file is now read as raw bytes, because a query would not show text left behind in pages
    // no longer in use. Recordset and connection are closed first.
    QFile file(dbPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList strings = appdb::printableRuns(file.readAll());
    EXPECT_TRUE(strings.filter(QStringLiteral("5860")).isEmpty()) << strings.filter("5860").join(' ').toStdString();
    // Finding the prefix of the hashes shows that the scan does reach the stored login row.
    // Without this check an empty scan would let the search for the plain password succeed.
    EXPECT_FALSE(strings.filter(QStringLiteral("pbkdf2-sha256$1000$")).isEmpty());
}

TEST_F(MainStartupTest, DefaultPasswordsComeFromTheSettings)
{
    {
        // The block ends the life of the QSettings object, which writes its values out before
        // fromSettings() reads them.
        QSettings settings;
        settings.setValue(QStringLiteral("Settings/DefaultAdminPassword"), 4711);
        settings.setValue(QStringLiteral("Settings/DefaultUserPassword"), 7);
    }
    defaults = LoginTable::Defaults::fromSettings();
    EXPECT_EQ(defaults.adminPassword, 4711);
    EXPECT_EQ(defaults.userPassword, 7);
    {
        // A value that is not one digit falls back to the built-in one.
        QSettings settings;
        settings.setValue(QStringLiteral("Settings/DefaultUserPassword"), 42);
    }
    EXPECT_EQ(LoginTable::Defaults::fromSettings().userPassword, 1);
    // A Defaults built without fromSettings() keeps the built-in password, even though the
    // settings still hold 4711 at this point.
    EXPECT_EQ(LoginTable::Defaults().adminPassword, 5860);
}

TEST_F(MainStartupTest, PlainPasswordsOfAnExistingTableAreReplacedByTheirHashes)
{
    run(LoginTable::createStatement());
    // Slot 1 gets the password 12 and full rights through its type 1, slot 2 gets the password 0,
    // and slot 3 gets none. The values 0 and null must come out differently below.
    run(QStringLiteral("INSERT INTO ProgInit (AdminPassword, [User Name 1], [Password 1], [User "
                       "Type 1], [User Name 2], [Password 2]) VALUES (777, 'Ali', 12, 1, 'Veli', 0)"));
    const QStringList executed = start();
    // A table made by createStatement() alone lacks 11 columns, which are added one statement at a
    // time. The row is already there, so no default row is inserted beside it.
    EXPECT_EQ(executed.filter(QStringLiteral("ALTER TABLE ProgInit")).size(), 11);
    EXPECT_TRUE(executed.filter(QStringLiteral("INSERT INTO ProgInit")).isEmpty());

    MainData data(folder.path());
    ASSERT_TRUE(data.MainConnection.open(dbPath()));
    ASSERT_TRUE(data.ProgInitRecordset.open(data.MainConnection, QStringLiteral("Select * From ProgInit"),
                                            Recordset::LockType::Optimistic));
    EXPECT_EQ(data.ProgInitRecordset.recordCount(), 1);
    for (int slot : {0, 1, 2})
        EXPECT_TRUE(data.ProgInitRecordset.value(LoginTable::passwordColumn(slot)).isNull()) << slot;
    // A slot without a password gets no hash and so matches nothing, not even 0. Slot 2, whose
    // password was 0, does match 0: zero is a password, null is the lack of one.
    EXPECT_TRUE(data.ProgInitRecordset.value(LoginTable::hashColumn(3)).isNull());
    LoginTable table(data.ProgInitRecordset);
    EXPECT_TRUE(table.adminMatches(777));
    EXPECT_TRUE(table.slotPasswordMatches(1, 12));
    EXPECT_TRUE(table.slotPasswordMatches(2, 0));
    EXPECT_FALSE(table.slotPasswordMatches(3, 0));
    EXPECT_TRUE(table.login(QStringLiteral("Ali"), 12).fullRights);
}

// The default login row belongs to the creation of the table. A table that exists without rows is
// kept empty rather than given default passwords again.
TEST_F(MainStartupTest, AnExistingEmptyLoginTableStaysEmpty)
{
    run(LoginTable::createStatement());
    start();
    EXPECT_EQ(count(QStringLiteral("ProgInit")), 0);
}

// Lookup rows follow the same rule as the login row: they come with the creation of the table, so
// an operator who has emptied it does not find the default companies back.
TEST_F(MainStartupTest, ExistingLookupTablesAreNeverFilled)
{
    run(QStringLiteral("CREATE TABLE Sirketler ([Sirket No] COUNTER CONSTRAINT MyFieldConstraint "
                       "PRIMARY KEY, Adi CHAR(200))"));
    const QStringList executed = start();
    EXPECT_EQ(count(QStringLiteral("Sirketler")), 0);
    EXPECT_TRUE(executed.filter(QStringLiteral("Sirketler")).isEmpty());
}

TEST_F(MainStartupTest, NoDatabaseFileShowsTheFatalMessageAndWritesNothing)
{
    ASSERT_TRUE(QFile::remove(dbPath()));
    testsupport::ScriptedPrompt prompt;
    MainData data(folder.path());
    MainStartup startup(data, language, defaults);
    EXPECT_FALSE(startup.runBeforeLogin());
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Veritabanına bağlantı sağlanamadı: ") + dbPath()
                                        + QStringLiteral(" (Dosya bulunamadı), Lutfen kontrol ediniz, "
                                                         "Program kapatılacak!")});
    // Opening must not create a new, empty database under the missing name, which the next start
    // would then find. The folder therefore has to be still empty.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_EQ(startup.executedStatements(), QStringList());
}

// A first start on a full disk: the login table cannot be made. Instead of a login that refuses
// the default password, the start says which file cannot be written and why, and ends; the
// file stays as it was.
TEST_F(MainStartupTest, AFullDiskAtAFirstStartIsSaidBeforeTheLogin)
{
    const QString before = appdb::dump(dbPath());
    testsupport::ScriptedPrompt prompt;
    MainData data(folder.path());
    MainStartup startup(data, language, defaults);
    {
        // The limit is the file's present size, so nothing can be added to it while this object
        // lives. The block lifts the limit again before the file is dumped for the comparison.
        const testsupport::FileSizeLimit full(QFileInfo(dbPath()).size());
        EXPECT_FALSE(startup.runBeforeLogin());
    }
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Veritabanına yazılamadı: ") + dbPath()
                                        + QStringLiteral(" (Diskte yer kalmadı), Program kapatılacak!")});
    // State 0 is a closed connection, state 1 an open one; after a refusal the start must not
    // leave the database open.
    EXPECT_EQ(data.MainConnection.state(), 0);
    EXPECT_EQ(appdb::dump(dbPath()), before);
}

class UnusableDatabase : public MainStartupTest,
                         public ::testing::WithParamInterface<unusabledb::Case> {};

TEST_P(UnusableDatabase, IsSaidAtStartAndTheFileIsLeftAsItWas)
{
    ASSERT_TRUE(GetParam().damage(dbPath()));
    const QByteArray before = filebytes::readAll(dbPath());
    testsupport::ScriptedPrompt prompt;
    MainData data(folder.path());
    MainStartup startup(data, language, defaults);
    {
        // The holder keeps its grip on the file for the length of the start and lets go at the end
        // of the block. Whether it got hold is checked first, as a failed hold would make the
        // refusal below meaningless.
        unusabledb::Holder holder(dbPath(), GetParam().held);
        ASSERT_TRUE(holder.ok(GetParam().held));
        EXPECT_FALSE(startup.runBeforeLogin());
    }
    EXPECT_EQ(prompt.shown, QStringList{unusabledb::message(GetParam(), dbPath())});
    EXPECT_EQ(startup.executedStatements(), QStringList());
    EXPECT_EQ(data.MainConnection.state(), 0);
    // Raw bytes are compared instead of a dump, because a dump needs a file that can still be read
    // as a database.
    EXPECT_EQ(filebytes::readAll(dbPath()), before);
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableDatabase, ::testing::ValuesIn(unusabledb::kCases),
                         testsupport::caseName);

// A column the program adds to Users, found there already with a type that cannot hold what
// the program stores, is said like a missing one; the file is left as it was.
TEST_F(MainStartupTest, AUserColumnItAddsFoundWithAnotherTypeIsSaidAtStart)
{
    // The helper is used here to run statements that add columns. Two of the three have types that
    // are refused, while INTEGER for [Gecis Sayisi] is acceptable and must not appear in the
    // message.
    ASSERT_TRUE(unusabledb::dropTables(
        dbPath(), "ALTER TABLE Users ADD COLUMN [Grup No] TEXT(10); "
                  "ALTER TABLE Users ADD COLUMN [Baslangic Tarihi] INTEGER; "
                  "ALTER TABLE Users ADD COLUMN [Gecis Sayisi] INTEGER"));
    const QByteArray before = filebytes::readAll(dbPath());
    testsupport::ScriptedPrompt prompt;
    MainData data(folder.path());
    MainStartup startup(data, language, defaults);

    EXPECT_FALSE(startup.runBeforeLogin());

    // The message names the columns as [Baslangic Tarihi], then [Grup No], although they were
    // added the other way round; the text is compared whole, so this order is part of the check.
    EXPECT_EQ(prompt.shown,
              QStringList{QStringLiteral("Veritabanında gerekli sütunlar yok veya türleri uygun değil: %1 "
                                         "(Users.[Baslangic Tarihi] INTEGER, Users.[Grup No] TEXT(10)), "
                                         "Program kapatılacak!")
                              .arg(QDir::toNativeSeparators(dbPath()))});
    EXPECT_EQ(startup.executedStatements(), QStringList());
    EXPECT_EQ(filebytes::readAll(dbPath()), before);
}

TEST_F(MainStartupTest, UsersAccessCreatedAtThisStartShowsFiveColumns)
{
    auto s = connected();
    s->startup.openUsersAccess();
    EXPECT_EQ(fieldNames(s->data.UsersAccessRecordset),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Cihaz No"),
                           QStringLiteral("Giris"), QStringLiteral("Cikis")}));
    // A second startup on the same data finds the table in place and opens it anew. The recordset
    // then has six fields, against the five it shows at the start that creates the table.
    MainStartup next(s->data, language, defaults);
    next.openUsersAccess();
    EXPECT_EQ(s->data.UsersAccessRecordset.fieldCount(), 6);
}

// Groups as created, less one of the columns a start adds.
class GroupsMissingColumn : public MainStartupTest, public ::testing::WithParamInterface<int> {};

TEST_P(GroupsMissingColumn, GetsExactlyThatColumn)
{
    const auto steps = MainStartup::groupsColumnSteps();
    run(MainStartup::groupsCreateStatement());
    // Group 0 is put in beforehand so that openGroups() has no reason to insert it. What remains
    // to be done is the one column left out below.
    run(QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(0,'Kişiye Özel Grup')"));
    for (int i = 0; i < steps.size(); ++i)
        if (i != GetParam())
            run(steps[i].alter);

    auto s = connected();
    s->startup.openGroups();
    EXPECT_EQ(s->startup.executedStatements(), QStringList{steps[GetParam()].alter});
    EXPECT_EQ(s->data.GroupsRecordset.fieldCount(), 66);
}

// The first, a middle and the last of the 15 steps, as indexes from 0.
INSTANTIATE_TEST_SUITE_P(Columns, GroupsMissingColumn, ::testing::Values(0, 7, 14));

// Whether a column exists is judged by the table and not by the values in it. If null were taken
// for a missing column, the start would try to add a column that is already there.
TEST_F(MainStartupTest, GroupsColumnHoldingNullCountsAsPresent)
{
    run(MainStartup::groupsCreateStatement());
    for (const auto &step : MainStartup::groupsColumnSteps())
        run(step.alter);
    run(QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(0,'Kişiye Özel Grup')"));
    run(QStringLiteral("UPDATE Groups SET [Gunluk Saat Siniri] = NULL, [Pazar Bitis Saati] = NULL"));
    auto s = connected();
    s->startup.openGroups();
    EXPECT_EQ(s->startup.executedStatements(), QStringList());
    EXPECT_EQ(s->data.GroupsRecordset.fieldCount(), 66);
}

TEST_F(MainStartupTest, GroupZeroIsRestoredOnlyWhenNoRowHasIt)
{
    run(MainStartup::groupsCreateStatement());
    run(QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(5,'Beş')"));
    auto s = connected();
    s->startup.openGroups();
    // The table also lacks the step columns, so ALTER statements are expected in the list too; the
    // filter picks out the single insert of group 0.
    EXPECT_EQ(s->startup.executedStatements().filter(QStringLiteral("INSERT")).size(), 1);
    EXPECT_EQ(column(QStringLiteral("Select * From Groups Order By [Grup No]"), QStringLiteral("Grup No")),
              (QVariantList{0, 5}));
    EXPECT_EQ(s->data.GroupsRecordset.value(QStringLiteral("Grup No")), QVariant(0));

    // The table accepts a second row numbered 0. The next start finds at least one such row and
    // adds none, leaving three: 5, 0 and 0.
    run(QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(0,'İkinci')"));
    MainStartup again(s->data, language, defaults);
    again.openGroups();
    EXPECT_EQ(again.executedStatements(), QStringList());
    EXPECT_EQ(count(QStringLiteral("Groups")), 3);
}

// A lock held by the test itself never goes away: the statements give up at once.
struct ShortBusyTimeout {
    ShortBusyTimeout() { platform::db::Session::setBusyTimeoutMs(10); }
    ~ShortBusyTimeout() { platform::db::Session::setBusyTimeoutMs(kDefault); }
    // A default member initialiser runs before the constructor's body, even though it stands below
    // it. The old timeout is therefore saved before 10 ms is set, and the destructor can put it
    // back.
    const int kDefault = platform::db::Session::busyTimeoutMs();
};

TEST_F(MainStartupTest, ALockedGroupsTableGetsNoGroupZeroAndNoColumn)
{
    ShortBusyTimeout shortBusy;
    run(MainStartup::groupsCreateStatement());
    run(QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(1,'Grup 1')"));
    const QString before = appdb::dump(dbPath());
    // The dump is taken and the connection opened before the lock, so that openGroups() is the
    // first to meet it.
    auto s = connected();
    {
        appdb::ExclusiveLock lock(dbPath());
        ASSERT_TRUE(lock.held());
        s->startup.openGroups();
    }
    // A statement that failed is not listed as executed. The table lacks both group 0 and the step
    // columns, so there was work to do and the empty list means that none of it got through.
    EXPECT_EQ(s->startup.executedStatements(), QStringList());
    EXPECT_EQ(appdb::dump(dbPath()), before);
}

// The statements that bring the shipped Users table up to date: the columns, then the values
// of those that are set.
QStringList usersMigration()
{
    QStringList alters;
    QStringList updates;
    for (const auto &step : MainStartup::usersColumnSteps()) {
        alters << step.alter;
        if (!step.update.isEmpty())
            updates << step.update;
    }
    // The order is part of what the tests compare: 68 ALTER statements first, then the 4 updates,
    // 72 in all.
    return alters + updates;
}

TEST_F(MainStartupTest, BaseUsersGetEveryColumnAndTheFirstLookupRows)
{
    // The higher ID is added first, so that the check at the end can tell ordering by ID from the
    // order of insertion.
    addUser(7, 700, QStringLiteral("Ayşe"));
    addUser(3, 300, QStringLiteral("Can"));
    auto s = connected();
    s->startup.migrateUsers();

    const QStringList expected = usersMigration();
    EXPECT_EQ(s->startup.executedStatements(), expected);
    EXPECT_EQ(expected.size(), 72);
    for (const char *lookup : {"Sirket No", "Bolum No", "Kart Tipi No", "Grup No"})
        EXPECT_EQ(column(QStringLiteral("Select * From Users"), QLatin1String(lookup)),
                  (QVariantList{1, 1}))
            << lookup;
    EXPECT_EQ(column(QStringLiteral("Select * From Users"), QStringLiteral("Gecis Sinirlama Tipi")),
              (QVariantList{1, 1}));
    EXPECT_EQ(column(QStringLiteral("Select * From Users"), QStringLiteral("Bitis Saati"))
                  .first().toDateTime().time(),
              QTime(8, 0));
    // The users recordset shows the lowest ID first.
    EXPECT_EQ(s->data.UsersRecordset.value(QStringLiteral("ID")), QVariant(3));
}

// A table of many users lacking the columns gets them all with every user's values kept (his
// row id and counter too), each new column at its value, as a small table does.
TEST_F(MainStartupTest, ManyUsersGetEveryColumnAndKeepTheirValues)
{
    constexpr int Users = 1500;
    {
        // One transaction takes the 1500 inserts, which spares a commit to disk for each row.
        // Users whose ID divides by 3 get a null password, to show later that null survives; ID 2,
        // for example, has card 1014 and password 2.
        Connection db;
        ASSERT_TRUE(db.open(dbPath()));
        ASSERT_TRUE(db.beginTrans());
        for (int id = 1; id <= Users; ++id)
            ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, Sifre) VALUES (?, ?, ?, ?, ?)"),
                                 {id, 1000 + 7 * id, QStringLiteral("Ayşe %1").arg(id), QStringLiteral("Kaya"),
                                  id % 3 ? QVariant(id) : QVariant()}),
                      1);
        ASSERT_TRUE(db.commitTrans());
        // The deleted user leaves a gap in the counter. If the migration numbered the rows afresh,
        // the gap would close and the comparison of the counters would fail.
        ASSERT_EQ(db.execute(QStringLiteral("DELETE FROM Users WHERE ID = 10")), 1);
    }
    const QVariantList counters = column(QStringLiteral("Select * From Users Order By ID"), QStringLiteral("Kayit No"));
    auto s = connected();
    s->startup.migrateUsers();

    EXPECT_EQ(s->startup.executedStatements(), usersMigration());
    const QString all = QStringLiteral("Select * From Users Order By ID");
    EXPECT_EQ(column(all, QStringLiteral("Kayit No")), counters);
    const QVariantList ids = column(all, QStringLiteral("ID"));
    ASSERT_EQ(ids.size(), Users - 1);
    const QVariantList cards = column(all, QStringLiteral("Kart ID"));
    const QVariantList names = column(all, QStringLiteral("Adi"));
    const QVariantList passwords = column(all, QStringLiteral("Sifre"));
    for (int i = 0; i < ids.size(); ++i) {
        const int id = ids[i].toInt();
        EXPECT_EQ(cards[i].toInt(), 1000 + 7 * id);
        EXPECT_EQ(names[i].toString(), QStringLiteral("Ayşe %1").arg(id));
        EXPECT_EQ(passwords[i].isNull(), id % 3 == 0);
    }
    for (const char *filled : {"Grup No", "Gecis Sinirlama Tipi"})
        EXPECT_EQ(column(all, QLatin1String(filled)), QVariantList(Users - 1, 1)) << filled;
    EXPECT_EQ(column(all, QStringLiteral("Bitis Saati")).last().toDateTime().time(), QTime(8, 0));
    EXPECT_EQ(s->data.UsersRecordset.recordCount(), Users - 1);
    // New users are numbered after the old ones.
    run(QStringLiteral("INSERT INTO Users (ID, [Kart ID]) VALUES (99999, 5)"));
    // value(0) gives an empty value when no row is found, which counts as 0 and fails the check
    // instead of reading past the end of the list.
    EXPECT_GT(column(QStringLiteral("Select * From Users Where ID = 99999"), QStringLiteral("Kayit No")).value(0).toInt(),
              counters.last().toInt());
}

TEST_F(MainStartupTest, UsersLackingOneDayGetExactlyThatColumn)
{
    const auto steps = MainStartup::usersColumnSteps();
    QString gun17;
    for (const auto &step : steps) {
        // Each step but the one for Gun17 is run in advance, leaving a table that lacks a single
        // column in the middle of the series.
        if (step.column == QLatin1String("Gun17"))
            gun17 = step.alter;
        else
            run(step.alter);
    }
    EXPECT_EQ(gun17, QStringLiteral("ALTER TABLE Users ADD COLUMN [Gun17] YESNO DEFAULT NO"));
    addUser(1, 100, QStringLiteral("Ali"));
    // Group 0 differs from the 1 that a migration sets. It must survive, because the value is
    // filled in when [Grup No] itself is added, and here that column already exists.
    run(QStringLiteral("UPDATE Users SET [Grup No] = 0"));

    auto s = connected();
    s->startup.migrateUsers();
    EXPECT_EQ(s->startup.executedStatements(), QStringList{gun17});
    EXPECT_EQ(column(QStringLiteral("Select * From Users"), QStringLiteral("Grup No")), QVariantList{0});
}

TEST_F(MainStartupTest, UsersWithNullsAreNotTouched)
{
    // The steps are run without NOT NULL so that the table can hold nulls, as the update below
    // needs. Neither the nulls nor the looser definition may lead the start to alter or fill
    // anything.
    for (const auto &step : MainStartup::usersColumnSteps())
        run(QString(step.alter).replace(QStringLiteral(" NOT NULL"), QString()));
    addUser(1, 100, QStringLiteral("Ali"));
    run(QStringLiteral("UPDATE Users SET [Baslangic Tarihi] = NULL, Pazar = NULL, [Sirket No] = NULL"));
    auto s = connected();
    s->startup.migrateUsers();
    EXPECT_EQ(s->startup.executedStatements(), QStringList());
}

TEST_F(MainStartupTest, ALockedUsersTableIsNeitherAlteredNorUpdated)
{
    ShortBusyTimeout shortBusy;
    addUser(1, 100, QStringLiteral("Ali"));
    addUser(2, 200, QStringLiteral("Veli"));
    const QString before = appdb::dump(dbPath());

    auto s = connected();
    {
        // The connection was opened before the lock, so it is the migration itself that is kept
        // out. The users lack the columns and would otherwise get 72 statements.
        appdb::ExclusiveLock lock(dbPath());
        ASSERT_TRUE(lock.held());
        s->startup.migrateUsers();
    }
    EXPECT_EQ(s->startup.executedStatements(), QStringList());
    EXPECT_EQ(appdb::dump(dbPath()), before);
}

TEST_F(MainStartupTest, UsersViewListsEachUserOnceInIdOrder)
{
    start();
    // Two groups share number 1; user 9 names lookups that do not exist.
    run(QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(1,'Grup 1 kopya')"));
    addUser(9, 900, QStringLiteral("Zeki"));
    addUser(2, 200, QStringLiteral("Ali"));
    addUser(5, 500, QStringLiteral("Can"));
    // None of these numbers exists in its lookup table, so an inner join would drop user 9 from
    // the list. The view has to keep him, with empty names.
    run(QStringLiteral("UPDATE Users SET [Grup No] = 77, [Sirket No] = 9, [Bolum No] = 99, "
                       "[Kart Tipi No] = 9, [Departman No] = 9 WHERE ID = 9"));
    // The first record belongs to no user, the second to user 2 and is a day later. The view is
    // expected to list the later one first and to keep the one without a user.
    run(QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], [Cihaz ID], [Gecis Tipi], Tarih) "
                       "VALUES (0, 123, 1, 1, #2024-03-01 08:00:00#)"));
    run(QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], [Cihaz ID], [Gecis Tipi], Tarih) "
                       "VALUES (2, 200, 1, 2, #2024-03-02 08:00:00#)"));

    MainData data(folder.path());
    MainStartup startup(data, language, defaults);
    ASSERT_TRUE(startup.runBeforeLogin());
    startup.runAfterLogin();

    Recordset &view = data.UsersView;
    ASSERT_EQ(view.state(), 1) << view.errorText().toStdString();
    EXPECT_EQ(fieldNames(view),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Adi"),
                           QStringLiteral("Soyadi"), QStringLiteral("Grup Adi"), QStringLiteral("Sirket"),
                           QStringLiteral("Bolum"), QStringLiteral("Departman"), QStringLiteral("Kart Tipi")}));
    QVariantList ids, groupNames;
    bool moved = view.moveFirst();
    for (; !view.eof(); moved = view.moveNext()) {
        ids << view.value(QStringLiteral("ID"));
        groupNames << view.value(QStringLiteral("Grup Adi")).toString().trimmed();
    }
    EXPECT_TRUE(moved) << qPrintable(view.errorText());
    // Group number 1 exists twice and is the group of users 2 and 5. A plain left join would list
    // both of them twice, giving five rows; the view must give three, in order of ID.
    EXPECT_EQ(ids, (QVariantList{2, 5, 9}));
    EXPECT_EQ(groupNames, (QVariantList{QStringLiteral("Grup 1"), QStringLiteral("Grup 1"), QString()}));
    EXPECT_EQ(view.recordCount(), data.UsersRecordset.recordCount());
    platform::grid::RecordsetModel grid;
    grid.setRecordset(&view);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Grup Adi"));
    // Row 1, column 0 is the ID of the second user, as the grid counts from 0.
    EXPECT_EQ(grid.data(grid.index(1, 0)).toInt(), 5);
    ASSERT_TRUE(view.moveLast());
    EXPECT_TRUE(view.value(QStringLiteral("Sirket")).isNull());
    EXPECT_TRUE(view.value(QStringLiteral("Departman")).isNull());

    Recordset &records = data.AccessDatasView;
    ASSERT_EQ(records.state(), 1) << records.errorText().toStdString();
    EXPECT_EQ(records.fieldCount(), 12);
    EXPECT_EQ(records.recordCount(), 2);
    EXPECT_EQ(records.value(QStringLiteral("ID")), QVariant(2));
    EXPECT_EQ(records.value(QStringLiteral("Adi")).toString().trimmed(), QStringLiteral("Ali"));
    ASSERT_TRUE(records.moveNext());
    EXPECT_EQ(records.value(QStringLiteral("ID")), QVariant(0));
    EXPECT_TRUE(records.value(QStringLiteral("Adi")).isNull());

    // The whole start has to leave the table recordsets open, not just the two views; a failure
    // names the source of the one that is closed.
    for (Recordset *rs : {&data.TimeZoneIDsRecordset, &data.ProgInitRecordset, &data.GroupsRecordset,
                          &data.AccessModesRecordset, &data.SirketlerRecordset, &data.BolumlerRecordset,
                          &data.DepartmanlarRecordset, &data.KartTipleriRecordset,
                          &data.UsersAccessRecordset, &data.UsersRecordset, &data.VisitorsRecordset,
                          &data.AccessDatasRecordset, &data.ZilTakvimiRecordset})
        EXPECT_EQ(rs->state(), 1) << rs->source().toStdString();
    EXPECT_EQ(data.ZilTakvimiRecordset.recordCount(), 7);
    EXPECT_TRUE(data.AccessDatasRecordset.isUpdatable());
}

TEST_F(MainStartupTest, MissingDepartmentsAreNotCreatedAndTheStartGoesOn)
{
    run(QStringLiteral("DROP TABLE Departmanlar"));
    MainData data(folder.path());
    MainStartup startup(data, language, defaults);
    ASSERT_TRUE(startup.runBeforeLogin());
    startup.runAfterLogin();
    EXPECT_TRUE(startup.executedStatements().filter(QStringLiteral("Departmanlar")).isEmpty());
    EXPECT_EQ(data.DepartmanlarRecordset.state(), 0);
    // The view shows each user's department, so it stays closed along with the table it needs. The
    // bell calendar after it still opens, which shows that the start was not broken off.
    EXPECT_EQ(data.UsersView.state(), 0);
    EXPECT_EQ(data.ZilTakvimiRecordset.state(), 1);
}

} // namespace

namespace {

// What is made read-only: the database file, or the program folder that holds it.
struct ReadOnlyCase {
    const char *name;
    // True takes the write permission from the folder and leaves the file writable; false does the
    // reverse.
    bool folder;
};

using testsupport::PrintTo;

class ReadOnlyDatabase : public MainStartupTest, public ::testing::WithParamInterface<ReadOnlyCase> {
protected:
    // Runs before the fixture's members are destroyed, also after a failed ASSERT, so that the
    // temporary folder can still be emptied and removed. The folder comes first, as the file is
    // reached through it.
    void TearDown() override
    {
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
    }
};

// Instead of a login that refuses every password (the login row cannot be made), the start
// says that the database cannot be written, names it, and ends; the file stays as it was.
TEST_P(ReadOnlyDatabase, IsSaidPlainlyAndTheStartEnds)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files: run this test as another user";
    const QString before = appdb::dump(dbPath());
    const QString target = GetParam().folder ? folder.path() : dbPath();
    // The folder keeps its execute permission, without which the file inside could not be opened
    // at all. A writable file is not enough for SQLite, which also has to create its journal
    // beside it.
    ASSERT_TRUE(QFile::setPermissions(target, GetParam().folder
                                                  ? QFile::ReadOwner | QFile::ExeOwner
                                                  : QFile::ReadOwner));
    testsupport::ScriptedPrompt prompt;
    MainData data(folder.path());
    MainStartup startup(data, language, defaults);
    EXPECT_FALSE(startup.runBeforeLogin());
    EXPECT_EQ(prompt.shown,
              QStringList{QStringLiteral("Veritabanı dosyası veya klasörü salt okunur, yazılamıyor: ")
                          + dbPath() + QStringLiteral(", Program kapatılacak!")});
    EXPECT_EQ(startup.executedStatements(), QStringList());
    // The start's own connection is closed before the dump opens the file. The file or folder is
    // still read-only at this moment; TearDown() gives the permissions back.
    data.MainConnection.close();
    EXPECT_EQ(appdb::dump(dbPath()), before);
}

const ReadOnlyCase kReadOnly[] = {{"File", false}, {"Folder", true}};

INSTANTIATE_TEST_SUITE_P(Made, ReadOnlyDatabase, ::testing::ValuesIn(kReadOnly),
                         testsupport::caseName);

} // namespace
