/*
 * Drives the access-limit editor for groups and users, then checks what reached the database,
 * mostly with fresh queries. A test usually writes its rows, calls start(), moves a shared
 * recordset to a row, builds the editor on it and shows the panel for a limit type. Input then
 * goes through the editor's own widgets and cmdClose_Click stores it, or reports the column that
 * refused it. Some tests turn the stored columns into the limit block, so that a wrong column and
 * a wrong encoding both show up. Others cover unsaved new groups, view-only rights, the Enter key
 * and the date forms of several languages.
 */
#include "PersonnelFixture.h"

#include "admin/personnel/GroupsPage.h"
#include "admin/personnel/LookupList.h"
#include "admin/personnel/UsersPage.h"
#include "admin/personnel/frmTimeZoneSettings.h"
#include "platform/db/Recordset.h"
#include "platform/text/DisplayDate.h"
#include "reader/records/AccessLimitBlock.h"
#include "tests/support/CaseName.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>

using platform::db::Recordset;

namespace {

// What the operator does on the editor's panel for one type.
using PanelInput = std::function<void(frmTimeZoneSettings &)>;

// QLineEdit::setText does not emit editingFinished, which Qt sends only for Enter or loss of
// focus. The signal is therefore emitted by hand, so that handlers connected to it run as they
// would after real typing.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->editingFinished();
}

// One limit type with the input its panel gets and the result expected. An empty input means the
// editor is closed untouched, as for types 0 and 7, which show no panel.
struct LimitCase {
    const char *name;
    int type;
    const char *panel; // objectName of the panel shown, "" for none
    PanelInput input;
    // Eighteen characters: two for the type, one for the extra hours, three zeros, then twelve
    // whose meaning depends on the type. For example 01 1 000 050324 311225 is type 1 from 5 March
    // 2024 to 31 December 2025, and 08 8 000 0600 1230 2215 is type 8 with 8 extra hours and three
    // times.
    QByteArray block;  // the block built from the stored row
};

class TimeZoneEditorTest : public PersonnelFixture {
protected:
    // The block the stored limit columns of a row give.
    QByteArray storedBlock(const QString &sql)
    {
        // A recordset opened here, not the one the editor works on, so the block comes from what
        // was written to the database and not from values still held in an edited row.
        Recordset rs;
        EXPECT_TRUE(rs.open(seed, sql));
        QVariantMap row;
        for (int f = 0; f < rs.fieldCount(); ++f)
            row.insert(rs.fieldName(f), rs.value(f));
        return records::BuildAccessLimitBlock(records::AccessLimitFields::fromColumns(row));
    }
    QString shownPanel(frmTimeZoneSettings &editor)
    {
        // isVisibleTo asks whether a panel would show if the editor did, so this works for an
        // editor that was never shown. The names are joined, so two panels showing at once give
        // "a,b" and fail the comparison with a single name.
        QStringList shown;
        for (QGroupBox *panel : {editor.frTwoDate, editor.frTwoHour, editor.frWeekly, editor.frMonthly,
                                 editor.frMultiHourAllow})
            if (panel->isVisibleTo(&editor))
                shown << panel->objectName();
        return shown.join(QLatin1Char(','));
    }
    // The editor on a group's row, as the groups page opens it.
    std::unique_ptr<frmTimeZoneSettings> groupEditor(int group, bool fullRights = true)
    {
        Recordset &groups = data->GroupsRecordset;
        // The editor is handed the recordset and no group number, so the recordset has to stand on
        // the wanted row before the editor is built.
        EXPECT_TRUE(groups.find(QStringLiteral("[Grup No] = %1").arg(group), Recordset::FindStart::FirstRow));
        auto editor = std::make_unique<frmTimeZoneSettings>(groups, data->databasePath(), *language);
        // "G" goes with the groups recordset; the test that edits a user sets "U" with the users
        // recordset.
        editor->Tag = QStringLiteral("G");
        editor->setFullRights(fullRights);
        return editor;
    }
};

class TimeZoneEditorLimit : public TimeZoneEditorTest, public ::testing::WithParamInterface<LimitCase> {};

