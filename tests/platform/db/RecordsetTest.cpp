/*
 * Exercises a recordset through its public calls: moving, searching, requerying, editing, deleting
 * and sorting. The fixture fills a table of five rows before each test, and most tests open it
 * ordered by its counter, so that a row's position equals its number. A refused call is checked in
 * two steps, first its false result and then the error number the recordset keeps. Where it
 * matters what reached the database, the tests read the table again through a separate query
 * instead of asking the recordset that wrote it.
 */
#include "platform/db/Error.h"
#include "tests/platform/db/DbFixture.h"

#include <QSignalSpy>

using namespace platform::db;
using namespace dbtest;

namespace {

using Lock = Recordset::LockType;

// Five rows with numbers, texts, dates and Nulls to search and move through.
class RecordsetTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // CHAR(30) makes stored names come back padded with blanks, which the tests expect through
        // padded(). The default of 3 for Deger applies only to inserts that leave the column out.
        run(QStringLiteral("CREATE TABLE Kartlar ([Kayit No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, [Grup No] "
                           "INTEGER, Deger INTEGER DEFAULT 3, Adi CHAR(30), Tarih DATETIME)"));
        const QString insert = QStringLiteral("INSERT INTO Kartlar ([Grup No], Deger, Adi, Tarih) VALUES (?, ?, ?, ?)");
        // The rows get the numbers 1 to 5 in this order, and the search cases name them by these
        // positions. Changing a value or the order here changes the expected results there: Grup
        // No 1, for example, must stay in rows 2 and 4 for the searches that start at the current
        // row.
        run(insert, {0, 10, QStringLiteral("Kişiye Özel Grup"), at(2014, 1, 1)});
        run(insert, {1, -5, QStringLiteral("O'Brien"), at(2015, 6, 30, 12)});
        run(insert, {2, 7, QStringLiteral("ŞÜKRÜ GÜNEŞ "), at(2016, 2, 29, 8)});
        run(insert, {1, 8, QStringLiteral("2014"), QVariant()});
        // Deger is bound as Null, not left out, so the column default of 3 does not fill it; a
        // later test relies on reading Null here.
        run(insert, {3, QVariant(), QVariant(), at(2014, 1, 1)});
    }
    static QString all() { return QStringLiteral("Select * From Kartlar Order By [Kayit No]"); }
};

// The places before the first row and after the last are stops of their own. From row 1, four
// moves reach row 5 and the fifth succeeds too, landing on EOF; only the sixth fails. Stepping
// back from EOF returns to row 5, and the start works the same way in reverse.
TEST_F(RecordsetTest, MovesThroughRowsAndStopsAtBothEnds)
{
    Recordset rs;
    ASSERT_TRUE(rs.open(db, all()));
    EXPECT_EQ(rs.state(), 1);
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_FALSE(rs.bof());
    EXPECT_FALSE(rs.eof());
    EXPECT_EQ(rs.absolutePosition(), 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(rs.moveNext());
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.absolutePosition(), Recordset::PositionEof);
    EXPECT_FALSE(rs.moveNext());
    EXPECT_EQ(rs.errorNumber(), Error::NoCurrentRecord);
    EXPECT_TRUE(rs.movePrevious());
    EXPECT_EQ(rs.value(QStringLiteral("Kayit No")), QVariant(5));
    EXPECT_TRUE(rs.moveFirst());
    EXPECT_TRUE(rs.movePrevious());
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(rs.absolutePosition(), Recordset::PositionBof);
    EXPECT_TRUE(rs.moveNext());
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_TRUE(rs.moveLast());
    EXPECT_EQ(rs.absolutePosition(), 5);
    EXPECT_TRUE(rs.setAbsolutePosition(2));
    EXPECT_EQ(rs.value(QStringLiteral("Deger")), QVariant(-5));
    // Clears the number left by earlier failures, so that the one checked below must come from the
    // refused position. Position 6 is outside the five rows, and the refusal leaves the recordset
    // on row 2.
    rs.clearError();
    EXPECT_FALSE(rs.setAbsolutePosition(6));
    EXPECT_EQ(rs.errorNumber(), Error::InvalidArgument);
    EXPECT_EQ(rs.absolutePosition(), 2);
}

