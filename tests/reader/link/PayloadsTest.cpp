// The payload fields of the command frames.

#include "reader/link/Payloads.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

using namespace reader;

namespace {

// A moment and the payload expected for it: two digits each of day, month, year, hour, minute and
// second, then a two-digit weekday number.
struct ClockCase {
    const char *name;
    QDateTime at;
    const char *serial;
    const char *tcp;
};

using testsupport::PrintTo;

class ClockPayloads : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockPayloads, CountTheWeekdayFromSundayOnSerialAndFromMondayOnTcp)
{
    // Both calls get the same moment, so only the last two digits may differ. Sunday 15 December
    // 2024 at 10:30:05 gives "151224103005" followed by "00" here and by "06" when the week starts
    // on Monday.
    EXPECT_EQ(ClockPayload(GetParam().at, WeekStart::Sunday), QByteArray(GetParam().serial));
    EXPECT_EQ(ClockPayload(GetParam().at, WeekStart::Monday), QByteArray(GetParam().tcp));
}

// Sunday and Monday stand on either side of the point where one count wraps while the other goes
// on; Saturday gives the highest number of the Sunday count, 06.
const ClockCase kClocks[] = {
    {"Sunday", QDateTime(QDate(2024, 12, 15), QTime(10, 30, 5)), "15122410300500", "15122410300506"},
    {"Monday", QDateTime(QDate(2024, 12, 16), QTime(0, 0, 0)), "16122400000001", "16122400000000"},
    {"Saturday", QDateTime(QDate(2000, 1, 1), QTime(23, 59, 59)), "01010023595906", "01010023595905"},
};

INSTANTIATE_TEST_SUITE_P(Link, ClockPayloads, ::testing::ValuesIn(kClocks),
                         testsupport::caseName);

struct TextCase {
    const char *name;
    QString text;
    bool safe;
};

class FrameText : public ::testing::TestWithParam<TextCase> {};

TEST_P(FrameText, RefusesTheFramesOwnAndControlCharacters)
{
    EXPECT_EQ(IsFrameSafeText(GetParam().text), GetParam().safe);
}

// Letters outside ASCII pass, yet U+0085 is refused, so the check can't be a plain upper limit on
// the character code. The Nul row is a string of length one, unlike the Empty row, which is
// accepted.
const TextCase kTexts[] = {
    {"PlainText", QStringLiteral("Hoş geldiniz 1-2"), true},
    {"Empty", QString(), true},
    {"Percent", QStringLiteral("100%"), false},
    {"Dollar", QStringLiteral("$UR"), false},
    {"Asterisk", QStringLiteral("a*b"), false},
    {"CarriageReturn", QStringLiteral("a\rb"), false},
    {"LineFeed", QStringLiteral("a\nb"), false},
    {"Tab", QStringLiteral("a\tb"), false},
    {"Delete", QString(QChar(0x7F)), false},
    {"TurkishName", QStringLiteral("Şükrü Güneş İğdır"), true},
    {"Punctuation", QStringLiteral("O'Neil-Ak (2.) #1 & €"), true},
    {"Nul", QString(QChar(0)), false},
    {"C1Control", QString(QChar(0x85)), false},
};

INSTANTIATE_TEST_SUITE_P(Link, FrameText, ::testing::ValuesIn(kTexts),
                         testsupport::caseName);

TEST(LcdMessagePayload, TrimsFillsAndCutsEachLine)
{
    // Each line is trimmed before it is filled with spaces to 16 characters, and an empty line
    // still takes its 16. The time follows as three digits.
    EXPECT_EQ(LcdMessagePayload(QStringLiteral(" abc "), QString(), 5),
              QByteArray("abc") + QByteArray(13, ' ') + QByteArray(16, ' ') + "005");
    // The 19 letters are cut after P, the sixteenth; 999 is the largest time that fits its three
    // digits.
    EXPECT_EQ(LcdMessagePayload(QStringLiteral("ABCDEFGHIJKLMNOPQRS"), QStringLiteral("x"), 999),
              QByteArray("ABCDEFGHIJKLMNOP") + "x" + QByteArray(15, ' ') + "999");
}

TEST(CounterPayloads, UserNumberIsFilledToFiveDigits)
{
    EXPECT_EQ(UserNumberPayload(7), "00007");
    EXPECT_EQ(UserNumberPayload(99999), "99999");
    // The user number takes five digits and each of the other values three: 00007, 001, 020, 254.
    EXPECT_EQ(WriteCounterPayload(7, 1, 20, 254), "00007001020254");
}

TEST(BellSlotPayloads, HoldDaySlotFlagDurationAndBcdTime)
{
    // The fields are 2, 07, 1, 05, 08 and 30. Hour and minute are passed as BCD, so 0x08 appears
    // as "08".
    EXPECT_EQ(BellSlotBlock(2, 7, 1, 5, 0x08, 0x30), "2071050830");
    EXPECT_EQ(BellSlotBlock(7, 24, 0, 99, 0x23, 0x59), "7240992359");
    // An hour or minute that is no BCD byte, here 256 and -1, is written as "00" and the block is
    // still given, unlike the number fields, which make the whole payload fail.
    EXPECT_EQ(BellSlotBlock(1, 1, 1, 1, 256, -1), "1011010000");
    EXPECT_EQ(BellSlotRequestPayload(2, 7), "207");
}

// A number field never carries a sign or a number cut to its first digits: the payload is
// refused whole.
struct UnfitCase {
    const char *name;
    // A lambda converts to this pointer only if it returns exactly this type, so a row can call
    // only a builder that returns the optional itself.
    std::optional<QByteArray> (*payload)();
};

class UnfitNumber : public ::testing::TestWithParam<UnfitCase> {};

TEST_P(UnfitNumber, GivesNoPayload)
{
    // Comparing with nullopt tells a refusal from a payload that is merely empty.
    EXPECT_EQ(GetParam().payload(), std::nullopt);
}

// Each row puts one value out of range and keeps the others valid, so the refusal can be traced to
// that field. A duration of 123, for example, must not be sent as "12".
const UnfitCase kUnfit[] = {
    {"BellDurationNegative", [] { return BellSlotBlock(1, 2, 1, -5, 0x03, 0x04); }},
    {"BellDurationThreeDigits", [] { return BellSlotBlock(7, 24, 0, 123, 0x23, 0x59); }},
    {"BellDayTwoDigits", [] { return BellSlotBlock(10, 1, 1, 5, 0x08, 0x30); }},
    {"BellSlotThreeDigits", [] { return BellSlotBlock(1, 100, 1, 5, 0x08, 0x30); }},
    {"BellFlagNegative", [] { return BellSlotBlock(1, 1, -1, 5, 0x08, 0x30); }},
    {"BellRequestSlotNegative", [] { return BellSlotRequestPayload(1, -2); }},
    {"LcdTimeFourDigits", [] { return LcdMessagePayload(QStringLiteral("a"), QString(), 1000); }},
    {"LcdTimeNegative", [] { return LcdMessagePayload(QStringLiteral("a"), QString(), -3); }},
    {"UserNumberSixDigits", [] { return UserNumberPayload(654321); }},
    {"UserNumberNegative", [] { return UserNumberPayload(-1); }},
    {"CounterNegative", [] { return WriteCounterPayload(7, 1, -20, 254); }},
    {"CounterFourDigits", [] { return WriteCounterPayload(7, 1000, 0, 0); }},
};

INSTANTIATE_TEST_SUITE_P(Link, UnfitNumber, ::testing::ValuesIn(kUnfit), testsupport::caseName);

} // namespace
