#include "TransferFixture.h"

#include "admin/personnel/UserRightsPanel.h"
#include "reader/records/AccessLimitBlock.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"
#include "tests/support/CaseName.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// The buttons act on the user the users page shows: what its panel holds unsaved is saved or
// dropped first, as the operator answers; a user half entered is not acted on; rights follow
// a renumbered user and no one else.

namespace transfertest {
namespace {

using platform::PromptAnswer;

const QString DuplicateMessage =
    QStringLiteral("Bu Kart ID veya Kullanıcı ID daha önce girilmiş. Farklı Kullanıcı ID ve Kart ID seçiniz!");

// Users 7 (card 700, entry at reader 5) and 9 (card 900) on reader 5, the link open and
// user 7 shown.
class ShownUserTest : public TransferFixture {
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        addUser(7, 700, 1234, QStringLiteral("Ali"), QStringLiteral("Kaya"));
        addUser(9, 900, 0, QStringLiteral("Can"), QStringLiteral("Demir"));
        addRights(7, 5, true, false);
        addReader(5, Via::Tcp);
        selectReader(5);
        ASSERT_TRUE(ops->EnsureConnected());
        link->EndBusy();
        selectUser(7);
        prompt.shown.clear();
        fake.clearLog();
    }

    QLineEdit *field(int index) const { return usersPage->txtFields[index]; }
    QStringList user(int id)
    {
        return rows(QStringLiteral("Select ID, [Kart ID], Adi From Users Where ID = %1").arg(id));
    }
    QStringList rightsRows() { return rows(QStringLiteral("Select ID, [Cihaz No], Giris, Cikis From UsersAccess Order By ID, [Cihaz No]")); }
    // The user number field and what follows it in each frame of these letters to reader 5.
    QList<QByteArray> payloads(const QByteArray &letters) const
    {
        QList<QByteArray> found;
        for (const QByteArray &frame : framesTo(letters, 5))
            found << frame.mid(6, frame.size() - 6 - 3);
        return found;
    }
};

TEST_F(ShownUserTest, ACardShownToTheReaderIsSentAsTheUsersCard)
{
    fake.reader(5)->lastCard = "0000004242";

    usersPage->cmdGetLastCard->click();
    ASSERT_EQ(field(2)->text(), QStringLiteral("4242"));
    buttons->cmdSendUserSelected->click();

    // One question for the card, one for the send, then the result: the send's Yes saves.
    EXPECT_EQ(prompt.shown, (QStringList{QStringLiteral("Kart ID değiştirilecek, Onaylıyor musunuz?"),
                                         QStringLiteral("Seçilen personel bilgisini göndermek istiyor musunuz?"),
                                         QStringLiteral("Kullanıcı No: 7 : Kullanıcı bilgisi gönderildi")}));
    ASSERT_EQ(payloads("NC").size(), 1);
    EXPECT_EQ(payloads("NC").first().left(15), QByteArray("00007" "0000004242"));
    EXPECT_EQ(user(7), QStringList{QStringLiteral("ID=7|Kart ID=4242|Adi=Ali")});
    EXPECT_EQ(field(2)->text(), QStringLiteral("4242"));
}

struct PendingCase {
    const char *name;
    QPushButton *TransferButtons::*button;
    int field;
    const char *typed;
    PromptAnswer answer; // to the first question
    const char *letters;
    QByteArray payload; // its start; empty: no frame
    QStringList stored; // users 7, 8 and 9 afterwards
    const char *shown;  // the field afterwards
    QStringList asked;  // every text shown, in order
    bool pending;       // the typing is still unsaved afterwards
};

class PendingEdit : public ShownUserTest, public ::testing::WithParamInterface<PendingCase> {};

// What the panel holds unsaved is settled before a button acts on the user, so what goes to
// the reader is what the page shows and the table holds. A send or a delete on a reader asks
// only its own question: Yes saves with Save's checks and acts, a refused save says why and
// acts not, No leaves the typing as it is. The download asks to save or drop first.
TEST_P(PendingEdit, IsSettledBeforeTheButtonActs)
{
    const PendingCase &c = GetParam();
    type(field(c.field), QString::fromUtf8(c.typed));
    prompt.answer(c.answer);

    (buttons.get()->*c.button)->click();

    EXPECT_EQ(prompt.shown, c.asked);
    const QList<QByteArray> sent = payloads(c.letters);
    if (c.payload.isEmpty()) {
        EXPECT_TRUE(sent.isEmpty());
    } else {
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().left(c.payload.size()), c.payload);
    }
    EXPECT_EQ(rows(QStringLiteral("Select ID, [Kart ID] From Users Order By ID")), c.stored);
    EXPECT_EQ(field(c.field)->text(), QString::fromUtf8(c.shown));
    EXPECT_FALSE(busy());

