// The program in process: every target is 127.0.0.1 with free ports, and a hand-set clock
// drives the 5-minute schedule.

#include "passback/Module1.h"
#include "tests/support/TestClock.h"
#include "tests/support/ScriptedPrompt.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkDatagram>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <memory>

using namespace passback;

namespace {

// Runs the passback program against UDP sockets on loopback and checks the datagrams it sends, the
// lines it logs and the captions and errors it shows. The fixture owns two sinks, one for the
// clock broadcast and one for the window's messages, and start() builds a Module1 aimed at them.
// Tests then move the clock by hand and either call pass() or let the event loop run the timers.
// Datagrams queue in the sinks, so a test reads off the startup ones before it checks for later
// ones.
const QString Loopback = QStringLiteral("127.0.0.1");

// CPU time of the process so far, all threads.
double cpuMs()
{
    // User and system time are added in milliseconds: 1 s and 250000 microseconds give 1250.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Binding to port 0 lets the system choose a free port. The probe closes on return, which leaves
// the number for the program to bind.
int freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::AnyIPv4), 0);
    return probe.localPort();
}

// A datagram sink on loopback.
struct Receiver {
    QUdpSocket socket;
    Receiver() { socket.bind(QHostAddress::LocalHost, 0); }
    int port() const { return socket.localPort(); }
    // Loopback delivers during the send, so what was sent is already waiting.
    bool empty() const { return !socket.hasPendingDatagrams(); }
    // Waits in the event loop, so the program's timers run meanwhile.
    QNetworkDatagram next(int timeoutMs = 2000)
    {
        (void)QTest::qWaitFor([this] { return socket.hasPendingDatagrams(); }, timeoutMs);
        // After a timeout nothing is pending and an empty datagram comes back, so the caller's
        // comparison fails instead of the test hanging.
        return socket.receiveDatagram();
    }
};

class PassbackClient : public ::testing::Test {
protected:
    // Tuesday 15 December 2026, 01:03:11.
    testsupport::TestClock clock{QDateTime(QDate(2026, 12, 15), QTime(1, 3, 11))};
    testsupport::ScopedClock scoped{clock};
    testsupport::ScriptedPrompt prompt;
    Receiver clockSink;
    Receiver windowSink;
    int clockLocalPort = freeUdpPort();
    int windowLocalPort = freeUdpPort();
    // Declared last so that it is destroyed first, while the clock, the prompt and the sinks still
    // exist. It is null until start() or the test creates it, so window() and log() may not be
    // used before that.
    std::unique_ptr<Module1> module;

    // The default of -1 sends the window's messages to windowSink; a test that passes a port can
    // bring both targets together on one sink.
    void start(int windowRemotePort = -1)
    {
        ClockTarget clockTarget{Loopback, clockLocalPort, clockSink.port()};
        WindowTarget windowTarget{Loopback, windowLocalPort,
                                  windowRemotePort < 0 ? windowSink.port() : windowRemotePort};
        module = std::make_unique<Module1>(clockTarget, windowTarget, 10);
        module->Main();
    }
    frmPassbackClient &window() { return *module->window(); }
    QStringList log()
    {
        QStringList lines;
        for (int i = 0; i < window().lstMessages->count(); ++i)
            lines << window().lstMessages->item(i)->text();
        return lines;
    }
};

TEST_F(PassbackClient, StartSendsSocketLoadedThenTheClockFrame)
{
    // Both targets on one sink, so the order shows.
    start(clockSink.port());
    const QNetworkDatagram loaded = clockSink.next();
    EXPECT_EQ(loaded.data(), QByteArray("Socket Loaded"));
    EXPECT_EQ(loaded.senderPort(), windowLocalPort);
    const QNetworkDatagram frame = clockSink.next();
    // After "%DR000" come day 15, month 12, year 26, time 01 03 11 and weekday 02 for Tuesday.
    EXPECT_EQ(frame.data(), QByteArray("%DR00015122601031102**\r"));
    EXPECT_EQ(frame.senderPort(), clockLocalPort);
    EXPECT_TRUE(clockSink.empty());
    // The log says "Reloaded" at the first start too, although the datagram says "Loaded". The
    // clock frame adds no line.
    EXPECT_EQ(log(), QStringList{"Passback Client: Socket Reloaded"});
    EXPECT_FALSE(window().isVisible());
}

