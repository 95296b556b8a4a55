/*
 * Tests how access rights on readers are added, changed, deleted and granted to a whole group,
 * through the panel on the users page, the group-wide window and the grant function itself. Each
 * fixture seeds users and rights first, then opens the recordsets and builds the page over them.
 * The tests press buttons or call their handlers, then compare three things: the rows in the
 * database file, read through the seeding connection, the recordset behind the panel, and the
 * messages collected by the scripted prompt. In the expected rows a granted direction reads as -1
 * and a refused one as 0.
 */
#include "PersonnelFixture.h"

#include "admin/personnel/GroupRights.h"
#include "admin/personnel/GroupsPage.h"
#include "admin/personnel/UserRightsPanel.h"
#include "admin/personnel/UsersPage.h"
#include "admin/personnel/frmDevicePermissions.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/CaseName.h"
#include "tests/support/PermissionsApply.h"
#include "tests/support/UnusableMainDb.h"

#include <QFile>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <sqlite3.h>

using platform::PromptAnswer;
using platform::db::Recordset;

namespace {

// Users 5 and 7 in group 1 and 9 in group 2, each with rights on readers 1, 2 and 3.
class RightsTest : public PersonnelFixture {
protected:
    // The card number is the ID times 100, and reader 2 gets exit only while 1 and 3 get entry
    // only. User 5 therefore starts with "5 500 1 -1 0", "5 500 2 0 -1" and "5 500 3 -1 0", nine
    // rows in all for the three users.
    void SetUp() override
    {
        PersonnelFixture::SetUp();
        addUser(5, 500, QStringLiteral("Ali"), 1);
        addUser(7, 700, QStringLiteral("Can"), 1);
        addUser(9, 900, QStringLiteral("Ece"), 2);
        for (int id : {5, 7, 9})
            for (int device : {1, 2, 3})
                addRight(id, device, device != 2, device == 2, id * 100);
    }
    // Rows must be seeded before this call, since start() reads them into the recordsets. Moving
    // the view to its first row makes user 5 the current one, which tests that select no other row
    // rely on.
    void open(bool fullRights = true)
    {
        start();
        page = std::make_unique<UsersPage>(*data, *language, NewRecord, UserEditing);
        page->setFullRights(fullRights);
        page->datUsersDisplay->setRecordset(&data->UsersView);
        data->UsersView.moveFirst();
        panel = page->rights();
    }
    // Reads the file through the `seed` connection, so it sees what was really written and not
    // what the page's recordset holds.
    QStringList rightsOf(int id)
    {
        return column(QStringLiteral("SELECT ID, [Kart ID], [Cihaz No], Giris, Cikis FROM UsersAccess WHERE ID = %1 "
                                     "ORDER BY [Cihaz No]")
                          .arg(id));
    }
    // Reads by row number instead of moving through the recordset, so the current row, which the
    // panel follows, stays where it was and currentDevice() can be checked afterwards.
    QStringList shownDevices() const
    {
        QStringList devices;
        const Recordset &rs = data->UsersAccessRecordset;
        for (int r = 0; r < rs.recordCount(); ++r)
            devices << rs.valueAt(r, rs.fieldIndex(QStringLiteral("Cihaz No"))).toString();
        return devices;
    }
    int currentDevice() const { return data->UsersAccessRecordset.value(QStringLiteral("Cihaz No")).toInt(); }

