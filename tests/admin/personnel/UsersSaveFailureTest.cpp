// A users-page Save that the database file refuses, on a site's 60,000 users: the message names
// the file and the reason, and once the file can be written again the next Save writes what the
// panel shows and what the access-limit editor set, without the operator entering it again or
// restarting the program.

#include "PersonnelFixture.h"

#include "admin/personnel/LookupList.h"
#include "admin/personnel/UsersPage.h"
#include "admin/personnel/frmTimeZoneSettings.h"
#include "platform/db/Recordset.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PermissionsApply.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <optional>

namespace {

enum class Fault {
    // The disk fills while the rows are committed: the database keeps a journal to roll back,
    // which nothing can read until there is room again.
    DiskFullAtCommit,
    // The program folder made read-only: no journal can be made beside the file.
    ReadOnlyFolder,
};

struct SaveFaultCase {
    const char *name;
    Fault fault;
    bool adding; // a new user, else a name changed
    const char *why;
};

using testsupport::PrintTo;

constexpr int Users = 60000;
// Files grow no further than this while the disk is full: the journal of a save fits below
// it, the pages of the users inserted last lie beyond it.
constexpr rlim_t DiskRoom = 1 << 20;

class UsersSave : public PersonnelFixture {
protected:
    void SetUp() override
    {
        PersonnelFixture::SetUp();
        // Users 2..60000; number 1 is left for a new one.
        ASSERT_NO_FATAL_FAILURE(addUsers(2, Users));
        start();
        page = usersPage(NewRecord, UserEditing, total);
    }

    void TearDown() override
    {
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        page.reset();
        PersonnelFixture::TearDown();
    }

    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        emit edit->textEdited(text);
    }

    QString databaseFile() const { return folder.file(MainData::fileName()); }

    // The file can be written again: another program can start a write.
    void roomAgain()
    {
        platform::db::Connection other;
        ASSERT_TRUE(other.open(databaseFile()));
        ASSERT_TRUE(other.beginTrans());
        ASSERT_TRUE(other.rollbackTrans());
        prompt.shown.clear();
    }

    short NewRecord = 0;
    short UserEditing = 0;
    QLabel total;
    std::unique_ptr<UsersPage> page;
};

class UsersSaveFailure : public UsersSave, public ::testing::WithParamInterface<SaveFaultCase> {};

TEST_P(UsersSaveFailure, IsSaidWithTheFileAndTheNextSaveWritesOnceTheFileCanBeWritten)
{
    const SaveFaultCase &c = GetParam();
    const int id = c.adding ? 1 : Users;
    if (c.adding) {
        page->cmdAdd->click();
        ASSERT_EQ(NewRecord, -1);
        type(page->txtFields[1], QStringLiteral("1"));
        type(page->txtFields[2], QStringLiteral("4"));
    } else {
        ASSERT_TRUE(page->showUser(id));
    }
    type(page->txtFields[3], QStringLiteral("Veli"));
    const QString question = QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz?");
    const QStringList asked = c.adding ? QStringList{question} : QStringList();
    const QString nameSql = QStringLiteral("SELECT Adi FROM Users WHERE ID = %1").arg(id);
    const QStringList before = column(nameSql);

    {
        testsupport::PermissionsApply permissions;
        std::optional<testsupport::FileSizeLimit> disk;
        if (c.fault == Fault::DiskFullAtCommit) {
            ASSERT_GT(QFileInfo(databaseFile()).size(), qint64(2 * DiskRoom));
            disk.emplace(DiskRoom);
        } else {
            if (!permissions.hold())
                GTEST_SKIP() << "root's override of file permissions could not be set aside";
            ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        }

        page->cmdUpdate->click();
    }
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(prompt.shown, asked + QStringList{QStringLiteral("Kayıt yapılamadı: ") + databaseFile()
                                                + QStringLiteral(" (") + QString::fromUtf8(c.why)
                                                + QStringLiteral(")")});
    EXPECT_EQ(column(nameSql), before);
    EXPECT_EQ(page->txtFields[3]->text(), QStringLiteral("Veli"));

    roomAgain();

    page->cmdUpdate->click();

    EXPECT_EQ(prompt.shown, asked);
    EXPECT_EQ(column(nameSql), QStringList{QStringLiteral("Veli")});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM Users")),
              QStringList{QString::number(Users - (c.adding ? 0 : 1))});
    EXPECT_EQ(NewRecord, 0);
    EXPECT_EQ(data->UsersView.value(QStringLiteral("ID")).toInt(), id);
    EXPECT_EQ(page->txtFields[3]->text().trimmed(), QStringLiteral("Veli"));
}

