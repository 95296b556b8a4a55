// The access-record tab as the main window wires it: the download grows the grid's count and
// shows the newest record first, through the window's own connect step. And one reader job at a
// time: a download holds the link against the pass-counter window, a window waiting on a reader
// is closed only after its command, and choosing a reader in the device list drops a link open
// to another reader. And one program at a time on a reader: a download and LogCollector, run in
// a process of its own, on the same reader.

#include "admin/devices/SettingsPage.h"
#include "admin/devices/SingleCommands.h"
#include "admin/records/counters/frmAccessCounter.h"
#include "admin/transfer/TransferButtons.h"
#include "platform/db/Connection.h"
#include "reader/link/AccessFileLock.h"
#include "reader/link/LinkJob.h"
#include "admin/login/LoginTable.h"
#include "admin/login/frmPassword.h"
#include "admin/personnel/frmParameter.h"
#include "admin/personnel/UsersPage.h"
#include "admin/records/RecordsPage.h"
#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "suite/Language.h"
#include "suite/ProgConfig.h"
#include "platform/db/Recordset.h"
#include "reader/link/ReaderLink.h"
#include "suite/DeviceRec.h"
#include "suite/Devices.h"
#include "tests/support/OffscreenChild.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/DiskFillsAfterCommit.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/RawValues.h"
#include "tests/support/LoopbackReader.h"
#include "tests/support/ScreenOfSize.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestClock.h"
#include "tests/support/WindowFit.h"
#include "tests/support/fake/FakeOfflineStream.h"
#include "tests/support/fake/FakeReader.h"
#include "tests/support/fake/FakeRecordMemory.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QProcess>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QNetworkDatagram>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr qint32 AdminPassword = 2468;

using testsupport::FakeFault;
using testsupport::FakeOfflineStream;
using testsupport::FakeReader;

