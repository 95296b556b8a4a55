/*
 * Builds the database that the personnel tests run on and gives them helpers to seed and read it.
 * The start-up stages run once on a shipped database, and each test then copies that prepared file
 * into its own folder. Two connections work on the copy: `seed` writes and reads rows directly,
 * while `data` holds the program's own recordsets. Rows added through `seed` reach the recordsets
 * only when they are queried again, so a test seeds, calls start() and then builds its page. The
 * read helpers turn rows into plain strings that can be compared as lists.
 */
#include "PersonnelFixture.h"

#include "admin/personnel/UsersPage.h"
#include "cardadmin/MainStartup.h"
#include "platform/db/PreparedQuery.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/AppDbFixture.h"

#include <QFile>
#include <QTest>
#include <QWidget>

using platform::db::Recordset;

namespace {

// The shipped database after one run of the start-up stages (tables created, columns
// added), made once and copied for each test.
QString preparedDatabase()
{
    // Function statics, so the folder and its file last until the test program ends and every
    // later test copies the same file.
    static testsupport::TempFolder prepared;
    static bool made = false;
    // A failed preparation leaves `made` false, so the next test tries again instead of copying a
    // half-made file.
    if (!made) {
        made = appdb::createShippedMainDb(prepared);
        MainData data(prepared.path());
        Language turkish(prepared.path());
        MainStartup startup(data, turkish);
        made = made && startup.openConnection() && startup.openLoginTables();
        startup.runAfterLogin();
    }
    return made ? prepared.file(MainData::fileName()) : QString();
}

} // namespace

void PersonnelFixture::SetUp()
{
    ASSERT_TRUE(settingsDir.isValid());
    appdb::isolateSettings(settingsDir.path());
    const QString prepared = preparedDatabase();
    ASSERT_FALSE(prepared.isEmpty());
    ASSERT_TRUE(QFile::copy(prepared, folder.file(MainData::fileName())));
    // Opened on the test's own copy, never on the prepared file, so the rows of one test cannot
    // reach another.
    ASSERT_TRUE(seed.open(folder.file(MainData::fileName())));
    language = std::make_unique<Language>(folder.path());
    data = std::make_unique<MainData>(folder.path());
    // The stages run again on the copy although its tables are ready: this run is what opens the
    // recordsets of this test's `data`.
    MainStartup startup(*data, *language);
    ASSERT_TRUE(startup.openConnection());
    ASSERT_TRUE(startup.openLoginTables());
    startup.runAfterLogin();
}

void PersonnelFixture::TearDown()
{
    // The program's data goes before the seeding connection is closed. A derived fixture must drop
    // its page before calling this, because the page works on `data`.
    data.reset();
    seed.close();
}

void PersonnelFixture::start()
{
    // The long-lived recordsets see the seeded rows.
    for (Recordset *rs : {&data->GroupsRecordset, &data->SirketlerRecordset, &data->BolumlerRecordset,
                          &data->DepartmanlarRecordset, &data->KartTipleriRecordset, &data->UsersAccessRecordset,
                          &data->UsersRecordset, &data->UsersView, &data->TimeZoneIDsRecordset})
        // A test that holds the file meanwhile leaves them unread on purpose, and checks that.
        if (rs->state() == 1)
            (void)rs->requery();
}

// The page changes the caller's two shorts later on, while buttons are handled, so they must
// outlive the page.
std::unique_ptr<UsersPage> PersonnelFixture::usersPage(short &newRecord, short &userEditing, QLabel &total,
                                                        bool fullRights)
{
    auto page = std::make_unique<UsersPage>(*data, *language, newRecord, userEditing);
    page->setTotalLabel(&total);
    page->setFullRights(fullRights);
    page->fillLookupLists();
    page->datUsersDisplay->setRecordset(&data->UsersView);
    page->FormatUsersGrid();
    EXPECT_TRUE(data->UsersView.moveFirst());
    return page;
}

