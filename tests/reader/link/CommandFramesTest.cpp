// Every request frame byte for byte, over both transports, with the wall clock standing at
// Sunday 15 December 2024 10:30:05.

#include "CommandCall.h"

#include "suite/ReaderSettings.h"
#include "tests/support/CaseName.h"

using namespace linktest;

namespace {

struct FrameCase {
    const char *name;
    // Holds the command with its arguments; the test picks the transport when it runs the case.
    CommandCall call;
    QByteArray serialFrame;
    QByteArray tcpFrame; // empty: the same as the serial frame
};

QByteArray settingsBlock()
{
    DeviceRec v;
    v.RelayTime = 3;
    v.OfflineRecordType = 1;
    v.AllCardsMode = 1;
    v.RunMode = 2;
    v.AccessMode = 1;
    v.SameUserBlock = 7;
    DeviceRec::setText(v.LCDLine1, QStringLiteral("  Hoş geldiniz "));
    v.SubReaderType = 1;
    v.GateWayAddress = {192, 168, 1, 1};
    v.LocalIPAddress = {192, 168, 1, 50};
    v.LocalSubnetMask = {255, 255, 255, 0};
    v.LocalTCPPort = 5600;
    v.KeypadActive = 1;
    v.MenuPassword = 12345678;
    v.RS485SubReaderActive = 1;
    v.WiegandSubReaderActive = 0;
    v.WIGReaderType = 1;
    v.MIFARESubReaderActive = 1;
    v.MIFAREReaderType = 2;
    v.UDPGlobalUpdate = 0;
    v.UseSingleCounter = 1;
    v.CancelAccessCounterClear = 0;
    v.SameUserBlockType = 1;
    v.CancelAccessCount = 1;
    return ReaderSettingsRules::SettingsBlock(v, 5, 9999);
}

// Written out by hand rather than taken from SettingsBlock, so a change in the block's layout
// shows as a difference. It must stay above kFrames, which copies it: objects in one source file
// are initialised from top to bottom.
const QByteArray kSettingsFrame = QByteArray("%DS001") + "03" + "1" + "005" + "1" + "2" + "9999"
    + "1" + "07" + "1" + "Ho\xFE geldiniz    " + "192168001001" + "192168001050"
    + "255255255000" + "05600" + "1" + "12345678" + "1011201011" + QByteArray(50, '0') + "**\r";

// SendClock is the one row whose frames differ: the last two digits are 00 over serial and 06 over
// TCP. Display lines are trimmed, then cut or filled to 16 characters, so the 18 of "Geçiş İzni
// Verildi" end at "Veril", with one byte for each Turkish letter. Bell times are passed with their
// digits in hexadecimal: 0x08 and 0x30 go out as "0830", where a decimal conversion would give
// "0848".
const FrameCase kFrames[] = {
    {"SendClock", PAIR(SendClock, 1), "%DR00115122410300500**\r", "%DR00115122410300506**\r"},
    {"ReadDeviceClock", PAIR(ReadDeviceClock, 1), "%UR001**\r", {}},
    {"SendLcdMessage",
     PAIR(SendLcdMessage, 1, QStringLiteral(" abc "), QString(), 5),
     "%LD001abc                             005**\r", {}},
    {"SendLcdMessageTurkishAndCut",
     PAIR(SendLcdMessage, 2, QStringLiteral("Geçiş İzni Verildi"), QStringLiteral("ŞĞÜ"), 999),
     "%LD002Ge\xE7i\xFE \xDDzni Veril\xDE\xD0\xDC             999**\r", {}},
    {"TriggerRelay", PAIR(TriggerRelay, 1), "%DT001**\r", {}},
    {"TriggerRelayDevice42", PAIR(TriggerRelay, 42), "%DT042**\r", {}},
    {"TriggerRelayDevice999", PAIR(TriggerRelay, 999), "%DT999**\r", {}},
    {"TriggerBell", PAIR(TriggerBell, 255), "%ZT255**\r", {}},
    {"ReadLogCount", PAIR(ReadLogCount, 1), "%RC001**\r", {}},
    {"ClearOfflineMemory", PAIR(ClearOfflineMemory, 1), "%EM001**\r", {}},
    {"EraseOfflineRecords", PAIR(EraseOfflineRecords, 12), "%EM012**\r", {}},
    {"EraseAllAccessCounters", PAIR(EraseAllAccessCounters, 1), "%ES001**\r", {}},
    {"EraseAccessCounter", PAIR(EraseAccessCounter, 1, 7), "%EP00100007**\r", {}},
    {"EraseAccessCounterUser99999", PAIR(EraseAccessCounter, 1, 99999), "%EP00199999**\r", {}},
    {"WriteAccessCounter", PAIR(WriteAccessCounter, 1, 7, 1, 20, 254),
     "%WP00100007001020254**\r", {}},
    {"ReadAccessCounter", PAIR(ReadAccessCounter, 1, 7), "%RP00100007**\r", {}},
    {"EraseAllUsers", PAIR(EraseAllUsers, 1), "%EC001**\r", {}},
    {"GetLastCard", PAIR(GetLastCard, 3), "%LL003**\r", {}},
    {"SendBellSlot", PAIR(SendBellSlot, 1, 2, 7, 1, 5, 0x08, 0x30), "%ZW0012071050830**\r", {}},
    {"SendBellSlotLateEvening", PAIR(SendBellSlot, 1, 7, 24, 0, 12, 0x23, 0x59),
     "%ZW0017240122359**\r", {}},
    {"ReadBellSlot", PAIR(ReadBellSlot, 1, 2, 7), "%ZR001207**\r", {}},
    {"SendSettings", PAIR(SendSettings, 1, settingsBlock()), kSettingsFrame, {}},
    {"ReadSettings", PAIR(ReadSettings, 1), "%US001**\r", {}},
};

using testsupport::PrintTo;

// The tuple pairs each case with a transport, so one table row makes two tests.
class CommandFrames : public LinkFixture,
                      public ::testing::WithParamInterface<std::tuple<FrameCase, Via>> {};

TEST_P(CommandFrames, GoOutByteForByte)
{
    const auto &[frame, via] = GetParam();
    // Drops what was logged before, so the count below covers this call alone.
    fake.clearLog();
    frame.call(*commands, via);
    const QByteArray expected =
        via == Via::Tcp && !frame.tcpFrame.isEmpty() ? frame.tcpFrame : frame.serialFrame;
    // Fatal, because first() on an empty list is undefined.
    ASSERT_EQ(fake.frames().size(), 1);
    EXPECT_EQ(fake.frames().first(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Link, CommandFrames,
    ::testing::Combine(::testing::ValuesIn(kFrames), ::testing::Values(Via::Serial, Via::Tcp)),
    [](const auto &info) {
        // Each case occurs twice, so the transport is added to keep the test names unique, as
        // GoogleTest requires.
        return std::string(std::get<0>(info.param).name) + viaName(std::get<1>(info.param));
    });

// A number with a sign or more digits than its field: the command sends nothing and gives the
// result of no reply.
struct RefusedCase {
    const char *name;
    CommandCall call;
};

// The limits are the field widths: three digits for a device, a counter and the display time, five
// for a user, two for a bell duration. So device 999 passes in kFrames and 1000 is refused here,
// as is a duration of 120.
const RefusedCase kRefused[] = {
    {"TriggerRelayDevice1000", PAIR(TriggerRelay, 1000)},
    {"TriggerRelayDeviceMinusOne", PAIR(TriggerRelay, -1)},
    {"EraseAccessCounterUserSixDigits", PAIR(EraseAccessCounter, 1, 123456)},
    {"EraseAccessCounterUserMinusOne", PAIR(EraseAccessCounter, 1, -1)},
    {"ReadAccessCounterUserMinusOne", PAIR(ReadAccessCounter, 1, -1)},
    {"WriteAccessCounterFourDigits", PAIR(WriteAccessCounter, 1, 7, 1000, 0, 5)},
    {"WriteAccessCounterNegative", PAIR(WriteAccessCounter, 1, 7, 1, -20, 5)},
    {"SendBellSlotNegativeDuration", PAIR(SendBellSlot, 1, 1, 2, 1, -5, 0x03, 0x04)},
    {"SendBellSlotThreeDigitDuration", PAIR(SendBellSlot, 1, 7, 24, 0, 120, 0x23, 0x59)},
    {"ReadBellSlotNegativeSlot", PAIR(ReadBellSlot, 1, 2, -7)},
    {"SendLcdMessageFourDigitTime", PAIR(SendLcdMessage, 1, QStringLiteral("a"), QString(), 1000)},
};

class RefusedFrames : public LinkFixture,
                      public ::testing::WithParamInterface<std::tuple<RefusedCase, Via>> {};

TEST_P(RefusedFrames, SendNothing)
{
    const auto &[refused, via] = GetParam();
    fake.clearLog();
    refused.call(*commands, via);
    // Leaves a moment before the check, so a frame that went out late would still be seen.
    spin(30);
    // value(0) gives an empty array when the list is empty, unlike first().
    EXPECT_TRUE(fake.frames().isEmpty()) << fake.frames().value(0).constData();
}

INSTANTIATE_TEST_SUITE_P(
    Link, RefusedFrames,
    ::testing::Combine(::testing::ValuesIn(kRefused), ::testing::Values(Via::Serial, Via::Tcp)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + viaName(std::get<1>(info.param));
    });

// Six characters of start, letters and number, 142 of settings and three at the end. A slip in the
// hand-written parts shows here as a wrong length.
TEST(SettingsFrame, Is151Characters)
{
    EXPECT_EQ(kSettingsFrame.size(), 151);
}

} // namespace
