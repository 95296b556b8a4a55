/*
 * Runs the users page against a database seeded for each test and checks three things after a
 * command: the rows stored in the database, the texts the prompt recorded, and which user the page
 * shows. Tests add their users, build the page with open(), act on its widgets or call its click
 * handlers, then read the tables back. The grid, the edit list and the panel each hold their own
 * idea of the current user, so many tests end by comparing all three. NewRecord and UserEditing
 * are shared between the page and the fixture, and show whether a new row is pending. The last
 * group of tests adds a link to a fake reader over TCP, which must be taken down after the page
 * and before the base fixture.
 */
#include "PersonnelFixture.h"

#include "admin/personnel/LookupList.h"
#include "admin/personnel/UserRightsPanel.h"
#include "admin/personnel/UsersPage.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "tests/reader/link/FixedLinkSettings.h"
#include "tests/reader/link/RecordingLinkView.h"
#include "tests/support/CaseName.h"
#include "tests/support/UnusableMainDb.h"
#include "tests/support/fake/FakeReader.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using platform::PromptAnswer;
using platform::db::Recordset;

namespace {

// One text covers both keys, so the cases for a repeated ID and for a repeated card compare
// against the same string.
const QString DuplicateMessage =
    QStringLiteral("Bu Kart ID veya Kullanıcı ID daha önce girilmiş. Farklı Kullanıcı ID ve Kart ID seçiniz!");
const QString RangeMessage = QStringLiteral("Kullanıcı ID 1-60000 arasında bir sayı olmalıdır!");

// QLineEdit::setText emits textChanged but not textEdited, which Qt keeps for typing by the user,
// so the signal is sent by hand. setText also skips any validator, which lets the tests put texts
// such as "abc" into number boxes.
void type(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

// Changing a combo box from code does not emit activated, which Qt sends when the user picks an
// entry, so it is emitted here after the entry has been selected by its stored value.
void choose(QComboBox *list, const QVariant &stored)
{
    LookupList::select(list, stored);
    emit list->activated(list->currentIndex());
}

// Base for the users page tests. It owns the state the page works on, so a test can look at the
// page's mode from outside.
class UsersPageTest : public PersonnelFixture {
protected:
    // Tests add their users before calling this, so the page finds them when it first reads the
    // table. Passing false opens the page for an operator who may only look.
    void open(bool fullRights = true)
    {
        start();
        page = usersPage(NewRecord, UserEditing, total, fullRights);
    }

    // Three users with rights on two readers each.
    void seedThree()
    {
        // users() gives such a row as "ID card name password group". This one reads "5 500 Ali 50
        // 1"; Ece's last argument puts her in group 0, the group with personal limits.
        addUser(5, 500, QStringLiteral("Ali"));
        addUser(7, 700, QStringLiteral("Can"));
        addUser(9, 900, QStringLiteral("Ece"), 0);
        for (int id : {5, 7, 9}) {
            // The two readers get opposite flags, so a swapped or copied flag would show: for user
            // 5, rights() gives "5 1 -1 0" and "5 2 0 -1", true being stored as -1.
            addRight(id, 1, true, false);
            addRight(id, 2, false, true);
        }
    }

    QString panelId() const { return page->txtFields[1]->text(); }
    // The grid and the edit list are separate recordsets, each with its own current row, so each
    // is asked for its ID on its own.
    int gridId() const { return data->UsersView.value(QStringLiteral("ID")).toInt(); }
    int editId() const { return data->UsersRecordset.value(QStringLiteral("ID")).toInt(); }
    // Gives one "ID/reader" entry per row of the rights list, in its order: user 7 with readers 1
    // and 2 gives "7/1" and "7/2". Having the user in each entry exposes rows left over from the
    // user shown before.
    QStringList shownRights() const
    {
        QStringList devices;
        const Recordset &rs = data->UsersAccessRecordset;
        for (int r = 0; r < rs.recordCount(); ++r)
            devices << rs.valueAt(r, rs.fieldIndex(QStringLiteral("ID"))).toString() + QLatin1Char('/')
                           + rs.valueAt(r, rs.fieldIndex(QStringLiteral("Cihaz No"))).toString();
        return devices;
    }
    // Grid, edit list and panel all show this user.
    void expectShown(int id)
    {
        // A failure here tells which of the three fell out of step; an edit made while they differ
        // could reach another user than the one on screen.
        EXPECT_EQ(gridId(), id);
        EXPECT_EQ(editId(), id);
        EXPECT_EQ(panelId(), QString::number(id));
    }

    // Starts a new row and fills its ID, card and name; password and group stay as the page sets
    // them. Must be called while browsing, because the same button cancels when a new row is
    // already pending; the check on NewRecord catches that.
    void newUser(const QString &id, const QString &card, const QString &name)
    {
        page->cmdAdd_Click();
        ASSERT_EQ(NewRecord, -1);
        type(page->txtFields[1], id);
        type(page->txtFields[2], card);
        type(page->txtFields[3], name);
    }

    // 0 while browsing, -1 while a new row waits to be saved or dropped. The page changes it.
    short NewRecord = 0;
    // Back at 0 once an add has been saved, cancelled or discarded.
    short UserEditing = 0;
    // The page writes the number of users here, as "4" after a fourth has been added.
    QLabel total;
    // Declared last so that it is destroyed first: the page works on the members above and must
    // not outlive them.
    std::unique_ptr<UsersPage> page;
};

// The password is never typed, and the row is stored as "6 600 Deniz 0 2", with 0 in its place.
TEST_F(UsersPageTest, NewUserIsSavedWithBlankPasswordAsZeroAndShownInGridAndPanel)
{
    seedThree();
    open();
    newUser(QStringLiteral("6"), QStringLiteral("600"), QStringLiteral("Deniz"));
    EXPECT_EQ(page->cmdAdd->text(), QStringLiteral("Vazgeç"));
    EXPECT_FALSE(page->grdRecords->isEnabled());
    choose(page->cmbGroup, 2);

    // No answer has been set, and the row is still written: the test prompt says Yes unless told
    // otherwise.
    page->cmdUpdate_Click();

    EXPECT_EQ(prompt.shown, QStringList({QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz?")}));
    EXPECT_EQ(users(), QStringList({"5 500 Ali 50 1", "6 600 Deniz 0 2", "7 700 Can 70 1", "9 900 Ece 90 0"}));
    EXPECT_EQ(NewRecord, 0);
    EXPECT_EQ(UserEditing, 0);
    EXPECT_EQ(page->cmdAdd->text(), QStringLiteral("Yeni"));
    EXPECT_TRUE(page->grdRecords->isEnabled());
    EXPECT_EQ(total.text(), QStringLiteral("4"));
    // The new user sorts between 5 and 7 instead of at the end, so the page has to find him by ID
    // after the save.
    expectShown(6);
    EXPECT_EQ(data->UsersView.value(QStringLiteral("Grup Adi")).toString().trimmed(), QStringLiteral("Grup 2"));
}

// A Save that cannot write says why, and writes nothing.
TEST_F(UsersPageTest, SaveWithNoUserShownSaysThereIsNone)
{
    // Nothing is seeded, so the page opens with no user to write the typed name to.
    open();
    type(page->txtFields[3], QStringLiteral("Deniz"));

    page->cmdUpdate->click();

    EXPECT_EQ(prompt.shown,
              QStringList{QStringLiteral("Kullanıcı veritabanı boş, Öncelikle kullanıcı girişi yapınız!")});
    EXPECT_EQ(users(), QStringList());
}

// A failed read leaves an empty list, just as an empty table does. The two must be told apart, or
// the operator would hear that there are no users while three are stored.
TEST_F(UsersPageTest, SaveWhenTheUserTableCouldNotBeReadSaysWhy)
{
    seedThree();
    open();
    {
        // Another program holds the file while the users are read, and at the Save.
        unusabledb::Holder holder(folder.file(MainData::fileName()), true);
        ASSERT_TRUE(holder.ok(true));
        // Reopening the edit list while the file is held brings about the failed read. It goes
        // past the page, which learns of it at the next Save.
        ASSERT_FALSE(data->UsersRecordset.open(data->MainConnection, QStringLiteral("SELECT * FROM Users ORDER BY ID"),
                                              Recordset::LockType::Optimistic));
        // The page shows no user: the rows could not be read.
        ASSERT_TRUE(data->UsersRecordset.eof());
        type(page->txtFields[3], QStringLiteral("Deniz"));

        page->cmdUpdate->click();
    }

    // The message names the file and the reason, where an empty table gives the request to enter a
    // user first.
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Kayıt yapılamadı: ") + folder.file(MainData::fileName())
                                        + QStringLiteral(" (Veritabanı başka bir program tarafından kullanılıyor)")});
    EXPECT_EQ(users(), QStringList({"5 500 Ali 50 1", "7 700 Can 70 1", "9 900 Ece 90 0"}));

    // The other program has let go: Save reads the users again and shows the user of the
    // grid, writing nothing; what is typed then is saved.
    prompt.shown.clear();
    // The name typed before belonged to no user that had been read, so this Save must not write it
    // to user 5. The panel is loaded afresh and shows "Ali" again.
    page->cmdUpdate->click();
    EXPECT_EQ(prompt.shown, QStringList());
    expectShown(5);
    EXPECT_EQ(page->txtFields[3]->text().trimmed(), QStringLiteral("Ali"));
    type(page->txtFields[3], QStringLiteral("Deniz"));
    page->cmdUpdate->click();
    EXPECT_EQ(prompt.shown, QStringList());
    EXPECT_EQ(users(), QStringList({"5 500 Deniz 50 1", "7 700 Can 70 1", "9 900 Ece 90 0"}));
}

// Answering No is not a cancel: the row stays pending with its typing, and a second Save can still
// write it.
TEST_F(UsersPageTest, SaveQuestionAnsweredNoKeepsTheNewRowPending)
{
    open();
    newUser(QStringLiteral("60000"), QStringLiteral("1"), QStringLiteral("Son"));
    // The answer serves one question. The second Save below asks again, gets the default Yes and
    // writes the row.
    prompt.answer(PromptAnswer::No);
    page->cmdUpdate_Click();
    EXPECT_TRUE(users().isEmpty());
    EXPECT_EQ(NewRecord, -1);

    page->cmdUpdate_Click(); // 60000 is the highest ID accepted
    // Password 0 and group 1 were not entered; they are what a new row is saved with when nothing
    // else is chosen.
    EXPECT_EQ(users(), QStringList({"60000 1 Son 0 1"}));
}

// One ID text that Save must turn down. It is read as UTF-8, which the case with Arabic-Indic
// digits needs.
struct RefusedId {
    const char *name;
    const char *idText;
    bool rangeMessage; // else the refused-value message
};

class UsersPageRefusedId : public UsersPageTest, public ::testing::WithParamInterface<RefusedId> {};

// Unlike a duplicate, a bad ID leaves the add going, so the operator can correct the number
// without entering the rest again.
TEST_P(UsersPageRefusedId, SaveSaysWhyWritesNothingAndKeepsTheEdit)
{
    seedThree();
    open();
    const QStringList before = users();
    newUser(QString::fromUtf8(GetParam().idText), QStringLiteral("123"), QStringLiteral("Yeni"));
    page->cmdUpdate_Click();

    // Two prompts: the question whether to save, then the refusal. The ID is checked after the
    // operator has said Yes.
    ASSERT_EQ(prompt.shown.size(), 2);
    if (GetParam().rangeMessage)
        EXPECT_EQ(prompt.last(), RangeMessage);
    else
        EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("Girilen değer bu alana yazılamadı: ID")))
            << prompt.last().toStdString();
    EXPECT_EQ(users(), before);
    EXPECT_EQ(NewRecord, -1);
    EXPECT_EQ(panelId(), QString::fromUtf8(GetParam().idText));
    EXPECT_EQ(page->txtFields[3]->text(), QStringLiteral("Yeni"));
}

// 0 and 60001 lie just outside the range. 2147483648 is one more than a signed 32-bit integer
// holds, so a wrapped conversion would show. "7.0" and "5e1" have whole values, 7 and 50, but are
// refused for how they are written: plain digits are required.
INSTANTIATE_TEST_SUITE_P(Ids, UsersPageRefusedId,
                         ::testing::Values(RefusedId{"Blank", "  ", true}, RefusedId{"Zero", "0", true},
                                           RefusedId{"AboveMax", "60001", true},
                                           RefusedId{"Negative", "-4", true},
                                           RefusedId{"TrailingLetters", "12abc", true},
                                           // The value checked is the value written: no
                                           // leading digits pass for a rounded whole.
                                           RefusedId{"CommaFractionAtMax", "60000,6", true},
                                           RefusedId{"CommaHalf", "3,5", true},
                                           RefusedId{"PointHalf", "1.5", true},
                                           RefusedId{"PointZero", "7.0", true},
                                           RefusedId{"Exponent", "5e1", true},
                                           RefusedId{"Letters", "abc", true},
                                           RefusedId{"ArabicIndicDigits", "٥٠", true},
                                           RefusedId{"BlankInside", "1 2", true},
                                           RefusedId{"BeyondThirtyTwoBits", "2147483648", true},
                                           RefusedId{"TwentyNines", "99999999999999999999", true}),
                         testsupport::caseName);

// The other number fields of the panel: a text that is no whole number their column and the
// readers take is refused naming the column, the stored user keeps his values and the box
// keeps the typing for the operator to mend.
struct RefusedNumber {
    const char *name;
    int field; // index of txtFields
    const char *typed;
    const char *stored; // the user's row after Save; nullptr: refused
};

class UsersPageRefusedNumber : public UsersPageTest, public ::testing::WithParamInterface<RefusedNumber> {};

// Save either stores exactly the number typed or changes nothing; no text is rounded or cut to
// make it fit.
TEST_P(UsersPageRefusedNumber, SaveWritesTheWholeNumberTypedOrNothing)
{
    seedThree();
    open();
    // Row 1 is Can, user 7, whose stored row is "7 700 Can 70 1".
    page->grdRecords->selectRow(1);
    const QStringList before = users();
    QLineEdit *box = page->txtFields[GetParam().field];
    type(box, QString::fromUtf8(GetParam().typed));
    page->cmdUpdate->click();

    // A change to an existing user is saved without a question, so an accepted number leaves the
    // prompt empty.
    if (GetParam().stored) {
        EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.last().toStdString();
        EXPECT_EQ(users().at(1), QString::fromUtf8(GetParam().stored));
        return;
    }
    // The cases use box 2 for the card and box 5 for the password. A case for another box needs
    // its column name added here.
    const QString column = GetParam().field == 2 ? QStringLiteral("Kart ID") : QStringLiteral("Sifre");
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("Girilen değer bu alana yazılamadı: ") + column))
        << prompt.last().toStdString();
    EXPECT_EQ(users(), before);
    EXPECT_EQ(box->text(), QString::fromUtf8(GetParam().typed));
}

