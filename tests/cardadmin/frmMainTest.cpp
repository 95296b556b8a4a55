/*
 * Runs the card administration program from its start to its close under googletest, on database
 * copies in a temporary folder, and compares widgets, messages, settings files and stored rows
 * with what is expected. The base fixture prepares settings and files; its run() begins a
 * ProgramStart, ends the splash at once and hands back the main window, after which a test works
 * the window's controls directly. Fixtures built on it add users and rights, a fake reader on
 * loopback, or a splash whose timer the test drives. Message boxes go to a scripted prompt, which
 * records their texts in order and supplies the answers. Whatever a start is to find in the folder
 * has to be put there before the ProgramStart begins, while damage meant for a later save is done
 * after it.
 */
#include "admin/devices/BellCalendarPage.h"
#include "admin/records/counters/frmAccessCounter.h"
#include "tests/support/CaseName.h"
#include "admin/devices/DeviceList.h"
#include "admin/devices/DeviceSettingsOps.h"
#include "admin/devices/OptionArray.h"
#include "admin/devices/SettingsPage.h"
#include "admin/devices/SingleCommands.h"
#include "admin/personnel/GroupsPage.h"
#include "admin/personnel/UsersPage.h"
#include "suite/Devices.h"
#include "suite/Language.h"
#include "admin/login/LoginTable.h"
#include "suite/ProgConfig.h"
#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "admin/login/frmPassword.h"
#include "admin/login/PasswordHash.h"
#include "cardadmin/frmSplash.h"
#include "tests/support/TestClock.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/CaptionWidth.h"
#include "reader/link/ReaderLink.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/LoopbackReader.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnusableMainDb.h"
#include "tests/support/fake/FakeEndlessReply.h"
#include "tests/support/fake/FakeReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <set>

using platform::db::Recordset;

namespace {

// SetUp stores both passwords with the clean settings and the tests log in with them. The
// first-start table repeats this number as the text "2468", so the two have to be changed
// together.
constexpr qint32 AdminPassword = 2468;
constexpr qint32 UserPassword = 7;

using appdb::loginAs;

// Builds a fresh QSettings on each call, so it reads the store the program has just written. The
// result is an invalid QVariant when the name was never stored, which lets a test tell "not
// written" from an old value.
QVariant lastUser()
{
    return QSettings().value(QStringLiteral("Settings/LastUser"));
}

// Opens a recordset of its own on the program's main connection, so the answer is what the
// database holds and not what a grid still shows. A type without a row gives an empty string.
QString timeZoneName(frmMain &window, int type)
{
    Recordset rs;
    // EXPECT and not ASSERT: the ASSERT macros return without a value and so cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(rs.open(window.data().MainConnection,
                        QStringLiteral("Select * From TimeZoneIDs Where [Gecis Sinirlama Tipi] = ?"),
                        Recordset::LockType::ReadOnly, {type}));
    return rs.eof() ? QString() : rs.value(QStringLiteral("Adi")).toString();
}

// Gathers the controls marked with the tag "CXX", the ones the change box on the settings page
// locks and unlocks.
std::set<QWidget *> lockedControls(QWidget *window)
{
    std::set<QWidget *> locked;
    // findChildren goes down through the whole tree, so controls on pages not shown at the moment
    // are found as well; the window itself is not among them.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->property("tag").toString() == QLatin1String("CXX"))
            locked.insert(w);
    return locked;
}

// Base of the main window fixtures. googletest builds a new object for each test, so no test sees
// the files, settings or messages another one left.
class MainWindowRun : public ::testing::Test {
protected:
    // A failed ASSERT in here keeps the test body from running. A derived fixture that overrides
    // SetUp has to call this one first, because its own work needs the copied databases.
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir.isValid());
        // Comes before a ProgramStart exists, so that the start, and lastUser() after it, work on
        // the settings prepared here.
        appdb::startWithCleanSettings(settingsDir.path(), QStringLiteral("CardAdminTests"),
                                      AdminPassword, UserPassword);
        // The tests delete, lock and damage these files, so they work on copies and leave the
        // shipped databases as they are.
        ASSERT_TRUE(folder.copyFromProgram(QStringLiteral("TQ200IP_DB10.mdb")));
        ASSERT_TRUE(folder.copyFromProgram(QStringLiteral("TQ-200_Lang.mdb")));
    }

    // The start-up up to the shown main window, the splash closed at once.
    frmMain *run(frmMain::LoginHook hook)
    {
        // Runs the start in one call. A null result means begin() refused to start; a login that
        // was refused or cancelled still gives a window, though a hidden one, so tests tell that
        // case by loadResult().
        start = std::make_unique<ProgramStart>(folder.path());
        // With an empty hook none is set, and the real password dialog comes up.
        if (hook)
            start->setLoginHook(std::move(hook));
        // The spy has to be in place before begin(), because the program can end during the calls
        // that follow and the signal would be missed.
        endedSpy = std::make_unique<QSignalSpy>(start.get(), &ProgramStart::ended);
        if (!start->begin())
            return nullptr;
        // Stands in for the splash's own end. The login and the load run inside this call, so the
        // window is ready for use when it returns.
        start->splashFinished();
        return start->mainWindow();
    }

    frmMain *runAsAdmin()
    {
        return run(loginAs(QStringLiteral("admin"), QString::number(AdminPassword)));
    }

    // Reads the device settings as they lie on the disk, for comparison with the bytes before an
    // action or for decoding through Devices.
    QByteArray configBytes() const
    {
        return filebytes::readAll(folder.file(Devices::fileName()));
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // program goes while its prompt, its folder and the settings folder still exist.
    QTemporaryDir settingsDir;
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    std::unique_ptr<ProgramStart> start;
    std::unique_ptr<QSignalSpy> endedSpy;
};

// Follows one whole session: login, tables created, first reader shown, close. The checks before
// the close look at the window, those after it at the file and the settings store.
TEST_F(MainWindowRun, FirstRunLogsInCreatesTablesShowsDeviceOneAndWritesConfigOnClose)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(start->loadResult(), frmMain::LoadResult::Loaded);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->loginState().FullRights, 1);

    // The Select cannot be opened on a table that does not exist, so a successful open is the
    // check; the number of rows plays no part.
    for (const QString &table : {QStringLiteral("ProgInit"), QStringLiteral("Groups"),
                                 QStringLiteral("Sirketler"), QStringLiteral("Bolumler"),
                                 QStringLiteral("KartTipleri"), QStringLiteral("UsersAccess")}) {
        Recordset rs;
        EXPECT_TRUE(rs.open(window->data().MainConnection, QStringLiteral("Select * From ") + table))
            << table.toStdString();
    }

    // The reader's number stands in several places, the page's label, its two text fields, its own
    // state and the device list, and they have to agree.
    SettingsPage *page = window->settingsPage();
    EXPECT_EQ(page->lblDeviceID->text(), QStringLiteral("1"));
    EXPECT_EQ(page->txtOldID->text(), QStringLiteral("1"));
    EXPECT_EQ(page->txtNewID->text(), QStringLiteral("1"));
    EXPECT_EQ(page->currentDeviceId(), 1);
    EXPECT_EQ(window->deviceList()->currentDevice(), 1);
    EXPECT_EQ(window->FlexReader->rowCount(), Devices::Count);
    EXPECT_EQ(window->TabMain->currentIndex(), 0);
    EXPECT_FALSE(window->FirstActivation());
    // isVisibleTo tells whether a frame would show inside the window, whatever covers or hides the
    // window itself, so it reflects the tab choice alone.
    for (int i = 0; i < frmMain::PageCount; ++i)
        EXPECT_EQ(window->frSettings[i]->isVisibleTo(window), i == 0) << i;
    EXPECT_TRUE(window->lblDeviceRTC->text().isEmpty());

    // The page as it stands at the close goes into reader 1's record.
    page->txtRelayTime->setText(QStringLiteral("7"));
    // The close is what writes Config.cfg, so the text set just before has to turn up in the file.
    window->close();

    EXPECT_EQ(endedSpy->count(), 1);
    const QByteArray bytes = configBytes();
    // A literal size, so a changed record layout fails here instead of moving the expectation
    // along with it. The menu test further down uses the same number.
    ASSERT_EQ(bytes.size(), 40545);
    // Decodes the bytes through a second Devices object, so the value checked comes from the file
    // and not from the program's memory.
    Devices written;
    written.fromBytes(bytes);
    EXPECT_EQ(written.record(1)->RelayTime, 7);
    EXPECT_EQ(lastUser().toString(), QStringLiteral("admin"));
}

// A settings file that cannot be written: at the language switch (ProgConfig.cfg), at "Kaydet"
// and at the close (Config.cfg). The operator is told which file and why, in the interface
// language; the language still switches, the program still ends, and the file keeps what it held.
enum class SettingsAction { LanguageSwitch, Save, Close };
// How the test makes each fault: rights taken from the file, the write right taken from its
// folder, a limit on how far a file may grow, and a folder standing under the file's name.
enum class FileFault { ReadOnlyFile, ReadOnlyFolder, DiskFull, FileIsAFolder };

// One action met by one fault, with the two parts of the message it has to bring up.
struct UnwritableSettingsCase {
    const char *name;
    SettingsAction action;
    FileFault fault;
    const char *said; // the message up to the file's path
    const char *why;  // the reason, after the path in brackets
};

using testsupport::PrintTo;

