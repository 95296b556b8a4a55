// Replies that come within milliseconds from a reader on the wire (the fake line on a thread
// of its own): they are waited for on the transport alone, the event loop runs at the link's
// pace rather than for every frame, and the time-outs, the cancel and the dropping of stale
// input stay as they are.

#include "FixedLinkSettings.h"
#include "LinkFixture.h"
#include "RecordingLinkView.h"

#include "reader/link/EventPace.h"
#include "reader/link/JobLoop.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "reader/link/TcpTransport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestClock.h"
#include "tests/support/fake/FakeEndlessReply.h"
#include "tests/support/fake/FakeReaderThread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace linktest;

namespace {

constexpr int Users = 60000;

class QuickReplies : public ::testing::TestWithParam<Via>, protected LinkToLine {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.listen());
        ASSERT_TRUE(line.linkComPort(folder.path(), 1));
        ASSERT_NO_FATAL_FAILURE(openBoth(line.tcpPort()));
    }

    reader::Via via() const
    {
        return GetParam() == Via::Serial ? reader::Via::Serial : reader::Via::Tcp;
    }

    int writeCounter(int user)
    {
        return commands->WriteAccessCounter(via(), 1, user, 1, 2, 3);
    }

    // The waits of this thread that blocked in the event loop, counted while fn runs.
    template <class F>
    int blockingPasses(F fn)
    {
        int blocked = 0;
        const QMetaObject::Connection counting = QObject::connect(
            QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
            [&blocked] { ++blocked; });
        fn();
        QObject::disconnect(counting);
        return blocked;
    }

    testsupport::FakeReaderThread line;
};

// Today's site: a counter row for each of 60,000 users, every one acknowledged at once.
TEST_P(QuickReplies, AreWaitedForWithoutAWaitInTheEventLoopForEachFrame)
{
    int acknowledged = 0;
    int ticks = 0;
    QTimer window;
    QObject::connect(&window, &QTimer::timeout, [&ticks] { ++ticks; });
    window.start(5);
    const int blocked = blockingPasses([&] {
        for (int user = 1; user <= Users; ++user)
            acknowledged += writeCounter(user) == 1 ? 1 : 0;
    });

    EXPECT_EQ(acknowledged, Users);
    int held = 0;
    line.call([&held](testsupport::FakeReader &fake) { held = int(fake.reader(1)->counters.size()); });
    EXPECT_EQ(held, Users);
    // The event loop waited now and then, not for every frame (it did twice a frame before)...
    EXPECT_LT(blocked, Users / 10);
    // ...and the window's events still ran during the run.
    EXPECT_GT(ticks, 0);
}

// A reader that answers late is still waited for, in the event loop.
TEST_P(QuickReplies, ALateReplyIsStillTaken)
{
    line.call([](testsupport::FakeReader &fake) { fake.setFault("WP", testsupport::FakeFault::late(100)); });
    EXPECT_EQ(writeCounter(7), 1);
}

// A Cancel that comes during a run of quick replies ends the job before its next step.
TEST_P(QuickReplies, ACancelDuringTheRunIsSeenBetweenSteps)
{
    bool cancel = false;
    QTimer cancelButton;
    cancelButton.setSingleShot(true);
    QObject::connect(&cancelButton, &QTimer::timeout, [&cancel] { cancel = true; });
    cancelButton.start(50);
    reader::JobCallbacks callbacks;
    callbacks.cancelRequested = [&cancel] { return cancel; };
    const reader::JobLoop loop(callbacks);
    const auto result = loop.run(Users, [&](int i) {
        return writeCounter(i + 1) == 1 ? reader::JobLoop::Step::Done : reader::JobLoop::Step::Stop;
    });

    EXPECT_EQ(result.outcome, reader::JobLoop::Outcome::Cancelled);
    EXPECT_LT(result.stepsRun, Users);
    int frames = 0;
    line.call([&frames](testsupport::FakeReader &fake) { frames = int(fake.framesWith("WP").size()); });
    EXPECT_EQ(frames, result.stepsRun);
}

