// The pass-counter window and the main window's counter read against the fake reader line.

#include "admin/records/counters/frmAccessCounter.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "suite/Devices.h"
#include "tests/reader/link/LinkFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUdpSocket>

using platform::PromptAnswer;
using platform::db::Recordset;

namespace {

// These tests run the pass-counter window, and the main window's counter read, against a simulated
// reader, with a real database file holding three users and one group. SetUp builds the tables,
// opens the two recordsets and fills a context of pointers and callbacks through which the tested
// code reaches the database, the link and the operator's rights. A test then places the user list
// on a row, opens the window, calls its button handlers directly and compares the frames received,
// the prompts shown and the labels. Since the callbacks read the fixture's members on each call, a
// test steers the window by changing those members. The parameter selects the serial or the TCP
// link, so the same expectations must hold on both.
class AccessCounterTest : public linktest::LinkFixture,
                          public ::testing::WithParamInterface<linktest::Via> {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
        // here before the link and the simulated reader are used.
        if (HasFatalFailure())
            return;
        settings.serial = GetParam() == linktest::Via::Serial;
        // The number must match the initial value of device, because the tests expect frames
        // addressed to reader 005.
        fake.addReader(5);
        ASSERT_TRUE(db.create(QDir(folder.path()).filePath(QStringLiteral("main.mdb"))));
        // The rows cover three sources of a limit: user 7 has none and no group, user 12 carries
        // its own type 8 with 10 passes, and user 317 has zeros of its own but belongs to group 4,
        // with type 3 and 2 passes.
        for (const char *sql :
             {"CREATE TABLE Users (ID INTEGER, [Kart ID] INTEGER, Adi TEXT(50), Soyadi TEXT(50), "
              "[Grup No] INTEGER, [Gecis Sinirlama Tipi] INTEGER, [Gecis Sayisi] INTEGER, "
              "[Sirket No] INTEGER, [Bolum No] INTEGER, [Departman No] INTEGER, "
              "[Kart Tipi No] INTEGER)",
              "CREATE TABLE Groups ([Grup No] INTEGER, [Grup Adi] TEXT(50), "
              "[Gecis Sinirlama Tipi] INTEGER, [Gecis Sayisi] INTEGER)",
              "CREATE TABLE Sirketler ([Sirket No] INTEGER, Adi TEXT(50))",
              "CREATE TABLE Bolumler ([Bolum No] INTEGER, Adi TEXT(50))",
              "CREATE TABLE Departmanlar ([Departman No] INTEGER, Adi TEXT(50))",
              "CREATE TABLE KartTipleri ([Kart Tipi No] INTEGER, Adi TEXT(50))",
              "INSERT INTO Users VALUES (7, 700, 'Ayşe', 'Kaya', 0, 0, 0, 0, 0, 0, 0)",
              "INSERT INTO Users VALUES (12, 1200, 'Ali', 'Demir', 0, 8, 10, 0, 0, 0, 0)",
              "INSERT INTO Users VALUES (317, 31700, 'Can', 'Yıldız', 4, 0, 0, 0, 0, 0, 0)",
              "INSERT INTO Groups VALUES (4, 'Vardiya', 3, 2)"})
            ASSERT_GE(db.execute(QString::fromUtf8(sql)), 0) << sql;
        // The order by ID gives the rows 7, 12, 317.
        EXPECT_TRUE(users.open(db, QStringLiteral("SELECT * FROM Users ORDER BY ID")));
        EXPECT_TRUE(groups.open(db, QStringLiteral("SELECT * FROM Groups ORDER BY [Grup No]")));

        // The context holds plain pointers to fixture members, so these have to outlive whatever
        // uses it.
        context.connection = &db;
        context.users = &users;
        context.groups = &groups;
        context.devices = &devices;
        context.link = link.get();
        context.commands = commands.get();
        // The lambdas capture the fixture and not the present values, so a test may still change
        // device, fullRights or picked after SetUp.
        context.currentDevice = [this] { return device; };
        context.serialSelected = [this] { return settings.serial; };
        context.connectWithTest = [this] { link->TogglePortConnection(); };
        context.setBusy = [this](bool busy) { busyLog << busy; };
        context.mainStatus = [this](const QString &text) { mainStatus << text; };
        context.fullRights = [this] { return fullRights; };
        context.pickUser = [this] { return picked; };

        // Port 0 lets the system choose a free port, so parallel runs do not collide; the real
        // number is read back below as the broadcast's target.
        ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
        broadcast.address = QHostAddress::LocalHost;
        broadcast.remotePort = listener.localPort();
        // A local port of 0 likewise lets the sending socket take any free one, which the
        // bind-failure test replaces with an occupied port.
        broadcast.localPort = 0;
    }