// The second base is WithParamInterface and not TestWithParam, because MainWindowRun already
// derives from Test and a second Test base would make the class ambiguous.
class UnwritableSettingsFile : public MainWindowRun,
                               public ::testing::WithParamInterface<UnwritableSettingsCase> {
protected:
    // Gives the owner's rights on the folder back, also after a failed ASSERT. It runs before the
    // members are destroyed; without it the temporary folder could not delete the files in a
    // folder left read-only.
    void TearDown() override
    {
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

// The program starts undisturbed; then its file is replaced by known contents, the fault is made,
// and one action tries to save. That order keeps messages and failures of the start itself out of
// the result.
TEST_P(UnwritableSettingsFile, IsSaidWithTheFileAndTheReason)
{
    const UnwritableSettingsCase &c = GetParam();
    // Rights on a folder do not hold root back, so the save would succeed and the expected message
    // would not come.
    if (c.fault == FileFault::ReadOnlyFolder && geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders: run this test as another user";
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    const bool languageFile = c.action == SettingsAction::LanguageSwitch;
    const QString path = folder.file(languageFile ? QString::fromLatin1(ProgConfigFileName)
                                                  : Devices::fileName());
    // A Turkish ProgConfig.cfg, or a Config.cfg with reader 1 active.
    QByteArray before(languageFile ? 44 : int(Devices::FileSize), '\0');
    if (!languageFile)
        before[0] = 1;
    // The remove has to succeed: by this time the start has already written the file, whichever of
    // the two it is.
    ASSERT_TRUE(QFile::remove(path));
    if (c.fault == FileFault::FileIsAFolder) {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QFileInfo(path).fileName()));
    } else {
        // The contents go in before the rights are taken or growth is limited, since afterwards
        // the test could not write them either.
        ASSERT_TRUE(filebytes::writeAll(path, before));
    }
    if (c.fault == FileFault::ReadOnlyFile) {
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    if (c.fault == FileFault::ReadOnlyFolder) {
        // The execute right stays, so files in the folder can still be reached. The file itself
        // also stays writable, so a save that wrote straight into it would get through and the
        // test would fail.
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    }
    // A full disk: no file grows beyond a few bytes, less than either record.
    std::optional<testsupport::FileSizeLimit> disk;
    // Comes after the contents were written: with 20 bytes allowed, neither the 44 bytes of
    // ProgConfig.cfg nor the longer Config.cfg could be put in place any more.
    if (c.fault == FileFault::DiskFull)
        disk.emplace(20);
    // Drops what the start may have shown, so that the comparison below sees the messages of the
    // action alone.
    prompt.shown.clear();

    // The same user-level entry points as in the program: menu item, button and window close. The
    // save is done when the call returns, so nothing has to be waited for.
    switch (c.action) {
    case SettingsAction::LanguageSwitch:
        window->mnuChangeLanguage[1]->trigger();
        break;
    case SettingsAction::Save:
        window->settingsPage()->cmdSaveSettings[1]->click();
        break;
    case SettingsAction::Close:
        window->close();
        break;
    }
    // Lifts the size limit before the checks, so that it touches nothing but the action.
    disk.reset();

    // Builds "said: path (why)". For SaveDiskFull that is "Cihaz ayarları kaydedilemedi: ", the
    // path of Config.cfg and " (Diskte yer kalmadı)".
    QStringList said{QString::fromUtf8(c.said) + QStringLiteral(": ") + path + QStringLiteral(" (")
                     + QString::fromUtf8(c.why) + QStringLiteral(")")};
    // A full disk refuses the database as well: the limit types' names, stored anew in the
    // language chosen, are said first.
    if (languageFile && c.fault == FileFault::DiskFull)
        said.prepend(QStringLiteral("The record could not be saved: ") + folder.file(MainData::fileName())
                     + QStringLiteral(" (The disk is full)"));
    // Compares the whole list, so a second message or a different order fails as much as a wrong
    // text does.
    EXPECT_EQ(prompt.shown, said);
    if (c.fault != FileFault::FileIsAFolder) {
        // Byte for byte the old contents: a file emptied or half written by the failed save would
        // show here. With a folder in its place there is no file to compare.
        EXPECT_EQ(filebytes::readAll(path), before);
    }
    switch (c.action) {
    case SettingsAction::LanguageSwitch:
        // The interface switched all the same, for this run.
        EXPECT_EQ(window->mnuFile->title(), QStringLiteral("File"));
        EXPECT_TRUE(window->mnuChangeLanguage[1]->isChecked());
        // A failed write must still release the busy state, or the window would go on counting as
        // occupied.
        EXPECT_FALSE(window->link().busy().isBusy());
        break;
    case SettingsAction::Save:
        // A failed save leaves the program running, while a failed write at the close does not
        // hold the close up.
        EXPECT_EQ(endedSpy->count(), 0);
        break;
    case SettingsAction::Close:
        EXPECT_EQ(endedSpy->count(), 1);
        break;
    }
}

// English, because the interface has already switched when the write fails. Save and close run in
// Turkish, the language of the start, so their texts are Turkish.
const char kLanguageNotSaved[] = "The language choice could not be saved";
const char kSettingsNotSaved[] = "Cihaz ayarları kaydedilemedi";

// The reason depends on the fault and the language: a read-only file and a read-only folder share
// one text, and a folder in the file's place is reported as an unexpected error. Texts with
// Turkish letters are UTF-8 and are read with fromUtf8 in the test.
const UnwritableSettingsCase kUnwritableSettings[] = {
    {"LanguageReadOnlyFile", SettingsAction::LanguageSwitch, FileFault::ReadOnlyFile,
     kLanguageNotSaved, "The file or folder is read-only"},
    {"LanguageReadOnlyFolder", SettingsAction::LanguageSwitch, FileFault::ReadOnlyFolder,
     kLanguageNotSaved, "The file or folder is read-only"},
    {"LanguageDiskFull", SettingsAction::LanguageSwitch, FileFault::DiskFull, kLanguageNotSaved,
     "The disk is full"},
    {"LanguageFileIsAFolder", SettingsAction::LanguageSwitch, FileFault::FileIsAFolder,
     kLanguageNotSaved, "An unexpected file error occurred"},
    {"SaveReadOnlyFile", SettingsAction::Save, FileFault::ReadOnlyFile, kSettingsNotSaved,
     "Dosya veya klasör salt okunur"},
    {"SaveReadOnlyFolder", SettingsAction::Save, FileFault::ReadOnlyFolder, kSettingsNotSaved,
     "Dosya veya klasör salt okunur"},
    {"SaveDiskFull", SettingsAction::Save, FileFault::DiskFull, kSettingsNotSaved, "Diskte yer kalmadı"},
    {"CloseReadOnlyFile", SettingsAction::Close, FileFault::ReadOnlyFile, kSettingsNotSaved,
     "Dosya veya klasör salt okunur"},
    {"CloseReadOnlyFolder", SettingsAction::Close, FileFault::ReadOnlyFolder, kSettingsNotSaved,
     "Dosya veya klasör salt okunur"},
    {"CloseDiskFull", SettingsAction::Close, FileFault::DiskFull, kSettingsNotSaved, "Diskte yer kalmadı"},
    {"CloseConfigIsAFolder", SettingsAction::Close, FileFault::FileIsAFolder, kSettingsNotSaved,
     "Beklenmeyen bir dosya hatası oluştu"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableSettingsFile, ::testing::ValuesIn(kUnwritableSettings),
                         testsupport::caseName);

// A start that ends at the login must change neither the device settings nor the remembered user,
// although both were there to be read.
TEST_F(MainWindowRun, CancelledLoginLeavesConfigAndLastUserAsTheyWere)
{
    // Three bytes longer than the program's own file, with contents it would not produce, so a
    // rewrite of any kind changes the size or the bytes.
    const QByteArray before = filebytes::randomBytes(Devices::FileSize + 3, 5);
    ASSERT_TRUE(filebytes::writeAll(folder.file(Devices::fileName()), before));
    QSettings().setValue(QStringLiteral("Settings/LastUser"), QStringLiteral("operator7"));

    // The login dialog itself, closed with its "Kapat" button.
    QTimer closer;
    // Set by the timer's handler. Without it the test could pass although the dialog never came
    // up.
    bool closedDialog = false;
    // The dialog runs its own event loop inside run(), so the test can reach it only from an
    // event. The timer looks every 10 ms until the active modal window is the password dialog.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<frmPassword *>(QApplication::activeModalWidget())) {
            // Stopped before the click, so that no further tick handles a dialog that is already
            // closing.
            closer.stop();
            // The dialog offers the last user's name, which is the value stored above.
            EXPECT_EQ(dialog->txtUserName->text(), QStringLiteral("operator7"));
            closedDialog = true;
            dialog->cmdClose->click();
        }
    });
    closer.start(10);
    // The empty hook is what brings up the real dialog. This call returns after the handler has
    // closed it.
    frmMain *window = run({});

    EXPECT_TRUE(closedDialog);
    EXPECT_EQ(start->loadResult(), frmMain::LoadResult::NoLogin);
    // The window was built before the login and is still there afterwards, but it is not shown.
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(endedSpy->count(), 1);
    EXPECT_EQ(configBytes(), before);
    EXPECT_EQ(lastUser().toString(), QStringLiteral("operator7"));
}

// Without its main database the program ends before there is anything to save, so neither settings
// file nor last user may appear.
TEST_F(MainWindowRun, MissingMainDatabaseEndsWithoutShutdownSteps)
{
    QFile::remove(folder.file(QStringLiteral("TQ200IP_DB10.mdb")));
    run(loginAs(QStringLiteral("admin"), QString::number(AdminPassword)));

    EXPECT_EQ(start->loadResult(), frmMain::LoadResult::NoDatabase);
    ASSERT_EQ(endedSpy->count(), 1);
    // The first argument of ended is the program's exit code; 1 marks the failed start.
    EXPECT_EQ(endedSpy->at(0).at(0).toInt(), 1);
    EXPECT_FALSE(QFile::exists(folder.file(Devices::fileName())));
    EXPECT_FALSE(lastUser().isValid());
    // Trying to open the missing database must not leave a new file under its name.
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("TQ200IP_DB10.mdb"))));
}

// Goes through begin() directly instead of run(), because the refusal itself and the absence of a
// splash are what is checked.
TEST_F(MainWindowRun, MissingLanguageDatabaseEndsBeforeTheSplash)
{
    QFile::remove(folder.file(QStringLiteral("TQ-200_Lang.mdb")));
    start = std::make_unique<ProgramStart>(folder.path());

    EXPECT_FALSE(start->begin());
    EXPECT_EQ(start->splash(), nullptr);
    // One message and no more, given before there was a splash.
    EXPECT_EQ(prompt.shown.size(), 1);
    EXPECT_FALSE(QFile::exists(folder.file(Devices::fileName())));
    EXPECT_FALSE(lastUser().isValid());
}

// The key ends the splash by its signal, without the direct splashFinished() call that run()
// makes, so the connection between the splash and the start is tested too.
TEST_F(MainWindowRun, KeyOnSplashStartsTheLoad)
{
    start = std::make_unique<ProgramStart>(folder.path());
    start->setLoginHook(loginAs(QStringLiteral("admin"), QString::number(AdminPassword)));
    ASSERT_TRUE(start->begin());
    ASSERT_NE(start->splash(), nullptr);
    // No main window before the key; the load runs while the key click is handled, so the window
    // can be checked right after it.
    EXPECT_EQ(start->mainWindow(), nullptr);

    QTest::keyClick(start->splash(), Qt::Key_Space);

    ASSERT_NE(start->mainWindow(), nullptr);
    EXPECT_EQ(start->loadResult(), frmMain::LoadResult::Loaded);
}