TEST_F(RecordsetTest, EmptyResultIsAtBothEnds)
{
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From Kartlar Where [Grup No] > 100")));
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    // Reading a field with no current row gives a null value instead of a crash, and the reason is
    // found only in the error number.
    EXPECT_TRUE(rs.value(QStringLiteral("Adi")).isNull());
    EXPECT_EQ(rs.errorNumber(), Error::NoCurrentRecord);
}

TEST_F(RecordsetTest, FieldsByNameAndIndexWithNull)
{
    Recordset rs;
    ASSERT_TRUE(rs.open(db, all()));
    EXPECT_EQ(rs.fieldCount(), 5);
    EXPECT_EQ(rs.fieldName(1), QStringLiteral("Grup No"));
    // Field names are matched without regard to case, while fieldName() gives back the spelling
    // used in the table.
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("grup no")), 1);
    EXPECT_EQ(rs.value(QStringLiteral("ADI")), QVariant(padded(QStringLiteral("Kişiye Özel Grup"), 30)));
    EXPECT_EQ(rs.value(4), QVariant(at(2014, 1, 1)));
    EXPECT_EQ(rs.fieldKind(4), FieldKind::DateTime);
    ASSERT_TRUE(rs.moveLast());
    EXPECT_TRUE(rs.value(QStringLiteral("Deger")).isNull());
    EXPECT_TRUE(rs.value(QStringLiteral("Adi")).isNull());
    // A stored Null and a missing field both read as null, so only the error number tells them
    // apart. This check has to come before the read of the missing field, which sets the number.
    EXPECT_EQ(rs.errorNumber(), Error::None);
    EXPECT_TRUE(rs.value(QStringLiteral("Gunluk Saat Siniri")).isNull());
    EXPECT_EQ(rs.errorNumber(), Error::MissingField);
    // The numeric value is pinned as well as the constant, so renumbering the constant fails the
    // test.
    EXPECT_EQ(rs.errorNumber(), 3265);
    rs.close();
    EXPECT_EQ(rs.state(), 0);
    // A closed recordset reports EOF, so a loop that runs until eof() ends instead of spinning.
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.errorNumber(), Error::ObjectClosed);
}

TEST_F(RecordsetTest, MissingTableGivesItsNumber)
{
    Recordset rs;
    EXPECT_FALSE(rs.open(db, QStringLiteral("Select * From ProgInit"), Lock::Optimistic));
    EXPECT_EQ(rs.errorNumber(), Error::MissingTable);
    EXPECT_EQ(rs.errorNumber(), -2147217865);
    EXPECT_EQ(rs.state(), 0);
}

// One search: where it starts, what it looks for and where it must land. Positions count from 1,
// which leaves 0 free to stand for EOF.
struct FindCase {
    const char *name;
    const char *criterion;
    int from;           // current row before the search
    bool fromFirst;     // search from the first row instead of the current one
    int expected;       // row found, 0 for EOF
    // With anything but Error::None the test expects the recordset to stay on the starting row and
    // does not look at the expected row.
    int error;
};

void PrintTo(const FindCase &c, std::ostream *os)
{
    *os << c.name;
}

// Builds on the five-row fixture, so each search case runs against the table filled in its
// SetUp().
class FindTest : public RecordsetTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindTest, LandsOnTheRowOrEof)
{
    const FindCase &c = GetParam();
    Recordset rs;
    ASSERT_TRUE(rs.open(db, all()));
    ASSERT_TRUE(rs.setAbsolutePosition(c.from));
    // Created after the recordset has been placed on its starting row, so that only the move made
    // by the search is counted.
    QSignalSpy moves(&rs, &Recordset::moveComplete);
    const bool ok = rs.find(QString::fromUtf8(c.criterion),
                            c.fromFirst ? Recordset::FindStart::FirstRow : Recordset::FindStart::CurrentRow);
    if (c.error != Error::None) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(rs.errorNumber(), c.error) << qPrintable(rs.errorText());
        // A criterion that is refused differs from one that matches nothing. The first returns
        // false, stays on the row and emits no move; the second returns true, goes to EOF and
        // emits one.
        EXPECT_EQ(rs.absolutePosition(), c.from);
        EXPECT_EQ(moves.count(), 0);
        return;
    }
    EXPECT_TRUE(ok) << qPrintable(rs.errorText());
    EXPECT_EQ(moves.count(), 1);
    if (c.expected == 0)
        EXPECT_TRUE(rs.eof());
    else
        EXPECT_EQ(rs.absolutePosition(), c.expected);
}

