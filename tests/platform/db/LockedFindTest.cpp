// A find that meets another program's lock that outlasts the wait fails after one wait, with the
// lock's error, whichever way it looks for its row (asked of the database, a walk of the rows,
// the rows near a row found before), and finds its row once the lock has gone. A find's state
// lives no longer than the rows it saw: after a delete, the rows after it and the next finds
// are the table's.

#include "platform/db/Error.h"
#include "platform/db/LockWait.h"
#include "platform/db/PreparedQuery.h"
#include "tests/platform/db/DbFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/HeldDatabase.h"

#include <optional>

using namespace platform::db;
using namespace dbtest;

namespace {

// Four pages of rows: a walk or a read near a row found crosses pages.
constexpr int Rows = 1000;
// The row whose date a walk looks for, on the last page.
constexpr int DatedId = 900;

QString sql()
{
    return QStringLiteral("Select * From Kisiler Order By ID");
}

class PeopleTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run(QStringLiteral("CREATE TABLE Kisiler ([Kayit No] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, ID INTEGER, "
                           "Adi TEXT(20), Tarih DATETIME)"));
        run(QStringLiteral("CREATE UNIQUE INDEX KisilerID ON Kisiler (ID)"));
        ASSERT_TRUE(db.beginTrans());
        PreparedQuery insert(db, QStringLiteral("INSERT INTO Kisiler (ID, Adi, Tarih) VALUES (?, ?, ?)"));
        for (int id = 1; id <= Rows; ++id)
            ASSERT_TRUE(insert.exec({id, QStringLiteral("A%1").arg(id % 7),
                                     id == DatedId ? at(2026, 3, 1, 10) : at(2025, 1, 1 + id % 28, 8)}));
        ASSERT_TRUE(db.commitTrans());
        ASSERT_TRUE(rs.open(db, sql(), Recordset::LockType::Optimistic)) << qPrintable(rs.errorText());
    }

    int id() { return rs.value(QStringLiteral("ID")).toInt(); }

    Recordset rs;
};

// ---- A find under a lock that outlasts the wait ----

enum class Before { Nothing, Counted, FoundNear };

struct LockedFind {
    const char *name;
    const char *criterion;
    Before before; // what the recordset did before the lock came
    int foundId;   // the row found once the lock has gone
};

using testsupport::PrintTo;

class FindUnderLock : public PeopleTest, public ::testing::WithParamInterface<LockedFind> {};

TEST_P(FindUnderLock, FailsAfterOneWaitAndFindsOnceTheLockHasGone)
{
    const LockedFind &c = GetParam();
    if (c.before == Before::Counted) {
        ASSERT_EQ(rs.recordCount(), Rows);
    } else if (c.before == Before::FoundNear) {
        // A row of the first page found through the database: the rows after it would be read
        // from it.
        ASSERT_TRUE(rs.find(QStringLiteral("[ID] = 5"), Recordset::FindStart::FirstRow));
        ASSERT_EQ(id(), 5);
    }

    int waits = 0;
    {
        testsupport::HeldDatabase held(path());
        ASSERT_TRUE(held.held());
        const testsupport::BusyTimeout shortWait(100);
        const LockWait::Observe observe([&](int waitedMs) {
            if (waitedMs < 0)
                ++waits;
        });
        EXPECT_FALSE(rs.find(QString::fromUtf8(c.criterion), Recordset::FindStart::FirstRow));
        EXPECT_EQ(rs.errorNumber(), Error::Locked) << qPrintable(rs.errorText());
        EXPECT_EQ(rs.reason(), Reason::InUse);
        EXPECT_TRUE(rs.eof());
    }
    EXPECT_EQ(waits, 1) << "one wait for the find, not one for each statement or page";

    rs.clearError();
    ASSERT_TRUE(rs.find(QString::fromUtf8(c.criterion), Recordset::FindStart::FirstRow)) << qPrintable(rs.errorText());
    ASSERT_FALSE(rs.eof()) << "the row is there once the lock has gone";
    EXPECT_EQ(id(), c.foundId);
    EXPECT_EQ(rs.absolutePosition(), c.foundId);
    EXPECT_EQ(rs.recordCount(), Rows);
}

const LockedFind kLockedFinds[] = {
    {"ByKey", "[ID] = 950", Before::Counted, 950},
    {"ByKeyBeforeTheCount", "[ID] = 950", Before::Nothing, 950},
    {"ByText", "[Adi] = 'a3'", Before::Counted, 3},
    {"WalkOfDates", "[Tarih] = #2026-03-01 10:00:00#", Before::Counted, DatedId},
    {"WalkOfDatesBeforeTheCount", "[Tarih] = #2026-03-01 10:00:00#", Before::Nothing, DatedId},
    {"WalkNearARowFound", "[Tarih] = #2026-03-01 10:00:00#", Before::FoundNear, DatedId},
};

