// The command exchange on both transports against the fake reader line: locating the reply,
// the letters test, waits and time-outs, other readers' replies and stale input.

#include "CommandCall.h"
#include "tests/support/CaseName.h"

#include "reader/link/CommandRows.h"

#include <QSignalSpy>

using namespace linktest;
using testsupport::FakeFault;

namespace {

class Exchange : public LinkFixture, public ::testing::WithParamInterface<Via> {
protected:
    // Gives 1 for an acknowledgement, 0 for another reply and -1 when no reply for this device
    // came in time.
    int relay(qint16 device = 1)
    {
        return GetParam() == Via::Serial ? commands->TriggerRelaySerial(device)
                                         : commands->TriggerRelayTcp(device);
    }
};

struct ReplyCase {
    const char *name;
    FakeFault fault;
    int expected;
};

using testsupport::PrintTo;

class RelayReplies : public LinkFixture,
                     public ::testing::WithParamInterface<std::tuple<ReplyCase, Via>> {};

TEST_P(RelayReplies, GiveTheLettersTestResult)
{
    const auto &[reply, via] = GetParam();
    fake.setFault("DT", reply.fault);
    const int result =
        via == Via::Serial ? commands->TriggerRelaySerial(1) : commands->TriggerRelayTcp(1);
    EXPECT_EQ(result, reply.expected);
}

// Every case here gets some reply, so the results are only 1 and 0, never the -1 of a time-out.
// Letters are compared with case, and they count without a "$" when they stand at the very start.
// An empty run of stray bytes stands for the ordinary reply, and the 300 ms delay stays within the
// one-second wait.
const ReplyCase kRelayReplies[] = {
    {"Acknowledged", FakeFault::strayBytes(QByteArray()), 1},
    {"StrayBytesBeforeDollar", FakeFault::reply(QByteArray("\x01\x02$DT001O**\r", 12)), 1},
    {"StrayBytesFromTheFake", FakeFault::strayBytes("#~"), 1},
    {"LowerCaseLetters", FakeFault::wrongLetters("dt"), 0},
    {"OtherCommandsLetters", FakeFault::wrongLetters("ZT"), 0},
    {"RefusalIsAFailure", FakeFault::refuse(), 0},
    {"LettersWithoutDollarAtTheStart", FakeFault::reply("DT001O**\r"), 1},
    {"TextWithoutDollar", FakeFault::reply("ABCDEFGHIJ"), 0},
    {"ReplyInPieces", FakeFault::pieces(2, 15), 1},
    {"LateWithinTheWait", FakeFault::late(300), 1},
};

INSTANTIATE_TEST_SUITE_P(
    Link, RelayReplies,
    ::testing::Combine(::testing::ValuesIn(kRelayReplies), ::testing::Values(Via::Serial, Via::Tcp)),
    rowViaName);

TEST_P(Exchange, SilentReaderGivesMinusOneAfterTheWait)
{
    fake.setFault("DT", FakeFault::silence());
    const qint64 start = clock.monotonicMs();
    EXPECT_EQ(relay(), -1);
    // The row's T is one second: the wait ends at its deadline (or the millisecond after), not
    // before.
    EXPECT_GE(clock.monotonicMs() - start, 1000);
    EXPECT_LE(clock.monotonicMs() - start, 1001);
    EXPECT_EQ(reader::rows::TriggerRelay.serial.exchange.timeoutSeconds, 1);
}

TEST_P(Exchange, ReplyOfAnotherReaderIsNotTaken)
{
    // A well-formed reply from device 2 counts as silence, not as a wrong reply, so the result is
    // -1 and not 0.
    fake.setFault("DT", FakeFault::otherDevice(2));
    EXPECT_EQ(relay(), -1);
}

TEST_P(Exchange, AddressedReplyBehindAnotherReadersIsTaken)
{
    // Both frames arrive together. The search must go past the first one, which has the right
    // letters but the wrong number, to reach the reply of device 1.
    fake.setFault("DT", FakeFault::reply("$DT002O**\r$DT001O**\r"));
    EXPECT_EQ(relay(), 1);
}

TEST_P(Exchange, OnlyTheAddressedReaderOnTheLineActs)
{
    fake.addReader(2);
    fake.addReader(3);
    // The fixture's reader 1 shares the line with the two added ones, so all three could act on
    // the frame; the counters show that only number 2 does.
    EXPECT_EQ(relay(2), 1);
    EXPECT_EQ(fake.reader(1)->doorRelayCount, 0);
    EXPECT_EQ(fake.reader(2)->doorRelayCount, 1);
    EXPECT_EQ(fake.reader(3)->doorRelayCount, 0);
}

TEST_P(Exchange, LateReplyDoesNotAnswerTheNextCommand)
{
    // The spy must exist before the first command, or the late reply could go uncounted.
    QSignalSpy sent(&fake, &testsupport::FakeReader::replySent);
    // The reply comes 300 ms after the one-second wait has ended. The fault applies to this one
    // command only.
    fake.setFault("DT", FakeFault::late(1300).once());
    EXPECT_EQ(relay(), -1);
    // The late "$DT001O" is now waiting on the link.
    ASSERT_TRUE(clock.waitFor([&] { return sent.count() == 1; }, 2000));
    // The reader stays silent for the second command, so the stale reply is the only thing that
    // could answer it. A working reader would give 1 either way and hide the mistake.
    fake.setFault("DT", FakeFault::silence());
    EXPECT_EQ(relay(), -1);
}

INSTANTIATE_TEST_SUITE_P(Link, Exchange, ::testing::Values(Via::Serial, Via::Tcp),
                         viaCaseName);

} // namespace
