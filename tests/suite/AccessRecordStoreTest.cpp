// The rows of one download: their columns, one transaction, and all or nothing.

#include "suite/AccessRecordStore.h"

#include "platform/db/PreparedQuery.h"
#include "platform/db/WorkCache.h"

#include "tests/suite/AccessRecordDbFixture.h"

#include <ctime>

namespace suitetest {
namespace {

const QDateTime kPass(QDate(2024, 1, 5), QTime(8, 9, 3));

class AccessRecordStoreTest : public AccessRecordDb {
protected:
    void SetUp() override
    {
        AccessRecordDb::SetUp();
        addUser(10, 123, 4321);
        addUser(60000, -1, 1);
    }

    // A row the database refuses: another program's rule on the table.
    void refuseCard(qint32 card)
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &raw), SQLITE_OK);
        const QByteArray sql = "CREATE TRIGGER refuse BEFORE INSERT ON AccessDatas WHEN NEW.\"Kart ID\" = "
            + QByteArray::number(card) + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
        ASSERT_EQ(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
};

TEST_F(AccessRecordStoreTest, RowsCarryUserPolledDeviceAndPass)
{
    AccessRecordStore store(db);
    ASSERT_TRUE(store.begin());
    EXPECT_TRUE(store.add(7, 123, 1, kPass));              // by card
    EXPECT_TRUE(store.add(7, 4321, 2, kPass.addSecs(1)));  // by keypad code
    EXPECT_TRUE(store.add(7, 555, 1, kPass.addSecs(2)));   // nobody's
    EXPECT_TRUE(store.add(7, -1, 2, kPass.addSecs(3)));    // card 4294967295
    ASSERT_TRUE(store.commit()) << store.errorText().toStdString();
    EXPECT_EQ(store.added(), 4);
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT group_concat(ID || ',' || \"Kart ID\" || ',' || \"Cihaz ID\" || ',' || "
                  "\"Gecis Tipi\" || ',' || Tarih, ' / ') FROM (SELECT * FROM AccessDatas ORDER BY "
                  "\"Kayit No\")"))
                  .toString(),
              QStringLiteral("10,123,7,1,2024-01-05 08:09:03 / 10,4321,7,2,2024-01-05 08:09:04 / "
                             "0,555,7,1,2024-01-05 08:09:05 / 60000,-1,7,2,2024-01-05 08:09:06"));
}

// A pass in the hour that summer time skips is stored as the reader wrote it, whatever the
// PC's time zone.
TEST_F(AccessRecordStoreTest, APassInTheSkippedHourIsStoredAsWritten)
{
    const QByteArray kept = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    AccessRecordStore store(db);
    ASSERT_TRUE(store.begin());
    EXPECT_TRUE(store.add(7, 123, 1, QDate(2024, 3, 31), QTime(2, 30)));
    ASSERT_TRUE(store.commit());
    if (kept.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", kept);
    tzset();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Tarih FROM AccessDatas")).toString(),
              QStringLiteral("2024-03-31 02:30:00"));
}

// A card's user is the one of the Users table as it stands in each download: what changed
// between two downloads counts in the second.
TEST_F(AccessRecordStoreTest, EachDownloadFindsTheUsersAsTheyStandThen)
{
    AccessRecordStore store(db);
    ASSERT_TRUE(store.begin());
    ASSERT_TRUE(store.add(7, 123, 1, kPass));
    ASSERT_TRUE(store.add(7, 555, 1, kPass));
    ASSERT_TRUE(store.add(7, 123, 2, kPass));
    store.rollback();
    ASSERT_EQ(db.execute(QStringLiteral("UPDATE Users SET ID = 11 WHERE [Kart ID] = 123")), 1);
    ASSERT_TRUE(store.begin());
    ASSERT_TRUE(store.add(7, 123, 1, kPass));
    ASSERT_TRUE(store.add(7, 555, 1, kPass));
    ASSERT_TRUE(store.commit());
    addUser(12, 555, 0);
    ASSERT_TRUE(store.begin());
    ASSERT_TRUE(store.add(7, 555, 1, kPass));
    ASSERT_TRUE(store.add(7, 123, 2, kPass));
    ASSERT_TRUE(store.add(7, 555, 2, kPass));
    ASSERT_TRUE(store.commit());
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(ID, ',') FROM (SELECT ID FROM AccessDatas "
                                    "ORDER BY \"Kayit No\")"))
                  .toString(),
              QStringLiteral("11,0,12,11,12"));
}

