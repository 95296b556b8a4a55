#include "platform/text/DisplayDate.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

struct DateCase {
    const char *name;
    const char *locale;
    const char *written;
};

class DisplayDates : public ::testing::TestWithParam<DateCase> {
protected:
    void TearDown() override { QLocale::setDefault(kept); }
    QLocale kept;
};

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

} // namespace
