// Each command's reply test: the text a reader sends and the result it gives. The reply
// arrives on a scripted transport during the wait; silence and short replies run into the
// row's time-out without a real wait.

#include "RowCall.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

using namespace linktest;
namespace rows = reader::rows;

namespace {

struct ReplyCase {
    const char *name;
    // Binds the table row and its arguments; the test supplies the transport.
    RowCall run;
    QByteArray reply; // empty: the reader stays silent
    // Text for every command: number results are compared in their decimal form.
    const char *expected;
};

using testsupport::PrintTo;

class CommandReplies : public ::testing::TestWithParam<ReplyCase> {
protected:
    // Declared before the scope that refers to it, so it also outlives that scope.
    testsupport::TestClock clock;
    testsupport::ScopedClock scoped{clock};
};

TEST_P(CommandReplies, GiveTheCommandsResult)
{
    ScriptedTransport transport(clock);
    // Handed over during the wait and not before it, so the row must look at its input again after
    // waiting.
    transport.arrivesDuringWait = GetParam().reply;
    EXPECT_EQ(GetParam().run(transport), QString::fromUtf8(GetParam().expected));
}

// 16 + 16 + 36 + 5 + 69 = 142 characters. Only the name and "05600" stand out from the digits
// around them.
const QByteArray kBlock = QByteArray("0110050000000000") + "FAKE READER     "
    + QByteArray(36, '0') + "05600" + QByteArray(69, '0');

// Clock, display message and relays: the letters after the first "$".
const ReplyCase kAcknowledgements[] = {
    {"DR_Acknowledged", onRow(rows::SendClock.serial), "$DR001O**\r", "1"},
    {"DR_StrayBytesBeforeDollar", onRow(rows::SendClock.tcp), QByteArray("\x01\x02$DR001O**\r", 12), "1"},
    {"DR_LowerCaseLetters", onRow(rows::SendClock.serial), "$dr001O**\r", "0"},
    {"DR_Refusal", onRow(rows::SendClock.tcp), "$DR001E**\r", "0"},
    {"UR_ClockReply", onRow(rows::ReadDeviceClock.serial), "$UR00115122410300500**\r", "1"},
    {"UR_OtherLetters", onRow(rows::ReadDeviceClock.tcp), "$DR00115122410300500**\r", "0"},
    {"UR_NotAClock", onRow(rows::ReadDeviceClock.serial), "$UR001AABBCCDDEEFF00**\r", "0"},
    {"UR_NoSuchDay", onRow(rows::ReadDeviceClock.serial), "$UR00132132410300500**\r", "0"},
    {"UR_NoSuchMonth", onRow(rows::ReadDeviceClock.tcp), "$UR00115132410300500**\r", "0"},
    {"UR_TwentyNinthOfFebruaryOfALeapYear", onRow(rows::ReadDeviceClock.tcp), "$UR00129022423595900**\r", "1"},
    {"UR_TwentyNinthOfFebruaryOfAnotherYear", onRow(rows::ReadDeviceClock.tcp), "$UR00129022510300500**\r", "0"},
    {"UR_HourPastTheDay", onRow(rows::ReadDeviceClock.serial), "$UR00115122424300500**\r", "0"},
    {"UR_SixtiethMinute", onRow(rows::ReadDeviceClock.serial), "$UR00115122410600500**\r", "0"},
    {"UR_SignInTheDigits", onRow(rows::ReadDeviceClock.tcp), "$UR001-5122410300500**\r", "0"},
    {"UR_ShortReply", onRow(rows::ReadDeviceClock.tcp), "$UR001151224**\r", "-1"},
    {"LD_Acknowledged", onRow(rows::SendLcdMessage.serial), "$LD001O**\r", "1"},
    {"LD_Refusal", onRow(rows::SendLcdMessage.serial), "$LD001E**\r", "0"},
    {"DT_Refusal", onRow(rows::TriggerRelay.serial), "$DT001E**\r", "0"},
    {"DT_OtherCommandsLetters", onRow(rows::TriggerRelay.tcp), "$ZT001O**\r", "0"},
    {"DT_TextWithoutDollarComparedAtItsStart", onRow(rows::TriggerRelay.tcp), "DT001O***", "1"},
    {"ZT_NoDollarOtherStart", onRow(rows::TriggerBell.serial), "ABCDEFGHIJ", "0"},
    {"ZT_OtherReadersReplyNotTaken", onRow(rows::TriggerBell.serial), "$ZT002O**\r", "-1"},
    {"ZT_Silence", onRow(rows::TriggerBell.serial), {}, "-1"},
};
// 1 is an acknowledgement, 0 a refusal or the wrong letters, and -1 no usable reply in time. A
// reply from reader 002 is not taken for reader 001 and so ends like silence. For the clock the
// digits must also form a real date and time: 29 February passes for year 24 and fails for year
// 25, and a sign among the digits fails even though "-5" would read as a number.
INSTANTIATE_TEST_SUITE_P(Clock, CommandReplies, ::testing::ValuesIn(kAcknowledgements), testsupport::caseName);

// The reader sends one more than the count, in six digits: 000250 gives 249 and 000001 gives 0, an
// empty memory. Any failure gives -1, so callers must keep 0 and -1 apart. The field takes digits
// alone, so "+00010" and " 00010" fail though a lenient number parser would accept them, and a
// seventh digit fails instead of being cut off.
const ReplyCase kLogCount[] = {
    {"CountMinusOne", onRow(rows::ReadLogCount.serial), "$RC001000250**\r", "249"},
    {"OneMeansNone", onRow(rows::ReadLogCount.tcp), "$RC001000001**\r", "0"},
    {"ZeroField", onRow(rows::ReadLogCount.serial), "$RC001000000**\r", "-1"},
    {"LettersInTheField", onRow(rows::ReadLogCount.serial), "$RC001ABCDEF**\r", "-1"},
    {"Refusal", onRow(rows::ReadLogCount.serial), "$RC001EEEEEE**\r", "-1"},
    {"SignInTheField", onRow(rows::ReadLogCount.tcp), "$RC001+00010**\r", "-1"},
    {"BlankInTheField", onRow(rows::ReadLogCount.serial), "$RC001 00010**\r", "-1"},
    {"NumberLongerThanTheField", onRow(rows::ReadLogCount.tcp), "$RC0010000100**\r", "-1"},
    {"WrongLettersWithACount", onRow(rows::ReadLogCount.tcp), "$RX001000250**\r", "-1"},
    {"LowerCaseLetters", onRow(rows::ReadLogCount.tcp), "$rc001000250**\r", "-1"},
    {"StrayBytes", onRow(rows::ReadLogCount.serial), "\r\n$RC001000006**\r", "5"},
    {"ShortReply", onRow(rows::ReadLogCount.serial), "$RC001**\r", "-1"},
    {"Silence", onRow(rows::ReadLogCount.tcp), {}, "-1"},
};
// All tables instantiate the same CommandReplies suite, so each needs its own prefix. That also
// lets names such as Silence and StrayBytes recur from table to table.
INSTANTIATE_TEST_SUITE_P(RC, CommandReplies, ::testing::ValuesIn(kLogCount), testsupport::caseName);

// A lenient test: once the letters match, anything but an E after the number counts as done, so X
// gives 1. Wrong letters give 0 like a refusal, and a reply that is too short gives -1 like
// silence.
const ReplyCase kClearOfflineMemory[] = {
    {"Acknowledged", onRow(rows::ClearOfflineMemory.serial), "$EM001O**\r", "1"},
    {"AnythingButARefusalAfterTheLetters", onRow(rows::ClearOfflineMemory.tcp), "$EM001X**\r", "1"},
    {"Refusal", onRow(rows::ClearOfflineMemory.tcp), "$EM001E**\r", "0"},
    {"LettersWithoutDollar", onRow(rows::ClearOfflineMemory.serial), "EM001O***", "1"},
    {"StrayBytes", onRow(rows::ClearOfflineMemory.tcp), "..$EM001O**\r", "1"},
    {"WrongLetters", onRow(rows::ClearOfflineMemory.serial), "$EX001O**\r", "0"},
    {"LowerCase", onRow(rows::ClearOfflineMemory.tcp), "$em001O**\r", "0"},
    {"ShortReply", onRow(rows::ClearOfflineMemory.tcp), "$EM00", "-1"},
    {"Silence", onRow(rows::ClearOfflineMemory.serial), {}, "-1"},
};
INSTANTIATE_TEST_SUITE_P(EM, CommandReplies, ::testing::ValuesIn(kClearOfflineMemory), testsupport::caseName);

// The same EM letters as above, but a strict test: only the reader's own number in three digits,
// followed by O, gives 1. Everything else in the table gives -1, including the E that gives 0 for
// ClearOfflineMemory, so a caller can't tell a refusal from silence. The 12 is the reader
// addressed, hence "012" in the replies.
const ReplyCase kEraseOfflineRecords[] = {
    {"OwnAcknowledgement", onRow(rows::EraseOfflineRecords.serial, 12), "$EM012O**\r", "1"},
    {"StrayBytes", onRow(rows::EraseOfflineRecords.tcp, 12), "..$EM012O**\r", "1"},
    {"RefusalIsNoAcknowledgement", onRow(rows::EraseOfflineRecords.serial, 12), "$EM012E**\r", "-1"},
    {"ShortReply", onRow(rows::EraseOfflineRecords.tcp, 12), "$EM01", "-1"},
    {"AnotherReadersNumber", onRow(rows::EraseOfflineRecords.serial, 12), "$EM013O**\r", "-1"},
    {"OtherLettersAreNoAcknowledgement", onRow(rows::EraseOfflineRecords.tcp, 12), "$XX012O**\r", "-1"},
    {"NumberNotAsTheReaderWritesIt", onRow(rows::EraseOfflineRecords.tcp, 12), "$EM12 O**\r", "-1"},
    {"Silence", onRow(rows::EraseOfflineRecords.serial, 12), {}, "-1"},
};
INSTANTIATE_TEST_SUITE_P(EMDownload, CommandReplies, ::testing::ValuesIn(kEraseOfflineRecords), testsupport::caseName);

// The three commands share one scheme: 1 for O, 0 for a refusal or another command's letters, -1
// for silence or a short reply. Length comes first: "$WP001O" already holds the right letters and
// the O but lacks its end, so it gives -1 and not 1.
const ReplyCase kCounterAcknowledgements[] = {
    {"ES_Acknowledged", onRow(rows::EraseAllAccessCounters.serial), "$ES001O**\r", "1"},
    {"ES_Refusal", onRow(rows::EraseAllAccessCounters.tcp), "$ES001E**\r", "0"},
    {"ES_WrongLetters", onRow(rows::EraseAllAccessCounters.tcp), "$EP001O**\r", "0"},
    {"ES_StrayBytes", onRow(rows::EraseAllAccessCounters.serial), "\r\n$ES001O**\r", "1"},
    {"ES_ShortReply", onRow(rows::EraseAllAccessCounters.tcp), "$ES00", "-1"},
    {"ES_Silence", onRow(rows::EraseAllAccessCounters.serial), {}, "-1"},
    {"EP_Acknowledged", onRow(rows::EraseAccessCounter.tcp), "$EP001O**\r", "1"},
    {"EP_StrayBytes", onRow(rows::EraseAccessCounter.serial), "~~$EP001O**\r", "1"},
    {"EP_LowerCase", onRow(rows::EraseAccessCounter.serial), "$ep001O**\r", "0"},
    {"EP_Refusal", onRow(rows::EraseAccessCounter.tcp), "$EP001E**\r", "0"},
    {"EP_ShortReply", onRow(rows::EraseAccessCounter.serial), "$EP0", "-1"},
    {"EP_Silence", onRow(rows::EraseAccessCounter.tcp), {}, "-1"},
    {"WP_Acknowledged", onRow(rows::WriteAccessCounter.serial), "$WP001O**\r", "1"},
    {"WP_Refusal", onRow(rows::WriteAccessCounter.serial), "$WP001E**\r", "0"},
    {"WP_StrayBytes", onRow(rows::WriteAccessCounter.tcp), "##$WP001O**\r", "1"},
    {"WP_WrongLetters", onRow(rows::WriteAccessCounter.tcp), "$RP001O**\r", "0"},
    {"WP_ShortReply", onRow(rows::WriteAccessCounter.tcp), "$WP001O", "-1"},
    {"WP_Silence", onRow(rows::WriteAccessCounter.tcp), {}, "-1"},
};
INSTANTIATE_TEST_SUITE_P(Counters, CommandReplies, ::testing::ValuesIn(kCounterAcknowledgements), testsupport::caseName);

// The result is the nine digits as text, three for each counter with their leading zeros:
// "001020254" holds 1, 20 and 254. Each of the nine must be a digit, so "-99" fails although it
// fills its three places. Silence gives "ERROR" as well, where GetLastCard and ReadBellSlot give
// "TIMEOUT".
const ReplyCase kReadAccessCounter[] = {
    {"Counters", onRow(rows::ReadAccessCounter.serial), "$RP001001020254**\r", "001020254"},
    {"StrayBytes", onRow(rows::ReadAccessCounter.tcp), "xx$RP001001020254**\r", "001020254"},
    {"Refusal", onRow(rows::ReadAccessCounter.tcp), "$RP001EEEEEEEEE**\r", "ERROR"},
    {"MinusInACounter", onRow(rows::ReadAccessCounter.tcp), "$RP001-99020254**\r", "ERROR"},
    {"BlankInACounter", onRow(rows::ReadAccessCounter.serial), "$RP001 10020254**\r", "ERROR"},
    {"LetterInTheLastCounter", onRow(rows::ReadAccessCounter.tcp), "$RP00100102025A**\r", "ERROR"},
    {"EndMarkInsideTheCounters", onRow(rows::ReadAccessCounter.serial), "$RP001001020**\r\r", "ERROR"},
    {"WrongLetters", onRow(rows::ReadAccessCounter.serial), "$WP001001020254**\r", "ERROR"},
    {"ShortReply", onRow(rows::ReadAccessCounter.tcp), "$RP00100102**\r", "ERROR"},
    {"MoreDigitsThanTheField", onRow(rows::ReadAccessCounter.serial), "$RP0010010202540**\r", "ERROR"},
    {"Silence", onRow(rows::ReadAccessCounter.serial), {}, "ERROR"},
};
INSTANTIATE_TEST_SUITE_P(RP, CommandReplies, ::testing::ValuesIn(kReadAccessCounter), testsupport::caseName);

// Here 0 and -1 change places against the tables above: 0 means that no usable reply came, -1 that
// one came with a refusal or without the letters. The letters are looked for anywhere in the text,
// so a complete DT reply in front of the EC one does no harm. Another reader's reply gives 0, just
// as silence does.
const ReplyCase kEraseAllUsers[] = {
    {"Acknowledged", onRow(rows::EraseAllUsers.serial), "$EC001O**\r", "1"},
    {"LettersBehindOtherText", onRow(rows::EraseAllUsers.tcp), "xyz$DT001O**\r$EC001O**\r", "1"},
    {"LettersAnywhereWithoutDollar", onRow(rows::EraseAllUsers.serial), "ok EC done", "1"},
    {"NoLetters", onRow(rows::EraseAllUsers.serial), "$XX001O**\r", "-1"},
    {"LowerCase", onRow(rows::EraseAllUsers.tcp), "$ec001O**\r", "-1"},
    {"Refusal", onRow(rows::EraseAllUsers.serial), "$EC001E**\r", "-1"},
    {"RefusalBehindOtherText", onRow(rows::EraseAllUsers.tcp), "xyz$EC001E**\r", "-1"},
    {"ShortReply", onRow(rows::EraseAllUsers.tcp), "$EC0", "0"},
    {"AnotherReadersNumber", onRow(rows::EraseAllUsers.tcp), "$EC002O**\r", "0"},
    {"SilenceSerial", onRow(rows::EraseAllUsers.serial), {}, "0"},
    {"SilenceTcp", onRow(rows::EraseAllUsers.tcp), {}, "0"},
};
INSTANTIATE_TEST_SUITE_P(EC, CommandReplies, ::testing::ValuesIn(kEraseAllUsers), testsupport::caseName);

// The ten characters after the number are returned as they stand, without a check for digits. A
// refusal therefore comes back as "EEEEEEEEEE" and not as "ERROR", so a caller can't take every
// other result for a card number. An eleventh digit does give "ERROR".
const ReplyCase kLastCard[] = {
    {"Card", onRow(rows::GetLastCard.serial, 3), "$LL0030004000789**\r", "0004000789"},
    {"BlanksBeforeDollar", onRow(rows::GetLastCard.tcp, 3), "  $LL0030004000789**\r", "0004000789"},
    {"RefusalGivesWhatFollowsTheNumber", onRow(rows::GetLastCard.serial, 3), "$LL003EEEEEEEEEE**\r", "EEEEEEEEEE"},
    {"OtherLetters", onRow(rows::GetLastCard.serial, 3), "$LX0030004000789**\r", "ERROR"},
    {"NumberLongerThanTheField", onRow(rows::GetLastCard.tcp, 3), "$LL00300040007891**\r", "ERROR"},
    {"ShortReply", onRow(rows::GetLastCard.tcp, 3), "$LL003**\r", "TIMEOUT"},
    {"Silence", onRow(rows::GetLastCard.serial, 3), {}, "TIMEOUT"},
};
INSTANTIATE_TEST_SUITE_P(LL, CommandReplies, ::testing::ValuesIn(kLastCard), testsupport::caseName);

// 1 is accepted, -1 refused, and 0 a short reply or silence. When the letters ZW are not found,
// the sixth character decides: "#$XYzO##" has O there and gives 1, while "$zw001O**\r" has the
// last digit of the number there and gives -1, although an O follows it.
const ReplyCase kSendBellSlot[] = {
    {"Accepted", onRow(rows::SendBellSlot.serial), "$ZW001O**\r", "1"},
    {"StrayBytes", onRow(rows::SendBellSlot.tcp), "zz$ZW001O**\r", "1"},
    {"Refused", onRow(rows::SendBellSlot.tcp), "$ZW001E**\r", "-1"},
    {"LowerCaseLettersTestSixthCharacter", onRow(rows::SendBellSlot.serial), "$zw001O**\r", "-1"},
    {"NoMatchSixthCharacterIsO", onRow(rows::SendBellSlot.serial), "#$XYzO##", "1"},
    {"ShortReply", onRow(rows::SendBellSlot.serial), "$ZW001", "0"},
    {"Silence", onRow(rows::SendBellSlot.tcp), {}, "0"},
};
INSTANTIATE_TEST_SUITE_P(ZW, CommandReplies, ::testing::ValuesIn(kSendBellSlot), testsupport::caseName);

// The whole text is returned, with stray bytes in front and the CR at the end, so a caller has to
// find the "$" before it counts positions. A full reply has 20 characters; without its CR it has
// 19 and gives "TIMEOUT". An E after the number gives "ERROR".
const ReplyCase kReadBellSlot[] = {
    {"WholeReply", onRow(rows::ReadBellSlot.serial), "$ZR001O2071050830**\r", "$ZR001O2071050830**\r"},
    {"WholeTextWithStrayBytes", onRow(rows::ReadBellSlot.tcp), "..$ZR001O2071050830**\r", "..$ZR001O2071050830**\r"},
    {"Refused", onRow(rows::ReadBellSlot.serial), "$ZR001E2071050830**\r", "ERROR"},
    {"ShortReply", onRow(rows::ReadBellSlot.tcp), "$ZR001O2071050830**", "TIMEOUT"},
    {"Silence", onRow(rows::ReadBellSlot.serial), {}, "TIMEOUT"},
};
INSTANTIATE_TEST_SUITE_P(ZR, CommandReplies, ::testing::ValuesIn(kReadBellSlot), testsupport::caseName);

// 1 is success, -1 a refusal or the wrong letters, and 0 no usable reply. The answer to
// SendSettings has two letters after the number, 11 characters in all, so "$DS001O**\r" with its
// 10 is too short and gives 0. In the renumbering rows 9 is the reader addressed and "003" its new
// number; an answer from 004 is passed over and ends like silence.
const ReplyCase kSettings[] = {
    {"DS_Accepted", onRow(rows::SendSettings.serial), "$DS001OK**\r", "1"},
    {"DS_StrayBytes", onRow(rows::SendSettings.tcp), "\x7f$DS001OK**\r", "1"},
    {"DS_RefusalIsAFailure", onRow(rows::SendSettings.tcp), "$DS001EE**\r", "-1"},
    {"DS_OtherLetters", onRow(rows::SendSettings.serial), "$US001OK**\r", "-1"},
    // Only a refusal after the number fails; the letters decide otherwise.
    {"DS_NumberAndMoreAfterTheEcho", onRow(rows::SendSettings.tcp), "$DS001001O**\r", "1"},
    // A reader taking on a new number may answer with it.
    {"DS_RenumberedReaderAnswersWithItsNewNumber", onRow(rows::SendSettings.tcp, 9, "003"),
     "$DS003OK**\r", "1"},
    {"DS_RenumberedReaderRefusesWithItsNewNumber", onRow(rows::SendSettings.serial, 9, "003"),
     "$DS003EE**\r", "-1"},
    {"DS_AThirdReadersAnswerIsNotTaken", onRow(rows::SendSettings.tcp, 9, "003"),
     "$DS004OK**\r", "0"},
    {"DS_ShortReplySerial", onRow(rows::SendSettings.serial), "$DS001O**\r", "0"},
    {"DS_ShortReplyTcp", onRow(rows::SendSettings.tcp), "$DS001O**\r", "0"},
    {"DS_SilenceSerial", onRow(rows::SendSettings.serial), {}, "0"},
    {"DS_SilenceTcp", onRow(rows::SendSettings.tcp), {}, "0"},
    {"US_Block", onRow(rows::ReadSettings.serial), "$US001" + kBlock + "**\r", "1"},
    {"US_StrayBytes", onRow(rows::ReadSettings.tcp), "\r\n$US001" + kBlock + "**\r", "1"},
    {"US_OtherLetters", onRow(rows::ReadSettings.tcp), "$DS001" + kBlock + "**\r", "-1"},
    {"US_ShortReply", onRow(rows::ReadSettings.serial), ("$US001" + kBlock).left(149), "0"},
    {"US_Silence", onRow(rows::ReadSettings.tcp), {}, "0"},
};
// The short settings reply is 148 characters, the six of "$US001" and the block's 142, so
// left(149) cuts nothing off. It is the missing end of three characters that makes it too short.
INSTANTIATE_TEST_SUITE_P(Settings, CommandReplies, ::testing::ValuesIn(kSettings), testsupport::caseName);

// With six characters before it and three after, the block makes a reply of 151. A block of
// another length could turn the accepted US rows into time-outs, so its size is checked by itself.
TEST(SettingsBlockReply, Is142Characters)
{
    EXPECT_EQ(kBlock.size(), 142);
}

} // namespace