// The program started as the administrator over a database with one user; reader 1 on one fake
// line and reader 2 on another, both over TCP; the page shows reader 1.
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
        {
            platform::db::Connection db;
            ASSERT_TRUE(db.open(folder.file(QStringLiteral("TQ200IP_DB10.mdb"))));
            ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) "
                                                "VALUES (7, 700, 'Ayşe', 'Kaya')")),
                      1);
        }
        for (FakeReader *line : {&fake, &readerTwo}) {
            ASSERT_TRUE(line->listen());
            testsupport::FakeRecordMemory::install(*line);
        }
        readerTwo.removeReader(1);
        readerTwo.addReader(2);
        if (languageIndex() != 0) {
            ProgConfigRecord config;
            config.LanguageIndex = qint16(languageIndex());
            ASSERT_TRUE(SaveProgConfig(folder.path(), config));
        }

        start = std::make_unique<ProgramStart>(folder.path());
        start->setLoginHook(appdb::loginAs(QStringLiteral("admin"), QString::number(AdminPassword)));
        ended = std::make_unique<QSignalSpy>(start.get(), &ProgramStart::ended);
        ASSERT_TRUE(start->begin());
        start->splashFinished();
        window = start->mainWindow();
        ASSERT_NE(window, nullptr);
        tcpReader(1, fake);
        tcpReader(2, readerTwo);
        window->settingsPage()->ShowDeviceSettings(1);
        window->recordsPage()->setDownloadPause(0);
    }

    // The language the program starts in.
    virtual int languageIndex() const { return 0; }

    void tcpReader(int number, const FakeReader &line)
    {
        testsupport::setLoopbackReader(*window->devices().record(number), line.tcpPort());
    }

    // A few thousand records in reader 1.
    static constexpr int Records = 3000;
    void fillReaderOne()
    {
        const QDateTime first(QDate(2030, 5, 6), QTime(7, 0, 0));
        for (int i = 0; i < Records; ++i)
            fake.reader(1)->offlineRecords
                << FakeOfflineStream::record(1, 1, quint32(5000 + i), first.addSecs(i));
    }

    qint64 accessRows()
    {
        platform::db::Recordset rs;
        rs.open(window->data().MainConnection, QStringLiteral("Select * From AccessDatas"));
        return rs.recordCount();
    }

    frmAccessCounter *openCounters()
    {
        window->mnuAccessCounters->trigger();
        return window->accessCounterWindow();
    }

    // A backup can be made (its folder is there), and another program's write on other, not
    // ended, holds up its purge until other's transaction ends.
    void holdUpABackupsPurge(platform::db::Connection &other)
    {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Yedek")));
        ASSERT_TRUE(other.open(folder.file(QStringLiteral("TQ200IP_DB10.mdb"))));
        ASSERT_TRUE(other.beginTrans());
        ASSERT_GE(other.execute(QStringLiteral("Delete * From AccessDatas Where [Kart ID] = -1")), 0);
    }

    // Runs handler once, when line has received a frame with these letters.
    void onFrame(FakeReader &line, const QByteArray &letters, std::function<void()> handler)
    {
        auto done = std::make_shared<bool>(false);
        QObject::connect(&line, &FakeReader::frameReceived, window,
                         [letters, handler, done](const QByteArray &frame) {
                             if (*done || frame.mid(1, 2) != letters)
                                 return;
                             *done = true;
                             handler();
                         });
    }

    // LogCollector's run in a process of its own over the program folder, with reader 1 alone
    // in Config.cfg.
    void startCollector(QProcess &child)
    {
        Devices devices;
        *devices.record(1) = *window->devices().record(1);
        ASSERT_TRUE(devices.save(folder.path()));
        ASSERT_TRUE(testsupport::startOffscreen(child, QStringLiteral(COLLECTOR_CHILD),
                                                {folder.path(), QStringLiteral("2030-05-07T09:00:00")}));
    }

    // The page's waits for the other program, on the test clock that runs ahead of the other
    // program's real time: long enough for it to end first.
    void waitLongForOtherPrograms()
    {
        constexpr qint64 Day = 24 * 3600 * 1000;
        window->recordsPage()->setFileWaitMs(Day);
        window->recordsPage()->setReaderWaitMs(Day);
    }

    // Serves the fake readers (for the other process too) until done holds; false after two
    // minutes of real time.
    bool serveUntil(const std::function<bool()> &done)
    {
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < 120000)
            clock.waitFor(done, 100);
        return done();
    }

    // Calls check every 100 ms of the test clock, while the page waits too, until it returns true.
    void every100ms(const std::function<bool()> &check)
    {
        testsupport::TestClock::singleShot(100, window, [this, check] {
            if (!check())
                every100ms(check);
        });
    }

    // The lines of an access-record text file.
    qsizetype fileLines(const char *name) const
    {
        QFile file(folder.file(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().count("\r\n") : -1;
    }

    // Every layout the window has asked for, done.
    static void settleLayouts()
    {
        for (int round = 0; round < 2; ++round) {
            for (int pass = 0; pass < 8; ++pass)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir settingsDir;
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    // The end of the record stream is a silence: waited in simulated time.
    testsupport::TestClock clock;
    std::unique_ptr<testsupport::ScopedClock> scopedClock;
    testsupport::FakeReader fake;
    testsupport::FakeReader readerTwo;
    std::unique_ptr<ProgramStart> start;
    std::unique_ptr<QSignalSpy> ended;
    frmMain *window = nullptr;
};

TEST_F(RecordsTab, DownloadGrowsTheCountAndShowsTheNewestFirst)
{
    FakeOfflineStream streamer(fake);
    // The reader sends a chunk every 10 ms.
    streamer.setGapMs(10);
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
    // The bar while the job runs: its value of its maximum with the step text of the moment,
    // and whether the status line and the step text read as they do in an enabled window.
    struct Bar {
        int value;
        int maximum;
        QString step;
    };
    QList<Bar> bar;
    bool readable = true;
    QObject::connect(window->PrBar, &QProgressBar::valueChanged, window, [&](int value) {
        bar << Bar{value, window->PrBar->maximum(), page->lblProcess->text()};
        for (QWidget *w : {static_cast<QWidget *>(window->lblStatus), static_cast<QWidget *>(page->lblProcess),
                           static_cast<QWidget *>(window->PrBar)}) {
            const QPalette p = w->palette();
            readable = readable && !w->isEnabled()
                && p.color(QPalette::Disabled, QPalette::WindowText) == p.color(QPalette::Active, QPalette::WindowText)
                && p.color(QPalette::Disabled, QPalette::Highlight) == p.color(QPalette::Active, QPalette::Highlight);
        }
    });

    page->cmdReadData->click();

    // The records count against the reader's total while they come, the bar full when the
    // last has come; then the stored ones count against it.
    constexpr int Total = Older + 3;
    QList<Bar> receiving;
    QList<Bar> storing;
    for (const Bar &b : std::as_const(bar)) {
        if (b.step.startsWith(QStringLiteral("Offline Kayıtlar Alınıyor... Cihaz No:  1, Kayıt: ")))
            receiving << b;
        else if (b.step.startsWith(QStringLiteral("Offline Kayıtlar Veritabanına Ekleniyor")))
            storing << b;
        else
            continue;
        EXPECT_EQ(b.maximum, Total) << b.step.toStdString();
    }
    ASSERT_GE(receiving.size(), 3);
    EXPECT_EQ(receiving.first().value, 0);
    for (qsizetype i = 1; i < receiving.size(); ++i) {
        EXPECT_GT(receiving[i].value, receiving[i - 1].value);
        EXPECT_TRUE(receiving[i].step.contains(QStringLiteral("Kayıt: %1 / %2,").arg(receiving[i].value).arg(Total)))
            << receiving[i].step.toStdString();
    }
    EXPECT_EQ(receiving.last().value, Total);
    ASSERT_FALSE(storing.isEmpty());
    EXPECT_TRUE(std::any_of(storing.cbegin(), storing.cend(),
                            [](const Bar &b) { return b.value > 0 && b.value < Total; }));
    EXPECT_EQ(storing.last().value, Total);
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

// A download whose text lines the disk refused after its rows were committed: on a 1280 x 1024
// screen the long result line wraps within the records page, whole, saying that the lines
// follow at the next download; the page does not scroll sideways, and its buttons stay in view.
class LongResultInLanguage : public RecordsTab, public ::testing::WithParamInterface<int> {
protected:
    int languageIndex() const override { return GetParam(); }
};

TEST_P(LongResultInLanguage, WrapsWithinThePageAndItsButtonsStayInView)
{
    if (!testsupport::onScreenOfSize(QSize(1280, 1024)))
        return;
    FakeOfflineStream streamer(fake);
    fillReaderOne();
    RecordsPage *page = window->recordsPage();
    window->show();
    window->TabMain->setCurrentIndex(frmMain::RecordsPageIndex);
    settleLayouts();
    {
        testsupport::DiskFillsAfterCommit disk(folder.file(QStringLiteral("TQ200IP_DB10.mdb")), accessRows());
        page->cmdReadData->click();
        ASSERT_TRUE(disk.filled());
    }
    settleLayouts();

    const QString pending = start->language().Translate(
        QStringLiteral("Kayıtlar cihazda duruyor, satırları bir sonraki alımda yazılacak"));
    ASSERT_TRUE(page->lblProcess->text().endsWith(pending)) << page->lblProcess->text().toStdString();
    auto *area = qobject_cast<QScrollArea *>(window->centralWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    const QRect view(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
    for (QWidget *w : {static_cast<QWidget *>(page->cmdDeleteLogs), static_cast<QWidget *>(page->cmdReportLogs),
                       static_cast<QWidget *>(page->cmdBackup), static_cast<QWidget *>(page->lblProcess)})
        EXPECT_TRUE(view.contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
            << w->objectName().toStdString() << " out of view";
    EXPECT_EQ(testsupport::cutCaptions(window).filter(QStringLiteral("lblProcess")), QStringList());
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, LongResultInLanguage, ::testing::Range(0, Language::LanguageCount),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return QString(Language::columnNames().at(info.param)).remove(u' ').toStdString();
                         });

// The counter window's read, asked for while the main window downloads, does not run: its
// button is disabled, its handler refuses, the main window stays busy, and the download stores
// every record before the reader is erased.
// The records page's grid is read when the page is first shown: with its count and its
// captions in the language chosen before.
TEST_F(RecordsTab, TheGridIsReadWhenItsPageIsFirstShown)
{
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->grdAccessDatas->model()->columnCount(), 0);
    EXPECT_TRUE(window->lblRecordCount->text().isEmpty());
    window->mnuChangeLanguage[1]->trigger();
    const QString date = start->language().Translate(QStringLiteral("Tarih"));
    ASSERT_NE(date, QStringLiteral("Tarih"));

    window->TabMain->setCurrentIndex(frmMain::RecordsPageIndex);
    QCoreApplication::processEvents();
    const QAbstractItemModel *model = window->grdAccessDatas->model();
    ASSERT_EQ(model->columnCount(), 12);
    EXPECT_EQ(model->headerData(11, Qt::Horizontal).toString(), date);
    EXPECT_EQ(window->lblRecordCount->text(), QStringLiteral("0"));
}

TEST_F(RecordsTab, ACounterCommandDuringADownloadDoesNotRun)
{
    FakeOfflineStream streamer(fake);
    fillReaderOne();
    frmAccessCounter *counters = openCounters();
    ASSERT_NE(counters, nullptr);
    const qint64 before = accessRows();

    bool buttonEnabled = true;
    bool mainEnabledAfter = true;
    onFrame(fake, "DD", [&] {
        buttonEnabled = counters->cmdReadSingleAccessCounter->isEnabled();
        counters->cmdReadSingleAccessCounter_Click();
        counters->cmdDeleteAllAccessCounters_Click();
        mainEnabledAfter = window->isEnabled();
    });
    window->recordsPage()->cmdReadData->click();

    EXPECT_FALSE(buttonEnabled);
    EXPECT_FALSE(mainEnabledAfter);
    EXPECT_TRUE(fake.framesWith("RP").isEmpty());
    EXPECT_TRUE(fake.framesWith("ES").isEmpty());
    EXPECT_EQ(prompt.shown.count(reader::LinkJob::inUseText()), 2);
    EXPECT_EQ(accessRows(), before + Records);
    EXPECT_EQ(fake.framesWith("EM"), QList<QByteArray>{"%EM001**\r"});
    EXPECT_TRUE(fake.reader(1)->offlineRecords.isEmpty());
    EXPECT_EQ(window->recordsPage()->lblProcess->text(),
              QStringLiteral("İşlem Tamamlandı, Offline Kayıtlar Silindi... Cihaz No:  1"));
    // The job is over: both windows take commands again.
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(counters->cmdReadSingleAccessCounter->isEnabled());
    EXPECT_FALSE(window->link().jobRunning());
}

// The counter window closed while its read waits for a late reply stays until the read has
// ended, shows the counters, and is gone afterwards.
TEST_F(RecordsTab, TheCounterWindowClosedWhileItsReadWaitsClosesAfterIt)
{
    fake.setFault("RP", FakeFault::late(4000));
    fake.setHandler("RP", [](const testsupport::FakeFrame &f, testsupport::FakeReaderState &) {
        return "$RP" + f.device + "003004005**\r";
    });
    frmAccessCounter *counters = openCounters();
    ASSERT_NE(counters, nullptr);
    QPointer<frmAccessCounter> guarded(counters);
    bool visibleAfterClose = false;
    onFrame(fake, "RP", [&] {
        counters->close();
        settle();
        visibleAfterClose = guarded && guarded->isVisible();
    });
    counters->cmdReadSingleAccessCounter->click();

    EXPECT_TRUE(visibleAfterClose);
    ASSERT_FALSE(guarded.isNull());
    EXPECT_EQ(counters->lblAccessCounter[0]->text(), QStringLiteral("3"));
    settle();
    settle();
    EXPECT_TRUE(guarded.isNull());
    EXPECT_EQ(window->accessCounterWindow(), nullptr);
}

// The main window closed during a download: the download stores every record and erases the
// reader, then the program ends.
TEST_F(RecordsTab, TheMainWindowClosedDuringADownloadEndsAfterIt)
{
    FakeOfflineStream streamer(fake);
    fillReaderOne();
    const qint64 before = accessRows();
    onFrame(fake, "DD", [&] { window->close(); });
    window->recordsPage()->cmdReadData->click();

    EXPECT_EQ(ended->count(), 0);
    EXPECT_EQ(accessRows(), before + Records);
    EXPECT_TRUE(fake.reader(1)->offlineRecords.isEmpty());
    settle();
    EXPECT_EQ(ended->count(), 1);
}

// After an all-readers group operation the page shows reader 2; a command for it opens the
// link to reader 2. Choosing reader 1 in the device list then closes that link, so the next
// command for reader 1 reaches reader 1.
TEST_F(RecordsTab, ChoosingAnotherReaderClosesALinkOpenToAnother)
{
    window->transferButtons()->cmdSendTimeZonesAllDevices->click();
    ASSERT_FALSE(fake.framesWith("TN").isEmpty());
    ASSERT_FALSE(readerTwo.framesWith("TN").isEmpty());
    ASSERT_EQ(window->settingsPage()->shownDeviceId(), 2);

    SingleCommands *commands = window->singleCommands();
    commands->cmdReceiveRTC->click();
    ASSERT_EQ(readerTwo.framesWith("UR"), QList<QByteArray>{"%UR002**\r"});
    ASSERT_TRUE(window->link().isOpenTo(2, false));

    window->FlexReader->setCurrentCell(0, 0); // reader 1
    window->settingsPage()->FlexReader_Click();
    EXPECT_FALSE(window->link().isOpen());
    EXPECT_EQ(window->link().PortState(), 2);

    commands->cmdReceiveRTC->click();
    EXPECT_EQ(fake.framesWith("UR"), QList<QByteArray>{"%UR001**\r"});
    EXPECT_EQ(readerTwo.framesWith("UR").size(), 1);
    EXPECT_TRUE(window->link().isOpenTo(1, false));
}

} // namespace

namespace {

// A download of reader 1 has its records and waits for the text files (held here) when
// LogCollector starts: LogCollector leaves the reader to it and says so. Each record is stored
// once, the reader counted, downloaded and erased once.
TEST_F(RecordsTab, LogCollectorLeavesAReaderThisProgramDownloads)
{
    FakeOfflineStream streamer(fake);
    fillReaderOne();
    waitLongForOtherPrograms();
    const qint64 before = accessRows();
    auto files = std::make_unique<reader::AccessFileLock>(folder.path());
    ASSERT_EQ(files->acquire(0), reader::AccessFileLock::Result::Held);
    QProcess child;
    bool started = false;
    QByteArray output;
    every100ms([&] {
        if (!started && !fake.framesWith("DD").isEmpty() && !streamer.streaming()) {
            startCollector(child);
            started = true;
        }
        // The files go once LogCollector's run is over, or as soon as it downloads too.
        if (started)
            output += child.readAllStandardOutput();
        if (!started
            || (!output.contains("RUN OVER\n") && child.state() != QProcess::NotRunning
                && fake.framesWith("DD").size() < 2))
            return false;
        files.reset();
        return true;
    });
    window->recordsPage()->cmdReadData->click();
    ASSERT_TRUE(started);
    // The reader left to this program needs attention: LogCollector's window stays until the
    // operator closes it.
    ASSERT_TRUE(serveUntil([&] {
        output += child.readAllStandardOutput();
        return output.contains("RUN OVER\n") || child.state() == QProcess::NotRunning;
    }));
    child.write("close\n");
    ASSERT_TRUE(serveUntil([&child] { return child.state() == QProcess::NotRunning; }));
    output += child.readAllStandardOutput();

    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Cihaz  1 : Bağlantı Kurulyor"),
                           QStringLiteral("Cihaz  1 : Başka bir program bu cihazdan kayıt alıyor"),
                           QStringLiteral("Kontrol edilmesi gereken cihazlar: 1"), QStringLiteral("RUN OVER"),
                           QStringLiteral("CLOSED BY OPERATOR")}));
    EXPECT_EQ(window->recordsPage()->lblProcess->text(),
              QStringLiteral("İşlem Tamamlandı, Offline Kayıtlar Silindi... Cihaz No:  1"));
    EXPECT_EQ(fake.framesWith("RC"), QList<QByteArray>{"%RC001**\r"});
    EXPECT_EQ(fake.framesWith("DD"), QList<QByteArray>{"%DD001**\r"});
    EXPECT_EQ(fake.framesWith("EM"), QList<QByteArray>{"%EM001**\r"});
    EXPECT_EQ(accessRows(), before + Records);
    EXPECT_EQ(fileLines("AccessFile.txt"), Records);
    EXPECT_EQ(fileLines("AccessFile2.txt"), Records);
    EXPECT_TRUE(fake.reader(1)->offlineRecords.isEmpty());
}

// LogCollector has downloaded reader 1 and waits for the text files (held here) when a download
// of the same reader is asked for: the download waits, its status saying so, while the window
// runs; once LogCollector has stored and erased the records it finds none. Each record is
// stored once, the reader downloaded and erased once.
TEST_F(RecordsTab, ADownloadWaitsForLogCollectorOnTheSameReader)
{
    FakeOfflineStream streamer(fake);
    fillReaderOne();
    waitLongForOtherPrograms();
    const qint64 before = accessRows();
    auto files = std::make_unique<reader::AccessFileLock>(folder.path());
    ASSERT_EQ(files->acquire(0), reader::AccessFileLock::Result::Held);
    QProcess child;
    startCollector(child);
    ASSERT_TRUE(serveUntil([&] { return !fake.framesWith("DD").isEmpty() && !streamer.streaming(); }));

    const QString waiting =
        QStringLiteral("Cihaz: 1 : Başka bir program bu cihazdan kayıt alıyor, bekleniyor...");
    QStringList statuses;
    bool busyWhileWaiting = false;
    every100ms([&] {
        const QString status = window->lblStatus->text();
        if (statuses.isEmpty() || statuses.last() != status)
            statuses << status;
        // The files go once the download waits, or as soon as it downloads too.
        if (status != waiting && fake.framesWith("DD").size() < 2)
            return false;
        busyWhileWaiting = !window->isEnabled() && !window->PrBar->isHidden();
        files.reset();
        return true;
    });
    window->recordsPage()->cmdReadData->click();
    ASSERT_TRUE(serveUntil([&child] { return child.state() == QProcess::NotRunning; }));

    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Cihaz  1 : Bağlantı Kurulyor"),
                           QStringLiteral("Cihaz  1 : Geçiş Verileri Alınıyor"),
                           QStringLiteral("Cihaz  1 : Geçiş Verileri Kaydediliyor"),
                           QStringLiteral("Cihaz  1 : Cihaz Geçiş Hafızası Siliniyor"),
                           QStringLiteral("Cihaz  1 : Cihaz Geçiş Hafızası Silindi"), QStringLiteral("RUN OVER")}));
    EXPECT_TRUE(statuses.contains(waiting)) << statuses.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(busyWhileWaiting);
    EXPECT_EQ(window->recordsPage()->lblProcess->text(), QStringLiteral("Kayıt Bulunamadı... Cihaz No:  1"));
    EXPECT_EQ(fake.framesWith("DD"), QList<QByteArray>{"%DD001**\r"});
    EXPECT_EQ(fake.framesWith("EM"), QList<QByteArray>{"%EM001**\r"});
    EXPECT_EQ(accessRows(), before + Records);
    EXPECT_EQ(fileLines("AccessFile.txt"), Records);
    EXPECT_EQ(fileLines("AccessFile2.txt"), Records);
    EXPECT_TRUE(fake.reader(1)->offlineRecords.isEmpty());
    EXPECT_TRUE(window->lblStatus->text().isEmpty());
    EXPECT_TRUE(window->isEnabled());
}