    short NewRecord = 0;
    short UserEditing = 0;
    std::unique_ptr<UsersPage> page;
    // Obtained from the page, so it is of no use once the page is gone.
    UserRightsPanel *panel = nullptr;
};

TEST_F(RightsTest, AddWritesTheNewPairWithTheUsersCardAndMakesItCurrent)
{
    open();
    // Grid rows count from 0 over users 5, 7 and 9.
    page->grdRecords->selectRow(1); // user 7
    // The list starts with reader 1 at index 0, so index 4 is reader 5, for which the user has no
    // right yet.
    panel->cmbDeviceList->setCurrentIndex(4);
    panel->chkInput->setChecked(true);
    panel->chkOutput->setChecked(false);
    panel->cmdAddDevice_Click();

    // The new row carries card 700, which the test never entered: it comes from the user. The next
    // two checks make sure that the other users gained nothing.
    EXPECT_EQ(rightsOf(7), QStringList({"7 700 1 -1 0", "7 700 2 0 -1", "7 700 3 -1 0", "7 700 5 -1 0"}));
    EXPECT_EQ(rightsOf(5).size(), 3);
    EXPECT_EQ(rightsOf(9).size(), 3);
    EXPECT_EQ(shownDevices(), QStringList({"1", "2", "3", "5"}));
    EXPECT_EQ(currentDevice(), 5);
    EXPECT_EQ(panel->cmbDeviceList->currentText(), QStringLiteral("5"));
}

TEST_F(RightsTest, AddOfAnExistingPairChangesNothingEvenWithOtherBoxesAndSaysSo)
{
    open();
    // Index 1 is reader 2, where user 5 has exit only. The boxes are set the other way round, so
    // an add that overwrote the row would turn "2 0 -1" into "2 -1 0".
    panel->cmbDeviceList->setCurrentIndex(1);
    panel->chkInput->setChecked(true);
    panel->chkOutput->setChecked(false);
    panel->cmdAddDevice->click();
    EXPECT_EQ(rightsOf(5), QStringList({"5 500 1 -1 0", "5 500 2 0 -1", "5 500 3 -1 0"}));
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral(
                                "Bu kullanıcının bu cihaz için izni zaten var. İzni değiştirmek için Kaydet'e basınız")});
}

// An "Ekle" the read-only program folder refuses: the message names the file, the device list
// and the boxes keep what the operator chose, and the next "Ekle" once the file can be written
// writes that right once; a further one writes nothing and says why. A delete refused by the
// read-only folder is said too.
struct RefusedAddCase {
    // Becomes part of the test's name.
    const char *name;
    int languageIndex; // 0 Turkish, 1 English
    const char *refused; // "<failed>: <file> (<why>)"
    // The reason given in brackets after the file's path.
    const char *readOnly;
    const char *exists;
    // Expected twice: for the single delete and for the delete of all readers.
    const char *notDeleted;
    const char *deleteAll;
};

using testsupport::PrintTo;

// Starts with a single right, user 5 with entry on reader 1, so a row that is added or lost shows
// at once in a short list.
class RightsRefusedAdd : public PersonnelFixture, public ::testing::WithParamInterface<RefusedAddCase> {
protected:
    void SetUp() override
    {
        PersonnelFixture::SetUp();
        addUser(5, 500, QStringLiteral("Ali"), 1);
        addRight(5, 1, true, false, 500);
        ASSERT_NO_FATAL_FAILURE(useLanguage(GetParam().languageIndex));
        start();
        page = std::make_unique<UsersPage>(*data, *language, NewRecord, UserEditing);
        page->setFullRights(true);
        page->datUsersDisplay->setRecordset(&data->UsersView);
        data->UsersView.moveFirst();
        panel = page->rights();
    }
    void TearDown() override
    {
        // Comes first because a test may have ended early, by a failed assertion or a skip, with
        // the folder still read-only, and its contents could not be removed then. The page goes
        // next, before the base class drops the data it uses.
        writable();
        page.reset();
        PersonnelFixture::TearDown();
    }
    // The execute permission is needed on a folder as well: without it the files inside cannot be
    // reached.
    void writable() { QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }

    short NewRecord = 0;
    short UserEditing = 0;
    std::unique_ptr<UsersPage> page;
    UserRightsPanel *panel = nullptr;
};

