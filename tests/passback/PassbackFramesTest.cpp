// The set-clock frame from a clock reading and the anti-passback record from the boxes.

#include "passback/PassbackFrames.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

using namespace passback;

namespace {

// Checks the text frames sent to the clock terminals, from the number formatting up to whole
// records. Three tables of cases feed three parameterised tests: one pads or cuts a number, one
// turns a date and time into the set-clock frame, and one turns the form's boxes into the long or
// short record. The padding rows explain many of the record rows, where fields show the same zeros
// and cuts.
struct PadCase {
    const char *name;
    qint32 value;
    qint16 width;
    const char *expected;
};

using testsupport::PrintTo;

class ZeroPaddedLong : public ::testing::TestWithParam<PadCase> {};

TEST_P(ZeroPaddedLong, CutsOrFillsInFront)
{
    EXPECT_EQ(FormatZeroPaddedLong(GetParam().value, GetParam().width),
              QString::fromLatin1(GetParam().expected));
}

// A number that is too long keeps its leading digits: 987 at width 2 gives "98". Zeros go before
// the sign, so -5 at width 3 gives "0-5". The lowest value is written as a subtraction because
// 2147483648 does not fit an int before the minus is applied.
INSTANTIATE_TEST_SUITE_P(
    Rows, ZeroPaddedLong,
    ::testing::Values(PadCase{"FilledToWidth", 1, 6, "000001"},
                      PadCase{"EqualLength", 987, 3, "987"},
                      PadCase{"LongerIsCut", 987, 2, "98"},
                      PadCase{"ZerosBeforeMinus", -5, 3, "0-5"},
                      PadCase{"Zero", 0, 1, "0"},
                      PadCase{"Beyond16Bits", 2000000, 6, "200000"},
                      PadCase{"LowestValue", -2147483647 - 1, 11, "-2147483648"}),
    testsupport::caseName);

struct ClockCase {
    const char *name;
    QDateTime at;
    const char *expected;
};

class ClockFrame : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockFrame, CarriesTheLocalTimeAndWeekday)
{
    const QByteArray frame = ClockBroadcastFrame(GetParam().at);
    EXPECT_EQ(frame, QByteArray(GetParam().expected));
    // Three characters of "%DR", 17 digits, two asterisks and the carriage return make 23.
    EXPECT_EQ(frame.size(), 23);
}

QDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClockFrame,
    ::testing::Values(
        ClockCase{"Tuesday", at(2026, 12, 15, 1, 3, 11), "%DR00015122601031102**\r"},
        ClockCase{"SundayIsZero", at(2026, 12, 13, 23, 59, 59), "%DR00013122623595900**\r"},
        ClockCase{"SaturdayIsSix", at(2027, 1, 2, 0, 0, 0), "%DR00002012700000006**\r"},
        ClockCase{"YearTwoThousand", at(2000, 2, 29, 12, 30, 5), "%DR00029020012300502**\r"},
        ClockCase{"MillisecondsDropped", QDateTime(QDate(2026, 6, 1), QTime(8, 7, 6, 999)),
                  "%DR00001062608070601**\r"}),
    testsupport::caseName);

struct MessageCase {
    const char *name;
    PassbackBoxes boxes;
    const char *expected;
};

// Takes its boxes by value, so the caller's set is unchanged and calls can be nested around
// with().
PassbackBoxes shortForm(PassbackBoxes b)
{
    b.longForm = false;
    return b;
}

// Starts from the default boxes, so a row states just what differs. The plain function pointer
// accepts lambdas that capture nothing.
PassbackBoxes with(void (*change)(PassbackBoxes &))
{
    PassbackBoxes b;
    change(b);
    return b;
}

class MessageFrame : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageFrame, HasTheFormsFields)
{
    const QByteArray frame = PassbackMessageFrame(GetParam().boxes);
    EXPECT_EQ(frame, QByteArray(GetParam().expected));
    // Long: "%APB", 70 digits and "**" with the carriage return, 77 in all. Short: 14 digits, so
    // 21.
    EXPECT_EQ(frame.size(), GetParam().boxes.longForm ? 77 : 21);
}