    void TearDown() override
    {
        // The QPointer does not own the window, so it is deleted by hand, and before the base
        // TearDown, while the link and recordsets it was given still exist. If a test has already
        // closed it, the pointer is null and the delete does nothing.
        delete window;
        LinkFixture::TearDown();
    }

    // Opens the window on a given user by first moving the shared users recordset to that row,
    // which is where the window takes its starting user from. The ID must be in the list, since
    // the returned reference needs a window to have been created.
    frmAccessCounter &openOn(int userId)
    {
        EXPECT_TRUE(users.find(QStringLiteral("ID=") + QString::number(userId),
                               Recordset::FindStart::FirstRow));
        frmAccessCounter::open(window, context, QStringLiteral("empty"), broadcast);
        return *window;
    }

    // Needs an open window. The texts are entered as typed, blanks and invalid values included, so
    // that the handlers' own checks are exercised.
    void setFields(const char *a, const char *b, const char *c)
    {
        window->txtAccessCounter[0]->setText(QString::fromUtf8(a));
        window->txtAccessCounter[1]->setText(QString::fromUtf8(b));
        window->txtAccessCounter[2]->setText(QString::fromUtf8(c));
    }

    platform::db::Connection db;
    Recordset users;
    Recordset groups;
    Devices devices;
    qint16 device = 5;
    bool fullRights = true;
    std::optional<qint32> picked;
    // Records each busy change in order, so a test can tell a completed on/off pair from an action
    // that never started.
    QList<bool> busyLog;
    QStringList mainStatus;
    CounterContext context;
    QUdpSocket listener;
    frmAccessCounter::Broadcast broadcast;
    // Becomes null by itself when the window is destroyed, which is how the closing tests see that
    // it is really gone.
    QPointer<frmAccessCounter> window;
};

TEST_P(AccessCounterTest, OpensOnTheMainWindowsUserAndShowsTheReader)
{
    frmAccessCounter &w = openOn(12);
    EXPECT_EQ(w.lblActiveDevice->text(), QStringLiteral("5"));
    EXPECT_EQ(w.lblID->text(), QStringLiteral("12"));
    EXPECT_EQ(w.lblName->text(), QStringLiteral("Ali"));
    EXPECT_EQ(w.lblSurname->text(), QStringLiteral("Demir"));
    // The labels show the displayed row while selectedUser gives the user the buttons act on, so
    // both are checked.
    EXPECT_EQ(w.selectedUser(), 12);
}

