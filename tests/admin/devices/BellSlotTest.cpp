/*
 * Checks how a reader's slot reply is parsed, how column names are built from a slot number, and
 * how a number is packed into a BCD byte. Table rows feed one parameterized test, which asks for
 * reader 9 in each case and compares the fields or expects no result. The rows without a result
 * cover other readers, bad digits and blocks of the wrong length.
 */
#include "admin/devices/BellSlot.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace {

using namespace BellSlot;

struct ReplyCase {
    const char *name;
    const char *reply;
    // When this is false the test stops after checking it, so the remaining fields of such a row
    // are not compared.
    bool found;
    int day;
    int slot;
    bool active;
    int duration;
    QTime time; // invalid: no time of day
};

using testsupport::PrintTo;

class ParseReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ParseReplyTest, ReadsTheFieldsFromTheAddressedReadersReply)
{
    const ReplyCase &c = GetParam();
    const auto r = parseReply(QString::fromLatin1(c.reply), 9);
    ASSERT_EQ(r.has_value(), c.found);
    // The assertion above has already shown that an empty result was expected here.
    if (!r)
        return;
    EXPECT_EQ(r->day, c.day);
    EXPECT_EQ(r->slot, c.slot);
    EXPECT_EQ(r->active, c.active);
    EXPECT_EQ(r->duration, c.duration);
    EXPECT_EQ(r->time, c.time);
}

// The ten digits are day (1), slot (2), active (1), duration (2), hour (2) and minute (2):
// 3101052359 gives day 3, slot 10, active, duration 5 and 23:59.
const ReplyCase ReplyCases[] = {
    {"Plain", "$ZR009O3101052359**\r", true, 3, 10, true, 5, QTime(23, 59)},
    {"Inactive", "$ZR009O1240990000**\r", true, 1, 24, false, 99, QTime(0, 0)},
    {"StrayTextBefore", "xx$ZR009O7241120101**\r", true, 7, 24, true, 12, QTime(1, 1)},
    {"EndMarkerNotYetArrived", "xx$ZR009O7241120101*", true, 7, 24, true, 12, QTime(1, 1)},
    {"AnotherReaderFirst", "$ZR008O1011000000**$ZR009O2021150203**\r", true, 2, 2, true, 15,
     QTime(2, 3)},
    {"AnotherReaderOnly", "$ZR008O1011000000**\r", false, 0, 0, false, 0, QTime()},
    {"NoReply", "ERROR", false, 0, 0, false, 0, QTime()},
    // A block that is not ten digits of a slot stores nothing.
    {"OtherActiveCharacter", "$ZR009O111X070805**\r", false, 0, 0, false, 0, QTime()},
    {"ActiveTwo", "$ZR009O1112070805**\r", false, 0, 0, false, 0, QTime()},
    {"HourOutOfRange", "$ZR009O1011422530**\r", false, 0, 0, false, 0, QTime()},
    {"MinuteOutOfRange", "$ZR009O1011420860**\r", false, 0, 0, false, 0, QTime()},
    {"BlankInDuration", "$ZR009O1011 50800**\r", false, 0, 0, false, 0, QTime()},
    {"SignInDuration", "$ZR009O1011-50800**\r", false, 0, 0, false, 0, QTime()},
    {"LettersInTheTime", "$ZR009O10110508AB**\r", false, 0, 0, false, 0, QTime()},
    {"DollarInsideTheBlock", "$ZR009O101$ZR009O1**\r", false, 0, 0, false, 0, QTime()},
    {"BlockRunsOn", "$ZR009O10110508001**\r", false, 0, 0, false, 0, QTime()},
    {"ShortBlock", "$ZR009O1011050**\r", false, 0, 0, false, 0, QTime()},
};

INSTANTIATE_TEST_SUITE_P(Replies, ParseReplyTest, ::testing::ValuesIn(ReplyCases),
                         testsupport::caseName);

TEST(BellSlot, ColumnNamesCarryTheSlotWithoutLeadingZeros)
{
    EXPECT_EQ(activeColumn(1), QStringLiteral("Zaman-1 Aktif"));
    EXPECT_EQ(timeColumn(9), QStringLiteral("Zaman-9 Saat"));
    EXPECT_EQ(durationColumn(24), QStringLiteral("Zaman-24 Sure"));
}

TEST(BellSlot, BcdBytesReadAsTheDecimalNumber)
{
    // Tens go in the high four bits and units in the low four, so 23 becomes 0x23, which is 35 as
    // a plain integer.
    EXPECT_EQ(toBcd(0), 0x00);
    EXPECT_EQ(toBcd(8), 0x08);
    EXPECT_EQ(toBcd(23), 0x23);
    EXPECT_EQ(toBcd(59), 0x59);
}

} // namespace
