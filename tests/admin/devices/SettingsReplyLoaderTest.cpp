/*
 * Checks how SettingsReplyLoader::load turns a reader's fixed-position settings reply into what
 * the widgets of a SettingsPage show. The table-driven test takes one complete reply, overwrites a
 * single field, loads it into a fresh page and reads one widget back through the row's probe. Two
 * further tests cover the returned pass type together with the database user total, and a reply
 * that ends in the middle of a field.
 */
#include "admin/devices/OptionArray.h"
#include "admin/devices/SettingsPage.h"
#include "admin/devices/SettingsReplyLoader.h"
#include "suite/Devices.h"

#include "tests/support/TempFolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Extent = SettingsReplyLoader::Extent;

// A reply as a reader at number 1 sends it, from the device number on.
QString baseReply()
{
    // The widths of these pieces fix the positions used in loadCases. The device number takes 1 to
    // 3, so the relay time starts at 4; the 16-character display line takes 20 to 35, the three
    // 12-digit addresses 36 to 71, the port 72 to 76 and the keypad flag 77. Changing the length
    // of one piece moves all fields after it.
    return QStringLiteral("001") + QStringLiteral("05") + QStringLiteral("1") + QStringLiteral("001")
        + QStringLiteral("0") + QStringLiteral("0") + QStringLiteral("0012") + QStringLiteral("0")
        + QStringLiteral("03") + QStringLiteral("0") + QStringLiteral("READER ONE      ")
        + QStringLiteral("192168001001") + QStringLiteral("192168001100")
        + QStringLiteral("255255255000") + QStringLiteral("05600") + QStringLiteral("0")
        + QStringLiteral("00000000") + QStringLiteral("0000000000") + QString(50, u'0')
        + QStringLiteral("**\r");
}

// Gives the box state as text, so that boxes, options and line edits can share one string
// comparison in the test.
QString checked(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// The selection counts from 0: an expected "0" is the first option, "1" the second.
QString option(const OptionArray *options)
{
    return QString::number(options->selected());
}

// One row changes one field and names the one widget that must follow it.
struct LoadCase {
    const char *name;
    // Counts from 1, as the reply layout does; the test subtracts 1 to get the QString index.
    int position;     // where text replaces the reply's characters
    QString text;
    // With UpToLocalTcpPort the load still takes the port at 72 to 76, but leaves the widgets for
    // positions 77 and 78 as they were.
    Extent extent;
    std::function<QString(const SettingsPage &)> probe;
    QString expected;
};

// GoogleTest finds this through the namespace of LoadCase, so it has to stay beside the type. A
// failing row is then reported by its name instead of as raw bytes.
void PrintTo(const LoadCase &c, std::ostream *os)
{
    *os << c.name;
}

// Before the load the page shows a ticked keypad box and menu password 4321.
const LoadCase loadCases[] = {
    {"NumberShownPlain", 1, QStringLiteral("007"), Extent::Whole,
     [](const SettingsPage &p) { return p.txtNewID->text(); }, QStringLiteral("7")},
    {"RelayTimeShownAsRead", 4, QStringLiteral("30"), Extent::Whole,
     [](const SettingsPage &p) { return p.txtRelayTime->text(); }, QStringLiteral("30")},
    {"PassTypeOtherThanOneIsExit", 6, QStringLiteral("2"), Extent::Whole,
     [](const SettingsPage &p) { return option(p.opsOfflineRecordType); }, QStringLiteral("1")},
    {"RunModeThreeIsStandAlone", 11, QStringLiteral("3"), Extent::Whole,
     [](const SettingsPage &p) { return option(p.opsRunMode); }, QStringLiteral("0")},
    {"UserCountOfReader", 12, QStringLiteral("0345"), Extent::Whole,
     [](const SettingsPage &p) { return p.lblTotalPersonelDevice->text(); }, QStringLiteral("345")},
    {"AccessModeTwoIsFirst", 16, QStringLiteral("2"), Extent::Whole,
     [](const SettingsPage &p) { return option(p.opsAccessMode); }, QStringLiteral("0")},
    {"SameCardBlockFifteenKept", 17, QStringLiteral("15"), Extent::Whole,
     [](const SettingsPage &p) { return p.txtSameUserBlock->text(); }, QStringLiteral("15")},
    {"SameCardBlockSixteenShowsZero", 17, QStringLiteral("16"), Extent::Whole,
     [](const SettingsPage &p) { return p.txtSameUserBlock->text(); }, QStringLiteral("0")},
    {"LcdLineWithItsBlanks", 20, QStringLiteral("  Hoş Geldiniz  "), Extent::Whole,
     [](const SettingsPage &p) { return p.txtLCDLine1->text(); }, QStringLiteral("  Hoş Geldiniz  ")},
    {"OctetPlain", 36, QStringLiteral("010"), Extent::Whole,
     [](const SettingsPage &p) { return p.txtGateWayAddress[0]->text(); }, QStringLiteral("10")},
    {"ReaderPortAboveSigned16Shown", 72, QStringLiteral("40000"), Extent::Whole,
     [](const SettingsPage &p) { return p.txtLocalTCPPort->text(); }, QStringLiteral("40000")},
    {"KeypadOnlyForOne", 77, QStringLiteral("2"), Extent::Whole,
     [](const SettingsPage &p) { return checked(p.chkKeypadActive); }, QStringLiteral("0")},
    {"MenuPasswordKeepsLeadingZeros", 78, QStringLiteral("00001234"), Extent::Whole,
     [](const SettingsPage &p) { return p.txtMenuPassword->text(); }, QStringLiteral("00001234")},
    {"MenuPasswordOfLettersIsZero", 78, QStringLiteral("ABCDEFGH"), Extent::Whole,
     [](const SettingsPage &p) { return p.txtMenuPassword->text(); }, QStringLiteral("0")},
    {"Rs485TwoClears", 86, QStringLiteral("2"), Extent::Whole,
     [](const SettingsPage &p) { return checked(p.chkRS485SubReaderActive); }, QStringLiteral("0")},
    {"Rs485OneTicks", 86, QStringLiteral("1"), Extent::Whole,
     [](const SettingsPage &p) { return checked(p.chkRS485SubReaderActive); }, QStringLiteral("1")},
    {"MifareTypeThreeIsFirst", 90, QStringLiteral("3"), Extent::Whole,
     [](const SettingsPage &p) { return option(p.opsMIFAREReaderType); }, QStringLiteral("0")},
    {"UdpTwoTicks", 91, QStringLiteral("2"), Extent::Whole,
     [](const SettingsPage &p) { return checked(p.chkUDPGlobalUpdate); }, QStringLiteral("1")},
    {"UdpBlankClears", 91, QStringLiteral(" "), Extent::Whole,
     [](const SettingsPage &p) { return checked(p.chkUDPGlobalUpdate); }, QStringLiteral("0")},
    {"ScanLeavesKeypad", 77, QStringLiteral("0"), Extent::UpToLocalTcpPort,
     [](const SettingsPage &p) { return checked(p.chkKeypadActive); }, QStringLiteral("1")},
    {"ScanLeavesMenuPassword", 78, QStringLiteral("00000001"), Extent::UpToLocalTcpPort,
     [](const SettingsPage &p) { return p.txtMenuPassword->text(); }, QStringLiteral("4321")},
    {"ScanTakesReaderPort", 72, QStringLiteral("05601"), Extent::UpToLocalTcpPort,
     [](const SettingsPage &p) { return p.txtLocalTCPPort->text(); }, QStringLiteral("5601")},
};

class SettingsReplyLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SettingsReplyLoad, FieldFollowsItsReadRule)
{
    const LoadCase &c = GetParam();
    testsupport::TempFolder folder;
    Devices devices;
    SettingsPage page(devices, folder.path());
    // Both values differ from the zeros in the base reply. A scan that read past the port would
    // untick the box and replace 4321, which the two ScanLeaves rows would catch. They have to be
    // set before the load.
    page.chkKeypadActive->setChecked(true);
    page.txtMenuPassword->setText(QStringLiteral("4321"));

