// A delete of many rows of a table whose indexes are scattered: the rows it leaves, the indexes
// exactly as they were, the plan taken by how many rows go, and a full disk in the middle.

#include "platform/db/Error.h"
#include "platform/db/LargeDelete.h"
#include "platform/db/WorkCache.h"
#include "tests/platform/db/DbFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RawValues.h"

#include <sqlite3.h>

using namespace platform::db;
using namespace dbtest;

namespace {

constexpr int Rows = 60000;

using testsupport::rawValues;

// The access-record table with its ordered index on the moment, two scattered ones and a
// unique one, and Rows records a minute apart whose cards come in no order.
class LargeDeleteTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run(QStringList{
            QStringLiteral("CREATE TABLE AccessDatas ([Kayit No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, "
                           "[ID] INTEGER, [Kart ID] INTEGER, [Cihaz ID] SMALLINT, [Gecis Tipi] SMALLINT, "
                           "Tarih DATETIME)"),
            QStringLiteral("CREATE INDEX AccessDatasTarih ON AccessDatas (Tarih)"),
            QStringLiteral("CREATE INDEX AccessDatasKartID ON AccessDatas ([Kart ID])"),
            QStringLiteral("CREATE INDEX AccessDatasID ON AccessDatas ([ID])"),
            QStringLiteral("CREATE UNIQUE INDEX AccessDatasCardRow ON AccessDatas ([Kart ID], [Kayit No])"),
        });
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &raw), SQLITE_OK);
        const QByteArray fill =
            "INSERT INTO AccessDatas (ID, \"Kart ID\", \"Cihaz ID\", \"Gecis Tipi\", Tarih) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < "
            + QByteArray::number(Rows)
            + ") SELECT x * 7919 % 6000, 1000000 + x * 7919 % 6000, 1, 1, "
              "strftime('%Y-%m-%d %H:%M:%S', '2024-01-01', '+' || x || ' minutes') FROM n";
        EXPECT_EQ(sqlite3_exec(raw, ("BEGIN;" + fill + ";COMMIT").constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(raw);
        sqlite3_close(raw);
        indexesBefore = indexes();
        ASSERT_EQ(indexesBefore.count(QStringLiteral("CREATE")), 4);
    }

    QString indexes() const { return testsupport::rawIndexes(path()); }
    // The moment of record x.
    static QDateTime moment(int x) { return QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(60LL * x); }

    LargeDelete::Result purgeUpTo(int x)
    {
        return LargeDelete::run(db, QStringLiteral("AccessDatas"), QStringLiteral("Tarih <= ?"), {moment(x)},
                                {QStringLiteral("Tarih")});
    }

    QString indexesBefore;
};

struct PlanRow {
    const char *name;
    int upTo; // the last record that goes
    LargeDelete::Plan plan;
    int rebuilt;
};

class LargeDeletePlan : public LargeDeleteTest, public ::testing::WithParamInterface<PlanRow> {};

TEST_P(LargeDeletePlan, LeavesTheLaterRowsAndTheIndexesAsTheyWere)
{
    const qint64 cacheBefore = WorkCache::size(db);
    const LargeDelete::Result result = purgeUpTo(GetParam().upTo);
    ASSERT_EQ(result.deleted, GetParam().upTo) << qPrintable(db.errorText());
    EXPECT_EQ(result.plan, GetParam().plan);
    EXPECT_EQ(result.indexesRebuilt, GetParam().rebuilt);
    EXPECT_EQ(rawValues(path(), "SELECT COUNT(*) || ' from ' || IFNULL(MIN(\"Kayit No\"), 'none') FROM AccessDatas"),
              GetParam().upTo == Rows ? QStringLiteral("0 from none")
                                      : QStringLiteral("%1 from %2").arg(Rows - GetParam().upTo).arg(GetParam().upTo + 1));
    EXPECT_EQ(indexes(), indexesBefore);
    EXPECT_EQ(rawValues(path(), "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(WorkCache::size(db), cacheBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Shares, LargeDeletePlan,
    ::testing::Values(PlanRow{"AFewRows", 100, LargeDelete::Plan::AsItStands, 0},
                      PlanRow{"AFifth", Rows / 5, LargeDelete::Plan::CacheSized, 0},
                      PlanRow{"AQuarter", Rows / 4, LargeDelete::Plan::IndexesRebuilt, 3},
                      PlanRow{"MostRows", Rows - 10, LargeDelete::Plan::IndexesRebuilt, 3},
                      PlanRow{"EveryRow", Rows, LargeDelete::Plan::IndexesRebuilt, 3}),
    testsupport::caseName);

// The disk fills in the middle of the delete (after the scattered indexes are dropped, which
// takes a few pages of the journal): everything is rolled back, the indexes included, and the
// failure is said as a full disk. Each plan that writes many pages meets it.
TEST_F(LargeDeleteTest, AFullDiskInTheMiddleLeavesTableAndIndexesAsTheyWere)
{
    for (const int upTo : {Rows / 5, Rows / 4, Rows}) {
        SCOPED_TRACE(upTo);
        ASSERT_TRUE(db.open(path()));
        LargeDelete::Result result;
        {
            testsupport::FileSizeLimit full(64 * 1024);
            result = purgeUpTo(upTo);
        }
        EXPECT_EQ(result.deleted, -1);
        EXPECT_EQ(db.reason(), Reason::DiskFull) << qPrintable(db.errorText());
        EXPECT_FALSE(db.inTransaction());
        db.close();
        EXPECT_EQ(rawValues(path(), "SELECT COUNT(*) FROM AccessDatas"), QString::number(Rows));
        EXPECT_EQ(indexes(), indexesBefore);
        EXPECT_EQ(rawValues(path(), "PRAGMA integrity_check"), QStringLiteral("ok"));
    }
}

TEST_F(LargeDeleteTest, InsideAnotherTransactionNothingIsDeleted)
{
    ASSERT_TRUE(db.beginTrans());
    EXPECT_EQ(purgeUpTo(Rows).deleted, -1);
    EXPECT_NE(db.errorNumber(), Error::None);
    ASSERT_TRUE(db.rollbackTrans());
    EXPECT_EQ(rawValues(path(), "SELECT COUNT(*) FROM AccessDatas"), QString::number(Rows));
}

// The cache is raised only where the database outgrows it, and set back after.
TEST_F(LargeDeleteTest, AWorkCacheHoldsTheDatabaseForItsSpan)
{
    const qint64 before = WorkCache::size(db);
    const qint64 pages = rawValues(path(), "PRAGMA page_count").toLongLong();
    ASSERT_GT(pages * 4096, -before * 1024) << "the table outgrows the default cache";
    {
        const WorkCache cache(db);
        EXPECT_TRUE(cache.raised());
        EXPECT_EQ(WorkCache::size(db), pages);
    }
    EXPECT_EQ(WorkCache::size(db), before);

    QTemporaryDir small;
    Connection other;
    ASSERT_TRUE(other.create(small.filePath(QStringLiteral("small.mdb"))));
    const WorkCache cache(other);
    EXPECT_FALSE(cache.raised());
    EXPECT_EQ(WorkCache::size(other), before);
}

} // namespace
