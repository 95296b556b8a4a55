// Opening, closing and showing the link: the serial port through the program folder's COM
// link, the TCP connection to the fake reader, and the socket's close and error handling.

#include "LinkFixture.h"
#include "reader/link/LinkJob.h"
#include "tests/support/CaseName.h"

#include <QSignalSpy>

#include <functional>
#include <QTcpServer>

using namespace linktest;
using reader::ReaderLink;

namespace {

// Checks how a ReaderLink opens, closes and reports its connection: first a table of line
// settings, then fixture tests that start with both transports already open to a fake reader, and
// last two tests that build a link by hand. A test changes the settings object, which stands for
// the page, calls an open or toggle, and reads back PortState and the state the window was given.
// The two are checked separately because some paths change one without the other. In these checks
// 0 is a link just built, 1 open, 2 closed and 3 a failed serial open.
struct LineCase {
    const char *name;
    int baud;
    int parity;
    const char *settings;
};

using testsupport::PrintTo;

class SerialLineSettings : public ::testing::TestWithParam<LineCase> {};

TEST_P(SerialLineSettings, FollowThePagesPositions)
{
    EXPECT_EQ(ReaderLink::SerialSettingsText(GetParam().baud, GetParam().parity),
              QString::fromLatin1(GetParam().settings));
}

// Baud and parity are list positions, not values, and each falls back by itself: position 6 is
// past the last baud and gives 38400 but keeps its parity e, while parity -1 gives o and keeps the
// 9600 of position 0.
const LineCase kLines[] = {
    {"NewRecordIsOddParity", 3, 0, "38400,o,8,1"},
    {"TekIsEven", 3, 1, "38400,e,8,1"},
    {"CiftIsNone", 3, 2, "38400,n,8,1"},
    {"NoParitySelected", 0, -1, "9600,o,8,1"},
    {"Baud19200", 1, 0, "19200,o,8,1"},
    {"Baud28800", 2, 0, "28800,o,8,1"},
    {"Baud57600", 4, 0, "57600,o,8,1"},
    {"Baud115200", 5, 2, "115200,n,8,1"},
    {"BaudOutsideTheListFallsBack", 6, 1, "38400,e,8,1"},
    {"NoBaudSelected", -1, 0, "38400,o,8,1"},
};

INSTANTIATE_TEST_SUITE_P(Link, SerialLineSettings, ::testing::ValuesIn(kLines),
                         testsupport::caseName);

class Link : public LinkFixture {};

TEST_F(Link, SerialOpensThroughTheComLinkWith38400OddForParityPositionZero)
{
    EXPECT_EQ(link->PortState(), 1);
    EXPECT_TRUE(link->isSerialOpen());
    EXPECT_EQ(link->serialSettings(), QStringLiteral("38400,o,8,1"));
    EXPECT_EQ(link->serialDevicePath(1), fake.serialDevicePath());
    EXPECT_EQ(commands->TriggerRelaySerial(1), 1); // the port really is the fake's line
}

TEST_F(Link, PortWithoutComLinkIsTheSystemsSerialDevice)
{
    // The folder has no link for port 3, so the number maps to the system device one lower: port 3
    // is ttyS2.
    EXPECT_EQ(link->serialDevicePath(3), QStringLiteral("/dev/ttyS2"));
}

TEST_F(Link, AlreadyOpenPortCountsAsOpened)
{
    settings.comIndex = 5; // another port on the page: the open one stays
    // Only the state is set to closed; the device stays open. The result 1 and the state going
    // back to 1 show that the open goes by the device, not by the stored state.
    link->setPortState(2);
    EXPECT_EQ(link->OpenSerialPort(), 1);
    EXPECT_EQ(link->PortState(), 1);
    EXPECT_EQ(commands->TriggerRelaySerial(1), 1);
}

TEST_F(Link, FailedSerialOpenGivesTwoAndStateThree)
{
    link->ClosePort();
    // The link's target does not exist, so opening COM4 fails whatever serial ports the machine
    // has.
    QFile::link(folder.file(QStringLiteral("missing-device")), folder.file(QStringLiteral("COM4")));
    // The page's position counts from zero, so 3 selects COM4.
    settings.comIndex = 3;
    EXPECT_EQ(link->OpenSerialPort(), 2);
    EXPECT_EQ(link->PortState(), 3);
    EXPECT_EQ(link->OpenSerialPortWith(0, QStringLiteral("38400,o,8,1")), 2);
}

TEST_F(Link, ShowPortStatePassesTheStateToTheWindow)
{
    link->ShowPortState(1);
    EXPECT_EQ(view.state, 1);
    link->ShowPortState(3);
    EXPECT_EQ(view.state, 3);
}

TEST_F(Link, ClosedSerialPortReturnsAtOnceWithTheOtherReplyResultAndSendsNothing)
{
    link->ClosePort();
    // Frames from before the port was closed would otherwise be found by the empty check at the
    // end.
    fake.clearLog();
    reader::ReaderCommands &c = *commands;
    // The result for a closed port depends on the command: 0, -1 or the text ERROR. A caller
    // cannot test all of them against one value.
    EXPECT_EQ(c.SendClockSerial(1), 0);
    EXPECT_EQ(c.ReadDeviceClockSerial(1), 0);
    EXPECT_EQ(c.SendLcdMessageSerial(1, QStringLiteral("a"), QStringLiteral("b"), 5), 0);
    EXPECT_EQ(c.TriggerRelaySerial(1), 0);
    EXPECT_EQ(c.TriggerBellSerial(1), 0);
    EXPECT_EQ(c.ReadLogCountSerial(1), -1);
    EXPECT_EQ(c.ClearOfflineMemorySerial(1), 0);
    EXPECT_EQ(c.EraseAllAccessCountersSerial(1), 0);
    EXPECT_EQ(c.EraseAccessCounterSerial(1, 7), 0);
    EXPECT_EQ(c.WriteAccessCounterSerial(1, 7, 1, 2, 3), 0);
    EXPECT_EQ(c.ReadAccessCounterSerial(1, 7), QStringLiteral("ERROR"));
    EXPECT_EQ(c.EraseAllUsersSerial(1), -1);
    EXPECT_EQ(c.EraseOfflineRecordsSerial(1), -1);
    EXPECT_EQ(c.GetLastCardSerial(1), QStringLiteral("ERROR"));
    EXPECT_EQ(c.SendBellSlotSerial(1, 1, 1, 1, 1, 8, 0), -1);
    EXPECT_EQ(c.ReadBellSlotSerial(1, 1, 1), QStringLiteral("ERROR"));
    EXPECT_EQ(c.SendSettingsSerial(1, QByteArray(142, '0')), -1);
    EXPECT_EQ(c.ReadSettingsSerial(1), -1);
    EXPECT_TRUE(c.SettingsReply().isEmpty());
    // A frame sent by mistake gets time to reach the fake before its log is read.
    spin(50);
    EXPECT_TRUE(fake.frames().isEmpty());
}

TEST_F(Link, ClosePortClosesBothTransportsAndShowsItClosed)
{
    // The window is put to open first, so the 2 found below must come from ClosePort.
    link->ShowPortState(1);
    link->ClosePort();
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_FALSE(link->isSerialOpen());
    // Closing leaves no socket at all, unlike a dropped connection or a socket error, after which
    // a new unconnected one is ready.
    EXPECT_FALSE(link->hasSocket());
    EXPECT_EQ(view.state, 2);
    EXPECT_EQ(commands->TriggerRelayTcp(1), 0); // no socket: returns at once
}

TEST_F(Link, ToggleOnAnOpenLinkClosesIt)
{
    link->setPortState(1);
    link->TogglePortConnection();
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_FALSE(link->isSerialOpen());
    EXPECT_FALSE(link->isSocketConnected());
    EXPECT_EQ(view.state, 2);
}

TEST_F(Link, ToggleOpeningSerialLeavesTheIndicatorAsItWas)
{
    link->ClosePort();
    // Counted after ClosePort, which itself shows state 2. The toggle must add no further show, so
    // the window still has 2 while the link's own state is 1.
    const int shows = view.stateShows;
    link->TogglePortConnection();
    EXPECT_EQ(link->PortState(), 1);
    EXPECT_TRUE(link->isSerialOpen());
    EXPECT_EQ(view.stateShows, shows);
    EXPECT_EQ(view.state, 2);
}

TEST_F(Link, ToggleConnectsTcpAndShowsItOpen)
{
    link->ClosePort();
    settings.serial = false;
    // The blanks around the address must not keep the link from connecting.
    settings.ip = QStringLiteral("  127.0.0.1 ");
    settings.port = QString::number(fake.tcpPort());
    link->TogglePortConnection();
    EXPECT_EQ(link->PortState(), 1);
    EXPECT_TRUE(link->isSocketConnected());
    EXPECT_EQ(view.state, 1);
    spin(20);
    EXPECT_EQ(commands->TriggerBellTcp(1), 1);
}

TEST_F(Link, TcpPortTextWithLettersIsNoPort)
{
    link->ClosePort();
    settings.serial = false;
    // The digits alone are the fake's real port, so a conversion that stopped at the first letter
    // would connect and fail this test.
    settings.port = QString::number(fake.tcpPort()) + QStringLiteral("abc");
    link->TogglePortConnection();
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_FALSE(link->isSocketConnected());
    EXPECT_EQ(view.state, 2);
}

TEST_F(Link, TcpPortBeyondSixteenBitsIsNotTried)
{
    link->ClosePort();
    settings.serial = false;
    // 40000 would fit an unsigned port number but is above 32767, the largest qint16. The tests
    // that connect through the port text therefore need the fake's port to be within that range.
    settings.port = QStringLiteral("40000");
    link->TogglePortConnection();
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_FALSE(link->isSocketConnected());
    EXPECT_EQ(view.state, 2);
}

TEST_F(Link, RefusedTcpConnectionLeavesTheLinkClosed)
{
    link->ClosePort();
    QTcpServer closed;
    // Port 0 lets the system pick a free port; once the server is closed, nothing listens there.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    settings.serial = false;
    settings.port = QString::number(port);
    const qint64 start = platform::Clock::instance().monotonicMs();
    link->TogglePortConnection();
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_FALSE(link->isSocketConnected());
    // A refusal ends the connect at once: no attempt waits out its second.
    EXPECT_LT(platform::Clock::instance().monotonicMs() - start, 1000);
}

TEST_F(Link, DroppedTcpConnectionShowsOffLineAndStateTwo)
{
    link->setPortState(1);
    link->ShowPortState(1);
    // The connection is dropped when the relay command arrives, so the command has a socket to go
    // out on and ends with -1, not with the 0 of a link without a socket.
    fake.setFault("DT", testsupport::FakeFault::drop());
    EXPECT_EQ(commands->TriggerRelayTcp(1), -1); // the waiting command runs into its time-out
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_EQ(view.state, 2);
    EXPECT_TRUE(link->hasSocket()); // rebuilt, ready for the next connect

    // With the fault still set, the relay command after the reconnect would drop the connection
    // again.
    fake.clearFaults();
    settings.serial = false;
    link->TogglePortConnection();
    EXPECT_EQ(link->PortState(), 1);
    spin(20);
    EXPECT_EQ(commands->TriggerRelayTcp(1), 1);
}

TEST_F(Link, DroppedConnectionWhileIdleIsSeenByTheEventLoop)
{
    link->setPortState(1);
    link->ShowPortState(1);
    // No command is waiting here, so only the socket's own signal, handled while the event loop
    // runs, can change the state and the window.
    fake.dropConnections();
    spin(100);
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_EQ(view.state, 2);
}

TEST_F(Link, SocketErrorSetsStateTwoWithoutShowingIt)
{
    link->setPortState(1);
    link->ShowPortState(1);
    link->Socket_Error();
    EXPECT_EQ(link->PortState(), 2);
    // The window keeps the 1 it was last given; after this call the link's state and the indicator
    // differ.
    EXPECT_EQ(view.state, 1);
    EXPECT_TRUE(link->hasSocket());
    EXPECT_FALSE(link->isSocketConnected());
}

// Whatever opens the link, it knows the reader (the one the page shows) and the transport it
// is open to; closing keeps the number, for the device list to compare.
TEST_F(Link, EveryOpenSetsTheReaderAndTransportItIsOpenTo)
{
    EXPECT_EQ(link->LastConnectedID(), 1);
    struct Open {
        const char *name;
        const char *reader;
        bool serial;
        std::function<void()> open;
    };
    const QList<Open> opens{
        {"Toggle serial", "4", true, [this] { link->TogglePortConnection(); }},
        {"Toggle TCP", "5", false, [this] { link->TogglePortConnection(); }},
        // Each row checks the state the open leaves, not its result.
        {"OpenSerialPort", "6", true, [this] { (void)link->OpenSerialPort(); }},
        {"ConnectTcp", "7", false,
         [this] { link->ConnectTcp(QStringLiteral("127.0.0.1"), qint16(fake.tcpPort())); }},
        {"Fixed serial settings", "8", true,
         [this] { (void)link->OpenSerialPortWith(1, QStringLiteral("38400,o,8,1")); }},
    };
    for (const Open &open : opens) {
        link->ClosePort();
        // 300 is no row's reader, so a number left over from the row before cannot pass for one
        // set by this open.
        link->setLastConnectedID(300);
        settings.serial = open.serial;
        settings.device = QString::fromLatin1(open.reader);
        open.open();
        const qint16 reader = qint16(settings.device.toInt());
        EXPECT_EQ(link->LastConnectedID(), reader) << open.name;
        EXPECT_TRUE(link->isOpenTo(reader, open.serial)) << open.name;
        EXPECT_FALSE(link->isOpenTo(reader, !open.serial)) << open.name;
        // The right transport with a neighbouring reader number must not count as open.
        EXPECT_FALSE(link->isOpenTo(qint16(reader + 1), open.serial)) << open.name;
    }
    link->ClosePort();
    EXPECT_EQ(link->LastConnectedID(), 8);
    EXPECT_FALSE(link->isOpen());
    EXPECT_FALSE(link->isOpenTo(8, true));
}

// A TCP link open to one reader is made anew when another reader's settings are shown.
TEST_F(Link, ATcpToggleForAnotherReaderConnectsAnew)
{
    link->ClosePort();
    settings.serial = false;
    settings.device = QStringLiteral("2");
    link->TogglePortConnection();
    ASSERT_TRUE(link->isOpenTo(2, false));
    // The count comes to one when the fixture's earlier connection is gone and the new one has
    // arrived.
    ASSERT_TRUE(clock.waitFor([this] { return fake.connectionCount() == 1; }, 1000));
    // With state 1 the toggle would just close the link. State 2 over a socket that is still
    // connected makes it take the opening path.
    link->setPortState(2);
    settings.device = QStringLiteral("3");
    // No new connection can come from this text, so a socket still connected afterwards could only
    // be the one to reader 2.
    settings.port = QStringLiteral("not a port");
    link->TogglePortConnection();
    EXPECT_FALSE(link->isSocketConnected());
    EXPECT_EQ(link->PortState(), 2);
}

// One job at a time: the main window's job refuses another window's, its own nested jobs join
// it, and its busy state lasts until its outermost LinkJob ends.
TEST_F(Link, AJobHoldsTheLinkAndItsBusyStateToItsEnd)
{
    // Serves only as the identity of another window; a job made without a window counts as the
    // main window's.
    QObject counterWindow;
    QSignalSpy changes(link.get(), &ReaderLink::jobChanged);
    {
        const reader::LinkJob download(*link);
        ASSERT_TRUE(download.granted());
        link->BeginBusy();
        {
            const reader::LinkJob connectStep(*link);
            EXPECT_TRUE(connectStep.granted());
            // Ending busy inside the nested job has no effect yet, since the outer job still runs.
            link->EndBusy();
        }
        EXPECT_TRUE(link->busy().isBusy());
        // The refused job is destroyed at the end of this block too, before the download job, and
        // must not release a link it never held.
        const reader::LinkJob counter(*link, &counterWindow);
        EXPECT_FALSE(counter.granted());
        link->EndBusy();
        EXPECT_TRUE(link->busy().isBusy());
        EXPECT_TRUE(link->jobRunning());
        EXPECT_EQ(link->jobWindow(), nullptr);
    }
    EXPECT_FALSE(link->jobRunning());
    EXPECT_FALSE(link->busy().isBusy());
    // One change for the start of the outermost job and one for its end; the nested and the
    // refused job add none.
    EXPECT_EQ(changes.count(), 2);

    const reader::LinkJob counter(*link, &counterWindow);
    EXPECT_TRUE(counter.granted());
    EXPECT_EQ(link->jobWindow(), &counterWindow);
    // The rule holds the other way round as well: the main window is refused while the counter
    // window has the link.
    EXPECT_FALSE(reader::LinkJob(*link).granted());
}

TEST(LinkStart, StateZeroAndSocketReady)
{
    FixedLinkSettings settings;
    RecordingLinkView view;
    // The folder need not exist, because building a link opens nothing; the socket and the default
    // line settings are there from the start.
    ReaderLink link(QStringLiteral("/nonexistent"), settings, view);
    EXPECT_EQ(link.PortState(), 0);
    EXPECT_TRUE(link.hasSocket());
    EXPECT_FALSE(link.isSerialOpen());
    EXPECT_EQ(link.serialSettings(), QStringLiteral("38400,o,8,1"));
}

TEST(LinkStart, BusyGoesToTheStateTheWindowGave)
{
    FixedLinkSettings settings;
    RecordingLinkView view;
    // Counts the calls and passes them on to the base, so the busy state itself still works.
    struct Counting : reader::BusyState {
        int begins = 0;
        void BeginBusy() override { ++begins; reader::BusyState::BeginBusy(); }
    } shown;
    ReaderLink link(QStringLiteral("/nonexistent"), settings, view, &shown);
    link.BeginBusy();
    // Busy is not counted in levels: after two begins a single EndBusy clears it. No job is
    // running here, so it takes effect at once.
    link.BeginBusy();
    EXPECT_EQ(shown.begins, 2);
    EXPECT_TRUE(shown.isBusy());
    link.EndBusy();
    EXPECT_FALSE(shown.isBusy());
    EXPECT_FALSE(link.busy().isBusy());
}

} // namespace