    // Still unsaved, the typing is asked about by the next re-read; saved, it is not.
    prompt.shown.clear();
    prompt.answer(PromptAnswer::Cancel);
    usersPage->cmdRefresh->click();
    EXPECT_EQ(prompt.shown.size(), c.pending ? 1 : 0) << prompt.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(field(c.field)->text(), QString::fromUtf8(c.shown));
}

const QStringList Stored = {QStringLiteral("ID=7|Kart ID=700"), QStringLiteral("ID=9|Kart ID=900")};
const QString SendQuestion = QStringLiteral("Seçilen personel bilgisini göndermek istiyor musunuz?");
const QString DeleteQuestion = QStringLiteral("Seçilen kullanıcıyı cihazdan silmek istiyor musunuz?");
const QString IdRefused = QStringLiteral("Kullanıcı ID 1-60000 arasında bir sayı olmalıdır!");

INSTANTIATE_TEST_SUITE_P(
    Buttons, PendingEdit,
    ::testing::Values(
        PendingCase{"SendSaved", &TransferButtons::cmdSendUserSelected, 2, "4242", PromptAnswer::Yes, "NC",
                    "00007" "0000004242", {QStringLiteral("ID=7|Kart ID=4242"), QStringLiteral("ID=9|Kart ID=900")},
                    "4242", {SendQuestion, QStringLiteral("Kullanıcı No: 7 : Kullanıcı bilgisi gönderildi")},
                    false},
        PendingCase{"SendNotWantedKeepsTheTyping", &TransferButtons::cmdSendUserSelected, 2, "4242",
                    PromptAnswer::No, "NC", {}, Stored, "4242", {SendQuestion}, true},
        PendingCase{"SendRefusedSavesAndSendsNothing", &TransferButtons::cmdSendUserSelected, 2, "900",
                    PromptAnswer::Yes, "NC", {}, Stored, "900", {SendQuestion, DuplicateMessage}, true},
        PendingCase{"SendWithAnIdSaveRefuses", &TransferButtons::cmdSendUserSelected, 1, "0", PromptAnswer::Yes,
                    "NC", {}, Stored, "0", {SendQuestion, IdRefused}, true},
        PendingCase{"DeleteOnTheReaderTheRenumberedUser", &TransferButtons::cmdSelectedUserDelete, 1, "8",
                    PromptAnswer::Yes, "DC", "00008", {QStringLiteral("ID=8|Kart ID=700"), QStringLiteral("ID=9|Kart ID=900")},
                    "8", {DeleteQuestion, QStringLiteral("Kullanıcı No: 8 : Kullanıcı cihazdan silindi")}, false},
        PendingCase{"DeleteNotWantedKeepsTheTyping", &TransferButtons::cmdSelectedUserDelete, 1, "8",
                    PromptAnswer::No, "DC", {}, Stored, "8", {DeleteQuestion}, true},
        PendingCase{"DeleteRefusedSavesAndDeletesNothing", &TransferButtons::cmdSelectedUserDelete, 2, "900",
                    PromptAnswer::Yes, "DC", {}, Stored, "900", {DeleteQuestion, DuplicateMessage}, true},
        PendingCase{"DownloadTheRenumberedUser", &TransferButtons::cmdReceiveUserSelected, 1, "8",
                    PromptAnswer::Yes, "UC", "00008", {QStringLiteral("ID=8|Kart ID=700"), QStringLiteral("ID=9|Kart ID=900")},
                    "8",
                    {QStringLiteral("Kullanıcı No: 8 : Değişiklikleri Kaydetmek İstiyor musunuz?"),
                     QStringLiteral("Seçilen kullanıcı bilgisini almak istiyor musunuz? \r\n"
                                    "Önemli Not: Mevcut kullanıcı listesi güncellenecek!"),
                     QStringLiteral("Kullanıcı No: 8 : Kullanıcı bilgileri hatalı")},
                    false},
        PendingCase{"DownloadDropped", &TransferButtons::cmdReceiveUserSelected, 2, "4242", PromptAnswer::No,
                    "UC", "00007", Stored, "700",
                    {QStringLiteral("Kullanıcı No: 7 : Değişiklikleri Kaydetmek İstiyor musunuz?"),
                     QStringLiteral("Seçilen kullanıcı bilgisini almak istiyor musunuz? \r\n"
                                    "Önemli Not: Mevcut kullanıcı listesi güncellenecek!"),
                     QStringLiteral("Kullanıcı No: 7 : Kullanıcı bilgileri hatalı")},
                    false},
        PendingCase{"DownloadCancelled", &TransferButtons::cmdReceiveUserSelected, 2, "4242",
                    PromptAnswer::Cancel, "UC", {}, Stored, "4242",
                    {QStringLiteral("Kullanıcı No: 7 : Değişiklikleri Kaydetmek İstiyor musunuz?")}, true}),
    testsupport::caseName);

