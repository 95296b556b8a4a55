/*
 * Checks the fixed-width user record in both directions: user fields become the 61 characters sent
 * to a reader, and a record read back becomes fields and then database columns. The build rows
 * cover padding, defaults and refused numbers, and one test sends a built record through the reply
 * check and the parser to get the same fields again. The read-back rows pin which columns are
 * written, and the unreadable rows show that one bad character rejects the whole record. The last
 * test covers finding the right reader's frame in a longer text.
 */
#include "reader/records/UserRecord.h"
#include "tests/support/CaseName.h"

#include "reader/records/RecordCommands.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace records;

namespace {

// The limit block as it is sent for a user whose group is not 0: the space is always filled, so
// the record keeps its length.
const QByteArray kZeros18(18, '0');

// An empty record in a row means that the fields must be refused and nothing built.
struct UserCase {
    const char *name;
    UserFields user;
    // Entry and exit become the two digits after the surname: entry alone gives 10, exit alone
    // gives 01.
    bool entry;
    bool exit;
    QByteArray record;
};

using testsupport::PrintTo;

class BuildUser : public ::testing::TestWithParam<UserCase> {};

TEST_P(BuildUser, Record)
{
    const auto &c = GetParam();
    const QByteArray record = BuildUserRecord(c.user, c.entry, c.exit);
    EXPECT_EQ(record, c.record);
    // Refused fields give an empty text, so the length is checked just for rows that expect a
    // record.
    if (!c.record.isEmpty())
        EXPECT_EQ(record.size(), UserRecordSize);
}

// In a record for group 0 this becomes 031003083000170000: type 03, extra hours 1, pass count 003,
// then 08:30:00 and 17:00:00.
AccessLimitFields twoHourLimit()
{
    AccessLimitFields limit;
    limit.limitType = TwoHourAllow;
    limit.extraHours = 1;
    limit.passCount = 3;
    limit.startTime = QTime(8, 30);
    limit.endTime = QTime(17, 0);
    return limit;
}

// A negative card goes out as its unsigned 32-bit value: -1 becomes 4294967295. Two kinds of
// oversized number differ: id 654321 fits 32 bits but not five digits and gives no record, while
// id 5000000000 does not fit 32 bits and is treated as null, giving 00000. A null group is sent as
// 001, not 000, because group 0 is the one that carries the user's own limit; the same limit with
// group 5 leaves the block all zeros.
INSTANTIATE_TEST_SUITE_P(
    Users, BuildUser,
    ::testing::Values(
        UserCase{"workedExample",
                 {.id = 12, .cardId = -1, .firstName = "Ali", .surname = "Abdurrahman", .groupNumber = 2},
                 true, false, "00012" "4294967295" "00000000" "Ali    " " " "Abdurra" "10" "002" + kZeros18},
        UserCase{"everyColumnNull", {}, false, false,
                 "00000" "0000000000" "00000000" "       " " " "       " "00" "001" + kZeros18},
        UserCase{"namesTrimmedAndCut",
                 {.id = 1, .cardId = 0, .password = 0, .firstName = "  Can  ", .surname = "Karamanlıoğlu",
                  .groupNumber = 1},
                 false, true, "00001" "0000000000" "00000000" "Can    " " " "Karaman" "01" "001" + kZeros18},
        UserCase{"lowestNegativeCard",
                 {.id = 60000, .cardId = -2147483648LL, .password = 99999999, .groupNumber = 255},
                 true, true, "60000" "2147483648" "99999999" "       " " " "       " "11" "255" + kZeros18},
        // A number is never cut to its leftmost digits: no record, nothing to send.
        UserCase{"passwordNineDigitsGivesNoRecord",
                 {.id = 7, .cardId = 1, .password = 123456789, .groupNumber = 1}, true, true, ""},
        UserCase{"negativePasswordGivesNoRecord",
                 {.id = 7, .cardId = 1, .password = -5, .groupNumber = 1}, true, true, ""},
        UserCase{"idSixDigitsGivesNoRecord",
                 {.id = 654321, .cardId = 1, .groupNumber = 1}, true, true, ""},
        UserCase{"negativeIdGivesNoRecord", {.id = -1, .cardId = 1, .groupNumber = 1}, true, true, ""},
        UserCase{"groupFourDigitsGivesNoRecord",
                 {.id = 7, .cardId = 1, .groupNumber = 1000}, true, true, ""},
        UserCase{"cardStoredUnsigned",
                 {.id = 7, .cardId = 3000000000LL, .password = 42, .groupNumber = 5, .limit = twoHourLimit()},
                 false, false, "00007" "3000000000" "00000042" "       " " " "       " "00" "005" + kZeros18},
        UserCase{"nineDigitCard", {.id = 7, .cardId = 123456789, .groupNumber = 5}, false, false,
                 "00007" "0123456789" "00000000" "       " " " "       " "00" "005" + kZeros18},
        UserCase{"personalGroupCarriesOwnLimit",
                 {.id = 3, .cardId = 40000, .groupNumber = 0, .limit = twoHourLimit()}, true, false,
                 "00003" "0000040000" "00000000" "       " " " "       " "10" "000" "031003083000170000"},
        UserCase{"nullGroupIsGroupOneWithoutLimit",
                 {.id = 3, .cardId = 40000, .limit = twoHourLimit()}, false, false,
                 "00003" "0000040000" "00000000" "       " " " "       " "00" "001" + kZeros18},
        UserCase{"numbersBeyondTheirFieldsTakeNullDefaults",
                 {.id = 5000000000LL, .cardId = -3000000000LL, .password = 4294967296LL, .groupNumber = 70000},
                 false, false,
                 "00000" "0000000000" "00000000" "       " " " "       " "00" "001" + kZeros18}),
    testsupport::caseName);

// Each Turkish letter must take one byte, as in the single-byte Turkish code page. In UTF-8 the
// five letters of the first name would need eight bytes, overflow the seven-byte field and push
// every later field out of place.
TEST(UserRecord, TurkishNamesKeepEveryFieldInPlace)
{
    UserFields user{.id = 345, .cardId = -1294967296LL, .password = 1234,
                    .firstName = QStringLiteral("Şükrü"), .surname = QStringLiteral("Güneş"), .groupNumber = 0};
    // Group 0 makes the limit part of the record, so these values must survive the round trip too.
    // They give 05, extra hours 1, pass count 000, mask 83, 0800 and 1800; the mask's three set
    // bits stand for the two weekdays and the daily hour limit.
    user.limit.limitType = Weekly;
    user.limit.extraHours = 1;
    user.limit.passCount = 0;
    user.limit.weekdays[Monday] = true;
    user.limit.weekdays[Sunday] = true;
    user.limit.dailyHourLimit = true;
    user.limit.mondayStart = QTime(8, 0);
    user.limit.mondayEnd = QTime(18, 0);

    const QByteArray record = BuildUserRecord(user, true, true);
    ASSERT_EQ(record.size(), UserRecordSize);
    EXPECT_EQ(record, QByteArray("00345" "3000000000" "00001234" "\xDE\xFCkr\xFC  " " " "G\xFCne\xFE  "
                                 "11" "000" "051000830800180000"));

    const QByteArray reply = "$UC001" + record + "**\r";
    // The reply built from our own record has to pass the same check as a reader's answer before
    // it is parsed.
    ASSERT_EQ(evaluateReadUserReply(reply, 1, 345), reply);
    const auto back = parseUserReply(reply, 1);
    ASSERT_TRUE(back);
    // Compares all fields at once, so the card must return to its signed form: 3000000000 -
    // 4294967296 = -1294967296.
    EXPECT_EQ(back->fields, user);
    EXPECT_TRUE(back->entry);
    EXPECT_TRUE(back->exit);
    EXPECT_FALSE(back->isEmptySlot());
}

// A null column leaves its field unset, while group 0 must stay a real 0: unset would be sent as
// group 001 and lose the personal limit. Numbers may arrive as text, as the card does here. Column
// numbering starts at 1 and the array at 0, so "Baslangic Saati 1" fills startTimes[0], with its
// date part dropped.
TEST(UserRecord, ColumnsOfARowFillTheFields)
{
    const QVariantMap row = {{"ID", 12}, {"Kart ID", QStringLiteral("-1")}, {"Sifre", QVariant()},
                             {"Adi", QStringLiteral("Ali")}, {"Soyadi", QVariant()}, {"Grup No", 0},
                             {"Gecis Sinirlama Tipi", 8}, {"Baslangic Saati 1", QStringLiteral("1899-12-30 06:15:00")},
                             {"Departman No", 4}};
    const UserFields user = UserFields::fromColumns(row);
    EXPECT_EQ(user.id, 12);
    EXPECT_EQ(user.cardId, -1);
    EXPECT_FALSE(user.password);
    EXPECT_EQ(user.firstName, QStringLiteral("Ali"));
    EXPECT_FALSE(user.surname);
    EXPECT_EQ(user.groupNumber, 0);
    EXPECT_EQ(user.limit.startTimes[0], QTime(6, 15));
    EXPECT_TRUE(UserFields::columnNames().contains("Gun31"));
    EXPECT_TRUE(UserFields::columnNames().contains("Kart ID"));
}

// A record read back: which Users columns it writes.
QByteArray readBack(const QByteArray &card, const QByteArray &password, const QByteArray &group,
                    const QByteArray &block = kZeros18)
{
    // The user number, names and rights stay fixed, so a row varies just the card, password, group
    // and limit block. The default block is all zeros.
    return "00012" + card + password + "Ali    " " " "Veli   " "10" + group + block;
}

// Times of day are expected as full date-times on 30 December 1899, the zero date of Access and
// OLE Automation.
QVariant storedTime(int h, int m) { return QDateTime(QDate(1899, 12, 30), QTime(h, m)); }

struct ReadBackCase {
    const char *name;
    QByteArray record;
    QVariantMap columns;
};


class ReadBackUser : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(ReadBackUser, Columns)
{
    const auto back = parseUserRecord(GetParam().record);
    ASSERT_TRUE(back);
    // The whole map is compared, so a column written without need fails the row just as a missing
    // one does.
    EXPECT_EQ(receivedColumns(*back), GetParam().columns);
}

// Cards from 2147483648 up are stored as negative numbers: 2147483648 becomes -2147483648, while
// 2147483647 stays as it is. A limit block under group 5 writes no limit columns, which leaves the
// stored ones alone; under group 0 it writes type, extra hours, pass count and both times.
INSTANTIATE_TEST_SUITE_P(
    Records, ReadBackUser,
    ::testing::Values(
        ReadBackCase{"card2147483648KeepsSignedCoding", readBack("2147483648", "00000000", "005"),
                     {{"Kart ID", -2147483648LL}, {"Sifre", 0}, {"Adi", "Ali"}, {"Soyadi", "Veli"}, {"Grup No", 5}}},
        ReadBackCase{"card2147483647AsItIs", readBack("2147483647", "00001234", "005"),
                     {{"Kart ID", 2147483647}, {"Sifre", 1234}, {"Adi", "Ali"}, {"Soyadi", "Veli"}, {"Grup No", 5}}},
        ReadBackCase{"card40000AsItIs", readBack("0000040000", "00001234", "001"),
                     {{"Kart ID", 40000}, {"Sifre", 1234}, {"Adi", "Ali"}, {"Soyadi", "Veli"}, {"Grup No", 1}}},
        ReadBackCase{"otherGroupKeepsLimitColumns",
                     readBack("0000040000", "00000000", "005", "031003083000170000"),
                     {{"Kart ID", 40000}, {"Sifre", 0}, {"Adi", "Ali"}, {"Soyadi", "Veli"}, {"Grup No", 5}}},
        ReadBackCase{"personalGroupWritesLimit",
                     readBack("0000040000", "00000000", "000", "041003083000170000"),
                     {{"Kart ID", 40000}, {"Sifre", 0}, {"Adi", "Ali"}, {"Soyadi", "Veli"}, {"Grup No", 0},
                      {"Gecis Sinirlama Tipi", 4}, {"Ek Saat", 1}, {"Gecis Sayisi", 3},
                      {"Baslangic Saati", storedTime(8, 30)}, {"Bitis Saati", storedTime(17, 0)}}}),
    testsupport::caseName);

struct UnreadableCase {
    const char *name;
    QByteArray record;
};

class UnreadableUser : public ::testing::TestWithParam<UnreadableCase> {};

// Line noise and cut frames: nothing of the record is taken.
TEST_P(UnreadableUser, GivesNothing)
{
    EXPECT_FALSE(parseUserRecord(GetParam().record));
}

// Most rows keep the full 61 characters, so it is the content that must be refused; the last two
// miss the length by one either way. Card 9999999999 is all digits but lies above 4294967295. The
// limit block is checked even for group 5, where none of it would be stored. A name holding "$UC"
// is refused because it looks like a new frame begun inside the record.
INSTANTIATE_TEST_SUITE_P(
    Records, UnreadableUser,
    ::testing::Values(
        UnreadableCase{"cardAboveUnsignedRange", readBack("9999999999", "00001234", "001")},
        UnreadableCase{"cardWithLetters", readBack("00000ab777", "00001234", "001")},
        UnreadableCase{"cardWithBlanks", readBack("     40000", "00001234", "001")},
        UnreadableCase{"lettersInPassword", readBack("0000040000", "12ab5678", "001")},
        UnreadableCase{"groupWithSign", readBack("0000040000", "00000000", "-01")},
        UnreadableCase{"rightsFlagNotADigit", "00012" "0000040000" "00000000" "Ali    " " " "Veli   " "1x" "001"
                                                  + kZeros18},
        UnreadableCase{"userNumberWithBlank", " 0012" + readBack("0000040000", "00000000", "001").mid(5)},
        UnreadableCase{"passCountWithSign", readBack("0000040000", "00000000", "000", "0010-1000000000000")},
        UnreadableCase{"timeWithLetters", readBack("0000040000", "00000000", "000", "0310030830xx170000")},
        UnreadableCase{"weeklyMaskNotHex", readBack("0000040000", "00000000", "000", "0510003G0800180000")},
        UnreadableCase{"otherGroupsBlockWithLetters", readBack("0000040000", "00000000", "005", "00100000000000000A")},
        UnreadableCase{"nameHoldingAFrameStart", "00012" "0000040000" "00000000" "Al$UC00" " " "Veli   " "10" "001"
                                                     + kZeros18},
        UnreadableCase{"oneShort", readBack("0000040000", "00000000", "001").chopped(1)},
        UnreadableCase{"oneLong", readBack("0000040000", "00000000", "001") + "0"}),
    testsupport::caseName);

// Card 4294967295 marks a slot without a user's card, yet the record still parses; the caller has
// to ask isEmptySlot().
TEST(UserRecord, EmptySlotAndRights)
{
    const auto back = parseUserRecord(readBack("4294967295", "00000000", "001"));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEmptySlot());
    EXPECT_TRUE(back->entry);
    EXPECT_FALSE(back->exit);
}