const SaveFaultCase kSaveFaults[] = {
    {"DiskFullAtCommitChangedName", Fault::DiskFullAtCommit, false, "Diskte yer kalmadı"},
    {"DiskFullAtCommitNewUser", Fault::DiskFullAtCommit, true, "Diskte yer kalmadı"},
    {"ReadOnlyFolderChangedName", Fault::ReadOnlyFolder, false, "Dosya veya klasör salt okunur"},
    {"ReadOnlyFolderNewUser", Fault::ReadOnlyFolder, true, "Dosya veya klasör salt okunur"},
};

INSTANTIATE_TEST_SUITE_P(Faults, UsersSaveFailure, ::testing::ValuesIn(kSaveFaults), testsupport::caseName);

// The access-limit editor of a new user sets the weekdays into the pending row: a Save the full
// disk refuses keeps them with what was typed, and the next Save stores them.
TEST_F(UsersSave, TheLimitSetInTheEditorIsKeptAcrossARefusedSaveOfANewUser)
{
    page->show();
    page->cmdAdd->click();
    ASSERT_EQ(NewRecord, -1);
    type(page->txtFields[1], QStringLiteral("1"));
    type(page->txtFields[2], QStringLiteral("4"));
    type(page->txtFields[3], QStringLiteral("Veli"));
    LookupList::select(page->cmbTimeZoneIDUAC, 5); // weekly plan
    emit page->cmbTimeZoneIDUAC->activated(page->cmbTimeZoneIDUAC->currentIndex());
    ASSERT_TRUE(page->cmdGroupTimeZoneSettings->isVisible());

    // Pazartesi and Salı ticked in the editor, which is closed with its button.
    bool ticked = false;
    QTimer::singleShot(0, page.get(), [&] {
        auto *editor = qobject_cast<frmTimeZoneSettings *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        if (editor->frWeekly->isVisible()) {
            editor->chkFields[0]->click();
            editor->chkFields[1]->click();
            ticked = true;
        }
        editor->cmdClose->click();
    });
    page->cmdGroupTimeZoneSettings->click();
    ASSERT_TRUE(ticked);

    const QString question = QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz?");
    {
        ASSERT_GT(QFileInfo(databaseFile()).size(), qint64(2 * DiskRoom));
        testsupport::FileSizeLimit disk(DiskRoom);
        page->cmdUpdate->click();
    }
    EXPECT_EQ(prompt.shown, (QStringList{question, QStringLiteral("Kayıt yapılamadı: ") + databaseFile()
                                                       + QStringLiteral(" (Diskte yer kalmadı)")}));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM Users WHERE ID = 1")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(page->txtFields[3]->text(), QStringLiteral("Veli"));

    roomAgain();

    page->cmdUpdate->click();

    EXPECT_EQ(prompt.shown, QStringList{question});
    EXPECT_EQ(column(QStringLiteral("SELECT [Kart ID], Adi, [Gecis Sinirlama Tipi], Pazartesi, Sali, Carsamba "
                                    "FROM Users WHERE ID = 1")),
              QStringList{QStringLiteral("4 Veli 5 -1 -1 0")});
    EXPECT_EQ(NewRecord, 0);
}

} // namespace
