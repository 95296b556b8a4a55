// The users page's "Sil", "Güncelle" and "Kaydet" while another program holds the database past the wait:
// the refusal is said with the file and the reason after one wait, the panel stays on the user
// the grid selects, and what is typed into it afterwards is saved once the lock has gone.

#include "PersonnelFixture.h"

#include "admin/personnel/UsersPage.h"
#include "platform/db/LockWait.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/CaseName.h"
#include "tests/support/HeldDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using platform::db::LockWait;

namespace {

constexpr int Users = 50;
constexpr int Shown = 20;

enum class Press { Delete, Refresh, Save };

struct LongLockCase {
    const char *name;
    int languageIndex; // 0 Turkish, 1 English
    Press press;
    const char *asked; // the question answered Yes, if any
    const char *failed; // "<failed>: <file> (<why>)"
    const char *inUse;
};

using testsupport::PrintTo;

class UsersLongLock : public ShownUsersPageTest<LongLockCase> {
protected:
    void SetUp() override
    {
        PersonnelFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(showPage(Users));
        const QRect place = page->grdRecords->visualRect(page->datUsersDisplay->index(Shown - 1, 1));
        QTest::mouseClick(page->grdRecords->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        ASSERT_EQ(page->txtFields[1]->text(), QString::number(Shown));
    }

    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        emit edit->textEdited(text);
    }
};

TEST_P(UsersLongLock, IsSaidAfterOneWaitThePanelStaysOnTheUserAndWhatIsTypedThenIsSaved)
{
    const LongLockCase &c = GetParam();
    {
        const testsupport::BusyTimeout shortWait(300);
        testsupport::HeldDatabase held(databaseFile());
        ASSERT_TRUE(held.held());
        // Each statement that waited tells -1 when it returns.
        int waits = 0;
        const LockWait::Observe observe([&](int waitedMs) {
            if (waitedMs < 0)
                ++waits;
        });
        if (c.press == Press::Delete) {
            prompt.answer(platform::PromptAnswer::Yes);
            page->cmdDelete->click();
        } else if (c.press == Press::Refresh) {
            page->cmdRefresh->click();
        } else {
            type(page->txtFields[3], QStringLiteral("Veli"));
            page->cmdUpdate->click();
        }
        QStringList said;
        if (*c.asked)
            said << QString::fromUtf8(c.asked);
        said << QString::fromUtf8(c.failed) + QStringLiteral(": ") + databaseFile() + QStringLiteral(" (")
                    + QString::fromUtf8(c.inUse) + QStringLiteral(")");
        EXPECT_EQ(prompt.shown, said);
        EXPECT_EQ(waits, 1);
    }
    // The panel and the grid stay on the user, who is still there.
    EXPECT_EQ(page->txtFields[1]->text(), QString::number(Shown));
    EXPECT_EQ(page->txtFields[3]->text(), c.press == Press::Save ? QStringLiteral("Veli") : QStringLiteral("A%1").arg(Shown));
    EXPECT_EQ(selectedRow(), Shown - 1);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM Users")), QStringList{QString::number(Users)});

    // Typed after the refusal and saved once the lock has gone: written to that user.
    prompt.shown.clear();
    type(page->txtFields[4], QStringLiteral("Yeni"));
    page->cmdUpdate->click();
    EXPECT_EQ(prompt.shown, QStringList());
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM Users WHERE Soyadi = 'Yeni'")),
              QStringList{QString::number(Shown)});
    // A name typed before a refused Save is written with it.
    if (c.press == Press::Save) {
        EXPECT_EQ(column(QStringLiteral("SELECT ID FROM Users WHERE Adi = 'Veli'")),
                  QStringList{QString::number(Shown)});
    }
    EXPECT_EQ(page->txtFields[4]->text(), QStringLiteral("Yeni"));
    EXPECT_EQ(selectedRow(), Shown - 1);
}

const char *const TurkishInUse = "Veritabanı başka bir program tarafından kullanılıyor";
const char *const EnglishInUse = "The database is in use by another program";
const char *const TurkishDeleteQuestion =
    "Bu kullanıcıyı silmek istiyor musunuz?\r\nNOT: Kullanıcı cihazlardan da silinmelidir!";
const char *const EnglishDeleteQuestion =
    "Do you want to delete this user?\r\nNOTE: The user must also be deleted from the readers!";

const LongLockCase kLongLocks[] = {
    {"TurkishDelete", 0, Press::Delete, TurkishDeleteQuestion, "Kullanıcı silinemedi", TurkishInUse},
    {"EnglishDelete", 1, Press::Delete, EnglishDeleteQuestion, "The user could not be deleted", EnglishInUse},
    {"TurkishRefresh", 0, Press::Refresh, "", "Kullanıcı okunamadı", TurkishInUse},
    {"EnglishRefresh", 1, Press::Refresh, "", "The user could not be read", EnglishInUse},
    {"TurkishSave", 0, Press::Save, "", "Kayıt yapılamadı", TurkishInUse},
    {"EnglishSave", 1, Press::Save, "", "The record could not be saved", EnglishInUse},
};

INSTANTIATE_TEST_SUITE_P(Presses, UsersLongLock, ::testing::ValuesIn(kLongLocks), testsupport::caseName);

} // namespace