// A card may be negative, because it is kept as a signed 32-bit pattern: "-5" is stored as -5,
// while 99999999999 does not fit and is refused. A password may not be negative, and 99999999 is
// its highest value.
INSTANTIATE_TEST_SUITE_P(
    Fields, UsersPageRefusedNumber,
    ::testing::Values(RefusedNumber{"CardWhole", 2, "701", "7 701 Can 70 1"},
                      RefusedNumber{"CardNegativePattern", 2, "-5", "7 -5 Can 70 1"},
                      RefusedNumber{"CardCommaFraction", 2, "700,6", nullptr},
                      RefusedNumber{"CardPointHalf", 2, "1.5", nullptr},
                      RefusedNumber{"CardExponent", 2, "5e1", nullptr},
                      RefusedNumber{"CardArabicIndicDigits", 2, "٧٠١", nullptr},
                      RefusedNumber{"CardBeyondThirtyTwoBits", 2, "99999999999", nullptr},
                      RefusedNumber{"PasswordWhole", 5, "1234", "7 700 Can 1234 1"},
                      RefusedNumber{"PasswordEightDigits", 5, "99999999", "7 700 Can 99999999 1"},
                      RefusedNumber{"PasswordNegative", 5, "-5", nullptr},
                      RefusedNumber{"PasswordHalf", 5, "3,5", nullptr},
                      RefusedNumber{"PasswordLetters", 5, "abc", nullptr}),
    testsupport::caseName);