// ---- Waits for another program's lock ----

// Another program holds the database while the main window works on it, in each language:
// the status line says so in that language while the wait paints the window, the lock is let
// go only once that was painted, and the work ends as without the lock.
enum class LockedWork { Download, UsersSave };

struct LockedWorkCase {
    LockedWork work;
    int language;
};

std::vector<LockedWorkCase> lockedWorkCases()
{
    std::vector<LockedWorkCase> cases;
    for (const LockedWork work : {LockedWork::Download, LockedWork::UsersSave})
        for (int language = 0; language < Language::LanguageCount; ++language)
            cases.push_back({work, language});
    return cases;
}

class LockWaitInLanguage : public RecordsTab, public ::testing::WithParamInterface<LockedWorkCase> {
protected:
    int languageIndex() const override { return GetParam().language; }

    // How the status line starts while the program waits, in the program's language.
    QString waitShown() const
    {
        Language language(folder.path());
        EXPECT_TRUE(language.open());
        language.setLanguageIndex(GetParam().language);
        return language.Translate(QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor"))
               + QStringLiteral(", ") + language.Translate(QStringLiteral("BEKLEYİNİZ")) + QStringLiteral("... ");
    }

    // Another program takes the database from now on; it lets go once the main window was
    // painted with the wait in its status line.
    void holdUntilTheWaitIsPainted()
    {
        other = std::make_unique<testsupport::HeldDatabase>(folder.file(QStringLiteral("TQ200IP_DB10.mdb")));
        ASSERT_TRUE(other->held());
    }

    std::unique_ptr<testsupport::HeldDatabase> other;
};

TEST_P(LockWaitInLanguage, IsSaidInTheStatusLineAndTheWorkEndsOnceTheLockHasGone)
{
    const QString shown = waitShown();
    if (GetParam().language != 0)
        EXPECT_FALSE(shown.startsWith(QStringLiteral("Veritabanı"))) << shown.toStdString();
    QStringList paintedWhileHeld;
    testsupport::PaintWatch painted([&](QWidget *w) {
        if (w != window || !other || !other->held())
            return;
        paintedWhileHeld << window->lblStatus->text();
        if (window->lblStatus->text().startsWith(shown))
            other->release();
    });
    painted.watch(window);
    window->show();
    QCoreApplication::processEvents();
    const qint64 before = accessRows();

    if (GetParam().work == LockedWork::Download) {
        FakeOfflineStream streamer(fake);
        fillReaderOne();
        // The other program takes the database while the records come.
        onFrame(fake, "DD", [this] { holdUntilTheWaitIsPainted(); });
        window->recordsPage()->cmdReadData->click();
        EXPECT_EQ(accessRows(), before + Records);
        EXPECT_EQ(fake.framesWith("EM"), QList<QByteArray>{"%EM001**\r"});
    } else {
        UsersPage *users = window->usersPage();
        window->TabMain->setCurrentIndex(2);
        QCoreApplication::processEvents();
        users->txtFields[3]->setText(QStringLiteral("Deniz"));
        emit users->txtFields[3]->textEdited(QStringLiteral("Deniz"));
        holdUntilTheWaitIsPainted();
        users->cmdUpdate->click();
        platform::db::Recordset rs;
        ASSERT_TRUE(rs.open(window->data().MainConnection, QStringLiteral("Select Adi From Users Where ID = 7")));
        EXPECT_EQ(rs.value(QStringLiteral("Adi")).toString().trimmed(), QStringLiteral("Deniz"));
    }

    ASSERT_FALSE(paintedWhileHeld.isEmpty()) << "no paint while the lock was held";
    EXPECT_TRUE(paintedWhileHeld.last().startsWith(shown)) << paintedWhileHeld.last().toStdString();
    EXPECT_FALSE(other->held());
    EXPECT_FALSE(window->lblStatus->text().startsWith(shown));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->link().jobRunning());
}

