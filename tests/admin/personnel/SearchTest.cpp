/*
 * Tests the search from the typed value to the row it selects. First a table of cases checks how a
 * column and a value become a criterion text, then the search dialog is driven over a recordset of
 * its own, and last it is opened from the users and groups pages. In those last tests the dialog
 * is modal, so the operator's steps are queued before the search button is pressed and run while
 * that press waits. Values with apostrophes and SQL in them appear throughout, since the text
 * typed must be found as it is and must not act as a command.
 */
#include "PersonnelFixture.h"

#include "admin/personnel/GroupsPage.h"
#include "admin/personnel/SearchCriterion.h"
#include "admin/personnel/UsersPage.h"
#include "admin/personnel/frmParameter.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/HeldDatabase.h"

#include <QPushButton>
#include <QTest>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include <functional>

using platform::db::Recordset;

namespace {

// Serves both as a searched value and as a stored user name, so a search for it must find that
// user.
const QString Drop = QStringLiteral("'; DROP TABLE Users; --");

struct CriterionCase {
    const char *name;
    const char *column;
    QString value;
    const char *criterion; // nullptr: no search
};

class SearchCriterionTable : public PersonnelFixture, public ::testing::WithParamInterface<CriterionCase> {};

TEST_P(SearchCriterionTable, ValueBecomesALiteralOfItsKindOnAColumnTheRecordsetHas)
{
    start();
    // The recordset leaves out the password column on purpose. `Sifre` exists in the table, but a
    // column that was not selected must not be searchable.
    Recordset rs;
    ASSERT_TRUE(rs.open(seed, QStringLiteral("SELECT ID, [Kart ID], Adi, [Baslangic Tarihi] FROM Users")));
    const std::optional<QString> built =
        SearchCriterion::build(rs, QString::fromUtf8(GetParam().column), GetParam().value);
    // A missing criterion is compared as "none", so the test fails with a readable text instead of
    // reading an empty optional.
    if (GetParam().criterion)
        EXPECT_EQ(built.value_or(QStringLiteral("none")), QString::fromUtf8(GetParam().criterion));
    else
        EXPECT_FALSE(built.has_value()) << built->toStdString();
}

// The value's form decides the literal, not the column's type: "2014" on the text column `Adi`
// stays an unquoted number. Text is trimmed and its apostrophes doubled, so O'Neil becomes
// 'O''Neil'. A date is read as day/month/year, so 05/03/2024 is 5 March. The column is written as
// the recordset spells it, "adi" giving [Adi], and a name it does not have, such as one with a
// bracket and a condition in it, gives no criterion.
INSTANTIATE_TEST_SUITE_P(
    Values, SearchCriterionTable,
    ::testing::Values(CriterionCase{"Text", "Adi", QStringLiteral(" Ali "), "[Adi]='Ali'"},
                      CriterionCase{"Apostrophe", "Adi", QStringLiteral("O'Neil"), "[Adi]='O''Neil'"},
                      CriterionCase{"Injection", "Adi", Drop, "[Adi]='''; DROP TABLE Users; --'"},
                      CriterionCase{"NumberFirst", "Adi", QStringLiteral("2014"), "[Adi]=2014"},
                      CriterionCase{"Negative", "Kart ID", QStringLiteral("-5"), "[Kart ID]=-5"},
                      CriterionCase{"Date", "Baslangic Tarihi", QStringLiteral("05/03/2024"),
                                    "[Baslangic Tarihi]=#2024-03-05 00:00:00#"},
                      CriterionCase{"CaseOfTheName", "adi", QStringLiteral("x"), "[Adi]='x'"},
                      CriterionCase{"UnknownColumn", "Sifre", QStringLiteral("1"), nullptr},
                      CriterionCase{"ColumnWithBracket", "Adi] = 1 OR [ID", QStringLiteral("1"), nullptr},
                      CriterionCase{"Blank", "Adi", QStringLiteral("   "), nullptr}),
    testsupport::caseName);

class SearchDialogTest : public PersonnelFixture {
protected:
    // Two users are called Ali, 5 and 11, so a search that went on from the current row would end
    // on a different one than a search from the top.
    void SetUp() override
    {
        PersonnelFixture::SetUp();
        addUser(5, 500, QStringLiteral("Ali"));
        addUser(7, 700, QStringLiteral("O'Neil"));
        addUser(9, 900, Drop);
        addUser(11, 1100, QStringLiteral("Ali"));
    }
    void openDialog()
    {
        start();
        rs.open(data->MainConnection, QStringLiteral("Select ID, [Kart ID], Adi, Soyadi From Users Order By ID"));
        dialog = std::make_unique<frmParameter>(*language);
        dialog->setRecordset(&rs);
        for (const char *name : {"ID", "Kart ID", "Adi", "Soyadi"})
            dialog->cmbSearchCriter->addItem(QString::fromUtf8(name));
        // Names the column whose value a pick hands back in `ReturnITEMValue`.
        dialog->ReturnITEMName = QStringLiteral("ID");
    }
    // Calls the Enter handler directly, so no window has to be shown or focused.
    void search(const QString &column, const QString &value)
    {
        dialog->cmbSearchCriter->setCurrentText(column);
        dialog->txtSearchText->setText(value);
        dialog->txtSearchText_Enter();
    }
    // A search without a match leaves the recordset at its end, which is given as -1 since no user
    // has that ID.
    int currentId() const { return rs.eof() ? -1 : rs.value(QStringLiteral("ID")).toInt(); }

