// LogCollector reads the same language database: its grid in every language, whole, and
// mirrored in Arabic.
#include "tests/data/LanguageDb.h"

#include "collector/frmTransferRecordsV10.h"
#include "suite/Language.h"
#include "suite/ProgConfig.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WindowFit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QPalette>
#include <QScrollBar>
#include <QTableWidget>

#include <gtest/gtest.h>

using collector::frmTransferRecordsV10;

namespace {

// Each round writes one language index to the settings file, loads a fresh window from it and
// compares the grid with the wording in the shipped table. The same window is then shown, so that
// its texts can be measured, and at last disabled to look at its step list.
TEST(CollectorLanguage, TheGridIsInTheLanguageOfTheSettingsFile)
{
    testsupport::ScriptedPrompt prompt;
    testsupport::TempFolder folder;
    // The shipped databases are used, because the widths below mean something only with the real
    // texts.
    ASSERT_TRUE(folder.copyFromProgram(QStringLiteral("TQ200IP_DB10.mdb")));
    ASSERT_TRUE(folder.copyFromProgram(Language::fileName()));
    langdb::ShippedTables shipped;
    ASSERT_TRUE(shipped.open());

    for (int index = 0; index < Language::LanguageCount; ++index) {
        const QString column = Language::columnNames().at(index);
        SCOPED_TRACE(column.toStdString());
        ProgConfigRecord config;
        config.LanguageIndex = qint16(index);
        ASSERT_TRUE(SaveProgConfig(folder.path(), config));
        // A new window for each language: the setting takes effect in Form_Load, after the file
        // has been saved.
        frmTransferRecordsV10 window(folder.path());
        ASSERT_EQ(window.Form_Load(), frmTransferRecordsV10::LoadResult::Loaded);
        auto cell = [&window](int row, int c) { return window.FlexReader->item(row, c)->text(); };
        EXPECT_EQ(cell(0, 0), shipped.wording(QStringLiteral("Cihaz ID"), column));
        EXPECT_EQ(cell(0, 1), shipped.wording(QStringLiteral("Port Tipi"), column));
        EXPECT_EQ(cell(0, 2), shipped.wording(QStringLiteral("Aktif"), column));
        // No Config.cfg: every reader is inactive.
        EXPECT_EQ(cell(1, 2), shipped.wording(QStringLiteral("Hayır"), column));
        // If the table and the grid were both empty the comparisons above would agree, so one
        // caption must have a text.
        EXPECT_FALSE(cell(0, 1).isEmpty());

        // Shown, every caption and every cell is whole; in Arabic the window is mirrored.
        window.show();
        // Layout requests are posted events, and handling one can post another for a parent or
        // child. Several passes let nested layouts settle before anything is measured.
        for (int pass = 0; pass < 8; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList findings = testsupport::cutCaptions(&window) + testsupport::overlaps(&window);
        // The header and one device row are enough for the widths, as they hold the captions, a
        // port type and a state word.
        for (int row = 0; row < 2; ++row)
            for (int c = 0; c < 3; ++c) {
                const QTableWidgetItem *item = window.FlexReader->item(row, c);
                // Measured in the item's own font, since bold cells need more room. A text of 80
                // px in a column of 75 px becomes a finding.
                const int needs = QFontMetrics(item->font()).horizontalAdvance(item->text());
                if (needs > window.FlexReader->columnWidth(c))
                    findings << QStringLiteral("FlexReader cell \"%1\" needs %2 px, has %3")
                                    .arg(item->text()).arg(needs).arg(window.FlexReader->columnWidth(c));
            }
        // A visible scroll bar means that the columns together are wider than the grid, even if
        // each text fits its own column.
        if (window.FlexReader->horizontalScrollBar()->isVisible())
            findings << QStringLiteral("FlexReader hides columns");
        // Index 2 is the Arabic column, the one for which the window must be mirrored.
        if (index == 2) {
            if (window.layoutDirection() != Qt::RightToLeft)
                findings << QStringLiteral("not right to left");
            findings << testsupport::fixedPlaces(&window);
        }
        // The findings of a language are gathered first, so one run names them all.
        EXPECT_TRUE(findings.isEmpty()) << findings.join(QStringLiteral("\n  ")).toStdString();

        // While a run keeps the window disabled, its step list reads as in an enabled one.
        window.setEnabled(false);
        const QPalette steps = window.lstProcess->palette();
        // The list is really disabled along with its window, so the palette comparison below is
        // about the state the user sees.
        EXPECT_FALSE(window.lstProcess->isEnabled());
        EXPECT_EQ(steps.color(QPalette::Disabled, QPalette::Text), steps.color(QPalette::Active, QPalette::Text));
    }
    // The direction belongs to the whole application and would otherwise carry over into later
    // tests of the same process.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

} // namespace