INSTANTIATE_TEST_SUITE_P(Each, LockWaitInLanguage, ::testing::ValuesIn(lockedWorkCases()),
                         [](const ::testing::TestParamInfo<LockedWorkCase> &info) {
                             return std::string(info.param.work == LockedWork::Download ? "Download" : "UsersSave")
                                 + "_" + QString(Language::columnNames().at(info.param.language)).remove(u' ').toStdString();
                         });

// A users Save waiting for another program's lock paints what changes: the status line each
// time its count goes on; the page's other controls, which stay as they were, are painted
// once with the wait's first paint and not again.
TEST_F(RecordsTab, AWaitPaintsTheStatusLineAndNotTheUnchangedPage)
{
    // An operator's screen, on which the window's foot is in view.
    if (!testsupport::onScreenOfSize(QSize(1280, 1024)))
        return;
    window->show();
    window->TabMain->setCurrentIndex(frmMain::UsersPageIndex);
    QCoreApplication::processEvents();
    UsersPage *users = window->usersPage();
    users->txtFields[3]->setText(QStringLiteral("Deniz"));
    emit users->txtFields[3]->textEdited(QStringLiteral("Deniz"));
    QCoreApplication::processEvents();
    const QString waiting = QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor, BEKLEYİNİZ... ");

    testsupport::BusyTimeout deadline(10000);
    testsupport::HeldDatabase other(folder.file(QStringLiteral("TQ200IP_DB10.mdb")));
    ASSERT_TRUE(other.held());
    QStringList statusPainted;
    QStringList unchangedPainted;
    testsupport::PaintWatch painted([&](QWidget *w) {
        if (!other.held())
            return;
        if (w == window->lblStatus) {
            statusPainted << window->lblStatus->text();
            // The count has gone on once: the other program lets go.
            if (window->lblStatus->text() == waiting + QStringLiteral("1"))
                other.release();
        } else if (!statusPainted.isEmpty()
                   && (w == users->cmdRefresh || w == users->cmdFind || w == users->grdRecords->viewport())) {
            unchangedPainted << (w == users->grdRecords->viewport() ? QStringLiteral("grdRecords") : w->objectName());
        }
    });
    painted.watch(window);
    users->cmdUpdate->click();

    EXPECT_FALSE(other.held());
    EXPECT_TRUE(statusPainted.contains(waiting + QStringLiteral("0"))) << statusPainted.join(u'|').toStdString();
    EXPECT_TRUE(statusPainted.contains(waiting + QStringLiteral("1"))) << statusPainted.join(u'|').toStdString();
    EXPECT_TRUE(unchangedPainted.isEmpty()) << unchangedPainted.join(u',').toStdString();
    platform::db::Recordset rs;
    ASSERT_TRUE(rs.open(window->data().MainConnection, QStringLiteral("Select Adi From Users Where ID = 7")));
    EXPECT_EQ(rs.value(QStringLiteral("Adi")).toString().trimmed(), QStringLiteral("Deniz"));
}

