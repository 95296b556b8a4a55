/*
 * Drives the one-shot reader commands of SingleCommands against a fake reader and a scripted
 * prompt, comparing the exact frames sent and the exact messages shown. The fixture builds the
 * object on the page, link and commands of ReaderPageFixture and places the user recordset on user
 * 42. A command table crossed with four outcomes covers the commands that ask for confirmation:
 * ask, connect, send, report. Separate tests cover the clock reading, the limits on display text
 * and time, the connection, missing users, restricted rights and translation.
 */
#include "ReaderPageFixture.h"

#include "admin/devices/SingleCommands.h"
#include "platform/db/Recordset.h"
#include "platform/text/Cp1254.h"
#include "tests/support/CaseName.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using Handler = void (SingleCommands::*)();

// The letters select the command whose answer the fake reader spoils, while the frame is the full
// byte sequence expected on the link. Confirmation and result texts are compared in the order in
// which they are shown.
struct CommandCase {
    const char *name;
    Handler handler;
    QByteArray letters;
    QString confirmation;
    QByteArray frame;
    QString success;
    QString failure;
};

using testsupport::PrintTo;

// Frames carry Windows-1254 text, where ü is a single byte. Comparing with UTF-8 would give two
// bytes for it and break the fixed width of the display lines.
QByteArray cp(const QString &text)
{
    return platform::toCp1254(text);
}

// This prefix opens the question as well as both result texts of the counter erase. The 42 is the
// row the fixture selects in the user recordset.
const QString UserConfirm = QStringLiteral("Kullanıcı No: 42 : ");

// The table also pins which reader each command addresses: the two user erases go to 009, the
// others to 007. The user number is padded to five digits, so 42 gives 00042. In the display frame
// each line is trimmed and padded to 16 characters, then followed by the seconds as three digits.
const CommandCase Commands[] = {
    {"ClockSet", &SingleCommands::cmdSendRTC_Click, "DR",
     QStringLiteral("PC saatini cihaza göndermek istediğinizden emin misiniz?"),
     "%DR00715122410300506**\r", QStringLiteral("Saat Gönderildi"),
     QStringLiteral("Hata! Saat Gönderilemedi")},
    {"DisplayMessage", &SingleCommands::cmdSendMessage_Click, "LD",
     QStringLiteral("LCD mesajını göndermek istediğinizden emin misiniz?"),
     "%LD007" + cp(QStringLiteral("Merhaba         Dünya           010")) + "**\r",
     QStringLiteral("Mesaj Gönderildi"), QStringLiteral("Hata! Mesaj Gönderilemedi")},
    {"DoorRelay", &SingleCommands::cmdTrigRelay_Click, "DT",
     QStringLiteral("Kapı rölesini tetiklemek istediğinizden emin misiniz?"), "%DT007**\r",
     QStringLiteral("Kapı rölesi tetiklendi"), QStringLiteral("Hata! Kapı rölesi tetiklenemedi")},
    {"BellRelay", &SingleCommands::cmdTrigBell_Click, "ZT",
     QStringLiteral("Zil rölesini tetiklemek istediğinizden emin misiniz?"), "%ZT007**\r",
     QStringLiteral("Zil rölesi tetiklendi"), QStringLiteral("Hata! Zil rölesi tetiklenemedi")},
    // The confirmation names the reader that is erased: the page's, not the current one.
    {"OfflineRecordErase", &SingleCommands::cmdClearCounter_Click, "EM",
     QStringLiteral("Cihaz No:  7 : Offline geçiş hafızasını silmek istediğinizden emin misiniz?"),
     "%EM007**\r", QStringLiteral("Offline Geçiş Hafızası Silindi"),
     QStringLiteral("Hata! Offline Geçiş Hafızası Silinemedi")},
    {"AllUsersErase", &SingleCommands::cmdDeleteAllUsers_Click, "EC",
     QStringLiteral("Tüm kart hafızasını silmek istediğinizden emin misiniz?\r\nNOT: Bu işlem "
                    "yaklaşık 10 saniye sürecektir!)"),
     "%EC009**\r", QStringLiteral("Tüm kart hafızası silindi!"),
     QStringLiteral("Kart hafızası silinemedi!")},
    {"UserCounterErase", &SingleCommands::cmdDeleteSingleAccessCounters_Click, "EP",
     UserConfirm + QStringLiteral("Geçiş sayaç hafızasını silmek istediğinizden emin misiniz?"),
     "%EP00900042**\r", UserConfirm + QStringLiteral("Bu personelin geçiş sayaç hafızası silindi!"),
     UserConfirm + QStringLiteral("Bu personelin geçiş sayaç hafızası silinemedi!")},
};

