// A grid's read that meets another program's lock is put off for the grid alone. The program's
// own reads of the same recordset wait for the lock and get their rows, or fail with its error
// when it outlasts the wait: a walk ends with moveNext() false, a read gives its error, an edit
// and a find fail with it. None gives rows that read empty with no error.

#include "platform/db/Error.h"
#include "platform/db/LockWait.h"
#include "platform/db/PreparedQuery.h"
#include "platform/db/Session.h"
#include "tests/platform/db/DbFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/HeldDatabase.h"

#include <atomic>
#include <optional>
#include <thread>

using namespace platform::db;
using namespace dbtest;

namespace {

constexpr int Users = 3000;
// The row (0-based) a grid scrolled to the middle paints: not among the rows read at open.
constexpr int PaintedRow = 2000;

// 3,000 users, read by a recordset as a grid over them reads them: the first rows and a count.
class LockedUsers : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run(usersTable);
        ASSERT_TRUE(db.beginTrans());
        PreparedQuery insert(db, QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) VALUES (?, ?, ?)"));
        for (int id = 1; id <= Users; ++id)
            ASSERT_TRUE(insert.exec({id, id * 10, QStringLiteral("A%1").arg(id)}));
        ASSERT_TRUE(db.commitTrans());
        ASSERT_TRUE(rs.open(db, QStringLiteral("Select * From Users Order By ID"), Recordset::LockType::Optimistic));
        ASSERT_EQ(rs.recordCount(), Users);
        held.emplace(path());
        ASSERT_TRUE(held->held());
    }

    // A walk from the first row: the IDs read, and whether it ended at EOF (not on a failure).
    QList<int> walk(bool *ended)
    {
        QList<int> ids;
        bool moved = rs.moveFirst();
        for (; moved && !rs.eof(); moved = rs.moveNext())
            ids << rs.value(QStringLiteral("ID")).toInt();
        *ended = moved;
        return ids;
    }

    static QList<int> firstIds(qsizetype count)
    {
        QList<int> ids;
        for (int id = 1; id <= count; ++id)
            ids << id;
        return ids;
    }

    QStringList namedVeli()
    {
        QStringList ids;
        for (const QVariant &id : column(QStringLiteral("Select ID From Users Where Adi = 'Veli'"), QStringLiteral("ID")))
            ids << id.toString();
        return ids;
    }

    Recordset rs;
    std::optional<testsupport::HeldDatabase> held;
};

enum class Read { Walk, PositionedRead, Edit, Find };
enum class Lock { GoesDuringTheWait, OutlastsTheWait };

struct ReadCase {
    const char *name;
    Read read;
    Lock lock;
};

using testsupport::PrintTo;

class ViewPutOff : public LockedUsers, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ViewPutOff, TheProgramsReadWaitsForTheLockOrFailsWithIt)
{
    const ReadCase &c = GetParam();
    // The grid paints a row in the middle: its read meets the lock and is put off, the grid's
    // own business.
    const int idField = rs.fieldIndex(QStringLiteral("ID"));
    {
        const LockWait::Quiet view;
        EXPECT_TRUE(rs.valueAt(PaintedRow, idField).isNull());
    }
    EXPECT_EQ(rs.errorNumber(), Error::None);

    // The other program lets go while the program's read waits for it, or holds on.
    const bool goes = c.lock == Lock::GoesDuringTheWait;
    std::optional<testsupport::BusyTimeout> shortWait;
    if (!goes)
        shortWait.emplace(200);
    int told = 0;
    const LockWait::Observe observe([&](int waitedMs) {
        if (waitedMs < 0)
            return;
        ++told;
        if (goes)
            held->release();
    });

    switch (c.read) {
    case Read::Walk: {
        bool ended = false;
        const QList<int> ids = walk(&ended);
        if (goes) {
            EXPECT_EQ(ids, firstIds(Users));
            EXPECT_TRUE(ended);
        } else {
            // The rows held, each read whole, then the error.
            EXPECT_GT(ids.size(), 0);
            EXPECT_LT(ids.size(), Users);
            EXPECT_EQ(ids, firstIds(ids.size()));
            EXPECT_FALSE(ended);
            EXPECT_TRUE(rs.eof());
        }
        break;
    }
    case Read::PositionedRead: {
        ASSERT_TRUE(rs.setAbsolutePosition(PaintedRow + 1));
        const QVariant id = rs.value(QStringLiteral("ID"));
        if (goes) {
            EXPECT_EQ(id, QVariant(qint64(PaintedRow + 1)));
        } else {
            EXPECT_TRUE(id.isNull());
            EXPECT_EQ(rs.errorNumber(), Error::Locked);
            // Read again: the error again, not a row kept empty.
            rs.clearError();
            EXPECT_TRUE(rs.value(QStringLiteral("ID")).isNull());
        }
        break;
    }
    case Read::Edit: {
        ASSERT_TRUE(rs.setAbsolutePosition(PaintedRow + 1));
        const bool written = rs.setValue(QStringLiteral("Adi"), QStringLiteral("Veli")) && rs.update();
        EXPECT_EQ(written, goes);
        break;
    }
    case Read::Find: {
        const bool found = rs.find(QStringLiteral("[ID]=2500"), Recordset::FindStart::FirstRow);
        EXPECT_EQ(found, goes);
        if (goes) {
            ASSERT_FALSE(rs.eof());
            EXPECT_EQ(rs.value(QStringLiteral("ID")).toInt(), 2500);
        }
        break;
    }
    }