// Another program holds the database when the start opens it: the splash comes up and says
// what the start waits for in the program's language, painted while it waits; the lock is let
// go only once that was painted, and the start then goes on to the login.
class StartOnALockedDatabase : public MainWindowRun, public ::testing::WithParamInterface<int> {};

TEST_P(StartOnALockedDatabase, SaysSoOnTheSplashAndGoesOnWhenTheLockGoes)
{
    // The language is saved into the folder before the start, so the program reads it as its own
    // setting and comes up in it.
    ProgConfigRecord config;
    config.LanguageIndex = qint16(GetParam());
    ASSERT_TRUE(SaveProgConfig(folder.path(), config));
    // A second Language object on the same folder gives the expected text, so the test needs no
    // table of translations of its own.
    Language language(folder.path());
    ASSERT_TRUE(language.open());
    language.setLanguageIndex(GetParam());
    const QString shown = language.Translate(QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor"))
                          + QStringLiteral(", ") + language.Translate(QStringLiteral("BEKLEYİNİZ"))
                          + QStringLiteral("... ");
    // The lock is let go at the first paint that shows the text, long before this time-out would
    // end the wait with an error message.
    testsupport::BusyTimeout wait(5000);
    testsupport::HeldDatabase other(folder.file(QStringLiteral("TQ200IP_DB10.mdb")));
    // The lock has to be held before the start begins; otherwise the start could open the database
    // without waiting.
    ASSERT_TRUE(other.held());
    bool loginShown = false;
    start = std::make_unique<ProgramStart>(folder.path());
    // Refuses the login. That is enough to show that the start got past the lock, and it ends the
    // start with NoLogin.
    start->setLoginHook([&](Language &, LoginTable &, LoginState &, QWidget *) {
        loginShown = true;
        return false;
    });
    ASSERT_TRUE(start->begin());
    QStringList paintedWhileHeld;
    // Called as the splash is painted. The start waits on this same thread, so a paint during the
    // wait is where the test gets the chance to let the lock go.
    testsupport::PaintWatch painted([&](QWidget *) {
        // After the release, paints are no longer recorded, so the list holds what was on the
        // splash under the lock.
        if (!other.held())
            return;
        paintedWhileHeld << start->splash()->waitText();
        // Releasing only at the awaited text proves that it was painted: if it never appeared, the
        // lock would stay and the wait would run into its time-out.
        if (start->splash()->waitText().startsWith(shown))
            other.release();
    });
    painted.watch(start->splash());

    // Blocks until the wait and the login are over.
    start->splashFinished();

    ASSERT_FALSE(paintedWhileHeld.isEmpty());
    // The text ends in a count. The lock goes at the first paint with this text, so the last entry
    // still carries the 0.
    EXPECT_EQ(paintedWhileHeld.last(), shown + QStringLiteral("0"));
    // Index 0 is Turkish, the source of the texts. For the others a text that still starts with
    // the Turkish word would mean it was not translated.
    if (GetParam() != 0)
        EXPECT_FALSE(shown.startsWith(QStringLiteral("Veritabanı"))) << shown.toStdString();
    // The wait ended as the lock went: no message, and the start went on.
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(u'|').toStdString();
    EXPECT_TRUE(loginShown);
    EXPECT_EQ(start->loadResult(), frmMain::LoadResult::NoLogin);
}

// Range leaves its end out, so the indices run from 0 to LanguageCount - 1.
INSTANTIATE_TEST_SUITE_P(EachLanguage, StartOnALockedDatabase, ::testing::Range(0, Language::LanguageCount),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // googletest allows no blanks in test names, so they are taken out of
                             // the language's column name.
                             return QString(Language::columnNames().at(info.param)).remove(u' ').toStdString();
                         });

// The start's work before the login (the main database opened, the login table made or brought
// up to hashes, its passwords hashed) runs behind the splash. These tests hold the splash's timer
// and give its ticks themselves, so that its time ends exactly where they say.
class StartBehindTheSplash : public MainWindowRun {
protected:
    // Begins the start with the splash's own timer held.
    void begin(frmMain::LoginHook hook)
    {
        // Unlike run(), this stops after begin() and does not end the splash. A failed ASSERT in
        // here leaves this helper alone, not the test that called it.
        start = std::make_unique<ProgramStart>(folder.path());
        start->setLoginHook(std::move(hook));
        endedSpy = std::make_unique<QSignalSpy>(start.get(), &ProgramStart::ended);
        ASSERT_TRUE(start->begin());
        splash = start->splash();
        // Finds the timer by its object name, so renaming tmSplash breaks this fixture.
        auto *timer = splash->findChild<QTimer *>(QStringLiteral("tmSplash"));
        ASSERT_NE(timer, nullptr);
        // With the timer stopped, the splash's time passes only through endSplashTime().
        timer->stop();
    }

    // The splash's time runs out: its six ticks.
    void endSplashTime()
    {
        // Calls the timer's handler directly, so no real time passes. The splash may be deleted in
        // the course of a tick; the QPointer then turns null and the loop ends.
        for (int tick = 0; tick < 6 && splash; ++tick)
            splash->tmSplash_Timer();
    }

    // The login table as the file holds it, read by a connection of the test's own.
    struct LoginPasswords {
        // Stays false when the file cannot be opened, the table is missing or it has no row, so a
        // count of zero can be told from nothing to count.
        bool table = false;
        int hashed = 0; // passwords held as a hash alone
        int plain = 0;  // passwords still held as the number
    };
    // Opens a connection of its own for the length of the call, so it sees what the program has
    // really stored, not what it still holds in memory.
    LoginPasswords loginPasswords() const
    {
        LoginPasswords seen;
        platform::db::Connection db;
        Recordset rs;
        if (!db.open(folder.file(QStringLiteral("TQ200IP_DB10.mdb")))
            || !rs.open(db, QStringLiteral("Select * From ProgInit")) || rs.eof())
            return seen;
        seen.table = true;
        // Both ends count: slot 0, the administrator, and the SlotCount users give SlotCount + 1
        // passwords.
        for (int slot = 0; slot <= LoginTable::SlotCount; ++slot) {
            // The number is looked at first, so a slot holding both number and hash counts as
            // plain, and "hashed" means the number is gone. A slot with neither is not counted.
            if (!rs.value(LoginTable::passwordColumn(slot)).isNull())
                ++seen.plain;
            else if (PasswordHash::isHash(rs.value(LoginTable::hashColumn(slot)).toString()))
                ++seen.hashed;
        }
        return seen;
    }

    // The main window's login table holds its hashes (read into the program).
    bool preparedBehindTheSplash() const
    {
        // The main window object exists before the login, so its recordset can be looked at while
        // the splash is still up.
        frmMain *window = start->mainWindow();
        // False once the splash is closing or gone, so a wait on this function can succeed only if
        // the work was finished within the splash's time.
        if (!window || !splash || splash->isClosing())
            return false;
        Recordset &rs = window->data().ProgInitRecordset;
        return rs.state() == 1 && !rs.eof() && !rs.value(LoginTable::hashColumn(0)).isNull();
    }

    // A QPointer, because the splash belongs to the start and can be deleted before the test is
    // over.
    QPointer<frmSplash> splash;
};

// What the file holds before the start and how many hashed passwords have to be there after it.
struct FirstStartCase {
    const char *name;
    // Run on the file before the start; none for a new program folder.
    const char *before;
    // The password to log in with, which has to go on working after it was turned into a hash.
    const char *adminPassword;
    int passwords; // the passwords the table holds
};

// The old table has three passwords, 777, 12 and 0. The zero is a stored password and gets a hash
// like the others, while the slots left null get none, so the count is 3.
const FirstStartCase kFirstStarts[] = {
    {"NewProgramFolder", nullptr, "2468", LoginTable::SlotCount + 1},
    {"LoginTableFromBeforeTheHashes",
     "INSERT INTO ProgInit (AdminPassword, [User Name 1], [Password 1], [User Type 1], [User Name 2], "
     "[Password 2]) VALUES (777, 'Ali', 12, 1, 'Veli', 0)",
     "777", 3},
};

class FirstStartBehindTheSplash : public StartBehindTheSplash,
                                  public ::testing::WithParamInterface<FirstStartCase> {};

TEST_P(FirstStartBehindTheSplash, IsDoneBeforeTheSplashsTimeEndsAndTheLoginSeesItDone)
{
    // Builds the old table with a connection that closes at the end of this block, before the
    // program opens the file.
    if (GetParam().before) {
        platform::db::Connection db;
        ASSERT_TRUE(db.open(folder.file(QStringLiteral("TQ200IP_DB10.mdb"))));
        // The result is a number of rows, so 0 is a success and a negative value means the
        // statement failed.
        ASSERT_GE(db.execute(LoginTable::createStatement()), 0);
        ASSERT_GE(db.execute(QString::fromUtf8(GetParam().before)), 0);
    }
    std::optional<LoginPasswords> atLogin;
    // Built outside the hook because the hook has to record the table first and then do a real
    // login, whose result it passes on.
    const auto logIn = loginAs(QStringLiteral("admin"), QLatin1String(GetParam().adminPassword));
    begin([&](Language &language, LoginTable &table, LoginState &state, QWidget *parent) {
        atLogin = loginPasswords();
        return logIn(language, table, state, parent);
    });

    // While the splash's time still runs, the work is done and in the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preparedBehindTheSplash(); }, 30000));
    const LoginPasswords done = loginPasswords();
    EXPECT_TRUE(done.table);
    EXPECT_EQ(done.hashed, GetParam().passwords);
    EXPECT_EQ(done.plain, 0);
    // Still empty, so the login has not been asked for although the work is done.
    EXPECT_FALSE(atLogin.has_value());
    EXPECT_TRUE(splash->isVisible());

    // The sixth tick closes the splash, and login and load run inside that tick; the results can
    // be checked without another wait.
    endSplashTime();

    // The login came at the end of the splash's time, once, with the table as the work left it.
    ASSERT_TRUE(atLogin.has_value());
    // The same numbers as before the login, so the table was not changed between the two looks.
    EXPECT_EQ(atLogin->hashed, GetParam().passwords);
    EXPECT_EQ(atLogin->plain, 0);
    EXPECT_EQ(start->loadResult(), frmMain::LoadResult::Loaded);
    EXPECT_TRUE(start->mainWindow()->isVisible());
    EXPECT_EQ(start->mainWindow()->loginState().FullRights, 1);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Folders, FirstStartBehindTheSplash, ::testing::ValuesIn(kFirstStarts),
                         testsupport::caseName);