    QString reply = baseReply();
    // Exactly as many characters are replaced as the text has, so the other fields keep their
    // places. "15" at position 17 overwrites indexes 16 and 17.
    reply.replace(c.position - 1, c.text.size(), c.text);
    SettingsReplyLoader::load(page, reply, c.extent, 0);

    EXPECT_EQ(c.probe(page), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsReplyLoad, ::testing::ValuesIn(loadCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The last argument of load is the user total for lblTotalPersonel, separate from the reader's own
// count, which comes out of the reply. The return value is the pass type: 1 for the character 1,
// and 2 for another one such as 7.
TEST(SettingsReplyLoader, ReturnsPassTypeAndCountsDatabaseUsers)
{
    testsupport::TempFolder folder;
    Devices devices;
    SettingsPage page(devices, folder.path());
    QString reply = baseReply();
    EXPECT_EQ(SettingsReplyLoader::load(page, reply, Extent::Whole, 17), 1);
    EXPECT_EQ(page.lblTotalPersonel->text(), QStringLiteral("17"));
    // Index 5 is position 6, the pass type.
    reply[5] = u'7';
    EXPECT_EQ(SettingsReplyLoader::load(page, reply, Extent::Whole, 17), 2);
}

TEST(SettingsReplyLoader, FieldsBeyondAShortReplyReadEmpty)
{
    testsupport::TempFolder folder;
    Devices devices;
    SettingsPage page(devices, folder.path());
    // Ticked first, so that the final check shows a missing field clearing the box and not just an
    // untouched default.
    page.chkUDPGlobalUpdate->setChecked(true);
    // The cut falls inside the display line: positions 20 to 25 leave READER. The port and menu
    // password lie wholly beyond the end and are shown as 0.
    SettingsReplyLoader::load(page, baseReply().left(25), Extent::Whole, 0);
    EXPECT_EQ(page.txtLCDLine1->text(), QStringLiteral("READER"));
    EXPECT_EQ(page.txtLocalTCPPort->text(), QStringLiteral("0"));
    EXPECT_EQ(page.txtMenuPassword->text(), QStringLiteral("0"));
    EXPECT_FALSE(page.chkUDPGlobalUpdate->isChecked());
}

} // namespace
