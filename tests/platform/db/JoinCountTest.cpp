// A view that LEFT JOINs lookups onto a large table is counted on that table alone when no
// lookup holds a join value twice; whatever the join holds, the count is the rows it shows.

#include "tests/platform/db/DbFixture.h"

#include "platform/db/SelectQuery.h"

using namespace dbtest;
using platform::db::Recordset;
using platform::db::SelectQuery;

namespace {

struct ChainCase {
    const char *name;
    const char *sql;
    int checks; // -1: counted as a whole
};

class JoinChain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(JoinChain, IsReadAsTheQueryReads)
{
    const SelectQuery query(QString::fromUtf8(GetParam().sql));
    if (GetParam().checks < 0) {
        EXPECT_FALSE(query.joinCount().has_value());
        return;
    }
    ASSERT_TRUE(query.joinCount().has_value());
    EXPECT_EQ(query.joinCount()->duplicateChecks.size(), GetParam().checks);
    EXPECT_TRUE(query.joinCount()->countSql.startsWith(QStringLiteral("SELECT COUNT(*) FROM a")));
}

const ChainCase chains[] = {
    {"OneJoin", "SELECT a.x, b.y FROM a LEFT JOIN b ON a.k = b.k", 1},
    {"NestedWithAliases", "SELECT * FROM ((a AS t LEFT JOIN b AS u ON t.k = u.k) LEFT OUTER JOIN c ON u.m = c.m) ORDER BY t.x", 2},
    {"JoinedColumnOnTheLeft", "SELECT * FROM a LEFT JOIN b ON b.k = a.k", 1},
    {"Subquery", "SELECT * FROM (a LEFT JOIN (SELECT k, y FROM b WHERE z IN (SELECT MIN(z) FROM b GROUP BY k)) AS g ON a.k = g.k)", 1},
    {"InnerJoin", "SELECT * FROM a INNER JOIN b ON a.k = b.k", -1},
    {"Where", "SELECT * FROM a LEFT JOIN b ON a.k = b.k WHERE b.y = 1", -1},
    {"TwoTermsOn", "SELECT * FROM a LEFT JOIN b ON a.k = b.k AND a.m = b.m", -1},
    {"NotEqual", "SELECT * FROM a LEFT JOIN b ON a.k < b.k", -1},
    {"Comma", "SELECT * FROM a, b", -1},
    {"Distinct", "SELECT DISTINCT a.x FROM a LEFT JOIN b ON a.k = b.k", -1},
    {"Grouped", "SELECT a.x FROM a LEFT JOIN b ON a.k = b.k GROUP BY a.x", -1},
    {"Limited", "SELECT a.x FROM a LEFT JOIN b ON a.k = b.k LIMIT 5", -1},
    {"SingleTable", "SELECT * FROM a", -1},
};

INSTANTIATE_TEST_SUITE_P(Chains, JoinChain, ::testing::ValuesIn(chains),
                         [](const auto &info) { return std::string(info.param.name); });

// The records of a view over people and their companies: whatever the companies table holds,
// the count is the number of rows the view shows.
class JoinCountTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run(QStringLiteral("CREATE TABLE Records ([Kayit No] COUNTER PRIMARY KEY, ID INTEGER)"));
        run(QStringLiteral("CREATE TABLE People (ID INTEGER, Adi TEXT(50), [Sirket No] INTEGER)"));
        run(QStringLiteral("CREATE TABLE Sirketler ([Sirket No] INTEGER, Adi CHAR(200))"));
        // More rows than a page: the count is asked of the database.
        for (int i = 1; i <= 400; ++i)
            run(QStringLiteral("INSERT INTO Records (ID) VALUES (?)"), {1 + i % 4});
        for (int id = 1; id <= 3; ++id)
            run(QStringLiteral("INSERT INTO People VALUES (?, 'P', ?)"), {id, 1 + id % 2});
        run(QStringLiteral("INSERT INTO Sirketler VALUES (1, 'A')"));
        run(QStringLiteral("INSERT INTO Sirketler VALUES (2, 'B')"));
        run(QStringLiteral("INSERT INTO Sirketler VALUES (NULL, 'no number')"));
        run(QStringLiteral("INSERT INTO Sirketler VALUES (NULL, 'no number either')"));
    }

    static QString view()
    {
        return QStringLiteral("SELECT Records.ID, People.Adi, Sirketler.Adi AS Sirket FROM (Records LEFT JOIN "
                              "People ON Records.ID = People.ID) LEFT JOIN Sirketler ON People.[Sirket No] = "
                              "Sirketler.[Sirket No] ORDER BY Records.ID");
    }

    // Rows reached by walking the recordset.
    static int walked(Recordset &rs)
    {
        int n = 0;
        bool moved = rs.moveFirst();
        for (; !rs.eof(); moved = rs.moveNext())
            ++n;
        EXPECT_TRUE(moved) << qPrintable(rs.errorText());
        return n;
    }
};