// showPanelFor chooses the panel, but the type in the row comes from the UPDATE at the start. Both
// use the same parameter, so the block's first two digits agree with the panel that was filled in.
TEST_P(TimeZoneEditorLimit, GroupRowGetsTheColumnsOfItsTypeAndTheBlockTheTypeMeans)
{
    run(QStringLiteral("UPDATE Groups SET [Gecis Sinirlama Tipi] = ? WHERE [Grup No] = 1"), {GetParam().type});
    start();
    const auto opened = groupEditor(1);
    frmTimeZoneSettings &editor = *opened;
    editor.showPanelFor(GetParam().type);
    EXPECT_EQ(shownPanel(editor), QString::fromUtf8(GetParam().panel));
    // Calling an empty std::function throws std::bad_function_call, hence the test for the types
    // without input.
    if (GetParam().input)
        GetParam().input(editor);
    editor.cmdClose_Click();

    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.last().toStdString();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // Encodes the row as it now stands in the database, so columns the panel did not touch count
    // too: the extra hours left at 1 give the third character in most of the cases.
    EXPECT_EQ(storedBlock(QStringLiteral("SELECT * FROM Groups WHERE [Grup No] = 1")), GetParam().block);
}

void dates(frmTimeZoneSettings &e)
{
    // Day first: 5 March 2024, which the block holds as 050324.
    typeInto(e.txtFields[0], QStringLiteral("05/03/2024"));
    e.dtEnd->setDate(QDate(2025, 12, 31)); // the picker fills the end-date box
}

// Fills the start and end boxes that types 3 and 4 share. The seconds are kept: 17:45:30 ends the
// block as 174530.
void hours(frmTimeZoneSettings &e)
{
    typeInto(e.txtFields[2], QStringLiteral("08:15:00"));
    typeInto(e.txtFields[3], QStringLiteral("17:45:30"));
}

INSTANTIATE_TEST_SUITE_P(
    Types, TimeZoneEditorLimit,
    ::testing::Values(
        LimitCase{"NoLimit", 0, "", nullptr, "001000000000000000"},
        LimitCase{"TwoDateAllow", 1, "frTwoDate", dates, "011000050324311225"},
        LimitCase{"TwoDateDeny", 2, "frTwoDate", dates, "021000050324311225"},
        LimitCase{"TwoHourAllow", 3, "frTwoHour", hours, "031000081500174530"},
        LimitCase{"TwoHourDeny", 4, "frTwoHour", hours, "041000081500174530"},
        LimitCase{"Weekly", 5, "frWeekly",
                  [](frmTimeZoneSettings &e) {
                      // The boxes run from Monday at 0 to Sunday at 6, but the block's day byte
                      // starts with Sunday in bit 0. Sunday 01, Monday 02 and Friday 20, with 80
                      // from box 7 ticked below, add up to the A3 in the expected block.
                      for (int day : {0, 4, 6}) // Pazartesi, Cuma, Pazar
                          e.chkFields[day]->setChecked(true);
                      e.chkFields[7]->setChecked(true);
                      typeInto(e.txtFields[4], QStringLiteral("07:30"));
                      typeInto(e.txtFields[5], QStringLiteral("19:00"));
                  },
                  "051000A30730190000"},
        LimitCase{"Monthly", 6, "frMonthly",
                  [](frmTimeZoneSettings &e) {
                      // Day d of the month is box d + 7, because boxes 0 to 7 belong to the weekly
                      // panel. In the block, day d is bit (d - 1) % 8 of byte (d - 1) / 8: day 1
                      // gives 01 in the first byte, day 9 gives 01 in the second, and day 31 gives
                      // 40 in the fourth.
                      for (int day : {1, 9, 31})
                          e.chkFields[day + 7]->setChecked(true);
                  },
                  "061000010100400000"},
        LimitCase{"AlwaysDeny", 7, "", nullptr, "071000000000000000"},
        LimitCase{"MultiHourAllow", 8, "frMultiHourAllow",
                  [](frmTimeZoneSettings &e) {
                      typeInto(e.txtFields[6], QStringLiteral("06:00"));
                      typeInto(e.txtFields[7], QStringLiteral("12:30"));
                      typeInto(e.txtFields[8], QStringLiteral("22:15"));
                      // The actions count from 0, so the one at n - 1 stands for n hours. This
                      // choice turns the third character of the block from 1 into 8.
                      e.TBarHInsert->actions().at(7)->trigger(); // "8"
                  },
                  "088000060012302215"}),
    testsupport::caseName);

