/*
 * Checks the number text sent with the record commands and the verdicts drawn from the replies.
 * Acknowledged commands give 1 or -1, while the two read-backs give the reply text itself,
 * ReplyError or, for a user, ReplyInvalid. Each table pairs raw reply bytes with the expected
 * verdict, and one test body feeds every row to the evaluator as reader 1. Frames are positional,
 * so changing a field's width here also shifts the rows that cut or damage a frame at a fixed
 * offset.
 */
#include "reader/records/RecordCommands.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

using namespace records;

namespace {

// User numbers fill five digits and group numbers three: 42 becomes 00042 and 5 becomes 005. A
// number that already fills its field, such as 40000 or 128, goes out unpadded.
TEST(RecordPayloads, UserNumberAndGroupNumber)
{
    EXPECT_EQ(readUserPayload(42), "00042");
    EXPECT_EQ(deleteUserPayload(40000), "40000");
    EXPECT_EQ(deleteUserPayload(7), "00007");
    EXPECT_EQ(readGroupPayload(5), "005");
    EXPECT_EQ(readGroupPayload(128), "128");
}

struct CountCase {
    const char *name;
    qint32 count;
    QByteArray payload;
};

using testsupport::PrintTo;

class UserCountPayload : public ::testing::TestWithParam<CountCase> {};

TEST_P(UserCountPayload, Clamped)
{
    EXPECT_EQ(userCountPayload(GetParam().count), GetParam().payload);
}

// Rows sit on both sides of each limit: 1 stays 1 while 0 becomes 2000, and 60000 stays while
// 60001 becomes 60000. The lowest qint32 is written as a subtraction because 2147483648 does not
// fit an int, so negating that literal would give a wider type.
INSTANTIATE_TEST_SUITE_P(
    Counts, UserCountPayload,
    ::testing::Values(CountCase{"zeroSentAs2000", 0, "02000"}, CountCase{"negativeSentAs2000", -5, "02000"},
                      CountCase{"lowestNumberSentAs2000", -2147483647 - 1, "02000"},
                      CountCase{"one", 1, "00001"}, CountCase{"highestId", 12, "00012"},
                      CountCase{"maxUserId", 60000, "60000"}, CountCase{"aboveMaxUserId", 60001, "60000"},
                      CountCase{"farAboveMaxUserId", 2147483647, "60000"}),
    testsupport::caseName);

// Acknowledged commands: the reply is addressed to reader 1 unless a row says otherwise.
struct AckCase {
    // Owns its text because ackCases() joins each name at run time; a pointer into the joined
    // temporary would dangle.
    std::string name;
    const char *letters;
    QByteArray reply;
    int result;
};


class AckReply : public ::testing::TestWithParam<AckCase> {};

TEST_P(AckReply, Result)
{
    const auto &c = GetParam();
    EXPECT_EQ(evaluateAckReply(c.reply, c.letters, 1), c.result);
}

// Twelve rows for each of the four commands plus one single row give 49 cases. Putting the
// command's name before the suffix keeps the names distinct, which gtest requires within one
// instantiation.
std::vector<AckCase> ackCases()
{
    std::vector<AckCase> cases;
    const struct { const char *command; const char *letters; } commands[] = {
        {"groupRecord", command::SendGroup}, {"userRecord", command::SendUser},
        {"deleteUser", command::DeleteUser}, {"userCount", command::UserCount}};
    for (const auto &c : commands) {
        const QByteArray frame = QByteArray("$") + c.letters;
        const std::string name = c.command;
        const auto add = [&](const std::string &suffix, const QByteArray &reply, int result) {
            cases.push_back({name + suffix, c.letters, reply, result});
        };
        add("Ack", frame + "001O**\r", 1);
        // With two command letters this is 1 + 2 + 3 + 1 + 1 = 8 bytes: the status counts before
        // the second star and the carriage return have come in.
        add("AckReadAtEightBytes", frame + "001O*", 1);
        add("Refusal", frame + "001E**\r", -1);
        // The length is given because the text starts with a zero byte; without it the QByteArray
        // would end there and the row would lose its garbage.
        add("GarbagePrefix", QByteArray("\x00\xFF#9", 4) + frame + "001O**\r", 1);
        add("AnotherDeviceNumber", frame + "002O**\r", -1);
        add("ShortReply", frame + "001", -1);
        // The first frame from the asked reader settles the result, so an acknowledgement behind a
        // refusal does not undo it.
        add("OnlyFirstFrameCounts", frame + "001E**\r" + frame + "001O**\r", -1);
        // Here the refusal comes from reader 2, so it must not count against reader 1, whose own
        // frame follows.
        add("AnotherReadersFramePassedOver", frame + "002E**\r" + frame + "001O**\r", 1);
        // Without the letters the text's start stands for the "$": its sixth character.
        add("NoFrameSixthCharacterO", "xxxxxO**\r", 1);
        // The O is fifth here and the sixth character is x, so the fallback must refuse.
        add("NoFrameSixthCharacterOther", "xxxxOx**\r", -1);
        // Lower-case letters do not mark a frame, and the fallback does not help either: in a text
        // like "$dc001O" the sixth character is the 1, not the O.
        add("LowerCaseLetters", frame.toLower() + "001O**\r", -1);
        add("Empty", QByteArray(), -1);
    }
    // An acknowledgement for other letters must not pass as this command's, even from the right
    // reader.
    cases.push_back({"anotherCommandsReply", command::UserCount, "$DC001O**\r", -1});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Replies, AckReply, ::testing::ValuesIn(ackCases()),
                         testsupport::caseName);

// "UC" asked of reader 1 for user 42.
const QByteArray kUserRecordTail = "00000000" "Ali    " " " "Veli   " "10" "001" + QByteArray(18, '0');

// Field widths are 3 for the reader, 5 for the user, 10 for the card and 46 for the tail. With
// "$UC" in front and "**\r" behind, the frame is 70 bytes and its end marker starts at offset 67.
QByteArray ucReply(const QByteArray &device, const QByteArray &user, const QByteArray &card)
{
    return "$UC" + device + user + card + kUserRecordTail + "**\r";
}

struct ReadUserCase {
    const char *name;
    QByteArray reply;
    QByteArray result; // empty: the reply itself
};


class ReadUserReply : public ::testing::TestWithParam<ReadUserCase> {};

TEST_P(ReadUserReply, Result)
{
    const auto &c = GetParam();
    // An accepted reply must come back byte for byte, including any garbage ahead of the frame,
    // which is why rows can leave the result empty.
    EXPECT_EQ(evaluateReadUserReply(c.reply, 1, 42), c.result.isEmpty() ? c.reply : c.result);
}

// Card 0 gives ReplyInvalid even when the password holds letters, so that check outranks the rest
// of the record; with a real card the same password gives ReplyError. The first frame from reader
// 1 decides: a late one for user 41 spoils the reply although user 42 follows, while a frame from
// reader 2 is passed over. The insertion at 67 lands just before the end marker and makes the
// record one digit too long.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReadUserReply,
    ::testing::Values(
        ReadUserCase{"record", ucReply("001", "00042", "0000040000"), {}},
        ReadUserCase{"cardBeyondSigned32Bits", ucReply("001", "00042", "4000000000"), {}},
        ReadUserCase{"emptySlotCardIsTheCallers", ucReply("001", "00042", "4294967295"), {}},
        ReadUserCase{"cardZeroIsInvalid", ucReply("001", "00042", "0000000000"), ReplyInvalid},
        ReadUserCase{"cardStartingWithMinus", ucReply("001", "00042", "-000000005"), ReplyError},
        ReadUserCase{"minusBeforeUserCheckStillError", ucReply("001", "00043", "-abcdefghi"), ReplyError},
        ReadUserCase{"anotherUserNumber", ucReply("001", "00043", "0000040000"), ReplyError},
        ReadUserCase{"userNumberWithBlanks", ucReply("001", " 0 42", "0000040000"), ReplyError},
        ReadUserCase{"strayShortFrameAhead", "$UC00100042" "0000000777" + ucReply("001", "00042", "0000040000"),
                     ReplyError},
        ReadUserCase{"cardNotANumber", ucReply("001", "00042", "abcdefghij"), ReplyError},
        ReadUserCase{"cardZeroWithNoiseElsewhereIsStillAnEmptySlot",
                     "$UC00100042" "0000000000" "0000zz00" "Ali    " " " "Veli   " "10" "001" + QByteArray(18, '0')
                         + "**\r",
                     ReplyInvalid},
        ReadUserCase{"passwordWithLetters",
                     "$UC00100042" "0000040000" "0000zz00" "Ali    " " " "Veli   " "10" "001" + QByteArray(18, '0')
                         + "**\r",
                     ReplyError},
        ReadUserCase{"personalPassCountWithSign",
                     "$UC00100042" "0000040000" "00000000" "Ali    " " " "Veli   " "10" "000" "0010-1000000000000"
                         "**\r",
                     ReplyError},
        ReadUserCase{"frameLongerThanTheRecord", ucReply("001", "00042", "0000040000").insert(67, "0"), ReplyError},
        ReadUserCase{"noEndMarker", ucReply("001", "00042", "0000040000").chopped(3) + "xx\r", ReplyError},
        ReadUserCase{"garbagePrefixKeptInResult", "\x13\x11zz" + ucReply("001", "00042", "0000040000"), {}},
        ReadUserCase{"anotherDeviceNumber", ucReply("002", "00042", "0000040000"), ReplyError},
        ReadUserCase{"anotherReadersFramePassedOver",
                     ucReply("002", "00043", "0000040000") + ucReply("001", "00042", "0000040000"), {}},
        ReadUserCase{"lateReplyForPreviousUser",
                     ucReply("001", "00041", "0000040000") + ucReply("001", "00042", "0000040000"), ReplyError},
        ReadUserCase{"shortReply", ucReply("001", "00042", "0000040000").left(40), ReplyError},
        ReadUserCase{"cardFieldCut", "$UC00100042", ReplyError},
        ReadUserCase{"withoutItsDollar", ucReply("001", "00042", "0000040000").mid(1), ReplyError},
        ReadUserCase{"seventyBytesWithoutFrame", QByteArray(70, '0'), ReplyError},
        ReadUserCase{"empty", QByteArray(), ReplyError}),
    testsupport::caseName);