// The link's own handling of the bytes it reads straight from the descriptor (Transport::takeIn)
// beside what the port or socket object holds.
reader::Transport &transportOf(reader::ReaderLink &link, reader::Via via)
{
    return via == reader::Via::Serial ? link.serial() : link.tcp();
}

// A short refusal, fewer bytes than the clock read waits for, is read straight while the
// window's events are not due and is still held when the read times out: the next request
// drops it (on the serial line with the purge), so it never answers that request.
TEST_P(QuickReplies, AStaleReplyReadStraightNeverAnswersTheNextRequest)
{
    testsupport::TestClock clock;
    testsupport::ScopedClock scopedClock(clock);
    line.call([](testsupport::FakeReader &fake) {
        fake.setFault("UR", testsupport::FakeFault::reply("$UR001E**\r"));
    });
    reader::EventPace::ran();
    EXPECT_NE(commands->ReadDeviceClock(via(), 1), 1);
    reader::Transport &transport = transportOf(*link, via());
    ASSERT_EQ(transport.bytesWaiting(), 10);
    if (GetParam() == Via::Tcp) { // held by the transport, not the socket
        EXPECT_EQ(static_cast<reader::TcpTransport &>(transport).socket()->bytesAvailable(), 0);
    }

    reader::EventPace::ran();
    EXPECT_EQ(commands->TriggerRelay(via(), 1), 1);
    EXPECT_EQ(transport.bytesWaiting(), 0);
}

// A reply in pieces 60 ms apart: the first is read straight, the others by the port or socket
// object during a wait in the event loop. The reply comes back whole and in order.
TEST_P(QuickReplies, AReplySplitBetweenTheDeviceAndTheDirectReadComesBackWholeInOrder)
{
    ASSERT_EQ(writeCounter(42), 1);
    const QString whole = commands->ReadAccessCounter(via(), 1, 42);
    ASSERT_FALSE(whole.isEmpty());
    line.call([](testsupport::FakeReader &fake) {
        fake.setFault("RP", testsupport::FakeFault::pieces(7, 60));
    });
    reader::EventPace::ran();
    EXPECT_EQ(commands->ReadAccessCounter(via(), 1, 42), whole);
}

// A reader that sends without end: whatever reads it (straight from the descriptor, or the
// port or socket object in a pass of the event loop), the transport holds at most its bound.
TEST_P(QuickReplies, AnEndlessReaderIsHeldAtMostToTheBound)
{
    testsupport::FakeEndlessReply *endless = nullptr;
    line.call([&endless](testsupport::FakeReader &fake) {
        endless = new testsupport::FakeEndlessReply(fake, "DD", "DD");
    });
    reader::Transport &transport = transportOf(*link, via());
    ASSERT_TRUE(transport.send("%DD001**\r"));
    qint64 most = 0;
    for (int pass = 0; pass < 400; ++pass) {
        transport.takeIn(2);
        if (pass % 3 == 0)
            QCoreApplication::processEvents();
        most = std::max(most, transport.bytesWaiting());
    }
    EXPECT_LE(most, reader::Transport::HeldBytesLimit);
    EXPECT_GT(most, reader::Transport::HeldBytesLimit / 2);
    line.call([endless](testsupport::FakeReader &) { delete endless; });
}

// After a reply that came late (waited for in the event loop), a run of quick replies lets
// the events run at the link's pace again, not at every frame.
TEST_P(QuickReplies, AfterALateReplyTheEventsRunAtTheirPace)
{
    line.call([](testsupport::FakeReader &fake) {
        fake.addFault("WP", testsupport::FakeFault::late(100).once());
    });
    int passes = 0;
    const QMetaObject::Connection counting = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&passes] { ++passes; });
    ASSERT_EQ(writeCounter(1), 1);
    const int late = passes;
    QElapsedTimer run;
    run.start();
    int acknowledged = 0;
    const int blocked = blockingPasses([&] {
        for (int user = 2; user <= 3000; ++user)
            acknowledged += writeCounter(user) == 1 ? 1 : 0;
    });
    const qint64 ms = run.elapsed();
    QObject::disconnect(counting);

    EXPECT_EQ(acknowledged, 2999);
    EXPECT_GT(late, 0);
    EXPECT_LE(blocked, ms / reader::EventPace::EveryMs + 2);
    EXPECT_LE(passes - late, 4 * (ms / reader::EventPace::EveryMs + 2));
}

