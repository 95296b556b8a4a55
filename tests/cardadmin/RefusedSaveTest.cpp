// Saves the database refuses, through the main window's pages: the groups page, a lookup list's
// window, the users' rights panel and the bell calendar. The message names the database file and
// the reason, the file's path reading left to right in every language, and once the file can be
// written the same button writes what the page shows.

#include "StartedProgram.h"

#include "admin/devices/BellCalendarPage.h"
#include "admin/devices/BellSlot.h"
#include "admin/personnel/GroupsPage.h"
#include "admin/personnel/LookupTableForm.h"
#include "admin/personnel/UserRightsPanel.h"
#include "admin/personnel/UsersPage.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tests/support/PermissionsApply.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TextReading.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the same refused save for four pages, each in four languages. The fixture starts the
// program over a temporary folder; the test edits one page, takes away the folder's write
// permission, presses the save button, gives the permission back and presses again. Messages of
// the first press are set aside before the second, so the two are judged apart. What was stored is
// read through a connection of the test's own, before and after, and not from the window.
enum class Page { Groups, Departments, Rights, BellCalendar };

struct RefusedSaveCase {
    Page page;
    int language;
};

std::vector<RefusedSaveCase> refusedSaveCases()
{
    std::vector<RefusedSaveCase> cases;
    for (const Page page : {Page::Groups, Page::Departments, Page::Rights, Page::BellCalendar})
        for (const int language : {0, 1, 2, 9})
            cases.push_back({page, language});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<RefusedSaveCase> &info)
{
    // Indexed by the value of Page, so the names must keep the enum's order, and a page added
    // there needs a name here.
    static const char *const pages[] = {"Groups", "Departments", "Rights", "BellCalendar"};
    // GoogleTest takes only letters, digits and underscores in a case name, so spaces in the
    // language's column name are removed.
    return std::string(pages[int(info.param.page)]) + "_"
           + QString(Language::columnNames().at(info.param.language)).remove(u' ').toStdString();
}

// The program started as the administrator in a language, over a database with user 7.
class RefusedSave : public ::testing::TestWithParam<RefusedSaveCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.prepare());
        {
            // This connection goes out of scope before the program starts; user 7 must be stored
            // by then, as the rights case looks for a row with ID 7.
            platform::db::Connection db;
            ASSERT_TRUE(db.open(program.databaseFile()));
            ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) "
                                                "VALUES (7, 700, 'Ayşe', 'Kaya')")),
                      1);
        }
        window = program.start(GetParam().language);
        ASSERT_NE(window, nullptr);
        window->show();
    }

    void TearDown() override
    {
        // A test that stopped early may leave the folder read-only, and its files could not then
        // be deleted.
        writable(true);
        program.end();
    }

    // The program folder read-only (no journal can be made beside the database) or not.
    bool writable(bool on)
    {
        // The execute bit stays in both states: without it a folder cannot be entered, and the
        // database could not even be read.
        return QFile::setPermissions(program.folder.path(), QFile::ReadOwner | QFile::ExeOwner
                                                                | (on ? QFile::WriteOwner : QFile::Permissions()));
    }

    // The first column of the rows, trimmed. A database that cannot be opened gives an empty list,
    // like a query without rows; the test's last comparison still fails then, as it expects at
    // least one value.
    QStringList column(const QString &sql)
    {
        platform::db::Connection db;
        platform::db::Recordset rs;
        QStringList values;
        if (!db.open(program.databaseFile()) || !rs.open(db, sql))
            return values;
        // True from the start so that an empty result passes; after the loop it holds the outcome
        // of the last step.
        bool moved = true;
        for (; !rs.eof(); moved = rs.moveNext())
            values << rs.value(0).toString().trimmed();
        EXPECT_TRUE(moved) << qPrintable(rs.errorText());
        return values;
    }

    QString T(const QString &text) const { return program.program->language().Translate(text); }

    // Declared before the program, so it is built earlier and destroyed later than the windows
    // that may show messages.
    testsupport::ScriptedPrompt prompt;
    cardadmintest::StartedProgram program;
    frmMain *window = nullptr;
};

void type(QLineEdit *edit, const QString &text)
{
    // Qt sends textEdited only for a user's typing, not for setText, so the signal is emitted by
    // hand.
    edit->setText(text);
    emit edit->textEdited(text);
}