// Until commit the rows are one transaction: another program sees none of them.
TEST_F(AccessRecordStoreTest, RowsAppearAtCommit)
{
    AccessRecordStore store(db);
    ASSERT_TRUE(store.begin());
    ASSERT_TRUE(store.add(1, 123, 1, kPass));
    EXPECT_EQ(accessRows(), 0);
    ASSERT_TRUE(store.commit());
    EXPECT_EQ(accessRows(), 1);
}

// A row refused half-way drops the rows before it; the store says why and takes no more.
TEST_F(AccessRecordStoreTest, RefusedRowRollsBackTheDownload)
{
    ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID]) VALUES (1, 1)")), 1);
    refuseCard(666);
    AccessRecordStore store(db);
    ASSERT_TRUE(store.begin());
    EXPECT_TRUE(store.add(1, 123, 1, kPass));
    EXPECT_TRUE(store.add(1, 124, 1, kPass));
    EXPECT_FALSE(store.add(1, 666, 1, kPass));
    EXPECT_NE(store.errorNumber(), 0);
    EXPECT_TRUE(store.errorText().contains(QStringLiteral("refused"))) << store.errorText().toStdString();
    EXPECT_FALSE(store.add(1, 125, 1, kPass));
    EXPECT_FALSE(store.commit());
    EXPECT_EQ(accessRows(), 1);
    // The next download starts clean.
    ASSERT_TRUE(store.begin());
    EXPECT_TRUE(store.add(1, 125, 1, kPass));
    EXPECT_TRUE(store.commit());
    EXPECT_EQ(accessRows(), 2);
}

// A program that stops before commit leaves nothing of the download.
TEST_F(AccessRecordStoreTest, NoCommitNoRows)
{
    {
        AccessRecordStore store(db);
        ASSERT_TRUE(store.begin());
        ASSERT_TRUE(store.add(1, 123, 1, kPass));
    }
    EXPECT_EQ(accessRows(), 0);
    EXPECT_FALSE(db.inTransaction());
}

// A download whose lines could not be written after its commit takes its rows out again, and
// only its own: the rows before it stay.
TEST_F(AccessRecordStoreTest, UndoTakesOutTheLastCommitsRowsOnly)
{
    ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID]) VALUES (1, 1)")), 1);
    AccessRecordStore store(db);
    ASSERT_TRUE(store.begin());
    ASSERT_TRUE(store.add(1, 2, 1, kPass));
    ASSERT_TRUE(store.commit());
    ASSERT_TRUE(store.begin());
    for (qint32 card = 10; card < 13; ++card)
        ASSERT_TRUE(store.add(1, card, 1, kPass));
    ASSERT_TRUE(store.commit());
    ASSERT_EQ(accessRows(), 5);

    EXPECT_TRUE(store.undo());
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(\"Kart ID\") FROM AccessDatas")).toString(),
              QStringLiteral("1,2"));
    // Nothing left to take out.
    EXPECT_TRUE(store.undo());
    EXPECT_EQ(accessRows(), 2);
}

