// The commands against the fake reader: what they change in the reader, what they show,
// and operator text that must not reach a frame.

#include "CommandCall.h"

#include "suite/ReaderSettings.h"

#include "reader/link/CommandRows.h"
#include "platform/text/Cp1254.h"
#include "tests/support/CaseName.h"

using namespace linktest;
using testsupport::FakeFault;

namespace {

// Each TEST_P in this suite runs twice, once per Via value. Both transports are open in either
// run; the parameter only picks which of the paired methods is called, so a new command test needs
// both branches.
class Commands : public LinkFixture, public ::testing::WithParamInterface<Via> {
protected:
    bool serial() const { return GetParam() == Via::Serial; }
};

TEST_P(Commands, ReadClockShowsTheReadersClock)
{
    // The reader's clock is twelve digits, day, month, two-digit year, then time: "311299235958"
    // must show as 31/12/2099, so year 99 is read as 2099 and not 1999.
    fake.reader(1)->clock = "311299235958";
    EXPECT_EQ(serial() ? commands->ReadDeviceClockSerial(1) : commands->ReadDeviceClockTcp(1), 1);
    EXPECT_EQ(view.deviceClock, QStringLiteral("31/12/2099 23:59:58"));
}

TEST_P(Commands, ReadClockWithOtherLettersLeavesTheLabel)
{
    view.deviceClock = QStringLiteral("before");
    // The reply comes in time but carries DR where UR is awaited. That gives 0, and the preset
    // label text shows that a failed read neither clears nor overwrites what was on view.
    fake.setFault("UR", FakeFault::wrongLetters("DR"));
    EXPECT_EQ(serial() ? commands->ReadDeviceClockSerial(1) : commands->ReadDeviceClockTcp(1), 0);
    EXPECT_EQ(view.deviceClock, QStringLiteral("before"));
}

TEST_P(Commands, ClockSentIsTheClockReadBack)
{
    EXPECT_EQ(serial() ? commands->SendClockSerial(1) : commands->SendClockTcp(1), 1);
    EXPECT_EQ(serial() ? commands->ReadDeviceClockSerial(1) : commands->ReadDeviceClockTcp(1), 1);
    EXPECT_EQ(view.deviceClock, QStringLiteral("15/12/2024 10:30:05"));
    // The two transports number the weekday differently. The fixture's date is a Sunday, which the
    // serial command sends as "00" and the TCP command as "06", so the two frames cannot share one
    // weekday value.
    EXPECT_EQ(fake.reader(1)->weekday, serial() ? "00" : "06");
}

TEST_P(Commands, DisplayMessageReachesTheDisplay)
{
    EXPECT_EQ(serial() ? commands->SendLcdMessageSerial(1, QStringLiteral("Merhaba"), QStringLiteral("Dünya"), 10)
                       : commands->SendLcdMessageTcp(1, QStringLiteral("Merhaba"), QStringLiteral("Dünya"), 10),
              1);
    // Display lines are filled with spaces to 16 bytes: "Merhaba" has 7 letters and gets 9 spaces.
    EXPECT_EQ(fake.reader(1)->displayLine1, "Merhaba         ");
    // The text leaves as Windows-1254, where ü is the single byte FC, so the line is still 16
    // bytes and not 17 as in UTF-8. The hex escape ends at "n" because that is no hex digit; a
    // following letter from a to f would be swallowed by it.
    EXPECT_EQ(fake.reader(1)->displayLine2, "D\xFCnya           ");
    EXPECT_EQ(fake.reader(1)->displaySeconds, "010");
}

TEST_P(Commands, CountersWrittenAreReadBackAndErased)
{
    // The last three values come back as three digits each: 1, 20 and 254 read as "001020254".
    EXPECT_EQ(serial() ? commands->WriteAccessCounterSerial(1, 7, 1, 20, 254)
                       : commands->WriteAccessCounterTcp(1, 7, 1, 20, 254),
              1);
    EXPECT_EQ(serial() ? commands->ReadAccessCounterSerial(1, 7) : commands->ReadAccessCounterTcp(1, 7),
              QStringLiteral("001020254"));
    EXPECT_EQ(serial() ? commands->EraseAccessCounterSerial(1, 7) : commands->EraseAccessCounterTcp(1, 7), 1);
    // An erased counter reads as nine zeros, which is an ordinary answer and differs from the
    // "ERROR" text of a failed read.
    EXPECT_EQ(serial() ? commands->ReadAccessCounterSerial(1, 7) : commands->ReadAccessCounterTcp(1, 7),
              QStringLiteral("000000000"));
    // Entry 7 has just been erased, so a nonzero one is put straight into the reader under its
    // five-digit key. Otherwise the erase-all below would have nothing of substance to remove.
    fake.reader(1)->counters.insert("00008", "003002001");
    EXPECT_EQ(serial() ? commands->EraseAllAccessCountersSerial(1) : commands->EraseAllAccessCountersTcp(1), 1);
    EXPECT_TRUE(fake.reader(1)->counters.isEmpty());
}

TEST_P(Commands, RecordCountAndErases)
{
    fake.reader(1)->offlineRecords = {"r1", "r2", "r3"};
    EXPECT_EQ(serial() ? commands->ReadLogCountSerial(1) : commands->ReadLogCountTcp(1), 3);
    EXPECT_EQ(serial() ? commands->EraseOfflineRecordsSerial(1) : commands->EraseOfflineRecordsTcp(1), 1);
    EXPECT_EQ(serial() ? commands->ReadLogCountSerial(1) : commands->ReadLogCountTcp(1), 0);
    // The erase above emptied the list, so it is filled again to give the second command something
    // to clear.
    fake.reader(1)->offlineRecords = {"r4"};
    EXPECT_EQ(serial() ? commands->ClearOfflineMemorySerial(1) : commands->ClearOfflineMemoryTcp(1), 1);
    EXPECT_TRUE(fake.reader(1)->offlineRecords.isEmpty());
}

TEST_P(Commands, EraseAfterDownloadNeedsThisReadersAcknowledgement)
{
    fake.addReader(12);
    EXPECT_EQ(serial() ? commands->EraseOfflineRecordsSerial(12) : commands->EraseOfflineRecordsTcp(12), 1);
    // A refusal and a reply with other letters both end in -1 here. Only the plain acknowledgement
    // gives 1, so a caller can tell that the records are really gone.
    fake.setFault("EM", FakeFault::refuse());
    EXPECT_EQ(serial() ? commands->EraseOfflineRecordsSerial(12) : commands->EraseOfflineRecordsTcp(12), -1);
    fake.setFault("EM", FakeFault::wrongLetters("XX"));
    EXPECT_EQ(serial() ? commands->EraseOfflineRecordsSerial(12) : commands->EraseOfflineRecordsTcp(12), -1);
}

TEST_P(Commands, EraseAllUsersWaitsLongerThanASecondForItsReply)
{
    // The row waits 30 seconds; a reader that takes 1.5 seconds is still heard.
    EXPECT_EQ(reader::rows::EraseAllUsers.serial.exchange.timeoutSeconds, 30);
    fake.reader(1)->users.insert(4, "user");
    // A command with a one-second wait would have given up before this reply, and the result would
    // be the time-out value 0 of this row instead of 1.
    fake.setFault("EC", FakeFault::late(1500));
    EXPECT_EQ(serial() ? commands->EraseAllUsersSerial(1) : commands->EraseAllUsersTcp(1), 1);
    EXPECT_TRUE(fake.reader(1)->users.isEmpty());
}

TEST_P(Commands, LastCardOfTheAddressedReader)
{
    // Reader 1 is on the line as well, so the number in the request decides whose card is
    // returned. The result is text and keeps its leading zeros.
    fake.addReader(3).lastCard = "0004000789";
    EXPECT_EQ(serial() ? commands->GetLastCardSerial(3) : commands->GetLastCardTcp(3),
              QStringLiteral("0004000789"));
}

TEST_P(Commands, BellSlotWrittenIsReadBackWhole)
{
    EXPECT_EQ(serial() ? commands->SendBellSlotSerial(1, 2, 7, 1, 5, 0x08, 0x30)
                       : commands->SendBellSlotTcp(1, 2, 7, 1, 5, 0x08, 0x30),
              1);
    // The whole reply frame is returned, not just its fields. After "$ZR001O" the values follow as
    // 2, 07, 1, 05, 08 and 30; the last two arguments are sent as hex digits, so 0x30 appears as
    // "30" and not as "48".
    EXPECT_EQ(serial() ? commands->ReadBellSlotSerial(1, 2, 7) : commands->ReadBellSlotTcp(1, 2, 7),
              QStringLiteral("$ZR001O2071050830**\r"));
}

TEST_P(Commands, SettingsSentAreReadBackUnderTheNewNumber)
{
    DeviceRec values;
    values.RelayTime = 3;
    DeviceRec::setText(values.LCDLine1, QStringLiteral("Kapı 1"));
    values.LocalTCPPort = 5600;
    // The block carries device number 5 while the command is addressed to reader 1, so a
    // successful send renumbers the reader and it has to be read under 5 from then on.
    const QByteArray block = ReaderSettingsRules::SettingsBlock(values, 5, 0);
    EXPECT_EQ(serial() ? commands->SendSettingsSerial(1, block) : commands->SendSettingsTcp(1, block), 1);
    ASSERT_NE(fake.reader(5), nullptr);
    EXPECT_EQ(serial() ? commands->ReadSettingsSerial(5) : commands->ReadSettingsTcp(5), 1);
    // The kept reply starts at the device number, without the "$" and letters, and runs to the
    // closing carriage return. The block is decoded from Windows-1254 for the comparison, so the
    // "ı" of the display line must survive the round trip.
    EXPECT_EQ(commands->SettingsReply(),
              QStringLiteral("005") + platform::fromCp1254(block) + QStringLiteral("**\r"));
}

TEST_P(Commands, SettingsReplyIsTakenFromTheDeviceNumberBehindStrayBytes)
{
    fake.setFault("US", FakeFault::strayBytes("\x02junk"));
    EXPECT_EQ(serial() ? commands->ReadSettingsSerial(1) : commands->ReadSettingsTcp(1), 1);
    EXPECT_EQ(commands->SettingsReply().left(3), QStringLiteral("001"));
    // Three digits of device number, 142 characters of settings and the three closing characters
    // make 148. The stray bytes in front must not shift or lengthen this.
    EXPECT_EQ(commands->SettingsReply().size(), 3 + 142 + 3);
}

TEST_P(Commands, FailedSettingsReadEmptiesAnEarlierReply)
{
    // This read has to succeed first, or the empty reply at the end would prove nothing.
    ASSERT_EQ(serial() ? commands->ReadSettingsSerial(1) : commands->ReadSettingsTcp(1), 1);
    ASSERT_FALSE(commands->SettingsReply().isEmpty());
    fake.setFault("US", FakeFault::silence());
    EXPECT_EQ(serial() ? commands->ReadSettingsSerial(1) : commands->ReadSettingsTcp(1), 0);
    EXPECT_TRUE(commands->SettingsReply().isEmpty());
}

struct UnsafeCase {
    const char *name;
    QString line1;
    QString line2;
};

using testsupport::PrintTo;

class UnsafeDisplayText : public LinkFixture,
                          public ::testing::WithParamInterface<std::tuple<UnsafeCase, Via>> {};

TEST_P(UnsafeDisplayText, IsRefusedAsAResultAndNothingIsSent)
{
    const auto &[text, via] = GetParam();
    // Frames logged before this point are removed, so the empty list below speaks for this command
    // alone.
    fake.clearLog();
    const int result = via == Via::Serial
        ? commands->SendLcdMessageSerial(1, text.line1, text.line2, 5)
        : commands->SendLcdMessageTcp(1, text.line1, text.line2, 5);
    EXPECT_EQ(result, reader::UnsafeText);
    // Bytes reach the fake only when the event loop runs. Without this pause the frame list would
    // be empty even if something had been sent.
    spin(50);
    EXPECT_TRUE(fake.frames().isEmpty());
    // The refusal is reported by the return value alone; no message is put to the operator.
    EXPECT_TRUE(prompt.shown.isEmpty());
}

const UnsafeCase kUnsafe[] = {
    {"PercentInLine1", QStringLiteral("50% off"), QString()},
    {"CarriageReturnInLine2", QStringLiteral("ok"), QStringLiteral("a\rb")},
    {"DollarInLine1", QStringLiteral("$LD001O"), QString()},
    {"AsterisksInLine2", QStringLiteral("ok"), QStringLiteral("**")},
};

INSTANTIATE_TEST_SUITE_P(
    Link, UnsafeDisplayText,
    ::testing::Combine(::testing::ValuesIn(kUnsafe), ::testing::Values(Via::Serial, Via::Tcp)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + viaName(std::get<1>(info.param));
    });

TEST_P(Commands, SettingsWithAnUnsafeDisplayLineAreRefused)
{
    DeviceRec values;
    DeviceRec::setText(values.LCDLine1, QStringLiteral("100%"));
    // Building the block lets the "%" through. The send command itself has to find it inside the
    // finished bytes and refuse, before a frame goes out.
    const QByteArray block = ReaderSettingsRules::SettingsBlock(values, 1, 0);
    fake.clearLog();
    EXPECT_EQ(serial() ? commands->SendSettingsSerial(1, block) : commands->SendSettingsTcp(1, block),
              reader::UnsafeText);
    spin(50);
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_TRUE(prompt.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Link, Commands, ::testing::Values(Via::Serial, Via::Tcp),
                         [](const auto &info) { return std::string(viaName(info.param)); });

} // namespace
