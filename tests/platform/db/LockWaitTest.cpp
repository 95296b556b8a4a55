// Two programs on one database: a statement that meets the other's lock waits for it (and says
// so while it waits), and fails as "in use" only when the lock outlasts the wait. The reasons a
// failure gives, and a backup that fails leaving nothing behind.

#include "platform/db/Error.h"
#include "platform/db/LockWait.h"
#include "platform/db/OnlineBackup.h"
#include "platform/db/Session.h"
#include "tests/platform/db/DbFixture.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::db;
using namespace dbtest;

namespace {

// The wait and the observer as a test sets them, put back afterwards.
struct LockWaitSetting {
    explicit LockWaitSetting(int timeoutMs, LockWait::Told observer = nullptr) : observe(std::move(observer))
    {
        Session::setBusyTimeoutMs(timeoutMs);
    }
    ~LockWaitSetting() { Session::setBusyTimeoutMs(kDefault); }
    const int kDefault = Session::busyTimeoutMs();
    const LockWait::Observe observe;
};

class LockWaitTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        run(sirketlerTable);
        ASSERT_TRUE(other.open(path()));
    }

    // The other program stores a row in a transaction it has not ended.
    void otherStores()
    {
        ASSERT_TRUE(other.beginTrans());
        ASSERT_EQ(other.execute(QStringLiteral("INSERT INTO Sirketler (Adi) Values('Collector')")), 1);
    }

    Connection other;
};

TEST_F(LockWaitTest, AWriteWaitsForTheOtherProgramsStoreAndThenRuns)
{
    otherStores();
    QList<int> told;
    // The other program ends its store while this one waits.
    LockWaitSetting setting(60000, [&](int waitedMs) {
        told << waitedMs;
        if (waitedMs >= 0 && other.inTransaction())
            EXPECT_TRUE(other.commitTrans());
    });
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO Sirketler (Adi) Values('CardAdmin')")), 1);
    EXPECT_EQ(db.reason(), Reason::None);
    ASSERT_GE(told.size(), 2);
    EXPECT_EQ(told.first(), 0);
    EXPECT_EQ(told.last(), -1);
    EXPECT_EQ(count(QStringLiteral("Sirketler")), 2);
}

TEST_F(LockWaitTest, ALockThatOutlastsTheWaitFailsAsInUse)
{
    otherStores();
    QList<int> told;
    LockWaitSetting setting(300, [&](int waitedMs) { told << waitedMs; });
    EXPECT_EQ(db.execute(QStringLiteral("Delete * From Sirketler")), -1);
    EXPECT_EQ(db.errorNumber(), Error::Locked);
    EXPECT_EQ(db.reason(), Reason::InUse);
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.last(), -1);
    // Told while it waited, every so often, not at every try.
    EXPECT_LT(told.size(), 10);
    ASSERT_TRUE(other.rollbackTrans());
}

TEST_F(LockWaitTest, ADatabaseHeldExclusivelyIsWaitedForAtOpen)
{
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LockWaitSetting setting(200);
        Connection held;
        EXPECT_FALSE(held.open(path()));
        EXPECT_EQ(held.errorNumber(), Error::Locked);
        EXPECT_EQ(held.reason(), Reason::InUse);
    }
    {
        LockWaitSetting setting(60000, [holder](int waitedMs) {
            if (waitedMs >= 0)
                sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
        });
        Connection waited;
        EXPECT_TRUE(waited.open(path()));
    }
    sqlite3_close(holder);
}

TEST_F(LockWaitTest, AReadOnlyDatabaseAndAFullDiskGiveTheirReasons)
{
    Connection readOnly;
    ASSERT_TRUE(readOnly.openReadOnly(path()));
    EXPECT_EQ(readOnly.execute(QStringLiteral("INSERT INTO Sirketler (Adi) Values('x')")), -1);
    EXPECT_EQ(readOnly.reason(), Reason::ReadOnly);

    // A database that may not grow stands for a full disk.
    sqlite3 *full = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &full), SQLITE_OK);
    sqlite3_exec(full, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr);
    ASSERT_NE(sqlite3_exec(full, "CREATE TABLE Big (a TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    int number = 0;
    QString text;
    Reason reason = Reason::None;
    Session::classify(full, &number, &text, &reason);
    EXPECT_EQ(reason, Reason::DiskFull) << text.toStdString();
    sqlite3_close(full);
}

// ---- The backup copy ----

class BackupCopyTest : public LockWaitTest {
protected:
    void SetUp() override
    {
        LockWaitTest::SetUp();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Yedek")));
    }
    QString yedek() const { return m_dir.filePath(QStringLiteral("Yedek")); }
    QString target() const { return yedek() + QStringLiteral("/Yedek-01_12_2024 - 103005.mdb"); }
};

TEST_F(BackupCopyTest, AMissingFolderIsSaidAsSuch)
{
    const OnlineBackup::Result result =
        OnlineBackup::copy(db, m_dir.filePath(QStringLiteral("Nowhere/copy.mdb")));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, Reason::FolderMissing);
}

TEST_F(BackupCopyTest, ACopyWaitsForTheOtherProgramsWrite)
{
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; INSERT INTO Sirketler (Adi) VALUES ('Collector')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    LockWaitSetting setting(60000, [holder](int waitedMs) {
        if (waitedMs >= 0)
            sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });
    const OnlineBackup::Result result = OnlineBackup::copy(db, target());
    sqlite3_close(holder);
    ASSERT_TRUE(result.ok) << result.text.toStdString();
    Connection copy;
    ASSERT_TRUE(copy.open(target()));
    Recordset rs;
    ASSERT_TRUE(rs.open(copy, QStringLiteral("Select * From Sirketler")));
    EXPECT_EQ(rs.recordCount(), 1);
}

// The disk fills up half way through the copy (a file size limit in a child process stands in
// for it): the reason is said and Yedek holds nothing, no partial copy and no journal.
TEST_F(BackupCopyTest, ACopyThatFillsTheDiskLeavesNothingBehind)
{
    for (int i = 0; i < 3000; ++i)
        run(QStringLiteral("INSERT INTO Sirketler (Adi) Values(?)"), {QString(150, QChar(u'a' + i % 26))});
    db.close();
    ASSERT_GT(QFileInfo(path()).size(), 256 * 1024);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        Connection source;
        if (!source.open(path()))
            _exit(3);
        const OnlineBackup::Result result = OnlineBackup::copy(source, target());
        if (result.reason != Reason::DiskFull)
            std::fprintf(stderr, "copy: %d %s\n", int(result.reason), qPrintable(result.text));
        _exit(result.ok ? 1 : result.reason == Reason::DiskFull ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(QDir(yedek()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

} // namespace