// A download kept with its rows: in the same transaction, read back as it was written (any
// byte a reader sent), found by reader and by its lines, and gone with undo().
TEST_F(AccessRecordStoreTest, AKeptDownloadGoesWithItsRows)
{
    AccessRecordStore store(db);
    StoredDownload download;
    download.device = 7;
    download.records = QByteArray("$DD0071000000012305012408090\x00\xFE**", 32);
    download.unread = "007,2024/12/15,10:30:05,\xC7\xFD\\x0D\r\n";
    download.day = QDate(2024, 12, 15);
    download.sizes = {0, 38, 5000000000LL, 0, 12};
    download.erase = true;

    // Rolled back with the rows.
    ASSERT_TRUE(store.begin());
    ASSERT_TRUE(store.add(7, 123, 1, kPass));
    ASSERT_TRUE(store.keep(download));
    store.rollback();
    QList<StoredDownload> found;
    ASSERT_TRUE(store.unwritten(found));
    EXPECT_TRUE(found.isEmpty());

    ASSERT_TRUE(store.begin());
    ASSERT_TRUE(store.add(7, 123, 1, kPass));
    ASSERT_TRUE(store.keep(download));
    ASSERT_TRUE(store.commit());
    ASSERT_TRUE(store.unwritten(found));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].id, download.id);
    EXPECT_EQ(found[0].device, 7);
    EXPECT_EQ(found[0].records, download.records);
    EXPECT_EQ(found[0].unread, download.unread);
    EXPECT_EQ(found[0].day, download.day);
    EXPECT_EQ(found[0].sizes, download.sizes);
    EXPECT_FALSE(found[0].linesWritten);
    EXPECT_TRUE(found[0].erase);

    ASSERT_TRUE(store.linesWritten(download.id));
    ASSERT_TRUE(store.unwritten(found));
    EXPECT_TRUE(found.isEmpty());
    ASSERT_TRUE(store.held(7, found));
    EXPECT_EQ(found.size(), 1);
    ASSERT_TRUE(store.held(8, found));
    EXPECT_TRUE(found.isEmpty());

    EXPECT_TRUE(store.undo());
    EXPECT_EQ(accessRows(), 0);
    ASSERT_TRUE(store.held(7, found));
    EXPECT_TRUE(found.isEmpty());
}

// A reader's kept downloads go together, also inside a download's transaction; a download
// without erase is not held for its reader.
TEST_F(AccessRecordStoreTest, AReadersKeptDownloadsGoTogether)
{
    AccessRecordStore store(db);
    for (const qint16 device : {3, 3, 4}) {
        StoredDownload download;
        download.device = device;
        download.records = "x";
        download.erase = true;
        ASSERT_TRUE(store.begin());
        ASSERT_TRUE(store.keep(download));
        ASSERT_TRUE(store.commit());
    }
    QList<StoredDownload> found;
    ASSERT_TRUE(store.held(3, found));
    EXPECT_EQ(found.size(), 2);

    ASSERT_TRUE(store.begin());
    ASSERT_TRUE(store.dropReader(3));
    store.rollback();
    ASSERT_TRUE(store.held(3, found));
    EXPECT_EQ(found.size(), 2);

    ASSERT_TRUE(store.dropReader(3));
    ASSERT_TRUE(store.held(3, found));
    EXPECT_TRUE(found.isEmpty());
    ASSERT_TRUE(store.held(4, found));
    ASSERT_EQ(found.size(), 1);
    ASSERT_TRUE(store.drop(found[0].id));
    ASSERT_TRUE(store.held(4, found));
    EXPECT_TRUE(found.isEmpty());

    StoredDownload kept;
    kept.device = 5;
    ASSERT_TRUE(store.begin());
    ASSERT_TRUE(store.keep(kept));
    ASSERT_TRUE(store.commit());
    ASSERT_TRUE(store.held(5, found));
    EXPECT_TRUE(found.isEmpty());
}