// Grup No holds 0, 1, 2, 1, 3 in rows 1 to 5. A search for 1 from the first row finds row 2, but
// from the current row 3 it finds row 4, and from row 4 it stays there, as the current row is
// included. A search for 0 from row 2 ends at EOF, since it does not wrap round to row 1. Text
// compares without case or trailing blanks, and a field name containing a blank needs its
// brackets.
INSTANTIATE_TEST_SUITE_P(
    Criteria, FindTest,
    ::testing::Values(FindCase{"BracketedNumber", "[Grup No]=1", 5, true, 2, Error::None},
                      FindCase{"Zero", "[Grup No] = 0", 3, true, 1, Error::None},
                      FindCase{"NegativeWithBlanks", "Deger = -5", 1, true, 2, Error::None},
                      FindCase{"NegativePlain", "Deger=-5", 1, true, 2, Error::None},
                      FindCase{"IsoDate", "[Tarih]=#2015-06-30 12:00:00#", 1, true, 2, Error::None},
                      FindCase{"RegionalDate", "[Tarih]=#29.02.2016 08:00#", 1, true, 3, Error::None},
                      FindCase{"DoubledApostrophe", "[Adi]='O''Brien'", 1, true, 2, Error::None},
                      FindCase{"TurkishCaseAndBlanks", "[Adi]='şükrü güneş'", 1, true, 3, Error::None},
                      FindCase{"TrailingBlanksInLiteral", "[Adi]='kişiye özel grup   '", 4, true, 1, Error::None},
                      FindCase{"NumberOnTextColumn", "[Adi]=2014", 1, true, 4, Error::None},
                      FindCase{"GreaterThan", "[Grup No]>2", 1, true, 5, Error::None},
                      FindCase{"NoMatchLeavesEof", "[Grup No]=99", 2, true, 0, Error::None},
                      FindCase{"FromCurrentIncludesIt", "[Grup No]=1", 4, false, 4, Error::None},
                      FindCase{"FromCurrentGoesForward", "[Grup No]=1", 3, false, 4, Error::None},
                      FindCase{"FromCurrentPastTheMatch", "[Grup No]=0", 2, false, 0, Error::None},
                      FindCase{"MissingField", "[Nope]=1", 3, true, 0, Error::MissingField},
                      FindCase{"NoValue", "[Grup No]=", 3, true, 0, Error::InvalidArgument},
                      FindCase{"NoOperator", "Grup No = 1", 3, true, 0, Error::InvalidArgument},
                      FindCase{"LoneApostrophe", "[Adi]='O'Brien'", 3, true, 0, Error::InvalidArgument},
                      FindCase{"TextForNumber", "[Grup No]='abc'", 3, true, 0, Error::TypeMismatch},
                      FindCase{"NumberForDate", "[Tarih]=5", 3, true, 0, Error::TypeMismatch}),
    [](const auto &info) { return std::string(info.param.name); });

// Shows that an open recordset keeps the rows it was opened with until it is requeried, even when
// another connection has already written a new one.
TEST_F(RecordsetTest, RequeryGoesBackToTheFirstRowAndSeesOtherConnections)
{
    Connection other;
    ASSERT_TRUE(other.open(path()));
    Recordset rs;
    ASSERT_TRUE(rs.open(db, all(), Lock::Optimistic));
    // Leaves the first row on purpose, so that the return to position 1 after the requery can be
    // seen.
    ASSERT_TRUE(rs.moveLast());

    Recordset writer;
    ASSERT_TRUE(writer.open(other, all(), Lock::Optimistic));
    ASSERT_TRUE(writer.addNew());
    ASSERT_TRUE(writer.setValue(QStringLiteral("Grup No"), 9));
    ASSERT_TRUE(writer.update()) << qPrintable(writer.errorText());

    // The sixth row is already in the table, but the count stays at 5 until the requery.
    EXPECT_EQ(rs.recordCount(), 5);
    // Both signals are expected once for a requery: a reset for the replaced rows and a completed
    // move for the return to the first row.
    QSignalSpy resets(&rs, &Recordset::reset);
    QSignalSpy moves(&rs, &Recordset::moveComplete);
    ASSERT_TRUE(rs.requery());
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_EQ(rs.recordCount(), 6);
    ASSERT_TRUE(rs.moveLast());
    EXPECT_EQ(rs.value(QStringLiteral("Grup No")), QVariant(9));
    EXPECT_EQ(rs.value(QStringLiteral("Kayit No")), QVariant(6));
}