// A negative count means the statement failed and is reported with its SQL. Zero passes, so an
// UPDATE that matches no row goes unnoticed unless the caller checks the returned count.
long long PersonnelFixture::run(const QString &sql, const QVariantList &params)
{
    const long long changed = seed.execute(sql, params);
    EXPECT_GE(changed, 0) << sql.toStdString() << ": " << seed.errorText().toStdString();
    return changed;
}

// Without a password the user gets ten times the ID: user 5 named "Ali" is stored with surname
// "Alioğlu" and password 50. A null password means this default, so a NULL one has to be written
// with run().
void PersonnelFixture::addUser(int id, qint64 card, const QString &name, int group, QVariant password)
{
    run(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, Sifre, [Grup No]) VALUES (?, ?, ?, ?, ?, ?)"),
        {id, card, name, name + QStringLiteral("oğlu"), password.isNull() ? QVariant(id * 10) : password, group});
}

void PersonnelFixture::addUsers(int first, int last)
{
    ASSERT_TRUE(seed.beginTrans());
    platform::db::PreparedQuery insert(
        seed, QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, Sifre) VALUES (?, ?, ?, ?, ?)"));
    // The 64-bit counter keeps id * 10 + 7 from overflowing an int for large IDs. User 3 gets card
    // 37, name "A3" and password 3.
    for (qint64 id = first; id <= last; ++id)
        ASSERT_TRUE(insert.exec({id, id * 10 + 7, QStringLiteral("A%1").arg(id), QStringLiteral("S"), id}));
    ASSERT_TRUE(seed.commitTrans());
}

void PersonnelFixture::addRight(int id, int device, bool entry, bool exit, qint64 card)
{
    run(QStringLiteral("INSERT INTO UsersAccess (ID, [Kart ID], [Cihaz No], Giris, Cikis) VALUES (?, ?, ?, ?, ?)"),
        {id, card, device, entry, exit});
}

void PersonnelFixture::addGroup(int number, const QString &name)
{
    run(QStringLiteral("INSERT INTO Groups ([Grup No], [Grup Adi]) VALUES (?, ?)"), {number, name});
}

// Joins all fields of a row with single spaces, so a query may select several columns. A NULL
// field becomes an empty text and leaves two spaces in a row. A query that fails comes back as one
// row holding the error, which then shows up in the caller's failed comparison.
QStringList PersonnelFixture::column(const QString &sql)
{
    Recordset rs;
    QStringList rows;
    if (!rs.open(seed, sql))
        return {QStringLiteral("query failed: ") + rs.errorText()};
    // Starts true so that an empty result passes. Afterwards it holds the last move's result,
    // which tells a read that broke off from one that reached the end.
    bool moved = true;
    for (; !rs.eof(); moved = rs.moveNext()) {
        QStringList values;
        for (int f = 0; f < rs.fieldCount(); ++f)
            values << rs.value(f).toString().trimmed();
        rows << values.join(QLatin1Char(' '));
    }
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    return rows;
}

QStringList PersonnelFixture::users()
{
    return column(QStringLiteral("SELECT ID, [Kart ID], Adi, Sifre, [Grup No] FROM Users ORDER BY ID"));
}

QStringList PersonnelFixture::rights()
{
    return column(QStringLiteral("SELECT ID, [Cihaz No], Giris, Cikis FROM UsersAccess ORDER BY ID, [Cihaz No]"));
}

QStringList PersonnelFixture::groups()
{
    return column(QStringLiteral("SELECT [Grup No], [Grup Adi] FROM Groups ORDER BY [Grup No]"));
}

void PersonnelFixture::useLanguage(int index)
{
    // The file has to be in the folder before open(), and the index is chosen on the opened
    // database.
    ASSERT_TRUE(folder.copyFromProgram(Language::fileName()));
    ASSERT_TRUE(language->open());
    language->setLanguageIndex(index);
}

void PersonnelFixture::showOnScreen(QWidget &page)
{
    page.resize(1200, 800);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
}