// Another program holds the database as the program starts: the start waits for it during the
// splash's time and says so on the splash; the splash's time ends while the work goes on after
// the lock, and the login comes once, after the work.
TEST_F(StartBehindTheSplash, ALockAtTheStartIsWaitedForBehindTheSplashAndTheLoginWaitsForTheWork)
{
    const QString shown = QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor, BEKLEYİNİZ... ");
    // Generous, because the lock goes at a paint of the waiting splash and the work after it still
    // has to finish.
    testsupport::BusyTimeout wait(30000);
    testsupport::HeldDatabase other(folder.file(QStringLiteral("TQ200IP_DB10.mdb")));
    ASSERT_TRUE(other.held());
    // A count and not a flag: the end of the splash's time and the end of the work could each
    // start the login, and it must come once.
    int logins = 0;
    std::optional<LoginPasswords> atLogin;
    begin([&](Language &, LoginTable &, LoginState &, QWidget *) {
        ++logins;
        atLogin = loginPasswords();
        return false;
    });
    // Three states: empty if the waiting text was never painted, otherwise whether the splash was
    // already closing at that moment.
    std::optional<bool> splashTimeOverAtWait;
    testsupport::PaintWatch painted([&](QWidget *) {
        if (!other.held() || !splash->waitText().startsWith(shown))
            return;
        // Noted before the lock is released, while the splash is certain to be still waiting. The
        // ticks that follow are queued, so the splash is closed from the event loop and not from
        // within its own paint.
        splashTimeOverAtWait = splash->isClosing();
        other.release();
        // The splash's time ends as the work goes on after the wait.
        QMetaObject::invokeMethod(start.get(), [this] { endSplashTime(); }, Qt::QueuedConnection);
    });
    painted.watch(splash);

    // loadResult() stays empty until the start has come to an end of some kind, so this waits for
    // the outcome whatever it is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return start->loadResult().has_value(); }, 30000));

    ASSERT_TRUE(splashTimeOverAtWait.has_value());
    EXPECT_FALSE(*splashTimeOverAtWait);
    EXPECT_EQ(logins, 1);
    ASSERT_TRUE(atLogin.has_value());
    // The login already finds the hashed table although the splash's time had run out earlier, so
    // it waited for the work.
    EXPECT_EQ(atLogin->hashed, LoginTable::SlotCount + 1);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(u'|').toStdString();
    EXPECT_EQ(start->loadResult(), frmMain::LoadResult::NoLogin);
}

// A main database the program cannot use is said while the splash is on the screen, during
// its time; the program ends and the splash's ticks start nothing more.
class UnusableDatabaseBehindTheSplash : public StartBehindTheSplash,
                                        public ::testing::WithParamInterface<unusabledb::Case> {};

TEST_P(UnusableDatabaseBehindTheSplash, IsSaidOnTheSplashAndTheProgramEnds)
{
    const QString path = folder.file(QStringLiteral("TQ200IP_DB10.mdb"));
    // The damage is done before the start, and the holder made next has to live to the end of the
    // test so that the file stays held while the program tries it.
    ASSERT_TRUE(GetParam().damage(path));
    unusabledb::Holder holder(path, GetParam().held);
    ASSERT_TRUE(holder.ok(GetParam().held));
    bool loginAsked = false;
    std::optional<bool> splashShownWithMessage;
    // Runs while the message box is up and notes whether the splash is visible then. It refers to
    // a local variable of this test, so it is of use only while the test body runs.
    prompt.whileShown = [&](const QString &) {
        splashShownWithMessage = splash && splash->isVisible() && !splash->isClosing();
    };
    begin([&](Language &, LoginTable &, LoginState &, QWidget *) {
        loginAsked = true;
        // Would let the operator in, so a login asked for by mistake would lead to a loaded
        // program and not be hidden by a refusal.
        return true;
    });

    ASSERT_TRUE(QTest::qWaitFor([&] { return endedSpy->count() > 0; }, 30000));
    // Given after the program has ended: ticks still arriving must not start a load or signal the
    // end a second time, which the checks below cover.
    endSplashTime();

    EXPECT_EQ(prompt.shown, QStringList{unusabledb::message(GetParam(), path)});
    ASSERT_TRUE(splashShownWithMessage.has_value());
    EXPECT_TRUE(*splashShownWithMessage);
    ASSERT_EQ(endedSpy->count(), 1);
    EXPECT_EQ(endedSpy->at(0).at(0).toInt(), 1);
    EXPECT_EQ(start->loadResult(), frmMain::LoadResult::NoDatabase);
    EXPECT_FALSE(loginAsked);
    // The splash may be deleted or merely hidden by now; both are right.
    EXPECT_TRUE(!splash || !splash->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableDatabaseBehindTheSplash, ::testing::ValuesIn(unusabledb::kCases),
                         testsupport::caseName);

// The handler is called by hand and no event loop runs, so the real timer adds no ticks of its
// own. At 300 ms a tick, six ticks make 1.8 seconds.
TEST(SplashWindow, SixthTickOfItsTimerClosesIt)
{
    frmSplash splash;
    QSignalSpy finished(&splash, &frmSplash::finished);
    EXPECT_EQ(splash.tickInterval(), 300);

    for (int tick = 1; tick <= 5; ++tick) {
        splash.tmSplash_Timer();
        EXPECT_EQ(finished.count(), 0) << tick;
    }
    splash.tmSplash_Timer();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(splash.isClosing());
}

// The mouse event goes to the label and not to the splash behind it, and it has to close the
// splash all the same.
TEST(SplashWindow, ClickOnALabelClosesIt)
{
    frmSplash splash;
    QSignalSpy finished(&splash, &frmSplash::finished);
    auto *label = splash.findChild<QLabel *>(QStringLiteral("lblProduct"));
    ASSERT_NE(label, nullptr);

    QTest::mouseClick(label, Qt::LeftButton);

    EXPECT_EQ(finished.count(), 1);
}

// finished starts the load, so a second signal would start it again. After the first click come a
// key, another click and the timer.
TEST(SplashWindow, ClosesOnlyOnceWhateverComesAfter)
{
    frmSplash splash;
    QSignalSpy finished(&splash, &frmSplash::finished);

    QTest::mouseClick(&splash, Qt::LeftButton);
    QTest::keyClick(&splash, Qt::Key_Escape);
    QTest::mouseClick(splash.findChild<QLabel *>(QStringLiteral("lblVersion")), Qt::LeftButton);
    // Seven ticks, one more than a full run, so the sixth tick comes after the close as well.
    for (int tick = 0; tick < 7; ++tick)
        splash.tmSplash_Timer();

    EXPECT_EQ(finished.count(), 1);
}

// The start is driven by ticks alone, without the direct call in run(): five leave the program
// without a main window, the sixth loads it before returning.
TEST_F(MainWindowRun, SplashTimerAloneStartsTheLoadOnce)
{
    start = std::make_unique<ProgramStart>(folder.path());
    start->setLoginHook(loginAs(QStringLiteral("admin"), QString::number(AdminPassword)));
    ASSERT_TRUE(start->begin());
    frmSplash *splash = start->splash();
    ASSERT_NE(splash, nullptr);

    for (int tick = 0; tick < 5; ++tick)
        splash->tmSplash_Timer();
    EXPECT_EQ(start->mainWindow(), nullptr);
    splash->tmSplash_Timer();

    frmMain *window = start->mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(start->loadResult(), frmMain::LoadResult::Loaded);
    EXPECT_EQ(start->mainWindow(), window);
}

// Compares two sets: the controls that carry the tag and those whose state changes when the box is
// clicked.
TEST_F(MainWindowRun, LockBoxEnablesExactlyTheLockedControls)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    const std::set<QWidget *> locked = lockedControls(window);
    // A fixed number, so adding or removing a tagged control has to be confirmed here.
    EXPECT_EQ(locked.size(), 81u);

    // Remembers the state of all widgets, not just the tagged ones, so that an untagged control
    // enabled by mistake is noticed.
    std::map<QWidget *, bool> before;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        before[w] = w->isEnabled();
        if (locked.count(w)) {
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        }
    }

    window->settingsPage()->chkChangeSettings->click();
    // isEnabled also takes the parents into account, so an untagged child of a tagged container
    // would land in this set and make the two sets differ.
    std::set<QWidget *> changed;
    for (const auto &[w, enabled] : before)
        if (w->isEnabled() != enabled)
            changed.insert(w);
    EXPECT_EQ(changed, locked);

    // The second click locks again; without this a box that only unlocks would pass.
    window->settingsPage()->chkChangeSettings->click();
    for (QWidget *w : locked)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

// Follows one language switch through the settings file, the window's texts and the names stored
// in the database, then switches back.
TEST_F(MainWindowRun, EnglishRetranslatesAndRewritesTimeZoneNames)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kordane TQ-200 RFID Okuyucu Konfigürasyon V3.0"));
    EXPECT_TRUE(window->mnuChangeLanguage[0]->isChecked());

    window->mnuChangeLanguage[1]->trigger();

    const QByteArray config = filebytes::readAll(folder.file(QString::fromLatin1(ProgConfigFileName)));
    // The language index is a 16-bit number at offset 16 with the low byte first: the bytes 1 and
    // 0 read as 1, English. The size is checked first so that the two reads stay inside the array.
    ASSERT_GE(config.size(), 18);
    EXPECT_EQ(config.at(16), 1);
    EXPECT_EQ(config.at(17), 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kordane TQ-200 RFID Reader Configuration V3.0"));
    EXPECT_EQ(window->mnuFile->title(), QStringLiteral("File"));
    EXPECT_EQ(window->TabMain->tabText(0), QStringLiteral("Device Settings"));
    EXPECT_EQ(window->FlexReader->horizontalHeaderItem(1)->text(), QStringLiteral("Port Type"));
    // Exactly one language may be checked; the switch has to clear the mark of the old one.
    for (int i = 0; i < int(window->mnuChangeLanguage.size()); ++i)
        EXPECT_EQ(window->mnuChangeLanguage[i]->isChecked(), i == 1) << i;
    // Read from the table, so this proves the names were rewritten there and not just translated
    // on the screen.
    EXPECT_EQ(timeZoneName(*window, 0), QStringLiteral("No Limit"));
    EXPECT_EQ(timeZoneName(*window, 5), QStringLiteral("Weekly Plan"));
    // The recordset has to come out of the rewrite still open for changes, because the page goes
    // on editing through it.
    EXPECT_TRUE(window->data().TimeZoneIDsRecordset.isUpdatable());
    EXPECT_FALSE(window->link().busy().isBusy());

    // Back to Turkish, which shows that the stored names can be replaced again once they are in
    // English.
    window->mnuChangeLanguage[0]->trigger();
    EXPECT_EQ(timeZoneName(*window, 5), QStringLiteral("Haftalık Plan"));
    EXPECT_EQ(window->mnuFile->title(), QStringLiteral("Dosya"));
}

