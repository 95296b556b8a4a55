/*
 * Tests the form that edits one of several small name tables, chosen by its Table value, by
 * calling its handlers and reading the table back. Most tests use the form without showing it; one
 * opens it as a real modal window to see that the users page takes over the saved name. openForm()
 * gives full rights, so the view-only test builds its own form. As in the other page tests, prompt
 * records the questions and an unanswered one counts as Yes.
 */
#include "PersonnelFixture.h"

#include "admin/personnel/LookupList.h"
#include "admin/personnel/LookupTableForm.h"
#include "admin/personnel/UsersPage.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/UnusableMainDb.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using platform::PromptAnswer;
using platform::db::Recordset;
using Table = LookupTableForm::Table;

namespace {

class LookupFormTest : public PersonnelFixture {
protected:
    // Calls start() before taking the connection from data. The form works on that connection, so
    // the test must let go of the form before data goes away.
    std::unique_ptr<LookupTableForm> openForm(Table table)
    {
        start();
        auto form = std::make_unique<LookupTableForm>(table, data->MainConnection, *language);
        form->setFullRights(true);
        return form;
    }
    QStringList sirketler() { return column(QStringLiteral("SELECT [Sirket No], Adi FROM Sirketler ORDER BY [Sirket No]")); }
};

TEST_F(LookupFormTest, NewNameSavedGetsTheDatabasesNumber)
{
    auto form = openForm(Table::Sirketler);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Şirket Girişleri"));
    EXPECT_EQ(form->lblPosition->text(), QStringLiteral("Kayıt: 1"));
    EXPECT_EQ(form->txtFields[1]->text(), QStringLiteral("Şirket 1"));
    // The same button starts a new row and, while one is pending, cancels it; its caption shows
    // which of the two the next click does.
    form->cmdAdd_Click();
    EXPECT_EQ(form->cmdAdd->text(), QStringLiteral("Vazgeç"));
    EXPECT_FALSE(form->cmdDelete->isEnabled());
    form->txtFields[1]->setText(QStringLiteral("Yeni Şirket"));
    form->cmdUpdate_Click();

    EXPECT_EQ(sirketler(), QStringList({"1 Şirket 1", "2 Şirket 2", "3 Yeni Şirket"}));
    // The number was not typed: the box was filled after the save with the 3 that the database
    // gave to the row.
    EXPECT_EQ(form->txtFields[0]->text(), QStringLiteral("3"));
    EXPECT_FALSE(form->AddMode);
    EXPECT_EQ(form->cmdAdd->text(), QStringLiteral("Yeni"));
}

// A Save that cannot write says why: the names could not be read while another program held
// the file.
TEST_F(LookupFormTest, SaveWhenTheTableCouldNotBeReadSaysWhy)
{
    // Declared outside the block so that the form outlives the holder. It is opened while the file
    // is held, which makes its read fail, and Save is clicked when the file is free again.
    std::unique_ptr<LookupTableForm> form;
    {
        unusabledb::Holder holder(folder.file(MainData::fileName()), true);
        ASSERT_TRUE(holder.ok(true));
        form = openForm(Table::Sirketler);
    }
    // Without a row to write to, Save has to report why the read failed instead of storing the
    // typed name.
    ASSERT_TRUE(form->recordset().eof());
    form->txtFields[1]->setText(QStringLiteral("Yeni Şirket"));

    form->cmdUpdate->click();

    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Kayıt yapılamadı: ") + folder.file(MainData::fileName())
                                        + QStringLiteral(" (Veritabanı başka bir program tarafından kullanılıyor)")});
    EXPECT_EQ(sirketler(), QStringList({"1 Şirket 1", "2 Şirket 2"}));
}

TEST_F(LookupFormTest, CancelAndCloseDropTheNewRow)
{
    auto form = openForm(Table::Sirketler);
    form->cmdAdd_Click();
    form->txtFields[1]->setText(QStringLiteral("Vazgeçilen"));
    // The second click cancels: the pending row leaves the list and the panel goes back to the
    // first company.
    form->cmdAdd_Click();
    EXPECT_EQ(form->recordset().recordCount(), 2);
    EXPECT_EQ(form->txtFields[1]->text(), QStringLiteral("Şirket 1"));

    form->cmdAdd_Click();
    form->txtFields[1]->setText(QStringLiteral("Kapatılan"));
    // Closing with a row still pending drops it too. No save was made, so the table must be
    // unchanged after both ways out.
    form->cmdClose_Click();
    EXPECT_EQ(sirketler(), QStringList({"1 Şirket 1", "2 Şirket 2"}));
}

TEST_F(LookupFormTest, DeleteMovesToTheNextRowOrTheNewLastAndEmptiesTheList)
{
    auto form = openForm(Table::KartTipleri);
    // Positions count from 1. The table starts with four card types, Personel, Memur, İşçi and one
    // more; deleting Memur brings up the next row, İşçi.
    ASSERT_TRUE(form->recordset().setAbsolutePosition(2)); // Memur
    form->cmdDelete_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Bu kart tipini silmek istiyor musunuz?"));
    EXPECT_EQ(form->txtFields[1]->text(), QStringLiteral("İşçi"));
    // Now the last of three rows is deleted. There is no next row, so the new last one, İşçi, is
    // shown as record 2.
    ASSERT_TRUE(form->recordset().moveLast());
    form->cmdDelete_Click();
    EXPECT_EQ(form->txtFields[1]->text(), QStringLiteral("İşçi"));
    EXPECT_EQ(form->lblPosition->text(), QStringLiteral("Kayıt: 2"));
    // Declines one question, so Personel and İşçi are both still there for the two deletes that
    // follow.
    prompt.answer(PromptAnswer::No);
    form->cmdDelete_Click();
    EXPECT_EQ(column(QStringLiteral("SELECT Adi FROM KartTipleri ORDER BY [Kart Tipi No]")),
              QStringList({"Personel", "İşçi"}));
    form->cmdDelete_Click();
    form->cmdDelete_Click();
    EXPECT_TRUE(column(QStringLiteral("SELECT Adi FROM KartTipleri")).isEmpty());
    // With the last row gone the panel must be blank and not keep the deleted name.
    EXPECT_EQ(form->txtFields[1]->text(), QString());
}