TEST_P(RightsRefusedAdd, KeepsWhatWasChosenAndTheNextAddWritesItOnce)
{
    const RefusedAddCase &c = GetParam();
    const QString rows = QStringLiteral("SELECT ID, [Cihaz No], Giris, Cikis FROM UsersAccess ORDER BY [Cihaz No]");
    ASSERT_EQ(panel->cmbDeviceList->currentIndex(), 0);
    // Choosing in the list does not move the recordset, which stays on reader 1's row. That is why
    // the deletes below aim at reader 1 while the add aims at reader 3.
    panel->cmbDeviceList->setCurrentIndex(2); // reader 3
    // The boxes show reader 1's row: entry ticked, exit not.
    ASSERT_TRUE(panel->chkInput->isChecked());
    // Exit is ticked on top of entry, a combination that differs from the stored row. Boxes
    // refilled from that row after the refusal would be noticed.
    panel->chkOutput->click();
    ASSERT_TRUE(panel->chkInput->isChecked() && panel->chkOutput->isChecked());
    {
        // Root may write whatever the permission bits say, so nothing would be refused. The test
        // is skipped when that privilege cannot be set aside.
        testsupport::PermissionsApply permissions;
        if (!permissions.hold())
            GTEST_SKIP() << "root's override of file permissions could not be set aside";
        // Only the folder loses its write permission. The database file keeps its own, but SQLite
        // has to create its journal beside the file before it can change it.
        ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        panel->cmdAddDevice->click();
        // Reader 1's right deleted: refused too, and said.
        panel->cmdDeleteDevice->click();
        // Set before the click, because the question is asked and answered while the click is
        // being handled.
        prompt.answer(PromptAnswer::Yes);
        panel->cmdDeleteDevicesAll->click();
    }
    writable();
    const QString why = QStringLiteral(": ") + folder.file(MainData::fileName()) + QStringLiteral(" (")
                        + QString::fromUtf8(c.readOnly) + QStringLiteral(")");
    // Four messages in the order of the clicks: the refused add, the refused delete, the question
    // about all readers, and the refusal after its "yes".
    EXPECT_EQ(prompt.shown, (QStringList{QString::fromUtf8(c.refused) + why, QString::fromUtf8(c.notDeleted) + why,
                                         QString::fromUtf8(c.deleteAll), QString::fromUtf8(c.notDeleted) + why}));
    EXPECT_EQ(column(rows), QStringList{"5 1 -1 0"});
    // After three refusals the list still stands on reader 3 with both boxes ticked, so the
    // operator need not choose again.
    EXPECT_EQ(panel->cmbDeviceList->currentIndex(), 2);
    EXPECT_TRUE(panel->chkInput->isChecked());
    EXPECT_TRUE(panel->chkOutput->isChecked());

    // Emptied so that the next check sees only what the second attempt says, which must be
    // nothing.
    prompt.shown.clear();
    panel->cmdAddDevice->click();
    EXPECT_EQ(prompt.shown, QStringList());
    // Reader 3 is written with the choice kept from the refused attempt, entry and exit both -1,
    // and without a second copy of the row.
    EXPECT_EQ(column(rows), (QStringList{"5 1 -1 0", "5 3 -1 -1"}));
    EXPECT_EQ(data->UsersAccessRecordset.value(QStringLiteral("Cihaz No")).toInt(), 3);

    // Pressed again: nothing to write, and the operator is told why.
    panel->cmdAddDevice->click();
    EXPECT_EQ(prompt.shown, QStringList{QString::fromUtf8(c.exists)});
    EXPECT_EQ(column(rows), (QStringList{"5 1 -1 0", "5 3 -1 -1"}));
}

const RefusedAddCase kRefusedAdds[] = {
    {"Turkish", 0, "Kayıt yapılamadı", "Dosya veya klasör salt okunur",
     "Bu kullanıcının bu cihaz için izni zaten var. İzni değiştirmek için Kaydet'e basınız", "Kayıt silinemedi",
     "Tüm cihazları izin listesinden silmek istiyor musunuz?"},
    {"English", 1, "The record could not be saved", "The file or folder is read-only",
     "This user already has a right on this reader. Press Save to change it", "The record could not be deleted",
     "Do you want to delete all readers from the permission list?"},
};