// After seven zeros the long record gives the zone three places and the ID six; the short one
// gives them two and four. Zone "5678" thus becomes "567" or "56". Text is read as a number first:
// blanks are skipped and reading stops at a letter, so " 1 2x" is 12. Halves round to the even
// neighbour, 2.5 to 2 and 3.5 to 4. In the short form 70000 is held at 32767 and then cut to
// "3276", while the long form carries 99999 whole.
INSTANTIATE_TEST_SUITE_P(
    Rows, MessageFrame,
    ::testing::Values(
        MessageCase{"LongDefaults", PassbackBoxes{},
                    "%APB0000000001000001001100001000010000100001000010000100001000010000100001**\r"},
        MessageCase{"ShortDefaults", shortForm({}), "%APB00000000100011**\r"},
        MessageCase{"LongZoneCut", with([](PassbackBoxes &b) { b.globalZone = "5678"; }),
                    "%APB0000000567000001001100001000010000100001000010000100001000010000100001**\r"},
        MessageCase{"ShortZoneCut",
                    shortForm(with([](PassbackBoxes &b) { b.globalZone = "5678"; })),
                    "%APB00000005600011**\r"},
        MessageCase{"LongIdFilled", with([](PassbackBoxes &b) { b.id = "23456"; }),
                    "%APB0000000001023456001100001000010000100001000010000100001000010000100001**\r"},
        MessageCase{"ShortIdCut", shortForm(with([](PassbackBoxes &b) { b.id = "23456"; })),
                    "%APB0000000012345" "1**\r"},
        MessageCase{"LongIdBeyond16Bits", with([](PassbackBoxes &b) { b.id = "99999"; }),
                    "%APB0000000001099999001100001000010000100001000010000100001000010000100001**\r"},
        MessageCase{"NegativeKeepsSign", with([](PassbackBoxes &b) { b.accessCount = "-5"; }),
                    "%APB00000000010000010-5100001000010000100001000010000100001000010000100001**\r"},
        MessageCase{"DeleteIsZero",
                    shortForm(with([](PassbackBoxes &b) { b.status = PassbackStatus::Delete; })),
                    "%APB0000000010001" "0**\r"},
        MessageCase{"LeftIsTwo",
                    shortForm(with([](PassbackBoxes &b) { b.status = PassbackStatus::Left; })),
                    "%APB0000000010001" "2**\r"},
        MessageCase{"HalfToEvenDown", shortForm(with([](PassbackBoxes &b) { b.id = "2.5"; })),
                    "%APB0000000010002" "1**\r"},
        MessageCase{"HalfToEvenUp", shortForm(with([](PassbackBoxes &b) { b.id = "3.5"; })),
                    "%APB0000000010004" "1**\r"},
        MessageCase{"NoNumberIsZero", shortForm(with([](PassbackBoxes &b) { b.id = "abc"; })),
                    "%APB0000000010000" "1**\r"},
        MessageCase{"BlanksSkipped", shortForm(with([](PassbackBoxes &b) { b.id = " 1 2x"; })),
                    "%APB0000000010012" "1**\r"},
        MessageCase{"LocalZonesInOrder",
                    with([](PassbackBoxes &b) {
                        // Values 11 to 18 differ per zone, so a swapped pair would show. They fill
                        // the last eight of the ten five-digit fields, as 00011 to 00018.
                        for (int i = 0; i < 8; ++i)
                            b.localCap[i] = QString::number(i + 11);
                    }),
                    "%APB0000000001000001001100001000010001100012000130001400015000160001700018**\r"},
        MessageCase{"BeyondRangeHeld", shortForm(with([](PassbackBoxes &b) { b.id = "70000"; })),
                    "%APB0000000013276" "1**\r"}),
    testsupport::caseName);

} // namespace