// A user half entered (New, not saved) is not acted on: no record for user 0 or a blank one,
// no row with ID 0, and the typing stays.
TEST_F(ShownUserTest, ANewUserHalfEnteredIsNotActedOn)
{
    usersPage->cmdAdd->click();
    ASSERT_EQ(NewRecord, -1);
    type(field(1), QStringLiteral("8"));
    type(field(3), QStringLiteral("Yarım"));

    for (QPushButton *b : {buttons->cmdSendUserSelected, buttons->cmdReceiveUserSelected,
                           buttons->cmdSelectedUserDelete}) {
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        b->click();
    }
    buttons->cmdSendUserSelected_Click();
    buttons->cmdReceiveUserSelected_Click();
    buttons->cmdSelectedUserDelete_Click();

    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("Select ID From Users Order By ID")),
              (QStringList{QStringLiteral("ID=7"), QStringLiteral("ID=9")}));
    EXPECT_EQ(NewRecord, -1);
    EXPECT_EQ(field(1)->text(), QStringLiteral("8"));
    EXPECT_EQ(field(3)->text(), QStringLiteral("Yarım"));

    usersPage->cmdAdd->click(); // "Vazgeç"
    for (QPushButton *b : {buttons->cmdSendUserSelected, buttons->cmdReceiveUserSelected,
                           buttons->cmdSelectedUserDelete})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

// The rights frame is the shown user's: while a new user is entered it acts on no one (not on
// the user shown before New, whose rows the grid still lists), and it is his again after.
TEST_F(ShownUserTest, TheRightsFrameRestsWhileANewUserIsEntered)
{
    addRights(7, 6, false, true);
    selectUser(7);
    const QStringList before = rightsRows();
    UserRightsPanel *rights = usersPage->rights();
    const QList<QPushButton *> rightsButtons = {rights->cmdAddDevice, rights->cmdUpdateUDevice,
                                                rights->cmdDeleteDevice, rights->cmdDeleteDevicesAll};
    usersPage->cmdAdd->click();
    type(field(1), QStringLiteral("8"));

    for (QPushButton *b : rightsButtons)
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    rights->chkInput->setChecked(false);
    rights->chkOutput->setChecked(true);
    rights->cmdUpdateUDevice_Click();
    rights->cmdDeleteDevice_Click();
    rights->cmdDeleteDevicesAll_Click(); // answered Yes, were it asked
    rights->cmdAddDevice_Click();

    EXPECT_EQ(rightsRows(), before);
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(field(1)->text(), QStringLiteral("8"));

    usersPage->cmdAdd->click(); // "Vazgeç"
    for (QPushButton *b : rightsButtons)
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    rights->cmdDeleteDevicesAll->click();
    EXPECT_EQ(rightsRows(), QStringList{});
}

