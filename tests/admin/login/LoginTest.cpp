/*
 * Tests the login window, the password change window and the LoginTable they share, on a database
 * prepared the way a first start does it. The fixture runs MainStartup and then fills some user
 * slots; the tests type into the dialogs, call their handlers and compare the messages, the login
 * state and the stored columns. LoginState carries the result of a login, and the last user name
 * goes to QSettings only when it is stored. Tables of cases pin the order of the checks, which
 * decides the message when several inputs are wrong.
 */
#include "suite/Language.h"
#include "admin/login/LoginState.h"
#include "admin/login/LoginTable.h"
#include "suite/MainData.h"
#include "cardadmin/MainStartup.h"
#include "admin/login/PasswordHash.h"
#include "admin/login/frmPassword.h"
#include "admin/login/frmSetPassword.h"
#include "platform/db/Recordset.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using platform::db::Recordset;

namespace {

// A first start on a database with only the shipped tables (default passwords 5860 and 1),
// then the slots the login cases use.
class LoginTest : public ::testing::Test {
protected:
    // Slots that are not set here keep the startup defaults: name Kullanıcı with the slot number,
    // password 1, view-only. Slots 2 and 3 share a name but differ in password and rights, and
    // slot 6 has a user type other than 0 or 1.
    void SetUp() override
    {
        // Comes before any use of QSettings, so that the tests neither read nor change the
        // settings of the account they run under.
        appdb::isolateSettings(settingsDir.path());
        ASSERT_TRUE(appdb::createShippedMainDb(folder));
        MainStartup startup(data, language, LoginTable::Defaults{5860, 1});
        ASSERT_TRUE(startup.runBeforeLogin());
        ASSERT_TRUE(table.setSlot(2, QStringLiteral("Ali"), 22, 0));
        ASSERT_TRUE(table.setSlot(3, QStringLiteral("Ali"), 33, 1));
        // A slot under an administrator name, as only other means can write it.
        ASSERT_TRUE(table.setSlot(4, QStringLiteral("admin"), 44, 0));
        ASSERT_TRUE(table.setSlot(6, QStringLiteral("Veli"), 66, 5));
    }

    // Requeries first, so the value comes from the table and not from a row the recordset read
    // earlier. A failed requery is reported with EXPECT, since ASSERT cannot be used in a function
    // that returns a value.
    QVariant stored(const QString &column)
    {
        Recordset &rs = data.ProgInitRecordset;
        EXPECT_TRUE(rs.requery());
        return rs.value(column);
    }

    QTemporaryDir settingsDir;
    // The order of these members matters: language and data take the path of this folder, and the
    // table works on the recordset inside data.
    testsupport::TempFolder folder;
    Language language{folder.path()};
    MainData data{folder.path()};
    LoginTable table{data.ProgInitRecordset};
    LoginState state;
    // The dialogs are not handed this object, yet its shown list collects their messages, and the
    // tests compare that list.
    testsupport::ScriptedPrompt prompt;
};

// An empty message stands for a successful login; otherwise it is the one text that must be shown.
struct LoginCase {
    const char *name;
    QString user;
    QString password;
    short loggedIn;
    short fullRights;
    QString message;
};

const QString kInvalid = QStringLiteral("Geçersiz şifre.");
const QString kNotNumeric = QStringLiteral("Geçersiz şifre. Sadece sayısal ifade giriniz!");

class LoginAttempt : public LoginTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginAttempt, SetsTheRightsOrRefuses)
{
    const LoginCase &c = GetParam();
    // A name from before the attempt, so that a refused login can be seen to leave it alone.
    state.LastUserName = QStringLiteral("önceki");
    frmPassword dialog(language, table, state);
    dialog.txtUserName->setText(c.user);
    dialog.txtPassword->setText(c.password);
    // The handler runs without exec(), so the dialog is never modal here and its result can be
    // read straight afterwards.
    dialog.cmdOK_Click();

    EXPECT_EQ(state.LoggedIn, c.loggedIn);
    EXPECT_EQ(state.FullRights, c.fullRights);
    if (c.message.isEmpty()) {
        EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.last().toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(state.LastUserName, c.user.trimmed());
    } else {
        EXPECT_EQ(prompt.shown, QStringList{c.message});
        // This is also the result of a dialog nobody has closed, so the check shows that the
        // refusal did not accept it.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(state.LastUserName, QStringLiteral("önceki"));
        // The rejected text stays in the field fully selected, so typing replaces it.
        EXPECT_EQ(dialog.txtPassword->selectedText(), c.password);
    }
}

