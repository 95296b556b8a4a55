#include "platform/text/Digits.h"
#include "platform/text/DisplayDate.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// A case run in an interface language, the program's own kept around it.
template <class Case>
class InLanguage : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { QLocale::setDefault(kept); }
    QLocale kept;
};

struct DateCase {
    const char *name;
    const char *locale;
    const char *written;
};

class DisplayDates : public InLanguage<DateCase> {};

// One moment as each interface language writes it: the locale's order and separators, always
// the whole year, two-digit days and months, and the seconds.
TEST_P(DisplayDates, WriteTheWholeYearAndTheSecondsInTheLocalesOrder)
{
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(platform::DisplayDateTime(moment), QString::fromUtf8(GetParam().written));
    EXPECT_EQ(platform::DisplayDateTime(moment),
              platform::DisplayDate(moment.date()) + QLatin1Char(' ') + platform::DisplayTime(moment.time()));
    // The widest text is at least as long as any other.
    EXPECT_GE(platform::WidestDisplayDateTime().size(), platform::DisplayDateTime(moment).size());
}

// The samples a column of dates is measured on hold a morning and an afternoon of each
// month: in a font the mark with fewer letters can be the wider.
TEST(DisplayDateSamples, HoldTheMorningAndTheAfternoonOfEachMonth)
{
    const QLocale kept;
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    const QStringList samples = platform::DisplayDateTimeSamples();
    QLocale::setDefault(kept);
    EXPECT_EQ(samples.size(), 24);
    EXPECT_EQ(samples.filter(QStringLiteral(" AM")).size(), 12);
    EXPECT_EQ(samples.filter(QStringLiteral(" PM")).size(), 12);
    EXPECT_TRUE(samples.contains(QStringLiteral("12/28/2028 10:58:58 PM")));
}

INSTANTIATE_TEST_SUITE_P(Languages, DisplayDates,
                         ::testing::Values(DateCase{"Turkish", "tr", "05.03.2024 14:07:09"},
                                           DateCase{"English", "en", "03/05/2024 02:07:09 PM"},
                                           DateCase{"Russian", "ru", "05.03.2024 14:07:09"},
                                           DateCase{"Spanish", "es", "05/03/2024 14:07:09"},
                                           DateCase{"Polish", "pl", "05.03.2024 14:07:09"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct NumberCase {
    const char *name;
    const char *locale;
    qint64 value;
    const char *written;
};

class DisplayNumbers : public InLanguage<NumberCase> {};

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