// A journal kept before downloads were marked apart (its rows marked in LinesWritten) is read
// as it stands; marks are made once and go with their downloads.
TEST_F(AccessRecordStoreTest, DownloadsMarkedEitherWayAreWritten)
{
    ASSERT_GE(db.execute(QStringLiteral("CREATE TABLE AccessDatasJournal (Id COUNTER CONSTRAINT PrimaryKey "
                                        "PRIMARY KEY, Device SMALLINT, Records MEMO, Unread MEMO, LinesDay "
                                        "TEXT(10), FileSizes TEXT(255), LinesWritten YESNO, EraseReader YESNO)")),
              0);
    ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO AccessDatasJournal (Device, Records, LinesWritten, "
                                        "EraseReader) VALUES (2, 'old', True, True)")),
              1);
    AccessRecordStore store(db);
    QList<qint64> ids;
    for (int i = 0; i < 2; ++i) {
        StoredDownload download;
        download.device = 2;
        download.records = "new";
        download.erase = true;
        ASSERT_TRUE(store.begin());
        ASSERT_TRUE(store.keep(download));
        ASSERT_TRUE(store.commit());
        ids << download.id;
    }
    const auto unwrittenIds = [&store] {
        QList<StoredDownload> found;
        EXPECT_TRUE(store.unwritten(found));
        QList<qint64> ids;
        for (const StoredDownload &d : std::as_const(found))
            ids << d.id;
        return ids;
    };
    const auto marks = [this] {
        platform::db::PreparedQuery count(db, QStringLiteral("SELECT COUNT(*) FROM AccessDatasJournalMarks"));
        return count.first() ? count.value(0).toLongLong() : -1;
    };
    EXPECT_EQ(unwrittenIds(), ids);
    ASSERT_TRUE(store.linesWritten(ids[0]));
    ASSERT_TRUE(store.linesWritten(ids[0]));
    EXPECT_EQ(unwrittenIds(), QList<qint64>{ids[1]});
    QList<StoredDownload> held;
    ASSERT_TRUE(store.held(2, held));
    ASSERT_EQ(held.size(), 3);
    EXPECT_EQ(held[0].records, QByteArray("old"));
    EXPECT_TRUE(held[0].linesWritten);
    EXPECT_TRUE(held[1].linesWritten);
    EXPECT_FALSE(held[2].linesWritten);

    ASSERT_TRUE(store.drop(ids[0]));
    EXPECT_EQ(unwrittenIds(), QList<qint64>{ids[1]});
    ASSERT_TRUE(store.linesWritten(ids[1]));
    ASSERT_TRUE(store.dropReader(2));
    EXPECT_TRUE(unwrittenIds().isEmpty());
    EXPECT_EQ(marks(), 0);
    // A download no longer kept is not marked.
    EXPECT_TRUE(store.linesWritten(ids[1]));
    EXPECT_EQ(marks(), 0);
}

// A download into a year of records touches pages all over the card and user indexes: while it
// is open the connection's cache holds the whole database, and after its commit or rollback the
// connection is back at its own size for everything else it runs.
TEST_F(AccessRecordStoreTest, TheCacheIsSizedForTheDownloadOnly)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "INSERT INTO AccessDatas (ID, \"Kart ID\", \"Cihaz ID\", \"Gecis Tipi\", Tarih) "
                           "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60000) "
                           "SELECT x * 7919 % 6000, 1000000 + x * 7919 % 6000, 1, 1, '2024-01-01 08:00:00' FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    const qint64 own = platform::db::WorkCache::size(db);
    const qint64 pages = scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    ASSERT_GT(pages * 4096, -own * 1024) << "the database outgrows the connection's own cache";

    AccessRecordStore store(db);
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "committed" : "rolled back");
        ASSERT_TRUE(store.begin());
        EXPECT_TRUE(store.add(7, 123, 1, kPass));
        EXPECT_GE(platform::db::WorkCache::size(db), pages);
        if (keep)
            EXPECT_TRUE(store.commit());
        else
            store.rollback();
        EXPECT_EQ(platform::db::WorkCache::size(db), own);
    }
    EXPECT_EQ(accessRows(), 60001);
}

TEST_F(AccessRecordStoreTest, AddWithoutBeginFails)
{
    AccessRecordStore store(db);
    EXPECT_FALSE(store.add(1, 123, 1, kPass));
    EXPECT_EQ(accessRows(), 0);
}

} // namespace
} // namespace suitetest