    EXPECT_GT(told, 0) << "the read did not wait for the lock";
    if (goes) {
        EXPECT_EQ(rs.errorNumber(), Error::None) << qPrintable(rs.errorText());
    } else {
        EXPECT_EQ(rs.errorNumber(), Error::Locked) << qPrintable(rs.errorText());
        EXPECT_EQ(rs.reason(), Reason::InUse);
    }
    held->release();
    EXPECT_EQ(namedVeli(), c.read == Read::Edit && goes ? QStringList{QString::number(PaintedRow + 1)} : QStringList());
}

const ReadCase kReads[] = {
    {"WalkLockGoes", Read::Walk, Lock::GoesDuringTheWait},
    {"WalkLockOutlasts", Read::Walk, Lock::OutlastsTheWait},
    {"PositionedReadLockGoes", Read::PositionedRead, Lock::GoesDuringTheWait},
    {"PositionedReadLockOutlasts", Read::PositionedRead, Lock::OutlastsTheWait},
    {"EditLockGoes", Read::Edit, Lock::GoesDuringTheWait},
    {"EditLockOutlasts", Read::Edit, Lock::OutlastsTheWait},
    {"FindLockGoes", Read::Find, Lock::GoesDuringTheWait},
    {"FindLockOutlasts", Read::Find, Lock::OutlastsTheWait},
};

INSTANTIATE_TEST_SUITE_P(Reads, ViewPutOff, ::testing::ValuesIn(kReads), testsupport::caseName);

// Inside the paint of another statement's wait, a walk over the waiting connection's rows reads
// the rows held and stops at the first it cannot read, with the error; the grid's read there is
// put off without one.
TEST_F(LockedUsers, AWalkInsideAPaintStopsAtTheRowsHeldWithTheError)
{
    bool painted = false;
    bool ended = true;
    QList<int> ids;
    Reason walkReason = Reason::None;
    bool viewReadEmpty = false;
    int viewError = -1;
    const LockWait::Painter painter([&] {
        if (painted)
            return;
        painted = true;
        {
            const LockWait::Quiet view;
            viewReadEmpty = rs.valueAt(PaintedRow, rs.fieldIndex(QStringLiteral("ID"))).isNull();
            viewError = rs.errorNumber();
        }
        ids = walk(&ended);
        walkReason = rs.reason();
        held->release();
    });
    EXPECT_EQ(db.execute(QStringLiteral("UPDATE Users SET Soyadi = 'B' WHERE ID = 1")), 1);

    ASSERT_TRUE(painted);
    EXPECT_TRUE(viewReadEmpty);
    EXPECT_EQ(viewError, Error::None);
    EXPECT_GT(ids.size(), 0);
    EXPECT_LT(ids.size(), Users);
    EXPECT_EQ(ids, firstIds(ids.size()));
    EXPECT_FALSE(ended);
    EXPECT_EQ(walkReason, Reason::InUse);
    // Once the wait is over the same walk reads every row.
    rs.clearError();
    EXPECT_EQ(walk(&ended), firstIds(Users));
    EXPECT_TRUE(ended);
}

} // namespace

namespace {

// Work on another thread uses the recordset (a sort or a run aside) while the window's thread
// handles the end of a lock wait: that handler reads and resets the recordset's put-off reads,
// so it waits for the work and runs once the work is over.
TEST_F(LockedUsers, EndOfAWaitIsHandledAfterTheWorkAsideThatUsesTheRecordset)
{
    {
        const LockWait::Quiet view;
        EXPECT_TRUE(rs.valueAt(PaintedRow, rs.fieldIndex(QStringLiteral("ID"))).isNull());
    }
    held->release();
    int fetchable = 0;
    QObject::connect(&rs, &Recordset::rowsFetchable, [&] { ++fetchable; });
    std::atomic<bool> overSent = false;
    std::atomic<int> fetchableWhileAside = -1;
    {
        const Recordset::UsedAside aside(rs);
        std::thread work([&] {
            while (!overSent)
                std::this_thread::yield();
            // The recordset is this thread's until the work ends.
            fetchableWhileAside = fetchable;
            EXPECT_EQ(rs.recordCount(), Users);
        });
        emit LockWait::instance().over();
        overSent = true;
        work.join();
        EXPECT_EQ(fetchable, 0);
    }
    EXPECT_EQ(fetchableWhileAside, 0);
    EXPECT_EQ(fetchable, 1);
    EXPECT_EQ(rs.valueAt(PaintedRow, rs.fieldIndex(QStringLiteral("ID"))).toInt(), PaintedRow + 1);
}

} // namespace
