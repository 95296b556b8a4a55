/*
 * Checks how the NumericText functions turn operator text and doubles into numbers. Two
 * table-driven suites feed them texts: one compares a lenient reading of the leading number with a
 * strict reading of the same text, the other tests whole numbers held to a range. Plain tests then
 * cover negative ranges, the 16-bit and 32-bit limits, rounding of halves and the trimming of
 * blanks. In the strict readings std::nullopt means that there is no value, which keeps a typed 0
 * apart from a text that is no number.
 */
#include "suite/NumericText.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

using namespace NumericText;

namespace {

struct TextCase {
    const char *name;
    QString text;
    // Expected from leadingValue, which reads as far as the text goes on as a number and gives 0
    // if it does not start as one. Blanks inside are skipped, so "1 2" gives 12.
    double leading;
    // Expected from numericValue, which needs the whole text to be one number: "1.2.3" has 1.2 as
    // its leading value but no value here.
    std::optional<double> whole;
};

class NumberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTest, ReadsTheNumberOfAText)
{
    EXPECT_EQ(leadingValue(GetParam().text), GetParam().leading);
    EXPECT_EQ(numericValue(GetParam().text), GetParam().whole);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberTextTest,
    ::testing::Values(TextCase{"plain", QStringLiteral("42"), 42, 42},
                      TextCase{"blanksAround", QStringLiteral("  42 "), 42, 42},
                      TextCase{"blanksInside", QStringLiteral("1 2"), 12, std::nullopt},
                      TextCase{"trailingLetters", QStringLiteral("12abc"), 12, std::nullopt},
                      TextCase{"letters", QStringLiteral("abc"), 0, std::nullopt},
                      TextCase{"empty", QString(), 0, std::nullopt},
                      TextCase{"negativeFraction", QStringLiteral("-3.5"), -3.5, -3.5},
                      TextCase{"leadingPoint", QStringLiteral(".5"), 0.5, 0.5},
                      TextCase{"secondPointStops", QStringLiteral("1.2.3"), 1.2, std::nullopt},
                      TextCase{"signOnly", QStringLiteral("-"), 0, std::nullopt}),
    testsupport::caseName);

// An integer field typed by the operator: only a whole number written plainly is a value, and
// the range applies to that value, not to the leading digits.
struct TypedCase {
    const char *name;
    const char *text;
    std::optional<qint64> value; // in 1..60000
};

class TypedWholeTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedWholeTest, TakesWholeNumbersOnly)
{
    // Both limits belong to the range: "1" and "60000" are taken, "0" and "60001" are not.
    // fromUtf8 is needed because the table also holds digits of other scripts.
    EXPECT_EQ(typedWhole(QString::fromUtf8(GetParam().text), 1, 60000), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedWholeTest,
    ::testing::Values(TypedCase{"Plain", "42", 42}, TypedCase{"BlanksAround", "  42 ", 42},
                      TypedCase{"LeadingZeros", "0042", 42}, TypedCase{"Plus", "+7", 7},
                      TypedCase{"Lowest", "1", 1}, TypedCase{"Highest", "60000", 60000},
                      TypedCase{"BelowRange", "0", std::nullopt},
                      TypedCase{"AboveRange", "60001", std::nullopt},
                      TypedCase{"CommaFraction", "60000,6", std::nullopt},
                      TypedCase{"CommaHalf", "3,5", std::nullopt},
                      TypedCase{"PointFraction", "1.5", std::nullopt},
                      TypedCase{"PointZero", "5.0", std::nullopt},
                      TypedCase{"Exponent", "5e1", std::nullopt},
                      TypedCase{"Letters", "abc", std::nullopt},
                      TypedCase{"DigitsThenLetters", "12ab", std::nullopt},
                      TypedCase{"ArabicIndicDigits", "٥٠", std::nullopt},
                      TypedCase{"ExtendedArabicIndicDigits", "۵۰", std::nullopt},
                      TypedCase{"FullWidthDigits", "５０", std::nullopt},
                      TypedCase{"Negative", "-5", std::nullopt},
                      TypedCase{"SignOnly", "-", std::nullopt},
                      TypedCase{"BlankInside", "1 2", std::nullopt},
                      TypedCase{"Empty", "", std::nullopt},
                      TypedCase{"Blanks", "   ", std::nullopt},
                      TypedCase{"TenDigits", "2147483648", std::nullopt},
                      TypedCase{"TwentyNines", "99999999999999999999", std::nullopt},
                      TypedCase{"TwelveDigits", "123456789012", std::nullopt}),
    testsupport::caseName);

TEST(TypedWholeRange, NegativeNumbersWhereTheRangeHasThem)
{
    // The table above refuses "-5" for the range 1..60000; here the same text is a value, so it is
    // the range and not the sign that decides.
    EXPECT_EQ(typedWhole(QStringLiteral("-5"), -10, 10), -5);
    EXPECT_EQ(typedWhole(QStringLiteral("-11"), -10, 10), std::nullopt);
    EXPECT_EQ(wholeValue16(QStringLiteral("-32768")), qint16(-32768));
    EXPECT_EQ(wholeValue16(QStringLiteral("32768")), std::nullopt);
    EXPECT_EQ(wholeValue16(QStringLiteral("12.0")), std::nullopt);
    // Rounding first would give 30, which lies in 1..30. The fraction has to be refused before the
    // range is looked at.
    EXPECT_EQ(wholeValueIn(QStringLiteral("29.6"), 1, 30), std::nullopt);
    EXPECT_EQ(wholeValueIn(QStringLiteral("30"), 1, 30), 30);
}

TEST(NumberTextRounding, HalvesGoToTheEvenNeighbour)
{
    // Rounding halves up would give 3, so this value tells the two rules apart; 3.5 gives 4 under
    // both.
    EXPECT_EQ(toInt16(2.5), qint16(2));
    EXPECT_EQ(toInt16(3.5), qint16(4));
    EXPECT_EQ(toInt16(-2.5), qint16(-2));
    EXPECT_EQ(toInt32(99999999.4), 99999999);
}

TEST(NumberTextRounding, ValuesOutsideTheWidthHaveNone)
{
    // The width is tested after rounding. 32767.4 becomes 32767 and fits, 32767.5 goes to the even
    // 32768 and does not, and -32768.5 goes to the even -32768, which still fits.
    EXPECT_EQ(toInt16(32767.4), qint16(32767));
    EXPECT_EQ(toInt16(32767.5), std::nullopt);
    EXPECT_EQ(toInt16(-32768.5), qint16(-32768));
    EXPECT_EQ(toInt16(40000), std::nullopt);
    // 2147483648 is 2^31, one more than the largest qint32.
    EXPECT_EQ(toInt32(2147483648.0), std::nullopt);
}

TEST(NumberTextTrim, OnlyBlanksAreCut)
{
    EXPECT_EQ(trimBlanks(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    // A tab is not a blank here: it stays in front while the space at the end goes.
    EXPECT_EQ(trimBlanks(QStringLiteral("\ta ")), QStringLiteral("\ta"));
    // QString's == treats null and empty alike, so this holds for either result.
    EXPECT_EQ(trimBlanks(QStringLiteral("   ")), QString());
}

} // namespace
