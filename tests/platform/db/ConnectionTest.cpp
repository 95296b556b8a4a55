/*
 * Runs SQL in the Jet dialect against database files and checks the rows, error numbers and
 * reasons that come back. Tests build tables with run, try single statements with execute, which
 * gives the number of changed rows or -1, and read results through column, count or a Recordset.
 * The error stays on the connection until it is cleared, so a test that expects a particular one
 * has to know what ran before. Value tables drive the failing statements and the WHERE clauses.
 */
#include "platform/db/Error.h"
#include "tests/platform/db/DbFixture.h"
#include "tests/support/CaseName.h"

#include <QFile>
#include <QFileInfo>

using namespace platform::db;
using namespace dbtest;

namespace {

// Gives these tests their own suite name on the shared fixture. The tests that open files
// themselves are in the suite ConnectionOpen, because GoogleTest does not let TEST and TEST_F
// share a suite.
class ConnectionTest : public DbTest {};

TEST(ConnectionOpen, MissingFileFailsAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("TQ200IP_DB10.mdb"));
    Connection db;
    EXPECT_FALSE(db.open(file));
    EXPECT_EQ(db.state(), 0);
    EXPECT_EQ(db.errorNumber(), Error::GeneralFailure);
    // Opening must not leave an empty file behind, or the next open would find a database without
    // tables instead of a missing one.
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(ConnectionOpen, FileThatIsNoDatabaseFails)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.mdb"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Standard Jet DB, not SQLite at all, and long enough to look like a header.............");
    f.close();
    Connection db;
    // The file exists and can be read, so only a look at its content can make this fail.
    EXPECT_FALSE(db.open(file));
    EXPECT_EQ(db.state(), 0);
}

TEST(ConnectionOpen, CreateMakesAnOwnerOnlyFileAndRefusesAnExistingOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("new.mdb"));
    Connection db;
    ASSERT_TRUE(db.create(file));
    EXPECT_EQ(db.state(), 1);
    // Only the two read bits are masked out and compared with the empty set, so the owner's own
    // permissions do not matter here.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    db.close();
    EXPECT_EQ(db.state(), 0);
    // Creating over an existing file is refused and must leave it intact, which the open after it
    // shows. That open also shows that an earlier failure does not block the connection.
    EXPECT_FALSE(db.create(file));
    EXPECT_TRUE(db.open(file));
}

TEST_F(ConnectionTest, ClosedConnectionRefusesStatements)
{
    db.close();
    EXPECT_EQ(db.execute(sirketlerTable), -1);
    EXPECT_EQ(db.errorNumber(), Error::ObjectClosed);
}

// The created tables: counters from 1, blank-padded CHAR, YESNO as -1/0, defaults.
TEST_F(ConnectionTest, LookupTablesNumberTheirDefaultRowsFromOne)
{
    run({sirketlerTable, bolumlerTable, kartTipleriTable,
         QStringLiteral("INSERT INTO Sirketler (Adi) Values('Şirket 1')"),
         QStringLiteral("INSERT INTO Sirketler (Adi) Values('Şirket 2')"),
         QStringLiteral("INSERT INTO KartTipleri (Adi) Values('Personel')"),
         QStringLiteral("INSERT INTO KartTipleri (Adi) Values('İşçi')")});
    EXPECT_EQ(column(QStringLiteral("Select * From Sirketler"), QStringLiteral("Sirket No")), (QVariantList{1, 2}));
    // A CHAR column gives its text back at full width: the 8 characters of the name are followed
    // by 192 blanks. Code that compares or shows such a value has to reckon with them.
    EXPECT_EQ(column(QStringLiteral("Select * From Sirketler"), QStringLiteral("Adi")),
              (QVariantList{padded(QStringLiteral("Şirket 1"), 200), padded(QStringLiteral("Şirket 2"), 200)}));
    // Row 1 is the second row. If it were missing, value would give an invalid QVariant and the
    // comparison would fail without reading past the list.
    EXPECT_EQ(column(QStringLiteral("Select * From KartTipleri"), QStringLiteral("Adi")).value(1),
              QVariant(padded(QStringLiteral("İşçi"), 50)));
}