// The password goes to the readers in eight digits: the box takes no ninth, and says why
// rather than dropping it without a word, whether typed or pasted.
TEST_F(UsersPageTest, ANinthPasswordDigitIsRefusedWithTheReason)
{
    seedThree();
    open();
    page->grdRecords->selectRow(1);
    QLineEdit *box = page->txtFields[5];
    box->clear();
    // Real key events are needed here, since the limit acts while text is being entered and
    // setText would not show that. The ninth key is refused and the first eight digits stay.
    QTest::keyClicks(box, QStringLiteral("100000000"));
    EXPECT_EQ(box->text(), QStringLiteral("10000000"));
    const QString refused = QStringLiteral("Şifre, 0-99999999 arasında bir sayı olmalıdır!");
    EXPECT_EQ(prompt.shown, QStringList{refused});
    box->clear();
    // insert() stands for pasting: all nine characters arrive at once, the first eight are kept,
    // and the message comes once for the whole text.
    box->insert(QStringLiteral("123456789"));
    EXPECT_EQ(box->text(), QStringLiteral("12345678"));
    EXPECT_EQ(prompt.shown, QStringList({refused, refused}));
    // Eight digits are taken without a word.
    box->clear();
    QTest::keyClicks(box, QStringLiteral("99999999"));
    EXPECT_EQ(prompt.shown.size(), 2);
}