// "TS" asked of reader 1 for group 5.
QByteArray tsReply(const QByteArray &device, const QByteArray &group)
{
    // The 18 characters after the group number are the limit block, which brings the frame to 3 +
    // 3 + 3 + 18 + 3 = 30 bytes.
    return "$TS" + device + group + "051000810800180000" + "**\r";
}

struct ReadGroupCase {
    const char *name;
    QByteArray reply;
    QByteArray result; // empty: the reply itself
};


class ReadGroupReply : public ::testing::TestWithParam<ReadGroupCase> {};

TEST_P(ReadGroupReply, Result)
{
    const auto &c = GetParam();
    EXPECT_EQ(evaluateReadGroupReply(c.reply, 1, 5), c.result.isEmpty() ? c.reply : c.result);
}

// A frame without its carriage return, 29 bytes, is already accepted. The rows of 29 fives and of
// the frame without its "$" have that same length and fail, so length alone is not enough. The
// block is checked by its type: type 05 has a two-digit hex mask, so 8G fails, while type 06 has
// eight hex digits and takes lower case.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReadGroupReply,
    ::testing::Values(ReadGroupCase{"record", tsReply("001", "005"), {}},
                      ReadGroupCase{"readBeforeTheCarriageReturn", tsReply("001", "005").chopped(1), {}},
                      ReadGroupCase{"anotherGroupNumber", tsReply("001", "006"), ReplyError},
                      ReadGroupCase{"minusInGroupField", tsReply("001", "0-5"), ReplyError},
                      ReadGroupCase{"garbagePrefixKeptInResult", "\r\n$\x7F" + tsReply("001", "005"), {}},
                      ReadGroupCase{"anotherDeviceNumber", tsReply("003", "005"), ReplyError},
                      ReadGroupCase{"anotherReadersFramePassedOver", tsReply("003", "0-5") + tsReply("001", "005"), {}},
                      ReadGroupCase{"shortReply", tsReply("001", "005").left(20), ReplyError},
                      ReadGroupCase{"passCountWithSign", "$TS001005" "051-01810800180000" "**\r", ReplyError},
                      ReadGroupCase{"strayPartialFrameAhead", "$TS001005" + tsReply("001", "005"), ReplyError},
                      ReadGroupCase{"typeWithLetters", "$TS001005" "0A1000810800180000" "**\r", ReplyError},
                      ReadGroupCase{"monthlyMasksInLowerCaseHex", "$TS001005" "061000ff00007f0000" "**\r", {}},
                      ReadGroupCase{"maskNotHex", "$TS001005" "0510008G0800180000" "**\r", ReplyError},
                      ReadGroupCase{"dateWithBlank", "$TS001005" "01100001 114010116" "**\r", ReplyError},
                      ReadGroupCase{"withoutFrame", QByteArray(29, '5'), ReplyError},
                      ReadGroupCase{"withoutItsDollar", tsReply("001", "005").mid(1), ReplyError},
                      ReadGroupCase{"empty", QByteArray(), ReplyError}),
    testsupport::caseName);