TEST_F(ConnectionTest, GroupsTableKeepsItsDefaultsAndTakesItsColumns)
{
    // Both inserts name only the group's number and name, so every other value read below comes
    // from a column default. They run before the ALTER statements so that the new columns meet
    // existing rows.
    run({groupsTable, QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(0,'Kişiye Özel Grup')"),
         QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(1,'Grup 1')"),
         QStringLiteral("ALTER TABLE Groups ADD COLUMN [Gunluk Saat Siniri] YESNO DEFAULT NO"),
         QStringLiteral("ALTER TABLE Groups ADD COLUMN [Pazar Bitis Saati] DATETIME DEFAULT '18:00:00'")});
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From Groups Order By [Grup No]")));
    // The count includes the two columns added by ALTER TABLE.
    EXPECT_EQ(rs.fieldCount(), 53);
    // The counter starts at 1 although this row's own group number is 0; the two numberings are
    // independent.
    EXPECT_EQ(rs.value(QStringLiteral("Kayit No")), QVariant(1));
    EXPECT_EQ(rs.value(QStringLiteral("Grup Adi")), QVariant(padded(QStringLiteral("Kişiye Özel Grup"), 200)));
    EXPECT_EQ(rs.value(QStringLiteral("Gecis Sinirlama Tipi")), QVariant(0));
    EXPECT_EQ(rs.value(QStringLiteral("Ek Saat")), QVariant(1));
    EXPECT_EQ(rs.value(QStringLiteral("Pazartesi")), QVariant(0));
    EXPECT_EQ(rs.value(QStringLiteral("Gun31")), QVariant(0));
    EXPECT_EQ(rs.value(QStringLiteral("Baslangic Tarihi")), QVariant(at(2014, 1, 1)));
    EXPECT_EQ(rs.value(QStringLiteral("Bitis Tarihi")), QVariant(at(2016, 1, 1)));
    // A time without a date is stored on 30 December 1899, day zero of Jet's dates, so 08:00 reads
    // back as that day at 8 o'clock. A comparison with a bare time has to allow for the day.
    EXPECT_EQ(rs.value(QStringLiteral("Bitis Saati")), QVariant(at(1899, 12, 30, 8)));
    EXPECT_EQ(rs.value(QStringLiteral("Baslangic Saati 3")), QVariant(at(1899, 12, 30, 18)));
    // Columns added later hold their default in rows that were there.
    EXPECT_EQ(rs.value(QStringLiteral("Gunluk Saat Siniri")), QVariant(0));
    EXPECT_EQ(rs.value(QStringLiteral("Pazar Bitis Saati")), QVariant(at(1899, 12, 30, 18)));
    EXPECT_EQ(rs.fieldKind(rs.fieldIndex(QStringLiteral("Pazartesi"))), FieldKind::YesNo);
}

TEST_F(ConnectionTest, UserColumnsAreAddedToExistingRowsWithTheirDefaults)
{
    run(usersTable);
    run(QStringLiteral("INSERT INTO Users (ID, [Kart ID]) VALUES (1, 100)"));
    // The user is already there when the columns arrive, so a NOT NULL column can only be added
    // because its default fills the old row.
    run({QStringLiteral("ALTER TABLE Users ADD COLUMN [Baslangic Tarihi] DATETIME NOT NULL DEFAULT '01/01/2014'"),
         QStringLiteral("ALTER TABLE Users ADD COLUMN [Bitis Saati] DATETIME NOT NULL DEFAULT '08:00:00'"),
         QStringLiteral("ALTER TABLE Users ADD COLUMN [Gun17] YESNO DEFAULT NO"),
         QStringLiteral("ALTER TABLE Users ADD COLUMN [Grup No] INTEGER DEFAULT 1"),
         QStringLiteral("UPDATE Users SET [Grup No] = 1")});
    // The same column again is refused and changes nothing.
    EXPECT_EQ(db.execute(QStringLiteral("ALTER TABLE Users ADD COLUMN [Gun17] YESNO DEFAULT NO")), -1);
    // A default stands in for a column that is left out, not for a NULL that is written out, so
    // this insert breaks the NOT NULL rule.
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Baslangic Tarihi]) VALUES (2, 200, NULL)")),
              -1);
    EXPECT_EQ(db.errorNumber(), Error::GeneralFailure);
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QStringLiteral("SELECT * FROM Users ORDER BY ID")));
    // Still one row: the refused insert of user 2 left nothing behind.
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("Baslangic Tarihi")), QVariant(at(2014, 1, 1)));
    EXPECT_EQ(rs.value(QStringLiteral("Bitis Saati")), QVariant(at(1899, 12, 30, 8)));
    EXPECT_EQ(rs.value(QStringLiteral("Gun17")), QVariant(0));
    EXPECT_EQ(rs.value(QStringLiteral("Grup No")), QVariant(1));
}