// Passwords are compared as numbers: 05860 equals 5860, and 32.7 rounds to 33, which finds the
// second Ali and his full rights. The name admin with 44 fails as administrator and then matches
// slot 4, without full rights. Eleven digits count as a wrong password, not as text. User type 1
// gives full rights, while 0 and 5 do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginAttempt,
    ::testing::Values(
        LoginCase{"AdminLower", "admin", "5860", 1, 1, {}},
        LoginCase{"AdminTitle", "Admin", "5860", 1, 1, {}},
        LoginCase{"AdminUpper", "ADMIN", "05860", 1, 1, {}},
        LoginCase{"AdminWrongPassword", "ADMIN", "5861", 0, 0, kInvalid},
        LoginCase{"DottedCapitalIIsNoAdministrator", "ADMİN", "5860", 0, 0, kInvalid},
        LoginCase{"AdminNameFallsToItsSlot", "admin", "44", 1, 0, {}},
        LoginCase{"SlotWithLeadingZeros", "Kullanıcı1", "0001", 1, 0, {}},
        LoginCase{"BlanksAroundTheName", "  Kullanıcı1 ", "1", 1, 0, {}},
        LoginCase{"NameCaseCounts", "kullanıcı1", "1", 0, 0, kInvalid},
        LoginCase{"ElevenDigits", "Kullanıcı1", "12345678901", 0, 0, kInvalid},
        LoginCase{"NotNumeric", "admin", "58a0", 0, 0, kNotNumeric},
        LoginCase{"EmptyPassword", "admin", "", 0, 0, kNotNumeric},
        LoginCase{"FirstOfTwoSlots", "Ali", "22", 1, 0, {}},
        LoginCase{"SecondOfTwoSlots", "Ali", "33", 1, 1, {}},
        LoginCase{"RoundedToTheNearestNumber", "Ali", "32.7", 1, 1, {}},
        LoginCase{"OtherUserTypeIsViewOnly", "Veli", "66", 1, 0, {}},
        LoginCase{"WrongNameRightPassword", "Nobody", "22", 0, 0, kInvalid}),
    testsupport::caseName);

// Slot 0 is the administrator, hence the loop from 0 up to and including SlotCount. The plain
// column must be null and the hash column filled, for defaults and for slots set later.
TEST_F(LoginTest, EveryPasswordIsAHashInTheTable)
{
    for (int slot = 0; slot <= LoginTable::SlotCount; ++slot) {
        EXPECT_TRUE(stored(LoginTable::passwordColumn(slot)).isNull()) << slot;
        EXPECT_TRUE(PasswordHash::isHash(stored(LoginTable::hashColumn(slot)).toString())) << slot;
    }
}

TEST_F(LoginTest, NoRowMeansNoLogin)
{
    // Without its single row the table has no password to compare. The attempt must then end with
    // the ordinary wrong-password message.
    ASSERT_TRUE(data.ProgInitRecordset.deleteCurrent());
    ASSERT_TRUE(data.ProgInitRecordset.requery());
    frmPassword dialog(language, table, state);
    dialog.txtUserName->setText(QStringLiteral("admin"));
    dialog.txtPassword->setText(QStringLiteral("5860"));
    dialog.cmdOK_Click();
    EXPECT_EQ(state.LoggedIn, 0);
    EXPECT_EQ(prompt.shown, QStringList{kInvalid});
}

