#include "tests/platform/db/DbFixture.h"

#include "platform/db/Error.h"

#include <QSignalSpy>

#include <sqlite3.h>

#include <atomic>

using namespace platform::db;
using namespace dbtest;

namespace {

// How often the database evaluated walk_probe(): how many times a query ran over its rows.
std::atomic<long long> probeCalls{0};
// Set, walk_probe() fails the statement that evaluates it.
std::atomic<bool> probeFails{false};

void probe(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    ++probeCalls;
    if (probeFails)
        sqlite3_result_error(ctx, "probe failed", -1);
    else
        sqlite3_result_value(ctx, argv[0]);
}

int registerProbe(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    sqlite3_create_function_v2(db, "walk_probe", 1, SQLITE_UTF8, nullptr, probe, nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

void (*const probeEntry)() = reinterpret_cast<void (*)()>(&registerProbe);

// Personnel joined with companies: both tables have a column "Adi".
class JoinTest : public DbTest {
protected:
    void SetUp() override
    {
        sqlite3_auto_extension(probeEntry);
        DbTest::SetUp();
        run(usersTable);
        run(sirketlerTable);
        run(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Beta')"));
        run(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Alfa')"));
        probeCalls = 0;
        probeFails = false;
    }
    void TearDown() override
    {
        probeFails = false;
        sqlite3_cancel_auto_extension(probeEntry);
    }

    // Users 1..count: names falling and surnames rising with the number, companies 1 and 2 in turn.
    void fill(int count)
    {
        run(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Departman No]) WITH RECURSIVE n(x) AS "
                           "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) SELECT x, 100000 + x, 'Ad' || "
                           "substr('000000' || (%1 - x), -6), 'Soyad' || substr('000000' || x, -6), x % 2 + 1 FROM n")
                .arg(count));
    }
    static QString joinSql(const QString &first)
    {
        return QStringLiteral("SELECT DISTINCT %1, Users.Adi, Users.Soyadi, Sirketler.Adi AS Sirket FROM Users LEFT "
                              "JOIN Sirketler ON Users.[Departman No] = Sirketler.[Sirket No] ORDER BY Users.Soyadi")
            .arg(first);
    }
};

struct SortCase {
    const char *name;
    const char *field;
    Qt::SortOrder order;
    QList<int> ids; // Users.ID in the sorted order
};

void PrintTo(const SortCase &c, std::ostream *os)
{
    *os << c.name;
}

class JoinSortTest : public JoinTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(JoinSortTest, SortsByTheRecordsetsOwnColumn)
{
    fill(4);
    Recordset rs;
    ASSERT_TRUE(rs.open(db, joinSql(QStringLiteral("Users.ID"))));
    ASSERT_TRUE(rs.setSort(QString::fromUtf8(GetParam().field), GetParam().order)) << qPrintable(rs.errorText());
    EXPECT_EQ(rs.errorNumber(), Error::None);
    QList<int> ids;
    bool moved = true;
    for (; !rs.eof(); moved = rs.moveNext())
        ids << rs.value(QStringLiteral("ID")).toInt();
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    EXPECT_EQ(ids, GetParam().ids);
    EXPECT_EQ(rs.recordCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, JoinSortTest,
    ::testing::Values(SortCase{"NameSharedWithJoinedTable", "Adi", Qt::AscendingOrder, {4, 3, 2, 1}},
                      SortCase{"NameSharedDescending", "adi", Qt::DescendingOrder, {1, 2, 3, 4}},
                      // Alfa is company 2 (even numbers); the query's own order follows.
                      SortCase{"AliasOfJoinedColumn", "Sirket", Qt::AscendingOrder, {1, 3, 2, 4}},
                      SortCase{"QueryOrderRestored", "", Qt::AscendingOrder, {1, 2, 3, 4}}),
    [](const ::testing::TestParamInfo<SortCase> &info) { return std::string(info.param.name); });

TEST_F(JoinTest, RefusedSortKeepsTheRowsInTheirOrder)
{
    fill(3);
    Recordset rs;
    ASSERT_TRUE(rs.open(db, joinSql(QStringLiteral("Users.ID"))));
    ASSERT_TRUE(rs.setAbsolutePosition(2));
    // The query cannot run any more: the joined table is gone.
    run(QStringLiteral("DROP TABLE Sirketler"));
    QSignalSpy resets(&rs, &Recordset::reset);
    EXPECT_FALSE(rs.setSort(QStringLiteral("Adi"), Qt::DescendingOrder));
    EXPECT_NE(rs.errorNumber(), Error::None);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(rs.sortField(), QString());
    EXPECT_EQ(rs.absolutePosition(), 2);
    EXPECT_EQ(rs.recordCount(), 3);
    QList<int> ids;
    bool moved = rs.moveFirst();
    for (; !rs.eof(); moved = rs.moveNext())
        ids << rs.value(QStringLiteral("ID")).toInt();
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    EXPECT_EQ(ids, (QList<int>{1, 2, 3}));
}

TEST_F(JoinTest, SortFailingWhileReadingKeepsTheRowsInTheirOrder)
{
    fill(3);
    Recordset rs;
    ASSERT_TRUE(rs.open(db, joinSql(QStringLiteral("walk_probe(Users.ID) AS Numara"))));
    ASSERT_TRUE(rs.setAbsolutePosition(3));
    probeFails = true;
    EXPECT_FALSE(rs.setSort(QStringLiteral("Adi")));
    probeFails = false;
    EXPECT_NE(rs.errorNumber(), Error::None);
    EXPECT_TRUE(rs.errorText().contains(QStringLiteral("probe failed"))) << qPrintable(rs.errorText());
    EXPECT_EQ(rs.sortField(), QString());
    EXPECT_EQ(rs.absolutePosition(), 3);
    QList<int> ids;
    bool moved = rs.moveFirst();
    for (; !rs.eof(); moved = rs.moveNext())
        ids << rs.value(QStringLiteral("Numara")).toInt();
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    EXPECT_EQ(ids, (QList<int>{1, 2, 3}));
    // Sorting works again once the query does.
    ASSERT_TRUE(rs.setSort(QStringLiteral("Adi"))) << qPrintable(rs.errorText());
    EXPECT_EQ(rs.value(QStringLiteral("Numara")).toInt(), 3);
}

struct WalkCase {
    const char *name;
    bool readOnly;
    const char *sort; // sorted after opening, empty for the query's order
};

void PrintTo(const WalkCase &c, std::ostream *os)
{
    *os << c.name;
}

class JoinWalkTest : public JoinTest, public ::testing::WithParamInterface<WalkCase> {};

// More rows than a recordset holds at once: a walk fetches many pages.
constexpr int WalkRows = 20000;

TEST_P(JoinWalkTest, WalksForwardRunningTheQueryAFewTimesOnly)
{
    fill(WalkRows);
    Connection reader;
    Connection *on = &db;
    if (GetParam().readOnly) {
        ASSERT_TRUE(reader.openReadOnly(path())) << qPrintable(reader.errorText());
        on = &reader;
    }
    Recordset rs;
    ASSERT_TRUE(rs.open(*on, joinSql(QStringLiteral("walk_probe(Users.ID) AS Numara")))) << qPrintable(rs.errorText());
    const bool sorted = *GetParam().sort != 0;
    if (sorted) {
        ASSERT_TRUE(rs.setSort(QString::fromUtf8(GetParam().sort)));
    }
    probeCalls = 0;
    int walked = 0;
    bool inOrder = true;
    bool moved = true;
    for (; !rs.eof(); moved = rs.moveNext()) {
        // Sorted by name the numbers fall, otherwise they rise.
        const int expected = sorted ? WalkRows - walked : walked + 1;
        inOrder = inOrder && rs.value(QStringLiteral("Numara")).toInt() == expected
                  && rs.value(QStringLiteral("Sirket")).toString().trimmed()
                         == (expected % 2 ? QStringLiteral("Alfa") : QStringLiteral("Beta"));
        ++walked;
    }
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    EXPECT_EQ(rs.errorNumber(), Error::None) << qPrintable(rs.errorText());
    EXPECT_EQ(walked, WalkRows);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(rs.recordCount(), WalkRows);
    // Every page run again on its own would take the query once a page.
    EXPECT_LE(probeCalls.load(), 4LL * WalkRows);
    // Walked again, from the start and back from the end.
    ASSERT_TRUE(rs.moveFirst());
    EXPECT_EQ(rs.value(QStringLiteral("Numara")).toInt(), sorted ? WalkRows : 1);
    ASSERT_TRUE(rs.setAbsolutePosition(WalkRows - 1));
    EXPECT_EQ(rs.value(QStringLiteral("Numara")).toInt(), sorted ? 2 : WalkRows - 1);
    EXPECT_LE(probeCalls.load(), 4LL * WalkRows);
}

// A walk that writes as it goes: its own changes stay in place, the other rows keep their order.
TEST_F(JoinTest, WalkThatWritesKeepsItsChangesAndOrder)
{
    fill(WalkRows);
    Recordset rs;
    ASSERT_TRUE(rs.open(db, QStringLiteral("SELECT walk_probe(ID) AS Numara, * FROM Users ORDER BY Soyadi"),
                        Recordset::LockType::Optimistic));
    ASSERT_TRUE(rs.isUpdatable());
    probeCalls = 0;
    int walked = 0;
    int expected = 1;
    bool inOrder = true;
    while (!rs.eof()) {
        inOrder = inOrder && rs.value(QStringLiteral("Numara")).toInt() == expected;
        if (expected % 70 == 0) {
            ASSERT_TRUE(rs.deleteCurrent()) << qPrintable(rs.errorText());
        } else if (expected % 50 == 0) {
            ASSERT_TRUE(rs.setValue(QStringLiteral("Soyadi"), QStringLiteral("A%1").arg(expected)));
            ASSERT_TRUE(rs.update()) << qPrintable(rs.errorText());
        }
        ++expected;
        ++walked;
        ASSERT_TRUE(rs.moveNext());
    }
    EXPECT_EQ(rs.errorNumber(), Error::None) << qPrintable(rs.errorText());
    EXPECT_EQ(walked, WalkRows);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(rs.recordCount(), WalkRows - WalkRows / 70);
    EXPECT_LE(probeCalls.load(), 4LL * WalkRows);
    // Back over the rows: the updated ones in their old places with their new values.
    QList<int> ids;
    bool changesKept = true;
    bool moved = rs.moveFirst();
    for (; !rs.eof(); moved = rs.moveNext()) {
        const int n = rs.value(QStringLiteral("ID")).toInt();
        ids << n;
        if (n % 50 == 0 && n % 70 != 0)
            changesKept = changesKept && rs.value(QStringLiteral("Soyadi")).toString() == QStringLiteral("A%1").arg(n);
    }
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    EXPECT_TRUE(changesKept);
    QList<int> expectedIds;
    for (int n = 1; n <= WalkRows; ++n)
        if (n % 70 != 0)
            expectedIds << n;
    EXPECT_EQ(ids, expectedIds);
}

struct CopyCase {
    const char *name;
    const char *sort; // sorted after opening, empty for the query's order
};

void PrintTo(const CopyCase &c, std::ostream *os)
{
    *os << c.name;
}

class CopiedResultTest : public JoinTest, public ::testing::WithParamInterface<CopyCase> {};

// A result copied when its query runs: the query goes over its rows once at the open and once
// at a sort; the count and rows at any position, the last first, then come from the copy in
// the query's (or the sort's) order, each at the cost of its own page, the query not run again.
TEST_P(CopiedResultTest, ReadsTheCountAndAnyRowFromOneRunOfTheQuery)
{
    fill(WalkRows);
    Connection reader;
    ASSERT_TRUE(reader.openReadOnly(path())) << qPrintable(reader.errorText());
    Recordset rs;
    rs.setCopiedWhenRun(true);
    probeCalls = 0;
    ASSERT_TRUE(rs.open(reader, joinSql(QStringLiteral("walk_probe(Users.ID) AS Numara")))) << qPrintable(rs.errorText());
    const bool sorted = *GetParam().sort != 0;
    if (sorted) {
        ASSERT_TRUE(rs.setSort(QString::fromUtf8(GetParam().sort))) << qPrintable(rs.errorText());
    }
    EXPECT_LE(probeCalls.load(), (sorted ? 2LL : 1LL) * WalkRows);
    probeCalls = 0;
    const qint64 stepsBefore = reader.readCount().steps;
    EXPECT_EQ(rs.recordCount(), WalkRows);
    const int numara = rs.fieldIndex(QStringLiteral("Numara"));
    for (const int row : {WalkRows - 1, WalkRows / 2, 1, 0})
        EXPECT_EQ(rs.valueAt(row, numara).toInt(), sorted ? WalkRows - row : row + 1) << "row " << row;
    EXPECT_EQ(probeCalls.load(), 0);
    // Three pages read (the first was read at the run), a few steps a row.
    EXPECT_LE(reader.readCount().steps - stepsBefore, 3 * 256 * 20);
}

INSTANTIATE_TEST_SUITE_P(Orders, CopiedResultTest,
                         ::testing::Values(CopyCase{"QueryOrder", ""}, CopyCase{"SortedByName", "Adi"}),
                         [](const ::testing::TestParamInfo<CopyCase> &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Walks, JoinWalkTest,
                         ::testing::Values(WalkCase{"QueryOrder", false, ""}, WalkCase{"SortedByName", false, "Adi"},
                                           WalkCase{"ReadOnlyConnection", true, ""}),
                         [](const ::testing::TestParamInfo<WalkCase> &info) { return std::string(info.param.name); });

} // namespace
