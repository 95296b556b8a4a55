// CardAdmin's first start in a new program folder, as the operator meets it: on a full disk the
// start says which file cannot be written before any login; on a database of many users the
// columns added after the login run aside while the splash, up again, paints with its bar.

#include "cardadmin/MainStartup.h"
#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "cardadmin/frmSplash.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "platform/db/Recordset.h"
#include "suite/ProgConfig.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"

#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

struct LanguageCase {
    const char *name;
    qint16 index;
    // The message of a full disk, %1 for the database file.
    const char *fullDisk;
    const char *wait;
};

using testsupport::PrintTo;

const LanguageCase kLanguages[] = {
    {"Turkish", 0, "Veritabanına yazılamadı: %1 (Diskte yer kalmadı), Program kapatılacak!", "BEKLEYİNİZ... 0"},
    {"English", 1, "The database could not be written: %1 (The disk is full), The program will close!",
     "PLEASE WAIT... 0"},
};

class FirstStart : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override
    {
        appdb::startWithCleanSettings(settingsDir.path(), QStringLiteral("CardAdminFirstStartTests"), 5860);
        ASSERT_TRUE(appdb::createShippedMainDb(folder));
        ASSERT_TRUE(folder.copyFromProgram(Language::fileName()));
        ProgConfigRecord config;
        config.LanguageIndex = GetParam().index;
        ASSERT_TRUE(SaveProgConfig(folder.path(), config));
    }

    QString dbPath() const { return folder.file(MainData::fileName()); }

    // The login as the operator makes it, counted; loggedIn is set once it has returned.
    appdb::LoginStage countedLogin()
    {
        return [this](Language &language, LoginTable &table, LoginState &state, QWidget *parent) {
            ++logins;
            const bool ok = appdb::loginAs(QStringLiteral("admin"), QStringLiteral("5860"))(language, table,
                                                                                           state, parent);
            loggedIn = ok;
            return ok;
        };
    }

    QTemporaryDir settingsDir;
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    int logins = 0;
    bool loggedIn = false;
};

// The login table cannot be made: said with the file and the reason, in the interface
// language, and the program ends without showing the login (whose default password it would
// refuse).
TEST_P(FirstStart, OnAFullDiskSaysTheFileBeforeAnyLogin)
{
    ProgramStart start(folder.path());
    start.setLoginHook(countedLogin());
    int ended = -1;
    QObject::connect(&start, &ProgramStart::ended, [&](int code) { ended = code; });
    ASSERT_TRUE(start.begin());
    {
        const testsupport::FileSizeLimit full(QFileInfo(dbPath()).size());
        start.splashFinished();
    }
    EXPECT_EQ(start.loadResult(), frmMain::LoadResult::NoDatabase);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(GetParam().fullDisk).arg(dbPath())});
}

// A thousand users whose columns a first start adds: once the login has returned the splash is
// up again and painted, with its bar, and every statement that adds the users' columns runs off
// the window's thread.
TEST_P(FirstStart, OfManyUsersPaintsTheSplashWhileTheColumnsAreAddedAside)
{
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dbPath()).constData(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db,
                                    "INSERT INTO Users (ID, \"Kart ID\", Adi, Soyadi, Sifre) WITH RECURSIVE "
                                    "n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
                                    "SELECT x, 1000000 + 7 * x, 'Ad' || x, 'Soyad' || x, 1000 + x FROM n",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    ProgramStart start(folder.path());
    start.setLoginHook(countedLogin());
    ASSERT_TRUE(start.begin());
    QStringList paintedAfterLogin;
    testsupport::PaintWatch painted([&](QWidget *) {
        const frmMain *window = start.mainWindow();
        if (loggedIn && start.splash() && !(window && window->isVisible()))
            paintedAfterLogin << start.splash()->workText()
                                     + (start.splash()->findChild<QProgressBar *>()->isVisible() ? QStringLiteral(" bar")
                                                                                                 : QString());
    });
    painted.watch(start.splash());
    start.splashFinished();

    ASSERT_EQ(start.loadResult(), frmMain::LoadResult::Loaded);
    ASSERT_FALSE(paintedAfterLogin.isEmpty());
    EXPECT_EQ(paintedAfterLogin.first(), QString::fromUtf8(GetParam().wait) + QStringLiteral(" bar"));
    const MainStartup *startup = start.mainWindow()->startup();
    const qsizetype usersStatements =
        startup->executedStatements().filter(QStringLiteral("Users ")).size();
    EXPECT_EQ(usersStatements, MainStartup::usersColumnSteps().size() + 4);
    EXPECT_EQ(startup->statementsRunAside(), usersStatements);
    // The users' recordset, opened again on the main connection, has every column: the base
    // ones and those added aside.
    const platform::db::Recordset &users = start.mainWindow()->data().UsersRecordset;
    EXPECT_EQ(users.fieldCount(), 7 + MainStartup::usersColumnSteps().size());
    EXPECT_GE(users.fieldIndex(QStringLiteral("Grup No")), 0);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, FirstStart, ::testing::ValuesIn(kLanguages), testsupport::caseName);

} // namespace