struct Duplicate {
    const char *name;
    const char *id;
    const char *card;
};

class UsersPageDuplicate : public UsersPageTest, public ::testing::WithParamInterface<Duplicate> {};

// A duplicate ends the add: the pending row is dropped, and the page goes back to the user shown
// before it began.
TEST_P(UsersPageDuplicate, NewUserIsRefusedWithTheDuplicateMessageAndDropped)
{
    seedThree();
    open();
    // Choosing the second user first makes the return visible: going back to the first row would
    // show 5, not 7.
    page->grdRecords->selectRow(1);
    const QStringList before = users();
    newUser(QString::fromUtf8(GetParam().id), QString::fromUtf8(GetParam().card), QStringLiteral("Kopya"));
    page->cmdUpdate_Click();

    EXPECT_EQ(prompt.last(), DuplicateMessage);
    EXPECT_EQ(users(), before);
    EXPECT_EQ(NewRecord, 0);
    // The dropped row must leave the edit list too, not just stay out of the database, or it would
    // remain there as a fourth user.
    EXPECT_EQ(data->UsersRecordset.recordCount(), 3);
    expectShown(7);
}

// The same clash on an existing user: he stays in the list with his old values, and the one prompt
// is the refusal, as no question comes before a change.
TEST_P(UsersPageDuplicate, ChangedUserIsRefusedAndKeepsItsStoredValues)
{
    seedThree();
    open();
    page->grdRecords->selectRow(2); // Ece, 9
    const QStringList before = users();
    type(page->txtFields[1], QString::fromUtf8(GetParam().id));
    type(page->txtFields[2], QString::fromUtf8(GetParam().card));
    page->cmdUpdate_Click();

    EXPECT_EQ(prompt.shown, QStringList({DuplicateMessage}));
    EXPECT_EQ(users(), before);
    expectShown(9);
    // After a refused Save the box is read back from the stored row, so the card typed gives way
    // to 900.
    EXPECT_EQ(page->txtFields[2]->text(), QStringLiteral("900"));
}

// Each case breaks one key alone: ID 5 is Ali's while card 12345 is free, and ID 11 is free while
// card 500 is Ali's.
INSTANTIATE_TEST_SUITE_P(Keys, UsersPageDuplicate,
                         ::testing::Values(Duplicate{"SameId", "5", "12345"}, Duplicate{"SameCard", "11", "500"}),
                         testsupport::caseName);

