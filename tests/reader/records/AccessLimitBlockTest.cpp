/*
 * Checks both directions of an access limit's conversion: database columns into the 18-character
 * block a reader is sent, and a received block into columns. Rows pass through fromColumns and
 * BuildAccessLimitBlock, and the result is parsed and built again to show that nothing moves.
 * Received blocks pass through parseAccessLimitBlock and receivedColumns. Six leading digits are
 * common to the limit types, while the type decides how the other twelve characters are laid out.
 */
#include "reader/records/AccessLimitBlock.h"
#include "tests/support/CaseName.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace records;

namespace {

const QVariant Yes(-1); // a Yes/No column as the database reads it

// Gives the date as zero-padded text, such as 2014-01-01 00:00:00; fromColumns must also accept
// the QDate and QDateTime values in twoDateTimePartIgnored.
QVariant date(int y, int m, int d) { return QStringLiteral("%1-%2-%3 00:00:00").arg(y).arg(m, 2, 10, QChar(u'0')).arg(d, 2, 10, QChar(u'0')); }
// 1899-12-30 is day zero of Access and OLE dates, so a column holding just a time comes with that
// date; the block takes the clock part.
QVariant time(int h, int m, int s = 0) { return QDateTime(QDate(1899, 12, 30), QTime(h, m, s)); }

// Takes the row by value, so the shared kWeekly stays unchanged from case to case.
QVariantMap weekdays(QVariantMap row, std::initializer_list<const char *> days)
{
    for (const char *day : days)
        row.insert(QString::fromLatin1(day), Yes);
    return row;
}

// Gun1 is bit 0 of the first of four mask bytes. Day 15 is bit 6 of the second byte (14 = 8 + 6),
// written 40, and day 31 is bit 6 of the fourth.
QVariantMap monthDays(QVariantMap row, std::initializer_list<int> days)
{
    for (int day : days)
        row.insert(QStringLiteral("Gun%1").arg(day), Yes);
    return row;
}

// Sets plain true where monthDays sets -1, so both forms of a flag are covered. The four bytes
// become FFFFFF7F, as the top bit of the last has no day.
QVariantMap allMonthDays(QVariantMap row)
{
    for (int day = 1; day <= 31; ++day)
        row.insert(QStringLiteral("Gun%1").arg(day), true);
    return row;
}

// Weekly data is a two-digit hex mask, start and end as HHMM, then two zeros. Sunday is bit 0,
// Monday bit 1, up to Saturday at bit 6; the daily hour limit is bit 7. Monday, Wednesday, Friday
// and the limit give 2 + 8 + 32 + 128 = 170, hex AA.
const QVariantMap kWeekly = {{"Gecis Sinirlama Tipi", 5}, {"Ek Saat", 1}, {"Gecis Sayisi", 0},
                             {"Pazartesi Baslangic Saati", time(8, 0)},
                             {"Pazartesi Bitis Saati", time(18, 0)}};
const QVariantMap kMonthly = {{"Gecis Sinirlama Tipi", 6}, {"Ek Saat", 1}, {"Gecis Sayisi", 0}};

struct BlockCase {
    const char *name;
    QVariantMap row;
    QByteArray block;
    // False in the four cases whose expected block is empty, where there is nothing to parse back.
    bool readsBack = true; // false: a field a reader could not hand back as a number
};

using testsupport::PrintTo;

class BuildBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BuildBlock, FromRowColumns)
{
    const auto &c = GetParam();
    // Columns absent from the row count as null: type 0, extra hours 1, pass count 0 and zeros for
    // data, so an empty row gives 001000000000000000.
    EXPECT_EQ(BuildAccessLimitBlock(AccessLimitFields::fromColumns(c.row)), c.block);
}

// A block read back and built again is the block the reader was sent.
TEST_P(BuildBlock, ReadsBackToTheSameBlock)
{
    // Compares blocks and not fields, since the first build drops detail such as the 23:59 in
    // twoDateTimePartIgnored; a second build must lose nothing more.
    const auto &c = GetParam();
    if (c.readsBack) {
        EXPECT_EQ(BuildAccessLimitBlock(parseAccessLimitBlock(c.block)), c.block);
    }
}

