#include "platform/text/Digits.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

struct NumberCase {
    const char *name;
    const char *locale;
    qint64 value;
    const char *written;
};

class DisplayNumbers : public ::testing::TestWithParam<NumberCase> {
protected:
    void TearDown() override { QLocale::setDefault(kept); }
    QLocale kept;
};

// A count as each interface language writes it beside its grids: the language's digits, no
// group separator; typed back in those digits it is the same number.
TEST_P(DisplayNumbers, UseTheLanguagesDigitsAndReadBackAsTheSameNumber)
{
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
    const QString shown = platform::displayNumber(GetParam().value);
    EXPECT_EQ(shown, QString::fromUtf8(GetParam().written));
    if (GetParam().value >= 0)
        EXPECT_EQ(platform::wholeNumber(platform::latinDigits(shown)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Languages, DisplayNumbers,
                         ::testing::Values(NumberCase{"Turkish", "tr", 60000, "60000"},
                                           NumberCase{"English", "en", 1234567, "1234567"},
                                           NumberCase{"Russian", "ru", 1234567, "1234567"},
                                           NumberCase{"ArabicCount", "ar", 705, "٧٠٥"},
                                           NumberCase{"ArabicZero", "ar", 0, "٠"},
                                           NumberCase{"ArabicLargest", "ar", 60000, "٦٠٠٠٠"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LatinDigits, TurnOnlyTheDigitsOfTheArabicScripts)
{
    EXPECT_EQ(platform::latinDigits(u"١٥"), QStringLiteral("15"));
    EXPECT_EQ(platform::latinDigits(u"۰۹"), QStringLiteral("09"));
    EXPECT_EQ(platform::latinDigits(u"a-٣ 7"), QStringLiteral("a-3 7"));
    // Digits of other scripts stay what they are: no number.
    EXPECT_EQ(platform::wholeNumber(platform::latinDigits(u"१२")), std::nullopt);
}

} // namespace