INSTANTIATE_TEST_SUITE_P(Languages, RightsRefusedAdd, ::testing::ValuesIn(kRefusedAdds), testsupport::caseName);

TEST_F(RightsTest, SaveChangesTheGridsRowWhateverDeviceIsChosen)
{
    open();
    // Positions count from 1, so this is the third row. Moving there also sets the device list to
    // that row's reader.
    data->UsersAccessRecordset.setAbsolutePosition(3); // device 3
    EXPECT_EQ(panel->cmbDeviceList->currentText(), QStringLiteral("3"));
    // Index 6 is reader 7. Save must ignore it and change the row the grid stands on, so reader 3
    // goes from "-1 0" to "0 -1" and no row for reader 7 appears.
    panel->cmbDeviceList->setCurrentIndex(6);
    panel->chkInput->setCheckState(Qt::PartiallyChecked); // greyed: off
    panel->chkOutput->setChecked(true);
    panel->cmdUpdateUDevice_Click();

    EXPECT_EQ(rightsOf(5), QStringList({"5 500 1 -1 0", "5 500 2 0 -1", "5 500 3 0 -1"}));
    EXPECT_EQ(currentDevice(), 1); // after the save the first row is current
}

// A Save whose rights could not be read (another program held the file) says why.
TEST_F(RightsTest, SaveWhenTheRightsCouldNotBeReadSaysWhy)
{
    open();
    {
        // Holds the file only for this block. The recordset is opened meanwhile, fails to read and
        // stays empty.
        unusabledb::Holder holder(folder.file(MainData::fileName()), true);
        ASSERT_TRUE(holder.ok(true));
        // The result is not checked here because the failure is what the test needs. The assertion
        // after the block confirms it by the missing row.
        data->UsersAccessRecordset.open(data->MainConnection,
                                        QStringLiteral("Select * From UsersAccess Where ID = 5 Order by ID, [Cihaz No]"),
                                        Recordset::LockType::Optimistic);
    }
    ASSERT_TRUE(data->UsersAccessRecordset.eof());
    panel->chkOutput->setChecked(true);

    // The file is free again at this point, so the reason shown comes from the earlier failed
    // read. Without it, an empty recordset would look just like a user who has no rights.
    panel->cmdUpdateUDevice->click();

    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Kayıt yapılamadı: ") + folder.file(MainData::fileName())
                                        + QStringLiteral(" (Veritabanı başka bir program tarafından kullanılıyor)")});
    EXPECT_EQ(rightsOf(5), QStringList({"5 500 1 -1 0", "5 500 2 0 -1", "5 500 3 -1 0"}));
}

TEST_F(RightsTest, DeleteRemovesTheCurrentRowAndDeleteAllOnlyThisUsersRows)
{
    open();
    page->grdRecords->selectRow(1);
    // The third and last row, so the delete also shows where the current row goes when nothing
    // follows it.
    data->UsersAccessRecordset.setAbsolutePosition(3);
    panel->cmdDeleteDevice_Click();
    EXPECT_EQ(rightsOf(7), QStringList({"7 700 1 -1 0", "7 700 2 0 -1"}));
    EXPECT_EQ(currentDevice(), 2); // the last row was deleted: the new last one

    // Each answer serves one question. Both "no" and "cancel" must leave the two remaining rows in
    // place.
    for (PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Cancel}) {
        prompt.answer(answer);
        panel->cmdDeleteDevicesAll_Click();
        EXPECT_EQ(rightsOf(7).size(), 2);
    }
    // No answer is scripted here, so the test relies on the prompt agreeing when nothing else was
    // set.
    panel->cmdDeleteDevicesAll_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Tüm cihazları izin listesinden silmek istiyor musunuz?"));
    EXPECT_TRUE(rightsOf(7).isEmpty());
    EXPECT_TRUE(shownDevices().isEmpty());
    EXPECT_EQ(rightsOf(5).size(), 3);
    EXPECT_EQ(rightsOf(9).size(), 3);

    panel->cmdUpdateUDevice_Click(); // an empty view: nothing
    panel->cmdDeleteDevice_Click();
    // Three rows each for users 5 and 9: neither call on the empty view touched somebody else's
    // rights.
    EXPECT_EQ(rights().size(), 6);
}