// Enter in a field presses no button: "Tümünü Seç" (or any other) is not the default.
TEST_F(TimeZoneEditorTest, EnterInTheMonthlyPanelTicksNoDay)
{
    start();
    const auto opened = groupEditor(2);
    frmTimeZoneSettings &editor = *opened;
    editor.showPanelFor(6);
    editor.show();
    // Counts over the weekly and monthly boxes alike. Entries of chkFields may be null, so each is
    // tested before use.
    auto ticked = [&editor] {
        int n = 0;
        for (QCheckBox *box : editor.chkFields)
            n += box && box->isChecked() ? 1 : 0;
        return n;
    };
    const int before = ticked();
    // Enter is sent to the dialog, which would press a default button, and to the focused button,
    // which would press itself if it were autoDefault. Return and the keypad's Enter are separate
    // keys in Qt, so both are sent.
    for (QWidget *target : {static_cast<QWidget *>(&editor), static_cast<QWidget *>(editor.cmdSelectAll)}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter);
    }
    EXPECT_EQ(ticked(), before);
    // Qt makes a push button inside a QDialog autoDefault unless told otherwise, so a button added
    // later without switching that off fails here.
    for (QPushButton *button : editor.findChildren<QPushButton *>())
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->objectName().toStdString();
}

TEST_F(TimeZoneEditorTest, SelectAllTicksExactlyTheMonthDays)
{
    start();
    const auto opened = groupEditor(2);
    frmTimeZoneSettings &editor = *opened;
    editor.cmdSelectAll_Click();
    editor.cmdClose_Click();
    QStringList expected;
    QString days;
    for (int d = 1; d <= 31; ++d)
        days += QStringLiteral(" -1");
    // The weekday boxes sit in the same chkFields array as the month days, so a loop with the
    // wrong bounds would tick them as well. A ticked box is stored as -1 and a clear one as 0.
    EXPECT_EQ(column(QStringLiteral("SELECT Pazartesi, Pazar, [Gunluk Saat Siniri] FROM Groups WHERE [Grup No] = 2")),
              QStringList({"0 0 0"}));
    QString sql = QStringLiteral("SELECT Gun1");
    for (int d = 2; d <= 31; ++d)
        sql += QStringLiteral(", Gun") + QString::number(d);
    EXPECT_EQ(column(sql + QStringLiteral(" FROM Groups WHERE [Grup No] = 2")), QStringList({days.trimmed()}));

    // The same editor is used again after its first close, so the second close has to write the
    // cleared days over the -1 values just stored.
    editor.cmdCancelAll_Click();
    editor.cmdClose_Click();
    EXPECT_EQ(column(QStringLiteral("SELECT Gun1, Gun31 FROM Groups WHERE [Grup No] = 2")), QStringList({"0 0"}));
}

// The hours boxes show 08:00 and 18:00 from the row. After 09:10 is typed, Tuesday's start must
// still be 08:00. A time without a date reads back on the day 1899-12-30.
TEST_F(TimeZoneEditorTest, WeeklyPanelChangesOnlyTheMondayHours)
{
    start();
    const auto opened = groupEditor(1);
    frmTimeZoneSettings &editor = *opened;
    editor.showPanelFor(5);
    EXPECT_EQ(editor.txtFields[4]->text(), QStringLiteral("08:00"));
    EXPECT_EQ(editor.txtFields[5]->text(), QStringLiteral("18:00"));
    typeInto(editor.txtFields[4], QStringLiteral("09:10"));
    editor.cmdClose_Click();
    EXPECT_EQ(column(QStringLiteral("SELECT [Pazartesi Baslangic Saati], [Sali Baslangic Saati] FROM Groups WHERE "
                                    "[Grup No] = 1")),
              QStringList({"1899-12-30T09:10:00.000 1899-12-30T08:00:00.000"}));
}