TEST_F(RecordsetTest, RequeryIsRefusedWhileAnEditIsPending)
{
    Recordset rs;
    ASSERT_TRUE(rs.open(db, all(), Lock::Optimistic));
    // Setting a value is enough to start an edit. The requery is then refused rather than dropping
    // or writing the 99, and works once the edit is cancelled, when the stored 10 shows again.
    ASSERT_TRUE(rs.setValue(QStringLiteral("Deger"), 99));
    EXPECT_FALSE(rs.requery());
    EXPECT_EQ(rs.errorNumber(), Error::NotAllowed);
    EXPECT_TRUE(rs.cancelUpdate());
    EXPECT_TRUE(rs.requery());
    EXPECT_EQ(rs.value(QStringLiteral("Deger")), QVariant(10));
}

// A long-lived recordset whose re-read failed (here its table was gone for a while) is read
// again by the next requery, not closed for good; one closed by its program stays closed.
TEST_F(RecordsetTest, ARequeryThatFailedIsTriedAgainByTheNext)
{
    Recordset rs;
    ASSERT_TRUE(rs.open(db, all(), Lock::Optimistic));
    Connection other;
    ASSERT_TRUE(other.open(path()));
    ASSERT_GE(other.execute(QStringLiteral("ALTER TABLE Kartlar RENAME TO Kartlar2")), 0);
    // The first finds the table gone as it reads its rows, the second before.
    EXPECT_FALSE(rs.requery());
    EXPECT_FALSE(rs.requery());
    // The recordset counts as closed after the failure, yet it must still remember its query and
    // lock type for the later attempt.
    EXPECT_EQ(rs.state(), 0);
    EXPECT_EQ(rs.errorNumber(), Error::MissingTable);

    ASSERT_GE(other.execute(QStringLiteral("ALTER TABLE Kartlar2 RENAME TO Kartlar")), 0);
    // Set up after the two failed attempts, so that the one reset counted belongs to the requery
    // that succeeds.
    QSignalSpy resets(&rs, &Recordset::reset);
    ASSERT_TRUE(rs.requery()) << qPrintable(rs.errorText());
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rs.state(), 1);
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rs.value(QStringLiteral("Deger")), QVariant(10));
    // The recovered recordset must be writable again, not just readable.
    ASSERT_TRUE(rs.setValue(QStringLiteral("Deger"), 11));
    EXPECT_TRUE(rs.update()) << qPrintable(rs.errorText());

    rs.close();
    // The error number is what separates the two closed states: after close() a requery gives
    // ObjectClosed, whereas the failed re-read gave MissingTable.
    EXPECT_FALSE(rs.requery());
    EXPECT_EQ(rs.errorNumber(), Error::ObjectClosed);
}