INSTANTIATE_TEST_SUITE_P(Link, QuickReplies,
                         ::testing::Values(Via::Serial, Via::Tcp), viaCaseName);

// A silent reader on the wire: the command waits to its deadline on the monotonic clock and
// gives its time-out result, however its wait is made up.
class SilentReader : public QuickReplies {
protected:
    void SetUp() override
    {
        QuickReplies::SetUp();
        scopedClock = std::make_unique<testsupport::ScopedClock>(clock);
    }
    void TearDown() override { scopedClock.reset(); }

    testsupport::TestClock clock;
    std::unique_ptr<testsupport::ScopedClock> scopedClock;
};

TEST_P(SilentReader, GivesTheTimeOutResultAtTheDeadline)
{
    line.call([](testsupport::FakeReader &fake) { fake.setFault("WP", testsupport::FakeFault::silence()); });
    const qint64 start = clock.monotonicMs();
    EXPECT_EQ(writeCounter(7), -1);
    // The row's T is seven seconds.
    EXPECT_GE(clock.monotonicMs() - start, 7000);
    EXPECT_LE(clock.monotonicMs() - start, 7001);
    EXPECT_EQ(writeCounter(8), -1);
}

// A reader that closes the connection instead of answering: the link sees the close (it is
// shown on TCP) and the command runs into its time-out, as in the event loop.
TEST_P(SilentReader, AConnectionClosedByTheReaderIsSeenAndTheCommandTimesOut)
{
    line.call([](testsupport::FakeReader &fake) { fake.setFault("WP", testsupport::FakeFault::drop()); });
    const qint64 start = clock.monotonicMs();
    EXPECT_EQ(writeCounter(7), -1);
    EXPECT_GE(clock.monotonicMs() - start, 7000);
    if (GetParam() == Via::Tcp) {
        EXPECT_FALSE(link->isSocketConnected());
        EXPECT_EQ(link->PortState(), 2);
        EXPECT_EQ(view.state, 2);
    } else {
        EXPECT_EQ(link->PortState(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Link, SilentReader,
                         ::testing::Values(Via::Serial, Via::Tcp), viaCaseName);

// Once the late refusal waits at the descriptor fd of the link's transport, with the window's
// events not due, a door-relay command gets the reader's acknowledgement: the refusal never
// answers it. frames: what the reader received meanwhile.
void expectLateRefusalDropped(int fd, reader::ReaderLink &link, reader::Via via, const QList<QByteArray> &frames)
{
    pollfd arrived{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&arrived, 1, 1000), 1);
    reader::EventPace::ran();
    ASSERT_FALSE(reader::EventPace::due());

    reader::ReaderCommands commands(link);
    EXPECT_EQ(commands.TriggerRelay(via, 1), 1);
    EXPECT_EQ(frames, QList<QByteArray>{"%DT001**\r"});
}

// A link on the test clock, connected over loopback TCP to a reader the test plays itself: it
// acknowledges each door-relay frame, unless told to keep silent, and keeps the frames.
struct DoorRelayPeer {
    // Listens, connects the link and takes its connection.
    void open()
    {
        // A reader's port is a signed 16-bit number.
        for (quint16 port = 32767; !server.isListening() && port > 20000; --port)
            server.listen(QHostAddress::LocalHost, port);
        ASSERT_TRUE(server.isListening());
        link.ConnectTcp(QStringLiteral("127.0.0.1"), qint16(server.serverPort()));
        ASSERT_TRUE(link.isSocketConnected());
        ASSERT_TRUE(clock.waitFor([this] { return server.hasPendingConnections(); }, 1000));
        peer = server.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, [this] {
            frames << peer->readAll();
            if (!silent)
                peer->write("$DT001O**\r");
        });
    }
    // A refusal the reader sends now, waiting at the link's socket.
    void refuseNow()
    {
        peer->write("$DT001E**\r");
        ASSERT_TRUE(peer->waitForBytesWritten(1000));
    }
    int fd() { return int(static_cast<reader::TcpTransport &>(link.tcp()).socket()->socketDescriptor()); }

    testsupport::TestClock clock;
    testsupport::ScopedClock scopedClock{clock};
    testsupport::TempFolder folder;
    FixedLinkSettings settings;
    RecordingLinkView view;
    QTcpServer server;
    reader::ReaderLink link{folder.path(), settings, view};
    QTcpSocket *peer = nullptr;
    QList<QByteArray> frames;
    bool silent = false;
};

// What a reader sent after its reply was read (a late answer to an earlier command) waits at the
// socket when the next command starts moments later, the window's events not due: the drain
// takes it in without a pass of the event loop and drops it, so it never answers the request.
TEST(StaleInput, IsDroppedWithoutAPassOfTheEventLoop)
{
    DoorRelayPeer reader;
    ASSERT_NO_FATAL_FAILURE(reader.open());
    // A refusal is on its way, and has come, before the command.
    ASSERT_NO_FATAL_FAILURE(reader.refuseNow());
    expectLateRefusalDropped(reader.fd(), reader.link, reader::Via::Tcp, reader.frames);
}

// Quick whole replies let the drain skip asking the system for stale input; a command that
// times out ends that: its late reply, waiting at the socket when the next command starts,
// never answers it.
TEST(StaleInput, ALateReplyAfterQuickOnesIsDroppedBeforeTheNextRequest)
{
    DoorRelayPeer reader;
    ASSERT_NO_FATAL_FAILURE(reader.open());
    reader::ReaderCommands commands(reader.link);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(commands.TriggerRelay(reader::Via::Tcp, 1), 1);
    reader.silent = true;
    EXPECT_NE(commands.TriggerRelay(reader::Via::Tcp, 1), 1);
    reader.silent = false;
    reader.frames.clear();

    // Its refusal comes late, before the next command.
    ASSERT_NO_FATAL_FAILURE(reader.refuseNow());
    expectLateRefusalDropped(reader.fd(), reader.link, reader::Via::Tcp, reader.frames);
}

// The same on the serial line, the reader on a pseudo-terminal: the late refusal waits at the
// port when the next command starts, the window's events not due; the purge before the frame
// drops it, so it never answers the request.
TEST(StaleInput, OnTheSerialLineIsDroppedBeforeTheRequest)
{
    testsupport::TestClock clock;
    testsupport::ScopedClock scopedClock(clock);
    testsupport::TempFolder folder;
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(name), folder.file(QStringLiteral("COM1"))));
    FixedLinkSettings settings;
    RecordingLinkView view;
    reader::ReaderLink link(folder.path(), settings, view);
    ASSERT_EQ(link.OpenSerialPort(), 1);
    // The reader acknowledges each door-relay frame.
    QList<QByteArray> frames;
    QSocketNotifier reader(master, QSocketNotifier::Read);
    QObject::connect(&reader, &QSocketNotifier::activated, [master, &frames] {
        char in[256];
        const ssize_t n = ::read(master, in, sizeof in);
        if (n > 0) {
            frames << QByteArray(in, n);
            ASSERT_EQ(::write(master, "$DT001O**\r", 10), 10);
        }
    });

    // A refusal has come before the command: it waits at the port.
    ASSERT_EQ(::write(master, "$DT001E**\r", 10), 10);
    expectLateRefusalDropped(slave, link, reader::Via::Serial, frames);
    link.ClosePort();
    ::close(slave);
    ::close(master);
}

} // namespace