TEST_F(PassbackClient, NextFrameLeavesFiveMinutesLaterOnTheTimer)
{
    start();
    clockSink.next();
    // The first frame left at 01:03:11, so the next is due at 01:08:11. 299 seconds bring the
    // clock to 01:08:10, one second short.
    clock.advance((5 * 60 - 1) * 1000);
    module->pass();
    EXPECT_TRUE(clockSink.empty());
    clock.advance(1000);
    // No pass is called here: the schedule's own timer sends it.
    EXPECT_EQ(clockSink.next().data(), QByteArray("%DR00015122601081102**\r"));
    EXPECT_EQ(module->dueTime(), QDateTime(QDate(2026, 12, 15), QTime(1, 13, 11)));
}

TEST_F(PassbackClient, ClockSetBackWaitsForTheOldDueTime)
{
    start();
    clockSink.next();
    // Setting the clock back does not move the due time: it stays 01:08:11, so 01:08:10 sends
    // nothing and one second later the frame leaves.
    clock.setNow(QDateTime(QDate(2026, 12, 15), QTime(0, 5, 0)));
    module->pass();
    clock.setNow(QDateTime(QDate(2026, 12, 15), QTime(1, 8, 10)));
    module->pass();
    EXPECT_TRUE(clockSink.empty());
    clock.setNow(QDateTime(QDate(2026, 12, 15), QTime(1, 8, 11)));
    module->pass();
    EXPECT_EQ(clockSink.next().data(), QByteArray("%DR00015122601081102**\r"));
}

TEST_F(PassbackClient, ClockSetForwardSendsAtOnceAndCountsFromThere)
{
    start();
    clockSink.next();
    // Past midnight and the year's end.
    clock.setNow(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 30, 400)));
    module->pass();
    EXPECT_EQ(clockSink.next().data(), QByteArray("%DR00001012700003005**\r"));
    // Five minutes are counted from the new time with its 400 milliseconds dropped: 00:00:30
    // becomes 00:05:30, not a multiple of the old schedule.
    EXPECT_EQ(module->dueTime(), QDateTime(QDate(2027, 1, 1), QTime(0, 5, 30)));
}

TEST_F(PassbackClient, SendGivesTheLongAndShortRecordFromTheClockPort)
{
    start();
    clockSink.next();
    windowSink.next(); // "Socket Loaded"
    window().cmdSend_Click();
    const QNetworkDatagram longForm = windowSink.next();
    EXPECT_EQ(longForm.data().size(), 77);
    EXPECT_TRUE(longForm.data().startsWith("%APB0000000001000001001100001"));
    // The socket stays open on the clock's port; only the remote end follows the boxes.
    EXPECT_EQ(longForm.senderPort(), clockLocalPort);
    EXPECT_EQ(log().last(), "Passback Client: " + QString::fromLatin1(longForm.data()));

    window().chkVer->setChecked(false);
    window().txtID->setText("23456");
    window().opsAPB[1]->setChecked(true);
    window().cmdSend_Click();
    // The short record has four places for the ID, so "23456" is cut to "2345" behind the zone
    // "01". The last digit, 2, comes from the second option button.
    EXPECT_EQ(windowSink.next().data(), QByteArray("%APB0000000012345" "2**\r"));
}

TEST_F(PassbackClient, ReloadSendsSocketReloadedFromTheBoxPort)
{
    start();
    windowSink.next();
    window().cmdClose_Click();
    const QNetworkDatagram reloaded = windowSink.next();
    EXPECT_EQ(reloaded.data(), QByteArray("Socket Reloaded"));
    EXPECT_EQ(reloaded.senderPort(), windowLocalPort);
    // One line is from the start and one from the reload, with the same text.
    EXPECT_EQ(log(), (QStringList{"Passback Client: Socket Reloaded",
                                  "Passback Client: Socket Reloaded"}));
}