TEST_F(TimeZoneEditorTest, TextTheColumnCannotTakeIsReportedAndTheWindowStays)
{
    start();
    const auto opened = groupEditor(1);
    frmTimeZoneSettings &editor = *opened;
    editor.showPanelFor(3);
    // Set without editingFinished, so closing has to pick up the text by itself, as when the
    // operator closes with the cursor still in the box.
    editor.txtFields[2]->setText(QStringLiteral("25:99"));
    editor.cmdClose_Click();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("Girilen değer bu alana yazılamadı: Baslangic Saati")));
    EXPECT_NE(editor.result(), QDialog::Accepted);
    EXPECT_EQ(column(QStringLiteral("SELECT [Baslangic Saati] FROM Groups WHERE [Grup No] = 1")),
              QStringList({"1899-12-30T08:00:00.000"}));

    // From the title bar, or with Escape, the same: said, and the window stays with the text.
    editor.show();
    // close() returns false when the window refuses to close. This attempt and the Escape below
    // each add one message to the one from the button, which makes three.
    EXPECT_FALSE(editor.close());
    QTest::keyClick(&editor, Qt::Key_Escape);
    ASSERT_EQ(prompt.shown.size(), 3);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("Girilen değer bu alana yazılamadı: Baslangic Saati")));
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.txtFields[2]->text(), QStringLiteral("25:99"));
}

// The extra hours typed into their box: a whole number the toolbar could give, or refused
// naming the column; never a rounded fraction or the first digits of a longer number.
struct ExtraHoursCase {
    const char *name;
    const char *typed;
    const char *stored; // nullptr: refused, the stored 1 stays
};

class TimeZoneEditorExtraHours : public TimeZoneEditorTest,
                                 public ::testing::WithParamInterface<ExtraHoursCase> {};

// Both outcomes are checked in the database. A refused text must leave the stored 1 alone, keep
// the dialog unaccepted and stay in the box for the operator to correct.
TEST_P(TimeZoneEditorExtraHours, TakesAWholeNumberOneToEight)
{
    start();
    const auto opened = groupEditor(1);
    frmTimeZoneSettings &editor = *opened;
    editor.showPanelFor(8);
    typeInto(editor.txtFields[9], QString::fromUtf8(GetParam().typed));
    editor.cmdClose->click();
    const QStringList stored = column(QStringLiteral("SELECT [Ek Saat] FROM Groups WHERE [Grup No] = 1"));
    if (GetParam().stored) {
        EXPECT_TRUE(prompt.shown.isEmpty());
        EXPECT_EQ(stored, QStringList({QString::fromUtf8(GetParam().stored)}));
        return;
    }
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("Girilen değer bu alana yazılamadı: Ek Saat")))
        << prompt.last().toStdString();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    EXPECT_EQ(stored, QStringList({"1"}));
    EXPECT_EQ(editor.txtFields[9]->text(), QString::fromUtf8(GetParam().typed));
}

// The refused texts each rule out a lenient way of reading: 1.5 and 3,5 try both decimal signs,
// 5e0 equals 5 as a floating-point number, and 2147483648 starts with an allowed digit but is one
// more than a signed 32-bit integer holds.
INSTANTIATE_TEST_SUITE_P(
    Typed, TimeZoneEditorExtraHours,
    ::testing::Values(ExtraHoursCase{"Whole", "3", "3"}, ExtraHoursCase{"Highest", "8", "8"},
                      ExtraHoursCase{"BlanksAround", " 2 ", "2"},
                      ExtraHoursCase{"AboveEight", "9", nullptr}, ExtraHoursCase{"Zero", "0", nullptr},
                      ExtraHoursCase{"PointHalf", "1.5", nullptr}, ExtraHoursCase{"CommaHalf", "3,5", nullptr},
                      ExtraHoursCase{"Exponent", "5e0", nullptr}, ExtraHoursCase{"Negative", "-5", nullptr},
                      ExtraHoursCase{"Letters", "abc", nullptr},
                      ExtraHoursCase{"ArabicIndicDigits", "٣", nullptr},
                      ExtraHoursCase{"TenDigits", "2147483648", nullptr}),
    testsupport::caseName);

