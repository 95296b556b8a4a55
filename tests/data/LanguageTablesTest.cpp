// A language database that lacks one of its tables: both programs say which table they could
// not read, naming the language database, and go on with that table's texts in Turkish.
#include "tests/data/LanguageDb.h"

#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "collector/frmTransferRecordsV10.h"
#include "platform/db/Connection.h"
#include "suite/Language.h"
#include "suite/ProgConfig.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextReading.h"

#include <QApplication>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum class Program { CardAdmin, LogCollector };

// One row is one run. The language number serves twice, as the LanguageIndex saved for the program
// and as the index into Language::columnNames(); 0 stands for Turkish.
struct MissingTableCase {
    const char *name;
    Program program;
    const char *table;
    int language;
};

using testsupport::PrintTo;

// ChLS is also dropped with Turkish chosen (language 0), because the message is expected even when
// the fallback changes no wording.
const MissingTableCase kMissingTables[] = {
    {"CardAdminWithoutChPOInEnglish", Program::CardAdmin, "ChPO", 1},
    {"CardAdminWithoutChPOInArabic", Program::CardAdmin, "ChPO", 2},
    {"CardAdminWithoutChLSInEnglish", Program::CardAdmin, "ChLS", 1},
    {"CardAdminWithoutChLSInArabic", Program::CardAdmin, "ChLS", 2},
    {"CardAdminWithoutChLSInTurkish", Program::CardAdmin, "ChLS", 0},
    {"LogCollectorWithoutChPOInRussian", Program::LogCollector, "ChPO", 9},
    {"LogCollectorWithoutChLSInEnglish", Program::LogCollector, "ChLS", 1},
    {"LogCollectorWithoutChLSInArabic", Program::LogCollector, "ChLS", 2},
};

class MissingLanguageTable : public ::testing::TestWithParam<MissingTableCase> {
protected:
    // Builds a program folder from copies, so the table is dropped from a copy and the tables
    // behind shipped still hold the real translations to compare with.
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        appdb::startWithCleanSettings(settingsDir.path(), QStringLiteral("CardAdminLanguageTests"), 2468);
        ASSERT_TRUE(folder.copyFromProgram(QStringLiteral("TQ200IP_DB10.mdb")));
        ASSERT_TRUE(folder.copyFromProgram(Language::fileName()));
        ASSERT_TRUE(shipped.open());
        platform::db::Connection db;
        ASSERT_TRUE(db.open(languageFile()));
        // A table name cannot be bound as an SQL parameter, so it is joined into the statement.
        // Zero passes because DROP TABLE affects no rows; a negative result stops the case here.
        ASSERT_GE(db.execute(QStringLiteral("DROP TABLE ") + QLatin1String(GetParam().table)), 0);
        // Closed before the program under test opens the same file.
        db.close();
        ProgConfigRecord config;
        config.LanguageIndex = qint16(GetParam().language);
        ASSERT_TRUE(SaveProgConfig(folder.path(), config));
    }

    // The layout direction belongs to the whole application, so a right-to-left language would
    // otherwise carry over into the next case.
    void TearDown() override { QApplication::setLayoutDirection(Qt::LeftToRight); }

    QString languageFile() const { return folder.file(Language::fileName()); }

    // A text of ChLS as the program shows it without that table (Turkish), or with it.
    QString shown(const QString &turkish) const
    {
        // With ChPO dropped and language 1, the wording comes from the column at index 1; with
        // ChLS dropped and language 2, the Turkish text itself is expected.
        if (QLatin1String(GetParam().table) == QLatin1String("ChLS") || GetParam().language == 0)
            return turkish;
        return const_cast<langdb::ShippedTables &>(shipped).wording(
            turkish, Language::columnNames().at(GetParam().language));
    }

    QTemporaryDir settingsDir;
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    langdb::ShippedTables shipped;
};

TEST_P(MissingLanguageTable, IsSaidWithTheDatabaseAndTheProgramGoesOnInTurkish)
{
    const MissingTableCase &c = GetParam();
    if (c.program == Program::CardAdmin) {
        ProgramStart start(folder.path());
        start.setLoginHook(appdb::loginAs(QStringLiteral("admin"), QStringLiteral("2468")));
        ASSERT_TRUE(start.begin());
        // The message must already be there after begin(), before the main window is asked for.
        // Exactly one is allowed, which also keeps first() below from meeting an empty list.
        ASSERT_EQ(prompt.shown.size(), 1) << prompt.shown.join(QStringLiteral(" | ")).toStdString();
        start.splashFinished();
        frmMain *window = start.mainWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(start.loadResult(), frmMain::LoadResult::Loaded);
        // The captions of the table that was not read are the Turkish ones.
        if (QLatin1String(c.table) == QLatin1String("ChPO"))
            EXPECT_EQ(window->TabMain->tabText(0), QStringLiteral("Cihaz Ayarları"));
        else
            EXPECT_EQ(window->FlexReader->horizontalHeaderItem(1)->text(), QStringLiteral("Port Tipi"));
    } else {
        collector::frmTransferRecordsV10 window(folder.path());
        ASSERT_EQ(window.Form_Load(), collector::frmTransferRecordsV10::LoadResult::Loaded);
        ASSERT_EQ(prompt.shown.size(), 1) << prompt.shown.join(QStringLiteral(" | ")).toStdString();
        // Row 0 of this grid holds the captions. They come from ChLS, so without ChPO in language
        // 9 the translated caption is still expected: losing one table must not cost the other's
        // texts.
        EXPECT_EQ(window.FlexReader->item(0, 1)->text(), shown(QStringLiteral("Port Tipi")));
    }

    const QString message = prompt.shown.first();
    // The message's own words are ChLS texts too. Without ChPO in language 1 it is expected in
    // that language; without ChLS it starts "Dil seçenekleri veritabanındaki tablo okunamadı: ChLS
    // (".
    const QString failed = shown(QStringLiteral("Dil seçenekleri veritabanındaki tablo okunamadı"));
    EXPECT_TRUE(message.startsWith(failed + QStringLiteral(": ") + QLatin1String(c.table) + QStringLiteral(" (")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(shown(QStringLiteral("Bu tablodaki metinler Türkçe gösterilecek")) + QLatin1Char('.')))
        << message.toStdString();
    // Right-to-left words around a file path can reorder its parts on screen, so the path is
    // checked under the layout direction and font the program left in force.
    EXPECT_TRUE(testsupport::readsLeftToRight(message, languageFile(), QApplication::layoutDirection(),
                                              QApplication::font()))
        << message.toStdString();
}

// Each row runs with a fixture of its own. GoogleTest needs the generated names to be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Tables, MissingLanguageTable, ::testing::ValuesIn(kMissingTables), testsupport::caseName);

} // namespace
