#include "suite/NumericText.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

using namespace NumericText;

namespace {

struct TextCase {
    const char *name;
    QString text;
    double leading;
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

TEST(NumberTextRounding, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(toInt16(2.5), qint16(2));
    EXPECT_EQ(toInt16(3.5), qint16(4));
    EXPECT_EQ(toInt16(-2.5), qint16(-2));
    EXPECT_EQ(toInt32(99999999.4), 99999999);
}

TEST(NumberTextRounding, ValuesOutsideTheWidthHaveNone)
{
    EXPECT_EQ(toInt16(32767.4), qint16(32767));
    EXPECT_EQ(toInt16(32767.5), std::nullopt);
    EXPECT_EQ(toInt16(-32768.5), qint16(-32768));
    EXPECT_EQ(toInt16(40000), std::nullopt);
    EXPECT_EQ(toInt32(2147483648.0), std::nullopt);
}

TEST(NumberTextTrim, OnlyBlanksAreCut)
{
    EXPECT_EQ(trimBlanks(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    EXPECT_EQ(trimBlanks(QStringLiteral("\ta ")), QStringLiteral("\ta"));
    EXPECT_EQ(trimBlanks(QStringLiteral("   ")), QString());
}

} // namespace