    // Declared before the dialog, which is given its address, so the dialog is destroyed first.
    Recordset rs;
    std::unique_ptr<frmParameter> dialog;
};

TEST_F(SearchDialogTest, TextWithApostropheOrSqlIsFoundAsTypedAndChangesNothing)
{
    openDialog();
    search(QStringLiteral("Adi"), QStringLiteral("O'Neil"));
    EXPECT_EQ(currentId(), 7);
    search(QStringLiteral("Adi"), Drop);
    EXPECT_EQ(currentId(), 9);
    // Rows count from 0 in ID order: 5, 7, 9.
    EXPECT_EQ(dialog->datSearch->currentRow(), 2);
    EXPECT_TRUE(prompt.shown.isEmpty());
    // Had the table been dropped, the query would fail and the helper would return a single error
    // row instead of four users.
    EXPECT_EQ(users().size(), 4);
}

TEST_F(SearchDialogTest, EveryEnterSearchesFromTheFirstRow)
{
    openDialog();
    // Typed in lower case, yet it finds "Ali".
    search(QStringLiteral("Adi"), QStringLiteral("ali"));
    EXPECT_EQ(currentId(), 5);
    // Pressed again while the recordset stands on user 5. The search starts from the top once more
    // and stays on 5 instead of going on to the other Ali, 11.
    dialog->txtSearchText_Enter();
    EXPECT_EQ(currentId(), 5);
    search(QStringLiteral("Kart ID"), QStringLiteral("1100"));
    EXPECT_EQ(currentId(), 11);
}

TEST_F(SearchDialogTest, NotFoundAndBlankValuesSaySo)
{
    openDialog();
    search(QStringLiteral("Adi"), QStringLiteral("Zeynep"));
    EXPECT_EQ(prompt.last(), QStringLiteral("Girilen değere ilişkin kayıt bulunamadı"));
    // No row may stay marked as found, or a pick could return a user who does not match.
    EXPECT_EQ(dialog->datSearch->currentRow(), -1);
    search(QStringLiteral("Adi"), QStringLiteral("   "));
    EXPECT_EQ(prompt.last(), QStringLiteral("Lütfen bir değer giriniz."));
    // One message for each of the two searches: the blank value is not searched for as well.
    EXPECT_EQ(prompt.shown.size(), 2);
}

TEST_F(SearchDialogTest, DateIsComparedAsADate)
{
    start();
    Recordset groups;
    groups.open(data->MainConnection,
                QStringLiteral("Select [Grup No], [Grup Adi], [Baslangic Tarihi] From Groups Order By [Grup No]"));
    run(QStringLiteral("UPDATE Groups SET [Baslangic Tarihi] = '2024-03-05 00:00:00' WHERE [Grup No] = 2"));
    // The recordset was opened before the UPDATE, which went through the other connection, so it
    // has to read its rows again to see the date.
    groups.requery();
    frmParameter window(*language);
    window.setRecordset(&groups);
    // The first item added to an empty combo box becomes its current one, so the column need not
    // be chosen.
    window.cmbSearchCriter->addItem(QStringLiteral("Baslangic Tarihi"));
    window.txtSearchText->setText(QStringLiteral("05/03/2024"));
    window.txtSearchText_Enter();
    EXPECT_EQ(groups.value(QStringLiteral("Grup No")).toInt(), 2);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(SearchDialogTest, SortOrdersByTheChosenColumnAndPickReturnsTheNamedColumn)
{
    openDialog();
    dialog->cmbSearchCriter->setCurrentText(QStringLiteral("Kart ID"));
    // Setting the text in code does not count as the user's choice in the list, so the handler
    // that sorts is called by hand.
    dialog->cmbSearchCriter_Click();
    dialog->cmbSearchCriter->setCurrentText(QStringLiteral("Adi"));
    // The second sort replaces the first. Ordered by name the rows are the SQL text, Ali, Ali,
    // O'Neil.
    dialog->cmbSearchCriter_Click();
    QStringList names;
    for (int r = 0; r < rs.recordCount(); ++r)
        names << rs.valueAt(r, rs.fieldIndex(QStringLiteral("Adi"))).toString();
    EXPECT_EQ(names.first(), Drop); // "'" sorts first
    EXPECT_EQ(names.last(), QStringLiteral("O'Neil"));

    search(QStringLiteral("Adi"), QStringLiteral("O'Neil"));
    dialog->ReturnITEMName2 = QStringLiteral("Kart ID");
    dialog->cmdSelect_Click();
    // `OK` tells the caller how the dialog ended: 1 after a pick, 2 after closing it.
    EXPECT_EQ(dialog->OK, 1);
    EXPECT_EQ(dialog->ReturnITEMValue.toInt(), 7);
    EXPECT_EQ(dialog->ReturnITEMValue2.toInt(), 700);
    // No third column was named, so its value stays unset.
    EXPECT_FALSE(dialog->ReturnITEMValue3.isValid());
}

TEST_F(SearchDialogTest, CloseLeavesTheValuesAlone)
{
    openDialog();
    dialog->ReturnITEMValue = 42;
    dialog->cmdClose_Click();
    EXPECT_EQ(dialog->OK, 2);
    EXPECT_EQ(dialog->ReturnITEMValue.toInt(), 42);
}

// The pages' "Ara": the dialog is modal; the operator's steps run once it is up.
void whenDialogShows(std::function<void(frmParameter &)> steps)
{
    // The timer fires only once an event loop runs, which is the dialog's own. Call this before
    // pressing the search button, and let the steps end by closing the dialog, or that press never
    // returns. The steps are copied because this function has returned by the time they run.
    QTimer::singleShot(0, [steps] {
        auto *dialog = qobject_cast<frmParameter *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        steps(*dialog);
    });
}

QStringList items(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

TEST_F(SearchDialogTest, UsersSearchMovesGridPanelAndRightsToThePickedUser)
{
    // Only user 11 has a right, on reader 4, so the rights recordset can show 4 only if it
    // followed the pick.
    addRight(11, 4, true, true);
    start();
    // Starts at -1 to show that the search ends an edit in progress: it must be 0 afterwards.
    short newRecord = 0, userEditing = -1;
    UsersPage page(*data, *language, newRecord, userEditing);
    page.setFullRights(true);
    page.datUsersDisplay->setRecordset(&data->UsersView);
    QStringList fields;
    QString title;
    whenDialogShows([&](frmParameter &dialog) {
        fields = items(dialog.cmbSearchCriter);
        title = dialog.windowTitle();
        dialog.cmbSearchCriter->setCurrentText(QStringLiteral("Kart ID"));
        dialog.txtSearchText->setText(QStringLiteral("1100"));
        dialog.txtSearchText_Enter();
        dialog.cmdSelect_Click();
    });
    // Returns after the dialog is closed, so the locals filled by the steps can be read from here
    // on.
    page.cmdFind_Click();

    EXPECT_EQ(fields, QStringList({"ID", "Kart ID", "Adi", "Soyadi"}));
    EXPECT_EQ(title, QStringLiteral("Personel Arama"));
    EXPECT_EQ(userEditing, 0);
    // Both recordsets must move to the picked user: the view behind the grid and the table behind
    // the fields.
    EXPECT_EQ(data->UsersView.value(QStringLiteral("ID")).toInt(), 11);
    EXPECT_EQ(data->UsersRecordset.value(QStringLiteral("ID")).toInt(), 11);
    EXPECT_EQ(page.txtFields[1]->text(), QStringLiteral("11"));
    EXPECT_EQ(data->UsersAccessRecordset.value(QStringLiteral("Cihaz No")).toInt(), 4);

    // Closing without a pick must leave the page on user 11.
    whenDialogShows([](frmParameter &dialog) { dialog.cmdClose_Click(); });
    page.cmdFind_Click();
    EXPECT_EQ(page.txtFields[1]->text(), QStringLiteral("11"));
}

// The users' "Ara" sorted by Adi and a name searched: the sort and the search run off the
// window's thread while the dialog paints its bar (counted between the press and its return,
// where a search on the window's thread paints nothing), and the row found is picked.
TEST_F(SearchDialogTest, UsersSortAndSearchByNameRunAsideWhileTheDialogPaints)
{
    start();
    short newRecord = 0, userEditing = 0;
    UsersPage page(*data, *language, newRecord, userEditing);
    page.setFullRights(true);
    page.datUsersDisplay->setRecordset(&data->UsersView);
    // A start at -1 tells steps that never ran from steps during which nothing was painted.
    int sortPaints = -1, searchPaints = -1;
    bool barShown = false;
    QVariant found;
    whenDialogShows([&](frmParameter &dialog) {
        dialog.show();
        int paints = 0;
        testsupport::PaintWatch watch([&](QWidget *painted) {
            // Once the bar has been painted this stays true, whichever widgets are painted after
            // it.
            barShown = barShown || painted->objectName() == QLatin1String("prgSearch");
            ++paints;
        });
        watch.watch(&dialog);
        const int adi = dialog.cmbSearchCriter->findText(QStringLiteral("Adi"));
        dialog.cmbSearchCriter->setCurrentIndex(adi);
        // Choosing the entry may itself cause painting, so the count starts again just before the
        // signal. What is counted then falls between the signal and the return of its handlers.
        paints = 0;
        // Changing the index in code does not emit this signal, so the test emits it as a user's
        // choice would.
        emit dialog.cmbSearchCriter->activated(adi);
        sortPaints = paints;
        dialog.txtSearchText->setText(QStringLiteral("O'Neil"));
        paints = 0;
        QTest::keyClick(dialog.txtSearchText, Qt::Key_Return);
        searchPaints = paints;
        const Recordset *rs = dialog.datSearch->recordset();
        // The value is taken out before the pick closes the dialog.
        found = rs && !rs->eof() ? rs->value(QStringLiteral("Adi")) : QVariant();
        dialog.cmdSelect->click();
    });
    page.cmdFind->click();

    EXPECT_GE(sortPaints, 1);
    EXPECT_GE(searchPaints, 1);
    EXPECT_TRUE(barShown);
    EXPECT_EQ(found.toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(page.txtFields[1]->text(), QStringLiteral("7"));
}

TEST_F(SearchDialogTest, GroupsSearchMovesTheGroupsPageToThePickedGroup)
{
    start();
    short newRecordGr = 0;
    GroupsPage page(*data, *language, newRecordGr);
    page.setFullRights(true);
    QStringList fields;
    whenDialogShows([&](frmParameter &dialog) {
        fields = items(dialog.cmbSearchCriter);
        dialog.cmbSearchCriter->setCurrentText(QStringLiteral("Grup Adi"));
        // Lower case again, now on a group's name. The table also has a start date, but the dialog
        // offers only the number and the name.
        dialog.txtSearchText->setText(QStringLiteral("grup 2"));
        dialog.txtSearchText_Enter();
        dialog.cmdSelect_Click();
    });
    page.cmdFindGroup_Click();
    EXPECT_EQ(fields, QStringList({"Grup No", "Grup Adi"}));
    EXPECT_EQ(page.txtGFields[0]->text(), QStringLiteral("2"));
}

TEST_F(SearchDialogTest, TranslatedFieldNamesSearchTheTablesColumns)
{
    // Only two of the four names are translated. `ID` and `Soyadi` have no entry and must appear
    // unchanged in the list.
    ASSERT_TRUE(appdb::createLanguageDb(folder.path(),
                                        {{QStringLiteral("Adi"), QStringLiteral("Name")},
                                         {QStringLiteral("Kart ID"), QStringLiteral("Card ID")}},
                                        {}));
    ASSERT_TRUE(language->open());
    language->setLanguageIndex(1);
    start();
    short newRecord = 0, userEditing = 0;
    UsersPage page(*data, *language, newRecord, userEditing);
    page.setFullRights(true);
    page.datUsersDisplay->setRecordset(&data->UsersView);
    QStringList fields;
    whenDialogShows([&](frmParameter &dialog) {
        fields = items(dialog.cmbSearchCriter);
        // The operator sees "Name", but the recordset only knows `Adi`. Sort and search must both
        // translate it back, otherwise the column would be unknown and a message would appear.
        dialog.cmbSearchCriter->setCurrentText(QStringLiteral("Name"));
        dialog.cmbSearchCriter_Click();
        dialog.txtSearchText->setText(QStringLiteral("O'Neil"));
        dialog.txtSearchText_Enter();
        dialog.cmdSelect_Click();
    });
    page.cmdFind_Click();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.last().toStdString();
    EXPECT_EQ(fields, QStringList({"ID", "Card ID", "Name", "Soyadi"}));
    EXPECT_EQ(page.txtFields[1]->text(), QStringLiteral("7"));
}

} // namespace