TEST_P(AccessCounterTest, EscapeClosesTheWindow)
{
    openOn(7);
    ASSERT_FALSE(window.isNull());
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The key goes to the grid and not to the window, so Escape has to work while the list has the
    // focus.
    QTest::keyClick(window->grdRecordsAC, Qt::Key_Escape);
    // Deferred deletes wait for an event loop, and none is running here, so they are delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_P(AccessCounterTest, AnEmptyUserListRefusesAndAClosedWindowIsGone)
{
    ASSERT_TRUE(users.open(db, QStringLiteral("SELECT * FROM Users WHERE ID < 0")));
    frmAccessCounter::open(window, context, QStringLiteral("empty"), broadcast);
    // With no row to show, open leaves the window pointer null and shows the text it was passed.
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("empty")});

    ASSERT_TRUE(users.open(db, QStringLiteral("SELECT * FROM Users ORDER BY ID")));
    openOn(7);
    ASSERT_FALSE(window.isNull());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_P(AccessCounterTest, WriteSendsTheConfirmedUsersCountersToTheCurrentReader)
{
    openOn(317);
    // The blanks around 2 must be dropped: the field goes out as 002.
    setFields("1", " 2 ", "3");
    window->cmdWriteSingleAccessCounters_Click();
    // After the letters come the reader in three digits, the user in five and the counters in
    // three each: 005, 00317, then 001, 002, 003.
    EXPECT_EQ(fake.framesWith("WP"), QList<QByteArray>{"%WP00500317001002003**\r"});
    EXPECT_EQ(fake.reader(5)->counters.value("00317"), QByteArray("001002003"));
    EXPECT_EQ(prompt.shown,
              (QStringList{QStringLiteral("Kullanıcı No: 317 : Geçiş sayaç hafızasını değiştirmek "
                                          "istediğinizden emin misiniz?"),
                           QStringLiteral("Kullanıcı No: 317 : Geçiş sayacı değiştirildi!")}));
    EXPECT_EQ(window->lblStatus->text(), QString());
    // One pair proves that the busy state is released after the exchange.
    EXPECT_EQ(busyLog, (QList<bool>{true, false}));
    EXPECT_EQ(link->PortState(), 1);
}

TEST_P(AccessCounterTest, NoSendsNothingAndABadFieldStopsAtItsMessage)
{
    openOn(317);
    prompt.answer(PromptAnswer::No);
    window->cmdEraseSingleAccessCounters_Click();
    EXPECT_TRUE(fake.frames().isEmpty());
    // The question comes before the busy state is set, so answering No leaves no trace.
    EXPECT_TRUE(busyLog.isEmpty());

    // Drops the erase question, so the comparison below sees the write's prompts alone.
    prompt.shown.clear();
    // Two fields are bad here. 255 is just past the accepted range, as 254 is sent in the
    // broadcast test, and the first bad field gets the focus.
    setFields("4", "255", "abc");
    window->cmdWriteSingleAccessCounters_Click();
    // The field message is the sole prompt, so the fields are checked before any confirmation is
    // asked.
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Geçiş sayaç ifadesi hatalı")});
    EXPECT_EQ(window->focusWidget(), window->txtAccessCounter[1]);
    EXPECT_TRUE(fake.frames().isEmpty());
}