TEST_F(RightsTest, RowOfDeviceZeroShowsTheFirstEntry)
{
    // Done before open(), so the recordset reads the changed row. Sorted by reader, the user's
    // rows are now 0, 1 and 3, which puts the changed one first.
    run(QStringLiteral("UPDATE UsersAccess SET [Cihaz No] = 0 WHERE ID = 5 AND [Cihaz No] = 2"));
    open();
    // Moves the list away from its first entry, so that the index 0 checked below can only come
    // from showing the row.
    panel->cmbDeviceList->setCurrentIndex(9);
    data->UsersAccessRecordset.moveFirst();
    EXPECT_EQ(currentDevice(), 0);
    // The list has no entry for reader 0, so it shows its first one, which is reader 1. The boxes
    // still come from the row, which allows exit only.
    EXPECT_EQ(panel->cmbDeviceList->currentIndex(), 0);
    EXPECT_FALSE(panel->chkInput->isChecked());
    EXPECT_TRUE(panel->chkOutput->isChecked());
}

TEST_F(RightsTest, ViewOnlyOperatorChangesNoRights)
{
    open(false);
    panel->cmbDeviceList->setCurrentIndex(9);
    panel->cmdAddDevice_Click();
    panel->cmdUpdateUDevice_Click();
    panel->cmdDeleteDevice_Click();
    panel->cmdDeleteDevicesAll_Click();
    EXPECT_EQ(rights().size(), 9);
    // The handlers give up before asking anything: even the question about deleting all readers is
    // not shown.
    EXPECT_TRUE(prompt.shown.isEmpty());
}

// ---- The group-wide window ----

TEST_F(RightsTest, GrantReplacesTheRightsOfTheGroupsUsersOnly)
{
    open();
    // The readers are given out of order on purpose; rightsOf() sorts them by number. Readers 1
    // and 2 are missing from the list and must disappear, while the old row for reader 3 is
    // replaced and not doubled.
    const GroupRights::Result result = GroupRights::grant(data->MainConnection, 1, {255, 3, 4}, true, false);
    EXPECT_EQ(result.outcome, GroupRights::Outcome::Done);
    EXPECT_EQ(rightsOf(5), QStringList({"5 500 3 -1 0", "5 500 4 -1 0", "5 500 255 -1 0"}));
    EXPECT_EQ(rightsOf(7), QStringList({"7 700 3 -1 0", "7 700 4 -1 0", "7 700 255 -1 0"}));
    EXPECT_EQ(rightsOf(9).size(), 3);
}