// An operator and whether his login is expected to give full rights.
struct RightsCase {
    const char *name;
    const char *login;
    qint32 password;
    bool fullRights;
};

class OperatorRights : public MainWindowRun, public ::testing::WithParamInterface<RightsCase> {};

// Checks the same controls for both operators, so the two cases differ only in what the rights
// allow.
TEST_P(OperatorRights, ChangingOperationsFollowTheRights)
{
    const RightsCase &c = GetParam();
    frmMain *window = run(loginAs(QString::fromUtf8(c.login), QString::number(c.password)));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->loginState().FullRights, c.fullRights ? 1 : 0);
    SettingsPage *page = window->settingsPage();

    EXPECT_EQ(page->chkChangeSettings->isEnabled(), c.fullRights);
    EXPECT_EQ(page->cmdSaveSettings[1]->isEnabled(), c.fullRights);
    // setChecked also works on a disabled box, where a click would do nothing. The unlocking is
    // thus forced for the view-only operator too, and the commands below have to stay off because
    // of his rights.
    page->chkChangeSettings->setChecked(true);
    SingleCommands *commands = window->singleCommands();
    // The casts give the list one element type; a range over a braced list cannot be made from
    // different pointer types.
    for (QWidget *w : {static_cast<QWidget *>(page->cmdSend), static_cast<QWidget *>(page->cmdReceive),
                       static_cast<QWidget *>(page->cmdSaveSettings[0]),
                       static_cast<QWidget *>(window->bellCalendarPage()->cmdSendCalendar),
                       static_cast<QWidget *>(window->bellCalendarPage()->cmdReceiveCalendar),
                       static_cast<QWidget *>(commands->cmdSendRTC),
                       static_cast<QWidget *>(commands->cmdTrigRelay),
                       static_cast<QWidget *>(commands->cmdClearCounter),
                       static_cast<QWidget *>(commands->cmdDeleteAllUsers)})
        EXPECT_EQ(w->isEnabled(), c.fullRights) << w->objectName().toStdString();
    // Reading the reader's clock changes nothing: every operator may.
    EXPECT_TRUE(commands->cmdReceiveRTC->isEnabled());

    // The language changes for every operator; the stored type names only with full rights.
    window->mnuChangeLanguage[1]->trigger();
    EXPECT_EQ(window->mnuFile->title(), QStringLiteral("File"));
    // The menu is already in English at this point, so the Turkish name shows that the switch left
    // the table alone for the operator without full rights.
    EXPECT_EQ(timeZoneName(*window, 5),
              c.fullRights ? QStringLiteral("Weekly Plan") : QStringLiteral("Haftalık Plan"));
}

INSTANTIATE_TEST_SUITE_P(
    Operators, OperatorRights,
    ::testing::Values(RightsCase{"Administrator", "admin", AdminPassword, true},
                      RightsCase{"ViewOnlySlot", "Kullanıcı1", UserPassword, false}),
    testsupport::caseName);

TEST_F(MainWindowRun, TabShowsItsFrameAndTakesTheListedReader)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    // Changes the list alone. The settings page follows when the tab changes, which is what the
    // check of currentDeviceId() relies on.
    window->deviceList()->setCurrentDevice(5);

    window->TabMain->setCurrentIndex(2);

    for (int i = 0; i < frmMain::PageCount; ++i)
        EXPECT_EQ(window->frSettings[i]->isVisibleTo(window), i == 2) << i;
    EXPECT_EQ(window->frSettings[2]->title(), QStringLiteral("Stand-Alone Kullanıcı Ayarları"));
    EXPECT_EQ(window->settingsPage()->currentDeviceId(), 5);

    // A later activation leaves the chosen tab alone.
    window->Form_Activate();
    EXPECT_EQ(window->TabMain->currentIndex(), 2);
}

TEST_F(MainWindowRun, PagesShowTheirCaptionsWholeAndOnce)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);

    // Counts boxes inside the frame that repeat the frame's own title. The frame is not one of its
    // own children, so the right number is 0.
    int captions = 0;
    for (QGroupBox *box : window->frSettings[0]->findChildren<QGroupBox *>())
        captions += box->isVisibleTo(window) && box->title() == QStringLiteral("Cihaz Ayarları");
    EXPECT_EQ(window->frSettings[0]->title(), QStringLiteral("Cihaz Ayarları"));
    EXPECT_EQ(captions, 0);

    // Every reader of the shipped table is a serial one: its transport text fits its column.
    QTableWidgetItem *serial = window->FlexReader->item(1, 1);
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->text(), QStringLiteral("RS232/485"));
    // Measured in the cell's own font, so the test holds whichever font the platform supplies.
    EXPECT_LT(QFontMetrics(serial->font()).horizontalAdvance(serial->text()),
              window->FlexReader->columnWidth(1));

    window->TabMain->setCurrentIndex(3);
    QPushButton *copy = window->bellCalendarPage()->cmdCopyFromMonday;
    // The 12 pixels are room beyond the bare text, for the button's border and padding.
    EXPECT_GT(copy->width(), copy->fontMetrics().horizontalAdvance(copy->text()) + 12);
    // The button's geometry is in its parent's coordinates. Moving it by the parent's position in
    // the frame puts both rectangles in one system, and contains() then shows that nothing is cut
    // off.
    EXPECT_TRUE(window->frSettings[3]->rect().contains(
        copy->geometry().translated(copy->parentWidget()->mapTo(window->frSettings[3], QPoint()))));
}

TEST_F(MainWindowRun, ClockLabelShowsThePcTime)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    // The test clock is put in after the load and stays until the end of the scope; the handler is
    // called directly, so the label shows this fixed time without a wait.
    testsupport::TestClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    testsupport::ScopedClock scoped(clock);

    window->ClockTimer_Timer();

    // As the interface language, Turkish, writes it.
    EXPECT_EQ(window->lblPCRTC->text(), QStringLiteral("05.03.2024 14:07:09"));
    EXPECT_EQ(window->ClockTimer.interval(), 1000);
}

// While a database step waits for another program's lock the status line says so, and it
// shows what it showed before once the wait is over.
TEST_F(MainWindowRun, AWaitForAnotherProgramsLockShowsInTheStatusLine)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    // A second connection plays the other program. Its open transaction with a delete in it holds
    // the lock that the program's statement runs into.
    platform::db::Connection collector;
    ASSERT_TRUE(collector.open(folder.file(QStringLiteral("TQ200IP_DB10.mdb"))));
    ASSERT_TRUE(collector.beginTrans());
    ASSERT_GE(collector.execute(QStringLiteral("Delete * From AccessDatas")), 0);

    window->lblStatus->setText(QStringLiteral("Önceki"));
    // The wait paints the window with the status line saying so; the other program ends its
    // store once the wait has shown.
    QStringList seen;
    // The program's statement blocks this thread, so the other side can end its transaction only
    // from within a paint.
    testsupport::PaintWatch watch([&](QWidget *painted) {
        if (painted != window)
            return;
        seen << window->lblStatus->text();
        // The window may be painted again after the commit; the condition keeps the transaction
        // from being committed twice.
        if (collector.inTransaction())
            EXPECT_TRUE(collector.commitTrans());
    });
    watch.watch(window);
    // Returns once the commit has freed the database. A result of 0 or more means the statement
    // went through after the wait and was not given up.
    EXPECT_GE(window->data().MainConnection.execute(QStringLiteral("Delete * From AccessDatas")), 0);
    EXPECT_EQ(window->lblStatus->text(), QStringLiteral("Önceki"));

    ASSERT_FALSE(seen.isEmpty());
    // The first text painted during the wait, so its count still stands at 0.
    EXPECT_EQ(seen.first(), QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor, BEKLEYİNİZ... 0"));
}

TEST_F(MainWindowRun, EveryMenuItemHasItsWindow)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    for (QAction *item : {window->mnuAccessCounters, window->mnuReports, window->mnuKartTipleri,
                          window->mnuDepartment, window->mnuBolum, window->mnuSirket})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    EXPECT_TRUE(window->mnuClose->isEnabled());

    // The menu item has to end the program the same way as closing the window does, with the
    // settings written.
    window->mnuClose->trigger();
    EXPECT_EQ(endedSpy->count(), 1);
    EXPECT_EQ(configBytes().size(), 40545);
}

// A settings block the page does not show before a read: relay 5 s, exit, "GIRIS KAPISI".
QByteArray readerBlock()
{
    // Fields of fixed width joined without separators: numbers are filled with zeros, so "05" is a
    // relay time of 5, and the display text is filled with blanks to 16 characters. A changed
    // length would shift the fields after it. The leading QByteArray makes the + signs join
    // strings.
    return QByteArray("05") + "2" + "001" + "1" + "1" + "0012" + "1" + "03" + "0"
        + "GIRIS KAPISI    " + "010000000001" + "127000000009" + "255255255000" + "05601" + "1"
        + "00004321" + "1111121111" + QByteArray(50, '0');
}

// The main window after a start, reader 1 in use over TCP at the fake reader on loopback.
class MainWindowWithReader : public MainWindowRun {
protected:
    // The fake reader has to listen before its port can be put into reader 1's record, and the
    // record exists only after the start.
    void SetUp() override
    {
        MainWindowRun::SetUp();
        scopedClock = std::make_unique<testsupport::ScopedClock>(clock);
        ASSERT_TRUE(fake.listen());
        window = runAsAdmin();
        ASSERT_NE(window, nullptr);
        testsupport::setLoopbackReader(*window->devices().record(1), fake.tcpPort());
        // The record was changed behind the page's back. Showing the reader again brings the page
        // into line, so that connecting uses the loopback settings.
        window->settingsPage()->ShowDeviceSettings(1);
    }

    // Time-outs (a silent reader) cost no real time.
    testsupport::TestClock clock;
    // Declared after the clock it installs, so it is destroyed first and does not outlast it.
    std::unique_ptr<testsupport::ScopedClock> scopedClock;
    testsupport::FakeReader fake;
    frmMain *window = nullptr;
};