TEST_F(ConnectionTest, YesNoReadsAsMinusOneOrZero)
{
    run(usersAccessTable);
    run(QStringLiteral("INSERT INTO UsersAccess (ID, [Kart ID], [Cihaz No], Giris) VALUES (1, 5, 1, True)"));
    // Row 1 takes its values from the literal True and from the omitted Cikis, row 2 from bound
    // bools. Both ways must end in the same stored form, so a true reads as -1 whether it was
    // written in the SQL or bound.
    run(QStringLiteral("INSERT INTO UsersAccess (ID, [Kart ID], [Cihaz No], Giris, Cikis) VALUES (2, 6, 1, ?, ?)"),
        {false, true});
    const QString sql = QStringLiteral("Select * From UsersAccess Order By ID, [Cihaz No]");
    EXPECT_EQ(column(sql, QStringLiteral("Giris")), (QVariantList{-1, 0}));
    EXPECT_EQ(column(sql, QStringLiteral("Cikis")), (QVariantList{0, -1}));
}

TEST_F(ConnectionTest, CounterNeverReusesANumber)
{
    // With row 2 deleted the highest number left is 1. Numbering by highest plus one would give 2
    // again, and old references to the deleted row would then point to the new one; the counter
    // goes on to 3.
    run({sirketlerTable, QStringLiteral("INSERT INTO Sirketler (Adi) Values('a')"),
         QStringLiteral("INSERT INTO Sirketler (Adi) Values('b')"),
         QStringLiteral("Delete * From Sirketler Where [Sirket No] = 2"),
         QStringLiteral("INSERT INTO Sirketler (Adi) Values('c')")});
    EXPECT_EQ(column(QStringLiteral("Select * From Sirketler"), QStringLiteral("Sirket No")), (QVariantList{1, 3}));
}

TEST_F(ConnectionTest, ExecuteReportsRowsChanged)
{
    run({sirketlerTable, QStringLiteral("INSERT INTO Sirketler (Adi) Values('a')"),
         QStringLiteral("INSERT INTO Sirketler (Adi) Values('b')")});
    // Both rows are numbered above 0, so both are counted. The values bind in the order of the
    // question marks: the text first, then the number.
    EXPECT_EQ(db.execute(QStringLiteral("UPDATE Sirketler SET Adi = ? WHERE [Sirket No] > ?"), {QStringLiteral("x"), 0}),
              2);
    EXPECT_EQ(db.execute(QStringLiteral("DELETE * FROM Sirketler ")), 2);
    // Creating a table changes no rows and gives 0, which is success. Callers therefore have to
    // test for a negative result and not for zero.
    EXPECT_EQ(db.execute(bolumlerTable), 0);
}

// The error number and the reason divide failures differently. In these cases a missing table, a
// missing value and a syntax error all come out as Reason::Other, while Error::Overflow stands for
// too large a number as well as too long a text.
struct FailingStatement {
    const char *name;
    const char *sql;
    int error;
    Reason reason; // what the operator is told
};

using testsupport::PrintTo;

