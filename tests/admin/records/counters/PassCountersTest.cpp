/*
 * Checks how pass counters are read from text, turned into remaining passes, shown in two kinds of
 * window text and packed into a broadcast frame. The first tests pass plain values through and
 * compare exact results, without a database. The last one builds a small database with users and
 * groups and asks which limit holds for the user row that was just found. Both shown texts come
 * from the same subtraction, the limit's pass count minus a counter, so their tests share the same
 * numbers.
 */
#include "admin/records/counters/PassCounters.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/CaseName.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace PassCounters;

namespace {

// Stands in as the text function of MainWindowResult and returns its input unchanged, so the
// expected strings can be compared with the untranslated text.
QString same(const QString &text)
{
    return text;
}

struct FieldCase {
    const char *name;
    const char *text;
    // Empty when the text must be refused. An empty optional never equals one holding 0, so a
    // refusal can't pass as a zero counter.
    std::optional<qint16> value;
};

class CounterField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CounterField, AcceptsWholeNumbersBelow255)
{
    // The texts are UTF-8 bytes and need decoding, or the Arabic-Indic digits would arrive as
    // unrelated characters.
    EXPECT_EQ(CounterFieldValue(QString::fromUtf8(GetParam().text)), GetParam().value);
}

// 254 is the highest value taken and 255 the first refused. Blanks around a number are dropped,
// but one inside refuses it. A sign is allowed as long as the value stays in range, so "-0" gives
// 0 while "-1" gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, CounterField,
    ::testing::Values(FieldCase{"Zero", "0", 0}, FieldCase{"Top", "254", 254},
                      FieldCase{"Blanks", " 7 ", 7}, FieldCase{"Plus", "+3", 3},
                      FieldCase{"MinusZero", "-0", 0}, FieldCase{"TooHigh", "255", std::nullopt},
                      FieldCase{"Negative", "-1", std::nullopt},
                      FieldCase{"Letters", "abc", std::nullopt},
                      FieldCase{"Empty", "", std::nullopt},
                      FieldCase{"Fraction", "12.5", std::nullopt},
                      FieldCase{"Comma", "3,5", std::nullopt},
                      FieldCase{"Exponent", "1e2", std::nullopt},
                      FieldCase{"ArabicIndicDigits", "١٢", std::nullopt},
                      FieldCase{"BlankInside", "1 2", std::nullopt}),
    testsupport::caseName);

TEST(CounterText, ThreeFieldsReadUpToTheirFirstNonDigit)
{
    EXPECT_EQ(CounterValues(QStringLiteral("003005010")), (std::array<int, 3>{3, 5, 10}));
    // Fields are three characters wide: "007", "1x2" and "AB9". Reading stops at the first
    // non-digit, giving 7, 1 and, with no leading digit at all, 0.
    EXPECT_EQ(CounterValues(QStringLiteral("0071x2AB9")), (std::array<int, 3>{7, 1, 0}));
    // A text that ends early is no error: the short field counts with the digits it has, and the
    // fields after it are 0.
    EXPECT_EQ(CounterValues(QStringLiteral("12")), (std::array<int, 3>{12, 0, 0}));
}

TEST(CounterSlotsRule, ThreeOnlyForSeveralStartTimesAtAThreeCounterReader)
{
    // Three slots need both values: 8 with 0 gives 3, and changing either one, as the next lines
    // do, gives 1.
    EXPECT_EQ(CounterSlots(8, 0), 3);
    EXPECT_EQ(CounterSlots(8, 1), 1);
    EXPECT_EQ(CounterSlots(3, 0), 1);
    EXPECT_EQ(CounterSlots(0, 0), 1);
}

TEST(MainWindowMessage, ThreeSlotsShowTheRemainingPassesWithTheSignPlace)
{
    // Each line shows 10 minus its counter: 7, 5 and 0. A number that isn't negative gets a blank
    // where the minus would stand, hence the two blanks after the colon.
    EXPECT_EQ(MainWindowResult(same, 12, Limit{8, 10}, 3, {3, 5, 10}),
              QStringLiteral("Kullanıcı No: 12 : Bu personelin geçiş sayaç hafızası; \r\n"
                             "1. Saat Dilimi Kalan:  7 \r\n"
                             "2. Saat Dilimi Kalan:  5 \r\n"
                             "3. Saat Dilimi Kalan:  0"));
    EXPECT_EQ(MainWindowResult(same, 12, Limit{8, 10}, 1, {3, 5, 10}),
              QStringLiteral("Kullanıcı No: 12 : Bu personelin geçiş sayaç hafızası; \r\nKalan:  7"));
    // More passes than allowed show as a negative rest, 2 - 5 = -3, which isn't raised to 0. The
    // minus takes the place of the second blank.
    EXPECT_EQ(MainWindowResult(same, 4, Limit{3, 2}, 1, {5, 0, 0}),
              QStringLiteral("Kullanıcı No: 4 : Bu personelin geçiş sayaç hafızası; \r\nKalan: -3"));
}

