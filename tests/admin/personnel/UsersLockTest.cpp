// The users page while another program holds the database, on 3,000 users: the grid scrolled
// to rows it could not read shows them empty; a click on one of them (or on a row it shows)
// brings the panel to the user clicked once the lock has gone (the reads wait for it), or, when
// the lock outlasts the wait, says why and leaves grid and panel on the user they showed. Save
// then writes the user the grid shows, and the grid fills in after each lock.

#include "PersonnelFixture.h"

#include "admin/personnel/UsersPage.h"
#include "platform/db/LockWait.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "tests/support/CaseName.h"
#include "tests/support/HeldDatabase.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <optional>

using platform::db::LockWait;
using platform::db::Recordset;

namespace {

constexpr int Users = 3000;

struct LockCase {
    const char *name;
    int languageIndex; // 0 Turkish, 1 English
    bool outlasts;     // the lock outlasts the wait, else it goes while the click's read waits
    bool rowShown;     // a row the grid read before the lock is clicked, else one it could not
    const char *unread; // the message of a user that could not be read: "<text>: <file> (<why>)"
    const char *inUse;
};

using testsupport::PrintTo;

class UsersLock : public ShownUsersPageTest<LockCase> {
protected:
    void SetUp() override
    {
        PersonnelFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(showPage(Users));
    }

    platform::grid::RecordsetModel *model() const { return page->datUsersDisplay; }
    QVariant cell(int row) const { return model()->data(model()->index(row, 0)); }

    // The rows the grid shows now.
    QList<int> visibleRows() const
    {
        QList<int> rows;
        QTableView *grid = page->grdRecords;
        const int first = grid->rowAt(0);
        int last = grid->rowAt(grid->viewport()->height() - 1);
        if (last < 0)
            last = model()->rowCount() - 1;
        for (int r = first; r >= 0 && r <= last; ++r)
            rows << r;
        return rows;
    }
};

TEST_P(UsersLock, AClickDuringALockShowsTheUserClickedOrSaysWhyAndSaveWritesTheUserTheGridShows)
{
    const LockCase &c = GetParam();
    std::optional<testsupport::BusyTimeout> shortWait;
    if (c.outlasts)
        shortWait.emplace(300);
    int shownId = 1;
    // Two locks in one run: the grid scrolled to the middle, then further down; or its first
    // rows clicked, read before each lock.
    for (const double scrolled : {0.5, 0.75}) {
        SCOPED_TRACE(scrolled);
        testsupport::HeldDatabase held(databaseFile());
        ASSERT_TRUE(held.held());
        QSignalSpy fetchable(&data->UsersView, &Recordset::rowsFetchable);
        int row = int(scrolled * 20);
        if (c.rowShown) {
            page->grdRecords->scrollToTop();
            QCoreApplication::processEvents();
            EXPECT_EQ(cell(row).toInt(), row + 1);
        } else {
            QScrollBar *bar = page->grdRecords->verticalScrollBar();
            bar->setValue(int(bar->maximum() * scrolled));
            QCoreApplication::processEvents();
            row = page->grdRecords->rowAt(page->grdRecords->viewport()->height() / 2);
            ASSERT_GT(row, 100);
            // The paint met the lock: the row shows empty.
            EXPECT_FALSE(cell(row).isValid());
        }

        // The other program lets go once the click's read has waited a while (painted).
        const LockWait::Observe observe([&](int waitedMs) {
            if (!c.outlasts && waitedMs >= 250)
                held.release();
        });
        const QRect place = page->grdRecords->visualRect(model()->index(row, 1));
        QTest::mouseClick(page->grdRecords->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        QCoreApplication::processEvents();

        QStringList said;
        if (c.outlasts)
            said << QString::fromUtf8(c.unread) + QStringLiteral(": ") + databaseFile() + QStringLiteral(" (")
                        + QString::fromUtf8(c.inUse) + QStringLiteral(")");
        else
            shownId = row + 1;
        EXPECT_EQ(prompt.shown, said);
        EXPECT_EQ(page->txtFields[1]->text(), QString::number(shownId));
        EXPECT_EQ(selectedRow(), shownId - 1);
        EXPECT_EQ(data->UsersView.absolutePosition(), shownId);
        EXPECT_EQ(data->UsersRecordset.value(QStringLiteral("ID")).toInt(), shownId);
        held.release();

        // The grid fills in: the rows it shows read their users.
        QDeadlineTimer deadline(10000);
        while (!c.rowShown && fetchable.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_TRUE(c.rowShown || !fetchable.isEmpty());
        for (int r : visibleRows())
            EXPECT_EQ(cell(r).toInt(), r + 1) << "row " << r;

        // The surname edited and saved: the user the grid shows has it, no one else.
        const QString surname = QStringLiteral("Soyad%1").arg(int(scrolled * 100));
        page->txtFields[4]->setText(surname);
        emit page->txtFields[4]->textEdited(surname);
        prompt.shown.clear();
        page->cmdUpdate->click();
        EXPECT_EQ(prompt.shown, QStringList());
        EXPECT_EQ(column(QStringLiteral("SELECT ID FROM Users WHERE Soyadi = '%1'").arg(surname)),
                  QStringList{QString::number(shownId)});
        EXPECT_EQ(page->txtFields[1]->text(), QString::number(shownId));
    }
}

const char *const TurkishUnread = "Kullanıcı okunamadı";
const char *const TurkishInUse = "Veritabanı başka bir program tarafından kullanılıyor";

const LockCase kLocks[] = {
    {"TurkishLockGoes", 0, false, false, "", ""},
    {"EnglishLockGoes", 1, false, false, "", ""},
    {"TurkishLockOutlasts", 0, true, false, TurkishUnread, TurkishInUse},
    {"EnglishLockOutlasts", 1, true, false, "The user could not be read", "The database is in use by another program"},
    {"RowShownLockGoes", 0, false, true, "", ""},
    {"RowShownLockOutlasts", 0, true, true, TurkishUnread, TurkishInUse},
};

INSTANTIATE_TEST_SUITE_P(Locks, UsersLock, ::testing::ValuesIn(kLocks), testsupport::caseName);

} // namespace