TEST_F(RecordsetTest, AddNewKeepsDefaultsAndReadsBackTheCounter)
{
    // Three rows are written first, so the added one must get the counter value 4 and position 4.
    run({groupsTable, QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(0,'Kişiye Özel Grup')"),
         QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(1,'Grup 1')"),
         QStringLiteral("INSERT INTO Groups ([Grup No],[Grup Adi]) Values(2,'Grup 2')")});
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From Groups Order By [Grup No]"), Lock::Optimistic));
    ASSERT_TRUE(rs.addNew());
    // The pending row is counted as soon as it is added, before anything is written.
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::Adding);
    ASSERT_TRUE(rs.setValue(QStringLiteral("Grup No"), 7));
    ASSERT_TRUE(rs.setValue(QStringLiteral("Grup Adi"), QStringLiteral("Vardiya")));
    // Text is converted to the column's type when set, with the day first: 15/03/2024 becomes 15
    // March 2024.
    ASSERT_TRUE(rs.setValue(QStringLiteral("Baslangic Tarihi"), QStringLiteral("15/03/2024")));
    ASSERT_TRUE(rs.updateBatch()) << qPrintable(rs.errorText());
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
    EXPECT_EQ(rs.absolutePosition(), 4);
    EXPECT_EQ(rs.value(QStringLiteral("Kayit No")), QVariant(4));
    // From here on the values must be those the database stored. The name comes back padded to 200
    // characters, and the columns that were not set, such as Ek Saat, hold values the table
    // supplied.
    EXPECT_EQ(rs.value(QStringLiteral("Grup Adi")), QVariant(padded(QStringLiteral("Vardiya"), 200)));
    EXPECT_EQ(rs.value(QStringLiteral("Ek Saat")), QVariant(1));
    EXPECT_EQ(rs.value(QStringLiteral("Pazartesi")), QVariant(0));
    EXPECT_EQ(rs.value(QStringLiteral("Baslangic Tarihi")), QVariant(at(2024, 3, 15)));
    // A time without a date is carried on 30 December 1899, day zero of the Automation date type,
    // so this value means 12:00.
    EXPECT_EQ(rs.value(QStringLiteral("Baslangic Saati 2")), QVariant(at(1899, 12, 30, 12)));
    // The counter is the database's.
    EXPECT_FALSE(rs.setValue(QStringLiteral("Kayit No"), 40));
    EXPECT_EQ(rs.errorNumber(), Error::NotUpdatable);
    EXPECT_EQ(count(QStringLiteral("Groups")), 4);
}

// Fills 31 fields of a single new row before one write, so the pending row has to hold all of them
// until the batch update.
TEST_F(RecordsetTest, NewLoginRowIsWrittenByABatchUpdate)
{
    run(progInitTable);
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From ProgInit"), Lock::Optimistic));
    EXPECT_EQ(rs.recordCount(), 0);
    ASSERT_TRUE(rs.addNew());
    ASSERT_TRUE(rs.setValue(QStringLiteral("AdminPassword"), 5860));
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(rs.setValue(QStringLiteral("User Name %1").arg(i), QStringLiteral("Kullanıcı%1").arg(i)));
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(rs.setValue(QStringLiteral("Password %1").arg(i), 1));
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(rs.setValue(QStringLiteral("User Type %1").arg(i), 0));
    ASSERT_TRUE(rs.updateBatch());
    // A second recordset reads the row afresh, so the checks do not rest on values the first one
    // still holds in memory.
    Recordset again;
    ASSERT_TRUE(again.open(db, QStringLiteral("Select * From ProgInit")));
    EXPECT_EQ(again.recordCount(), 1);
    EXPECT_EQ(again.value(QStringLiteral("Kayit No")), QVariant(1));
    EXPECT_EQ(again.value(QStringLiteral("User Name 10")), QVariant(padded(QStringLiteral("Kullanıcı10"), 100)));
    EXPECT_EQ(again.value(QStringLiteral("AdminPassword")), QVariant(5860));
}

