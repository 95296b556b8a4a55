// FindUserID: card before keypad code, ties by card number, 0 when nothing matches, and the
// lookups run on indexes.

#include "suite/UserLookup.h"

#include "tests/suite/AccessRecordDbFixture.h"
#include "tests/support/CaseName.h"

#include <QStringList>

namespace suitetest {
namespace {

class UserLookupTest : public AccessRecordDb {
protected:
    void SetUp() override
    {
        AccessRecordDb::SetUp();
        addUser(10, 123, 4321);
        addUser(20, 4321, 77);   // its card is user 10's code: the card wins
        addUser(30, 900, 77);    // three users share code 77: the lowest card wins
        addUser(40, 800, 77);
        addUser(60000, -1, 1);   // card 4294967295
        addUser(50, 40000, 2);
        addUser(70, 5, 0);       // a blank code is saved as 0
        addUser(80, qint32(0x80000000u), 3); // card 2147483648
    }
};

struct LookupRow {
    const char *name;
    qint32 card;
    qint32 id;
};

class FindUserIdTest : public UserLookupTest, public ::testing::WithParamInterface<LookupRow> {};

TEST_P(FindUserIdTest, Finds)
{
    UserLookup lookup(db);
    EXPECT_EQ(lookup.FindUserID(GetParam().card), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, FindUserIdTest,
    ::testing::Values(LookupRow{"ByCard", 123, 10},
                      LookupRow{"CardBeatsCode", 4321, 20},
                      LookupRow{"ByCodeOnly", 1, 60000},
                      LookupRow{"SharedCodeLowestCardWins", 77, 40},
                      LookupRow{"Card4294967295", -1, 60000},
                      LookupRow{"Card40000", 40000, 50},
                      LookupRow{"Card2147483648", qint32(0x80000000u), 80},
                      LookupRow{"ZeroFindsBlankCode", 0, 70},
                      LookupRow{"NoMatch", 999999, 0},
                      LookupRow{"NegativeNoMatch", -2, 0}),
    testsupport::caseName);

TEST_F(AccessRecordDb, EmptyUsersGivesZero)
{
    UserLookup lookup(db);
    EXPECT_EQ(lookup.FindUserID(123), 0);
}

TEST(UserLookupWithoutUsers, GivesZero)
{
    testsupport::TempFolder folder;
    platform::db::Connection db;
    ASSERT_TRUE(db.create(folder.file(QStringLiteral("x.mdb"))));
    UserLookup lookup(db);
    EXPECT_EQ(lookup.FindUserID(123), 0);
}

// Each call sees the table as it is then: users saved after the lookup was made are found.
TEST_F(UserLookupTest, SeesLaterChanges)
{
    UserLookup lookup(db);
    EXPECT_EQ(lookup.FindUserID(555), 0);
    addUser(90, 555, 9);
    EXPECT_EQ(lookup.FindUserID(555), 90);
    ASSERT_EQ(db.execute(QStringLiteral("DELETE FROM Users WHERE ID = 90")), 1);
    EXPECT_EQ(lookup.FindUserID(555), 0);
}

// A database without the lookup indexes gets them, so neither lookup reads the table whole.
TEST_F(UserLookupTest, LookupsRunOnIndexes)
{
    ASSERT_GE(db.execute(QStringLiteral("DROP INDEX UsersKartID ON Users")), 0);
    UserLookup lookup(db);
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &raw, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const auto detail = [raw](const char *sql) {
        QStringList steps;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
        sqlite3_finalize(stmt);
        return steps.join(QStringLiteral(" | "));
    };
    const QString byCard = detail("EXPLAIN QUERY PLAN SELECT ID FROM Users WHERE \"Kart ID\" = 5");
    const QString byCode =
        detail("EXPLAIN QUERY PLAN SELECT ID FROM Users WHERE Sifre = 5 ORDER BY \"Kart ID\"");
    sqlite3_close(raw);
    EXPECT_TRUE(byCard.startsWith(QStringLiteral("SEARCH"))) << byCard.toStdString();
    EXPECT_TRUE(byCode.startsWith(QStringLiteral("SEARCH"))) << byCode.toStdString();
    EXPECT_FALSE(byCode.contains(QStringLiteral("TEMP B-TREE"))) << byCode.toStdString();
}

} // namespace
} // namespace suitetest