TEST_F(MainWindowWithReader, ConnectShowsOnLineAndFillsThePageFromTheReader)
{
    // The answer has to be in place before the click, because connecting reads the settings at
    // once.
    fake.reader(1)->settingsBlock = readerBlock();
    SettingsPage *page = window->settingsPage();
    // Selection 1 is TCP, taken from the record the fixture changed.
    ASSERT_EQ(page->opsPortType->selected(), 1);

    page->cmdPortState->click();

    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.last().toStdString();
    // In the tests here 1 stands for an open link and 2 for a closed one.
    EXPECT_EQ(window->link().PortState(), 1);
    EXPECT_EQ(page->lblPortState->text(), QStringLiteral("On-Line"));
    EXPECT_EQ(page->txtLCDLine1->text(), QStringLiteral("GIRIS KAPISI"));
    EXPECT_EQ(page->txtRelayTime->text(), QStringLiteral("5"));
    EXPECT_FALSE(window->link().busy().isBusy());

    // The toggle closes the link again.
    page->cmdPortState->click();
    EXPECT_EQ(page->lblPortState->text(), QStringLiteral("Off-Line"));
}

// The link is not opened beforehand: the send opens it itself and leaves it open, as the port
// state at the end shows.
TEST_F(MainWindowWithReader, BellCalendarSendPutsEverySlotOnTheWire)
{
    window->TabMain->setCurrentIndex(3);
    ASSERT_TRUE(window->frSettings[3]->isVisibleTo(window));

    window->bellCalendarPage()->cmdSendCalendar->click();

    // One frame for each slot, 7 * 24 = 168, and the progress bar counts the same number.
    EXPECT_EQ(fake.framesWith("ZW").size(), 7 * 24);
    EXPECT_EQ(prompt.last(), QStringLiteral("Zil takvimi gönderildi!"));
    EXPECT_EQ(window->PrBar->maximum(), 7 * 24);
    EXPECT_EQ(window->PrBar->value(), 7 * 24);
    EXPECT_FALSE(window->PrBar->isVisibleTo(window));
    EXPECT_TRUE(window->lblStatus->text().isEmpty());
    EXPECT_EQ(window->link().PortState(), 1);
    EXPECT_FALSE(window->link().busy().isBusy());
}

TEST_F(MainWindowWithReader, ErasesStandOnTheirPagesAndAddressTheReader)
{
    SingleCommands *commands = window->singleCommands();
    // These buttons are handled by one class but stand on several pages, so their place is checked
    // through the frame that contains them.
    EXPECT_TRUE(window->frSettings[4]->isAncestorOf(commands->cmdClearCounter));
    for (QPushButton *b : {commands->cmdDeleteAllUsers, commands->cmdDeleteSingleAccessCounters,
                           commands->cmdDeleteAllAccessCounters})
        EXPECT_TRUE(window->frSettings[2]->isAncestorOf(b)) << b->objectName().toStdString();
    EXPECT_TRUE(window->frSettings[0]->isAncestorOf(commands->cmdSendRTC));
    // isHidden looks at the button's own flag and is not affected by its page being in the
    // background, where isVisible would be false.
    for (QPushButton *b : {commands->cmdClearCounter, commands->cmdDeleteAllUsers})
        EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();

    window->TabMain->setCurrentIndex(4);
    commands->cmdClearCounter->click();

    // The digits 001 after the command letters are the number of reader 1. Comparing the whole
    // list also shows that the erase was sent once.
    EXPECT_EQ(fake.framesWith("EM"), QList<QByteArray>{"%EM001**\r"});
    EXPECT_FALSE(window->link().busy().isBusy());
}

TEST_F(MainWindowWithReader, ClosingDuringAScanStopsTheScanAndKeepsTheWindow)
{
    // Reader 1 stays silent; the close comes while the scan waits for its first answer.
    fake.removeReader(1);
    bool stillOpen = false;
    QObject::connect(&fake, &testsupport::FakeReader::frameReceived, window, [&] {
        // Frames sent outside the scan are passed over, so the close comes in the middle of the
        // scan and at no other time.
        if (!window->settingsOps()->scanRunning())
            return;
        // Called from inside the running scan. The close has to be refused and taken as a request
        // to stop; the window's visibility is noted at once, before the scan returns.
        window->close();
        stillOpen = window->isVisible();
    });
    window->settingsPage()->txtOldID->setText(QStringLiteral("1"));

    window->settingsOps()->cmdFindID_Click();

    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(endedSpy->count(), 0);
    // A single settings request: the scan did not go on to the next number after the close.
    EXPECT_EQ(fake.framesWith("US").size(), 1);
    EXPECT_EQ(prompt.last(), QStringLiteral("Tarama İptal Edildi"));
    EXPECT_FALSE(window->settingsOps()->scanRunning());
    // With the scan over, the same call now closes the window and ends the program.
    window->close();
    EXPECT_EQ(endedSpy->count(), 1);
}

// Users added out of their number order, with rights for the second of them.
class MainWindowWithUsers : public MainWindowRun {
protected:
    // Fills the database through a connection that closes when SetUp returns, before a test starts
    // the program.
    void SetUp() override
    {
        MainWindowRun::SetUp();
        platform::db::Connection db;
        ASSERT_TRUE(db.open(folder.file(QStringLiteral("TQ200IP_DB10.mdb"))));
        const QString insert =
            QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) VALUES (?, ?, ?, ?)");
        for (const QVariantList &row : {QVariantList{30, 3000, "Ayşe", "Kaya"},
                                        QVariantList{5, 500, "Ali", "Demir"},
                                        QVariantList{12, 1200, "Can", "Öz"}})
            ASSERT_EQ(db.execute(insert, row), 1) << db.errorText().toStdString();
        // The program creates this table itself on a first start. Here it has to exist earlier so
        // that rights can be stored in it. A create touches no rows, hence the 0, while each
        // insert reports 1.
        ASSERT_EQ(db.execute(QStringLiteral("CREATE TABLE UsersAccess ([Kayit No] COUNTER "
                                            "CONSTRAINT MyFieldConstraint PRIMARY KEY, [ID] "
                                            "INTEGER, [Kart ID] INTEGER, [Cihaz No] INTEGER, "
                                            "[Giris] YESNO DEFAULT NO,[Cikis] YESNO DEFAULT NO)")),
                  0);
        const QString right = QStringLiteral(
            "INSERT INTO UsersAccess (ID, [Kart ID], [Cihaz No], Giris, Cikis) VALUES (?, ?, ?, ?, ?)");
        // Reader 2 is stored before reader 1 for user 12, so a rights grid in storage order would
        // show 2, 1 and not the expected 1, 2.
        for (const QVariantList &row : {QVariantList{12, 1200, 2, true, false},
                                        QVariantList{12, 1200, 1, true, true},
                                        QVariantList{5, 500, 1, false, false}})
            ASSERT_EQ(db.execute(right, row), 1) << db.errorText().toStdString();
    }

    // Finds a column by its caption in the language now shown and returns its texts from the top
    // row down. An unknown caption gives an empty list. It reads the model, so the grid need not
    // be on the screen.
    static QStringList column(const QTableView *grid, const QString &name)
    {
        const QAbstractItemModel *model = grid->model();
        QStringList values;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() != name)
                continue;
            for (int r = 0; r < model->rowCount(); ++r)
                values << model->index(r, c).data().toString();
        }
        return values;
    }

    static QStringList captions(const QTableView *grid)
    {
        QStringList names;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            names << grid->model()->headerData(c, Qt::Horizontal).toString();
        return names;
    }
};

TEST_F(MainWindowWithUsers, UsersGridListsTheUsersInNumberOrderWithTranslatedCaptions)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    window->mnuChangeLanguage[1]->trigger();

    EXPECT_EQ(captions(window->grdRecords),
              QStringList({"ID", "Card ID", "Name", "Surname", "Group Name", "Company", "Section",
                           "Department", "Card Type"}));
    // The users were stored as 30, 5, 12. Numeric order gives 5, 12, 30; sorted as text it would
    // be 12, 30, 5.
    EXPECT_EQ(column(window->grdRecords, QStringLiteral("ID")), QStringList({"5", "12", "30"}));
    EXPECT_EQ(column(window->grdRecords, QStringLiteral("Name")),
              QStringList({"Ali", "Can", "Ayşe"}));
    EXPECT_EQ(window->settingsPage()->lblTotalPersonel->text(), QStringLiteral("3"));
    // The designed width, or the caption's as the header draws it (bold) where that is wider.
    QHeaderView *header = window->grdRecords->horizontalHeader();
    // 850 / 15 is a whole-number division and gives 56, so a caption up to 56 pixels wide leaves
    // the column at 56.
    EXPECT_EQ(header->sectionSize(1), std::max(850 / 15, platform::ui::CaptionWidth(header, 1)));
    // Skips the grid's first column and compares the two after it.
    EXPECT_EQ(captions(window->grdRecordsGroups).mid(1, 2),
              QStringList({"Group No", "Group Name"}));
}

TEST_F(MainWindowWithUsers, RightsGridFollowsTheUserChosenInTheUsersGrid)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    // The load puts the first user in front, with his rights.
    EXPECT_EQ(window->data().UsersRecordset.value(QStringLiteral("ID")).toInt(), 5);
    EXPECT_EQ(column(window->grdUsersAccess, QStringLiteral("Cihaz No")), QStringList({"1"}));

    window->TabMain->setCurrentIndex(2);
    // Rows count from 0, so in the order 5, 12, 30 this is user 12.
    window->grdRecords->selectRow(1);

    // The grid's view and the recordset behind the panel are separate objects; both have to move
    // to the chosen user, or the panel and the grid would speak of different people.
    EXPECT_EQ(window->data().UsersView.value(QStringLiteral("ID")).toInt(), 12);
    EXPECT_EQ(window->data().UsersRecordset.value(QStringLiteral("ID")).toInt(), 12);
    EXPECT_EQ(column(window->grdUsersAccess, QStringLiteral("Cihaz No")), QStringList({"1", "2"}));
    // In the same order as the readers above: for reader 1 the right was stored as true, for
    // reader 2 as false.
    EXPECT_EQ(column(window->grdUsersAccess, QStringLiteral("Cikis")), QStringList({"Evet", "Hayır"}));
    EXPECT_EQ(window->cmbDeviceList->count(), 255);
    EXPECT_EQ(window->cmbDeviceList->currentText(), QStringLiteral("1"));
}

// An action, the answer given to the question, and what is expected of the stored name and of the
// action itself.
struct SettleCase {
    const char *name;
    std::function<void(frmMain &)> action;
    platform::PromptAnswer answer;
    const char *stored; // user 5's first name afterwards
    bool ran;           // the action went on
    int page = 2;       // the page shown when the action runs
};

class MainWindowSettles : public MainWindowWithUsers, public ::testing::WithParamInterface<SettleCase> {};