// The access-limit editor closed from its title bar leaves its changes in the user's row: an
// send asks only its own question: No sends nothing and keeps them, Yes writes them and what
// goes is what is then stored.
TEST_F(ShownUserTest, ChangesTheLimitEditorLeftInTheRowAreSettledBeforeTheUserIsSent)
{
    setUserColumns(7, {{QStringLiteral("Grup No"), 0}, {QStringLiteral("Gecis Sinirlama Tipi"), 6},
                       {QStringLiteral("Ek Saat"), 1}, {QStringLiteral("Gecis Sayisi"), 0}});
    selectUser(7);
    prompt.shown.clear();
    tickDayFiveAndCloseByTheTitleBar(usersPage->cmdGroupTimeZoneSettings);
    // The send not wanted: nothing goes and the changes stay for a later answer.
    prompt.answer(PromptAnswer::No);
    buttons->cmdSendUserSelected->click();
    EXPECT_EQ(prompt.shown, QStringList{SendQuestion});
    EXPECT_TRUE(payloads("NC").isEmpty());
    EXPECT_EQ(rows(QStringLiteral("Select Gun5 From Users Where ID = 7")), QStringList{QStringLiteral("Gun5=0")});

    prompt.answer(PromptAnswer::Yes);
    buttons->cmdSendUserSelected->click();
    EXPECT_EQ(prompt.shown, (QStringList{SendQuestion, SendQuestion,
                                         QStringLiteral("Kullanıcı No: 7 : Kullanıcı bilgisi gönderildi")}));
    EXPECT_EQ(rows(QStringLiteral("Select Gun5 From Users Where ID = 7")), QStringList{QStringLiteral("Gun5=-1")});
    records::AccessLimitFields limit;
    limit.limitType = 6;
    limit.extraHours = 1;
    limit.passCount = 0;
    limit.monthDays[4] = true;
    const QList<QByteArray> sent = payloads("NC");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.at(0).right(18), records::BuildAccessLimitBlock(limit));
}

// A save whose commit another program's open read keeps out: it is said, and the panel, the
// grid and the buttons stay on the user shown, with what was typed.
TEST_F(ShownUserTest, ASaveWhoseCommitIsKeptOutStaysOnTheShownUser)
{
    const int defaultWait = platform::db::Session::busyTimeoutMs();
    platform::db::Connection reader;
    ASSERT_TRUE(reader.open(data->databasePath()));
    platform::db::Recordset held;
    const auto saveWhileARead = [&] {
        EXPECT_GE(reader.execute(QStringLiteral("BEGIN")), 0);
        ASSERT_TRUE(held.open(reader, QStringLiteral("Select ID From Users")));
        platform::db::Session::setBusyTimeoutMs(100);
        usersPage->cmdUpdate->click();
        platform::db::Session::setBusyTimeoutMs(defaultWait);
        held.close();
        EXPECT_GE(reader.execute(QStringLiteral("ROLLBACK")), 0);
        EXPECT_EQ(prompt.last(), QStringLiteral("Kayıt yapılamadı: ") + data->databasePath()
                                     + QStringLiteral(" (Veritabanı başka bir program tarafından kullanılıyor)"));
    };
    selectUser(9);
    type(field(3), QStringLiteral("Veli"));
    saveWhileARead();
    EXPECT_EQ(user(9), QStringList{QStringLiteral("ID=9|Kart ID=900|Adi=Can")});
    EXPECT_EQ(data->UsersView.value(QStringLiteral("ID")).toInt(), 9);
    EXPECT_EQ(data->UsersRecordset.value(QStringLiteral("ID")).toInt(), 9);
    EXPECT_EQ(field(1)->text(), QStringLiteral("9"));
    EXPECT_EQ(field(3)->text(), QStringLiteral("Veli"));

    // New writes what was typed; a new user whose save is kept out stays new, and a second
    // Save writes him and no one else.
    usersPage->cmdAdd->click();
    type(field(1), QStringLiteral("40"));
    type(field(2), QStringLiteral("4000"));
    type(field(3), QStringLiteral("Yeni"));
    saveWhileARead();
    EXPECT_EQ(NewRecord, -1);
    EXPECT_EQ(field(1)->text(), QStringLiteral("40"));
    usersPage->cmdUpdate->click();
    EXPECT_EQ(rows(QStringLiteral("Select ID, [Kart ID], Adi From Users Order By ID")),
              (QStringList{QStringLiteral("ID=7|Kart ID=700|Adi=Ali"), QStringLiteral("ID=9|Kart ID=900|Adi=Veli"),
                           QStringLiteral("ID=40|Kart ID=4000|Adi=Yeni")}));
}