// Gives each test a ready SingleCommands with full rights, a status label, users and a valid
// display message, so that a test changes only what it is about.
class SingleCommandsFixture : public ReaderPageFixture {
protected:
    void SetUp() override
    {
        // The base class has to run first, because the database, page, link and commands used
        // below come from it.
        ReaderPageFixture::SetUp();
        ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO Users (ID, Adi) VALUES (?, ?)"),
                             {41, QStringLiteral("Ali")}),
                  1);
        ASSERT_EQ(db.execute(QStringLiteral("INSERT INTO Users (ID, Adi) VALUES (?, ?)"),
                             {42, QStringLiteral("Ayşe")}),
                  1);
        ASSERT_TRUE(users.open(db, QStringLiteral("SELECT * FROM Users ORDER BY ID")));
        // Selects the second user on purpose: a command that took the first row instead of the
        // current one would send 41.
        ASSERT_TRUE(users.find(QStringLiteral("ID=42")));
        commandsUnderTest = std::make_unique<SingleCommands>(*page, *link, *commands, connectStep());
        commandsUnderTest->setFullRights(true);
        commandsUnderTest->setStatusLabel(&lblStatus);
        commandsUnderTest->setUsers(&users);
        commandsUnderTest->txtMsg1->setText(QStringLiteral("Merhaba"));
        // The blanks around the word check the trimming; the expected frame has the word at the
        // very start of the second line.
        commandsUnderTest->txtMsg2->setText(QStringLiteral("  Dünya  "));
        commandsUnderTest->txtMsgTime->setText(QStringLiteral("10"));
    }
    void TearDown() override
    {
        // SingleCommands works on the page, link and commands of the base class, so it is
        // destroyed before their teardown.
        commandsUnderTest.reset();
        ReaderPageFixture::TearDown();
    }

    // Calls the handler directly and not through its button, so a disabled button does not stop
    // it. The test for view-only operators depends on this to show that the handlers themselves
    // refuse.
    void click(Handler handler) { (commandsUnderTest.get()->*handler)(); }

    platform::db::Recordset users;
    std::unique_ptr<SingleCommands> commandsUnderTest;
};

// Refused: another command's letters come back; ReaderSaysNo: the letters with "E" after
// the reader's number.
enum class Outcome { Acknowledged, Refused, ReaderSaysNo, Declined };

// The fixture already derives from ::testing::Test, so only the parameter interface is added here.
class SingleCommandTest : public SingleCommandsFixture,
                          public ::testing::WithParamInterface<std::tuple<CommandCase, Outcome>> {};