TEST_P(AccessCounterTest, ReadShowsCountersOrRemainingPassesPerSlot)
{
    // The simulated reader keeps counters under the five-digit user number, as three fields of
    // three digits: 3, 5 and 10.
    fake.reader(5)->counters.insert("00012", "003005010");
    openOn(12);
    window->chkKalan->setChecked(true);
    window->cmdReadSingleAccessCounter_Click();
    EXPECT_EQ(fake.framesWith("RP"), QList<QByteArray>{"%RP00500012**\r"});
    // With the box checked each label shows the limit less the count. User 12 may pass 10 times,
    // so 3, 5 and 10 become 7, 5 and 0.
    EXPECT_EQ(window->lblAccessCounter[0]->text(), QStringLiteral("7"));
    EXPECT_EQ(window->lblAccessCounter[1]->text(), QStringLiteral("5"));
    EXPECT_EQ(window->lblAccessCounter[2]->text(), QStringLiteral("0"));

    window->chkKalan->setChecked(false);
    // A reader with a single counter fills the first label alone; the other two must be blank, not
    // 0. With the box cleared, the raw count 3 appears instead of the remaining 7.
    devices.record(5)->UseSingleCounter = 1;
    window->cmdReadSingleAccessCounter_Click();
    EXPECT_EQ(window->lblAccessCounter[0]->text(), QStringLiteral("3"));
    EXPECT_EQ(window->lblAccessCounter[1]->text(), QString());
    EXPECT_EQ(window->lblAccessCounter[2]->text(), QString());
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_P(AccessCounterTest, ASilentReaderKeepsTheLabelsAndSaysSo)
{
    openOn(12);
    // A marker value that no reply supplies: if it survives, the failed read left the labels
    // alone.
    window->lblAccessCounter[0]->setText(QStringLiteral("9"));
    fake.setFault("RP", testsupport::FakeFault::silence());
    window->cmdReadSingleAccessCounter_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı No: 12 : Geçiş sayaç hafızası okunamadı!"));
    EXPECT_EQ(window->lblAccessCounter[0]->text(), QStringLiteral("9"));
}

TEST_P(AccessCounterTest, AGarbledReplyIsTheReadsFailureInBothWindows)
{
    // Line noise in the counter field: a minus, blanks, a letter.
    for (const char *garbled : {"0-1999000", " 10  1  1", "00A005010"}) {
        SCOPED_TRACE(garbled);
        fake.reader(5)->counters.insert("00012", garbled);
        openOn(12);
        window->lblAccessCounter[0]->setText(QStringLiteral("9"));
        window->cmdReadSingleAccessCounter_Click();
        EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı No: 12 : Geçiş sayaç hafızası okunamadı!"));
        EXPECT_EQ(window->lblAccessCounter[0]->text(), QStringLiteral("9"));

        // The main window's read takes its user from the current row of users, so the row is set
        // explicitly before the call.
        ASSERT_TRUE(users.find(QStringLiteral("ID=12"), Recordset::FindStart::FirstRow));
        ReadMainWindowCounter(context);
        EXPECT_EQ(prompt.last(),
                  QStringLiteral("Kullanıcı No: 12 : Bu kullanıcının geçiş sayaç hafızası okunamadı!"));
    }
}

TEST_P(AccessCounterTest, EraseAllAndAnUnexpectedReplyGiveTheirTexts)
{
    fake.reader(5)->counters.insert("00007", "001001001");
    openOn(7);
    window->cmdDeleteAllAccessCounters_Click();
    // This frame carries the reader number but no user, and the simulated reader drops its whole
    // counter table.
    EXPECT_EQ(fake.framesWith("ES"), QList<QByteArray>{"%ES005**\r"});
    EXPECT_TRUE(fake.reader(5)->counters.isEmpty());
    EXPECT_EQ(prompt.shown.first(),
              QStringLiteral("Cihaz: 5 : Tüm kullanıcıların geçiş sayaçlarını silmek "
                             "istediğinizden emin misiniz?"));
    EXPECT_EQ(prompt.last(), QStringLiteral("Tüm geçiş sayaç hafızası silindi!"));

    // A reply with the wrong letters must not pass for an acknowledgement, even though the reader
    // did answer.
    fake.setFault("EP", testsupport::FakeFault::wrongLetters());
    window->cmdEraseSingleAccessCounters_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı No: 7 : Geçiş sayaç hafızası silinemedi!"));
}

TEST_P(AccessCounterTest, AReaderThatSaysNoIsAFailureForEveryChange)
{
    fake.reader(5)->counters.insert("00317", "001001001");
    openOn(317);
    for (const QByteArray letters : {"WP", "EP", "ES"})
        fake.setFault(letters, testsupport::FakeFault::refuse());
    setFields("1", "2", "3");
    window->cmdWriteSingleAccessCounters_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Hata! Kullanıcı No: 317 : Geçiş sayacı değiştirilemedi!"));
    window->cmdEraseSingleAccessCounters_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı No: 317 : Geçiş sayaç hafızası silinemedi!"));
    window->cmdDeleteAllAccessCounters_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Geçiş sayaç hafızası silinemedi!"));
    // One frame for each of the three actions: a refusal is a final answer and the command is not
    // sent again.
    EXPECT_EQ(fake.framesWith("WP").size() + fake.framesWith("EP").size()
                  + fake.framesWith("ES").size(),
              3);
}

TEST_P(AccessCounterTest, TheButtonsActOnTheUserTheListShows)
{
    openOn(7);
    // The list model is looked up by its object name, so renaming it in the window breaks this
    // test.
    auto *model = window->findChild<platform::grid::RecordsetModel *>(
        QStringLiteral("datUsersDisplayAC"));
    ASSERT_NE(model, nullptr);
    // Rows count from 0, so row 2 is the third user, 317.
    ASSERT_TRUE(model->setCurrentRow(2));
    EXPECT_EQ(window->lblID->text(), QStringLiteral("317"));
    window->cmdEraseSingleAccessCounters_Click();
    EXPECT_EQ(fake.framesWith("EP"), QList<QByteArray>{"%EP00500317**\r"});
    EXPECT_TRUE(prompt.shown.first().startsWith(QStringLiteral("Kullanıcı No: 317 : ")));
}

TEST_P(AccessCounterTest, ASearchPickMovesBothPositionsAndAClosedSearchNothing)
{
    openOn(317);
    // An empty optional stands for a search closed without a choice, unlike 0, which is a pick
    // without a row.
    picked = std::nullopt;
    window->cmdFind_Click();
    EXPECT_EQ(window->selectedUser(), 317);
    picked = 7;
    window->cmdFind_Click();
    EXPECT_EQ(window->selectedUser(), 7);
    EXPECT_EQ(window->lblID->text(), QStringLiteral("7"));
    // A pick the lists do not hold (none found, or a pick without a row, given as 0): the user
    // shown stays the one the buttons act on.
    for (const qint32 absent : {999, 0}) {
        picked = absent;
        window->cmdFind_Click();
        EXPECT_EQ(window->selectedUser(), 7) << absent;
        EXPECT_EQ(window->lblID->text(), QStringLiteral("7")) << absent;
    }
    // The frame shows the user really addressed, so a failed pick must not have moved the position
    // behind the labels.
    window->cmdReadSingleAccessCounter_Click();
    EXPECT_EQ(fake.framesWith("RP"), QList<QByteArray>{"%RP00500007**\r"});
}

TEST_P(AccessCounterTest, AViewOnlyOperatorCannotEraseOrWrite)
{
    // Set before opening, because the buttons' enabled state is checked as soon as the window is
    // up.
    fullRights = false;
    openOn(7);
    for (QPushButton *b : {window->cmdWriteSingleAccessCounters, window->cmdEraseSingleAccessCounters,
                           window->cmdDeleteAllAccessCounters, window->cmdWriteSingleAccessCountersUDP})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(window->cmdReadSingleAccessCounter->isEnabled());
    // Calling the handlers directly bypasses the disabled buttons, so each handler has to check
    // the rights itself, and before it asks anything.
    window->cmdDeleteAllAccessCounters_Click();
    window->cmdWriteSingleAccessCounters_Click();
    window->cmdWriteSingleAccessCountersUDP_Click();
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_FALSE(listener.hasPendingDatagrams());
}

TEST_P(AccessCounterTest, MainWindowReadTellsTheRemainingPasses)
{
    fake.reader(5)->counters.insert("00012", "003005010");
    ASSERT_TRUE(users.find(QStringLiteral("ID=12"), Recordset::FindStart::FirstRow));
    ReadMainWindowCounter(context);
    // The limit of 10 with counts 3, 5 and 10 gives one line per time slot: 7, 5 and 0.
    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı No: 12 : Bu personelin geçiş sayaç hafızası; \r\n"
                                            "1. Saat Dilimi Kalan:  7 \r\n2. Saat Dilimi Kalan:  5 \r\n"
                                            "3. Saat Dilimi Kalan:  0"));
    EXPECT_EQ(mainStatus.last(), QString());

    ASSERT_TRUE(users.find(QStringLiteral("ID=317"), Recordset::FindStart::FirstRow));
    // User 317 has no limit of its own, so the group's 2 passes apply. A count of 5 leaves 2 - 5 =
    // -3, shown as a negative number and not cut to 0, and this limit type gives a single line.
    fake.reader(5)->counters.insert("00317", "005000000");
    ReadMainWindowCounter(context);
    EXPECT_EQ(prompt.last(),
              QStringLiteral("Kullanıcı No: 317 : Bu personelin geçiş sayaç hafızası; \r\nKalan: -3"));
    EXPECT_EQ(groups.value(QStringLiteral("Grup No")).toInt(), 4);
}

