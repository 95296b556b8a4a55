/*
 * Checks the group record, a three-digit group number followed by the 18-character access limit
 * block, in both directions. Rows are built into records, and replies framed as $TS, reader
 * number, record and ** are parsed for the reader that was asked.
 */
#include "reader/records/GroupRecord.h"
#include "tests/support/CaseName.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace records;

namespace {

struct GroupCase {
    const char *name;
    QVariantMap row;
    QByteArray record;
};

using testsupport::PrintTo;

class BuildGroup : public ::testing::TestWithParam<GroupCase> {};

TEST_P(BuildGroup, FromRowColumns)
{
    const auto &c = GetParam();
    const QByteArray record = buildGroupRecord(GroupFields::fromColumns(c.row));
    EXPECT_EQ(record, c.record);
    // The size is checked apart from refused rows, whose record is empty.
    if (!c.record.isEmpty())
        EXPECT_EQ(record.size(), GroupRecordSize);
}

// In twoDateGroup, 128 is followed by 01, 1, 005 and two DDMMYY dates, 21 characters in all.
INSTANTIATE_TEST_SUITE_P(
    Rows, BuildGroup,
    ::testing::Values(
        GroupCase{"groupSeven", {{"Grup No", 7}, {"Gecis Sinirlama Tipi", 7}, {"Ek Saat", 1}},
                  "007071000000000000000"},
        GroupCase{"twoDateGroup",
                  {{"Grup No", 128}, {"Gecis Sinirlama Tipi", 1}, {"Ek Saat", 1}, {"Gecis Sayisi", 5},
                   {"Baslangic Tarihi", QStringLiteral("2014-01-01 00:00:00")},
                   {"Bitis Tarihi", QStringLiteral("2016-01-01 00:00:00")}},
                  "128011005010114010116"},
        GroupCase{"nullLimitColumnsKeepWidth", {{"Grup No", 255}}, "255001000000000000000"},
        // A number is never cut to its leftmost digits: no record, nothing to send.
        GroupCase{"numberFourDigitsGivesNoRecord", {{"Grup No", 1000}}, ""},
        GroupCase{"passCountFourDigitsGivesNoRecord", {{"Grup No", 7}, {"Gecis Sayisi", 1000}}, ""}),
    testsupport::caseName);

// Fields can be compared directly because these values lose nothing in the record: the times have
// no seconds and the numbers fit their digits.
TEST(GroupRecord, ReadsBackWhatWasSent)
{
    GroupFields sent;
    sent.groupNumber = 12;
    sent.limit.limitType = Weekly;
    sent.limit.extraHours = 2;
    sent.limit.passCount = 40;
    sent.limit.weekdays[Sunday] = true;
    sent.limit.weekdays[Wednesday] = true;
    sent.limit.mondayStart = QTime(7, 45);
    sent.limit.mondayEnd = QTime(19, 0);

    const QByteArray reply = "$TS001" + buildGroupRecord(sent) + "**\r";
    const auto back = parseGroupReply(reply, 1);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sent);
}

TEST(GroupRecord, ReplyIsReadFromTheAddressedReadersFrame)
{
    // QByteArrayLiteral keeps the leading NUL, where a plain char pointer would end the text.
    // Reader 4's frame with group 6 comes first and must be skipped for reader 3's.
    const auto back = parseGroupReply(QByteArrayLiteral("\x00\x13xx$TS004006000000000000000000**\r$TS003005061000014000400000**\r"), 3);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->groupNumber, 5);
    const QVariantMap columns = receivedColumns(*back);
    EXPECT_EQ(columns.value("Grup No"), 5);
    EXPECT_EQ(columns.value("Gecis Sinirlama Tipi"), 6);
    EXPECT_EQ(columns.value("Gun1"), true);
    EXPECT_EQ(columns.value("Gun15"), true);
    EXPECT_EQ(columns.value("Gun31"), true);
    EXPECT_EQ(columns.value("Gun2"), false);
    // The record carries no group name, so the column must be absent and not blank.
    EXPECT_FALSE(columns.contains("Grup Adi"));
}

// The first record has 20 characters instead of 21, the second comes from reader 2, and the third
// carries the letters DC instead of TS.
TEST(GroupRecord, ShortMissingOrOtherReadersRecordReadsAsNothing)
{
    EXPECT_FALSE(parseGroupReply("$TS00100506100001400040000", 1));
    EXPECT_FALSE(parseGroupReply("$TS002005061000014000400000**\r", 1));
    EXPECT_FALSE(parseGroupReply("$DC001005061000014000400000**\r", 1));
    EXPECT_FALSE(parseGroupRecord(""));
}

} // namespace