// DbTest already brings in the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class FailingStatementTest : public DbTest, public ::testing::WithParamInterface<FailingStatement> {};

TEST_P(FailingStatementTest, GivesItsErrorAndChangesNothing)
{
    run(usersTable);
    run(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) VALUES (1, 100, 'Ali')"));
    // Errors outlive later successes, so clearing here ties the number checked below to the
    // statement under test.
    db.clearError();
    EXPECT_EQ(db.execute(QString::fromUtf8(GetParam().sql)), -1);
    EXPECT_EQ(db.errorNumber(), GetParam().error) << qPrintable(db.errorText());
    EXPECT_EQ(db.reason(), GetParam().reason);
    EXPECT_EQ(count(QStringLiteral("Users")), 1);
    // The name matters as well as the count: in the SecondStatement case the first half is valid
    // by itself and would turn Ali into x if it ran before the rest was refused.
    EXPECT_EQ(column(QStringLiteral("Select * From Users"), QStringLiteral("Adi")), (QVariantList{"Ali"}));
}

// 4294967295 fits 32 bits only without a sign; the largest signed value is 2147483647. The long
// text has 51 characters. An unknown column gives MissingValue and not a syntax error, because Jet
// takes a name it does not know for a parameter, and this one has no value. 31 February has the
// form of a date but names no day, so the literal is refused as syntax.
INSTANTIATE_TEST_SUITE_P(
    Jet, FailingStatementTest,
    ::testing::Values(
        FailingStatement{"MissingTable", "Delete * From Nowhere", Error::MissingTable, Reason::Other},
        FailingStatement{"DuplicateID", "INSERT INTO Users (ID, [Kart ID]) VALUES (1, 200)", Error::DuplicateKey,
                         Reason::Duplicate},
        FailingStatement{"DuplicateKartID", "INSERT INTO Users (ID, [Kart ID]) VALUES (2, 100)", Error::DuplicateKey,
                         Reason::Duplicate},
        FailingStatement{"LettersInInteger", "INSERT INTO Users (ID, [Kart ID]) VALUES ('12abc', 3)",
                         Error::TypeMismatch, Reason::WrongType},
        FailingStatement{"IntegerBeyond32Bits", "INSERT INTO Users (ID, [Kart ID]) VALUES (3, 4294967295)",
                         Error::Overflow, Reason::TooLarge},
        FailingStatement{"TextLongerThanColumn",
                         "INSERT INTO Users (ID, [Kart ID], Adi) VALUES (3, 3, "
                         "'123456789012345678901234567890123456789012345678901')",
                         Error::Overflow, Reason::TooLarge},
        FailingStatement{"UnknownColumn", "UPDATE Users SET Nope = 1", Error::MissingValue, Reason::Other},
        FailingStatement{"Syntax", "UPDATE Users SET", Error::SyntaxError, Reason::Other},
        FailingStatement{"SecondStatement", "UPDATE Users SET Adi = 'x'; DELETE FROM Users", Error::SyntaxError,
                         Reason::Other},
        FailingStatement{"UnclosedText", "UPDATE Users SET Adi = 'x", Error::SyntaxError, Reason::Other},
        FailingStatement{"BadDate", "UPDATE Users SET Adi = #31.02.2014#", Error::SyntaxError, Reason::Other},
        FailingStatement{"UnknownType", "CREATE TABLE T (a WIDGET)", Error::SyntaxError, Reason::Other}),
    testsupport::caseName);

TEST_F(ConnectionTest, BoundTextThatIsNoNumberIsRefusedByAnIntegerColumn)
{
    run(usersTable);
    // Bound values pass the same type check as literals. Text is accepted for an integer column if
    // it is a number once the blanks around it are ignored, so " 12 " is stored as 12 while
    // "12abc" is refused whole and not cut to 12.
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO Users (ID, [Kart ID]) VALUES (?, ?)"), {QStringLiteral("12abc"), 1}),
              -1);
    EXPECT_EQ(db.errorNumber(), Error::TypeMismatch);
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO Users (ID, [Kart ID]) VALUES (?, ?)"), {QStringLiteral(" 12 "), 1}),
              1);
    EXPECT_EQ(column(QStringLiteral("Select * From Users"), QStringLiteral("ID")), (QVariantList{12}));
}