// While the new group is pending, closing the editor must leave the table at 3 groups. Only the
// page's own save writes the row, with number, type and day limit together.
TEST_F(TimeZoneEditorTest, PendingNewGroupIsNotWrittenByCloseButSavedWithItsLimit)
{
    start();
    short NewRecordGr = 0;
    GroupsPage page(*data, *language, NewRecordGr);
    page.setFullRights(true);
    LookupList::fill(page.cmbTimeZoneID, data->TimeZoneIDsRecordset, QStringLiteral("Gecis Sinirlama Tipi"),
                     QStringLiteral("Adi"));
    page.cmdAddGroup_Click();
    page.txtGFields[0]->setText(QStringLiteral("9"));
    LookupList::select(page.cmbTimeZoneID, 6);

    // The page's button opens the editor modally, on the monthly panel of the unsaved type.
    QString panel;
    // Queued before the click because the click does not return until the modal editor closes. The
    // timer fires inside the editor's own event loop and closes it from there.
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<frmTimeZoneSettings *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, not the test. The panel name then stays empty,
        // and the comparison after the click fails too.
        ASSERT_NE(editor, nullptr);
        panel = editor->frMonthly->isVisibleTo(editor) ? QStringLiteral("monthly") : QStringLiteral("other");
        editor->chkFields[12]->setChecked(true); // Gün 5
        editor->cmdClose_Click();
    });
    page.cmdGroupTimeZoneSettings_Click();
    EXPECT_EQ(panel, QStringLiteral("monthly"));
    EXPECT_EQ(groups().size(), 3);

    page.cmdUpdateGroup_Click();
    EXPECT_EQ(column(QStringLiteral("SELECT [Grup No], [Gecis Sinirlama Tipi], Gun5, Gun6 FROM Groups WHERE [Grup No] = 9")),
              QStringList({"9 6 -1 0"}));
}

TEST_F(TimeZoneEditorTest, CancelledNewGroupTakesItsLimitAlong)
{
    start();
    short NewRecordGr = 0;
    GroupsPage page(*data, *language, NewRecordGr);
    page.setFullRights(true);
    page.cmdAddGroup_Click();
    // Built directly on the recordset the page has just added a row to, without going through the
    // page's button, so the pending state has to be set by hand.
    frmTimeZoneSettings editor(data->GroupsRecordset, data->databasePath(), *language);
    editor.Tag = QStringLiteral("G");
    editor.setNewRowPending(true);
    editor.setFullRights(true);
    editor.chkFields[12]->setChecked(true);
    editor.cmdClose_Click();
    // While a new group is pending, the add button cancels it. The count over Gun5 below also
    // shows that the ticked day did not land on one of the existing groups.
    page.cmdAddGroup_Click(); // Vazgeç
    EXPECT_EQ(groups().size(), 3);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM Groups WHERE Gun5 <> 0")), QStringList({"0"}));
}

TEST_F(TimeZoneEditorTest, UserOfThePersonalGroupGetsHisOwnLimit)
{
    addUser(9, 900, QStringLiteral("Ece"), 0);
    start();
    Recordset &users = data->UsersRecordset;
    // As with the groups, the editor takes the row the recordset stands on, here the first user.
    users.moveFirst();
    frmTimeZoneSettings editor(users, data->databasePath(), *language);
    editor.Tag = QStringLiteral("U");
    editor.setFullRights(true);
    editor.showPanelFor(8);
    typeInto(editor.txtFields[6], QStringLiteral("06:00"));
    editor.TBarHInsert->actions().at(2)->trigger(); // "3"
    editor.cmdClose_Click();
    // The type is set only after the editor has closed, because showPanelFor picks a panel and
    // this test has not stored type 8 otherwise. The block then reads 08, 3 extra hours, the typed
    // 0600, and 1200 and 1800 from the two times left as they were.
    run(QStringLiteral("UPDATE Users SET [Gecis Sinirlama Tipi] = 8"));
    EXPECT_EQ(storedBlock(QStringLiteral("SELECT * FROM Users WHERE ID = 9")), QByteArray("083000060012001800"));
}