// A rights change another program's lock keeps out is said; the boxes keep what was chosen.
TEST_F(ShownUserTest, ARightsChangeKeptOutByALockIsSaid)
{
    const int defaultWait = platform::db::Session::busyTimeoutMs();
    platform::db::Connection other;
    ASSERT_TRUE(other.open(data->databasePath()));
    ASSERT_TRUE(other.beginTrans());
    ASSERT_EQ(other.execute(QStringLiteral("Update Users Set Adi = 'Ali' Where ID = 7")), 1);
    platform::db::Session::setBusyTimeoutMs(100);
    UserRightsPanel *rights = usersPage->rights();
    const QString kept = QStringLiteral("Kayıt yapılamadı: ") + data->databasePath()
                         + QStringLiteral(" (Veritabanı başka bir program tarafından kullanılıyor)");

    rights->chkInput->setChecked(false);
    rights->chkOutput->setChecked(true);
    rights->cmdUpdateUDevice->click();
    EXPECT_EQ(prompt.shown, QStringList{kept});
    EXPECT_FALSE(rights->chkInput->isChecked());
    EXPECT_TRUE(rights->chkOutput->isChecked());

    rights->cmbDeviceList->setCurrentIndex(8);
    rights->cmdAddDevice->click();
    EXPECT_EQ(prompt.shown, (QStringList{kept, kept}));
    platform::db::Session::setBusyTimeoutMs(defaultWait);
    ASSERT_TRUE(other.rollbackTrans());
    EXPECT_EQ(rightsRows(), QStringList{QStringLiteral("ID=7|Cihaz No=5|Giris=-1|Cikis=0")});
    EXPECT_EQ(data->UsersAccessRecordset.recordCount(), 1);
}

struct RereadCase {
    const char *name;
    std::function<void(ShownUserTest &)> action;
    PromptAnswer answer;
    const char *stored; // user 7's name afterwards
    const char *shown;
    bool fromGroupsPage = false; // the question names the users page
};

class UsersRereadBy : public ShownUserTest, public ::testing::WithParamInterface<RereadCase> {
public:
    // The parts of the fixture the actions use.
    using ShownUserTest::buttons;
    using ShownUserTest::fake;
    using ShownUserTest::groupsPage;
};

// What re-reads the users lists asks first about what the panel holds: Yes saves it, Cancel
// keeps it and the action does not run. Nothing typed is lost without a word.
TEST_P(UsersRereadBy, AsksBeforeTheTypingWouldBeLost)
{
    const RereadCase &c = GetParam();
    buttons->txtUserNumber->setText(QStringLiteral("2"));
    type(field(3), QStringLiteral("Yeni"));
    prompt.answer(c.answer);

    c.action(*this);

    const QString question = QStringLiteral("Kullanıcı No: 7 : Değişiklikleri Kaydetmek İstiyor musunuz?");
    EXPECT_EQ(prompt.shown.value(0),
              c.fromGroupsPage ? QStringLiteral("Kullanıcı Ayarları\r\n") + question : question);
    EXPECT_EQ(user(7), QStringList{QStringLiteral("ID=7|Kart ID=700|Adi=%1").arg(QString::fromUtf8(c.stored))});
    EXPECT_EQ(field(3)->text(), QString::fromUtf8(c.shown));
    if (c.answer == PromptAnswer::Cancel) {
        EXPECT_EQ(prompt.shown.size(), 1);
        EXPECT_TRUE(fake.frames().isEmpty());
    }
}

void userDownload(ShownUserTest &t)
{
    static_cast<UsersRereadBy &>(t).buttons->cmdReceiveUser->click();
}
void groupDownload(ShownUserTest &t)
{
    auto &u = static_cast<UsersRereadBy &>(t);
    u.fake.setFault("TS", testsupport::FakeFault::reply("$TS005" "0-0" + QByteArray(18, '0') + "**\r"));
    u.buttons->cmdReceiveTimeZones->click();
}
void groupSave(ShownUserTest &t)
{
    static_cast<UsersRereadBy &>(t).groupsPage->cmdUpdateGroup->click();
}
void groupDelete(ShownUserTest &t)
{
    auto &u = static_cast<UsersRereadBy &>(t);
    u.groupsPage->grdRecordsGroups->selectRow(2);
    u.groupsPage->cmdDeleteGroup->click();
}
void allUsersSend(ShownUserTest &t)
{
    static_cast<UsersRereadBy &>(t).buttons->cmdSendUserAll->click();
}