// The language switch and the lookup-list windows read the users lists again: they first ask
// about what the users panel holds, and Cancel stops them.
TEST_P(MainWindowSettles, AsksAboutTheUsersTypingFirst)
{
    const SettleCase &c = GetParam();
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    window->TabMain->setCurrentIndex(2);
    QLineEdit *name = window->usersPage()->txtFields[3];
    name->setText(QStringLiteral("Veli"));
    // setText does not emit textEdited, which comes from real typing alone. Without this the page
    // would not count the text as unsaved.
    emit name->textEdited(name->text());
    // Changing the page does not ask about an existing user: the first message expected below is
    // already the one of the action.
    window->TabMain->setCurrentIndex(c.page);
    prompt.answer(c.answer);
    bool windowShown = false;
    // A lookup window is closed as soon as it shows.
    QTimer::singleShot(0, [&windowShown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            windowShown = true;
            modal->close();
        }
    });

    c.action(*window);
    // If the action opened no window, the queued check has not run yet. It runs here, while the
    // flag it refers to still exists.
    QApplication::processEvents();

    // Asked on another page, the question names the users page.
    const QString question = QStringLiteral("Kullanıcı No: 5 : Değişiklikleri Kaydetmek İstiyor musunuz?");
    // value(0) gives an empty string when nothing was asked, so a missing question is a failed
    // comparison and not an index error.
    EXPECT_EQ(prompt.shown.value(0), c.page == 2 ? question : QStringLiteral("Kullanıcı Ayarları\r\n") + question);
    Recordset stored;
    ASSERT_TRUE(stored.open(window->data().MainConnection, QStringLiteral("Select Adi From Users Where ID = 5")));
    // Read by a new query: "Veli" after Yes, and still "Ali" after Cancel.
    EXPECT_EQ(stored.value(0).toString().trimmed(), QString::fromUtf8(c.stored));
    EXPECT_EQ(name->text(), QStringLiteral("Veli"));
    // The action left one of two traces: the second language checked, or a lookup window seen.
    // After Cancel neither may be there.
    EXPECT_EQ(window->mnuChangeLanguage[1]->isChecked() || windowShown, c.ran);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, MainWindowSettles,
    ::testing::Values(
        SettleCase{"LanguageSwitchYes", [](frmMain &w) { w.mnuChangeLanguage[1]->trigger(); },
                   platform::PromptAnswer::Yes, "Veli", true},
        SettleCase{"LanguageSwitchCancel", [](frmMain &w) { w.mnuChangeLanguage[1]->trigger(); },
                   platform::PromptAnswer::Cancel, "Ali", false},
        SettleCase{"LookupListYes", [](frmMain &w) { w.mnuDepartment->trigger(); }, platform::PromptAnswer::Yes,
                   "Veli", true},
        SettleCase{"LookupListCancel", [](frmMain &w) { w.mnuSirket->trigger(); }, platform::PromptAnswer::Cancel,
                   "Ali", false},
        SettleCase{"LanguageSwitchOnTheGroupsPageYes", [](frmMain &w) { w.mnuChangeLanguage[1]->trigger(); },
                   platform::PromptAnswer::Yes, "Veli", true, 1},
        SettleCase{"LookupListOnTheDevicePageCancel", [](frmMain &w) { w.mnuSirket->trigger(); },
                   platform::PromptAnswer::Cancel, "Ali", false, 0}),
    testsupport::caseName);

// One answer to the question asked at the close, for typing on the groups page or on the users
// page.
struct CloseCase {
    const char *name;
    bool group;                    // typed on the groups page, else on the users page
    platform::PromptAnswer answer;
    const char *stored;            // what the table holds afterwards
    bool closed;
};

class MainWindowClose : public MainWindowWithUsers, public ::testing::WithParamInterface<CloseCase> {};

// Closing the program with typing unsaved on the users or groups page asks about it: Yes saves
// it, No drops it, Cancel keeps the window open with what was typed.
TEST_P(MainWindowClose, AsksAboutWhatThePagesHoldUnsaved)
{
    const CloseCase &c = GetParam();
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    window->TabMain->setCurrentIndex(c.group ? 1 : 2);
    // The name field of either panel. Both pages go through the same steps from here on.
    QLineEdit *name = c.group ? window->groupsPage()->txtGFields[1] : window->usersPage()->txtFields[3];
    if (c.group)
        window->grdRecordsGroups->selectRow(1); // group 1
    name->setText(QStringLiteral("Veli"));
    emit name->textEdited(name->text());
    prompt.answer(c.answer);

    // QWidget::close() returns false when the window refuses, which is how Cancel shows.
    const bool closed = window->close();

    EXPECT_EQ(prompt.shown.value(0), c.group ? QStringLiteral("Grup No: 1 : Değişiklikleri Kaydetmek İstiyor musunuz?")
                                             : QStringLiteral("Kullanıcı No: 5 : Değişiklikleri Kaydetmek İstiyor musunuz?"));
    EXPECT_EQ(closed, c.closed);
    Recordset stored;
    // The window object is still there after its close, and so is its connection, so the table can
    // be read in the closed cases too.
    ASSERT_TRUE(stored.open(window->data().MainConnection,
                            c.group ? QStringLiteral("Select [Grup Adi] From Groups Where [Grup No] = 1")
                                    : QStringLiteral("Select Adi From Users Where ID = 5")));
    // The old name after No and Cancel, the typed one after Yes; for group 1 the old name is "Grup
    // 1".
    EXPECT_EQ(stored.value(0).toString().trimmed(), QString::fromUtf8(c.stored));
    if (!c.closed) {
        EXPECT_EQ(name->text(), QStringLiteral("Veli"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Typed, MainWindowClose,
    ::testing::Values(CloseCase{"UserYes", false, platform::PromptAnswer::Yes, "Veli", true},
                      CloseCase{"UserNo", false, platform::PromptAnswer::No, "Ali", true},
                      CloseCase{"UserCancel", false, platform::PromptAnswer::Cancel, "Ali", false},
                      CloseCase{"GroupYes", true, platform::PromptAnswer::Yes, "Veli", true},
                      CloseCase{"GroupCancel", true, platform::PromptAnswer::Cancel, "Grup 1", false}),
    testsupport::caseName);

// What was entered for a new user, the answer given, and the users and page expected afterwards.
struct TabCase {
    const char *name;
    bool typed;                     // a new user's number and name typed in
    platform::PromptAnswer answer;  // to the question, when one is asked
    const char *users;              // the users' numbers afterwards
    int page;                       // the page shown afterwards
};

class MainWindowTabSwitch : public MainWindowWithUsers, public ::testing::WithParamInterface<TabCase> {};

// Leaving the users page with a new user typed in asks about him; Cancel stays on the page.
TEST_P(MainWindowTabSwitch, ANewUserTypedInIsSavedOrDroppedAsTheOperatorSays)
{
    const TabCase &c = GetParam();
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    window->TabMain->setCurrentIndex(2);
    UsersPage *page = window->usersPage();
    // Starts a new user. In the case with nothing typed this is all that happens, and leaving the
    // page then drops the new user without a question.
    page->cmdAdd->click();
    if (c.typed) {
        // The fields are number, card number and first name, in that order. Each edit is signalled
        // by hand because setText alone does not count as typing.
        for (const auto &[field, text] : {std::pair{1, "40"}, std::pair{2, "4000"}, std::pair{3, "Veli"}}) {
            QLineEdit *edit = page->txtFields[field];
            edit->setText(QString::fromUtf8(text));
            emit edit->textEdited(edit->text());
        }
    }
    prompt.answer(c.answer);

    // The tab change is where the page asks. On Cancel the window has to put the users tab back in
    // front, which the page check below confirms.
    window->TabMain->setCurrentIndex(0);

    EXPECT_EQ(prompt.shown.value(0),
              c.typed ? QStringLiteral("Kullanıcı No: 40 : Değişiklikleri Kaydetmek İstiyor musunuz?") : QString());
    Recordset stored;
    ASSERT_TRUE(stored.open(window->data().MainConnection, QStringLiteral("Select ID From Users Order By ID")));
    QStringList ids;
    bool moved = true;
    // A failed moveNext is kept in "moved", so a read that broke off is reported as such and not
    // taken for a short list.
    for (; !stored.eof(); moved = stored.moveNext())
        ids << stored.value(0).toString();
    EXPECT_TRUE(moved) << qPrintable(stored.errorText());
    // After Yes the numbers read "5 12 30 40"; after No or Cancel the 40 is missing.
    EXPECT_EQ(ids.join(QLatin1Char(' ')), QString::fromUtf8(c.users));
    EXPECT_EQ(window->TabMain->currentIndex(), c.page);
    EXPECT_EQ(window->frSettings[2]->isVisibleTo(window), c.page == 2);
    // Cancel keeps him as typed, still new.
    EXPECT_EQ(page->isAdding(), c.page == 2);
    if (c.page == 2) {
        EXPECT_EQ(page->txtFields[3]->text(), QStringLiteral("Veli"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    NewUser, MainWindowTabSwitch,
    ::testing::Values(TabCase{"Yes", true, platform::PromptAnswer::Yes, "5 12 30 40", 0},
                      TabCase{"No", true, platform::PromptAnswer::No, "5 12 30", 0},
                      TabCase{"Cancel", true, platform::PromptAnswer::Cancel, "5 12 30", 2},
                      TabCase{"NothingTyped", false, platform::PromptAnswer::Yes, "5 12 30", 0}),
    testsupport::caseName);

// The users page's counter commands act on the shown user: not on a new user half entered.
TEST_F(MainWindowWithUsers, CounterCommandsRestWhileANewUserIsEntered)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    window->TabMain->setCurrentIndex(2);
    QPushButton *erase = window->singleCommands()->cmdDeleteSingleAccessCounters;
    window->usersPage()->cmdAdd->click();
    EXPECT_FALSE(window->cmdReadSingleAccessCounter->isEnabled());
    EXPECT_FALSE(erase->isEnabled());
    // The handlers are called past their disabled buttons, so they have to notice the unfinished
    // user themselves; otherwise they would act or show a message.
    window->cmdReadSingleAccessCounter_Click();
    window->singleCommands()->cmdDeleteSingleAccessCounters_Click();
    EXPECT_TRUE(prompt.shown.isEmpty());

    // A second click on the same button gives the new user up, and the commands come back.
    window->usersPage()->cmdAdd->click();
    EXPECT_TRUE(window->cmdReadSingleAccessCounter->isEnabled());
    EXPECT_TRUE(erase->isEnabled());
}

// No users are stored in this fixture, so both ways to the counter window end in a message.
TEST_F(MainWindowRun, ThePassCounterWindowNeedsUsers)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    window->mnuAccessCounters->trigger();
    window->singleCommands()->cmdDeleteAllAccessCounters->click();
    // Compares the last two messages. The menu item and the button word the same refusal slightly
    // differently, so the texts are not interchangeable.
    EXPECT_EQ(prompt.shown.mid(prompt.shown.size() - 2),
              QStringList({QStringLiteral("Kullanıcı listesi boş, Öncelikle kullanıcı girişi yapınız"),
                           QStringLiteral("Kullanıcı listesi boş, Öncelikle bir kullanıcı girişi "
                                          "yapınız")}));
    EXPECT_EQ(window->accessCounterWindow(), nullptr);
}

TEST_F(MainWindowWithUsers, ThePassCounterWindowOpensOnTheCurrentUserAndFollowsTheReader)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    window->TabMain->setCurrentIndex(2);
    window->grdRecords->selectRow(1);
    window->mnuAccessCounters->trigger();
    frmAccessCounter *counters = window->accessCounterWindow();
    ASSERT_NE(counters, nullptr);
    // The window opens on the user selected in the grid, row 1, and not on the first one in the
    // list.
    EXPECT_EQ(counters->selectedUser(), 12);
    EXPECT_EQ(counters->lblID->text(), QStringLiteral("12"));
    EXPECT_EQ(counters->lblActiveDevice->text(), QStringLiteral("1"));

    // Showing another reader on the settings page has to reach the counter window while it is
    // open.
    window->settingsPage()->ShowDeviceSettings(7);
    EXPECT_EQ(counters->lblActiveDevice->text(), QStringLiteral("7"));
    // The button of the users page brings the same window forward.
    window->singleCommands()->cmdDeleteAllAccessCounters->click();
    EXPECT_EQ(window->accessCounterWindow(), counters);
    counters->close();
    // The closed window is deleted through a posted event, and no event loop is running here to
    // deliver it. After this call accessCounterWindow() has to give null and not a pointer to the
    // deleted window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->accessCounterWindow(), nullptr);
}

// The link indicator reads "On-Line" / "Kes" while the link is up, in every language.
TEST_F(MainWindowRun, LinkIndicatorKeepsItsTextsThroughALanguageSwitch)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    // The state is set directly, so the texts can be tested without a reader: 1 is shown as
    // connected, 2 as not connected.
    window->link().setPortState(1);
    window->link().ShowPortState(1);

    window->mnuChangeLanguage[1]->trigger();

    EXPECT_EQ(window->settingsPage()->lblPortState->text(), QStringLiteral("On-Line"));
    EXPECT_EQ(window->settingsPage()->cmdPortState->text(), QStringLiteral("Kes"));
    window->link().ShowPortState(2);
    EXPECT_EQ(window->settingsPage()->lblPortState->text(), QStringLiteral("Off-Line"));
    EXPECT_EQ(window->settingsPage()->cmdPortState->text(), QStringLiteral("Bağlan"));
}

// Only the device list, a renumbering and the all-readers loops set the link's reader.
TEST_F(MainWindowRun, ShowingAReaderLeavesTheLinksReaderAlone)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    // The link starts on reader 1. ShowDeviceSettings(5) changes the page alone, so this number
    // has to be the same after it.
    EXPECT_EQ(window->link().LastConnectedID(), 1);
    window->settingsPage()->ShowDeviceSettings(5);
    EXPECT_EQ(window->link().LastConnectedID(), 1);
    // The device list's own selection of reader 5 then drops the link opened for reader 1.
    window->link().setPortState(1);
    // Row 4 is reader 5, as rows count from 0. Setting the cell makes no click, so the handler is
    // called right after it.
    window->FlexReader->setCurrentCell(4, 0);
    window->settingsPage()->FlexReader_Click();
    EXPECT_EQ(window->link().LastConnectedID(), 5);
    // An open link belongs to the reader it was opened for, so choosing another one closes it.
    EXPECT_EQ(window->link().PortState(), 2);
}

TEST(ProgramNames, SettingsStoreFileIsTheOrganisationsCardAdminConf)
{
    // Names and format are global to the test process, so they are kept here and put back before
    // the check, or later tests would read another settings store.
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    const QSettings::Format format = QSettings::defaultFormat();
    // The file name is expected in the platform's own form, which on Unix is
    // organisation/application.conf, so another default format must not be in force here.
    QSettings::setDefaultFormat(QSettings::NativeFormat);

    ProgramStart::nameApplication();
    const QString file = QSettings().fileName();

    QSettings::setDefaultFormat(format);
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationName(application);
    EXPECT_TRUE(file.endsWith(QStringLiteral("/CardAdmin/CardAdmin.conf"))) << file.toStdString();
}

// A reader shown by a settings read (txtOldID 5 while the list stood on reader 1) is the one
// the close saves: reader 1 keeps its record.
TEST_F(MainWindowRun, CloseSavesThePageIntoTheReaderItShows)
{
    frmMain *window = runAsAdmin();
    ASSERT_NE(window, nullptr);
    // Both values differ from reader 1's, so a save into the wrong record shows in the file:
    // reader 1 would come out with relay time 7 and port type 1.
    window->devices().record(5)->RelayTime = 7;
    window->devices().record(5)->PortType = 1;
    window->settingsPage()->ShowDeviceSettings(5);
    window->close();

    Devices written;
    written.fromBytes(configBytes());
    EXPECT_EQ(written.record(5)->RelayTime, 7);
    EXPECT_EQ(written.record(5)->PortType, 1);
    EXPECT_NE(written.record(1)->RelayTime, 7);
    EXPECT_EQ(written.record(1)->PortType, 0);
}

} // namespace