TEST_F(ConnectionTest, ParametersMustAllHaveValues)
{
    run(sirketlerTable);
    // A question mark without a value is an error and is not quietly stored as NULL.
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO Sirketler (Adi) Values(?)")), -1);
    EXPECT_EQ(db.errorNumber(), Error::MissingValue);
    db.clearError();
    EXPECT_EQ(db.errorNumber(), Error::None);
    EXPECT_TRUE(db.errorText().isEmpty());
}

TEST_F(ConnectionTest, ErrorStaysUntilCleared)
{
    run(sirketlerTable);
    EXPECT_EQ(db.execute(QStringLiteral("Delete * From Nowhere")), -1);
    // This insert succeeds but does not wipe the earlier failure. A caller can thus run several
    // statements and ask once at the end, but has to clear the error before starting a new series.
    run(QStringLiteral("INSERT INTO Sirketler (Adi) Values('a')"));
    EXPECT_EQ(db.errorNumber(), Error::MissingTable);
}

TEST_F(ConnectionTest, IndexNamesBelongToTheirTable)
{
    // Two tables each have an index called Adi, and the DROP names its table, so only the one on
    // Bolumler goes. Bolumler then takes both 'a' and 'A', as the unique rule of the other table
    // does not reach it. The refused insert below shows that the unique index on Sirketler is
    // still there.
    run({sirketlerTable, bolumlerTable, QStringLiteral("CREATE UNIQUE INDEX Adi ON Sirketler (Adi)"),
         QStringLiteral("CREATE INDEX Adi ON Bolumler (Adi DESC)"), QStringLiteral("DROP INDEX Adi ON Bolumler"),
         QStringLiteral("INSERT INTO Bolumler (Adi) Values('a')"), QStringLiteral("INSERT INTO Bolumler (Adi) Values('A')"),
         QStringLiteral("INSERT INTO Sirketler (Adi) Values('a')")});
    // Jet text equality: "A " is a duplicate of "a" in a unique index.
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO Sirketler (Adi) Values('A ')")), -1);
    EXPECT_EQ(db.errorNumber(), Error::DuplicateKey);
}

// Jet text comparison in SQL: letter case (Turkish included) and trailing blanks ignored.
TEST_F(ConnectionTest, TextEqualityIgnoresCaseAndTrailingBlanks)
{
    run({sirketlerTable, QStringLiteral("INSERT INTO Sirketler (Adi) Values('ŞÜKRÜ GÜNEŞ ')"),
         QStringLiteral("INSERT INTO Sirketler (Adi) Values('Sukru Gunes')")});
    // Row 1 differs from the searched text in case and in a trailing blank, and matches. Row 2 has
    // plain letters in place of Ş, Ü and the others and must not match: case is ignored, the marks
    // on letters are not.
    EXPECT_EQ(column(QStringLiteral("Select * From Sirketler Where Adi = 'şükrü güneş'"), QStringLiteral("Sirket No")),
              (QVariantList{1}));
    Recordset rs;
    // The same search with a bound value, which must follow the same comparison rules as the
    // literal above.
    ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From Sirketler Where Adi = ?"), Recordset::LockType::ReadOnly,
                        {QStringLiteral("şükrü güneş")}));
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("Sirket No")), QVariant(1));
}

// The where text is put between the table and the ORDER BY, so it may use any column of Users. The
// ids are listed in ascending order because the query sorts by them.
struct DialectCase {
    const char *name;
    const char *where;
    QVariantList ids;
};