TEST_P(SingleCommandTest, SendsTheFrameOnlyAfterYesAndReportsTheReply)
{
    const auto &[c, outcome] = GetParam();
    prompt.answer(outcome == Outcome::Declined ? platform::PromptAnswer::No
                                               : platform::PromptAnswer::Yes);
    // The fault is tied to the letters of this command. The frame still goes out, and only the
    // answer is spoiled.
    if (outcome == Outcome::Refused)
        fake.setFault(c.letters, testsupport::FakeFault::wrongLetters());
    if (outcome == Outcome::ReaderSaysNo)
        fake.setFault(c.letters, testsupport::FakeFault::refuse());

    click(c.handler);

    switch (outcome) {
    case Outcome::Acknowledged:
        // The list must hold exactly this one frame, so a command that was sent twice would fail
        // too.
        EXPECT_EQ(fake.frames(), QList<QByteArray>{c.frame});
        EXPECT_EQ(prompt.shown, QStringList({c.confirmation, c.success}));
        EXPECT_EQ(connectRuns, 1);
        break;
    // Both kinds of refusal look the same to the operator: the failure text follows the
    // confirmation.
    case Outcome::Refused:
    case Outcome::ReaderSaysNo:
        EXPECT_EQ(fake.frames(), QList<QByteArray>{c.frame});
        EXPECT_EQ(prompt.shown, QStringList({c.confirmation, c.failure}));
        break;
    // A No ends the command before the connect step, so neither a connection nor a frame results.
    case Outcome::Declined:
        EXPECT_TRUE(fake.frames().isEmpty());
        EXPECT_EQ(prompt.shown, QStringList{c.confirmation});
        EXPECT_EQ(connectRuns, 0);
        break;
    }
    // The link must be released on each path, including the failures and the early return after
    // No.
    EXPECT_FALSE(link->busy().isBusy());
}

std::string commandCaseName(const ::testing::TestParamInfo<std::tuple<CommandCase, Outcome>> &info)
{
    // Indexed by the value of Outcome, so the order must match the enum. DoorRelay with Refused
    // becomes DoorRelay_Refused.
    static const char *const outcomes[] = {"Acknowledged", "Refused", "ReaderSaysNo", "Declined"};
    return std::string(std::get<0>(info.param).name) + "_" + outcomes[int(std::get<1>(info.param))];
}

// Seven commands with four outcomes give 28 tests.
INSTANTIATE_TEST_SUITE_P(Buttons, SingleCommandTest,
                         ::testing::Combine(::testing::ValuesIn(Commands),
                                            ::testing::Values(Outcome::Acknowledged,
                                                              Outcome::Refused, Outcome::ReaderSaysNo,
                                                              Outcome::Declined)),
                         commandCaseName);

