// The record commands over both transports against the fake reader's user and group
// memories: frames byte for byte, round trips, reply results, the user count's clamp and
// names that must not reach a frame.

#include "tests/reader/link/LinkFixture.h"
#include "tests/support/CaseName.h"

#include "reader/link/ReaderCommands.h"
#include "reader/records/ReaderRecordCommands.h"
#include "reader/records/RecordCommands.h"
#include "tests/support/fake/FakeRecordMemory.h"

using namespace linktest;
using records::GroupFields;
using records::ReaderRecordCommands;
using records::UserFields;
using testsupport::FakeFault;
using testsupport::FakeRecordMemory;

namespace {

// Adds the user and group memories and the record commands to the link fixture. The tests below
// drive recordCommands and then look into fake for what was sent and stored.
class RecordLink : public LinkFixture {
protected:
    // The base runs first because the commands are built on *link, which has to be set by then.
    void SetUp() override
    {
        LinkFixture::SetUp();
        FakeRecordMemory::install(fake);
        recordCommands = std::make_unique<ReaderRecordCommands>(*link);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so the commands are gone before the base takes down the link
        // they were built on.
        recordCommands.reset();
        LinkFixture::TearDown();
    }

    // From the next request on, the clock jumps past every command's deadline as the request
    // arrives, so a wait that gets no reply of its own ends with the first bytes that come.
    void endWaitsAtTheFirstBytes()
    {
        // The clock is moved by hand, so 11 seconds pass without sleeping. The jump has to exceed
        // the longest command deadline, or a wait without a reply would not end.
        QObject::connect(&fake, &testsupport::FakeReader::frameReceived, &fake,
                         [this] { clock.advance(11000); });
    }

    std::unique_ptr<ReaderRecordCommands> recordCommands;
};

// The two overloads let RECORD_PAIR wrap commands that return a number and commands that return
// text in one RecordCall type; a result of -1 becomes the text -1.
QByteArray asBytes(int value) { return QByteArray::number(value); }
QByteArray asBytes(const QByteArray &value) { return value; }

using RecordCall = std::function<QByteArray(ReaderRecordCommands &, Via)>;

} // namespace