// The digits are type (2), extra hours (1) and pass count (3); dates follow as DDMMYY, two-hour
// times as HHMMSS, multi-hour times as HHMM. In twoDateWorkedExample 01, 1, 005, 010114 and 010116
// join to 011005010114010116. Null, unreadable, negative or beyond 16 bits (40000) means the
// default or zeros. A 16-bit number too wide for its digits, such as 1000 passes, gives no block
// at all.
INSTANTIATE_TEST_SUITE_P(
    Rows, BuildBlock,
    ::testing::Values(
        BlockCase{"twoDateWorkedExample",
                  {{"Gecis Sinirlama Tipi", 1}, {"Ek Saat", 1}, {"Gecis Sayisi", 5},
                   {"Baslangic Tarihi", date(2014, 1, 1)}, {"Bitis Tarihi", date(2016, 1, 1)}},
                  "011005010114010116"},
        BlockCase{"twoDateDenySameDataAsAllow",
                  {{"Gecis Sinirlama Tipi", 2}, {"Ek Saat", 1}, {"Gecis Sayisi", 5},
                   {"Baslangic Tarihi", date(2014, 1, 1)}, {"Bitis Tarihi", date(2016, 1, 1)}},
                  "021005010114010116"},
        BlockCase{"twoDateYear2009AndNullEnd",
                  {{"Gecis Sinirlama Tipi", 1}, {"Baslangic Tarihi", date(2009, 3, 7)}},
                  "011000070309000000"},
        BlockCase{"twoDateTimePartIgnored",
                  {{"Gecis Sinirlama Tipi", 1},
                   {"Baslangic Tarihi", QDateTime(QDate(2024, 12, 31), QTime(23, 59))},
                   {"Bitis Tarihi", QDate(2025, 1, 2)}},
                  "011000311224020125"},
        BlockCase{"twoHourEndOfDay",
                  {{"Gecis Sinirlama Tipi", 3}, {"Baslangic Saati", time(23, 59, 59)},
                   {"Bitis Saati", time(0, 0, 1)}},
                  "031000235959000001"},
        BlockCase{"twoHourDenyNullTimes", {{"Gecis Sinirlama Tipi", 4}}, "041000000000000000"},
        BlockCase{"weeklyMondayToFriday",
                  weekdays(kWeekly, {"Pazartesi", "Sali", "Carsamba", "Persembe", "Cuma"}),
                  "0510003E0800180000"},
        BlockCase{"weeklyWithSunday",
                  weekdays(kWeekly, {"Pazar", "Pazartesi", "Sali", "Carsamba", "Persembe", "Cuma"}),
                  "0510003F0800180000"},
        BlockCase{"weeklyMonWedFriDailyLimit",
                  weekdays(kWeekly, {"Pazartesi", "Carsamba", "Cuma", "Gunluk Saat Siniri"}),
                  "051000AA0800180000"},
        BlockCase{"weeklySundayAndMonday", weekdays(kWeekly, {"Pazar", "Pazartesi"}),
                  "051000030800180000"},
        BlockCase{"weeklyDailyLimitOnlyNullTimes",
                  {{"Gecis Sinirlama Tipi", 5}, {"Gunluk Saat Siniri", true}},
                  "051000800000000000"},
        BlockCase{"weeklyMondayEndNull",
                  {{"Gecis Sinirlama Tipi", 5}, {"Cumartesi", Yes},
                   {"Pazartesi Baslangic Saati", time(23, 59, 59)}, {"Pazartesi Bitis Saati", QVariant()}},
                  "051000402359000000"},
        BlockCase{"monthlyDays1And15And31", monthDays(kMonthly, {1, 15, 31}), "061000014000400000"},
        BlockCase{"monthlyAllDays", allMonthDays(kMonthly), "061000FFFFFF7F0000"},
        BlockCase{"monthlyDay31Only", monthDays(kMonthly, {31}), "061000000000400000"},
        BlockCase{"monthlyDay8Only", monthDays(kMonthly, {8}), "061000800000000000"},
        BlockCase{"alwaysDenyWorkedExample",
                  {{"Gecis Sinirlama Tipi", 7}, {"Ek Saat", 1}, {"Gecis Sayisi", 0},
                   {"Baslangic Tarihi", date(2014, 1, 1)}},
                  "071000000000000000"},
        BlockCase{"multiHour",
                  {{"Gecis Sinirlama Tipi", 8}, {"Baslangic Saati 1", time(6, 15)},
                   {"Baslangic Saati 2", QStringLiteral("2020-05-05 23:59:59")},
                   {"Baslangic Saati 3", QVariant()}},
                  "081000061523590000"},
        BlockCase{"noLimitIgnoresOtherColumns",
                  {{"Gecis Sinirlama Tipi", 0}, {"Ek Saat", 2}, {"Gecis Sayisi", 255},
                   {"Pazartesi", Yes}, {"Baslangic Saati", time(8, 0)}},
                  "002255000000000000"},
        BlockCase{"nullTypeKeepsNumbers", {{"Ek Saat", 3}, {"Gecis Sayisi", 12}, {"Gun1", Yes}},
                  "003012000000000000"},
        BlockCase{"allColumnsNull", {}, "001000000000000000"},
        BlockCase{"numbersAsText",
                  {{"Gecis Sinirlama Tipi", QStringLiteral("6")}, {"Ek Saat", QStringLiteral("2")},
                   {"Gecis Sayisi", QStringLiteral("7")}, {"Gun9", QStringLiteral("True")}},
                  "062007000100000000"},
        // A number is never cut to its leftmost digits: no block, nothing to send.
        BlockCase{"passCountFourDigitsGivesNoBlock", {{"Gecis Sayisi", 1500}}, "", false},
        BlockCase{"passCount1000GivesNoBlock", {{"Gecis Sayisi", 1000}}, "", false},
        BlockCase{"extraHoursTwoDigitsGiveNoBlock", {{"Ek Saat", 12}}, "", false},
        BlockCase{"typeThreeDigitsGivesNoBlock",
                  weekdays({{"Gecis Sinirlama Tipi", 100}}, {"Pazartesi"}), "", false},
        BlockCase{"passCount999Fits", {{"Gecis Sayisi", 999}, {"Ek Saat", 9}}, "009999000000000000"},
        BlockCase{"typeNineNoData", {{"Gecis Sinirlama Tipi", 9}, {"Gun1", Yes}},
                  "091000000000000000"},
        BlockCase{"numberBeyond16BitsTakesNullDefault",
                  {{"Gecis Sinirlama Tipi", 70000}, {"Gecis Sayisi", 40000}, {"Ek Saat", -40000}},
                  "001000000000000000"},
        BlockCase{"negativeNumbersTakeNullDefaultsNeverASign",
                  {{"Gecis Sinirlama Tipi", -1}, {"Ek Saat", -2}, {"Gecis Sayisi", -5}},
                  "001000000000000000"},
        BlockCase{"unreadableValuesTakeNullDefaults",
                  {{"Gecis Sinirlama Tipi", 1}, {"Gecis Sayisi", QStringLiteral("abc")},
                   {"Baslangic Tarihi", QStringLiteral("not a date")}, {"Bitis Tarihi", date(2016, 1, 1)}},
                  "011000000000010116"}),
    testsupport::caseName);

