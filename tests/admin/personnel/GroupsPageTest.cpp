/*
 * Drives the access group page through its buttons, click handlers and grid, then reads the Groups
 * table back to compare what was stored with what the page shows. The tests build on one fixture:
 * rows a test needs are written first, open() then creates the page on them, and prompt records
 * the messages shown and gives the queued answers. NewRecordGr is shared between fixture and page
 * and tells whether a new group is pending. The last suite makes writes fail on purpose, by
 * holding the database or by taking write permission from its folder.
 */
#include "PersonnelFixture.h"

#include "admin/personnel/GroupsPage.h"
#include "admin/personnel/LookupList.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/CaseName.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/PermissionsApply.h"
#include "tests/support/UnusableMainDb.h"
#include "admin/personnel/frmTimeZoneSettings.h"

#include <QCheckBox>
#include <QFile>
#include <QTimer>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using platform::PromptAnswer;
using platform::db::Recordset;

namespace {

const QString RangeMessage = QStringLiteral("Geçiş Grup No, 1-255 arasında bir sayı olmalıdır!");
const QString NewZeroMessage =
    QStringLiteral("Yeni girilen gruplar için Geçiş Grup No 0'dan büyük bir sayı (1-255) olmalıdır!");
const QString PassMessage = QStringLiteral("Geçiş Sayısı, 0-255 arasında bir sayı olmalıdır!");
const QString DuplicateMessage = QStringLiteral("Bu grup no daha önce girişmiş. 1-255 arası farklı bir grup no seçiniz!");
// Asked when a new group is saved, before its values are checked; an existing group is saved
// without it.
const QString SaveQuestion = QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz?");

class GroupsPageTest : public PersonnelFixture {
protected:
    // start() has to run before the recordsets in data are used. The time zone list is filled
    // before the groups are attached, so its entries exist when the first group is shown, and
    // moveFirst leaves the page on group 0.
    void open(bool fullRights = true)
    {
        start();
        page = std::make_unique<GroupsPage>(*data, *language, NewRecordGr);
        page->setFullRights(fullRights);
        page->setUsersReread([this] { ++usersRereads; });
        LookupList::fill(page->cmbTimeZoneID, data->TimeZoneIDsRecordset, QStringLiteral("Gecis Sinirlama Tipi"),
                         QStringLiteral("Adi"));
        page->datGroups->setRecordset(&data->GroupsRecordset);
        page->FormatGroupsGrid();
        data->GroupsRecordset.moveFirst();
    }
    // Leaves the page in add mode with the three boxes filled but nothing saved. A failing
    // ASSERT_EQ returns from this helper alone, so the calling test still runs on.
    void newGroup(const QString &number, const QString &name, const QString &passes)
    {
        page->cmdAddGroup_Click();
        ASSERT_EQ(NewRecordGr, -1);
        page->txtGFields[0]->setText(number);
        page->txtGFields[1]->setText(name);
        page->txtGFields[2]->setText(passes);
    }
    // Reads the recordset's current row, not the panel, so a test can tell where the grid stands
    // apart from what the text boxes hold.
    QString shownNumber() const { return data->GroupsRecordset.value(QStringLiteral("Grup No")).toString(); }

    // 0 when no new group is pending, -1 while one is being entered. The page changes this
    // variable itself.
    short NewRecordGr = 0;
    int usersRereads = 0;
    // Declared last, so it is destroyed before NewRecordGr and usersRereads, which the page and
    // its callback refer to.
    std::unique_ptr<GroupsPage> page;
};

// A Save that cannot write says why: the groups could not be read while another program
// held the file.
TEST_F(GroupsPageTest, SaveWhenTheGroupTableCouldNotBeReadSaysWhy)
{
    open();
    const QStringList before = groups();
    {
        // The file is held just for the reading. By the time Save is clicked the holder is gone,
        // so the reason in the message has to come from the earlier failed read.
        unusabledb::Holder holder(folder.file(MainData::fileName()), true);
        ASSERT_TRUE(holder.ok(true));
        data->GroupsRecordset.open(data->MainConnection, QStringLiteral("Select * From Groups Order By [Grup No]"),
                                   Recordset::LockType::Optimistic);
    }
    // The failed read leaves no current row, which is the state Save has to explain.
    ASSERT_TRUE(data->GroupsRecordset.eof());
    page->txtGFields[1]->setText(QStringLiteral("Kapı"));

    page->cmdUpdateGroup->click();

    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Kayıt yapılamadı: ") + folder.file(MainData::fileName())
                                        + QStringLiteral(" (Veritabanı başka bir program tarafından kullanılıyor)")});
    // Reading the table again also shows that the typed name did not reach any group.
    EXPECT_EQ(groups(), before);
}