// RECORD_PAIR(DeleteUser, 1, 42) calls DeleteUserSerial(1, 42) or DeleteUserTcp(1, 42).
#define RECORD_PAIR(name, ...)                                                                \
    [](ReaderRecordCommands &c, Via v) {                                                      \
        return asBytes(v == Via::Serial ? c.name##Serial(__VA_ARGS__) : c.name##Tcp(__VA_ARGS__)); \
    }

namespace {

// Fills the fields so that a round trip can show a loss: letters outside ASCII, a card number
// above the signed 32-bit range, and a limit of the user's own.
UserFields turkishUser()
{
    UserFields u;
    u.id = 345;
    // 4000000000 exceeds 2147483647, so it is held as 4000000000 - 4294967296 = -294967296. The
    // frame carries the unsigned form, just as -1 goes out as 4294967295.
    u.cardId = 4000000000LL - 4294967296LL; // the database's signed coding
    u.password = 1234;
    u.firstName = QStringLiteral("Şükrü");
    u.surname = QStringLiteral("Güneş");
    // With this group number the user's own limit travels in the record. A user in group 2, as in
    // workedExampleUser, goes out with eighteen zeros in its place.
    u.groupNumber = records::PersonalGroup;
    u.limit.limitType = records::Weekly;
    u.limit.extraHours = 1;
    u.limit.passCount = 12;
    u.limit.weekdays[records::Monday] = true;
    u.limit.weekdays[records::Friday] = true;
    u.limit.weekdays[records::Sunday] = true;
    u.limit.mondayStart = QTime(8, 0);
    u.limit.mondayEnd = QTime(18, 30);
    return u;
}

GroupFields monthlyGroup()
{
    GroupFields g;
    g.groupNumber = 9;
    g.limit.limitType = records::Monthly;
    g.limit.extraHours = 2;
    g.limit.passCount = 5;
    // monthDays counts from 0, so indexes 0, 14 and 30 are days 1, 15 and 31, and the mask is
    // 01400040.
    g.limit.monthDays[0] = true;
    g.limit.monthDays[14] = true;
    g.limit.monthDays[30] = true;
    return g;
}

// User 12 of the worked example: card -1, no password, group 2.
UserFields workedExampleUser()
{
    UserFields u;
    u.id = 12;
    u.cardId = -1;
    u.firstName = QStringLiteral("Ali");
    // Eleven letters for a field of seven: the frame carries Karaman. Unlike a number that is too
    // wide, a long name is cut and not refused.
    u.surname = QStringLiteral("Karamanoglu");
    u.groupNumber = 2;
    return u;
}

GroupFields nullGroup()
{
    // Sets the number alone, so the frame shows the defaults of an untouched limit: type 00, extra
    // hours 1 and pass count 000.
    GroupFields g;
    g.groupNumber = 7;
    return g;
}

// Runs each test once per transport. The Serial and Tcp methods are separate functions, so the
// tests choose between them with serial().
class RecordTransports : public RecordLink, public ::testing::WithParamInterface<Via> {
protected:
    Via via() const { return GetParam(); }
    bool serial() const { return via() == Via::Serial; }
};

TEST_P(RecordTransports, TurkishUserRoundTripsToTheSameFields)
{
    fake.addReader(7);
    const UserFields user = turkishUser();
    const qint16 sent = serial() ? recordCommands->SendUserRecordSerial(7, user, true, false)
                                 : recordCommands->SendUserRecordTcp(7, user, true, false);
    // ASSERT stops here on a failed send, as the checks below need the stored record.
    ASSERT_EQ(sent, 1);
    const QByteArray stored = fake.reader(7)->users.value(345);
    EXPECT_EQ(stored.size(), records::UserRecordSize);
    // Offset 23 skips the id (5), card (10) and password (8). The 15 characters are two names
    // padded to 7 with a space between, in a one-byte Turkish code page where DE is Ş, FC is ü and
    // FE is ş.
    EXPECT_EQ(stored.mid(23, 15), "\xDE\xFCkr\xFC" "   " "G\xFCne\xFE" "  ");

    const QByteArray reply = serial() ? recordCommands->ReadUserRecordSerial(7, 345)
                                      : recordCommands->ReadUserRecordTcp(7, 345);
    EXPECT_EQ(fake.lastFrame(), "%UC00700345**\r");
    // The command returns the reply as text, frame marks included; taking it apart is left to
    // parseUserReply.
    EXPECT_EQ(reply, "$UC007" + stored + "**\r");
    const auto back = records::parseUserReply(reply, 7);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fields, user);
    // The record was sent with entry on and exit off, so swapped flags would be noticed.
    EXPECT_TRUE(back->entry);
    EXPECT_FALSE(back->exit);
}

TEST_P(RecordTransports, DeletedUserReadsBackAsAnEmptySlot)
{
    ASSERT_EQ(serial() ? recordCommands->SendUserRecordSerial(1, turkishUser(), true, true)
                       : recordCommands->SendUserRecordTcp(1, turkishUser(), true, true),
              1);
    EXPECT_EQ(serial() ? recordCommands->DeleteUserSerial(1, 345) : recordCommands->DeleteUserTcp(1, 345), 1);
    EXPECT_FALSE(fake.reader(1)->users.contains(345));
    const QByteArray reply = serial() ? recordCommands->ReadUserRecordSerial(1, 345)
                                      : recordCommands->ReadUserRecordTcp(1, 345);
    const auto back = records::parseUserReply(reply, 1);
    ASSERT_TRUE(back);
    // Reading a deleted user is no failure: the reply still parses, and emptiness has to be asked
    // for with isEmptySlot.
    EXPECT_TRUE(back->isEmptySlot());
}

TEST_P(RecordTransports, GroupRoundTripsToTheSameFields)
{
    const GroupFields group = monthlyGroup();
    ASSERT_EQ(serial() ? recordCommands->SendGroupRecordSerial(1, group)
                       : recordCommands->SendGroupRecordTcp(1, group),
              1);
    // Group 009, then type 06, extra hours 2, pass count 005, and the month mask 01400040 followed
    // by four zeros.
    EXPECT_EQ(fake.reader(1)->groups.value(9), "009" "062005" "014000400000");
    const QByteArray reply = serial() ? recordCommands->ReceiveGroupRecordSerial(1, 9)
                                      : recordCommands->ReceiveGroupRecordTcp(1, 9);
    EXPECT_EQ(fake.lastFrame(), "%TS001009**\r");
    const auto back = records::parseGroupReply(reply, 1);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, group);
}