TEST_F(TimeZoneEditorTest, ViewOnlyOperatorChangesNothing)
{
    start();
    const auto opened = groupEditor(1, false);
    frmTimeZoneSettings &editor = *opened;
    editor.showPanelFor(6);
    EXPECT_FALSE(editor.frMonthly->isEnabled());
    // A disabled panel stops the mouse and keyboard but not setChecked, so the box does become
    // ticked. The stored 0 shows that closing without full rights writes nothing.
    editor.chkFields[8]->setChecked(true);
    editor.cmdClose_Click();
    EXPECT_EQ(column(QStringLiteral("SELECT Gun1 FROM Groups WHERE [Grup No] = 1")), QStringList({"0"}));
}

// The date boxes and their pickers in each interface language: both show the row's dates as the
// language writes them; a box reads that form, and the form the boxes wrote before
// ("31/12/2025", day first), where the language's own does not read it.
struct DateFormCase {
    const char *name;
    const char *locale;
    Qt::LayoutDirection direction;
};

class TimeZoneEditorDates : public TimeZoneEditorTest, public ::testing::WithParamInterface<DateFormCase> {
protected:
    // The default locale and the layout direction belong to the whole process, so they are put
    // back even after a failed assertion; otherwise later tests would run in the language of this
    // one.
    void TearDown() override
    {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QLocale::setDefault(kept);
        TimeZoneEditorTest::TearDown();
    }
    // A default-constructed QLocale copies the current default. The fixture is built before the
    // test body changes that default, so this holds the one to restore.
    QLocale kept;
};

TEST_P(TimeZoneEditorDates, BoxAndPickerShowTheLanguagesFormAndTheBoxReadsTheOldOneToo)
{
    run(QStringLiteral("UPDATE Groups SET [Gecis Sinirlama Tipi] = 1, [Baslangic Tarihi] = #2014-01-01 00:00:00#, "
                       "[Bitis Tarihi] = #2016-01-01 00:00:00# WHERE [Grup No] = 1"));
    start();
    // Set before the editor is built, because widgets take up the default locale and direction
    // when they are created. The DisplayDate calls below run under the same locale, so the
    // expected texts follow the language.
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
    QApplication::setLayoutDirection(GetParam().direction);
    const auto opened = groupEditor(1);
    frmTimeZoneSettings &editor = *opened;
    editor.showPanelFor(1);
    editor.show();
    const QString start = platform::DisplayDate(QDate(2014, 1, 1));
    EXPECT_EQ(editor.txtFields[0]->text().toStdString(), start.toStdString());
    EXPECT_EQ(editor.dtStart->text().toStdString(), start.toStdString());
    EXPECT_EQ(editor.txtFields[1]->text().toStdString(),
              platform::DisplayDate(QDate(2016, 1, 1)).toStdString());
    // A date picked: its box writes it as the picker shows it.
    editor.dtEnd->setDate(QDate(2025, 6, 30));
    EXPECT_EQ(editor.txtFields[1]->text().toStdString(), editor.dtEnd->text().toStdString());

    typeInto(editor.txtFields[0], platform::DisplayDate(QDate(2024, 3, 5)));
    // With 31 in front, the text cannot be read month first, so a language that writes the month
    // first has to fall back to the older form. The first box gets the language's own form, and
    // both must be stored as the dates meant.
    typeInto(editor.txtFields[1], QStringLiteral("31/12/2025"));
    editor.cmdClose_Click();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.last().toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT [Baslangic Tarihi], [Bitis Tarihi] FROM Groups WHERE [Grup No] = 1")),
              QStringList({"2024-03-05T00:00:00.000 2025-12-31T00:00:00.000"}));
}

INSTANTIATE_TEST_SUITE_P(Languages, TimeZoneEditorDates,
                         ::testing::Values(DateFormCase{"Turkish", "tr", Qt::LeftToRight},
                                           DateFormCase{"Arabic", "ar", Qt::RightToLeft},
                                           DateFormCase{"English", "en", Qt::LeftToRight},
                                           DateFormCase{"Russian", "ru", Qt::LeftToRight},
                                           DateFormCase{"Spanish", "es", Qt::LeftToRight}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