// A table to open the form on and the delete question it must show while the interface is in
// English.
struct Prompts {
    const char *name;
    Table table;
    const char *prompt;
};

class LookupFormPrompt : public LookupFormTest, public ::testing::WithParamInterface<Prompts> {};

TEST_P(LookupFormPrompt, DeletePromptIsTranslatedExceptTheCardTypes)
{
    // The keys have no question mark, yet the expected prompts do: the mark is not part of the
    // text looked up. A translation for the card types is supplied as well, so their Turkish
    // prompt cannot be put down to a missing entry.
    ASSERT_TRUE(appdb::createLanguageDb(
        folder.path(),
        {{QStringLiteral("Bu departmanı silmek istiyor musunuz"), QStringLiteral("Delete this department")},
         {QStringLiteral("Bu bölümü silmek istiyor musunuz"), QStringLiteral("Delete this section")},
         {QStringLiteral("Bu şirketi silmek istiyor musunuz"), QStringLiteral("Delete this company")},
         {QStringLiteral("Bu kart tipini silmek istiyor musunuz"), QStringLiteral("Delete this card type")}},
        {}));
    ASSERT_TRUE(language->open());
    language->setLanguageIndex(1);
    // Gives the departments a row, so that there is something to ask about.
    run(QStringLiteral("INSERT INTO Departmanlar (Adi) VALUES ('D')"));
    auto form = openForm(GetParam().table);
    // The question text is all that matters here, so the delete is declined.
    prompt.answer(PromptAnswer::No);
    form->cmdDelete_Click();
    EXPECT_EQ(prompt.last(), QString::fromUtf8(GetParam().prompt));
}

INSTANTIATE_TEST_SUITE_P(Windows, LookupFormPrompt,
                         ::testing::Values(Prompts{"Departments", Table::Departmanlar, "Delete this department?"},
                                           Prompts{"Sections", Table::Bolumler, "Delete this section?"},
                                           Prompts{"Companies", Table::Sirketler, "Delete this company?"},
                                           Prompts{"CardTypes", Table::KartTipleri,
                                                   "Bu kart tipini silmek istiyor musunuz?"}),
                         testsupport::caseName);

TEST_F(LookupFormTest, SavedRowAppearsInTheUsersPageListAfterTheWindowCloses)
{
    addUser(5, 500, QStringLiteral("Ali"));
    start();
    // The page works with both flags, so they are declared before it and destroyed after it.
    short newRecord = 0, userEditing = 0;
    UsersPage page(*data, *language, newRecord, userEditing);
    page.setFullRights(true);
    page.fillLookupLists();
    page.datUsersDisplay->setRecordset(&data->UsersView);
    ASSERT_TRUE(data->UsersView.moveFirst());
    // The new name is expected at the end of the list, so the old count is also the index of the
    // new entry.
    const int before = page.cmbBolum->count();

    // showAndReread() waits until its window closes, so the clicks are queued beforehand and run
    // inside that window's event loop. cmdClose_Click() at the end is what lets the call return.
    QTimer::singleShot(0, [] {
        auto *form = qobject_cast<LookupTableForm *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), QStringLiteral("frmBolumler"));
        form->cmdAdd_Click();
        form->txtFields[1]->setText(QStringLiteral("Ar-Ge"));
        form->cmdUpdate_Click();
        form->cmdClose_Click();
    });
    LookupTableForm::showAndReread(Table::Bolumler, *data, *language, true, nullptr);

    ASSERT_EQ(page.cmbBolum->count(), before + 1);
    EXPECT_EQ(page.cmbBolum->itemText(before), QStringLiteral("Ar-Ge"));
    // The entry carries the number the database gave to the new row, not its place in the list.
    EXPECT_EQ(page.cmbBolum->itemData(before).toInt(), 11);
    // Reading the lists again must not move the page away from the user it was showing.
    EXPECT_EQ(page.txtFields[1]->text(), QStringLiteral("5"));
}

TEST_F(LookupFormTest, ViewOnlyOperatorCanOnlyLook)
{
    start();
    // setFullRights() is not called, so this also shows that a new form starts as view-only.
    LookupTableForm form(Table::Sirketler, data->MainConnection, *language);
    for (QPushButton *b : {form.cmdAdd, form.cmdUpdate, form.cmdDelete})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(form.cmdRefresh->isEnabled());
    form.txtFields[1]->setText(QStringLiteral("Değişmez"));
    // The handlers are called past the disabled buttons and must still leave the table as it was.
    form.cmdUpdate_Click();
    form.cmdDelete_Click();
    EXPECT_EQ(sirketler(), QStringList({"1 Şirket 1", "2 Şirket 2"}));
}

} // namespace