TEST_P(RecordTransports, EraseEmptiesTheGroupMemory)
{
    // Put straight into the fake's memory, so the test does not depend on the send command and the
    // erase has something to remove.
    fake.reader(1)->groups.insert(3, "003" + QByteArray(18, '1'));
    EXPECT_EQ(serial() ? recordCommands->EraseGroupMemorySerial(1) : recordCommands->EraseGroupMemoryTcp(1), 1);
    EXPECT_TRUE(fake.reader(1)->groups.isEmpty());
}

// Tries six names, each with one character that frames cannot carry, first as the first name and
// then as the surname, so a check on just one of the fields would fail.
TEST_P(RecordTransports, UnsafeNameIsRefusedAsAResultAndNothingIsSent)
{
    const QString names[] = {QStringLiteral("Ali*"), QStringLiteral("%NC"), QStringLiteral("$"),
                             QStringLiteral("Ay\rşe"), QStringLiteral("Ay\nşe"), QStringLiteral("A\tB")};
    for (const QString &name : names) {
        for (bool inSurname : {false, true}) {
            UserFields user = turkishUser();
            (inSurname ? user.surname : user.firstName) = name;
            // The logs are cleared in each round, so a frame or a prompt is blamed on the name
            // that caused it.
            fake.clearLog();
            prompt.shown.clear();
            const qint16 result = serial() ? recordCommands->SendUserRecordSerial(1, user, true, true)
                                           : recordCommands->SendUserRecordTcp(1, user, true, true);
            EXPECT_EQ(result, reader::UnsafeText) << name.toStdString();
            // Gives a frame sent by mistake time to reach the fake; without the pause the empty
            // log would prove little.
            spin(30);
            EXPECT_TRUE(fake.frames().isEmpty()) << name.toStdString();
            EXPECT_TRUE(prompt.shown.isEmpty());
        }
    }
    EXPECT_TRUE(fake.reader(1)->users.isEmpty());
}