TEST(UserRecord, ReplyIsReadFromTheAddressedReadersFrame)
{
    const QByteArray record = readBack("0000040000", "00000000", "001");
    // The cut frame belongs to reader 8 and is passed over, and the "**" ahead of it does not end
    // anything.
    const auto back = parseUserReply("\r\n**$UC008" + record.left(20) + "$UC007" + record + "**\r", 7);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fields.cardId, 40000);
    // The parser is not told which user was asked for, so it returns the number found in the
    // record and leaves the comparison to its caller.
    EXPECT_EQ(back->fields.id, 12);
    // One character short of a record, although the end marker is there.
    EXPECT_FALSE(parseUserReply("$UC007" + record.left(60) + "**\r", 7));
    EXPECT_FALSE(parseUserReply("$UC007" + record + "**\r", 8));
    EXPECT_FALSE(parseUserReply("$NC007" + record + "**\r", 7));
    // Only a whole frame ending in "**" is read: not one cut short, nor a stray piece of a
    // frame ahead of the reply.
    EXPECT_FALSE(parseUserReply("$UC007" + record, 7));
    // Unlike the piece from reader 8 above, this one is addressed to reader 7 itself, so it is
    // taken as the reply and the whole frame behind it does not rescue the text.
    EXPECT_FALSE(parseUserReply("$UC00700002" "0000000777" "$UC007" + record + "**\r", 7));
}

} // namespace