TEST_F(JoinCountTest, TheCountIsTheRowsShownWhateverTheLookupsHold)
{
    struct Step {
        const char *what;
        QString sql;
        int rows;
    };
    const Step steps[] = {
        {"each value once (nameless rows do not join)", QString(), 400},
        {"a company number twice", QStringLiteral("INSERT INTO Sirketler VALUES (2, 'B again')"), 600},
        {"a person twice", QStringLiteral("INSERT INTO People VALUES (3, 'Q', 9)"), 700},
    };
    for (const Step &step : steps) {
        if (!step.sql.isEmpty())
            run(step.sql);
        Recordset rs;
        ASSERT_TRUE(rs.open(db, view())) << step.what;
        EXPECT_EQ(rs.recordCount(), step.rows) << step.what;
        EXPECT_EQ(walked(rs), step.rows) << step.what;
    }
}

// Lookups keyed by text, joined to a number column and to a text column: keys that differ only
// in case, and digits written two ways that the number column matches alike.
TEST_F(JoinCountTest, TextKeysAreCountedAsTheJoinMatchesThem)
{
    run(QStringLiteral("CREATE TABLE Codes ([Kayit No] COUNTER PRIMARY KEY, Num INTEGER, Kod TEXT(10))"));
    run(QStringLiteral("CREATE TABLE Names (Kod TEXT(10), Adi TEXT(50))"));
    for (int i = 0; i < 600; ++i)
        run(QStringLiteral("INSERT INTO Codes (Num, Kod) VALUES (?, ?)"), {12 + i % 2, i % 3 ? QStringLiteral("a") : QStringLiteral("A")});
    const QString views[] = {
        QStringLiteral("SELECT Codes.Num, Names.Adi FROM Codes LEFT JOIN Names ON Codes.Num = Names.Kod"),
        QStringLiteral("SELECT Codes.Kod, Names.Adi FROM Codes LEFT JOIN Names ON Codes.Kod = Names.Kod"),
    };
    for (const char *name : {"12", "a", "12.0", "A", "q"}) {
        run(QStringLiteral("INSERT INTO Names VALUES (?, 'N')"), {QString::fromLatin1(name)});
        for (const QString &view : views) {
            const qint64 joined = column(QStringLiteral("SELECT COUNT(*) AS n FROM (") + view + QLatin1Char(')'),
                                         QStringLiteral("n")).value(0).toLongLong();
            Recordset rs;
            ASSERT_TRUE(rs.open(db, view)) << name;
            EXPECT_EQ(rs.recordCount(), joined) << name << " " << qPrintable(view);
            EXPECT_EQ(walked(rs), joined) << name << " " << qPrintable(view);
        }
    }
}

TEST_F(JoinCountTest, ALargeTableIsCountedWithoutItsJoins)
{
    for (int i = 0; i < 9; ++i)
        run(QStringLiteral("INSERT INTO Records (ID) SELECT ID FROM Records"));
    const qint64 rows = count(QStringLiteral("Records"));
    Recordset rs;
    ASSERT_TRUE(rs.open(db, view()));
    const qint64 before = db.readCount().steps;
    EXPECT_EQ(rs.recordCount(), rows);
    Recordset probe; // the statements of the count are finished: their steps are counted
    // Counting the joined rows steps through every join of every row; the first table alone
    // takes a few steps a row at most.
    EXPECT_LT(db.readCount().steps - before, 4 * rows);
}

} // namespace