TEST_F(RecordsetTest, DuplicateKeyIsRefusedAndChangesNothing)
{
    run(usersTable);
    run(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) VALUES (1, 100, 'Ali')"));
    run(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) VALUES (2, 200, 'Veli')"));
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QStringLiteral("SELECT * FROM Users ORDER BY ID"), Lock::Optimistic));

    ASSERT_TRUE(rs.addNew());
    ASSERT_TRUE(rs.setValue(QStringLiteral("ID"), 3));
    // The ID 3 is free, so the refusal comes from the Kart ID 100, which the first row already
    // has.
    ASSERT_TRUE(rs.setValue(QStringLiteral("Kart ID"), 100));
    EXPECT_FALSE(rs.update());
    EXPECT_EQ(rs.errorNumber(), Error::DuplicateKey);
    // The refused row stays pending until it is cancelled. Cancelling takes it out of the count
    // and returns to row 1, which was current before addNew().
    EXPECT_TRUE(rs.cancelBatch());
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.absolutePosition(), 1);

    // An existing row keeps its stored values.
    ASSERT_TRUE(rs.setValue(QStringLiteral("ID"), 2));
    // Without this the DuplicateKey left by the refused insert could pass for the error of the
    // move below.
    rs.clearError();
    // Leaving the row writes its pending edit first. As ID 2 belongs to the other row, the write
    // fails, and the move fails with it and stays on row 1 with the edit still pending.
    EXPECT_FALSE(rs.moveNext());
    EXPECT_EQ(rs.errorNumber(), Error::DuplicateKey);
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_TRUE(rs.cancelUpdate());
    EXPECT_EQ(rs.value(QStringLiteral("ID")), QVariant(1));
    EXPECT_EQ(column(QStringLiteral("SELECT * FROM Users ORDER BY ID"), QStringLiteral("Kart ID")),
              (QVariantList{100, 200}));
}

// Guards against treating a key of zero or less as the mark of a row not yet stored: key 0 is
// updated and key -1 is deleted like any other.
TEST_F(RecordsetTest, RowsKeyedZeroOrBelowAreWrittenLikeAnyOther)
{
    run(QStringLiteral("CREATE TABLE TimeZoneIDs ([Gecis Sinirlama Tipi] INTEGER CONSTRAINT PrimaryKey PRIMARY KEY, "
                       "Adi TEXT(255))"));
    for (int type : {0, -1, 5})
        run(QStringLiteral("INSERT INTO TimeZoneIDs ([Gecis Sinirlama Tipi], Adi) VALUES (?, 'x')"), {type});
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From TimeZoneIDs Order By [Gecis Sinirlama Tipi]"),
                        Recordset::LockType::Optimistic));
    for (int type : {0, 5}) {
        ASSERT_TRUE(rs.find(QStringLiteral("[Gecis Sinirlama Tipi] = %1").arg(type), Recordset::FindStart::FirstRow));
        ASSERT_TRUE(rs.setValue(QStringLiteral("Adi"), QStringLiteral("No Limit %1").arg(type)))
            << qPrintable(rs.errorText());
        ASSERT_TRUE(rs.update()) << qPrintable(rs.errorText());
    }
    // Sorted by key, the rows are -1, 0 and 5, so the first row is the one that was not edited
    // above. Deleting it leaves the two names checked below.
    ASSERT_TRUE(rs.moveFirst());
    ASSERT_TRUE(rs.deleteCurrent()) << qPrintable(rs.errorText());
    EXPECT_EQ(column(QStringLiteral("Select * From TimeZoneIDs Order By [Gecis Sinirlama Tipi]"), QStringLiteral("Adi")),
              (QVariantList{"No Limit 0", "No Limit 5"}));
}

// Each value is checked against its column when it is set, not when the row is written. A refused
// value must not start an edit, so the mode stays None and the stored 10 still shows.
TEST_F(RecordsetTest, ValueThatDoesNotFitIsRefusedWhenSet)
{
    Recordset rs;
    ASSERT_TRUE(rs.open(db, all(), Lock::Optimistic));
    EXPECT_FALSE(rs.setValue(QStringLiteral("Deger"), QStringLiteral("12abc")));
    EXPECT_EQ(rs.errorNumber(), Error::TypeMismatch);
    EXPECT_FALSE(rs.setValue(QStringLiteral("Tarih"), QStringLiteral("yarın")));
    EXPECT_EQ(rs.errorNumber(), Error::TypeMismatch);
    // One character more than the 30 that Adi can hold; the text is refused, not cut short.
    EXPECT_FALSE(rs.setValue(QStringLiteral("Adi"), QString(31, QLatin1Char('x'))));
    EXPECT_EQ(rs.errorNumber(), Error::Overflow);
    // This is 2 to the power 32, which would turn into 0 if it were cut to 32 bits, so the range
    // has to be checked before the value is narrowed.
    EXPECT_FALSE(rs.setValue(QStringLiteral("Deger"), 4294967296LL));
    EXPECT_EQ(rs.errorNumber(), Error::Overflow);
    EXPECT_EQ(rs.editMode(), Recordset::EditMode::None);
    EXPECT_EQ(rs.value(QStringLiteral("Deger")), QVariant(10));
}