TEST_F(UsersPageTest, CancelDropsTheNewRowAndReturnsToTheUserShownBefore)
{
    seedThree();
    open();
    page->grdRecords->selectRow(1);
    newUser(QStringLiteral("8"), QStringLiteral("800"), QStringLiteral("Vazgeçilen"));
    // While a row is pending the Add button reads "Vazgeç", and the same handler drops the row
    // without asking.
    page->cmdAdd_Click();

    EXPECT_EQ(users().size(), 3);
    EXPECT_EQ(NewRecord, 0);
    EXPECT_EQ(UserEditing, 0);
    EXPECT_EQ(page->cmdAdd->text(), QStringLiteral("Yeni"));
    EXPECT_TRUE(page->cmdDelete->isEnabled());
    expectShown(7);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(UsersPageTest, SwitchingTheMainTabDropsTheNewRowAndReturnsToBrowsing)
{
    seedThree();
    open();
    newUser(QStringLiteral("8"), QStringLiteral("800"), QStringLiteral("Yarım"));
    // Called directly in place of a tab switch. It has to leave browsing mode complete, with grid
    // and buttons enabled again, because the operator may come back to this page later.
    page->discardNewRow();
    EXPECT_EQ(NewRecord, 0);
    EXPECT_EQ(UserEditing, 0);
    EXPECT_EQ(data->UsersRecordset.recordCount(), 3);
    EXPECT_TRUE(page->grdRecords->isEnabled());
    EXPECT_TRUE(page->cmdDelete->isEnabled());
    EXPECT_EQ(page->cmdAdd->text(), QStringLiteral("Yeni"));
    expectShown(5);
    EXPECT_EQ(users().size(), 3);
}

// Covers both ways of choosing whom to show after a delete: the user that follows, or the new last
// one when the last row was deleted.
TEST_F(UsersPageTest, DeleteRemovesTheUserAndOnlyHisRightsAndShowsTheNextUserEverywhere)
{
    seedThree();
    open();
    page->grdRecords->selectRow(1);
    ASSERT_EQ(shownRights(), QStringList({"7/1", "7/2"}));

    page->cmdDelete_Click();

    EXPECT_EQ(prompt.shown, QStringList({QStringLiteral("Bu kullanıcıyı silmek istiyor musunuz?\r\nNOT: Kullanıcı "
                                                        "cihazlardan da silinmelidir!")}));
    EXPECT_EQ(users(), QStringList({"5 500 Ali 50 1", "9 900 Ece 90 0"}));
    // Four of the six rights remain. Those of user 7 are gone, and the others keep their flags, so
    // the delete was limited to his ID.
    EXPECT_EQ(rights(), QStringList({"5 1 -1 0", "5 2 0 -1", "9 1 -1 0", "9 2 0 -1"}));
    expectShown(9);
    EXPECT_EQ(shownRights(), QStringList({"9/1", "9/2"}));
    EXPECT_EQ(total.text(), QStringLiteral("2"));

    page->cmdDelete_Click(); // the last user: the new last one is shown
    EXPECT_EQ(users(), QStringList({"5 500 Ali 50 1"}));
    expectShown(5);
    // The rights list has to follow as well, or it would still hold the readers of the deleted
    // user.
    EXPECT_EQ(shownRights(), QStringList({"5/1", "5/2"}));
}

TEST_F(UsersPageTest, DeleteAnsweredNoChangesNothing)
{
    seedThree();
    open();
    prompt.answer(PromptAnswer::No);
    page->cmdDelete_Click();
    EXPECT_EQ(users().size(), 3);
    // Three users with two readers each make six rights.
    EXPECT_EQ(rights().size(), 6);
}

// One answer to the question Refresh asks, with what the panel shows and what is stored
// afterwards.
struct RefreshCase {
    const char *name;
    PromptAnswer answer;
    const char *shownName; // the first name the panel shows afterwards
    const char *shownSurname;
    const char *stored;    // user 9's row afterwards
};

class UsersPageRefresh : public UsersPageTest, public ::testing::WithParamInterface<RefreshCase> {};

// Typing that Refresh would read over is saved or dropped as the operator answers, never lost
// in silence; Cancel leaves the panel as it was.
TEST_P(UsersPageRefresh, AsksAboutUnsavedTypingAndKeepsGridAndPanelOnTheSameUser)
{
    const RefreshCase &c = GetParam();
    seedThree();
    open();
    page->grdRecords->selectRow(2);
    type(page->txtFields[3], QStringLiteral("Değişti"));
    // The surname is changed behind the page's back to tell whether the panel was read again:
    // "Yeni" means it was, the old "Eceoğlu" means it was not. With Yes it also shows that saving
    // the typed first name did not write the old surname back.
    run(QStringLiteral("UPDATE Users SET Soyadi = 'Yeni' WHERE ID = 9"));
    prompt.answer(c.answer);

    page->cmdRefresh_Click();

    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Kullanıcı No: 9 : Değişiklikleri Kaydetmek İstiyor musunuz?")});
    expectShown(9);
    EXPECT_EQ(page->txtFields[3]->text(), QString::fromUtf8(c.shownName));
    EXPECT_EQ(page->txtFields[4]->text(), QString::fromUtf8(c.shownSurname));
    EXPECT_EQ(users().at(2), QString::fromUtf8(c.stored));
}

// Yes stores "Değişti" and then reads the new surname. No goes back to "Ece" but still reads it.
// Cancel reads nothing, so the typed name stands beside the old surname while the stored row is
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Answers, UsersPageRefresh,
    ::testing::Values(RefreshCase{"YesSaves", PromptAnswer::Yes, "Değişti", "Yeni", "9 900 Değişti 90 0"},
                      RefreshCase{"NoDrops", PromptAnswer::No, "Ece", "Yeni", "9 900 Ece 90 0"},
                      RefreshCase{"CancelKeepsTheTyping", PromptAnswer::Cancel, "Değişti", "Eceoğlu",
                                  "9 900 Ece 90 0"}),
    testsupport::caseName);

// With no typing to lose, Refresh reads straight away, and the name changed in the database
// reaches the panel.
TEST_F(UsersPageTest, RefreshWithNothingTypedAsksNothing)
{
    seedThree();
    open();
    page->grdRecords->selectRow(1);
    run(QStringLiteral("UPDATE Users SET Adi = 'Cem' WHERE ID = 7"));
    page->cmdRefresh_Click();
    EXPECT_TRUE(prompt.shown.isEmpty());
    expectShown(7);
    EXPECT_EQ(page->txtFields[3]->text(), QStringLiteral("Cem"));
}

