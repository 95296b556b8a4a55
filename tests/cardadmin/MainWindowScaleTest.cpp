// The main window over a year of records: its load, the records page's refresh after a
// download, the users page's refresh and its search read the rows they show (and a count), not
// the tables.

#include "admin/login/frmPassword.h"
#include "admin/devices/SettingsPage.h"
#include "admin/personnel/UsersPage.h"
#include "admin/personnel/frmParameter.h"
#include "admin/records/RecordsPage.h"
#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "platform/db/Connection.h"
#include "platform/grid/RecordsetModel.h"
#include "suite/DeviceRec.h"
#include "suite/Devices.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/LoopbackReader.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestClock.h"
#include "tests/support/fake/FakeOfflineStream.h"
#include "tests/support/fake/FakeReader.h"
#include "tests/support/fake/FakeRecordMemory.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

constexpr qint32 AdminPassword = 2468;
constexpr int Users = 60000;
constexpr int Records = 300000;
// What a step may read beyond what the tables hold: the first pages of the grids, the small
// tables (groups, lookups, logins) and a download's own lookups.
constexpr qint64 RowsBound = 5000;

// Users 1..60,000 with cards 1,000,000 + 7 x ID, and the access records over a year.
bool fill(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    const char *sql =
        "PRAGMA synchronous = OFF; BEGIN;"
        "INSERT INTO Users (ID, \"Kart ID\", Adi, Soyadi, Sifre) WITH RECURSIVE n(x) AS (SELECT 1 "
        "UNION ALL SELECT x + 1 FROM n WHERE x < 60000) SELECT x, 1000000 + 7 * x, 'Ad' || x, "
        "'Soyad' || x, 1000 + x FROM n;"
        "INSERT INTO AccessDatas (ID, \"Kart ID\", \"Cihaz ID\", \"Gecis Tipi\", Tarih) WITH RECURSIVE "
        "n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300000) SELECT x % 60000, "
        "1000000 + 7 * (x % 60000), 1 + x % 9, 1 + x % 2, datetime('2025-01-01 00:00:00', '+' || "
        "(x * 97) || ' seconds') FROM n;"
        "COMMIT;";
    const bool ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

class MainWindowAtScale : public ::testing::Test {
protected:
    void SetUp() override
    {
        scopedClock = std::make_unique<testsupport::ScopedClock>(clock);
        ASSERT_TRUE(settingsDir.isValid());
        appdb::startWithCleanSettings(settingsDir.path(), QStringLiteral("CardAdminTests"), AdminPassword);
        ASSERT_TRUE(folder.copyFromProgram(QStringLiteral("TQ200IP_DB10.mdb")));
        ASSERT_TRUE(folder.copyFromProgram(QStringLiteral("TQ-200_Lang.mdb")));
        ASSERT_TRUE(fill(folder.file(QStringLiteral("TQ200IP_DB10.mdb"))));
        ASSERT_TRUE(fake.listen());
        testsupport::FakeRecordMemory::install(fake);

        start = std::make_unique<ProgramStart>(folder.path());
        start->setLoginHook(appdb::loginAs(QStringLiteral("admin"), QString::number(AdminPassword)));
        ASSERT_TRUE(start->begin());
        start->splashFinished();
        window = start->mainWindow();
        ASSERT_NE(window, nullptr);
        window->show();
        QCoreApplication::processEvents();
    }

    // Rows the main database's statements returned since the last call.
    qint64 rowsRead()
    {
        const qint64 now = window->data().MainConnection.readCount().rows;
        const qint64 read = now - lastRows;
        lastRows = now;
        return read;
    }

    QTemporaryDir settingsDir;
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    testsupport::TestClock clock;
    std::unique_ptr<testsupport::ScopedClock> scopedClock;
    testsupport::FakeReader fake;
    std::unique_ptr<ProgramStart> start;
    frmMain *window = nullptr;
    qint64 lastRows = 0;
};

TEST_F(MainWindowAtScale, LoadDownloadRefreshAndUsersRefreshReadWhatTheyShow)
{
    // The load, up to the shown window.
    EXPECT_LE(rowsRead(), RowsBound) << "the main window's load";

    // Every page shown once; the records page with its record count.
    for (int tab = 0; tab < frmMain::PageCount; ++tab) {
        window->TabMain->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    EXPECT_LE(rowsRead(), RowsBound) << "the pages shown";
    EXPECT_EQ(window->lblRecordCount->text().toInt(), Records);

    // A download of 100 records: stored, the grid refreshed, the reader erased.
    testsupport::setLoopbackReader(*window->devices().record(1), fake.tcpPort());
    window->settingsPage()->ShowDeviceSettings(1);
    testsupport::FakeOfflineStream streamer(fake);
    const QDateTime first(QDate(2026, 5, 6), QTime(7, 0, 0));
    for (int i = 0; i < 100; ++i)
        fake.reader(1)->offlineRecords
            << testsupport::FakeOfflineStream::record(1, 1, quint32(1000007 + 7 * i), first.addSecs(i));
    RecordsPage *page = window->recordsPage();
    page->setDownloadPause(0);
    window->TabMain->setCurrentIndex(4);
    page->cmdReadData->click();
    EXPECT_EQ(fake.framesWith("EM"), QList<QByteArray>{"%EM001**\r"});
    EXPECT_EQ(window->lblRecordCount->text().toInt(), Records + 100);
    EXPECT_LE(rowsRead(), RowsBound) << "the download and the refresh";

    // The users page's refresh over 60,000 users.
    window->TabMain->setCurrentIndex(1);
    window->usersPage()->cmdRefresh->click();
    QCoreApplication::processEvents();
    EXPECT_LE(rowsRead(), RowsBound) << "the users refresh";
    EXPECT_EQ(window->data().UsersView.recordCount(), Users);
}

// "Ara" for the last of 60,000 users, Enter and "Seç": the dialog and the users page land on
// him reading the pages around him, not the users before him; "Güncelle" with him selected
// keeps him the same way; his number and surname, wider than the first users', are shown whole.
TEST_F(MainWindowAtScale, UsersSearchAndRefreshReadThePageOfTheUserFound)
{
    window->TabMain->setCurrentIndex(frmMain::UsersPageIndex);
    QCoreApplication::processEvents();
    UsersPage *page = window->usersPage();
    const QString last = QString::number(Users);
    const QString surname = QStringLiteral("Soyad") + last;
    auto wholeIn = [](const QTableView *grid, int column, const QString &text) {
        return grid->horizontalHeader()->sectionSize(column) >= QFontMetrics(grid->font()).horizontalAdvance(text);
    };
    rowsRead();

    qint64 searchRead = -1;
    int dialogRow = -1;
    bool dialogWhole = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<frmParameter *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->cmbSearchCriter->setCurrentIndex(dialog->cmbSearchCriter->findText(QStringLiteral("ID")));
        dialog->txtSearchText->setText(last);
        QTest::keyClick(dialog->txtSearchText, Qt::Key_Return);
        QCoreApplication::processEvents();
        searchRead = rowsRead();
        dialogRow = dialog->datSearch->currentRow();
        dialogWhole = wholeIn(dialog->grdSearch, 0, last) && wholeIn(dialog->grdSearch, 3, surname);
        dialog->cmdSelect->click();
    });
    page->cmdFind->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogRow, Users - 1);
    EXPECT_LE(searchRead, RowsBound) << "the search";
    EXPECT_TRUE(dialogWhole) << "the dialog's ID and Soyadi columns";
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.last().toStdString();
    EXPECT_EQ(page->txtFields[1]->text(), last);
    EXPECT_EQ(page->datUsersDisplay->currentRow(), Users - 1);
    EXPECT_LE(rowsRead(), RowsBound) << "the pick";
    EXPECT_TRUE(wholeIn(page->grdRecords, 0, last)) << "the ID column";
    EXPECT_TRUE(wholeIn(page->grdRecords, 3, surname)) << "the Soyadi column";

    page->cmdRefresh->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->txtFields[1]->text(), last);
    EXPECT_EQ(page->datUsersDisplay->currentRow(), Users - 1);
    EXPECT_EQ(window->data().UsersRecordset.absolutePosition(), Users);
    EXPECT_LE(rowsRead(), RowsBound) << "the refresh";
    EXPECT_TRUE(wholeIn(page->grdRecords, 0, last)) << "the ID column after the refresh";
}

} // namespace
