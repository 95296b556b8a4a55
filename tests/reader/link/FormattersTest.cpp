/*
 * Checks the text that number and string formatters give at their edges: too short, too long,
 * negative and beyond 32 bits. Each table row holds a call and the text it must give, and one
 * parameterised test runs the rows. The conversion that returns a number and not text has its own
 * test at the end.
 */
#include "reader/link/Formatters.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>

using namespace reader;

namespace {

struct FormatCase {
    const char *name;
    // Wrapping the call lets formatters with different parameters share one table, and it runs
    // inside the test body, not when the table is built.
    std::function<QString()> format;
    const char *expected;
};

using testsupport::PrintTo;

class FormatterEdges : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatterEdges, GivesTheFieldText)
{
    EXPECT_EQ(GetParam().format(), QString::fromLatin1(GetParam().expected));
}

// The formatters differ in what happens to text that does not fit. Device ids are filled to three
// places but never cut, so 1000 stays "1000". Zero padding cuts from the right: 2024 in width 2
// gives "20", and -1234567890 in width 10 loses its last digit. The fill goes before the minus
// sign, giving "0-5". Values outside 0 to 255 give "00" in ByteToHex2. Space padding trims spaces
// first but keeps tabs.
const FormatCase kCases[] = {
    {"DeviceIdOneDigit", [] { return FormatDeviceId(7); }, "007"},
    {"DeviceIdTwoDigits", [] { return FormatDeviceId(42); }, "042"},
    {"DeviceIdZero", [] { return FormatDeviceId(0); }, "000"},
    {"DeviceId255", [] { return FormatDeviceId(255); }, "255"},
    {"DeviceId300", [] { return FormatDeviceId(300); }, "300"},
    {"DeviceId1000NotCut", [] { return FormatDeviceId(1000); }, "1000"},
    {"DeviceIdNegativeTwoCharacters", [] { return FormatDeviceId(-1); }, "-1"},
    {"ByteToHex2Ten", [] { return ByteToHex2(10); }, "0A"},
    {"ByteToHex2Max", [] { return ByteToHex2(255); }, "FF"},
    {"ByteToHex2Above", [] { return ByteToHex2(256); }, "00"},
    {"ByteToHex2Negative", [] { return ByteToHex2(-1); }, "00"},
    {"ZeroPaddedFilled", [] { return FormatZeroPadded(5, 3); }, "005"},
    {"ZeroPaddedYearKeepsLeadingDigits", [] { return FormatZeroPadded(2024, 2); }, "20"},
    {"ZeroPaddedFillBeforeMinus", [] { return FormatZeroPadded(-5, 3); }, "0-5"},
    {"ZeroPaddedWidthZero", [] { return FormatZeroPadded(123, 0); }, ""},
    {"ZeroPaddedExactWidth", [] { return FormatZeroPadded(254, 3); }, "254"},
    {"ZeroPaddedVarNegativeCard", [] { return FormatZeroPaddedVar(-1234567890LL, 10); }, "-123456789"},
    {"ZeroPaddedVar32Bit", [] { return FormatZeroPaddedVar(4000789, 10); }, "0004000789"},
    {"SpacePaddedTrimsAndFills", [] { return FormatSpacePadded(QStringLiteral("  ab "), 4); }, "ab  "},
    {"SpacePaddedCuts", [] { return FormatSpacePadded(QStringLiteral("ABCDEFGHIJKLMNOPQR"), 16); }, "ABCDEFGHIJKLMNOP"},
    {"SpacePaddedEmpty", [] { return FormatSpacePadded(QString(), 16); }, "                "},
    {"SpacePaddedKeepsTabs", [] { return FormatSpacePadded(QStringLiteral("\tx"), 3); }, "\tx "},
    {"UnsignedPaddedMinusOne", [] { return FormatUnsignedPadded(-1, 10); }, "4294967295"},
    {"UnsignedPaddedCut", [] { return FormatUnsignedPadded(-1, 5); }, "42949"},
    {"UnsignedPaddedFilled", [] { return FormatUnsignedPadded(7, 5); }, "00007"},
    {"LongToHex8Byte", [] { return LongToHex8(255); }, "000000FF"},
    {"LongToHex8MinusOne", [] { return LongToHex8(-1); }, "FFFFFFFF"},
    {"LongToHex8Zero", [] { return LongToHex8(0); }, "00000000"},
    {"UnsignedLongToStrMinusTwo", [] { return UnsignedLongToStr(-2); }, "4294967294"},
    {"UnsignedLongToStrPositive", [] { return UnsignedLongToStr(65535); }, "65535"},
    {"DoubleToHexZero", [] { return DoubleToHex(0); }, "0"},
    {"DoubleToHexByte", [] { return DoubleToHex(255); }, "FF"},
    {"DoubleToHexMaxUnsigned", [] { return DoubleToHex(4294967295.0); }, "FFFFFFFF"},
    {"DoubleToHexTenDigitCard", [] { return DoubleToHex(9999999999.0); }, "2540BE3FF"},
};

INSTANTIATE_TEST_SUITE_P(Link, FormatterEdges, ::testing::ValuesIn(kCases),
                         testsupport::caseName);

// A negative 32-bit value is read as the unsigned number with the same bits, which means adding
// 4294967296: -1 becomes 4294967295. The result is a double because these values do not fit a
// signed 32-bit integer.
TEST(LongToUnsigned, NegativeValuesReadAsUnsigned)
{
    EXPECT_EQ(LongToUnsigned(-1), 4294967295.0);
    // The lowest 32-bit value is written as a subtraction because 2147483648 by itself does not
    // fit an int, and the minus sign is applied only afterwards.
    EXPECT_EQ(LongToUnsigned(-2147483647 - 1), 2147483648.0);
    EXPECT_EQ(LongToUnsigned(12), 12.0);
}

} // namespace
