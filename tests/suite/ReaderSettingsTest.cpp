/*
 * Tests the rules between a settings page, the stored record of a reader and the fixed-width text
 * exchanged with it. One direction parses a reply into page values, with a rule per field, and
 * refuses replies that are no settings block. The other builds a block of 142 characters from a
 * record and gives none when a number does not fit its field. A further group covers the checks
 * before a send, which either refuse with a message or deliver the values to go out. Positions
 * count from 1 and include the three digits of the device number.
 */
#include "suite/Devices.h"
#include "suite/ReaderSettings.h"
#include "platform/text/Cp1254.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ReaderSettingsRules;

namespace {

// A reply as a reader at number 1 sends it, from the device number on.
QString baseReply()
{
    // The field widths add up to 148 characters: 3 for the device number, 142 for the block and 3
    // for the end mark. The relay time starts at 4, the user count at 12, the display line at 20,
    // the addresses at 36, the port at 72 and the menu password at 78. A changed width here would
    // shift the positions used in the tables below.
    return QStringLiteral("001") + QStringLiteral("05") + QStringLiteral("1") + QStringLiteral("001")
        + QStringLiteral("0") + QStringLiteral("0") + QStringLiteral("0012") + QStringLiteral("0")
        + QStringLiteral("03") + QStringLiteral("0") + QStringLiteral("READER ONE      ")
        + QStringLiteral("192168001001") + QStringLiteral("192168001100")
        + QStringLiteral("255255255000") + QStringLiteral("05600") + QStringLiteral("0")
        + QStringLiteral("00000000") + QStringLiteral("0000000000") + QString(50, u'0')
        + QStringLiteral("**\r");
}

// Gives a tick box as text, so that its probe can return a QString like the others.
QString flag(bool ticked)
{
    return ticked ? QStringLiteral("1") : QStringLiteral("0");
}

// One field of a reply: text is laid over baseReply() at position, and probe then picks the page
// value to compare. text has to be as long as the field, or the fields behind it would move.
struct ReadCase {
    const char *name;
    int position; // where text replaces the reply's characters
    QString text;
    ReplyExtent extent;
    // Takes the value from the parsed page as text, which lets one table cover texts, list
    // positions and tick boxes.
    std::function<QString(const ReaderSettings &)> probe;
    QString expected;
};

using testsupport::PrintTo;

// Before the read the page shows a ticked keypad box and menu password 4321.
const ReadCase readCases[] = {
    {"NumberShownPlain", 1, QStringLiteral("007"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return p.NewID; }, QStringLiteral("7")},
    {"RelayTimeShownAsRead", 4, QStringLiteral("30"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return p.RelayTime; }, QStringLiteral("30")},
    {"PassTypeOtherThanOneIsExit", 6, QStringLiteral("2"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return QString::number(p.OfflineRecordType); }, QStringLiteral("1")},
    {"RunModeThreeIsStandAlone", 11, QStringLiteral("3"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return QString::number(p.RunMode); }, QStringLiteral("0")},
    {"UserCountOfReader", 12, QStringLiteral("0345"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return p.DeviceUserCount; }, QStringLiteral("345")},
    {"AccessModeTwoIsFirst", 16, QStringLiteral("2"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return QString::number(p.AccessMode); }, QStringLiteral("0")},
    {"SameCardBlockFifteenKept", 17, QStringLiteral("15"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return p.SameUserBlock; }, QStringLiteral("15")},
    {"SameCardBlockSixteenShowsZero", 17, QStringLiteral("16"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return p.SameUserBlock; }, QStringLiteral("0")},
    {"LcdLineWithItsBlanks", 20, QStringLiteral("  Hoş Geldiniz  "), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return p.LCDLine1; }, QStringLiteral("  Hoş Geldiniz  ")},
    {"OctetPlain", 36, QStringLiteral("010"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return p.GateWayAddress[0]; }, QStringLiteral("10")},
    {"ReaderPortAboveSigned16Shown", 72, QStringLiteral("40000"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return p.LocalTCPPort; }, QStringLiteral("40000")},
    {"KeypadOnlyForOne", 77, QStringLiteral("2"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return flag(p.KeypadActive); }, QStringLiteral("0")},
    {"MenuPasswordKeepsLeadingZeros", 78, QStringLiteral("00001234"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return p.MenuPassword; }, QStringLiteral("00001234")},
    {"Rs485TwoClears", 86, QStringLiteral("2"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return flag(p.RS485SubReaderActive); }, QStringLiteral("0")},
    {"Rs485OneTicks", 86, QStringLiteral("1"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return flag(p.RS485SubReaderActive); }, QStringLiteral("1")},
    {"MifareTypeThreeIsFirst", 90, QStringLiteral("3"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return QString::number(p.MIFAREReaderType); }, QStringLiteral("0")},
    {"UdpTwoTicks", 91, QStringLiteral("2"), ReplyExtent::Whole,
     [](const ReaderSettings &p) { return flag(p.UDPGlobalUpdate); }, QStringLiteral("1")},
    {"ScanLeavesKeypad", 77, QStringLiteral("0"), ReplyExtent::UpToLocalTcpPort,
     [](const ReaderSettings &p) { return flag(p.KeypadActive); }, QStringLiteral("1")},
    {"ScanLeavesMenuPassword", 78, QStringLiteral("00000001"), ReplyExtent::UpToLocalTcpPort,
     [](const ReaderSettings &p) { return p.MenuPassword; }, QStringLiteral("4321")},
    {"ScanLeavesWhatFollowsThePortUnread", 78, QStringLiteral("-ABCDEFG"), ReplyExtent::UpToLocalTcpPort,
     [](const ReaderSettings &p) { return p.MenuPassword; }, QStringLiteral("4321")},
    {"ScanTakesReaderPort", 72, QStringLiteral("05601"), ReplyExtent::UpToLocalTcpPort,
     [](const ReaderSettings &p) { return p.LocalTCPPort; }, QStringLiteral("5601")},
};