struct EraseCase {
    const char *name;
    QByteArray reply;
    int result;
};


class EraseGroupsReply : public ::testing::TestWithParam<EraseCase> {};

TEST_P(EraseGroupsReply, Result)
{
    EXPECT_EQ(evaluateEraseGroupsReply(GetParam().reply, 1), GetParam().result);
}

// Looser than the acknowledged commands above: a status of X still gives 1, and so does "$TE0",
// which ends before the status. An E from reader 1, a frame from reader 9 alone, other letters or
// an empty text give -1.
INSTANTIATE_TEST_SUITE_P(
    Replies, EraseGroupsReply,
    ::testing::Values(EraseCase{"ack", "$TE001O**\r", 1},
                      EraseCase{"refusal", "$TE001E**\r", -1},
                      EraseCase{"statusOtherThanARefusal", "$TE001X**\r", 1},
                      EraseCase{"garbagePrefix", "zz\x01$TE001O**\r", 1},
                      EraseCase{"anotherDeviceNumber", "$TE009O**\r", -1},
                      EraseCase{"anotherReadersFramePassedOver", "$TE009O**\r$TE001O**\r", 1},
                      EraseCase{"lettersWithoutDeviceNumber", "$TE0", 1},
                      EraseCase{"anotherCommandsReply", "$DC001O**\r", -1},
                      EraseCase{"empty", "", -1}),
    testsupport::caseName);

} // namespace