TEST_F(SingleCommandsFixture, ClockReadShowsTheReaderClockAndNoMessage)
{
    // The digits are day, month, year, hour, minute and second in pairs, so this reads as
    // 24/12/2024 15:30:45.
    fake.reader(PageReader)->clock = "241224153045";
    click(&SingleCommands::cmdReceiveRTC_Click);
    EXPECT_EQ(fake.frames(), QList<QByteArray>{"%UR007**\r"});
    EXPECT_EQ(view.deviceClock, QStringLiteral("24/12/2024 15:30:45"));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

const QString ClockReadFailure = QStringLiteral("Hata! Saat Okunamadı");

TEST_F(SingleCommandsFixture, ClockReadOfNoRealDateOrTimeShowsNoClockAndSaysSo)
{
    // In turn: day 32, month 13, hour 24 with minute 60, and minutes of "-0". The last would pass
    // a plain number conversion as 0, so the characters matter as well as the range.
    for (const QByteArray clock : {"321224153045", "241324153045", "241224246045", "24122415-045"}) {
        // An old reading is put back before each round; otherwise an empty label would prove
        // nothing after the first.
        view.deviceClock = QStringLiteral("01/01/2024 00:00:00");
        prompt.shown.clear();
        fake.reader(PageReader)->clock = clock;
        click(&SingleCommands::cmdReceiveRTC_Click);
        EXPECT_EQ(view.deviceClock, QString()) << clock.constData();
        EXPECT_EQ(prompt.shown, QStringList{ClockReadFailure}) << clock.constData();
    }
    // Four frames show that each round did ask the reader, so the failure comes from judging the
    // answer.
    EXPECT_EQ(fake.framesWith("UR").size(), 4);
    EXPECT_FALSE(link->busy().isBusy());
}

// An earlier reading, perhaps of another reader, is not left standing as this one's clock.
TEST_F(SingleCommandsFixture, FailedClockReadClearsTheLabelAndSaysSo)
{
    // One reader answers with other letters, the other does not answer at all; both must end with
    // the same message.
    const testsupport::FakeFault faults[] = {testsupport::FakeFault::wrongLetters(),
                                             testsupport::FakeFault::silence()};
    for (const testsupport::FakeFault &fault : faults) {
        view.deviceClock = QStringLiteral("01/01/2024 00:00:00");
        prompt.shown.clear();
        fake.setFault("UR", fault);
        click(&SingleCommands::cmdReceiveRTC_Click);
        EXPECT_EQ(view.deviceClock, QString());
        EXPECT_EQ(prompt.shown, QStringList{ClockReadFailure});
    }
    EXPECT_FALSE(link->busy().isBusy());
}

struct TimeCase {
    const char *name;
    const char *text;
    QByteArray wireSeconds; // empty: refused
};

class DisplayTimeTest : public SingleCommandsFixture,
                        public ::testing::WithParamInterface<TimeCase> {};

// The limits are inclusive. A refused time stops the command before the confirmation, so the range
// message is the only prompt and no connection is tried.
TEST_P(DisplayTimeTest, AcceptsThreeToNineHundredNinetyNineSeconds)
{
    const TimeCase &c = GetParam();
    commandsUnderTest->txtMsgTime->setText(QString::fromLatin1(c.text));
    click(&SingleCommands::cmdSendMessage_Click);
    if (c.wireSeconds.isEmpty()) {
        EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Lütfen 3-999 saniye arası bir süre giriniz")});
        EXPECT_TRUE(fake.frames().isEmpty());
        EXPECT_EQ(connectRuns, 0);
    } else {
        // Has to be an ASSERT, because first() needs a non-empty list.
        ASSERT_EQ(fake.frames().size(), 1);
        // Only the tail is compared: "3" must end the frame as 003**\r.
        EXPECT_TRUE(fake.frames().first().endsWith(c.wireSeconds + "**\r"));
    }
}

// The value must be written as a whole number. 4.5, 5.0 and 5e1 lie within the range as numbers
// and are still refused, and 2.9 is not rounded up to 3.
const TimeCase TimeCases[] = {
    {"Three", "3", "003"},         {"NineHundredNinetyNine", "999", "999"},
    {"Fraction", "4.5", ""},       {"Two", "2", ""},
    {"CommaFraction", "4,5", ""},  {"Exponent", "5e1", ""},
    {"PointZero", "5.0", ""},
    {"Zero", "0", ""},             {"Empty", "", ""},
    {"Letters", "ab", ""},         {"NumberThenLetters", "5s", ""},
    {"BelowThreeFraction", "2.9", ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, DisplayTimeTest, ::testing::ValuesIn(TimeCases),
                         testsupport::caseName);

// In the expected frames % opens and ** closes, so such characters inside the text would disturb
// the framing. The check comes before the confirmation and the connect step.
TEST_F(SingleCommandsFixture, DisplayTextWithFrameCharactersIsRefusedBeforeAnything)
{
    for (const QString &bad : {QStringLiteral("50%"), QStringLiteral("a*b"), QStringLiteral("$1")}) {
        prompt.shown.clear();
        commandsUnderTest->txtMsg2->setText(bad);
        click(&SingleCommands::cmdSendMessage_Click);
        EXPECT_EQ(prompt.shown, QStringList{reader::ReaderCommands::unsafeTextMessage()}) << qPrintable(bad);
    }
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_EQ(connectRuns, 0);
}

TEST_F(SingleCommandsFixture, UnreachableReaderEndsQuietlyWithEmptyStatus)
{
    // The confirmation has been given by the time the connect step fails. The command then adds no
    // failure text of its own, clears the status and frees the link.
    connectFails = true;
    click(&SingleCommands::cmdDeleteSingleAccessCounters_Click);
    EXPECT_EQ(connectRuns, 1);
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_EQ(prompt.shown.size(), 1); // the confirmation only
    EXPECT_TRUE(lblStatus.text().isEmpty());
    EXPECT_FALSE(link->busy().isBusy());
}

TEST_F(SingleCommandsFixture, OpenLinkIsUsedWithoutConnecting)
{
    click(&SingleCommands::cmdTrigRelay_Click);
    click(&SingleCommands::cmdTrigBell_Click);
    // The first click connects and the second finds the link open, so two frames go out over one
    // connection.
    EXPECT_EQ(connectRuns, 1);
    EXPECT_EQ(fake.frames(), QList<QByteArray>({"%DT007**\r", "%ZT007**\r"}));
}

TEST_F(SingleCommandsFixture, CounterEraseWithoutUsersAsksNothing)
{
    platform::db::Recordset none;
    // No user has the number -5, so the recordset opens properly but has no rows.
    ASSERT_TRUE(none.open(db, QStringLiteral("SELECT * FROM Users WHERE ID = ?"),
                          platform::db::Recordset::LockType::ReadOnly, {-5}));
    commandsUnderTest->setUsers(&none);
    click(&SingleCommands::cmdDeleteSingleAccessCounters_Click);
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral(
                                "Kullanıcı veritabanı boş, Öncelikle kullanıcı girişi yapınız!")});
    EXPECT_TRUE(fake.frames().isEmpty());
}