TEST_F(RightsTest, GrantThatCannotBeWrittenKeepsTheOldRights)
{
    open();
    const QStringList before = rights();
    // Another program's rule refuses rows for reader 200.
    sqlite3 *db = nullptr;
    // A separate connection creates the trigger. It is stored in the database file, so it also
    // applies to the connection that grants the rights.
    ASSERT_EQ(sqlite3_open(folder.file(MainData::fileName()).toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse200 BEFORE INSERT ON UsersAccess WHEN NEW.[Cihaz No] = 200 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // Reader 4 would be accepted and only 200 is refused. Equal rows before and after therefore
    // prove that whatever was written up to the refusal was taken back.
    const GroupRights::Result result = GroupRights::grant(data->MainConnection, 1, {4, 200}, true, true);
    EXPECT_EQ(result.outcome, GroupRights::Outcome::Failed);
    EXPECT_EQ(result.reason, platform::db::Reason::Other);
    EXPECT_EQ(rights(), before);
    // A transaction left open would keep the file locked for others and make the next attempt to
    // begin one fail.
    EXPECT_FALSE(data->MainConnection.inTransaction());
}

class DevicePermissionsTest : public RightsTest {
protected:
    // Takes the row of the groups recordset, counted from 1, and not the group's number: row 1 is
    // group 0, row 2 is group 1 and row 3 is group 2. The page is opened first because the refresh
    // callback uses it after a grant.
    void openWindow(int groupRow)
    {
        open();
        data->GroupsRecordset.setAbsolutePosition(groupRow);
        window = std::make_unique<frmDevicePermissions>(*data, *language);
        window->setRightsRefresh([this] { page->reopenRights(); });
    }
    std::unique_ptr<frmDevicePermissions> window;
};

TEST_F(DevicePermissionsTest, WindowListsAllReadersAndGrantsTheChosenOnesToTheGroup)
{
    openWindow(2); // group 1
    EXPECT_EQ(window->lblGrupAdi->text(), QStringLiteral("Grup 1"));
    ASSERT_EQ(window->lstDeviceList->count(), 255);
    EXPECT_EQ(window->lstDeviceList->item(254)->text(), QStringLiteral("Cihaz: 255"));
    EXPECT_TRUE(window->lstDeviceList->selectedItems().isEmpty());
    // Items count from 0, so items 2 and 3 are readers 3 and 4.
    window->lstDeviceList->item(2)->setSelected(true);
    window->lstDeviceList->item(3)->setSelected(true);
    // Only exit is ticked, so the new rows read "0 -1".
    window->chkOutDeviceAll->setChecked(true);

    window->cmdAddDeviceForAllPersonel_Click();

    EXPECT_EQ(prompt.shown,
              QStringList({QStringLiteral("Grup Adı: Grup 1 : Bu gruptaki tüm personellere seçilen cihaz yetkilerini "
                                          "eklemek istiyor musunuz?"),
                           QStringLiteral("İşlem Tamamlandı")}));
    EXPECT_EQ(rightsOf(5), QStringList({"5 500 3 0 -1", "5 500 4 0 -1"}));
    EXPECT_EQ(rightsOf(9).size(), 3);
    EXPECT_EQ(shownDevices(), QStringList({"3", "4"})); // the main window's user, 5, shown anew
    // The choice stays after a grant, so the same readers can be given to another group. Only the
    // clear button empties it.
    EXPECT_EQ(window->lstDeviceList->selectedItems().size(), 2);

    window->cmdClearList_Click();
    EXPECT_TRUE(window->lstDeviceList->selectedItems().isEmpty());
}

TEST_F(DevicePermissionsTest, GrantWithNothingChosenOrAGroupWithoutUsersChangesNothing)
{
    openWindow(2);
    window->cmdAddDeviceForAllPersonel_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Lütfen en az bir cihaz seçimi yapınız!"));
    EXPECT_EQ(rights().size(), 9);

    // The row is changed while the window is open, so the grant has to look up the current group
    // when it is pressed and not when the window was made.
    data->GroupsRecordset.setAbsolutePosition(1); // group 0: no users
    window->lstDeviceList->item(0)->setSelected(true);
    window->cmdAddDeviceForAllPersonel_Click();
    EXPECT_EQ(prompt.last(),
              QStringLiteral("Bu gruba atanmış bir kullanıcı bulunamadı, Öncelikle bu gruba bir kullanıcı atayınız"));
    EXPECT_EQ(rights().size(), 9);
}

TEST_F(DevicePermissionsTest, GroupWideDeleteRemovesOnlyTheGroupsRights)
{
    openWindow(3); // group 2
    prompt.answer(PromptAnswer::No);
    window->cmdDeletePermAllUsers_Click();
    EXPECT_EQ(rights().size(), 9);

    // The same press again, now without a scripted "no". Only user 9 belongs to group 2, so the
    // three rows of users 5 and 7 each must remain.
    window->cmdDeletePermAllUsers_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("İşlem Tamamlandı"));
    EXPECT_TRUE(rightsOf(9).isEmpty());
    EXPECT_EQ(rightsOf(5).size(), 3);
    EXPECT_EQ(rightsOf(7).size(), 3);
}

} // namespace