TEST_F(RecordsetTest, EditIsWrittenWhenTheRowIsLeft)
{
    Recordset rs;
    ASSERT_TRUE(rs.open(db, all(), Lock::Optimistic));
    // The blanks round the number are dropped in the conversion, so the recordset shows 42 at
    // once. The table still holds 10 until moveNext() leaves the row and writes the edit.
    ASSERT_TRUE(rs.setValue(QStringLiteral("Deger"), QStringLiteral(" 42 ")));
    EXPECT_EQ(rs.value(QStringLiteral("Deger")), QVariant(42));
    EXPECT_EQ(column(all(), QStringLiteral("Deger")).value(0), QVariant(10));
    ASSERT_TRUE(rs.moveNext());
    EXPECT_EQ(column(all(), QStringLiteral("Deger")).value(0), QVariant(42));
    ASSERT_TRUE(rs.setValue(QStringLiteral("Adi"), QStringLiteral("Yeni")));
    // Cancels only the edit of the current row; the 42 written when the first row was left stays.
    ASSERT_TRUE(rs.cancelUpdate());
    EXPECT_EQ(rs.value(QStringLiteral("Adi")), QVariant(padded(QStringLiteral("O'Brien"), 30)));
    ASSERT_TRUE(rs.moveFirst());
    EXPECT_EQ(rs.value(QStringLiteral("Deger")), QVariant(42));
}

TEST_F(RecordsetTest, DeleteWritesAtOnceAndTheNextMoveGoesOn)
{
    Recordset rs;
    ASSERT_TRUE(rs.open(db, all(), Lock::Optimistic));
    ASSERT_TRUE(rs.setAbsolutePosition(2));
    QSignalSpy removed(&rs, &Recordset::rowRemoved);
    ASSERT_TRUE(rs.deleteCurrent());
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(rs.recordCount(), 4);
    // After a delete the recordset stands in the gap the row left, with no position and no current
    // row. The next move goes to the row that followed, so deleting row 2 and moving on gives
    // number 3 and does not skip to 4.
    EXPECT_EQ(rs.absolutePosition(), Recordset::PositionUnknown);
    EXPECT_TRUE(rs.value(QStringLiteral("Adi")).isNull());
    EXPECT_EQ(rs.errorNumber(), Error::NoCurrentRecord);
    ASSERT_TRUE(rs.moveNext());
    EXPECT_EQ(rs.value(QStringLiteral("Kayit No")), QVariant(3));
    EXPECT_EQ(count(QStringLiteral("Kartlar")), 4);

    // Deleting every row from the first leaves the recordset past its end.
    ASSERT_TRUE(rs.moveFirst());
    // Each delete needs the move after it, as there is no current row to delete until then. The
    // move after the last delete also succeeds and sets EOF, which ends the loop.
    while (!rs.eof()) {
        ASSERT_TRUE(rs.deleteCurrent());
        ASSERT_TRUE(rs.moveNext());
    }
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.bof());
    EXPECT_EQ(count(QStringLiteral("Kartlar")), 0);
}

TEST_F(RecordsetTest, ReadOnlyAndJoinedRecordsetsAreNotWritten)
{
    Recordset readOnly;
    // Opened without a lock type, which makes the recordset read-only.
    ASSERT_TRUE(readOnly.open(db, all()));
    EXPECT_FALSE(readOnly.setValue(QStringLiteral("Deger"), 1));
    EXPECT_EQ(readOnly.errorNumber(), Error::NotUpdatable);
    EXPECT_FALSE(readOnly.addNew());
    EXPECT_FALSE(readOnly.deleteCurrent());

    Recordset joined;
    // Asks for a writable lock, but the rows come from a join, so the recordset opens and can be
    // read while writes are refused.
    ASSERT_TRUE(joined.open(db,
                            QStringLiteral("SELECT a.Adi, b.Deger FROM Kartlar a INNER JOIN Kartlar b ON "
                                           "(a.[Kayit No] = b.[Kayit No]) ORDER BY a.[Kayit No]"),
                            Lock::Optimistic));
    EXPECT_EQ(joined.recordCount(), 5);
    EXPECT_FALSE(joined.isUpdatable());
    EXPECT_FALSE(joined.setValue(QStringLiteral("Deger"), 1));
    EXPECT_EQ(joined.errorNumber(), Error::NotUpdatable);
}

