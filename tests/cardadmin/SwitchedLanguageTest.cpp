// After the language menu's switch the pages read as a start in that language shows them: the
// bell calendar's times and durations in its digits, and the print preview's page counter in one
// digit form, that of its page box.

#include "StartedProgram.h"

#include "admin/devices/BellCalendarPage.h"
#include "admin/records/reports/ReportPreview.h"
#include "platform/db/Connection.h"
#include "tests/admin/records/reports/PreviewWatch.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScriptedPrompt.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <set>

namespace {

struct SwitchCase {
    const char *name;
    int start;
    int to; // the language switched to, compared with a start in it
};

using testsupport::PrintTo;

const SwitchCase kSwitches[] = {
    {"ArabicFromTurkish", 0, 2},
    {"TurkishFromArabic", 2, 0},
    {"EnglishFromArabic", 2, 1},
    {"ArabicFromRussian", 9, 2},
};

class SwitchedLanguage : public ::testing::TestWithParam<SwitchCase> {
protected:
    void SetUp() override { ASSERT_TRUE(program.prepare()); }
    void TearDown() override { program.end(); }

    // The program started in the case's first language and switched by the menu.
    frmMain *switched()
    {
        frmMain *window = program.start(GetParam().start);
        if (!window)
            return nullptr;
        window->show();
        window->mnuChangeLanguage[GetParam().to]->trigger();
        return window;
    }

    testsupport::ScriptedPrompt prompt;
    cardadmintest::StartedProgram program;
};

// What the bell page shows of Monday's slots: each slot's caption, time and duration.
QStringList bellTexts(frmMain *window)
{
    const BellCalendarPage *page = window->bellCalendarPage();
    QStringList texts;
    for (int i = 0; i < BellSlot::SlotCount; ++i)
        texts << page->chkTimeUsed[i]->text() + QLatin1Char('|') + page->dtTime[i]->text() + QLatin1Char('|')
                     + page->txtRingTime[i]->text();
    return texts;
}

TEST_P(SwitchedLanguage, TheBellPageShowsItsTimesAndDurationsAsAStartInTheLanguage)
{
    {
        platform::db::Connection db;
        ASSERT_TRUE(db.open(program.databaseFile()));
        ASSERT_EQ(db.execute(QStringLiteral("UPDATE ZilTakvimi SET [Zaman-2 Aktif] = True, "
                                            "[Zaman-2 Saat] = #1899-12-30 07:45:00#, [Zaman-2 Sure] = 12 "
                                            "WHERE [Haftanin Gunu] = 1")),
                  1);
    }
    frmMain *fresh = program.start(GetParam().to);
    ASSERT_NE(fresh, nullptr);
    fresh->show();
    const QStringList expected = bellTexts(fresh);
    ASSERT_TRUE(expected.at(1).contains(QLatin1Char('|')));

    frmMain *window = switched();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(bellTexts(window), expected);
    // Its reload reads the same.
    window->bellCalendarPage()->cmdRefreshZilTakvimi->click();
    EXPECT_EQ(bellTexts(window), expected);
}

// The scripts of the digits in a text (Latin digits count as Common).
std::set<QChar::Script> digitScripts(const QString &text)
{
    std::set<QChar::Script> scripts;
    for (const QChar c : text)
        if (c.isDigit())
            scripts.insert(c.script());
    return scripts;
}

TEST_P(SwitchedLanguage, ThePreviewCountsItsPagesInTheDigitsOfItsPageBox)
{
    frmMain *window = switched();
    ASSERT_NE(window, nullptr);
    QString box;
    QString count;
    PreviewWatch watch([&](ReportPreview &preview) {
        box = preview.spnPage->text();
        count = preview.lblPageCount->text();
    });

    window->cmdPrint->click();

    ASSERT_EQ(watch.shown, 1);
    ASSERT_FALSE(digitScripts(box).empty()) << box.toStdString();
    EXPECT_EQ(digitScripts(box + count), digitScripts(box)) << (box + count).toStdString();
    EXPECT_EQ(*digitScripts(box).begin(), GetParam().to == 2 ? QChar::Script_Arabic : QChar::Script_Common);
}

INSTANTIATE_TEST_SUITE_P(Switches, SwitchedLanguage, ::testing::ValuesIn(kSwitches), testsupport::caseName);

} // namespace