INSTANTIATE_TEST_SUITE_P(
    Actions, UsersRereadBy,
    ::testing::Values(RereadCase{"UserDownloadYes", userDownload, PromptAnswer::Yes, "Yeni", "Yeni"},
                      RereadCase{"UserDownloadCancel", userDownload, PromptAnswer::Cancel, "Ali", "Yeni"},
                      RereadCase{"GroupDownloadYes", groupDownload, PromptAnswer::Yes, "Yeni", "Yeni", true},
                      RereadCase{"GroupDownloadCancel", groupDownload, PromptAnswer::Cancel, "Ali", "Yeni", true},
                      RereadCase{"GroupSaveYes", groupSave, PromptAnswer::Yes, "Yeni", "Yeni", true},
                      RereadCase{"GroupSaveNo", groupSave, PromptAnswer::No, "Ali", "Ali", true},
                      RereadCase{"GroupSaveCancel", groupSave, PromptAnswer::Cancel, "Ali", "Yeni", true},
                      RereadCase{"GroupDeleteYes", groupDelete, PromptAnswer::Yes, "Yeni", "Yeni", true},
                      RereadCase{"GroupDeleteCancel", groupDelete, PromptAnswer::Cancel, "Ali", "Yeni", true},
                      RereadCase{"AllUsersSendYes", allUsersSend, PromptAnswer::Yes, "Yeni", "Yeni"}),
    testsupport::caseName);

// Rights are a user's under his number only: a renumbered user takes his with him, in the
// same write, and the next user given the old number has none of them.
TEST_F(ShownUserTest, RightsMoveWithARenumberedUserAndPassToNoOneElse)
{
    addRights(7, 6, false, true);
    // Rights left under number 8 by no one.
    addRights(8, 5, true, true);
    type(field(1), QStringLiteral("8"));
    usersPage->cmdUpdate->click();
    ASSERT_EQ(rightsRows(), (QStringList{QStringLiteral("ID=8|Cihaz No=5|Giris=-1|Cikis=0"),
                                         QStringLiteral("ID=8|Cihaz No=6|Giris=0|Cikis=-1")}));

    usersPage->cmdAdd->click();
    type(field(1), QStringLiteral("7"));
    type(field(2), QStringLiteral("777"));
    usersPage->cmdUpdate->click();
    selectUser(7);
    EXPECT_EQ(data->UsersAccessRecordset.recordCount(), 0);
    buttons->cmdSendUserSelected->click();
    selectUser(8);
    buttons->cmdSendUserSelected->click();

    const QList<QByteArray> sent = payloads("NC");
    ASSERT_EQ(sent.size(), 2);
    // User number, then the rights at reader 5 after the names.
    EXPECT_EQ(sent.at(0).left(5) + sent.at(0).mid(38, 2), QByteArray("00007" "00"));
    EXPECT_EQ(sent.at(1).left(5) + sent.at(1).mid(38, 2), QByteArray("00008" "10"));
}

TEST_F(ShownUserTest, ARefusedRenumberingLeavesTheRightsWhereTheyWere)
{
    type(field(1), QStringLiteral("9"));
    usersPage->cmdUpdate->click();
    EXPECT_EQ(prompt.last(), DuplicateMessage);
    EXPECT_EQ(rightsRows(), QStringList{QStringLiteral("ID=7|Cihaz No=5|Giris=-1|Cikis=0")});
    EXPECT_EQ(user(7), QStringList{QStringLiteral("ID=7|Kart ID=700|Adi=Ali")});
}

// A click on another user whose write is refused: the grid goes back to the user the panel
// shows, so what the grid highlights is what the buttons act on.
TEST_F(ShownUserTest, ARefusedWriteOnAMoveKeepsTheGridOnTheShownUser)
{
    type(field(2), QStringLiteral("900")); // user 9's card
    QTableView *grid = usersPage->grdRecords;
    const QRect nine = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, nine.center());
    QApplication::processEvents();

    EXPECT_EQ(prompt.shown, QStringList{DuplicateMessage});
    const QModelIndexList selected = grid->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 0);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(field(1)->text(), QStringLiteral("7"));

    prompt.answer(PromptAnswer::No); // the typing is dropped
    usersPage->cmdRefresh->click();
    buttons->cmdSelectedUserDelete->click();
    EXPECT_EQ(payloads("DC"), QList<QByteArray>{"00007"});
}

} // namespace
} // namespace transfertest