class DialectTest : public DbTest, public ::testing::WithParamInterface<DialectCase> {
protected:
    void SetUp() override
    {
        // The base class has to set up first, since the run calls below work on its database.
        DbTest::SetUp();
        run(usersTable);
        run(QStringLiteral("CREATE TABLE AccessDatas ([Kayit No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, [ID] "
                           "INTEGER, [Kart ID] INTEGER, [Cihaz ID] SMALLINT, [Gecis Tipi] SMALLINT, Tarih DATETIME)"));
        // Each name serves some pattern: Çiğdem has letters outside ASCII, "Cem 7" ends in a
        // digit, and "a*b" contains a wildcard character as plain text. The negative card number
        // checks that a sign survives both storing and comparing.
        const char *users[][3] = {{"1", "100", "Ahmet"}, {"2", "200", "Ayşe"}, {"3", "300", "Çiğdem"},
                                  {"4", "-25536", "Cem 7"}, {"5", "500", "a*b"}};
        for (const auto &u : users)
            run(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) VALUES (?, ?, ?)"),
                {QString::fromUtf8(u[0]).toInt(), QString::fromUtf8(u[1]).toInt(), QString::fromUtf8(u[2])});
        // Only users 1 and 3 have records, on different days. One date is written as a literal and
        // the other is bound, so a query by date range finds both only if the two forms are stored
        // alike.
        run(QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], Tarih) VALUES (1, 100, #2024-03-01 08:15:00#)"));
        run(QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], Tarih) VALUES (?, ?, ?)"),
            {3, 300, at(2024, 3, 2, 23, 59, 59)});
    }
};

TEST_P(DialectTest, SelectsTheRightUsers)
{
    const QString sql = QStringLiteral("SELECT Users.ID FROM Users ") + QString::fromUtf8(GetParam().where)
                        + QStringLiteral(" ORDER BY Users.ID");
    EXPECT_EQ(column(sql, QStringLiteral("ID")), GetParam().ids) << qPrintable(sql);
}

// Ç counts as a letter of its own: '[!ac]*' shuts out a and c but keeps Çiğdem, and '[b-d]*'
// includes her because Ç lies between b and d. CDate reads the day first, so 01.03.2024 is 1
// March; the only card seen that day is 100, which leaves users 2 to 5. The InSubquery range
// includes its upper end, so the record at exactly 23:59:59 is found.
INSTANTIATE_TEST_SUITE_P(
    Jet, DialectTest,
    ::testing::Values(
        DialectCase{"LikeStar", "WHERE Adi LIKE 'a*'", {1, 2, 5}},
        DialectCase{"LikeQuestionMark", "WHERE Adi LIKE 'C?m*'", {4}},
        DialectCase{"LikeDigit", "WHERE Adi LIKE '* #'", {4}},
        DialectCase{"LikeList", "WHERE Adi LIKE '[!ac]*'", {3}},
        DialectCase{"LikeListRange", "WHERE Adi LIKE '[b-d]*'", {3, 4}},
        DialectCase{"LikeLiteralStar", "WHERE Adi LIKE 'a[*]b'", {5}},
        DialectCase{"LikeTurkishCase", "WHERE Adi LIKE 'ÇİĞ*'", {3}},
        DialectCase{"NotInAll",
                    "WHERE Users.[Kart ID] <> ALL (SELECT DISTINCT AccessDatas.[Kart ID] FROM AccessDatas "
                    "WHERE AccessDatas.Tarih >= CDate(\"01.03.2024\") AND AccessDatas.Tarih <= "
                    "CDate(\"01.03.2024 23:59:59\"))",
                    {2, 3, 4, 5}},
        DialectCase{"InSubquery",
                    "WHERE Users.[Kart ID] IN (SELECT DISTINCT AccessDatas.[Kart ID] FROM AccessDatas WHERE "
                    "AccessDatas.Tarih >= #2024-03-02# AND AccessDatas.Tarih <= #2024-03-02 23:59:59#)",
                    {3}},
        DialectCase{"NegativeCard", "WHERE [Kart ID] = -25536", {4}},
        DialectCase{"TrueIsMinusOne", "WHERE True = -1 AND ID < 2", {1}},
        DialectCase{"DeleteSubquery",
                    "WHERE ID IN ( SELECT ID FROM Users Where [Kart ID] > 150 Order By ID )", {2, 3, 5}}),
    testsupport::caseName);