// Runs every test of the fixture once per link type, with the link's name as the suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Via, AccessCounterTest,
                         ::testing::Values(linktest::Via::Serial, linktest::Via::Tcp),
                         [](const auto &info) { return std::string(linktest::viaName(info.param)); });

// The broadcast needs no reader: it is checked once, on loopback.
class CounterBroadcastTest : public AccessCounterTest {};

TEST_P(CounterBroadcastTest, TheDatagramLeavesWhole)
{
    openOn(317);
    // Covers both ends of the accepted range, 0 and 254.
    setFields("5", "0", "254");
    window->cmdWriteSingleAccessCountersUDP_Click();
    ASSERT_TRUE(listener.waitForReadyRead(2000));
    const QNetworkDatagram datagram = listener.receiveDatagram();
    // Unlike the reader frames, the datagram gives each counter four digits, 0005, 0000 and 0254,
    // and ends with a line feed after the carriage return. Comparing the whole content also
    // catches a cut-off tail.
    EXPECT_EQ(datagram.data(), QByteArray("%ICF0000000000317000500000254" "0000")
                                   + QByteArray(64, '-') + QByteArray("**\r\n"));
    EXPECT_EQ(prompt.last(),
              QStringLiteral("Kullanıcı No: 317 : Yeni geçiş sayacı değerleri ağdaki tüm cihazlara "
                             "yayınlandı!"));
    // The broadcast goes past the reader link altogether.
    EXPECT_TRUE(fake.frames().isEmpty());
}