// The names are chosen so that a plain comparison of character codes would fail: it would put Cem
// before ahmet, and the names starting with ç, ı and İ after Zafer.
TEST_F(RecordsetTest, SortOrdersByOneFieldAsJetDoes)
{
    run(QStringLiteral("DELETE * FROM Kartlar"));
    for (const char *name : {"Deniz", "çiğdem", "Cem", "ahmet", "Zafer", "İsmail", "ılgaz"})
        run(QStringLiteral("INSERT INTO Kartlar (Adi) VALUES (?)"), {QString::fromUtf8(name)});
    Recordset rs;
    ASSERT_TRUE(rs.open(db, all(), Lock::Optimistic));
    // Moves off the first row so that the return to position 1 after the sort shows.
    ASSERT_TRUE(rs.setAbsolutePosition(3));
    QSignalSpy resets(&rs, &Recordset::reset);
    ASSERT_TRUE(rs.setSort(QStringLiteral("Adi")));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rs.absolutePosition(), 1);
    QStringList names;
    bool moved = true;
    for (; !rs.eof(); moved = rs.moveNext())
        names << rs.value(QStringLiteral("Adi")).toString().trimmed();
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    EXPECT_EQ(names, (QStringList{"ahmet", "Cem", "çiğdem", "Deniz", "ılgaz", "İsmail", "Zafer"}));
    ASSERT_TRUE(rs.setSort(QStringLiteral("Adi"), Qt::DescendingOrder));
    EXPECT_EQ(rs.value(QStringLiteral("Adi")).toString().trimmed(), QStringLiteral("Zafer"));
    EXPECT_FALSE(rs.setSort(QStringLiteral("Yok")));
    EXPECT_EQ(rs.errorNumber(), Error::MissingField);
    // A sort without a field goes back to the order of the query, where Deniz is first because it
    // was inserted first.
    ASSERT_TRUE(rs.setSort(QString()));
    EXPECT_EQ(rs.value(QStringLiteral("Adi")).toString().trimmed(), QStringLiteral("Deniz"));
}

TEST_F(RecordsetTest, MissingColumnIsAddedAndSeenAfterRequery)
{
    Recordset rs;
    ASSERT_TRUE(rs.open(db, all(), Lock::Optimistic));
    rs.value(QStringLiteral("Gunluk Saat Siniri"));
    ASSERT_EQ(rs.errorNumber(), Error::MissingField);

    Recordset statement;
    // A statement that returns no rows can be run through open(): it reports success, but the
    // recordset stays closed.
    EXPECT_TRUE(statement.open(db, QStringLiteral("ALTER TABLE Kartlar ADD COLUMN [Gunluk Saat Siniri] YESNO DEFAULT NO"),
                               Lock::Optimistic));
    EXPECT_EQ(statement.state(), 0);
    // The requery reads the list of fields again as well as the rows, which is how the new column
    // becomes visible. Existing rows show its default, NO, as 0.
    ASSERT_TRUE(rs.requery());
    rs.clearError();
    EXPECT_EQ(rs.value(QStringLiteral("Gunluk Saat Siniri")), QVariant(0));
    EXPECT_EQ(rs.errorNumber(), Error::None);
}

TEST_F(RecordsetTest, ClosedConnectionFailsTheRecordset)
{
    Recordset rs;
    ASSERT_TRUE(rs.open(db, all()));
    // Closes the connection under a recordset that is still open. Both the next move and a new
    // open must fail with an error number.
    db.close();
    EXPECT_FALSE(rs.moveNext());
    EXPECT_EQ(rs.errorNumber(), Error::ObjectClosed);
    EXPECT_FALSE(rs.open(db, all()));
    EXPECT_EQ(rs.errorNumber(), Error::ObjectClosed);
}

} // namespace