TEST_F(GroupsPageTest, GridShowsNumberAndNameOnlyAndThePanelTheCurrentGroup)
{
    open();
    // Counts the visible columns, so a column added to the query without being hidden in the grid
    // makes this fail.
    int shown = 0;
    for (int c = 0; c < page->datGroups->columnCount(); ++c)
        shown += page->grdRecordsGroups->isColumnHidden(c) ? 0 : 1;
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(page->txtGFields[1]->text(), QStringLiteral("Kişiye Özel Grup"));
    // Grid rows count from 0 and the groups are ordered by number, so with the three starting
    // groups row 2 is group 2.
    page->grdRecordsGroups->selectRow(2);
    EXPECT_EQ(page->txtGFields[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(page->txtGFields[1]->text(), QStringLiteral("Grup 2"));
    EXPECT_EQ(page->cmbTimeZoneID->currentText(), QStringLiteral("Sınırlama Yok"));
}

// One attempt to save a new group named Yeni: the number and passes as typed, and what must be
// left in the prompts, the table and the add mode.
struct SaveCase {
    const char *name;
    const char *number;
    const char *passes;
    const char *message;   // "" for none after the question
    QStringList groups;    // the table afterwards
    // -1 means the new group stays open so that its value can be corrected; 0 means add mode has
    // ended, either because the group was saved or because it was dropped.
    short modeAfter;       // NewRecordGr afterwards
};

class GroupsPageSave : public GroupsPageTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(GroupsPageSave, NewGroupIsSavedOrRefusedAsItsValuesSay)
{
    open();
    // The texts are UTF-8 because some cases type Arabic-Indic digits, which must be refused
    // although they are digits to Unicode.
    newGroup(QString::fromUtf8(GetParam().number), QStringLiteral("Yeni"), QString::fromUtf8(GetParam().passes));
    page->cmdUpdateGroup_Click();

    // The question comes before the checks, so a refused group shows two prompts: first the
    // question, then the reason. No answer is queued here, and the prompt then counts as answered
    // with Yes.
    QStringList expected = {SaveQuestion};
    if (*GetParam().message)
        expected << QString::fromUtf8(GetParam().message);
    EXPECT_EQ(prompt.shown, expected);
    EXPECT_EQ(column(QStringLiteral("SELECT [Grup No], [Grup Adi], [Gecis Sayisi] FROM Groups ORDER BY [Grup No]")),
              GetParam().groups);
    EXPECT_EQ(NewRecordGr, GetParam().modeAfter);
    // The grid is locked while a new group is pending and usable again once add mode ends.
    EXPECT_EQ(page->grdRecordsGroups->isEnabled(), GetParam().modeAfter == 0);
}

// The table as every case finds it, in the form the query returns: number, name and passes joined
// by blanks, ordered by number.
const QStringList Shipped = {"0 Kişiye Özel Grup 0", "1 Grup 1 0", "2 Grup 2 0"};

// Number and passes follow different rules. A number of -1 is refused, but passes of -3 are stored
// as 0, while -0.5 is refused because it is not whole. Leading zeros are dropped, so 007 is saved
// as 7. A number out of range, such as 256, leaves add mode on; zero, blank or a number already
// taken ends it and the new row is gone.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupsPageSave,
    ::testing::Values(
        SaveCase{"Saved", "5", "10", "", Shipped + QStringList{"5 Yeni 10"}, 0},
        SaveCase{"HighestNumber", "255", "255", "", Shipped + QStringList{"255 Yeni 255"}, 0},
        SaveCase{"BlankPassesAreZero", "7", "  ", "", Shipped + QStringList{"7 Yeni 0"}, 0},
        SaveCase{"LettersPassesAreRefusedAndNamed", "7", "abc", "Geçiş Sayısı, 0-255 arasında bir sayı olmalıdır!",
                 Shipped, -1},
        SaveCase{"FractionPassesAreRefused", "7", "2.5", "Geçiş Sayısı, 0-255 arasında bir sayı olmalıdır!", Shipped,
                 -1},
        SaveCase{"NegativePassesAreZero", "7", "-3", "", Shipped + QStringList{"7 Yeni 0"}, 0},
        SaveCase{"NumberAboveRange", "256", "1", "Geçiş Grup No, 1-255 arasında bir sayı olmalıdır!", Shipped, -1},
        SaveCase{"NegativeNumber", "-1", "1", "Geçiş Grup No, 1-255 arasında bir sayı olmalıdır!", Shipped, -1},
        // The number checked is the number written: nothing rounds into the range.
        SaveCase{"NumberPointHalf", "1.5", "1", "Geçiş Grup No, 1-255 arasında bir sayı olmalıdır!", Shipped, -1},
        SaveCase{"NumberCommaHalf", "3,5", "1", "Geçiş Grup No, 1-255 arasında bir sayı olmalıdır!", Shipped, -1},
        SaveCase{"NumberCommaAtMax", "255,6", "1", "Geçiş Grup No, 1-255 arasında bir sayı olmalıdır!", Shipped,
                 -1},
        SaveCase{"NumberExponent", "5e1", "1", "Geçiş Grup No, 1-255 arasında bir sayı olmalıdır!", Shipped, -1},
        SaveCase{"NumberLetters", "abc", "1", "Geçiş Grup No, 1-255 arasında bir sayı olmalıdır!", Shipped, -1},
        SaveCase{"NumberArabicIndicDigits", "٥", "1", "Geçiş Grup No, 1-255 arasında bir sayı olmalıdır!", Shipped,
                 -1},
        SaveCase{"NumberTenDigits", "2147483648", "1", "Geçiş Grup No, 1-255 arasında bir sayı olmalıdır!",
                 Shipped, -1},
        SaveCase{"NumberLeadingZeros", "007", "1", "", Shipped + QStringList{"7 Yeni 1"}, 0},
        SaveCase{"PassesCommaHalf", "7", "3,5", "Geçiş Sayısı, 0-255 arasında bir sayı olmalıdır!", Shipped, -1},
        SaveCase{"PassesExponent", "7", "5e1", "Geçiş Sayısı, 0-255 arasında bir sayı olmalıdır!", Shipped, -1},
        SaveCase{"PassesArabicIndicDigits", "7", "٥", "Geçiş Sayısı, 0-255 arasında bir sayı olmalıdır!", Shipped,
                 -1},
        SaveCase{"PassesNegativeFraction", "7", "-0.5", "Geçiş Sayısı, 0-255 arasında bir sayı olmalıdır!", Shipped,
                 -1},
        SaveCase{"PassesAboveRange", "9", "256", "Geçiş Sayısı, 0-255 arasında bir sayı olmalıdır!", Shipped, -1},
        SaveCase{"NumberZero", "0", "1",
                 "Yeni girilen gruplar için Geçiş Grup No 0'dan büyük bir sayı (1-255) olmalıdır!", Shipped, 0},
        SaveCase{"NumberBlank", "", "1",
                 "Yeni girilen gruplar için Geçiş Grup No 0'dan büyük bir sayı (1-255) olmalıdır!", Shipped, 0},
        SaveCase{"NumberTaken", "2", "1", "Bu grup no daha önce girişmiş. 1-255 arası farklı bir grup no seçiniz!",
                 Shipped, 0}),
    testsupport::caseName);

// The first save is refused for its number 0: the list is back to three rows and the users' lists
// are not read again. The second succeeds, which triggers exactly one reread and leaves the new
// group 9 as the current row.
TEST_F(GroupsPageTest, SavedGroupRereadsTheUsersListsAndRefusedOneDoesNotStayInTheList)
{
    open();
    newGroup(QStringLiteral("0"), QStringLiteral("Sıfır"), QStringLiteral("1"));
    page->cmdUpdateGroup_Click();
    EXPECT_EQ(data->GroupsRecordset.recordCount(), 3);
    EXPECT_EQ(usersRereads, 0);

    newGroup(QStringLiteral("9"), QStringLiteral("Dokuz"), QStringLiteral("1"));
    page->cmdUpdateGroup_Click();
    EXPECT_EQ(usersRereads, 1);
    EXPECT_EQ(shownNumber(), QStringLiteral("9"));
    // The caption returns from Vazgeç to Yeni, so the next click starts a new group instead of
    // cancelling one.
    EXPECT_EQ(page->cmdAddGroup->text(), QStringLiteral("Yeni"));
}

TEST_F(GroupsPageTest, ExistingGroupIsSavedWithoutQuestionAndAChangedNumberIsCheckedAgainstOthers)
{
    open();
    // Row 1 is group 1, which is stored already, so Save writes it without asking.
    page->grdRecordsGroups->selectRow(1);
    page->txtGFields[1]->setText(QStringLiteral("Ofis"));
    page->cmdUpdateGroup_Click();
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(groups(), QStringList({"0 Kişiye Özel Grup", "1 Ofis", "2 Grup 2"}));

    // Gives group 1 the number of group 2. The save is refused as a duplicate, nothing is written,
    // and the panel returns to the stored name Ofis, dropping Çakışan.
    page->txtGFields[0]->setText(QStringLiteral("2"));
    page->txtGFields[1]->setText(QStringLiteral("Çakışan"));
    page->cmdUpdateGroup_Click();
    EXPECT_EQ(prompt.shown, QStringList({DuplicateMessage}));
    EXPECT_EQ(groups(), QStringList({"0 Kişiye Özel Grup", "1 Ofis", "2 Grup 2"}));
    EXPECT_EQ(page->txtGFields[1]->text(), QStringLiteral("Ofis"));
}

// Imitates a user's typing. QLineEdit::setText does not emit textEdited, so the signal is sent by
// hand; without it the page would not learn that the text was typed and has to be kept or asked
// about.
void type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

// What was typed for a group goes into it when another group is chosen, with Save's checks;
// a value Save refuses keeps the grid, highlight included, on the group being edited.
TEST_F(GroupsPageTest, ChoosingAnotherGroupWritesWhatWasTypedOrStays)
{
    open();
    page->resize(900, 600);
    page->show();
    page->grdRecordsGroups->selectRow(1);
    type(page->txtGFields[1], QStringLiteral("Ofis"));
    // Leaving row 1 is what saves Ofis; no button is clicked and no question is asked.
    page->grdRecordsGroups->selectRow(2);
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(groups(), QStringList({"0 Kişiye Özel Grup", "1 Ofis", "2 Grup 2"}));
    EXPECT_EQ(shownNumber(), QStringLiteral("2"));

    // 300 is above the limit of 255 for passes, so leaving group 2 must fail.
    type(page->txtGFields[2], QStringLiteral("300"));
    page->grdRecordsGroups->selectRow(1);
    // Lets queued events run before the row and the highlight are compared, so that the state
    // checked is the settled one.
    QApplication::processEvents();
    EXPECT_EQ(prompt.shown, QStringList{PassMessage});
    EXPECT_EQ(shownNumber(), QStringLiteral("2"));
    // The current record and the highlighted row are checked separately, since the selection had
    // already been asked to move to row 1.
    EXPECT_EQ(page->grdRecordsGroups->selectionModel()->selectedRows().value(0).row(), 2);
    // The refused value stays in its box to be corrected, while the table still holds 0.
    EXPECT_EQ(page->txtGFields[2]->text(), QStringLiteral("300"));
    EXPECT_EQ(column(QStringLiteral("SELECT [Gecis Sayisi] FROM Groups WHERE [Grup No] = 2")), QStringList{"0"});
}

// Typing on the personal group's panel can never be written: choosing another group goes on and
// shows group 0 as stored, as its Save does.
TEST_F(GroupsPageTest, TypingOnThePersonalGroupDoesNotHoldTheGrid)
{
    open();
    page->resize(900, 600);
    page->show();
    page->grdRecordsGroups->selectRow(0);
    ASSERT_EQ(shownNumber(), QStringLiteral("0"));
    type(page->txtGFields[1], QStringLiteral("Herkes"));
    page->grdRecordsGroups->selectRow(2);
    QApplication::processEvents();
    // No message and no hold: the move to group 2 goes through and the typed name is not written.
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(shownNumber(), QStringLiteral("2"));
    EXPECT_EQ(groups(), QStringList({"0 Kişiye Özel Grup", "1 Grup 1", "2 Grup 2"}));
    // Coming back to group 0 shows the stored name, which proves that the typed text was dropped
    // and not just hidden.
    page->grdRecordsGroups->selectRow(0);
    EXPECT_EQ(page->txtGFields[1]->text().trimmed(), QStringLiteral("Kişiye Özel Grup"));
}

// One answer to the question Refresh asks after Ofis was typed for group 1: stored is that group's
// row afterwards, shown is the name then in the panel.
struct GroupRefreshCase {
    const char *name;
    PromptAnswer answer;
    const char *stored;
    const char *shown;
};

class GroupsPageRefresh : public GroupsPageTest, public ::testing::WithParamInterface<GroupRefreshCase> {};

// Refresh asks about what was typed: Yes saves it, No drops it, Cancel keeps it in the panel.
TEST_P(GroupsPageRefresh, AsksAboutWhatWasTyped)
{
    const GroupRefreshCase &c = GetParam();
    open();
    page->grdRecordsGroups->selectRow(1);
    type(page->txtGFields[1], QStringLiteral("Ofis"));
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    prompt.answer(c.answer);

    page->cmdRefreshGroup->click();

    EXPECT_EQ(prompt.shown.value(0), QStringLiteral("Grup No: 1 : Değişiklikleri Kaydetmek İstiyor musunuz?"));
    // Index 1 is group 1, as the rows are ordered by number. value() gives an empty string if the
    // row is missing, so the test fails instead of reading past the list.
    EXPECT_EQ(groups().value(1), QString::fromUtf8(c.stored));
    EXPECT_EQ(page->txtGFields[1]->text(), QString::fromUtf8(c.shown));
}

// With Yes and No the list is read again and the panel moves to group 0, so the outcome for group
// 1 has to be read from the table. Cancel stays on group 1 with Ofis still in the box.
INSTANTIATE_TEST_SUITE_P(Answers, GroupsPageRefresh,
                         // A list read again starts on its first group.
                         ::testing::Values(GroupRefreshCase{"YesSaves", PromptAnswer::Yes, "1 Ofis", "Kişiye Özel Grup"},
                                           GroupRefreshCase{"NoDrops", PromptAnswer::No, "1 Grup 1", "Kişiye Özel Grup"},
                                           GroupRefreshCase{"CancelKeeps", PromptAnswer::Cancel, "1 Grup 1", "Ofis"}),
                         testsupport::caseName);

TEST_F(GroupsPageTest, PersonalGroupIsNeitherSavedFromThePanelNorDeleted)
{
    open();
    // open() leaves the page on group 0, so this text is meant for the personal group.
    page->txtGFields[1]->setText(QStringLiteral("Başka Ad"));
    page->cmdUpdateGroup_Click();
    EXPECT_EQ(groups().first(), QStringLiteral("0 Kişiye Özel Grup"));

    page->cmdDeleteGroup_Click();
    // Delete asks first and refuses after the answer. These are the only two prompts, so the Save
    // before them ended without a message.
    EXPECT_EQ(prompt.shown, QStringList({QStringLiteral("Bu Geçiş Grubunu Silmek İstiyor musunuz?"),
                                         QStringLiteral("Kişiye Özel Grup silinemez!")}));
    EXPECT_EQ(groups().size(), 3);
}

TEST_F(GroupsPageTest, DeletingTheLastGroupMakesTheNewLastCurrentAndNoKeepsIt)
{
    // This user belongs to group 2, the group about to be deleted.
    addUser(5, 500, QStringLiteral("Ali"), 2);
    open();
    page->grdRecordsGroups->selectRow(2);
    // The answer serves one question. The next delete has none queued and goes ahead as if Yes had
    // been given.
    prompt.answer(PromptAnswer::No);
    page->cmdDeleteGroup_Click();
    EXPECT_EQ(groups().size(), 3);

    page->cmdDeleteGroup_Click();
    EXPECT_EQ(groups(), QStringList({"0 Kişiye Özel Grup", "1 Grup 1"}));
    // Group 2 was the last row, so there is no next one to move to and group 1 becomes current.
    EXPECT_EQ(shownNumber(), QStringLiteral("1"));
    EXPECT_EQ(page->txtGFields[0]->text(), QStringLiteral("1"));
    // One reread for two attempts: the declined delete does not trigger it.
    EXPECT_EQ(usersRereads, 1);
    EXPECT_EQ(users(), QStringList({"5 500 Ali 50 2"})); // the users keep the number
}

TEST_F(GroupsPageTest, CancelDropsTheNewGroup)
{
    open();
    newGroup(QStringLiteral("4"), QStringLiteral("Dört"), QStringLiteral("0"));
    EXPECT_EQ(page->cmdAddGroup->text(), QStringLiteral("Vazgeç"));
    EXPECT_FALSE(page->cmdDeleteGroup->isEnabled());
    // The same button begins and cancels a new group; while one is pending, its click drops it.
    page->cmdAddGroup_Click();
    // The recordset and the table are both counted, since the pending row could linger in the list
    // without having been written.
    EXPECT_EQ(data->GroupsRecordset.recordCount(), 3);
    EXPECT_EQ(groups().size(), 3);
    EXPECT_EQ(NewRecordGr, 0);
    EXPECT_EQ(page->cmdAddGroup->text(), QStringLiteral("Yeni"));
}

TEST_F(GroupsPageTest, NewIsRefusedWhenTheTableHoldsAllTwoHundredFiftySixGroups)
{
    // One transaction around the 252 inserts, so they are committed together instead of one by
    // one.
    seed.beginTrans();
    // Numbers 3 to 254 are 252 groups, and with the three starting ones the table holds 255 rows.
    // Number 255 is still free.
    for (int n = 3; n <= 254; ++n)
        addGroup(n, QStringLiteral("G") + QString::number(n));
    seed.commitTrans();
    open();
    page->cmdAddGroup_Click(); // 255 rows: the 256th may begin
    EXPECT_EQ(NewRecordGr, -1);
    // Cancels the new group begun above, so that the page is out of add mode before the table is
    // filled up.
    page->cmdAddGroup_Click();
    addGroup(255, QStringLiteral("Son"));
    // Group 255 was added behind the page's back. Reading the list again brings its count to 256,
    // at which the next New is refused.
    page->cmdRefreshGroup_Click();
    page->cmdAddGroup_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("En fazla 255 geçiş grubu tanımlanabilir"));
    EXPECT_EQ(NewRecordGr, 0);
    EXPECT_EQ(data->GroupsRecordset.recordCount(), 256);
}