TEST_F(PassbackClient, ArrivingDatagramIsLogged)
{
    start();
    clockSink.next();
    QUdpSocket server;
    server.writeDatagram("%APB OK", QHostAddress::LocalHost, quint16(clockLocalPort));
    // The startup line is already there, so a size of two means the datagram has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log().size() == 2; }, 2000));
    EXPECT_EQ(log().last(), "Passback Server: %APB OK");
    // Not answered.
    EXPECT_TRUE(clockSink.empty());
}

TEST_F(PassbackClient, LogIsClearedPastHundredLines)
{
    start();
    // The log is cleared when a line is added to more than 100, so it can reach 101 and this loop
    // ends. The next line empties the list first and is left alone in row 0.
    while (window().lstMessages->count() < 101)
        window().AddLogLine("line");
    window().AddLogLine("the 102nd");
    EXPECT_EQ(log(), QStringList{"the 102nd"});
    EXPECT_EQ(window().lstMessages->currentRow(), 0);
}

TEST_F(PassbackClient, CaptionNamesTheSocketState)
{
    start();
    // Called directly so the caption is refreshed at once, without waiting for the timer.
    window().Timer1_Timer();
    EXPECT_EQ(window().windowTitle(), "TQ-450 Passback Client - Open");
    window().unloadSocket();
    window().Timer1_Timer();
    EXPECT_EQ(window().windowTitle(), "");
    window().loadSocket();
    // Here the timer itself refreshes the caption while the wait runs the event loop. A socket
    // that is loaded but not opened shows as Closed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window().windowTitle() == "TQ-450 Passback Client - Closed"; }, 2000));
}

TEST_F(PassbackClient, WaitsBetweenBroadcastsWithoutKeepingACoreBusy)
{
    // The program's own check interval.
    module = std::make_unique<Module1>(ClockTarget{Loopback, clockLocalPort, clockSink.port()},
                                       WindowTarget{Loopback, windowLocalPort, windowSink.port()});
    module->Main();
    // The program's own event loop, as it runs between broadcasts, until ten status ticks.
    QEventLoop loop;
    int ticks = 0;
    QObject::connect(window().Timer1, &QTimer::timeout, &loop, [&] {
        if (++ticks >= 10)
            loop.quit();
    });
    // Ends the loop if the ticks do not come; the check on ticks then fails instead of the test
    // hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    const double before = cpuMs();
    loop.exec();
    ASSERT_GE(ticks, 10);
    // Half a second of the status timer; a loop that never sleeps would use all of it.
    EXPECT_LT(cpuMs() - before, 150.0);
}

TEST_F(PassbackClient, SocketErrorIsShownAndTheScheduleGoesOn)
{
    start();
    clockSink.next();
    // The box's local port is taken by another socket: the reload cannot open it.
    QUdpSocket holder;
    // DontShareAddress keeps the port exclusive, so the program's bind to it has to fail.
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::AnyIPv4), 0,
                            QAbstractSocket::DontShareAddress));
    window().txtLocalPort->setText(QString::number(holder.localPort()));
    window().cmdClose_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.shown.isEmpty(); }, 2000));
    EXPECT_TRUE(prompt.last().startsWith("Error Occured,  ")) << prompt.last().toStdString();
    ASSERT_TRUE(window().hasSocket());
    EXPECT_EQ(window().socket()->state(), WorkingSocket::Closed);

    clock.advance(5 * 60 * 1000);
    EXPECT_EQ(clockSink.next().data(), QByteArray("%DR00015122601081102**\r"));
    // Still one message: the broadcast after the failed reload raised no second error.
    EXPECT_EQ(prompt.shown.size(), 1) << prompt.shown.join('|').toStdString();
}

} // namespace