// Answers the modal login dialog once it is shown.
void whenDialogShows(const std::function<void(frmPassword &)> &act)
{
    // The login stage blocks in its own event loop, so the action has to be queued before that
    // call and runs once the loop starts. The action is captured by copy because this function has
    // returned by then.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<frmPassword *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

TEST_F(LoginTest, LoginStageShowsTheLastNameTrimmedAndKeepsTheNewOne)
{
    // The stored name has blanks on both sides, to show that only the displayed text is trimmed.
    QSettings().setValue(QStringLiteral("Settings/LastUser"), QStringLiteral("  Ali  "));
    QString shownName;
    // Capturing by reference works because the action runs while runLoginStage is still active in
    // this test.
    whenDialogShows([&](frmPassword &dialog) {
        shownName = dialog.txtUserName->text();
        dialog.txtUserName->setText(QStringLiteral("Veli "));
        dialog.txtPassword->setText(QStringLiteral("66"));
        dialog.cmdOK->click();
    });
    EXPECT_TRUE(frmPassword::runLoginStage(language, table, state));
    EXPECT_EQ(shownName, QStringLiteral("Ali"));
    EXPECT_EQ(state.LastUserName, QStringLiteral("Veli"));
    // The new name sits in the state until this call writes it to the settings.
    state.storeLastUser();
    EXPECT_EQ(QSettings().value(QStringLiteral("Settings/LastUser")).toString(), QStringLiteral("Veli"));
}

TEST_F(LoginTest, ClosingTheLoginKeepsTheLastNameAsItWas)
{
    QSettings().setValue(QStringLiteral("Settings/LastUser"), QStringLiteral("  Ali  "));
    whenDialogShows([](frmPassword &dialog) {
        dialog.txtPassword->setText(QStringLiteral("0"));
        // The password 0 is refused and the dialog stays open, so the close button afterwards is
        // what ends the stage.
        dialog.cmdOK_Click();
        dialog.cmdClose->click();
    });
    EXPECT_FALSE(frmPassword::runLoginStage(language, table, state));
    EXPECT_EQ(state.LoggedIn, 0);
    state.storeLastUser();
    // The blanks are still there: the trimmed name shown in the field did not replace the stored
    // one, although a login was attempted.
    EXPECT_EQ(QSettings().value(QStringLiteral("Settings/LastUser")).toString(), QStringLiteral("  Ali  "));
}

TEST_F(LoginTest, NoLastUserStartsEmpty)
{
    // Each test has its own settings folder, so no name is stored at this point.
    whenDialogShows([](frmPassword &dialog) {
        EXPECT_EQ(dialog.txtUserName->text(), QString());
        dialog.reject();
    });
    EXPECT_FALSE(frmPassword::runLoginStage(language, table, state));
}

struct AdminChangeCase {
    const char *name;
    QString current, fresh, again;
    QString message;
    // The password that must match after the attempt: still 5860 for a refused change, the new one
    // otherwise.
    qint32 adminAfter;
};

class AdminPasswordChange : public LoginTest, public ::testing::WithParamInterface<AdminChangeCase> {};

TEST_P(AdminPasswordChange, ChecksInOrder)
{
    const AdminChangeCase &c = GetParam();
    frmSetPassword window(language, table);
    window.txtOldAdmin->setText(c.current);
    window.txtNewAdmin->setText(c.fresh);
    window.txtNewRAdmin->setText(c.again);
    window.cmdChangeAdminPassword_Click();
    EXPECT_EQ(prompt.shown, QStringList{c.message});
    // Reads the row again, so the checks below see what was saved.
    ASSERT_TRUE(data.ProgInitRecordset.requery());
    EXPECT_TRUE(table.adminMatches(c.adminAfter));
    // A change must not put the password back into the plain column.
    EXPECT_TRUE(stored(LoginTable::passwordColumn(0)).isNull());
}

const QString kAdminNumeric = QStringLiteral("Yönetici şifresi olarak sadece sayısal değer giriniz");

// The number check comes first: abc is also a wrong current password, but gets the numeric
// message. The values are compared as numbers, so 1234 repeated as 01234 is accepted. 9999999999
// exceeds the qint32 limit of 2147483647; it passes the earlier checks, fails at saving, and the
// old password stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdminPasswordChange,
    ::testing::Values(
        AdminChangeCase{"CurrentNotNumeric", "abc", "1", "1", kAdminNumeric, 5860},
        AdminChangeCase{"NewEmpty", "5860", "", "", kAdminNumeric, 5860},
        AdminChangeCase{"WrongCurrent", "5859", "1", "1",
                        "Mevcut yönetici şifresini doğru olarak giriniz!", 5860},
        AdminChangeCase{"RepeatDiffers", "5860", "1234", "1235",
                        "Yeni Yönetici şifresini tekrar doğru olarak giriniz!", 5860},
        AdminChangeCase{"Changed", "05860", "1234", "01234", "Yönetici şifresi değiştirildi!", 1234},
        AdminChangeCase{"TooLargeToStore", "5860", "9999999999", "9999999999", "Şifre kaydedilemedi!",
                        5860}),
    testsupport::caseName);