// The backup button on a year of records as a site writes them (cards in the order people
// come, so the card and user indexes are scattered): the copy holds every row, the rows before
// the cutoff are purged and the later ones shown, and the table's indexes are as they were.
TEST_F(RecordsTab, ABackupOfAYearPurgesWhatTheCopyHoldsAndKeepsTheIndexes)
{
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Yedek")));
    const QString live = folder.file(QStringLiteral("TQ200IP_DB10.mdb"));
    const QString copy = folder.file(QStringLiteral("Yedek/Yedek-01_01_2024 - 000000.mdb"));
    using testsupport::rawValues;
    rawValues(live, "INSERT INTO AccessDatas (ID, \"Kart ID\", \"Cihaz ID\", \"Gecis Tipi\", Tarih) "
               "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 12003) "
               "SELECT x * 7919 % 6000, 1000000 + x * 7919 % 6000, 1, 1, CASE WHEN x > 12000 "
               "THEN '2024-02-0' || (x - 12000) || ' 08:00:00' ELSE strftime('%Y-%m-%d %H:%M:%S', "
               "'2023-06-01', '+' || x || ' minutes') END FROM n");
    const QString before = testsupport::rawIndexes(live);
    ASSERT_TRUE(before.contains(QStringLiteral("AccessDatasKartID")));
    const QString rowsBefore = rawValues(live, "SELECT COUNT(*) FROM AccessDatas");
    ASSERT_EQ(rowsBefore.toInt(), 12003);

    window->TabMain->setCurrentIndex(4);
    window->recordsPage()->cmdBackup->click();

    EXPECT_EQ(prompt.last(), QStringLiteral("Yedekleme işlemi tamamlandı"));
    EXPECT_EQ(rawValues(copy, "SELECT COUNT(*) FROM AccessDatas"), rowsBefore);
    EXPECT_EQ(rawValues(live, "SELECT Tarih FROM AccessDatas ORDER BY Tarih"),
              QStringLiteral("2024-02-01 08:00:00 | 2024-02-02 08:00:00 | 2024-02-03 08:00:00"));
    EXPECT_EQ(testsupport::rawIndexes(live), before);
    EXPECT_EQ(rawValues(live, "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(window->lblRecordCount->text().toInt(), 3);
    EXPECT_FALSE(window->link().jobRunning());
    EXPECT_TRUE(window->isEnabled());
}

// Backup with the pass-counter window open: while the copy and the purge run (the purge held up
// here by another program's write) the counter window's command is refused and the main window
// stays disabled; both take commands again once the backup has ended.
TEST_F(RecordsTab, TheCounterWindowWaitsForABackupToEnd)
{
    frmAccessCounter *counters = openCounters();
    ASSERT_NE(counters, nullptr);
    window->show();
    QCoreApplication::processEvents();
    platform::db::Connection other;
    ASSERT_NO_FATAL_FAILURE(holdUpABackupsPurge(other));

    bool checked = false;
    bool mainEnabled = true;
    bool counterButtonEnabled = true;
    bool stillDisabledAfterRefusal = false;
    // Runs while the backup's worker waits for the lock and the window paints its bar.
    QTimer::singleShot(50, window, [&] {
        checked = true;
        mainEnabled = window->isEnabled();
        counterButtonEnabled = counters->cmdReadSingleAccessCounter->isEnabled();
        counters->cmdReadSingleAccessCounter_Click();
        counters->cmdDeleteAllAccessCounters_Click();
        stillDisabledAfterRefusal = !window->isEnabled() && window->link().jobRunning();
        other.rollbackTrans();
    });
    window->recordsPage()->cmdBackup->click();

    ASSERT_TRUE(checked);
    EXPECT_FALSE(mainEnabled);
    EXPECT_FALSE(counterButtonEnabled);
    EXPECT_TRUE(stillDisabledAfterRefusal);
    EXPECT_EQ(prompt.shown.count(reader::LinkJob::inUseText()), 2);
    EXPECT_TRUE(fake.framesWith("RP").isEmpty());
    EXPECT_TRUE(fake.framesWith("ES").isEmpty());
    EXPECT_EQ(prompt.last(), QStringLiteral("Yedekleme işlemi tamamlandı"));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_TRUE(counters->cmdReadSingleAccessCounter->isEnabled());
    EXPECT_FALSE(window->link().jobRunning());
}

// Backup beside the pass-counter window, in two languages: while the copy and the purge run,
// its broadcast asks nothing and sends nothing, and its status line says why; the search
// opens no dialog either. Once the backup has ended the broadcast asks and sends.
class CounterWindowBesideABackup : public RecordsTab, public ::testing::WithParamInterface<int> {
protected:
    int languageIndex() const override { return GetParam(); }

    QString T(const QString &text) const
    {
        Language language(folder.path());
        EXPECT_TRUE(language.open());
        language.setLanguageIndex(GetParam());
        return language.Translate(text);
    }
};

TEST_P(CounterWindowBesideABackup, RefusesToAskOrSendAndSaysWhyUntilTheBackupEnds)
{
    // Broadcasts go to this test on loopback.
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    frmAccessCounter::Broadcast loopback;
    loopback.address = QHostAddress::LocalHost;
    loopback.remotePort = listener.localPort();
    loopback.localPort = 0;
    QPointer<frmAccessCounter> counters;
    frmAccessCounter::open(counters, window->counterContext(), QStringLiteral("empty"), loopback);
    ASSERT_FALSE(counters.isNull());
    window->show();
    QCoreApplication::processEvents();
    bool picked = false;
    window->pickerHook = [&](frmParameter &) { picked = true; };
    // Another program's write holds up the purge until the buttons were pressed.
    platform::db::Connection other;
    ASSERT_NO_FATAL_FAILURE(holdUpABackupsPurge(other));

    bool pressed = false;
    bool backupRunning = false;
    QStringList shownMeanwhile;
    QString statusMeanwhile;
    QTimer::singleShot(50, window, [&] {
        pressed = true;
        const qsizetype before = prompt.shown.size();
        counters->cmdWriteSingleAccessCountersUDP->click();
        counters->cmdFind->click();
        backupRunning = window->link().jobRunning() && !window->isEnabled();
        shownMeanwhile = prompt.shown.mid(before);
        statusMeanwhile = counters->lblStatus->text();
        other.rollbackTrans();
    });
    window->recordsPage()->cmdBackup->click();

    ASSERT_TRUE(pressed);
    EXPECT_TRUE(backupRunning);
    EXPECT_TRUE(shownMeanwhile.isEmpty()) << shownMeanwhile.join(u'|').toStdString();
    EXPECT_FALSE(picked);
    EXPECT_FALSE(listener.hasPendingDatagrams());
    const QString why = T(reader::LinkJob::inUseText());
    EXPECT_EQ(statusMeanwhile.toStdString(), why.toStdString());
    if (GetParam() != 0) {
        EXPECT_NE(why, reader::LinkJob::inUseText());
    }
    // Said whole on the status line.
    EXPECT_GE(counters->lblStatus->contentsRect().width(), counters->lblStatus->fontMetrics().horizontalAdvance(why));
    EXPECT_EQ(prompt.last(), T(QStringLiteral("Yedekleme işlemi tamamlandı")));
    EXPECT_TRUE(window->isEnabled());
    // The backup is over: the status line no longer says so, and the broadcast asks and sends.
    EXPECT_TRUE(counters->lblStatus->text().isEmpty()) << counters->lblStatus->text().toStdString();
    const qsizetype before = prompt.shown.size();
    counters->cmdWriteSingleAccessCountersUDP->click();
    ASSERT_EQ(prompt.shown.size(), before + 2) << prompt.shown.mid(before).join(u'|').toStdString();
    EXPECT_TRUE(prompt.shown.at(before).endsWith(
        T(QStringLiteral("Geçiş sayaç hafızasını değiştirmek istediğinizden emin misiniz")) + QStringLiteral("?")));
    ASSERT_TRUE(listener.waitForReadyRead(2000));
    EXPECT_TRUE(listener.receiveDatagram().data().startsWith("%ICF0000000000007"));
}

INSTANTIATE_TEST_SUITE_P(TurkishAndEnglish, CounterWindowBesideABackup, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return QString(Language::columnNames().at(info.param)).remove(u' ').toStdString();
                         });

} // namespace