TEST_F(DialectTest, ViewWithNestedLeftJoinsListsEveryRecord)
{
    // The added columns give every existing user the number 1. Sirketler and Groups have a row
    // with that number, while Bolumler, Departmanlar and KartTipleri stay empty, so the joins meet
    // both matches and gaps.
    run({sirketlerTable, bolumlerTable, kartTipleriTable, groupsTable,
         QStringLiteral("CREATE TABLE Departmanlar ([Departman No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, Adi "
                        "CHAR(200))"),
         QStringLiteral("ALTER TABLE Users ADD COLUMN [Sirket No] INTEGER DEFAULT 1"),
         QStringLiteral("ALTER TABLE Users ADD COLUMN [Bolum No] INTEGER DEFAULT 1"),
         QStringLiteral("ALTER TABLE Users ADD COLUMN [Kart Tipi No] INTEGER DEFAULT 1"),
         QStringLiteral("ALTER TABLE Users ADD COLUMN [Grup No] INTEGER DEFAULT 1"),
         QStringLiteral("INSERT INTO Sirketler (Adi) Values('Şirket 1')"),
         QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(1,'Grup 1')")});
    Recordset view;
    ASSERT_TRUE(view.open(
        db, QStringLiteral(
                "SELECT AccessDatas.ID, AccessDatas.[Kart ID], Users.Adi, Users.Soyadi, Groups.[Grup Adi], "
                "Sirketler.Adi AS Sirket, Bolumler.Adi AS Bolum, Departmanlar.Adi AS Departman, KartTipleri.Adi AS "
                "[Kart Tipi], AccessDatas.[Cihaz ID], AccessDatas.[Gecis Tipi], AccessDatas.Tarih FROM (((((AccessDatas "
                "LEFT JOIN Users ON AccessDatas.ID = Users.ID) LEFT JOIN Sirketler ON Users.[Sirket No] = "
                "Sirketler.[Sirket No]) LEFT JOIN Bolumler ON Users.[Bolum No] = Bolumler.[Bolum No]) LEFT JOIN "
                "Groups ON Users.[Grup No] = Groups.[Grup No]) LEFT JOIN Departmanlar ON Users.[Departman No] = "
                "Departmanlar.[Departman No]) LEFT JOIN KartTipleri ON Users.[Kart Tipi No] = KartTipleri.[Kart "
                "Tipi No] ORDER BY AccessDatas.Tarih DESC;")))
        << qPrintable(view.errorText());
    QStringList names;
    for (int i = 0; i < view.fieldCount(); ++i)
        names << view.fieldName(i);
    // A column without an alias goes by its bare name, without the table in front, and one with an
    // alias goes by the alias. That keeps the five Adi columns apart.
    EXPECT_EQ(names, (QStringList{"ID", "Kart ID", "Adi", "Soyadi", "Grup Adi", "Sirket", "Bolum", "Departman",
                                  "Kart Tipi", "Cihaz ID", "Gecis Tipi", "Tarih"}));
    // Both records appear although some joined tables are empty; inner joins would have dropped
    // them.
    EXPECT_EQ(view.recordCount(), 2);
    // The order is newest first, so the current row is the record of user 3 from 2 March.
    EXPECT_EQ(view.value(QStringLiteral("Tarih")), QVariant(at(2024, 3, 2, 23, 59, 59)));
    // This name comes back without padding, unlike the CHAR column of Sirketler checked next.
    EXPECT_EQ(view.value(QStringLiteral("Adi")), QVariant("Çiğdem"));
    EXPECT_EQ(view.value(QStringLiteral("Sirket")), QVariant(padded(QStringLiteral("Şirket 1"), 200)));
    // With no matching row in Bolumler the field is null, not an empty or blank-padded text.
    EXPECT_TRUE(view.value(QStringLiteral("Bolum")).isNull());
    // A field of this joined result cannot be written; setValue reports that by returning false.
    EXPECT_FALSE(view.setValue(QStringLiteral("Adi"), QStringLiteral("x")));
}

} // namespace
