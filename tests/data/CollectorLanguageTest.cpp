// LogCollector reads the same language database: its grid in every language.
#include "tests/data/LanguageDb.h"

#include "collector/frmTransferRecordsV10.h"
#include "suite/Language.h"
#include "suite/ProgConfig.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"

#include <QTableWidget>

#include <gtest/gtest.h>

using collector::frmTransferRecordsV10;

namespace {

TEST(CollectorLanguage, TheGridIsInTheLanguageOfTheSettingsFile)
{
    testsupport::ScriptedPrompt prompt;
    testsupport::TempFolder folder;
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
        frmTransferRecordsV10 window(folder.path());
        ASSERT_EQ(window.Form_Load(), frmTransferRecordsV10::LoadResult::Loaded);
        auto cell = [&window](int row, int c) { return window.FlexReader->item(row, c)->text(); };
        EXPECT_EQ(cell(0, 0), shipped.wording(QStringLiteral("Cihaz ID"), column));
        EXPECT_EQ(cell(0, 1), shipped.wording(QStringLiteral("Port Tipi"), column));
        EXPECT_EQ(cell(0, 2), shipped.wording(QStringLiteral("Aktif"), column));
        // No Config.cfg: every reader is inactive.
        EXPECT_EQ(cell(1, 2), shipped.wording(QStringLiteral("Hayır"), column));
        EXPECT_FALSE(cell(0, 1).isEmpty());
    }
    EXPECT_TRUE(prompt.shown.isEmpty());
}

} // namespace
