#pragma once

// A temporary program folder with the shipped main database brought up by the main window's
// start-up stages (groups, lookup tables, rights table, user columns, views), and the
// language left at Turkish. Rows are seeded before start() reads them into the recordsets.

#include "admin/personnel/UsersPage.h"
#include "platform/db/Connection.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class QWidget;

class PersonnelFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The recordsets that the start-up stages opened read the seeded rows.
    void start();
    // The users page over them as the main window shows it: lists filled, grid on the first user.
    std::unique_ptr<UsersPage> usersPage(short &newRecord, short &userEditing, QLabel &total,
                                         bool fullRights = true);

    // The shipped language database opened in the language of this index (0 Turkish, 1 English).
    void useLanguage(int index);
    // The page on the (offscreen) screen at a main window's size, exposed.
    static void showOnScreen(QWidget &page);

    // Rows written straight into the database (before or after start()).
    void addUser(int id, qint64 card, const QString &name, int group = 1, QVariant password = QVariant());
    // Users first..last in one transaction, as a site holds them: card id * 10 + 7, name "A<id>",
    // surname "S", password id.
    void addUsers(int first, int last);
    void addRight(int id, int device, bool entry, bool exit, qint64 card = 0);
    void addGroup(int number, const QString &name);
    long long run(const QString &sql, const QVariantList &params = {});

    // "ID card name password group" of every user, in ID order.
    QStringList users();
    // "ID device entry exit" of every rights row, in ID and device order.
    QStringList rights();
    // "number name" of every group, in number order.
    QStringList groups();
    // The values of one column of a table, in the given order.
    QStringList column(const QString &sql);

    QTemporaryDir settingsDir;
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    platform::db::Connection seed;
    std::unique_ptr<Language> language;
    std::unique_ptr<MainData> data;
};

// The users page shown on the screen over users 1..users, in the language of the case's
// languageIndex.
template <typename Case>
class ShownUsersPageTest : public PersonnelFixture, public ::testing::WithParamInterface<Case> {
protected:
    void showPage(int users)
    {
        ASSERT_NO_FATAL_FAILURE(addUsers(1, users));
        ASSERT_NO_FATAL_FAILURE(useLanguage(this->GetParam().languageIndex));
        start();
        page = usersPage(NewRecord, UserEditing, total);
        ASSERT_NO_FATAL_FAILURE(showOnScreen(*page));
    }
    void TearDown() override
    {
        page.reset();
        PersonnelFixture::TearDown();
    }

    QString databaseFile() const { return folder.file(MainData::fileName()); }
    int selectedRow() const { return page->grdRecords->selectionModel()->currentIndex().row(); }

    short NewRecord = 0;
    short UserEditing = 0;
    QLabel total;
    std::unique_ptr<UsersPage> page;
};