namespace {

// A reader that answers with digits without end, while the message that follows is on the
// screen: what the link holds of it stays bounded, whatever the reader goes on sending.
enum class Endless {
    ConnectTest, // the settings read that tests a new link: "...Test Verisi Alınamadı"
    ClockRead,   // "Saati Oku" on an open link: "Saat Okunamadı"
};

// The moment at which the reader starts its endless answer, and whether it is reached by serial
// port or by TCP.
struct EndlessCase {
    const char *name;
    Endless when;
    bool serial;
};

class EndlessReader : public MainWindowRun, public ::testing::WithParamInterface<EndlessCase> {
protected:
    void SetUp() override
    {
        MainWindowRun::SetUp();
        scopedClock = std::make_unique<testsupport::ScopedClock>(clock);
        ASSERT_TRUE(fake.listen());
        // Puts the same fake reader behind a serial port in the program's folder as well, so one
        // fake serves both kinds of link.
        ASSERT_TRUE(fake.linkComPort(folder.path(), 1));
        window = runAsAdmin();
        ASSERT_NE(window, nullptr);
        DeviceRec &rec = *window->devices().record(1);
        testsupport::setLoopbackReader(rec, fake.tcpPort());
        // The loopback settings just made are for TCP. For the serial cases the type is turned
        // back to 0, and the port index, which counts from 0, picks the port linked above as
        // number 1.
        if (GetParam().serial) {
            rec.PortType = 0;
            rec.PortNumberIndex = 0;
        }
        window->settingsPage()->ShowDeviceSettings(1);
    }

    // The side of the link this case uses. Asking the other one would give a held amount that has
    // nothing to do with the test.
    reader::Transport &transport()
    {
        return GetParam().serial ? window->link().serial() : window->link().tcp();
    }

    // Runs the events as the shown box's own loop would, until the reader has sent 32 MB or
    // has sent nothing more for a while (the link no longer takes it). The most the link held
    // meanwhile.
    qint64 holdOpen(const testsupport::FakeEndlessReply &reply)
    {
        // Highest value seen so far, sampled once a turn, about every 10 ms.
        qint64 most = 0;
        // Starts below any real count, so the first turn counts as progress and restarts the timer
        // even if nothing was sent yet.
        qint64 sent = -1;
        QElapsedTimer still;
        QElapsedTimer open;
        still.start();
        open.start();
        // Ends at 32 MB sent, after 500 ms without a further byte, or after 30 seconds in all, so
        // a reader that trickles on cannot hold the test up.
        while (reply.bytesSent() < 32 * 1024 * 1024 && still.elapsed() < 500 && open.elapsed() < 30000) {
            QTest::qWait(10);
            most = std::max(most, transport().bytesWaiting());
            if (reply.bytesSent() != sent) {
                sent = reply.bytesSent();
                still.restart();
            }
        }
        return most;
    }

    testsupport::TestClock clock;
    std::unique_ptr<testsupport::ScopedClock> scopedClock;
    testsupport::FakeReader fake;
    frmMain *window = nullptr;
};

TEST_P(EndlessReader, WhatTheLinkHoldsStaysBoundedWhileTheMessageIsShown)
{
    const EndlessCase &c = GetParam();
    SettingsPage *page = window->settingsPage();
    // The link is opened before the endless answer is set up, so the test read of the connection
    // still gets a normal reply and the clock read is the first to fail.
    if (c.when == Endless::ClockRead) {
        page->cmdPortState->click();
        ASSERT_EQ(window->link().PortState(), 1);
    }
    testsupport::FakeEndlessReply reply(fake, c.when == Endless::ConnectTest ? "US" : "UR", "UR");
    // Stays at -1 if no message box comes up, since the measuring is done while the box is shown.
    qint64 held = -1;
    prompt.whileShown = [&](const QString &) { held = holdOpen(reply); };

    // The same click serves both cases: with the link closed it connects first and fails at the
    // settings read, with the link open it goes straight to the clock.
    window->singleCommands()->cmdReceiveRTC->click();

    const QString expected = c.when == Endless::ClockRead
        ? QStringLiteral("Hata! Saat Okunamadı")
        : c.serial ? QStringLiteral("COM Port'tan Test Verisi Alınamadı")
                   : QStringLiteral("TCPIP Port'tan Test Verisi Alınamadı");
    EXPECT_EQ(prompt.shown, QStringList{expected});
    // The limit depends on the transport's own constant; the factor of two leaves room above it.
    // The next check makes sure that more was sent than was held, as otherwise a small amount
    // would prove nothing.
    EXPECT_LE(held, 2 * reader::Transport::HeldBytesLimit);
    // The reader sent on past what the link took.
    EXPECT_GT(reply.bytesSent(), held);
    EXPECT_FALSE(window->link().busy().isBusy());
}

// Both moments over both kinds of link, because serial and TCP hold incoming bytes in separate
// transports.
const EndlessCase EndlessCases[] = {
    {"ConnectTestTcp", Endless::ConnectTest, false},
    {"ConnectTestSerial", Endless::ConnectTest, true},
    {"ClockReadTcp", Endless::ClockRead, false},
    {"ClockReadSerial", Endless::ClockRead, true},
};

INSTANTIATE_TEST_SUITE_P(Link, EndlessReader, ::testing::ValuesIn(EndlessCases),
                         testsupport::caseName);

} // namespace
