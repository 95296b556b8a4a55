// The exchange routine on a scripted transport: how long each command waits, how many bytes
// end its wait, what silence and an unreadable transport give, and what is sent.

#include "RowCall.h"
#include "tests/support/CaseName.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace linktest;
namespace rows = reader::rows;

namespace {

// The transport and the scoped clock are both built from the test clock, so the clock must stay
// declared first: members are constructed in this order and destroyed in reverse.
class ScriptedExchange : public ::testing::Test {
protected:
    testsupport::TestClock clock;
    testsupport::ScopedClock scoped{clock};
    ScriptedTransport transport{clock};
};

// The row pointer lets a test drive the bare exchange and look at its outcome, while run performs
// the whole command and gives its result as text, so numeric and text results fit one table.
struct RowCase {
    const char *name;
    const reader::ExchangeRow *exchange;
    RowCall run;
    int seconds;       // how long a silent reader is waited for
    int awaited;       // bytes that end the wait
    const char *silent; // the result for a silent reader
};

using testsupport::PrintTo;

// The times, byte counts and results are written out here and not taken from the rows, so an
// unintended change to a row fails. Serial and TCP are listed apart where they differ:
// ReadAccessCounter waits 1 second on serial but 7 on TCP, and SendBellSlot ends its wait at 8
// bytes on serial but 9 on TCP.
const RowCase kRows[] = {
    {"SendClockSerial", &rows::SendClock.serial.exchange, onRow(rows::SendClock.serial), 1, 9, "-1"},
    {"SendClockTcp", &rows::SendClock.tcp.exchange, onRow(rows::SendClock.tcp), 1, 9, "-1"},
    {"ReadDeviceClock", &rows::ReadDeviceClock.serial.exchange, onRow(rows::ReadDeviceClock.serial), 1, 23, "-1"},
    {"SendLcdMessage", &rows::SendLcdMessage.tcp.exchange, onRow(rows::SendLcdMessage.tcp), 1, 9, "-1"},
    {"TriggerRelay", &rows::TriggerRelay.serial.exchange, onRow(rows::TriggerRelay.serial), 1, 9, "-1"},
    {"TriggerBell", &rows::TriggerBell.tcp.exchange, onRow(rows::TriggerBell.tcp), 1, 9, "-1"},
    {"ReadLogCountSerial", &rows::ReadLogCount.serial.exchange, onRow(rows::ReadLogCount.serial), 1, 15, "-1"},
    {"ReadLogCountTcp", &rows::ReadLogCount.tcp.exchange, onRow(rows::ReadLogCount.tcp), 1, 15, "-1"},
    {"ClearOfflineMemory", &rows::ClearOfflineMemory.serial.exchange, onRow(rows::ClearOfflineMemory.serial), 2, 9, "-1"},
    {"EraseOfflineRecords", &rows::EraseOfflineRecords.tcp.exchange, onRow(rows::EraseOfflineRecords.tcp), 1, 9, "-1"},
    {"EraseAllAccessCounters", &rows::EraseAllAccessCounters.serial.exchange, onRow(rows::EraseAllAccessCounters.serial), 15, 9, "-1"},
    {"EraseAccessCounter", &rows::EraseAccessCounter.tcp.exchange, onRow(rows::EraseAccessCounter.tcp), 7, 9, "-1"},
    {"WriteAccessCounter", &rows::WriteAccessCounter.serial.exchange, onRow(rows::WriteAccessCounter.serial), 7, 9, "-1"},
    {"ReadAccessCounterSerial", &rows::ReadAccessCounter.serial.exchange, onRow(rows::ReadAccessCounter.serial), 1, 15, "ERROR"},
    {"ReadAccessCounterTcp", &rows::ReadAccessCounter.tcp.exchange, onRow(rows::ReadAccessCounter.tcp), 7, 15, "ERROR"},
    {"EraseAllUsersSerial", &rows::EraseAllUsers.serial.exchange, onRow(rows::EraseAllUsers.serial), 30, 9, "0"},
    {"EraseAllUsersTcp", &rows::EraseAllUsers.tcp.exchange, onRow(rows::EraseAllUsers.tcp), 30, 9, "0"},
    {"GetLastCardSerial", &rows::GetLastCard.serial.exchange, onRow(rows::GetLastCard.serial), 2, 19, "TIMEOUT"},
    {"GetLastCardTcp", &rows::GetLastCard.tcp.exchange, onRow(rows::GetLastCard.tcp), 2, 19, "TIMEOUT"},
    {"SendBellSlotSerial", &rows::SendBellSlot.serial.exchange, onRow(rows::SendBellSlot.serial), 2, 8, "0"},
    {"SendBellSlotTcp", &rows::SendBellSlot.tcp.exchange, onRow(rows::SendBellSlot.tcp), 2, 9, "0"},
    {"ReadBellSlotSerial", &rows::ReadBellSlot.serial.exchange, onRow(rows::ReadBellSlot.serial), 2, 20, "TIMEOUT"},
    {"ReadBellSlotTcp", &rows::ReadBellSlot.tcp.exchange, onRow(rows::ReadBellSlot.tcp), 2, 20, "TIMEOUT"},
    {"SendSettingsSerial", &rows::SendSettings.serial.exchange, onRow(rows::SendSettings.serial), 2, 11, "0"},
    {"SendSettingsTcp", &rows::SendSettings.tcp.exchange, onRow(rows::SendSettings.tcp), 2, 11, "0"},
    {"ReadSettingsSerial", &rows::ReadSettings.serial.exchange, onRow(rows::ReadSettings.serial), 1, 150, "0"},
    {"ReadSettingsTcp", &rows::ReadSettings.tcp.exchange, onRow(rows::ReadSettings.tcp), 1, 150, "0"},
};

class CommandRowWaits : public ScriptedExchange, public ::testing::WithParamInterface<RowCase> {};

TEST_P(CommandRowWaits, SilentReaderIsWaitedForTheRowsTimeThenGivesTheTimeOutResult)
{
    const RowCase &row = GetParam();
    EXPECT_EQ(row.run(transport), QString::fromLatin1(row.silent));
    // The exchange asks the transport for one wait covering the whole time, not a series of short
    // ones.
    ASSERT_EQ(transport.waitsMs.size(), 1);
    // The wait may be a little shorter than the row's time but hardly longer: for a row of 2
    // seconds it must lie above 1900 ms and at or below 2001 ms.
    EXPECT_GT(transport.waitsMs.first(), row.seconds * 1000 - 100);
    EXPECT_LE(transport.waitsMs.first(), row.seconds * 1000 + 1);
}

TEST_P(CommandRowWaits, WaitEndsOnlyOnceTheRowsByteCountWaits)
{
    const RowCase &row = GetParam();
    // One byte too few must end in a time-out: with 9 awaited, 8 bytes give TimedOut and 9 give
    // Replied. The filler is no valid frame, which shows that the exchange goes by the count alone
    // and leaves the content to the command.
    transport.arrivesDuringWait = QByteArray(row.awaited - 1, '#');
    EXPECT_EQ(reader::CommandExchange(transport, *row.exchange, 1, "%XX001**\r").kind,
              reader::ExchangeOutcome::TimedOut);

    // A fresh transport keeps the bytes and waits of the first half out of the second.
    ScriptedTransport full(clock);
    full.arrivesDuringWait = QByteArray(row.awaited, '#');
    EXPECT_EQ(reader::CommandExchange(full, *row.exchange, 1, "%XX001**\r").kind,
              reader::ExchangeOutcome::Replied);
}

INSTANTIATE_TEST_SUITE_P(Link, CommandRowWaits, ::testing::ValuesIn(kRows),
                         testsupport::caseName);

TEST_F(ScriptedExchange, ReplyCountedWhenTheDeadlineIsReachedIsStillRead)
{
    // The reply arrives only within the single wait, so the result "1" requires the waiting bytes
    // to be looked at again after it, before a time-out is declared.
    transport.arrivesDuringWait = "$DT001O**\r";
    EXPECT_EQ(onRow(rows::TriggerRelay.serial)(transport), "1");
    EXPECT_EQ(transport.waitsMs.size(), 1);
}

TEST_F(ScriptedExchange, StaleInputIsDroppedBeforeTheRequestOnEveryTransport)
{
    for (const auto *row : {&rows::TriggerRelay.serial, &rows::TriggerRelay.tcp}) {
        ScriptedTransport t(clock);
        // This is a complete acknowledgement that was there before the request. Had it been kept,
        // the result would be "1"; the time-out value shows that it was dropped.
        t.input = "$DT001O**\r";
        EXPECT_EQ(onRow(*row)(t), "-1");
    }
}

// Events already pending run before the request, and input they deliver is dropped with the
// rest, on both drain kinds.
TEST_F(ScriptedExchange, InputDeliveredByPendingEventsIsDroppedBeforeTheRequest)
{
    for (const auto *row : {&rows::TriggerRelay.serial, &rows::TriggerRelay.tcp}) {
        ScriptedTransport t(clock);
        t.input = "$DT001O";
        int ranBeforeSend = 0;
        // The function calls itself through a chain of zero timers, so the next delivery is queued
        // only when the previous one has run. It is captured by reference and must outlive the
        // whole chain.
        std::function<void(int)> deliver = [&](int left) {
            // Each delivery completes the frame begun by the bytes before it and starts another.
            // Whatever part the drain left behind could therefore join up into a false
            // acknowledgement.
            t.input += "**\r$DT001O";
            ranBeforeSend += t.sent.isEmpty() ? 1 : 0;
            if (left > 0)
                QTimer::singleShot(0, [&deliver, left] { deliver(left - 1); });
        };
        QTimer::singleShot(0, [&deliver] { deliver(4); });
        EXPECT_EQ(onRow(*row)(t), "-1");
        // deliver runs for left = 4, 3, 2, 1 and 0, so five deliveries must come before the
        // request. A drain that ran the event loop just once could miss the later links of the
        // chain.
        EXPECT_EQ(ranBeforeSend, 5);
    }
}

// A source of events that never rests holds the drain only up to the row's passes.
TEST_F(ScriptedExchange, DrainEndsAfterTheRowsPassesWhenEventsNeverStop)
{
    int ticksBeforeSend = 0;
    QTimer busy;
    busy.setInterval(0);
    // Only ticks that come before the request are counted, since the condition adds 0 once
    // something has been sent.
    QObject::connect(&busy, &QTimer::timeout, [&] { ticksBeforeSend += transport.sent.isEmpty(); });
    busy.start();
    EXPECT_EQ(onRow(rows::TriggerRelay.serial)(transport), "-1");
    EXPECT_EQ(transport.sent.size(), 1);
    // A timer with interval 0 fires again whenever the loop runs, so a drain that waited for quiet
    // would hang. The bound shows that it stops by its pass count, and the request is still sent.
    EXPECT_LE(ticksBeforeSend, rows::TriggerRelay.serial.exchange.drainPasses);
}

TEST_F(ScriptedExchange, FrameGoesOutOnceAfterThePurge)
{
    onRow(rows::WriteAccessCounter.serial, 1, "00007001020254")(transport);
    ASSERT_EQ(transport.sent.size(), 1);
    // The payload follows the letters and the three-digit device number unchanged: "%WP", "001",
    // "00007001020254", then the closing "**" and carriage return.
    EXPECT_EQ(transport.sent.first(), "%WP00100007001020254**\r");
    EXPECT_EQ(transport.purges, 1);
}

// Here the transport cannot be read at all, which is a different case from a reader that stays
// silent.
struct UnreadableCase {
    const char *name;
    RowCall run;
    const char *result; // the result for any other reply
    bool sends;         // whether a send is tried at all
};


// An unreadable transport gives the result of a wrong reply, not of a time-out. EraseAllUsers
// gives "-1" here but "0" for a silent reader, and GetLastCard gives "ERROR" here but "TIMEOUT"
// there. The two serial settings commands look at the port first and so send nothing.
const UnreadableCase kUnreadable[] = {
    {"TriggerRelay", onRow(rows::TriggerRelay.serial), "0", true},
    {"ReadDeviceClock", onRow(rows::ReadDeviceClock.tcp), "0", true},
    {"ReadLogCount", onRow(rows::ReadLogCount.serial), "-1", true},
    {"ClearOfflineMemory", onRow(rows::ClearOfflineMemory.serial), "0", true},
    {"ReadAccessCounter", onRow(rows::ReadAccessCounter.serial), "ERROR", true},
    {"EraseAllUsers", onRow(rows::EraseAllUsers.serial), "-1", true},
    // Device 0 would read the empty echo as its number; only an acknowledgement counts.
    {"EraseOfflineRecordsDeviceZero", onRow(rows::EraseOfflineRecords.serial, 0), "-1", true},
    {"GetLastCard", onRow(rows::GetLastCard.serial), "ERROR", true},
    {"SendBellSlot", onRow(rows::SendBellSlot.serial), "-1", true},
    {"ReadBellSlot", onRow(rows::ReadBellSlot.serial), "ERROR", true},
    {"SendSettingsSerialPortCheck", onRow(rows::SendSettings.serial), "-1", false},
    {"ReadSettingsSerialPortCheck", onRow(rows::ReadSettings.serial), "-1", false},
    {"SendSettingsTcp", onRow(rows::SendSettings.tcp), "-1", true},
};

class UnreadableTransport : public ScriptedExchange,
                            public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableTransport, ReturnsAtOnceWithTheResultForAnyOtherReply)
{
    transport.readable = false;
    EXPECT_EQ(GetParam().run(transport), QString::fromLatin1(GetParam().result));
    // No wait may be started, or a broken link would hold the operator for the row's full time, up
    // to 30 seconds for EraseAllUsers.
    EXPECT_TRUE(transport.waitsMs.isEmpty());
    EXPECT_EQ(transport.sent.size(), GetParam().sends ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Link, UnreadableTransport, ::testing::ValuesIn(kUnreadable),
                         testsupport::caseName);

} // namespace