TEST_F(SingleCommandsFixture, ViewOnlyOperatorCanOnlyReadTheClock)
{
    // The fixture granted full rights, so this also shows that they can be withdrawn later. Both
    // layers are checked: the handlers do nothing, and their buttons are disabled.
    commandsUnderTest->setFullRights(false);
    for (const CommandCase &c : Commands)
        click(c.handler);
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_TRUE(fake.frames().isEmpty());
    for (QPushButton *b : {commandsUnderTest->cmdSendRTC, commandsUnderTest->cmdSendMessage,
                           commandsUnderTest->cmdTrigRelay, commandsUnderTest->cmdTrigBell,
                           commandsUnderTest->cmdClearCounter, commandsUnderTest->cmdDeleteAllUsers,
                           commandsUnderTest->cmdDeleteSingleAccessCounters})
        EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName());
    EXPECT_TRUE(commandsUnderTest->cmdReceiveRTC->isEnabled());
    // It only opens the pass-counter window, whose changing buttons are disabled there.
    EXPECT_TRUE(commandsUnderTest->cmdDeleteAllAccessCounters->isEnabled());
}

TEST_F(SingleCommandsFixture, MessagePiecesGoThroughTheLanguage)
{
    // The translator puts brackets around each piece it receives, which shows where the text is
    // split. Number, colons and closing punctuation stay outside, so a language entry needs only
    // the bare wording.
    SingleCommands english(*page, *link, *commands, connectStep(),
                           [](const QString &text) { return QStringLiteral("<") + text + QStringLiteral(">"); });
    english.setFullRights(true);
    prompt.answer(platform::PromptAnswer::Yes);
    // The fault makes the failure text appear as well, so one click covers the pieces of the
    // question and of the result.
    fake.setFault("EM", testsupport::FakeFault::wrongLetters());
    english.cmdClearCounter_Click();
    EXPECT_EQ(prompt.shown,
              QStringList({QStringLiteral("<Cihaz No>:  7 : <Offline geçiş hafızasını silmek "
                                          "istediğinizden emin misiniz>?"),
                           QStringLiteral("<Hata>! <Offline Geçiş Hafızası Silinemedi>")}));
}

} // namespace