// The weekday mask is read back in the bit order it is written, so no day moves on a round trip.
class WeekdayRoundTrip : public ::testing::TestWithParam<int> {};

// The parameter is an index into weekdays, where Monday comes first; in the mask Sunday has the
// lowest bit, so builder and parser must convert alike. Wednesday, index 2, travels as bit 3, hex
// 08.
TEST_P(WeekdayRoundTrip, KeepsTheDay)
{
    AccessLimitFields sent;
    sent.limitType = Weekly;
    sent.weekdays[GetParam()] = true;
    sent.mondayStart = QTime(9, 0);
    sent.mondayEnd = QTime(17, 30);

    const AccessLimitFields back = parseAccessLimitBlock(BuildAccessLimitBlock(sent));
    EXPECT_EQ(back.weekdays, sent.weekdays);
    // The limit shares the mask byte with the days, so a Saturday shifted one bit up would show
    // here.
    EXPECT_FALSE(back.dailyHourLimit);

    const QVariantMap columns = receivedColumns(back);
    // Indexed by the day constants, so the order must run from Monday, as 0, to Sunday.
    const char *names[] = {"Pazartesi", "Sali", "Carsamba", "Persembe", "Cuma", "Cumartesi", "Pazar"};
    for (int day = Monday; day <= Sunday; ++day)
        EXPECT_EQ(columns.value(QString::fromLatin1(names[day])).toBool(), day == GetParam()) << names[day];
}

