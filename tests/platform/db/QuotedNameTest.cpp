// Table and column names that hold "%1" or "%2" go into the SQL the layer builds as they are:
// the range and size checks of a created table and the row read back after a save.

#include "platform/db/Error.h"
#include "tests/support/CaseName.h"
#include "tests/platform/db/DbFixture.h"

using namespace platform::db;
using namespace dbtest;

namespace {

// Each test begins with two new tables whose names hold a percent marker, one of them with markers
// in its column names too. The tests write through plain statements and through a Recordset, so
// both ways have to build their SQL without filling a marker that belongs to a name.
class QuotedName : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run(QStringLiteral("CREATE TABLE [Kart %1] ([Kayit No] COUNTER CONSTRAINT MyFieldConstraint "
                           "PRIMARY KEY, [Sayi %2] INTEGER, [Adi %1] CHAR(5))"));
        run(QStringLiteral("CREATE TABLE [Liste %1] ([Kayit No] COUNTER CONSTRAINT MyFieldConstraint "
                           "PRIMARY KEY, Sayi INTEGER, Adi CHAR(5))"));
    }
};

TEST_F(QuotedName, ChecksOfTheCreatedColumnsKeepTheirNamesAndBounds)
{
    // Both values sit on the bound: 2147483647 is the largest 32-bit integer and abcde fills
    // CHAR(5). The two inserts after it go one past, with 2147483648 and with six letters.
    run(QStringLiteral("INSERT INTO [Kart %1] ([Sayi %2], [Adi %1]) Values(?, ?)"),
        {2147483647, QStringLiteral("abcde")});
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO [Kart %1] ([Sayi %2]) Values(?)"),
                         {qint64(2147483648)}),
              -1);
    EXPECT_EQ(db.errorNumber(), Error::Overflow);
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO [Kart %1] ([Adi %1]) Values(?)"),
                         {QStringLiteral("abcdef")}),
              -1);
    EXPECT_EQ(db.errorNumber(), Error::Overflow);
    EXPECT_EQ(count(QStringLiteral("Kart %1")), 1);
}

struct TableCase {
    const char *name;
    const char *table;
    const char *number;
    const char *text;
};

using testsupport::PrintTo;

class SavedRow : public QuotedName, public ::testing::WithParamInterface<TableCase> {};

TEST_P(SavedRow, IsReadBackByItsRowid)
{
    const TableCase &c = GetParam();
    // One arg() call does not look again at the text it puts in, so Liste %1 gives Select * From
    // [Liste %1]. A second arg() on the result would replace the marker inside the name.
    const QString select = QStringLiteral("Select * From [%1]").arg(QLatin1String(c.table));
    const QString number = QLatin1String(c.number);
    Recordset rs;
    ASSERT_TRUE(rs.open(db, select, Recordset::LockType::Optimistic));
    ASSERT_TRUE(rs.addNew());
    ASSERT_TRUE(rs.setValue(number, 42));
    ASSERT_TRUE(rs.setValue(QLatin1String(c.text), QStringLiteral("Ali")));
    ASSERT_TRUE(rs.update()) << rs.errorText().toStdString();
    EXPECT_EQ(rs.value(QStringLiteral("Kayit No")).toInt(), 1);
    // The two blanks come from CHAR(5), so this is the stored row read back, not the value that
    // was set.
    EXPECT_EQ(rs.value(QLatin1String(c.text)).toString(), QStringLiteral("Ali  "));
    // Without addNew the update changes the row just saved; the single value in the last check
    // shows that no second row came.
    ASSERT_TRUE(rs.setValue(number, 43));
    ASSERT_TRUE(rs.update()) << rs.errorText().toStdString();
    EXPECT_EQ(rs.value(number).toInt(), 43);
    EXPECT_EQ(column(select, number), QVariantList{43});
}

const TableCase kTables[] = {
    {"PercentInTheTableName", "Liste %1", "Sayi", "Adi"},
    {"PercentInEveryName", "Kart %1", "Sayi %2", "Adi %1"},
};

INSTANTIATE_TEST_SUITE_P(Names, SavedRow, ::testing::ValuesIn(kTables),
                         testsupport::caseName);

} // namespace