// A number wider than its field, or signed where the field has no sign, never goes out cut.
TEST_P(RecordTransports, NumberWiderThanItsFieldIsRefusedAndNothingIsSent)
{
    // Each value is one digit too wide: nine for a password of eight, six for an id of five, four
    // for a pass count of three.
    UserFields longPassword = turkishUser();
    longPassword.password = 123456789;
    UserFields longId = turkishUser();
    longId.id = 100001;
    GroupFields manyPasses = monthlyGroup();
    manyPasses.limit.passCount = 1000;
    fake.clearLog();
    for (const UserFields &user : {longPassword, longId})
        EXPECT_EQ(serial() ? recordCommands->SendUserRecordSerial(1, user, true, true)
                           : recordCommands->SendUserRecordTcp(1, user, true, true),
                  reader::NumberDoesNotFit);
    EXPECT_EQ(serial() ? recordCommands->SendGroupRecordSerial(1, manyPasses)
                       : recordCommands->SendGroupRecordTcp(1, manyPasses),
              reader::NumberDoesNotFit);
    for (qint32 user : {-1, 100001})
        EXPECT_EQ(serial() ? recordCommands->DeleteUserSerial(1, user) : recordCommands->DeleteUserTcp(1, user),
                  reader::NumberDoesNotFit);
    // Commands that return text cannot give the number NumberDoesNotFit, so a refused read gives
    // ReplyError.
    EXPECT_EQ(serial() ? recordCommands->ReadUserRecordSerial(1, -1) : recordCommands->ReadUserRecordTcp(1, -1),
              records::ReplyError);
    EXPECT_EQ(serial() ? recordCommands->ReceiveGroupRecordSerial(1, -5)
                       : recordCommands->ReceiveGroupRecordTcp(1, -5),
              records::ReplyError);
    spin(30);
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_TRUE(fake.reader(1)->users.isEmpty());
    EXPECT_TRUE(fake.reader(1)->groups.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Records, RecordTransports, ::testing::Values(Via::Serial, Via::Tcp),
                         [](const auto &info) { return std::string(viaName(info.param)); });

// Request frames, the same on both transports.
struct FrameCase {
    const char *name;
    RecordCall call;
    QByteArray frame;
};

using testsupport::PrintTo;

class RecordFrames : public RecordLink,
                     public ::testing::WithParamInterface<std::tuple<FrameCase, Via>> {};

// The command's result is not looked at here. The fake's log is cleared after the reader is added,
// and exactly one frame must follow; ASSERT keeps first() from running on an empty list.
TEST_P(RecordFrames, AreSentByteForByte)
{
    const auto &[c, via] = GetParam();
    fake.addReader(7);
    fake.clearLog();
    c.call(*recordCommands, via);
    ASSERT_EQ(fake.frames().size(), 1);
    EXPECT_EQ(fake.frames().first(), c.frame);
}

// Twelve zeros are the data part of a limit without data; eighteen replace the limit block as a
// whole.
const QByteArray kZeros12(12, '0');
const QByteArray kZeros18(18, '0');

// A request is %, two letters, the reader number in three digits, the fields, and ** with a
// carriage return. For the worked example: id 00012, card 4294967295, password 00000000, two names
// of 7 with a space between, 10 for entry without exit, group 002. The arguments sit inside the
// lambda, so nullGroup() runs when the case is called.
const FrameCase kFrames[] = {
    {"GroupWithNullLimitColumns", RECORD_PAIR(SendGroupRecord, 1, nullGroup()),
     "%TN001007" "00" "1" "000" + kZeros12 + "**\r"},
    {"UserOfTheWorkedExample", RECORD_PAIR(SendUserRecord, 7, workedExampleUser(), true, false),
     "%NC007" "00012" "4294967295" "00000000" "Ali    " " " "Karaman" "10" "002" + kZeros18 + "**\r"},
    {"ReadUser", RECORD_PAIR(ReadUserRecord, 1, 42), "%UC00100042**\r"},
    {"DeleteUser", RECORD_PAIR(DeleteUser, 1, 40000), "%DC00140000**\r"},
    {"UserCount", RECORD_PAIR(SendUserCount, 1, 12), "%MU00100012**\r"},
    {"ReadGroup", RECORD_PAIR(ReceiveGroupRecord, 1, 5), "%TS001005**\r"},
    {"EraseGroups", RECORD_PAIR(EraseGroupMemory, 7), "%TE007**\r"},
};

INSTANTIATE_TEST_SUITE_P(
    Records, RecordFrames,
    ::testing::Combine(::testing::ValuesIn(kFrames), ::testing::Values(Via::Serial, Via::Tcp)),
    [](const auto &info) {
        // The transport's name is added because both runs of a case would otherwise have the same
        // test name, which gtest does not accept.
        return std::string(std::get<0>(info.param).name) + viaName(std::get<1>(info.param));
    });

// The user count's clamp as the reader receives it.
struct CountCase {
    const char *name;
    qint32 count;
    int received;
};

class UserCountOnTheWire : public RecordLink,
                           public ::testing::WithParamInterface<std::tuple<CountCase, Via>> {};

TEST_P(UserCountOnTheWire, IsClamped)
{
    const auto &[c, via] = GetParam();
    const qint32 result = via == Via::Serial ? recordCommands->SendUserCountSerial(1, c.count)
                                             : recordCommands->SendUserCountTcp(1, c.count);
    EXPECT_EQ(result, 1);
    // The count is padded to five digits, so 1 must arrive as %MU00100001. The next check asks the
    // fake what it took from the frame.
    EXPECT_EQ(fake.lastFrame(), "%MU001" + QByteArray::number(c.received).rightJustified(5, '0') + "**\r");
    EXPECT_EQ(FakeRecordMemory::userCount(*fake.reader(1)), c.received);
}

// Zero and below turn into 2000, and counts above 60000 into 60000. The cases sit on both sides of
// each bound, and 2147483647 is the largest qint32.
const CountCase kCounts[] = {
    {"ZeroSentAs2000", 0, 2000},        {"NegativeSentAs2000", -7, 2000},
    {"OneSentAsIs", 1, 1},              {"MaxUserIdSentAsIs", 60000, 60000},
    {"AboveMaxSentAsMax", 60001, 60000}, {"FarAboveMaxSentAsMax", 2147483647, 60000},
};

INSTANTIATE_TEST_SUITE_P(
    Records, UserCountOnTheWire,
    ::testing::Combine(::testing::ValuesIn(kCounts), ::testing::Values(Via::Serial, Via::Tcp)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + viaName(std::get<1>(info.param));
    });

// Reply → result, for each command, each kind of reply and each transport. The fake holds
// user 42 and group 5; "reply" stands for the whole text the fake sent.
enum Reply { Ack, Refusal, Silence, GarbagePrefix, AnotherDevice, DroppedConnection, Unreadable };
// Must equal the number of values in Reply, which also index kReplyNames and results; a new kind
// needs an entry in the same place in each of them.
constexpr int kReplyKinds = 7;
const char *const kReplyNames[kReplyKinds] = {"Ack", "Refusal", "Silence", "GarbagePrefix",
                                              "AnotherDevice", "DroppedConnection", "Unreadable"};

struct CommandResults {
    const char *name;
    // The two command letters under which the fault is set, so they must match the frame that call
    // sends.
    const char *letters;
    RecordCall call;
    // Expected results as text, in the order of Reply.
    std::array<const char *, kReplyKinds> results;
};

// Marks a result that is not known beforehand; the test then compares with what the fake sent.
const char kWholeReply[] = "reply";

// Silence, another device and a dropped connection count as no answer, giving 0 or TIMEOUT, while
// a refusal and an unreadable transport give -1 or ERROR. The user count differs: it gives -1 in
// the cases without an answer too. Stray bytes before a good reply must not change the result.
const CommandResults kCommands[] = {
    {"GroupRecord", "TN", RECORD_PAIR(SendGroupRecord, 1, monthlyGroup()),
     {"1", "-1", "0", "1", "0", "0", "-1"}},
    {"UserRecord", "NC", RECORD_PAIR(SendUserRecord, 1, turkishUser(), true, false),
     {"1", "-1", "0", "1", "0", "0", "-1"}},
    {"ReadUser", "UC", RECORD_PAIR(ReadUserRecord, 1, 42),
     {kWholeReply, "ERROR", "TIMEOUT", kWholeReply, "TIMEOUT", "TIMEOUT", "ERROR"}},
    {"DeleteUser", "DC", RECORD_PAIR(DeleteUser, 1, 42), {"1", "-1", "0", "1", "0", "0", "-1"}},
    {"UserCount", "MU", RECORD_PAIR(SendUserCount, 1, 42),
     {"1", "-1", "-1", "1", "-1", "-1", "-1"}},
    {"ReadGroup", "TS", RECORD_PAIR(ReceiveGroupRecord, 1, 5),
     {kWholeReply, "ERROR", "TIMEOUT", kWholeReply, "TIMEOUT", "TIMEOUT", "ERROR"}},
    // The erase is known by its letters; the status after them is not looked at.
    {"EraseGroups", "TE", RECORD_PAIR(EraseGroupMemory, 1), {"1", "-1", "0", "1", "0", "0", "-1"}},
};

struct ResultCase {
    std::string name;
    // Points into kCommands, which lives as long as the program, so the cases can be copied
    // freely.
    const CommandResults *command;
    Reply reply;
    Via via;
};

// Makes 7 commands times 13 pairs of reply and transport, 91 cases: 7 kinds on TCP and 6 on
// serial.
std::vector<ResultCase> resultCases()
{
    std::vector<ResultCase> cases;
    for (const CommandResults &command : kCommands)
        for (int reply = Ack; reply < kReplyKinds; ++reply)
            for (Via via : {Via::Serial, Via::Tcp}) {
                // A serial line has no connection to drop.
                if (reply == DroppedConnection && via == Via::Serial)
                    continue;
                cases.push_back({std::string(command.name) + kReplyNames[reply] + viaName(via),
                                 &command, Reply(reply), via});
            }
    return cases;
}

FakeFault faultOf(Reply reply)
{
    switch (reply) {
    case Refusal: return FakeFault::refuse();
    // One stray byte, fewer than any reply awaits, only wakes the wait past its deadline.
    case Silence: return FakeFault::reply("#");
    // The length 4 is needed because the bytes start with NUL, where a plain literal would end at
    // once. The stray $ looks like the start of a reply, so the search must go on past it.
    case GarbagePrefix: return FakeFault::strayBytes(QByteArray("\x00\x13$#", 4));
    // Device 2 answers a request made to reader 1; the reply is well formed but has to be passed
    // over.
    case AnotherDevice: return FakeFault::otherDevice(2);
    case DroppedConnection: return FakeFault::drop();
    // Ack and Unreadable end here: no stray bytes, so the fake's normal reply goes out. For
    // Unreadable the test closes the transports instead.
    default: return FakeFault::strayBytes(QByteArray());
    }
}

class RecordReplies : public RecordLink, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(RecordReplies, GiveTheCommandsResult)
{
    const ResultCase &c = GetParam();
    // Seeds user 42 and group 5, so that the read commands have a record to return and the delete
    // has one to remove.
    fake.reader(1)->users.insert(42, "00042" "0000040000" "00000000" "Ali    " " " "Veli   " "11" "001"
                                         + kZeros18);
    fake.reader(1)->groups.insert(5, "005" "051000810800180000");
    fake.setFault(c.command->letters, faultOf(c.reply));
    // Comes after the fault is set and before the call. The clock jumps as the request arrives, so
    // the silent cases end at their first bytes instead of waiting out a deadline.
    endWaitsAtTheFirstBytes();
    if (c.reply == Unreadable)
        link->CloseTransports();

    const QByteArray result = c.command->call(*recordCommands, c.via);
    const QByteArray expected = c.command->results[c.reply];
    if (expected == kWholeReply) {
        // Guards last(), which must not be called on an empty list.
        ASSERT_FALSE(fake.replies().isEmpty());
        EXPECT_EQ(result, fake.replies().last());
    } else {
        EXPECT_EQ(result, expected);
    }
    if (c.reply == Unreadable) {
        // With the transports closed the command has to fail before a request goes out, not after
        // one without an answer.
        EXPECT_TRUE(fake.frames().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Records, RecordReplies, ::testing::ValuesIn(resultCases()),
                         testsupport::caseName);

} // namespace
