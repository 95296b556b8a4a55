// The access-record tab as the main window wires it: the download grows the grid's count and
// shows the newest record first, through the window's own connect step.

#include "admin/devices/SettingsPage.h"
#include "admin/login/LoginTable.h"
#include "admin/login/frmPassword.h"
#include "admin/records/RecordsPage.h"
#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "platform/db/Recordset.h"
#include "reader/link/ReaderLink.h"
#include "suite/DeviceRec.h"
#include "suite/Devices.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestClock.h"
#include "tests/support/fake/FakeOfflineStream.h"
#include "tests/support/fake/FakeReader.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr qint32 AdminPassword = 2468;

class RecordsTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        scopedClock = std::make_unique<testsupport::ScopedClock>(clock);
        ASSERT_TRUE(settingsDir.isValid());
        appdb::startWithCleanSettings(settingsDir.path(), QStringLiteral("CardAdminTests"),
                                      AdminPassword);
        ASSERT_TRUE(folder.copyFromProgram(QStringLiteral("TQ200IP_DB10.mdb")));
        ASSERT_TRUE(folder.copyFromProgram(QStringLiteral("TQ-200_Lang.mdb")));
        ASSERT_TRUE(fake.listen());

        start = std::make_unique<ProgramStart>(folder.path());
        start->setLoginHook([](Language &language, LoginTable &table, LoginState &state,
                               QWidget *parent) {
            frmPassword dialog(language, table, state, parent);
            dialog.txtUserName->setText(QStringLiteral("admin"));
            dialog.txtPassword->setText(QString::number(AdminPassword));
            dialog.cmdOK_Click();
            return state.LoggedIn == 1;
        });
        ASSERT_TRUE(start->begin());
        start->splashFinished();
        window = start->mainWindow();
        ASSERT_NE(window, nullptr);
        DeviceRec &rec = *window->devices().record(1);
        rec.Active = 1;
        rec.PortType = 1;
        DeviceRec::setText(rec.IPAddress, QStringLiteral("127.0.0.1"));
        rec.TCPPort = fake.tcpPort();
        window->settingsPage()->ShowDeviceSettings(1);
        window->recordsPage()->setDownloadPause(0);
    }

    QTemporaryDir settingsDir;
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    // The end of the record stream is a silence: waited in simulated time.
    testsupport::TestClock clock;
    std::unique_ptr<testsupport::ScopedClock> scopedClock;
    testsupport::FakeReader fake;
    std::unique_ptr<ProgramStart> start;
    frmMain *window = nullptr;
};

TEST_F(RecordsTab, DownloadGrowsTheCountAndShowsTheNewestFirst)
{
    testsupport::FakeOfflineStream streamer(fake);
    const QDateTime first(QDate(2030, 5, 6), QTime(7, 0, 0));
    // A few thousand older passes, then the three of the morning.
    constexpr int Older = 2997;
    for (int i = Older; i >= 1; --i)
        fake.reader(1)->offlineRecords << testsupport::FakeOfflineStream::record(
            1, 1, quint32(1000 + i), first.addSecs(-60 * i));
    fake.reader(1)->offlineRecords << testsupport::FakeOfflineStream::record(1, 1, 123, first)
                                   << testsupport::FakeOfflineStream::record(1, 2, 124, first.addSecs(60))
                                   << testsupport::FakeOfflineStream::record(1, 1, 125, first.addSecs(30));
    RecordsPage *page = window->recordsPage();
    EXPECT_TRUE(window->frSettings[4]->isAncestorOf(page));
    EXPECT_TRUE(page->Frame1->isAncestorOf(window->grdAccessDatas));
    EXPECT_EQ(window->lblRecordCounter, page->lblRecordCounter);
    const int before = window->lblRecordCount->text().toInt();
    window->TabMain->setCurrentIndex(4);
    // The bar while the job runs: its value of its maximum, and whether the status line and
    // the step text read as they do in an enabled window.
    QList<QPair<int, int>> bar;
    bool readable = true;
    QObject::connect(window->PrBar, &QProgressBar::valueChanged, window, [&](int value) {
        bar << qMakePair(value, window->PrBar->maximum());
        for (QWidget *w : {static_cast<QWidget *>(window->lblStatus), static_cast<QWidget *>(page->lblProcess),
                           static_cast<QWidget *>(window->PrBar)}) {
            const QPalette p = w->palette();
            readable = readable && !w->isEnabled()
                && p.color(QPalette::Disabled, QPalette::WindowText) == p.color(QPalette::Active, QPalette::WindowText)
                && p.color(QPalette::Disabled, QPalette::Highlight) == p.color(QPalette::Active, QPalette::Highlight);
        }
    });

    page->cmdReadData->click();

    // Working with no count while the records come, then stored against their total.
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.first(), qMakePair(0, 0));
    EXPECT_TRUE(bar.contains(qMakePair(Older + 3, Older + 3)));
    EXPECT_TRUE(std::any_of(bar.cbegin(), bar.cend(),
                            [](const QPair<int, int> &b) { return b.first > 0 && b.first < Older + 3 && b.second == Older + 3; }));
    EXPECT_TRUE(readable);
    EXPECT_TRUE(window->PrBar->isHidden());

    EXPECT_EQ(fake.framesWith("DD"), QList<QByteArray>{"%DD001**\r"});
    EXPECT_EQ(fake.framesWith("EM"), QList<QByteArray>{"%EM001**\r"});
    EXPECT_EQ(page->lblProcess->text(),
              QStringLiteral("İşlem Tamamlandı, Offline Kayıtlar Silindi... Cihaz No:  1"));
    EXPECT_EQ(window->lblRecordCount->text().toInt(), before + Older + 3);
    const platform::db::Recordset &view = window->data().AccessDatasView;
    EXPECT_EQ(view.valueAt(0, view.fieldIndex(QStringLiteral("Kart ID"))).toInt(), 124);
    EXPECT_TRUE(window->lblStatus->text().isEmpty());
    EXPECT_FALSE(window->link().busy().isBusy());
    EXPECT_TRUE(window->isEnabled());
}

} // namespace