TEST_P(RefusedSave, NamesTheDatabaseFileAndWritesOnceTheFileCanBeWritten)
{
    testsupport::PermissionsApply permissions;
    if (!permissions.hold())
        GTEST_SKIP() << "root's override of file permissions could not be set aside";

    // The page's edit, its save button, and what the database holds of the edit.
    QPushButton *save = nullptr;
    QString sql;
    QStringList saved;
    // A lookup list's window is modal: it is worked while it is open.
    std::function<void()> inWindow;
    switch (GetParam().page) {
    case Page::Groups: {
        // Group 1 of the start's default rows renamed.
        window->TabMain->setCurrentIndex(1);
        GroupsPage *groups = window->groupsPage();
        // Chosen as a click on the row chooses it, in either direction.
        groups->grdRecordsGroups->setCurrentIndex(groups->grdRecordsGroups->model()->index(1, 0));
        type(groups->txtGFields[1], QStringLiteral("Ofis"));
        save = groups->cmdUpdateGroup;
        sql = QStringLiteral("SELECT [Grup Adi] FROM Groups WHERE [Grup No] = 1");
        saved = QStringList{QStringLiteral("Ofis")};
        break;
    }
    case Page::Departments:
        // No button is set here: the form exists only while its modal window is open, so its
        // button is found and pressed in the timer's callback below.
        sql = QStringLiteral("SELECT Adi FROM Departmanlar WHERE Adi = 'Ar-Ge'");
        saved = QStringList{QStringLiteral("Ar-Ge")};
        break;
    case Page::Rights: {
        window->TabMain->setCurrentIndex(frmMain::UsersPageIndex);
        UserRightsPanel *rights = window->usersPage()->rights();
        rights->cmbDeviceList->setCurrentIndex(rights->cmbDeviceList->findText(QStringLiteral("5")));
        rights->chkInput->setChecked(true);
        save = rights->cmdAddDevice;
        sql = QStringLiteral("SELECT [Cihaz No] FROM UsersAccess WHERE ID = 7 AND [Cihaz No] = 5");
        saved = QStringList{QStringLiteral("5")};
        break;
    }
    case Page::BellCalendar: {
        window->TabMain->setCurrentIndex(3);
        BellCalendarPage *bells = window->bellCalendarPage();
        // Toggled instead of set, so it is a change whatever the database holds. Check boxes count
        // from 0 and columns from 1: box 0 belongs to activeColumn(1).
        bells->chkTimeUsed[0]->setChecked(!bells->chkTimeUsed[0]->isChecked());
        save = bells->cmdUpdateZilTakvimi;
        sql = QStringLiteral("SELECT [%1] FROM ZilTakvimi ORDER BY [Haftanin Gunu]").arg(BellSlot::activeColumn(1));
        saved = column(sql);
        ASSERT_FALSE(saved.isEmpty());
        // Only the first day's value is expected to change: stored values 0, 0, -1 become -1, 0,
        // -1.
        saved.first() = saved.first() == QStringLiteral("0") ? QStringLiteral("-1") : QStringLiteral("0");
        break;
    }
    }
    const QStringList before = column(sql);
    // If the database already held the edit, the last check would pass without a save.
    ASSERT_NE(before, saved);

    QStringList refusals;
    QStringList afterwards;
    // An ASSERT in here leaves only the lambda. The refusals then stay empty, and the size check
    // below ends the test.
    const auto saveTwice = [&](QPushButton *button) {
        ASSERT_TRUE(writable(false));
        button->click();
        ASSERT_TRUE(writable(true));
        refusals = prompt.shown;
        prompt.shown.clear();
        button->click();
        afterwards = prompt.shown;
    };
    if (GetParam().page == Page::Departments) {
        // Queued before the trigger, which does not return while the modal window is open; the
        // callback runs in that window's event loop and has to close it.
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<LookupTableForm *>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            form->cmdAdd->click();
            type(form->txtFields[1], QStringLiteral("Ar-Ge"));
            saveTwice(form->cmdUpdate);
            form->cmdClose->click();
        });
        window->mnuDepartment->trigger();
    } else {
        saveTwice(save);
    }

    ASSERT_EQ(refusals.size(), 1) << refusals.join(QStringLiteral(" | ")).toStdString();
    const QString message = refusals.first();
    // Only the two ends are compared as text; the path between them is checked by the order in
    // which it reads on screen.
    EXPECT_TRUE(message.startsWith(T(QStringLiteral("Kayıt yapılamadı")) + QStringLiteral(": ")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral(" (") + T(QStringLiteral("Dosya veya klasör salt okunur"))
                                 + QLatin1Char(')')))
        << message.toStdString();
    EXPECT_TRUE(testsupport::readsLeftToRight(message, program.databaseFile(), QApplication::layoutDirection(),
                                              QApplication::font()))
        << message.toStdString();
    EXPECT_EQ(afterwards, QStringList());
    EXPECT_EQ(column(sql), saved);
}

INSTANTIATE_TEST_SUITE_P(Pages, RefusedSave, ::testing::ValuesIn(refusedSaveCases()), caseName);

} // namespace