// A starting table, made by removing and adding groups, and the number the page must propose for
// it.
struct NextNumber {
    const char *name;
    QList<int> removed;
    QList<int> added;
    // An "x" here means that no number is proposed and the box keeps what the test put into it.
    const char *proposed;
    const char *message;
};

class GroupsPageNextNumber : public GroupsPageTest, public ::testing::WithParamInterface<NextNumber> {};

TEST_P(GroupsPageNextNumber, ProposesTheHighestPlusOneOnlyInAddMode)
{
    // The table is changed before open(), so the page's first read already has the rows of the
    // case.
    for (int n : GetParam().removed)
        run(QStringLiteral("DELETE FROM Groups WHERE [Grup No] = ?"), {n});
    for (int n : GetParam().added)
        addGroup(n, QStringLiteral("G"));
    open();
    // Outside add mode the button must leave the box alone; the marker "x" would be overwritten
    // otherwise.
    page->txtGFields[0]->setText(QStringLiteral("x"));
    page->cmdGrupNoAta_Click();
    EXPECT_EQ(page->txtGFields[0]->text(), QStringLiteral("x"));
    page->cmdAddGroup_Click();
    page->txtGFields[0]->setText(QStringLiteral("x"));
    page->cmdGrupNoAta_Click();
    EXPECT_EQ(page->txtGFields[0]->text(), QString::fromUtf8(GetParam().proposed));
    EXPECT_EQ(prompt.last(), QString::fromUtf8(GetParam().message));
}