// One filled-in account form and the single message it must produce.
struct SlotChangeCase {
    const char *name;
    QString user, current, fresh, again, admin;
    QString message;
};

const QString kSlotNumeric = QStringLiteral("Şifre olarak sadece sayısal değer giriniz");
const QString kReserved = QStringLiteral("Kullanıcı adı olarak 'Admin' girilemez");
// Doubles as the mark of a successful case: the test compares with it to decide which stored
// values to expect.
const QString kChanged = QStringLiteral("Kullanıcı 5 şifresi değiştirildi!");

class SlotChange : public LoginTest, public ::testing::WithParamInterface<SlotChangeCase> {};

TEST_P(SlotChange, ChecksInOrder)
{
    const SlotChangeCase &c = GetParam();
    frmSetPassword window(language, table);
    // Tab index 4 is slot 5. The tab is chosen before the fields are filled, because a switch
    // loads the slot's name and clears the current password.
    window.TabUsers->setCurrentIndex(4);
    window.txtUser->setText(c.user);
    window.txtOld->setText(c.current);
    window.txtNew->setText(c.fresh);
    window.txtNewR->setText(c.again);
    window.txtAdminPassword->setText(c.admin);
    // Slot 5 starts with type 0, so a stored 1 shows that the choice was saved and a stored 0 that
    // a refusal saved nothing.
    window.opsUserType[1]->setChecked(true);
    window.cmdChangePassword_Click();
    EXPECT_EQ(prompt.shown, QStringList{c.message});

    ASSERT_TRUE(data.ProgInitRecordset.requery());
    if (c.message == kChanged) {
        EXPECT_EQ(table.slotName(5).trimmed(), c.user.trimmed());
        EXPECT_TRUE(table.slotPasswordMatches(5, 55));
        // The default password 1 must stop working once 55 is stored.
        EXPECT_FALSE(table.slotPasswordMatches(5, 1));
        EXPECT_EQ(table.userType(5), 1);
    } else {
        EXPECT_EQ(table.slotName(5).trimmed(), QStringLiteral("Kullanıcı5"));
        EXPECT_TRUE(table.slotPasswordMatches(5, 1));
        EXPECT_EQ(table.userType(5), 0);
    }
}

// The order shows where two inputs are wrong: an empty name with x as current password gets the
// numeric message, so numbers are checked before the name. The reserved name is recognised with a
// trailing blank and also as ADMİN, a spelling the login does not take for the administrator. 55
// repeated as 055 is accepted as the same number.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotChange,
    ::testing::Values(
        SlotChangeCase{"CurrentEmpty", "Ayşe", "", "55", "55", "5860", kSlotNumeric},
        SlotChangeCase{"NumbersBeforeName", "", "x", "55", "55", "5860", kSlotNumeric},
        SlotChangeCase{"EmptyName", "   ", "1", "55", "55", "5860",
                       "Lütfen geçerli bir kullanıcı adı giriniz"},
        SlotChangeCase{"AdminWithTrailingBlank", "Admin ", "1", "55", "55", "5860", kReserved},
        SlotChangeCase{"DottedCapitalI", "ADMİN", "1", "55", "55", "5860", kReserved},
        SlotChangeCase{"WrongCurrent", "Ayşe", "2", "55", "55", "5860",
                       "Mevcut kullanıcı şifresini doğru olarak giriniz!"},
        SlotChangeCase{"RepeatDiffers", "Ayşe", "1", "55", "56", "5860",
                       "Yeni kullanıcı şifresini tekrar doğru olarak giriniz!"},
        SlotChangeCase{"WrongAdministrator", "Ayşe", "1", "55", "55", "5861",
                       "Kullanıcı şifresini değiştirmek için Yönetici şifresinin de girilmesi gerekir!"},
        SlotChangeCase{"AdministratorNotANumber", "Ayşe", "1", "55", "55", "abc",
                       "Kullanıcı şifresini değiştirmek için Yönetici şifresinin de girilmesi gerekir!"},
        SlotChangeCase{"MixedCaseAdminIsAName", "aDmin", "01", "55", "055", "5860", kChanged},
        SlotChangeCase{"AdministratorLeadingNumber", " Ayşe ", "1", "55", "55", "5860abc", kChanged}),
    testsupport::caseName);