INSTANTIATE_TEST_SUITE_P(Finds, FindUnderLock, ::testing::ValuesIn(kLockedFinds), testsupport::caseName);

// ---- A find after a delete ----

enum class Deleted { TheRowFound, ARowBeforeIt, ARowAfterIt };

struct DeleteCase {
    const char *name;
    Deleted deleted;
};

class FindAfterDelete : public PeopleTest, public ::testing::WithParamInterface<DeleteCase> {
protected:
    // The IDs of the rows from position (1-based) to the last, walked.
    QList<int> idsFrom(Recordset &set, int position)
    {
        QList<int> ids;
        EXPECT_TRUE(set.setAbsolutePosition(position)) << qPrintable(set.errorText());
        for (; !set.eof(); set.moveNext())
            ids << set.value(QStringLiteral("ID")).toInt();
        return ids;
    }
};

// A row found on the third page; a row deleted around it: the pages after it and the next finds
// are the table's, as a recordset opened afresh reads them.
TEST_P(FindAfterDelete, ReadsThePagesAfterItAndFindsAsTheTableHasThem)
{
    const DeleteCase &c = GetParam();
    ASSERT_EQ(rs.recordCount(), Rows);
    ASSERT_TRUE(rs.find(QStringLiteral("[ID] = 600"), Recordset::FindStart::FirstRow));
    ASSERT_EQ(id(), 600);
    int deletedId = 600;
    if (c.deleted != Deleted::TheRowFound) {
        deletedId = c.deleted == Deleted::ARowBeforeIt ? 590 : 610;
        ASSERT_TRUE(rs.setAbsolutePosition(deletedId));
    }
    ASSERT_TRUE(rs.deleteCurrent()) << qPrintable(rs.errorText());
    const int place = deletedId; // the row after the deleted one took its place

    Recordset fresh;
    ASSERT_TRUE(fresh.open(db, sql()));
    ASSERT_EQ(rs.recordCount(), Rows - 1);
    ASSERT_EQ(fresh.recordCount(), Rows - 1);
    // The pages not read yet, before and after the deleted row, as the table has them.
    const QList<int> all = idsFrom(fresh, 1);
    EXPECT_EQ(idsFrom(rs, 1), all);
    // From the deleted row's place on: the next row that meets it, by key and by text.
    for (const char *criterion : {"[ID] >= 580", "[Adi] = 'a2'", "[ID] = 700"}) {
        ASSERT_TRUE(rs.setAbsolutePosition(place));
        ASSERT_TRUE(fresh.setAbsolutePosition(place));
        ASSERT_TRUE(rs.find(QLatin1String(criterion))) << qPrintable(rs.errorText());
        ASSERT_TRUE(fresh.find(QLatin1String(criterion)));
        ASSERT_FALSE(rs.eof()) << criterion;
        EXPECT_EQ(rs.absolutePosition(), fresh.absolutePosition()) << criterion;
        EXPECT_EQ(id(), fresh.value(QStringLiteral("ID")).toInt()) << criterion;
    }
    // Finds from the row deleted, then from the first row, land where the table has the rows.
    for (const int wanted : {601, 599, 612, 1000, 1}) {
        const QString criterion = QStringLiteral("[ID] = %1").arg(wanted);
        ASSERT_TRUE(rs.find(criterion, Recordset::FindStart::FirstRow)) << qPrintable(rs.errorText());
        ASSERT_TRUE(fresh.find(criterion, Recordset::FindStart::FirstRow));
        ASSERT_FALSE(rs.eof()) << wanted;
        EXPECT_EQ(id(), wanted);
        EXPECT_EQ(rs.absolutePosition(), fresh.absolutePosition()) << wanted;
    }
    ASSERT_TRUE(rs.find(QStringLiteral("[ID] = %1").arg(deletedId), Recordset::FindStart::FirstRow));
    EXPECT_TRUE(rs.eof()) << "the deleted row is found no more";
    EXPECT_EQ(idsFrom(rs, 1), all);
    EXPECT_FALSE(all.contains(deletedId));
}

const DeleteCase kDeletes[] = {
    {"TheRowFound", Deleted::TheRowFound},
    {"ARowBeforeIt", Deleted::ARowBeforeIt},
    {"ARowAfterIt", Deleted::ARowAfterIt},
};

INSTANTIATE_TEST_SUITE_P(Deletes, FindAfterDelete, ::testing::ValuesIn(kDeletes), testsupport::caseName);

} // namespace
