/*
 * Checks that date and time pickers show exactly the text the display functions give for the same
 * value, in left-to-right and right-to-left languages. The fixture sets the application's default
 * locale and layout direction before a test builds its widgets, and puts them back afterwards,
 * since both are shared by the whole program.
 */
#include "platform/text/DisplayDate.h"
#include "platform/ui/PickerFormat.h"

#include <QApplication>
#include <QDateEdit>
#include <QLocale>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct PickerCase {
    const char *name;
    const char *locale;
    Qt::LayoutDirection direction;
};

class PickersReadInOrder : public ::testing::TestWithParam<PickerCase> {
protected:
    void SetUp() override
    {
        // A new default reaches only QLocale objects made after it, so it has to be in place
        // before the pickers are created.
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
        QApplication::setLayoutDirection(GetParam().direction);
    }
    void TearDown() override
    {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QLocale::setDefault(kept);
    }
    // Made with the fixture, before SetUp runs, so it holds the default locale from before the
    // test.
    QLocale kept;
};

// A date and a time picker made in a window of the language's direction show the texts that
// grids and labels show for the same values, and are laid out in the window's direction.
TEST_P(PickersReadInOrder, ShowWhatTheGridsShow)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *time = new QTimeEdit(&window);
    auto *date = new QDateEdit(&window);
    layout->addWidget(time);
    layout->addWidget(date);
    platform::ui::SetPickerFormat(time, platform::DisplayTimeFormat());
    platform::ui::SetPickerFormat(date, platform::DisplayDateFormat());
    window.show();

    // A morning, an evening and a time with seconds: a format that drops the seconds or the half
    // of the day would fail on one of them.
    for (const QTime &t : {QTime(8, 15, 0), QTime(18, 0, 0), QTime(23, 59, 58)}) {
        time->setTime(t);
        EXPECT_EQ(time->text().toStdString(), platform::DisplayTime(t).toStdString());
        // The value must survive the formatting, not only look right.
        EXPECT_EQ(time->time(), t);
    }
    const QDate day(2024, 3, 5);
    date->setDate(day);
    EXPECT_EQ(date->text().toStdString(), platform::DisplayDate(day).toStdString());
    EXPECT_EQ(time->layoutDirection(), GetParam().direction);
    EXPECT_EQ(date->layoutDirection(), GetParam().direction);

    // The window turned the other way and back keeps the order.
    const Qt::LayoutDirection other =
        GetParam().direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft;
    QApplication::setLayoutDirection(other);
    QApplication::setLayoutDirection(GetParam().direction);
    EXPECT_EQ(date->text().toStdString(), platform::DisplayDate(day).toStdString());
    // The picker still holds the last time of the loop, 23:59:58.
    EXPECT_EQ(time->text().toStdString(), platform::DisplayTime(time->time()).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Languages, PickersReadInOrder,
                         ::testing::Values(PickerCase{"Arabic", "ar", Qt::RightToLeft},
                                           PickerCase{"Turkish", "tr", Qt::LeftToRight},
                                           PickerCase{"English", "en", Qt::LeftToRight},
                                           PickerCase{"Russian", "ru", Qt::LeftToRight}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