TEST_F(LoginTest, AccountWindowShowsSlotsAndRewritesOddUserTypes)
{
    Recordset &rs = data.ProgInitRecordset;
    // Plants a type outside 0 and 1 in one slot and a null in another; the update has to write
    // them before the window reads the row.
    ASSERT_TRUE(rs.setValue(QStringLiteral("User Type 1"), 5));
    ASSERT_TRUE(rs.setValue(QStringLiteral("User Type 7"), QVariant()));
    ASSERT_TRUE(rs.update());

    frmSetPassword window(language, table);
    EXPECT_EQ(window.frUser->title(), QStringLiteral("Kullanıcı 1"));
    EXPECT_EQ(window.txtUser->text().trimmed(), QStringLiteral("Kullanıcı1"));
    EXPECT_TRUE(window.opsUserType[0]->isChecked());
    // Merely opening the window has changed the 5 to 0 in the table, matching the view-only button
    // it shows.
    EXPECT_EQ(stored(QStringLiteral("User Type 1")), QVariant(0));

    window.txtNew->setText(QStringLiteral("9"));
    window.txtOld->setText(QStringLiteral("1"));
    // The switch to slot 3 empties the current password but keeps the new one, so a typed new
    // password carries over to the next slot.
    window.TabUsers->setCurrentIndex(2);
    EXPECT_EQ(window.frUser->title(), QStringLiteral("Kullanıcı 3"));
    EXPECT_EQ(window.txtUser->text().trimmed(), QStringLiteral("Ali"));
    EXPECT_TRUE(window.opsUserType[1]->isChecked());
    EXPECT_EQ(window.txtOld->text(), QString());
    EXPECT_EQ(window.txtNew->text(), QStringLiteral("9"));

    window.TabUsers->setCurrentIndex(6);
    EXPECT_TRUE(window.opsUserType[0]->isChecked());
    // Once its tab has been shown, the null is stored as 0 as well, and without a message.
    EXPECT_EQ(stored(QStringLiteral("User Type 7")), QVariant(0));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(LoginTest, ChangesTakeEffectForTheNextLoginAttempt)
{
    frmSetPassword window(language, table);
    // Tab index 1 is slot 2, whose password 22 was set by the fixture.
    window.TabUsers->setCurrentIndex(1);
    window.txtUser->setText(QStringLiteral("Zeynep"));
    window.txtOld->setText(QStringLiteral("22"));
    window.txtNew->setText(QStringLiteral("123"));
    window.txtNewR->setText(QStringLiteral("123"));
    window.txtAdminPassword->setText(QStringLiteral("5860"));
    window.opsUserType[0]->setChecked(true);
    window.cmdChangePassword_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı 2 şifresi değiştirildi!"));

    // The login uses the same table object without a requery in between, so the change must be
    // visible at once.
    frmPassword dialog(language, table, state);
    dialog.txtUserName->setText(QStringLiteral("Zeynep"));
    dialog.txtPassword->setText(QStringLiteral("123"));
    dialog.cmdOK_Click();
    EXPECT_EQ(state.LoggedIn, 1);
    EXPECT_EQ(state.FullRights, 0);
}

TEST_F(LoginTest, WindowsAndMessagesTakeTheShippedEnglishWording)
{
    testsupport::TempFolder program;
    // The shipped language file is copied to a folder of its own, which makes the test check the
    // real wording and not a made-up one.
    ASSERT_TRUE(program.copyFromProgram(Language::fileName()));
    Language english(program.path());
    ASSERT_TRUE(english.open());
    // The language is chosen before the windows are built, and their titles and captions are then
    // expected in English.
    english.setLanguageIndex(1);

    frmPassword dialog(english, table, state);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Log In"));
    EXPECT_EQ(dialog.cmdOK->text(), QStringLiteral("OK"));
    dialog.txtUserName->setText(QStringLiteral("admin"));
    dialog.txtPassword->setText(QStringLiteral("x"));
    dialog.cmdOK_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Invalid password. Enter numbers only!"));

    frmSetPassword window(english, table);
    EXPECT_EQ(window.opsUserType[1]->text(), QStringLiteral("View and Control"));
    window.TabUsers->setCurrentIndex(2);
    // The slot number is still appended to the translated word, as in the Turkish title.
    EXPECT_EQ(window.frUser->title(), QStringLiteral("User 3"));
}

} // namespace