// The proposal is the highest number plus one, not the first gap: with groups 0, 1 and 7 it is 8,
// not 2. With 255 taken there is no next number, so a message appears instead.
INSTANTIATE_TEST_SUITE_P(
    Tables, GroupsPageNextNumber,
    ::testing::Values(NextNumber{"OnlyPersonalGroup", {1, 2}, {}, "1", ""},
                      NextNumber{"GapsIgnored", {2}, {7}, "8", ""},
                      NextNumber{"HighestTaken", {}, {255}, "x",
                                 "Son Grup No değeri 255'e ulaşmış, Kullanıcı ID değeri 255'i geçemez"}),
    testsupport::caseName);

TEST_F(GroupsPageTest, ViewOnlyOperatorCannotChangeGroups)
{
    open(false);
    // Refresh is left out of this list because it changes nothing and stays available.
    for (QPushButton *b : {page->cmdAddGroup, page->cmdUpdateGroup, page->cmdDeleteGroup, page->cmdGrupNoAta})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(page->cmdRefreshGroup->isEnabled());
    page->grdRecordsGroups->selectRow(1);
    page->txtGFields[1]->setText(QStringLiteral("Değişmez"));
    // Calls the handlers directly, which works even when the buttons are disabled, so the handlers
    // themselves have to refuse. They do so without a prompt.
    page->cmdUpdateGroup_Click();
    page->cmdDeleteGroup_Click();
    page->cmdAddGroup_Click();
    EXPECT_EQ(groups(), QStringList({"0 Kişiye Özel Grup", "1 Grup 1", "2 Grup 2"}));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

} // namespace