TEST(WindowLabels, CountersOrRemainingPassesAndEmptyLabelsForMissingSlots)
{
    using Labels = std::array<QString, 3>;
    // The last argument chooses between remaining passes and the raw counters. Unlike the main
    // window message, these labels have no blank for the sign.
    EXPECT_EQ(WindowResult(Limit{8, 10}, 3, {3, 5, 10}, true), (Labels{"7", "5", "0"}));
    EXPECT_EQ(WindowResult(Limit{8, 10}, 3, {3, 5, 10}, false), (Labels{"3", "5", "10"}));
    EXPECT_EQ(WindowResult(Limit{8, 10}, 1, {3, 5, 10}, true), (Labels{"7", "", ""}));
    EXPECT_EQ(WindowResult(Limit{3, 2}, 1, {5, 0, 0}, true), (Labels{"-3", "", ""}));
}

TEST(BroadcastFrame, HoldsTheUserAndThreeCountersIn101Bytes)
{
    // The user number takes six digits from offset 11, and the counters take four each from
    // offsets 17, 21 and 25. Four zeros, 64 dashes and the four closing characters follow: 33 + 64
    // + 4 = 101.
    const QByteArray frame = CounterBroadcastFrame(317, 5, 0, 254);
    EXPECT_EQ(frame, QByteArray("%ICF0000000000317000500000254" "0000") + QByteArray(64, '-')
                         + QByteArray("**\r\n"));
    EXPECT_EQ(frame.size(), 101);
    EXPECT_EQ(CounterBroadcastFrame(999999, 0, 0, 0).mid(11, 6), QByteArray("999999"));
    // A number with a sign or more digits than its field gives no frame: nothing is cut.
    EXPECT_TRUE(CounterBroadcastFrame(1234567, 0, 0, 0).isEmpty());
    EXPECT_TRUE(CounterBroadcastFrame(-1, 0, 0, 0).isEmpty());
    EXPECT_TRUE(CounterBroadcastFrame(7, 0, -5, 0).isEmpty());
    EXPECT_TRUE(CounterBroadcastFrame(7, 0, 0, 10000).isEmpty());
}

class EffectiveLimit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp, and the test body is then skipped, as nothing in it
        // could work without the tables.
        ASSERT_TRUE(db.create(QDir(folder.path()).filePath(QStringLiteral("t.mdb"))));
        ASSERT_GE(db.execute(QStringLiteral(
                      "CREATE TABLE Users (ID INTEGER, [Grup No] INTEGER, "
                      "[Gecis Sinirlama Tipi] INTEGER, [Gecis Sayisi] INTEGER)")),
                  0);
        ASSERT_GE(db.execute(QStringLiteral("CREATE TABLE Groups ([Grup No] INTEGER, "
                                            "[Gecis Sinirlama Tipi] INTEGER, [Gecis Sayisi] INTEGER)")),
                  0);
        // User 1 is in group 0 and has its own limit. Users 2 and 3 carry 1 and 99, which must not
        // show up in a result.
        EXPECT_GE(db.execute(QStringLiteral("INSERT INTO Users VALUES (1, 0, 8, 10)")), 0);
        EXPECT_GE(db.execute(QStringLiteral("INSERT INTO Users VALUES (2, 3, 1, 99)")), 0);
        EXPECT_GE(db.execute(QStringLiteral("INSERT INTO Users VALUES (3, 5, 1, 99)")), 0);
        // Group 1 comes first in the recordset, so reading the current row without a search would
        // give 2 and 4 instead of group 3's values.
        EXPECT_GE(db.execute(QStringLiteral("INSERT INTO Groups VALUES (1, 2, 4)")), 0);
        EXPECT_GE(db.execute(QStringLiteral("INSERT INTO Groups VALUES (3, 3, 6)")), 0);
        EXPECT_TRUE(users.open(db, QStringLiteral("SELECT * FROM Users ORDER BY ID")));
        EXPECT_TRUE(groups.open(db, QStringLiteral("SELECT * FROM Groups ORDER BY [Grup No]")));
    }

    // EffectiveAccessLimit works on the row where users stands, so the user must be found first.
    // The search starts at the first row, which makes the order of the calls irrelevant.
    std::optional<Limit> limitOfUser(int id)
    {
        EXPECT_TRUE(users.find(QStringLiteral("ID=") + QString::number(id),
                               platform::db::Recordset::FindStart::FirstRow));
        return EffectiveAccessLimit(users, groups);
    }

    // Members are destroyed in reverse order: the recordsets first, then the connection, and last
    // the folder that holds the database file.
    testsupport::TempFolder folder;
    platform::db::Connection db;
    platform::db::Recordset users;
    platform::db::Recordset groups;
};

TEST_F(EffectiveLimit, GroupZeroUsesTheUserOthersTheirGroupAndAMissingGroupHasNone)
{
    const auto own = limitOfUser(1);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->type, 8);
    EXPECT_EQ(own->passCount, 10);
    const auto grouped = limitOfUser(2);
    ASSERT_TRUE(grouped);
    EXPECT_EQ(grouped->type, 3);
    EXPECT_EQ(grouped->passCount, 6);
    // The call also moves groups: it is left on the group found, or at the end when there is none,
    // as checked below for user 3.
    EXPECT_EQ(groups.value(QStringLiteral("Grup No")).toInt(), 3);
    EXPECT_FALSE(limitOfUser(3));
    EXPECT_TRUE(groups.eof());
}

} // namespace