TEST_P(CounterBroadcastTest, ADatagramThatCannotLeaveIsReported)
{
    // The socket is bound to an IPv4 port: an IPv6 target cannot be reached from it.
    broadcast.address = QHostAddress::LocalHostIPv6;
    broadcast.remotePort = listener.localPort();
    openOn(317);
    window->cmdWriteSingleAccessCountersUDP_Click();
    // Just the fixed beginning is compared, so the test does not depend on the wording that
    // follows.
    EXPECT_TRUE(prompt.last().startsWith(
        QStringLiteral("Kullanıcı No: 317 : Yeni geçiş sayacı değerleri yayınlanamadı!")));
}

// The local port is taken by another program: the bind fails, nothing leaves, and the
// operator is told why.
TEST_P(CounterBroadcastTest, ALocalPortThatCannotBeBoundIsReported)
{
    QUdpSocket other;
    // DontShareAddress keeps the port exclusive, so the window's own bind to it fails. The socket
    // has to stay alive until the click is over.
    ASSERT_TRUE(other.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    broadcast.localPort = other.localPort();
    openOn(317);
    window->cmdWriteSingleAccessCountersUDP_Click();
    EXPECT_TRUE(prompt.last().startsWith(
        QStringLiteral("Kullanıcı No: 317 : Yeni geçiş sayacı değerleri yayınlanamadı! ")))
        << prompt.last().toStdString();
    // A datagram sent on loopback would be waiting already.
    EXPECT_FALSE(listener.hasPendingDatagrams());
}

// The inherited fixture needs a parameter, but the link type does not matter to a broadcast, so a
// single value keeps these tests from running twice.
INSTANTIATE_TEST_SUITE_P(Loopback, CounterBroadcastTest, ::testing::Values(linktest::Via::Tcp),
                         [](const auto &) { return std::string("Udp"); });

} // namespace