namespace {

// A refused group delete (another program holds the database past the wait) and a refused
// write of the access-limit editor's Close (the program folder read-only) name the database
// file and the reason in the interface language; the group stays, and the editor stays open
// with what was ticked, which its next Close writes.
enum class Refused { GroupDelete, EditorClose };

// One refused write in one interface language, with the texts that must be shown for it.
struct RefusedGroupCase {
    const char *name;
    int languageIndex; // 0 Turkish, 1 English
    Refused refused;
    const char *question; // answered Yes first, if any
    const char *failed;
    const char *why;
};

using testsupport::PrintTo;

class GroupsPageRefused : public GroupsPageTest, public ::testing::WithParamInterface<RefusedGroupCase> {
protected:
    // The language is chosen and group 2 is changed before open(), so the page is built with both
    // in place. Both kinds of refusal then work on group 2, which is selected last.
    void SetUp() override
    {
        GroupsPageTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(useLanguage(GetParam().languageIndex));
        run(QStringLiteral("UPDATE Groups SET [Gecis Sinirlama Tipi] = 6 WHERE [Grup No] = 2"));
        open();
        page->grdRecordsGroups->selectRow(2);
    }
    // Write permission is restored before the base class cleans up, even if the test ended early
    // while the folder was read-only.
    void TearDown() override
    {
        writable();
        GroupsPageTest::TearDown();
    }
    // The execute bit is needed as well, since without it the files in the folder cannot be
    // reached.
    void writable() { QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    // Builds the whole message: what failed, a colon, the path of the database, then the reason in
    // parentheses.
    QString failure() const
    {
        const RefusedGroupCase &c = GetParam();
        return QString::fromUtf8(c.failed) + QStringLiteral(": ") + folder.file(MainData::fileName())
               + QStringLiteral(" (") + QString::fromUtf8(c.why) + QStringLiteral(")");
    }
};

TEST_P(GroupsPageRefused, NamesTheFileAndKeepsWhatWasThere)
{
    const RefusedGroupCase &c = GetParam();
    ASSERT_EQ(page->txtGFields[0]->text(), QStringLiteral("2"));
    // The prompts expected, in order. The delete asks before it fails, the editor's Close does
    // not.
    QStringList said;
    if (*c.question)
        said << QString::fromUtf8(c.question);
    said << failure();
    if (c.refused == Refused::GroupDelete) {
        // Shortens the wait for the held database while the delete is tried. It lasts to the end
        // of this block.
        const testsupport::BusyTimeout shortWait(300);
        testsupport::HeldDatabase held(folder.file(MainData::fileName()));
        ASSERT_TRUE(held.held());
        prompt.answer(PromptAnswer::Yes);
        page->cmdDeleteGroup->click();
        EXPECT_EQ(prompt.shown, said);
        EXPECT_EQ(page->txtGFields[0]->text(), QStringLiteral("2"));
        // Released before the table is read, because the test's own query would otherwise meet the
        // held file.
        held.release();
        EXPECT_EQ(groups(), (QStringList{QStringLiteral("0 Kişiye Özel Grup"), "1 Grup 1", "2 Grup 2"}));
        return;
    }
    // "Gün 5" ticked in the editor, opened with the page's button; its Close is refused once.
    QStringList afterRefusal;
    bool openAfterRefusal = false;
    // The click further down opens the editor as a modal window and does not return until it
    // closes. The timer is therefore set first, and its function runs inside the editor's event
    // loop. The locals it captures by reference are still alive then, as this test is waiting in
    // that click.
    QTimer::singleShot(0, [&] {
        auto *editor = qobject_cast<frmTimeZoneSettings *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->chkFields[12]->click();
        {
            testsupport::PermissionsApply permissions;
            // Root may write despite the permission bits, so the refusal can be provoked only if
            // that override is set aside. If it can't be, the editor is closed so that the waiting
            // click returns, and afterRefusal stays empty.
            if (!permissions.hold()) {
                editor->close();
                return;
            }
            // Only the write permission is taken away; the folder can still be entered and read.
            ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
            editor->cmdClose->click();
        }
        writable();
        // Copied before the second Close, so that the comparison covers the prompts of the refused
        // one alone.
        afterRefusal = prompt.shown;
        openAfterRefusal = editor->isVisible() && editor->chkFields[12]->isChecked();
        // The folder is writable again, so this Close writes the tick and ends the modal window.
        editor->cmdClose->click();
    });
    page->cmdGroupTimeZoneSettings->click();
    // Nothing was recorded because the editor was closed early, so the case is skipped rather than
    // failed.
    if (afterRefusal.isEmpty())
        GTEST_SKIP() << "root's override of file permissions could not be set aside";
    EXPECT_EQ(afterRefusal, said);
    EXPECT_TRUE(openAfterRefusal);
    // A ticked box is stored as -1. The value comes from the second Close, which shows that the
    // tick survived the refusal.
    EXPECT_EQ(column(QStringLiteral("SELECT Gun5 FROM Groups WHERE [Grup No] = 2")), QStringList{"-1"});
}

// Both refusals in both languages. The question is empty for the editor, which makes the test
// expect the failure message alone.
const RefusedGroupCase kRefusedGroups[] = {
    {"TurkishGroupDelete", 0, Refused::GroupDelete, "Bu Geçiş Grubunu Silmek İstiyor musunuz?", "Grup silinemedi",
     "Veritabanı başka bir program tarafından kullanılıyor"},
    {"EnglishGroupDelete", 1, Refused::GroupDelete, "Do you want to delete this access group?",
     "The group could not be deleted", "The database is in use by another program"},
    {"TurkishEditorClose", 0, Refused::EditorClose, "", "Kayıt yapılamadı", "Dosya veya klasör salt okunur"},
    {"EnglishEditorClose", 1, Refused::EditorClose, "", "The record could not be saved",
     "The file or folder is read-only"},
};

INSTANTIATE_TEST_SUITE_P(Refusals, GroupsPageRefused, ::testing::ValuesIn(kRefusedGroups), testsupport::caseName);

} // namespace