// Leaving an edited user saves him: the write goes to user 5 before the panel loads user 9, and
// needs no press of Save.
TEST_F(UsersPageTest, PanelFollowsTheGridByIdAndWritesAnEditWhenAnotherUserIsChosen)
{
    seedThree();
    open();
    expectShown(5);
    EXPECT_EQ(shownRights(), QStringList({"5/1", "5/2"}));
    type(page->txtFields[4], QStringLiteral("Yılmaz"));

    page->grdRecords->selectRow(2);

    expectShown(9);
    EXPECT_EQ(shownRights(), QStringList({"9/1", "9/2"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Soyadi FROM Users WHERE ID = 5")), QStringList({"Yılmaz"}));
}

// When the save made on leaving a user fails, the grid goes back to that user; otherwise his
// unsaved typing would stand beside the selection of another.
TEST_F(UsersPageTest, AnEditTheDatabaseRefusesKeepsTheGridOnTheEditedUser)
{
    seedThree();
    open();
    type(page->txtFields[2], QStringLiteral("700")); // Can's card
    page->grdRecords->selectRow(2);

    EXPECT_EQ(prompt.shown, QStringList({DuplicateMessage}));
    expectShown(5);
    // Unlike a refused Save, a refused move to another row keeps the typed card in the box for
    // correction.
    EXPECT_EQ(page->txtFields[2]->text(), QStringLiteral("700"));
    EXPECT_EQ(users().at(0), QStringLiteral("5 500 Ali 50 1"));
}

TEST_F(UsersPageTest, PersonalLimitControlsShowOnlyForGroupZero)
{
    seedThree();
    open();
    // The page is never shown in this test, so isVisible() would be false for each control.
    // isVisibleTo(page) tells whether the control would appear if the page did.
    EXPECT_FALSE(page->cmbTimeZoneIDUAC->isVisibleTo(page.get()));
    page->grdRecords->selectRow(2); // group 0
    EXPECT_TRUE(page->cmbTimeZoneIDUAC->isVisibleTo(page.get()));
    EXPECT_TRUE(page->cmdGroupTimeZoneSettings->isVisibleTo(page.get()));
    // Choosing a group in the list is enough to hide or show the controls; nothing has been saved
    // yet.
    choose(page->cmbGroup, 1);
    EXPECT_FALSE(page->txtAccessCountUAC->isVisibleTo(page.get()));
    choose(page->cmbGroup, 0);
    EXPECT_TRUE(page->txtAccessCountUAC->isVisibleTo(page.get()));
    EXPECT_EQ(page->cmbGroup->currentText(), QStringLiteral("Kişiye Özel Grup"));
}

// The commands below the panel (the transfer buttons in the program) stay in place when the
// personal-limit controls hide.
TEST_F(UsersPageTest, CommandsBelowThePanelStayWhenThePersonalLimitHides)
{
    seedThree();
    open();
    auto *commands = new QPushButton(QStringLiteral("Gönder"));
    page->addCommandWidget(commands);
    // The page must be shown so that its layout gives the widgets real positions to compare.
    page->show();
    // Delivers the layout events waiting in the queue. Handling one can post another for a parent
    // widget, so the passes are repeated until nested layouts have come to rest.
    auto settle = [] {
        for (int pass = 0; pass < 8; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    page->grdRecords->selectRow(2); // group 0
    settle();
    // Taken relative to the page, so the place of the window on the screen does not matter.
    const QPoint shown = commands->mapTo(page.get(), QPoint());
    choose(page->cmbGroup, 1);
    settle();
    // Makes sure the controls really were hidden; without that, an unchanged position would prove
    // nothing.
    ASSERT_FALSE(page->txtAccessCountUAC->isVisibleTo(page.get()));
    EXPECT_EQ(commands->mapTo(page.get(), QPoint()), shown);
}

TEST_F(UsersPageTest, PersonalTypeAndPassCountAreSavedWithTheUser)
{
    seedThree();
    open();
    page->grdRecords->selectRow(2);
    // The stored value 5 is the entry shown as "Haftalık Plan", which is checked after the save.
    choose(page->cmbTimeZoneIDUAC, 5);
    type(page->txtAccessCountUAC, QStringLiteral("12"));
    page->cmdUpdate_Click();
    EXPECT_EQ(column(QStringLiteral("SELECT [Gecis Sinirlama Tipi], [Gecis Sayisi] FROM Users WHERE ID = 9")),
              QStringList({"5 12"}));
    EXPECT_EQ(page->cmbTimeZoneIDUAC->currentText(), QStringLiteral("Haftalık Plan"));
}

// One text for the personal pass count, and the number stored for it if it is accepted.
struct PersonalPasses {
    const char *name;
    const char *typed;
    const char *stored; // nullptr: refused, nothing written
};

class UsersPagePersonalPasses : public UsersPageTest, public ::testing::WithParamInterface<PersonalPasses> {};

// The personal pass count goes to the readers in three digits, as a group's does.
TEST_P(UsersPagePersonalPasses, TakesAWholeNumberUpTo255AndRefusesTheRestNamingTheField)
{
    seedThree();
    open();
    page->grdRecords->selectRow(2);
    choose(page->cmbTimeZoneIDUAC, 5);
    type(page->txtAccessCountUAC, QString::fromUtf8(GetParam().typed));
    page->cmdUpdate_Click();
    const QStringList stored =
        column(QStringLiteral("SELECT [Gecis Sinirlama Tipi], [Gecis Sayisi] FROM Users WHERE ID = 9"));
    if (GetParam().stored) {
        EXPECT_EQ(stored, QStringList({QStringLiteral("5 ") + QString::fromUtf8(GetParam().stored)}));
        // The box is compared with the stored number, not with the typing: after "-3" it must show
        // 0.
        EXPECT_EQ(page->txtAccessCountUAC->text(), QString::fromUtf8(GetParam().stored));
    } else {
        EXPECT_EQ(prompt.last(), QStringLiteral("Geçiş Sayısı, 0-255 arasında bir sayı olmalıdır!"));
        EXPECT_NE(stored, QStringList({QStringLiteral("5 ") + QString::fromUtf8(GetParam().typed)}));
        EXPECT_EQ(page->txtAccessCountUAC->text(), QString::fromUtf8(GetParam().typed));
    }
}

// 255 is the last value taken and 256 the first refused. A negative whole number is not refused
// but becomes 0; texts that are not plain whole numbers are refused, even "5.0".
INSTANTIATE_TEST_SUITE_P(Typed, UsersPagePersonalPasses,
                         ::testing::Values(PersonalPasses{"Whole", "12", "12"},
                                           PersonalPasses{"Highest", "255", "255"},
                                           PersonalPasses{"NegativeIsZero", "-3", "0"},
                                           PersonalPasses{"Letters", "abc", nullptr},
                                           PersonalPasses{"Fraction", "2.5", nullptr},
                                           PersonalPasses{"CommaFraction", "3,5", nullptr},
                                           PersonalPasses{"PointZero", "5.0", nullptr},
                                           PersonalPasses{"Exponent", "5e1", nullptr},
                                           PersonalPasses{"ArabicIndicDigits", "٥", nullptr},
                                           PersonalPasses{"AboveRange", "256", nullptr}),
                         testsupport::caseName);

// One state of the user table, and the ID the page should propose for it.
struct NextId {
    const char *name;
    int highest; // 0: no users
    const char *proposed;
    const char *message;
};

class UsersPageNextId : public UsersPageTest, public ::testing::WithParamInterface<NextId> {};

TEST_P(UsersPageNextId, ProposesTheHighestPlusOneUpToTheLimit)
{
    if (GetParam().highest > 0) {
        addUser(3, 30, QStringLiteral("Az"));
        addUser(GetParam().highest, 99, QStringLiteral("Üst"));
    }
    open();
    page->cmdLastID_Click(); // outside add mode: nothing
    EXPECT_NE(panelId(), QString::fromUtf8(GetParam().proposed));
    page->cmdAdd_Click();
    // The "x" is a marker: at the limit nothing may be proposed, so it must still be in the box
    // afterwards.
    type(page->txtFields[1], QStringLiteral("x"));
    page->cmdLastID_Click();
    EXPECT_EQ(panelId(), QString::fromUtf8(GetParam().proposed));
    EXPECT_EQ(prompt.last(), QString::fromUtf8(GetParam().message));
}

// With users 3 and 10 the proposal is 11, although 4 to 9 are free: gaps are not filled. 59999
// still gives 60000, the highest ID accepted; from 60000 the box is left alone and the reason is
// given.
INSTANTIATE_TEST_SUITE_P(
    Tables, UsersPageNextId,
    ::testing::Values(NextId{"EmptyTable", 0, "1", ""}, NextId{"FreeBelowIgnored", 10, "11", ""},
                      NextId{"OneBelowLimit", 59999, "60000", ""},
                      NextId{"AtLimit", 60000, "x",
                             "Son Kulanıcı ID'si 60000'e ulaşmış, Kullanıcı ID değeri 60000'i geçemez"}),
    testsupport::caseName);

TEST_F(UsersPageTest, ViewOnlyOperatorFindsChangesDisabledAndCannotSave)
{
    seedThree();
    open(false);
    for (QPushButton *b : {page->cmdAdd, page->cmdUpdate, page->cmdDelete, page->cmdLastID, page->cmdGetLastCard,
                           page->rights()->cmdAddDevice, page->rights()->cmdDeleteDevicesAll})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(page->cmdRefresh->isEnabled());
    EXPECT_TRUE(page->txtFields[3]->isReadOnly());

    // setText works on a read-only box, so the panel now differs from the stored user even though
    // the operator could not have typed it.
    page->txtFields[3]->setText(QStringLiteral("Başka"));
    // A disabled button ignores click(), so the handlers are called directly. They must refuse by
    // themselves, as must the save that a change of row would otherwise make.
    page->cmdUpdate_Click();
    page->cmdDelete_Click();
    page->cmdAdd_Click();
    page->grdRecords->selectRow(1);
    EXPECT_EQ(users(), QStringList({"5 500 Ali 50 1", "7 700 Can 70 1", "9 900 Ece 90 0"}));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

// "Son Kartı Oku" against the fake reader on loopback TCP.
class LastCardTest : public UsersPageTest {
protected:
    // The number the fake reader answers to, which the page is given as the reader to ask.
    static constexpr int Reader = 3;

    // Order matters: the fake must listen before its port can be read, the settings are filled
    // before the link is built on them, and the page must exist before it is given the link.
    void SetUp() override
    {
        UsersPageTest::SetUp();
        ASSERT_TRUE(fake.listen());
        fake.addReader(Reader);
        settings.serial = false;
        settings.port = QString::number(fake.tcpPort());
        link = std::make_unique<reader::ReaderLink>(folder.path(), settings, view);
        commands = std::make_unique<reader::ReaderCommands>(*link);
        seedThree();
        open();
        page->setReaderAccess({link.get(), commands.get(),
                               [this] {
                                   // Counted before anything else, so a test can tell whether the
                                   // page tried to reach the reader at all.
                                   ++connectRuns;
                                   link->BeginBusy();
                                   // Connects once and keeps the connection: a port state of 1
                                   // skips this on later runs. When unreachable is set nothing is
                                   // tried, so the state does not become 1.
                                   if (link->PortState() != 1 && !unreachable) {
                                       link->ConnectTcp(QStringLiteral("127.0.0.1"), qint16(fake.tcpPort()));
                                       link->setPortState(link->isSocketConnected() ? 1 : 2);
                                   }
                                   if (link->PortState() != 1) {
                                       // A failed connect closes the BeginBusy it opened. On
                                       // success the callback returns with the link still marked
                                       // busy, and ending that is left to the command that uses
                                       // it.
                                       link->EndBusy();
                                       return false;
                                   }
                                   link->BeginBusy();
                                   return true;
                               },
                               [] { return false; }, [] { return qint16(Reader); }});
    }
    // Taken down from user to used: the page holds plain pointers to the commands and the link,
    // and the commands refer to the link.
    void TearDown() override
    {
        page.reset();
        commands.reset();
        link.reset();
        UsersPageTest::TearDown();
    }

    testsupport::FakeReader fake;
    linktest::FixedLinkSettings settings;
    linktest::RecordingLinkView view;
    std::unique_ptr<reader::ReaderLink> link;
    std::unique_ptr<reader::ReaderCommands> commands;
    int connectRuns = 0;
    // Makes the connect callback fail without waiting for a real connection to time out.
    bool unreachable = false;
};

// One reply of the reader for its last card, and the text the card box should then hold.
struct CardReply {
    const char *name;
    QByteArray lastCard;
    const char *field; // nullptr: the field stays and the message is shown
};

class LastCardReply : public LastCardTest, public ::testing::WithParamInterface<CardReply> {};

TEST_P(LastCardReply, PutsTheSignedPatternIntoTheCardFieldWithoutWriting)
{
    fake.reader(Reader)->lastCard = GetParam().lastCard;
    page->cmdGetLastCard_Click();

    ASSERT_GE(prompt.shown.size(), 1);
    // Asked because an existing user's card is about to be replaced.
    EXPECT_EQ(prompt.shown.first(), QStringLiteral("Kart ID değiştirilecek, Onaylıyor musunuz?"));
    if (GetParam().field) {
        EXPECT_EQ(page->txtFields[2]->text(), QString::fromUtf8(GetParam().field));
        EXPECT_EQ(prompt.shown.size(), 1);
    } else {
        EXPECT_EQ(page->txtFields[2]->text(), QStringLiteral("500"));
        EXPECT_EQ(prompt.last(), QStringLiteral("Son okutulan Kart ID cihazdan alınamadı!"));
    }
    EXPECT_FALSE(link->busy().isBusy());
    // The number is only put into the box; the stored row changes with a Save.
    EXPECT_EQ(users().at(0), QStringLiteral("5 500 Ali 50 1"));
}

// The reply is an unsigned number, and the card is its signed 32-bit pattern: 4294967295 is 2^32 -
// 1 and becomes -1, 2147483648 is 2^31 and becomes -2147483648. 9999999999 needs more than 32 bits
// and is refused. 40000 would turn negative if it passed through 16 bits.
INSTANTIATE_TEST_SUITE_P(Replies, LastCardReply,
                         ::testing::Values(CardReply{"Small", "0000000123", "123"},
                                           CardReply{"Above16Bits", "0000040000", "40000"},
                                           CardReply{"HighestCard", "4294967295", "-1"},
                                           CardReply{"FromTwoToThe31", "2147483648", "-2147483648"},
                                           CardReply{"Above32Bits", "9999999999", nullptr},
                                           CardReply{"NotDigits", "00001234AB", nullptr}),
                         testsupport::caseName);

TEST_F(LastCardTest, RefusedReplyShowsTheMessageAndAnsweringNoAsksNothingOfTheReader)
{
    fake.setFault("LL", testsupport::FakeFault::of(testsupport::FakeFault::Refuse));
    page->cmdGetLastCard_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Son okutulan Kart ID cihazdan alınamadı!"));

    // The first press has connected already, so the count is compared with its value before the
    // second press, not with zero. Cancel must stop the command before the connect callback runs.
    const int runs = connectRuns;
    prompt.answer(PromptAnswer::Cancel);
    page->cmdGetLastCard_Click();
    EXPECT_EQ(connectRuns, runs);
}

// A new row has no card to lose, so the page does not ask before filling the box.
TEST_F(LastCardTest, NewRowIsFilledWithoutQuestionAndWrittenOnlyBySave)
{
    fake.reader(Reader)->lastCard = "0000004242";
    page->cmdAdd_Click();
    type(page->txtFields[1], QStringLiteral("20"));
    page->cmdGetLastCard_Click();
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(page->txtFields[2]->text(), QStringLiteral("4242"));
    EXPECT_EQ(users().size(), 3);
    page->cmdUpdate_Click();
    // The two blanks between 4242 and 0 enclose the empty name.
    EXPECT_EQ(users().at(3), QStringLiteral("20 4242  0 1")); // no name
}

TEST_F(LastCardTest, UnreachableReaderShowsNoCardMessage)
{
    unreachable = true;
    page->cmdGetLastCard_Click();
    // The question is the only prompt: when no connection is made, the page adds no message about
    // the card.
    EXPECT_EQ(prompt.shown, QStringList({QStringLiteral("Kart ID değiştirilecek, Onaylıyor musunuz?")}));
    EXPECT_EQ(page->txtFields[2]->text(), QStringLiteral("500"));
    EXPECT_FALSE(link->busy().isBusy());
}

} // namespace