class SettingsReplyRead : public ::testing::TestWithParam<ReadCase> {};

// The rules differ by field and must not be merged. The digit 2 clears the keypad and RS485 boxes
// but ticks the UDP one; a pass type other than 1 gives list position 1, while run mode 3 gives 0.
// A same-card time of 15 is kept and 16 shows 0.
TEST_P(SettingsReplyRead, FieldFollowsItsReadRule)
{
    const ReadCase &c = GetParam();
    // These two values lie behind the port, so a reply read up to the port must hand them back
    // unchanged, while a whole reply replaces them.
    ReaderSettings shown;
    shown.KeypadActive = true;
    shown.MenuPassword = QStringLiteral("4321");
    QString reply = baseReply();
    // Positions start at 1 and string indexes at 0: the port at position 72 replaces the five
    // characters from index 71.
    reply.replace(c.position - 1, c.text.size(), c.text);
    // The page shown before goes in as the third argument and supplies the fields that the extent
    // leaves unread.
    const auto read = parseSettingsReply(reply, c.extent, shown);
    // Stops here when the reply is refused, since the result may not be dereferenced then.
    ASSERT_TRUE(read);
    EXPECT_EQ(c.probe(*read), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsReplyRead, ::testing::ValuesIn(readCases),
                         testsupport::caseName);

// A reply that has to be refused, and how far it is read. The extent decides what counts: letters
// in the menu password at 78 spoil a whole reply but not one read up to the port.
struct MalformedCase {
    const char *name;
    QString reply;
    ReplyExtent extent;
};

// Overlays as many characters as text has, so the length stays the same and the refusal comes from
// the content alone.
QString replaced(int position, const QString &text)
{
    QString reply = baseReply();
    reply.replace(position - 1, text.size(), text);
    return reply;
}

// Replies with the letters "US" whose body is no settings block.
const MalformedCase malformedCases[] = {
    {"LettersOnly", QStringLiteral("001") + QString(142, u'Z') + QStringLiteral("**\r"), ReplyExtent::Whole},
    {"ShortReply", baseReply().left(25), ReplyExtent::Whole},
    {"ShortForTheScan", baseReply().left(70), ReplyExtent::UpToLocalTcpPort},
    {"LetterInTheRelayTime", replaced(4, QStringLiteral("A5")), ReplyExtent::Whole},
    {"BlankInTheReaderNumber", replaced(1, QStringLiteral(" 01")), ReplyExtent::Whole},
    {"LetterInAnOctet", replaced(50, QStringLiteral("X")), ReplyExtent::UpToLocalTcpPort},
    {"LetterInTheReaderPort", replaced(76, QStringLiteral("Z")), ReplyExtent::Whole},
    {"LettersInTheMenuPassword", replaced(78, QStringLiteral("ABCDEFGH")), ReplyExtent::Whole},
    {"SignInTheMenuPassword", replaced(78, QStringLiteral("-0000001")), ReplyExtent::Whole},
    {"BlankInAFlag", replaced(91, QStringLiteral(" ")), ReplyExtent::Whole},
    {"DollarInTheLastFlag", replaced(95, QStringLiteral("$")), ReplyExtent::Whole},
    {"ShortOfTheLastFlag", baseReply().left(94), ReplyExtent::Whole},
};

class MalformedReply : public ::testing::TestWithParam<MalformedCase> {};

// One bad character refuses the whole reply; no page with some of the fields filled is given.
// Length is judged by the extent: 70 characters end before the port at 72 to 76, and 94 miss the
// last flag at 95.
TEST_P(MalformedReply, IsNoSettingsBlock)
{
    EXPECT_FALSE(parseSettingsReply(GetParam().reply, GetParam().extent, ReaderSettings{}));
}

INSTANTIATE_TEST_SUITE_P(Rows, MalformedReply, ::testing::ValuesIn(malformedCases),
                         testsupport::caseName);

// Position p of the layout (the device number takes 1-3) is index p - 4 of the block.
QByteArray at(const QByteArray &block, int position, int width)
{
    // The port at position 72 is five bytes from index 68 on.
    return block.mid(position - 4, width);
}

TEST(SettingsBlockLayout, PutsSubReaderTypeBeforeTheDisplayLine)
{
    DeviceRec v;
    DeviceRec::setText(v.LCDLine1, QStringLiteral("LINE"));
    // Any digit but the usual 0 will do; it shows that position 19 holds this field and the
    // display line starts right after it.
    v.SubReaderType = 7;
    const QByteArray block = SettingsBlock(v, 0, 0);
    // Positions 4 to 145 make 142 bytes. Checked first, because the reads below depend on the
    // length.
    ASSERT_EQ(block.size(), 142);
    EXPECT_EQ(at(block, 19, 1), "7");
    EXPECT_EQ(at(block, 20, 16), "LINE            ");
}

TEST(SettingsBlockLayout, FillsEachField)
{
    DeviceRec v;
    v.MenuPassword = 12345678;
    // The blank in front is dropped in the block and the rest is filled up to 16 again. Reading a
    // reply differs: there the line keeps its leading blanks.
    DeviceRec::setText(v.LCDLine1, QStringLiteral(" A display line "));
    v.LocalTCPPort = 5600;
    v.GateWayAddress = {10, 0, 0, 254};
    v.CancelAccessCount = 1;
    // The new number and the user count are no part of the record, so they are passed beside it
    // and land at 7 and 12.
    const QByteArray block = SettingsBlock(v, 5, 9999);
    EXPECT_EQ(at(block, 7, 3), "005");
    EXPECT_EQ(at(block, 12, 4), "9999");
    EXPECT_EQ(at(block, 20, 16), "A display line  ");
    // Each octet takes three digits without dots: 10, 0, 0 and 254 become 010 000 000 254.
    EXPECT_EQ(at(block, 36, 12), "010000000254");
    EXPECT_EQ(at(block, 72, 5), "05600");
    EXPECT_EQ(at(block, 95, 1), "1");
    // The end of the block is 50 zeros, from position 96 to 145.
    EXPECT_EQ(at(block, 96, 50), QByteArray(50, '0'));
}

// A number with a sign or more digits than its field gives no block: nothing is cut.
struct UnfitBlockCase {
    const char *name;
    // Gets all three inputs of SettingsBlock by reference, so that a case can spoil any one of
    // them. The lambdas of the table capture nothing and therefore convert to this plain pointer.
    void (*change)(DeviceRec &v, qint16 &newId, qint16 &userCount);
};

class SettingsBlockUnfit : public ::testing::TestWithParam<UnfitBlockCase> {};

TEST_P(SettingsBlockUnfit, GivesNoBlock)
{
    DeviceRec v;
    DeviceRec::setText(v.LCDLine1, QStringLiteral("LINE"));
    v.MenuPassword = 12345678;
    qint16 newId = 5;
    qint16 userCount = 7;
    // The unchanged values must give a full block, otherwise the empty result below would not
    // prove that the change caused it.
    ASSERT_EQ(SettingsBlock(v, newId, userCount).size(), 142);
    GetParam().change(v, newId, userCount);
    EXPECT_TRUE(SettingsBlock(v, newId, userCount).isEmpty());
}

// The too-long numbers exceed the width by one digit, such as 10500 in a field of four. The sign
// is refused even where the characters would fit: -5 has the two characters of the relay time and
// -5600 the five of the port.
INSTANTIATE_TEST_SUITE_P(
    Fields, SettingsBlockUnfit,
    ::testing::Values(
        UnfitBlockCase{"MenuPasswordNineDigits", [](DeviceRec &v, qint16 &, qint16 &) { v.MenuPassword = 123456789; }},
        UnfitBlockCase{"MenuPasswordNegative", [](DeviceRec &v, qint16 &, qint16 &) { v.MenuPassword = -1; }},
        UnfitBlockCase{"UserCountFiveDigits", [](DeviceRec &, qint16 &, qint16 &count) { count = 10500; }},
        UnfitBlockCase{"NewIdFourDigits", [](DeviceRec &, qint16 &id, qint16 &) { id = 1000; }},
        UnfitBlockCase{"RelayTimeNegative", [](DeviceRec &v, qint16 &, qint16 &) { v.RelayTime = -5; }},
        UnfitBlockCase{"BlockTimeThreeDigits", [](DeviceRec &v, qint16 &, qint16 &) { v.SameUserBlock = 100; }},
        UnfitBlockCase{"OctetFourDigits", [](DeviceRec &v, qint16 &, qint16 &) { v.GateWayAddress[3] = 1000; }},
        UnfitBlockCase{"OctetNegative", [](DeviceRec &v, qint16 &, qint16 &) { v.LocalIPAddress[0] = -1; }},
        UnfitBlockCase{"PortNegative", [](DeviceRec &v, qint16 &, qint16 &) { v.LocalTCPPort = -5600; }}),
    testsupport::caseName);

// Sends a record through the block, the parser and the save, so a field written at one place and
// read from another would show. It also covers the step between list positions on the page and the
// numbers in the record.
TEST(SettingsBlockLayout, ReadBackGivesTheSameSettings)
{
    DeviceRec v;
    v.RelayTime = 4;
    v.OfflineRecordType = 2;
    v.RunMode = 2;
    v.AccessMode = 1;
    v.SameUserBlock = 9;
    DeviceRec::setText(v.LCDLine1, QStringLiteral("Kapı 2"));
    v.LocalIPAddress = {192, 168, 5, 7};
    v.LocalTCPPort = 5601;
    v.KeypadActive = 1;
    v.MenuPassword = 1234;
    v.MIFAREReaderType = 2;
    v.CancelAccessCount = 1;
    // SettingsBlock leaves out the device number, so three digits go in front to make a reply. The
    // bytes are Cp1254, where the ı of the display line takes one byte; the field stays 16 wide
    // and the later positions hold. No end mark is needed for the parse.
    const QString reply = QStringLiteral("003") + platform::fromCp1254(SettingsBlock(v, 3, 12));
    ReaderSettings page;
    const auto read = parseSettingsReply(reply, ReplyExtent::Whole, page);
    ASSERT_TRUE(read);
    DeviceRec stored = v;
    ReaderSettings shown = *read;
    saveRecord(shown, stored, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(stored.RelayTime, v.RelayTime);
    EXPECT_EQ(stored.OfflineRecordType, 2);
    EXPECT_EQ(stored.RunMode, 2);
    EXPECT_EQ(stored.AccessMode, 1);
    EXPECT_EQ(stored.SameUserBlock, 9);
    // The line returns with the filling: six characters and ten blanks.
    EXPECT_EQ(DeviceRec::text(stored.LCDLine1), QStringLiteral("Kapı 2          "));
    EXPECT_EQ(stored.LocalIPAddress, v.LocalIPAddress);
    EXPECT_EQ(stored.LocalTCPPort, 5601);
    EXPECT_EQ(stored.MenuPassword, 1234);
    EXPECT_EQ(stored.MIFAREReaderType, 2);
    EXPECT_EQ(stored.CancelAccessCount, 1);
    // The count left as "0012" and is shown without its leading zeros.
    EXPECT_EQ(read->DeviceUserCount, QStringLiteral("12"));
}

// The checks before a send, one row per refused field.
struct CheckCase {
    const char *name;
    std::function<void(ReaderSettings &)> change;
    // The field the refusal points to; empty when the message concerns the reader as a whole, as
    // with one that is not active.
    std::optional<Field> field;
    QString message;
};

// A page that passes the checks as long as reader 1 is active. Each case then spoils one value, so
// the refusal can be traced to it. Zero is accepted for the menu password, the same-card time and
// the octets, but not for the numbers of the reader.
ReaderSettings sendablePage()
{
    ReaderSettings p;
    p.OldID = QStringLiteral("1");
    p.NewID = QStringLiteral("1");
    p.RelayTime = QStringLiteral("3");
    p.SameUserBlock = QStringLiteral("0");
    p.LCDLine1 = QStringLiteral("KAPI");
    p.MenuPassword = QStringLiteral("0");
    for (int i = 0; i < 4; ++i)
        p.GateWayAddress[i] = p.LocalIPAddress[i] = p.LocalSubnetMask[i] = QStringLiteral("0");
    p.LocalTCPPort = QStringLiteral("5600");
    return p;
}

const CheckCase checkCases[] = {
    {"OldIdAbove255", [](ReaderSettings &p) { p.OldID = QStringLiteral("256"); }, Field::OldID,
     QStringLiteral("Lütfen cihazın mevcut ID'sini giriniz")},
    {"OldIdZeroIsNotActive", [](ReaderSettings &p) { p.OldID = QStringLiteral("0"); }, std::nullopt,
     QStringLiteral("Öncelikle bu cihazı aktif hale getiriniz.")},
    {"NewIdZero", [](ReaderSettings &p) { p.NewID = QStringLiteral("0"); }, Field::NewID,
     QStringLiteral("Lütfen 1-255 arası bir ID giriniz")},
    {"RelayTimeLetters", [](ReaderSettings &p) { p.RelayTime = QStringLiteral("x"); }, Field::RelayTime,
     QStringLiteral("Lütfen 1-30 snd arası bir röle süresi giriniz")},
    {"SameUserBlockHundred", [](ReaderSettings &p) { p.SameUserBlock = QStringLiteral("100"); },
     Field::SameUserBlock,
     QStringLiteral("Lütfen geçerli bir peşpeşe aynı kartı okuma engeli süresi giriniz, ( 0-99 arası "
                    "dakika, 0: Engel Yok)")},
    {"BlankDisplayLine", [](ReaderSettings &p) { p.LCDLine1 = QStringLiteral("   "); }, Field::LCDLine1,
     QStringLiteral("Lütfen LCD 1.Satır ifadesi giriniz (En fazla 16 haneli)")},
    {"DisplayLineWithAPercent", [](ReaderSettings &p) { p.LCDLine1 = QStringLiteral("100%"); },
     Field::LCDLine1, QStringLiteral("Metin %, $, *, satır sonu veya kontrol karakteri içeremez")},
    {"EmptyMenuPassword", [](ReaderSettings &p) { p.MenuPassword.clear(); }, Field::MenuPassword,
     QStringLiteral("Lütfen 0-99999999 arası 8 haneli bir menü şifresi giriniz!")},
};

class SendCheckRow : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SendCheckRow, RefusesTheFieldWithItsMessage)
{
    Devices devices;
    // OldID is "1" on the page, and a page for a reader that is not active would be refused before
    // its other fields mattered.
    devices.record(1)->Active = 1;
    ReaderSettings page = sendablePage();
    // The change comes after the valid page is built and before the check, so nothing else differs
    // from a page that may be sent.
    GetParam().change(page);
    const SendCheck check = checkForSend(page, devices, 0, {});
    // Ends the test when nothing was refused, since the next lines look into the refusal.
    ASSERT_TRUE(check.refusal);
    EXPECT_EQ(check.refusal->field, GetParam().field);
    EXPECT_EQ(check.refusal->message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Rows, SendCheckRow, ::testing::ValuesIn(checkCases),
                         testsupport::caseName);

TEST(SendCheck, PageGoesOutAsTheBlockOfItsValues)
{
    Devices devices;
    devices.record(1)->Active = 1;
    ReaderSettings page = sendablePage();
    page.NewID = QStringLiteral("7");
    // The page holds a list position counted from 0, and the reader wants the number counted from
    // 1: position 1 goes out as pass type 2.
    page.OfflineRecordType = 1;
    page.LocalTCPPort = QStringLiteral("5601");
    // 40000 stands for the number of user rows and lies above 32767, the most a signed 16-bit
    // number holds.
    const SendCheck check = checkForSend(page, devices, 40000, {});
    ASSERT_FALSE(check.refusal);
    EXPECT_TRUE(check.convertible);
    EXPECT_EQ(check.passType, 2);
    // The old number says which reader is addressed, the new one is what it is told to become.
    // They are kept apart up to the block, which contains the new one.
    EXPECT_EQ(check.send.OldID, 1);
    EXPECT_EQ(check.send.NewID, 7);
    EXPECT_EQ(check.send.UserCount, 1); // more rows than 16 bits hold
    // Four digits on the wire: a count beyond them sends the most they say.
    EXPECT_EQ(checkForSend(page, devices, 10500, {}).send.UserCount, 9999);
    const QByteArray block = check.send.block();
    // Three fields in a row: relay time 03, pass type 2 and new number 007.
    EXPECT_EQ(at(block, 4, 6), "032007");
    EXPECT_EQ(at(block, 20, 16), "KAPI            ");
    EXPECT_EQ(at(block, 72, 5), "05601");

    page.LocalTCPPort = QStringLiteral("40000");
    // 40000 fits the five digits and is shown when a reader reports it, yet it is above 32767 and
    // cannot be sent. This is told by convertible, apart from the refusals with a message.
    EXPECT_FALSE(checkForSend(page, devices, 0, {}).convertible);
    // A number the block cannot carry, or no whole number at all, keeps the request back.
    for (const char *port : {"-5", "5601.4", "5e3", "٥٦٠١"}) {
        page.LocalTCPPort = QString::fromUtf8(port);
        EXPECT_FALSE(checkForSend(page, devices, 0, {}).convertible) << port;
    }
    // Set back to a good port, so that the octet of four digits is what makes the page unfit.
    page.LocalTCPPort = QStringLiteral("5601");
    page.GateWayAddress[2] = QStringLiteral("1000");
    EXPECT_FALSE(checkForSend(page, devices, 0, {}).convertible);
}

} // namespace