std::string dayName(const ::testing::TestParamInfo<int> &info)
{
    const char *names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    return names[info.param];
}

// Range leaves out its end, hence the + 1 to include Sunday.
INSTANTIATE_TEST_SUITE_P(EveryDay, WeekdayRoundTrip, ::testing::Range(int(Monday), int(Sunday) + 1), dayName);

// Plain TEST uses ::testing::Test as its fixture; the parameterized suite is registered as
// EveryDay/WeekdayRoundTrip, so the shared name does not clash.
TEST(WeekdayRoundTrip, KeepsTheDailyHourLimit)
{
    AccessLimitFields sent;
    sent.limitType = Weekly;
    sent.dailyHourLimit = true;
    const AccessLimitFields back = parseAccessLimitBlock(BuildAccessLimitBlock(sent));
    EXPECT_TRUE(back.dailyHourLimit);
    EXPECT_EQ(back.weekdays, sent.weekdays);
}

// What a received block writes into its row.
QVariant storedTime(int h, int m, int s = 0) { return QDateTime(QDate(1899, 12, 30), QTime(h, m, s)); }
QVariant storedDate(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// Days missing from set are added as false, because a received monthly block writes all 31 flags
// and not just the set ones.
QVariantMap withFlags(QVariantMap columns, const QString &prefix, int first, int last,
                      std::initializer_list<int> set)
{
    for (int i = first; i <= last; ++i)
        columns.insert(prefix + QString::number(i), std::find(set.begin(), set.end(), i) != set.end());
    return columns;
}

QVariantMap weekFlags(QVariantMap columns, std::initializer_list<const char *> set)
{
    for (const char *day : {"Pazartesi", "Sali", "Carsamba", "Persembe", "Cuma", "Cumartesi", "Pazar",
                            "Gunluk Saat Siniri"}) {
        bool on = false;
        // qstrcmp compares characters; equal literals need not share an address, so comparing the
        // pointers could miss a match.
        for (const char *s : set)
            on = on || qstrcmp(s, day) == 0;
        columns.insert(QString::fromLatin1(day), on);
    }
    return columns;
}

const QVariantMap kNumbers5 = {{"Gecis Sinirlama Tipi", 5}, {"Ek Saat", 1}, {"Gecis Sayisi", 0}};
const QVariantMap kNumbers6 = {{"Gecis Sinirlama Tipi", 6}, {"Ek Saat", 1}, {"Gecis Sayisi", 0}};

struct ReceivedCase {
    const char *name;
    QByteArray block;
    QVariantMap columns;
};


class ReceivedBlock : public ::testing::TestWithParam<ReceivedCase> {};

// Map equality covers keys as well as values, so an extra column fails the test, as does a null
// entry for one that should be missing.
TEST_P(ReceivedBlock, WritesTheColumnsOfItsType)
{
    const auto &c = GetParam();
    EXPECT_EQ(receivedColumns(parseAccessLimitBlock(c.block)), c.columns);
}

// A value that cannot be read is left out and the rest is kept: 310213 would be 31 February 2013,
// so that case has an end date but no start date. In monthlyHighBitOfLastMaskIgnored the last mask
// byte C0 holds bits 6 and 7; bit 6 is day 31, bit 7 belongs to no day, and the FFFF after it has
// no effect.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ReceivedBlock,
    ::testing::Values(
        ReceivedCase{"twoDate", "011005010114010116",
                     {{"Gecis Sinirlama Tipi", 1}, {"Ek Saat", 1}, {"Gecis Sayisi", 5},
                      {"Baslangic Tarihi", storedDate(2014, 1, 1)}, {"Bitis Tarihi", storedDate(2016, 1, 1)}}},
        ReceivedCase{"startDate31FebruaryLeftOut", "020003310213311224",
                     {{"Gecis Sinirlama Tipi", 2}, {"Ek Saat", 0}, {"Gecis Sayisi", 3},
                      {"Bitis Tarihi", storedDate(2024, 12, 31)}}},
        ReceivedCase{"twoHourDeny", "041000083000170000",
                     {{"Gecis Sinirlama Tipi", 4}, {"Ek Saat", 1}, {"Gecis Sayisi", 0},
                      {"Baslangic Saati", storedTime(8, 30)}, {"Bitis Saati", storedTime(17, 0)}}},
        ReceivedCase{"twoHourMinute75LeftOut", "031000087500170000",
                     {{"Gecis Sinirlama Tipi", 3}, {"Ek Saat", 1}, {"Gecis Sayisi", 0},
                      {"Bitis Saati", storedTime(17, 0)}}},
        ReceivedCase{"weeklyMask81", "051000810800180000",
                     weekFlags([] { auto c = kNumbers5;
                                    // auto drops the const of kNumbers5, so c is a copy that can
                                    // be added to. Mask 81 is 128 + 1: the daily hour limit and
                                    // Sunday.
                                    c.insert("Pazartesi Baslangic Saati", storedTime(8, 0));
                                    c.insert("Pazartesi Bitis Saati", storedTime(18, 0));
                                    return c; }(),
                               {"Pazar", "Gunluk Saat Siniri"})},
        ReceivedCase{"weeklyMaskNotHexReadsAsNoDay", "051000ZZ0800180000",
                     weekFlags([] { auto c = kNumbers5;
                                    // ZZ spoils just the mask: the times after it are still read,
                                    // and the eight flags are written as false.
                                    c.insert("Pazartesi Baslangic Saati", storedTime(8, 0));
                                    c.insert("Pazartesi Bitis Saati", storedTime(18, 0));
                                    return c; }(), {})},
        ReceivedCase{"weeklyLowerCaseMask", "0510003e2400180000",
                     weekFlags([] { auto c = kNumbers5;
                                    // The start 2400 is no valid time, since hours end at 23, so
                                    // no start column is expected; 3e reads like 3E.
                                    c.insert("Pazartesi Bitis Saati", storedTime(18, 0));
                                    return c; }(),
                               {"Pazartesi", "Sali", "Carsamba", "Persembe", "Cuma"})},
        ReceivedCase{"monthlyFF00007F", "061000FF00007F0000",
                     withFlags(kNumbers6, "Gun", 1, 31, {1, 2, 3, 4, 5, 6, 7, 8, 25, 26, 27, 28, 29, 30, 31})},
        ReceivedCase{"monthlyHighBitOfLastMaskIgnored", "061000010000C0FFFF",
                     withFlags(kNumbers6, "Gun", 1, 31, {1, 31})},
        ReceivedCase{"multiHourSecondsZero", "081000063012001800",
                     {{"Gecis Sinirlama Tipi", 8}, {"Ek Saat", 1}, {"Gecis Sayisi", 0},
                      {"Baslangic Saati 1", storedTime(6, 30)}, {"Baslangic Saati 2", storedTime(12, 0)},
                      {"Baslangic Saati 3", storedTime(18, 0)}}},
        ReceivedCase{"typeNineOnlyNumbers", "091000123456789012",
                     {{"Gecis Sinirlama Tipi", 9}, {"Ek Saat", 1}, {"Gecis Sayisi", 0}}},
        ReceivedCase{"lettersInPassCountLeaveItOut", "0010A0000000000000",
                     {{"Gecis Sinirlama Tipi", 0}, {"Ek Saat", 1}}}),
    testsupport::caseName);

} // namespace
