/*
 * Tests the reader settings page together with the device table, the reader list and a link that
 * talks to no reader. The common fixture wires them up over a temporary folder. A typical test
 * puts a DeviceRec into the table, shows it, changes controls and saves, then compares the
 * controls, the record in memory and the bytes of Config.cfg. Table-driven suites cover showing,
 * saving, the full round trip and file values that no control can take. The remaining tests cover
 * the settings lock, the list's selection, the link indicator and the address boxes in both layout
 * directions.
 */
#include "admin/devices/DeviceList.h"
#include "admin/devices/OptionArray.h"
#include "admin/devices/SettingsPage.h"
#include "suite/Devices.h"
#include "reader/link/ReaderLink.h"
#include "tests/reader/link/FixedLinkSettings.h"
#include "tests/reader/link/RecordingLinkView.h"
#include "tests/support/CaseName.h"

#include "tests/support/TempFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The translator given to the page and the list. Its prefix shows which texts go through
// translation ("EN Aktif") and which are fixed ("TCP/IP", "On-Line").
QString english(const QString &text)
{
    return QStringLiteral("EN ") + text;
}

// A reader in use over TCP/IP with every setting away from zero.
DeviceRec busyReader()
{
    // The values lie within what the controls take, so showing this record marks nothing. The
    // show, save and replaced-value suites all start from it and change single fields, and some of
    // their expectations are its values, such as 15 for SameUserBlock.
    DeviceRec r;
    r.Active = 1;
    r.PortNumberIndex = 3;
    r.ParityIndex = 2;
    r.PortType = 1;
    // The round trip compares whole records, so a text must be stored here in the same padded form
    // that the page's save gives it.
    DeviceRec::setText(r.IPAddress, QStringLiteral("127.0.0.1"));
    r.TCPPort = 5601;
    r.OfflineRecordType = 2;
    r.RelayTime = 5;
    r.RunMode = 2;
    r.SubReaderType = 1;
    r.AllCardsMode = 1;
    r.AccessMode = 1;
    r.SameUserBlock = 15;
    DeviceRec::setText(r.LCDLine1, QStringLiteral("Hoş Geldiniz"));
    r.GateWayAddress = {10, 0, 0, 1};
    r.LocalIPAddress = {127, 0, 0, 2};
    r.LocalTCPPort = 5600;
    r.LocalSubnetMask = {255, 255, 255, 0};
    r.KeypadActive = 1;
    r.MenuPassword = 99999999;
    r.RS485SubReaderActive = 1;
    r.WiegandSubReaderActive = 1;
    r.WIGReaderType = 1;
    r.MIFARESubReaderActive = 1;
    r.MIFAREReaderType = 2;
    r.UDPGlobalUpdate = 1;
    r.UseSingleCounter = 1;
    r.CancelAccessCounterClear = 1;
    r.SameUserBlockType = 1;
    r.CancelAccessCount = 1;
    return r;
}

// A serial reader not in use, with the other choice of every option.
DeviceRec quietReader()
{
    // Some values here are beyond what the boxes can show: octets 999 and -1, password -5. The
    // round trip still expects them back, because SaveDeviceSettings keeps the value behind a box
    // that shows a replacement.
    DeviceRec r;
    r.PortNumberIndex = 15;
    r.ParityIndex = 0;
    DeviceRec::setText(r.IPAddress, QStringLiteral("127.0.0.3"));
    // Does not fit 16 bits, so the round trip also shows that the port keeps its full width in the
    // record and the file.
    r.TCPPort = 70000;
    r.OfflineRecordType = 1;
    r.RelayTime = 29;
    r.LocalTCPPort = -1;
    DeviceRec::setText(r.LCDLine1, QStringLiteral("ÇIKIŞ ŞİFRE"));
    r.GateWayAddress = {0, 999, -1, 7};
    r.MenuPassword = -5;
    r.MIFAREReaderType = 1;
    return r;
}

// Fills the reserved fields, which the page's save is not to carry over to another reader. The
// fixed seed gives the same values in each run.
void randomReserved(DeviceRec &r, quint32 seed)
{
    QRandomGenerator random(seed);
    // The lower bound of 1 keeps the value from being zero, which would look the same as a field
    // not carried over. The upper bound is exclusive, so 29999 is the largest.
    r.Reserved2 = qint16(random.bounded(1, 30000));
    r.Reserved6 = qint16(random.bounded(1, 30000));
    r.Reserved45 = qint16(random.bounded(1, 30000));
    for (qint16 &word : r.Reserved91)
        word = qint16(random.bounded(1, 30000));
    for (char &byte : r.Reserved127)
        byte = char(random.bounded(1, 256));
}

// Works on a copy, so the caller's record keeps its reserved fields. They are set to what a newly
// built record holds.
DeviceRec withoutReserved(DeviceRec r)
{
    const DeviceRec zero;
    r.Reserved2 = zero.Reserved2;
    r.Reserved6 = zero.Reserved6;
    r.Reserved45 = zero.Reserved45;
    r.Reserved91 = zero.Reserved91;
    r.Reserved127 = zero.Reserved127;
    return r;
}

// Gives a control the name the lock test lists it under. Members of a control array have an
// "index" property, so the third run mode button becomes "opsRunMode(2)"; a control without one
// gives its bare object name.
QString key(const QWidget *control)
{
    const QVariant index = control->property("index");
    return index.isValid() ? QStringLiteral("%1(%2)").arg(control->objectName()).arg(index.toInt())
                           : control->objectName();
}

class SettingsPageTest : public ::testing::Test {
protected:
    // The list and the link are declared after the page, so they do not exist yet when the page is
    // built. The page gets their addresses here, where all members are ready.
    SettingsPageTest()
    {
        // The address that a save falls back to when the address box is blank or holds 0.
        page.setDefaultReaderAddress(QStringLiteral("127.0.0.1"));
        page.setDeviceList(&list);
        page.setLink(&link);
        list.FormatHeader();
        // Tests read cells and select rows directly, so the rows must exist before the first test
        // step.
        list.FillDeviceListGrid();
    }

    // Reads the file anew on each call. A file that cannot be opened gives an empty array, so the
    // comparisons in the tests fail instead of working on old bytes.
    QByteArray configFile() const
    {
        QFile file(folder.file(QStringLiteral("Config.cfg")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Puts rec into reader 5, shows it and makes reader 5 current.
    void showReader(const DeviceRec &rec)
    {
        *devices.record(5) = rec;
        // A save goes to the current reader and not to the one last shown, so both are set to 5
        // for tests that save back.
        page.setCurrentDeviceId(5);
        page.ShowDeviceSettings(5);
    }

    testsupport::TempFolder folder;
    Devices devices;
    QTableWidget table;
    SettingsPage page{devices, folder.path(), english};
    DeviceList list{&table, devices, english};
    linktest::FixedLinkSettings linkSettings;
    linktest::RecordingLinkView view;
    reader::ReaderLink link{folder.path(), linkSettings, view};
};

// ---- The page and the record, both ways -------------------------------------------------

struct RoundTripCase {
    const char *name;
    DeviceRec rec;
};

using testsupport::PrintTo;

// The fixture itself takes no parameter because the TEST_F tests share it. Each table-driven suite
// adds its own parameter type this way.
class RoundTripTest : public SettingsPageTest,
                      public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, ShownRecordSavesBackUnchanged)
{
    DeviceRec source = GetParam().rec;
    // Only the source gets reserved values. Reader 6 must end up without them, while reader 5's
    // record has to reach the file with them intact.
    randomReserved(source, 11);
    *devices.record(5) = source;
    page.ShowDeviceSettings(5);
    // Saving as another reader makes the comparison count: a save into reader 5 could leave the
    // old record untouched and still look right.
    page.setCurrentDeviceId(6);
    page.SaveDeviceSettings();

    EXPECT_EQ(*devices.record(6), withoutReserved(source));
    const QByteArray file = configFile();
    // Stops here if the file is short, since the slices below rely on the full table.
    ASSERT_EQ(file.size(), Devices::FileSize);
    // Records stand end to end, 159 bytes each, and reader n starts at (n - 1) * 159: reader 6 at
    // byte 795, reader 5 at byte 636.
    EXPECT_EQ(file.mid(5 * 159, 159), withoutReserved(source).toBytes());
    EXPECT_EQ(file.mid(4 * 159, 159), source.toBytes());
}

INSTANTIATE_TEST_SUITE_P(Readers, RoundTripTest,
                         ::testing::Values(RoundTripCase{"busy", busyReader()},
                                           RoundTripCase{"quiet", quietReader()}),
                         testsupport::caseName);

struct ShowCase {
    const char *name;
    // Optional step that sets controls ahead of the show, for cases where the old choice must be
    // kept or must give way. Left empty where it does not matter.
    std::function<void(SettingsPage &)> before;
    // Changes a copy of busyReader() before it goes into the table.
    std::function<void(DeviceRec &)> change;
    std::function<void(const SettingsPage &)> check;
};

class ShowTest : public SettingsPageTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowTest, RecordFillsTheControls)
{
    DeviceRec rec = busyReader();
    GetParam().change(rec);
    // Calling an empty std::function throws, so the optional step is tested first. It has to come
    // before showReader, because the show is what may or may not override it.
    if (GetParam().before)
        GetParam().before(page);
    showReader(rec);
    GetParam().check(page);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ShowTest,
    ::testing::Values(
        ShowCase{"menuPasswordAboveLimitShowsZero", {},
                 [](DeviceRec &r) { r.MenuPassword = 100000000; },
                 [](const SettingsPage &p) { EXPECT_EQ(p.txtMenuPassword->text(), "0"); }},
        ShowCase{"menuPasswordAtLimit", {}, [](DeviceRec &r) { r.MenuPassword = 99999999; },
                 [](const SettingsPage &p) { EXPECT_EQ(p.txtMenuPassword->text(), "99999999"); }},
        ShowCase{"negativeMenuPasswordShowsZero", {},
                 [](DeviceRec &r) { r.MenuPassword = -42; },
                 [](const SettingsPage &p) { EXPECT_EQ(p.txtMenuPassword->text(), "0"); }},
        ShowCase{"octetsOutsideAByteShowZero", {},
                 [](DeviceRec &r) { r.LocalIPAddress = {2570, -1, -100, 7}; },
                 [](const SettingsPage &p) {
                     // 2570 is 10 * 256 + 10, so cutting it to a byte would show 10. The 0 proves
                     // that the value is refused as a whole.
                     EXPECT_EQ(p.txtLocalIPAddress[0]->text(), "0");
                     EXPECT_EQ(p.txtLocalIPAddress[1]->text(), "0");
                     EXPECT_EQ(p.txtLocalIPAddress[2]->text(), "0");
                     EXPECT_EQ(p.txtLocalIPAddress[3]->text(), "7");
                 }},
        ShowCase{"addressWithoutBlanks", {},
                 [](DeviceRec &r) {
                     // Copied in directly to get a leading blank into the record. The 17
                     // characters fill the field, and no terminating zero is copied.
                     std::memcpy(r.IPAddress.data(), " 127.0.0.9       ", 17);
                 },
                 [](const SettingsPage &p) { EXPECT_EQ(p.txtIP->text(), "127.0.0.9"); }},
        ShowCase{"neverWrittenTextsShowEmpty", {},
                 [](DeviceRec &r) {
                     // Zero bytes, unlike the blanks that pad a written text, must not reach the
                     // box as characters.
                     r.IPAddress.fill('\0');
                     r.LCDLine1.fill('\0');
                 },
                 [](const SettingsPage &p) {
                     EXPECT_EQ(p.txtIP->text(), QString());
                     EXPECT_EQ(p.txtLCDLine1->text(), QString());
                 }},
        ShowCase{"runModeSevenIsStandAlone", [](SettingsPage &p) { p.opsRunMode->select(2); },
                 [](DeviceRec &r) { r.RunMode = 7; },
                 [](const SettingsPage &p) { EXPECT_EQ(p.opsRunMode->selected(), 0); }},
        ShowCase{"accessModeTwoKeepsTheChoice",
                 [](SettingsPage &p) { p.opsAccessMode->select(1); },
                 [](DeviceRec &r) { r.AccessMode = 2; },
                 [](const SettingsPage &p) { EXPECT_EQ(p.opsAccessMode->selected(), 1); }},
        ShowCase{"accessModeFiveIsCardOrPassword",
                 [](SettingsPage &p) { p.opsAccessMode->select(1); },
                 [](DeviceRec &r) { r.AccessMode = 5; },
                 [](const SettingsPage &p) { EXPECT_EQ(p.opsAccessMode->selected(), 0); }},
        ShowCase{"mifareThreeKeepsTheChoice",
                 [](SettingsPage &p) { p.opsMIFAREReaderType->select(2); },
                 [](DeviceRec &r) { r.MIFAREReaderType = 3; },
                 [](const SettingsPage &p) { EXPECT_EQ(p.opsMIFAREReaderType->selected(), 2); }},
        ShowCase{"activeOnlyForOneFlagsForAnyValue", {},
                 [](DeviceRec &r) {
                     // Two rules meet here: Active is on only for exactly 1, while these other two
                     // flags are on for 2 and -1 as well. Treating them alike would change what
                     // one of them shows.
                     r.Active = 2;
                     r.KeypadActive = 2;
                     r.CancelAccessCount = -1;
                 },
                 [](const SettingsPage &p) {
                     EXPECT_FALSE(p.chkCihazAktif->isChecked());
                     EXPECT_TRUE(p.chkKeypadActive->isChecked());
                     EXPECT_TRUE(p.chkCancelAccessCount->isChecked());
                 }},
        ShowCase{"offlineTypeOtherThanOneIsExit", {},
                 [](DeviceRec &r) { r.OfflineRecordType = 0; },
                 [](const SettingsPage &p) { EXPECT_EQ(p.opsOfflineRecordType->selected(), 1); }},
        ShowCase{"listPositionOutsideTheListShowsTheFirst",
                 [](SettingsPage &p) { p.cmbPortNumber->setCurrentIndex(5); },
                 [](DeviceRec &r) {
                     // The list has positions 0 to 15, so 16 is the first one beyond it. Handing
                     // -1 to a QComboBox would leave it with no entry selected. The step before
                     // chose position 5, so a 0 shows that the show really reset it.
                     r.PortNumberIndex = 16;
                     r.ParityIndex = -1;
                 },
                 [](const SettingsPage &p) {
                     EXPECT_EQ(p.cmbPortNumber->currentIndex(), 0);
                     EXPECT_EQ(p.cmbParity->currentIndex(), 0);
                 }},
        ShowCase{"tcpShowsTheAddressFrame", {}, [](DeviceRec &r) { r.PortType = 1; },
                 [](const SettingsPage &p) {
                     // isHidden() tells a frame's own state. isVisible() would be false for both
                     // frames, because the page itself is not on the screen in this test.
                     EXPECT_FALSE(p.frComOption[1]->isHidden());
                     EXPECT_TRUE(p.frComOption[0]->isHidden());
                 }},
        ShowCase{"serialShowsThePortFrame", {}, [](DeviceRec &r) { r.PortType = 5; },
                 [](const SettingsPage &p) {
                     // 5 is the number of neither choice, and such a port type shows as serial.
                     EXPECT_EQ(p.opsPortType->selected(), 0);
                     EXPECT_FALSE(p.frComOption[0]->isHidden());
                     EXPECT_TRUE(p.frComOption[1]->isHidden());
                 }}),
    testsupport::caseName);

// ---- Config.cfg values no control can take ---------------------------------------------

struct ReplacedCase {
    const char *name;
    // Puts one value that the control cannot take into a copy of busyReader().
    std::function<void(DeviceRec &)> damage;
    // A function and not a pointer, because the table of cases is built before any page exists.
    std::function<QWidget *(const SettingsPage &)> control;
    const char *shown; // the control's text, or its list position
    // How the tooltip ends: normally with the value from the file.
    const char *inTooltip;
};

class ReplacedValueTest : public SettingsPageTest, public ::testing::WithParamInterface<ReplacedCase> {
protected:
    // Knows the two kinds of control that the table uses. What is not a line edit is taken for a
    // combo box, so a case with another kind of control needs its own branch here.
    static QString shownText(const QWidget *control)
    {
        if (const auto *box = qobject_cast<const QLineEdit *>(control))
            return box->text();
        return QString::number(qobject_cast<const QComboBox *>(control)->currentIndex());
    }
    // Decodes one reader's record from the saved file, so a test sees what was stored and not what
    // the table in memory holds.
    DeviceRec fileRecord(int device) const
    {
        const QByteArray file = configFile();
        // Device numbers start at 1, so reader 5 is read from byte 636. The length left is held at
        // zero or more in case the file ends before the record.
        return DeviceRec::fromBytes(file.constData() + (device - 1) * DeviceRec::Size,
                                    qMax<qsizetype>(0, file.size() - (device - 1) * DeviceRec::Size));
    }
};

TEST_P(ReplacedValueTest, ShowsTheDefaultMarkedAndKeepsTheFileUntilTheOperatorSaves)
{
    DeviceRec damaged = busyReader();
    GetParam().damage(damaged);
    showReader(damaged);
    QWidget *control = GetParam().control(page);
    // A plain Latin-1 comparison is enough, since the expected texts are digits.
    EXPECT_EQ(shownText(control), QLatin1String(GetParam().shown));
    EXPECT_TRUE(control->property("replaced").toBool());
    EXPECT_TRUE(control->toolTip().startsWith(
        QStringLiteral("EN Config.cfg dosyasındaki değer geçersiz, varsayılan değer gösteriliyor")));
    // Decoded as UTF-8, because the ending for the password case contains an "ö".
    EXPECT_TRUE(control->toolTip().endsWith(QString::fromUtf8(GetParam().inTooltip)));
    // Only this control is marked.
    for (QWidget *other : page.findChildren<QWidget *>()) {
        // Every other widget of the page is checked, so a case must damage a single field.
        if (other != control) {
            EXPECT_FALSE(other->property("replaced").toBool()) << key(other).toStdString();
        }
    }

    // A save the operator did not ask for (the shutdown's) keeps the file's own value.
    page.SaveDeviceSettings();
    // Compares the whole record: the shown default must not have reached the file, and nothing
    // else may have changed.
    EXPECT_EQ(fileRecord(5), damaged);
    EXPECT_TRUE(control->property("replaced").toBool());

    // "Kaydet" writes what the page shows.
    page.cmdSaveSettings_Click();
    // The click handler saves the list's reader, and showing reader 5 has moved the list to it.
    // This save makes the shown default the real value, so a relay time of -3826 becomes 1.
    DeviceRec saved = fileRecord(5);
    EXPECT_NE(saved, damaged);
    page.ShowDeviceSettings(5);
    // The same text is shown as before the save, but now it comes from the file as a valid value,
    // so the mark, the tooltip and the entry in replacedValues() must all be gone.
    EXPECT_EQ(shownText(control), QLatin1String(GetParam().shown));
    EXPECT_FALSE(control->property("replaced").toBool());
    EXPECT_TRUE(control->toolTip().isEmpty());
    EXPECT_TRUE(page.replacedValues().isEmpty());
}

// The defaults are 1 for the relay time, 5600 for the TCP port and 0 for the other fields, which
// for the two lists means the first entry.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReplacedValueTest,
    ::testing::Values(
        ReplacedCase{"NegativeRelayTime", [](DeviceRec &r) { r.RelayTime = -3826; },
                     [](const SettingsPage &p) { return p.txtRelayTime; }, "1", ": -3826"},
        ReplacedCase{"NegativeTcpPort", [](DeviceRec &r) { r.TCPPort = -31959; },
                     [](const SettingsPage &p) { return p.txtPort; }, "5600", ": -31959"},
        ReplacedCase{"TcpPortBeyond16Bits", [](DeviceRec &r) { r.TCPPort = 40000; },
                     [](const SettingsPage &p) { return p.txtPort; }, "5600", ": 40000"},
        ReplacedCase{"SameCardBlockAbove99", [](DeviceRec &r) { r.SameUserBlock = 150; },
                     [](const SettingsPage &p) { return p.txtSameUserBlock; }, "0", ": 150"},
        ReplacedCase{"GatewayOctetAbove255", [](DeviceRec &r) { r.GateWayAddress[1] = 999; },
                     [](const SettingsPage &p) { return p.txtGateWayAddress[1]; }, "0", ": 999"},
        ReplacedCase{"NegativeSubnetOctet", [](DeviceRec &r) { r.LocalSubnetMask[3] = -1; },
                     [](const SettingsPage &p) { return p.txtLocalSubnetMask[3]; }, "0", ": -1"},
        ReplacedCase{"NegativeReaderPort", [](DeviceRec &r) { r.LocalTCPPort = -100; },
                     [](const SettingsPage &p) { return p.txtLocalTCPPort; }, "0", ": -100"},
        // The password box hides its value, and so does its tooltip.
        ReplacedCase{"MenuPasswordAbove8Digits", [](DeviceRec &r) { r.MenuPassword = 100000000; },
                     [](const SettingsPage &p) { return p.txtMenuPassword; }, "0", "gösteriliyor"},
        ReplacedCase{"ComPortBeyondTheList", [](DeviceRec &r) { r.PortNumberIndex = 40; },
                     [](const SettingsPage &p) { return p.cmbPortNumber; }, "0", ": 40"},
        ReplacedCase{"NegativeParity", [](DeviceRec &r) { r.ParityIndex = -2; },
                     [](const SettingsPage &p) { return p.cmbParity; }, "0", ": -2"}),
    testsupport::caseName);

TEST_F(SettingsPageTest, ValuesInRangeAndANeverWrittenRecordMarkNothing)
{
    // The newly built record has to pass as well: a reader that nobody has set up yet must not
    // look damaged.
    for (const DeviceRec &rec : {busyReader(), DeviceRec()}) {
        showReader(rec);
        EXPECT_TRUE(page.replacedValues().isEmpty());
        for (QWidget *control : page.findChildren<QWidget *>())
            EXPECT_FALSE(control->property("replaced").toBool()) << key(control).toStdString();
    }
}

TEST_F(SettingsPageTest, TheOperatorsEditOrAReadersSettingsTakeAMarkAway)
{
    // Three damaged fields with three different ends: the relay time is typed over, the address
    // octet comes in from a reader, and the port is left alone.
    DeviceRec damaged = busyReader();
    damaged.RelayTime = -3826;
    damaged.LocalIPAddress[0] = 999;
    damaged.TCPPort = -31959;
    showReader(damaged);
    ASSERT_EQ(page.replacedValues().size(), 3);

    // The relay box is disabled while the settings are locked, and a disabled box takes no keys.
    page.chkChangeSettings->setChecked(true);
    // The box shows the default 1. Without the selection the typed 7 would be added to it and make
    // 17.
    page.txtRelayTime->selectAll();
    // Sent as key presses because QLineEdit emits textEdited for a user's typing but not for
    // setText().
    QTest::keyClicks(page.txtRelayTime, QStringLiteral("7"));
    EXPECT_FALSE(page.txtRelayTime->property("replaced").toBool());
    // Settings read from a reader are meant as they stand; the link panel keeps its mark.
    ReaderSettings read = page.settings();
    // The box already shows 0 in place of 999, so its text does not change here. The mark must
    // still go, as the 0 is now the reader's own value.
    read.LocalIPAddress[0] = QStringLiteral("0");
    page.initialize(read);
    EXPECT_FALSE(page.txtLocalIPAddress[0]->property("replaced").toBool());
    EXPECT_TRUE(page.txtPort->property("replaced").toBool());

    page.SaveDeviceSettings();
    // The two fields without a mark are saved as shown. The port box is still marked, so its
    // -31959 stays in the record although the box shows 5600.
    const DeviceRec &stored = *devices.record(5);
    EXPECT_EQ(stored.RelayTime, 7);
    EXPECT_EQ(stored.LocalIPAddress[0], 0);
    EXPECT_EQ(stored.TCPPort, -31959);
}

TEST_F(SettingsPageTest, ShowLeavesTheReaderNumberFieldsAlone)
{
    // Both numbers differ from the 5 shown next, so overwriting either field would be noticed.
    page.txtOldID->setText(QStringLiteral("3"));
    page.txtNewID->setText(QStringLiteral("4"));
    showReader(busyReader());
    EXPECT_EQ(page.txtOldID->text(), "3");
    EXPECT_EQ(page.txtNewID->text(), "4");
    EXPECT_EQ(page.lblDeviceID->text(), "5");
}

TEST_F(SettingsPageTest, ReaderZeroShowsItsNumberAndLeavesTheControls)
{
    showReader(busyReader());
    // Created after reader 5 was shown, so it records only the signal for reader 0.
    QSignalSpy shown(&page, &SettingsPage::deviceShown);
    page.ShowDeviceSettings(0);

    EXPECT_EQ(page.lblDeviceID->text(), "0");
    // 5 is the relay time of busyReader(), so the controls still hold the reader shown before.
    EXPECT_EQ(page.txtRelayTime->text(), "5");
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toInt(), 0);
    // Reader 5's row was marked by the show before; with reader 0 no row may stay marked.
    for (int row = 0; row < table.rowCount(); ++row)
        EXPECT_EQ(table.item(row, 1)->background().color(), QColor(Qt::white)) << row;
}

struct SaveCase {
    const char *name;
    // Works on the page while it shows busyReader().
    std::function<void(SettingsPage &)> edit;
    // Gets the page as well as the record, because a save also writes the corrected value back
    // into the box.
    std::function<void(const DeviceRec &, const SettingsPage &)> check;
};

class SaveTest : public SettingsPageTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTest, ControlsGoIntoTheRecord)
{
    // Gives each field a known stored value, so cases in which a bad text keeps the old value can
    // name it.
    showReader(busyReader());
    GetParam().edit(page);
    page.SaveDeviceSettings();
    GetParam().check(*devices.record(5), page);
    // Compares the file with the record in memory, so each case also proves that the save wrote
    // the record out.
    EXPECT_EQ(configFile().mid(4 * 159, 159), devices.record(5)->toBytes());
}

// QLineEdit::setText() does not ask a validator and works on a disabled box. The cases can
// therefore set any text without unlocking the settings first.
void setText(QLineEdit *edit, const char *text)
{
    edit->setText(QString::fromUtf8(text));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SaveTest,
    ::testing::Values(
        SaveCase{"relayThirtyIsSavedAsOne", [](SettingsPage &p) { setText(p.txtRelayTime, "30"); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     // 29 is the highest relay time a save takes. From 30 on it stores 1, and the
                     // box is corrected to match.
                     EXPECT_EQ(r.RelayTime, 1);
                     EXPECT_EQ(p.txtRelayTime->text(), "1");
                 }},
        SaveCase{"relayTwentyNineIsKept", [](SettingsPage &p) { setText(p.txtRelayTime, "29"); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     EXPECT_EQ(r.RelayTime, 29);
                     EXPECT_EQ(p.txtRelayTime->text(), "29");
                 }},
        SaveCase{"relayLettersAreSavedAsOne", [](SettingsPage &p) { setText(p.txtRelayTime, "x"); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     EXPECT_EQ(r.RelayTime, 1);
                     EXPECT_EQ(p.txtRelayTime->text(), "1");
                 }},
        SaveCase{"blankAddressSavesTheDefault", [](SettingsPage &p) { setText(p.txtIP, "   "); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     // The field is 17 bytes wide: nine characters of address and eight blanks.
                     // The box gets the address without the padding.
                     EXPECT_EQ(DeviceRec::text(r.IPAddress), "127.0.0.1        ");
                     EXPECT_EQ(p.txtIP->text(), "127.0.0.1");
                 }},
        SaveCase{"zeroAddressSavesTheDefault", [](SettingsPage &p) { setText(p.txtIP, " 0 "); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     // The blanks are cut first, and a lone 0 then counts as no address.
                     EXPECT_EQ(DeviceRec::text(r.IPAddress), "127.0.0.1        ");
                     EXPECT_EQ(p.txtIP->text(), "127.0.0.1");
                 }},
        SaveCase{"longAddressIsCut",
                 [](SettingsPage &p) { setText(p.txtIP, " 127.000.000.001.9 "); },
                 [](const DeviceRec &r, const SettingsPage &) {
                     // Without its outer blanks the text has 17 characters, exactly the field's
                     // width. Cutting to 17 before trimming would lose the 9 at the end.
                     EXPECT_EQ(DeviceRec::text(r.IPAddress), "127.000.000.001.9");
                 }},
        SaveCase{"blankPortSaves5600", [](SettingsPage &p) { setText(p.txtPort, ""); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     EXPECT_EQ(r.TCPPort, 5600);
                     EXPECT_EQ(p.txtPort->text(), "5600");
                 }},
        SaveCase{"zeroPortSaves5600", [](SettingsPage &p) { setText(p.txtPort, "0"); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     EXPECT_EQ(r.TCPPort, 5600);
                     EXPECT_EQ(p.txtPort->text(), "5600");
                 }},
        SaveCase{"letterPortSaves5600", [](SettingsPage &p) { setText(p.txtPort, "12ab"); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     // The text is judged as a whole: reading only its leading digits would save
                     // port 12.
                     EXPECT_EQ(r.TCPPort, 5600);
                     EXPECT_EQ(p.txtPort->text(), "5600");
                 }},
        SaveCase{"port70000IsSavedAsTyped", [](SettingsPage &p) { setText(p.txtPort, "70000"); },
                 [](const DeviceRec &r, const SettingsPage &) { EXPECT_EQ(r.TCPPort, 70000); }},
        SaveCase{"readerPortAbove32767KeepsTheOldPort",
                 [](SettingsPage &p) { setText(p.txtLocalTCPPort, "40000"); },
                 [](const DeviceRec &r, const SettingsPage &) { EXPECT_EQ(r.LocalTCPPort, 5600); }},
        SaveCase{"octetOutsideSixteenBitsKeepsTheOldValue",
                 [](SettingsPage &p) {
                     setText(p.txtGateWayAddress[0], "70000");
                     setText(p.txtGateWayAddress[1], "300");
                 },
                 [](const DeviceRec &r, const SettingsPage &) {
                     // 70000 does not fit qint16, so busyReader()'s 10 stays. 300 does fit and is
                     // stored, although it is more than a byte holds: a typed octet is not held to
                     // 255 by the save.
                     EXPECT_EQ(r.GateWayAddress[0], 10);
                     EXPECT_EQ(r.GateWayAddress[1], 300);
                 }},
        SaveCase{"menuPasswordLosesLeadingZeros",
                 [](SettingsPage &p) { setText(p.txtMenuPassword, "00001234"); },
                 [](const DeviceRec &r, const SettingsPage &) { EXPECT_EQ(r.MenuPassword, 1234); }},
        SaveCase{"menuPasswordLettersSaveZero",
                 [](SettingsPage &p) { setText(p.txtMenuPassword, "12ab"); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     // Unlike the boxes that keep the stored value, a password that is no number
                     // is saved as 0, and the box shows it.
                     EXPECT_EQ(r.MenuPassword, 0);
                     EXPECT_EQ(p.txtMenuPassword->text(), "0");
                 }},
        SaveCase{"lcdLineTrimmedAndPadded",
                 [](SettingsPage &p) { setText(p.txtLCDLine1, "  Günaydın"); },
                 [](const DeviceRec &r, const SettingsPage &) {
                     // One byte for each character, with "ü" as FC and "ı" as FD. The leading
                     // blanks go, and the eight letters are filled up with eight blanks to the 16
                     // of the line. Each hex escape ends at the "n" after it, which is no hex
                     // digit.
                     EXPECT_EQ(QByteArray(r.LCDLine1.data(), 16), QByteArray("G\xFCnayd\xFDn        "));
                 }},
        // A box holds a whole number or keeps what is stored, and shows it.
        SaveCase{"sameUserBlockWhole", [](SettingsPage &p) { setText(p.txtSameUserBlock, " 7 "); },
                 [](const DeviceRec &r, const SettingsPage &) { EXPECT_EQ(r.SameUserBlock, 7); }},
        SaveCase{"sameUserBlockFractionKeepsTheStored",
                 [](SettingsPage &p) { setText(p.txtSameUserBlock, "2.5"); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     // The stored 15 stays and returns to the box; the fraction is neither cut to
                     // 2 nor rounded.
                     EXPECT_EQ(r.SameUserBlock, 15);
                     EXPECT_EQ(p.txtSameUserBlock->text(), "15");
                 }},
        SaveCase{"sameUserBlockLettersKeepTheStored",
                 [](SettingsPage &p) { setText(p.txtSameUserBlock, "ab"); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     EXPECT_EQ(r.SameUserBlock, 15);
                     EXPECT_EQ(p.txtSameUserBlock->text(), "15");
                 }},
        SaveCase{"localPortCommaKeepsTheStored",
                 [](SettingsPage &p) { setText(p.txtLocalTCPPort, "5600,6"); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     EXPECT_EQ(r.LocalTCPPort, 5600);
                     EXPECT_EQ(p.txtLocalTCPPort->text(), "5600");
                 }},
        SaveCase{"relayFractionIsSavedAsOne", [](SettingsPage &p) { setText(p.txtRelayTime, "29.6"); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     // Cut to 29 the value would be allowed, but a fraction is no whole number, so
                     // the fallback of 1 applies.
                     EXPECT_EQ(r.RelayTime, 1);
                     EXPECT_EQ(p.txtRelayTime->text(), "1");
                 }},
        SaveCase{"relayArabicIndicDigitsIsSavedAsOne",
                 [](SettingsPage &p) { setText(p.txtRelayTime, "٥"); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     // The typed character is a five to Unicode, but only the plain digits 0 to 9
                     // count.
                     EXPECT_EQ(r.RelayTime, 1);
                     EXPECT_EQ(p.txtRelayTime->text(), "1");
                 }},
        SaveCase{"menuPasswordNegativeIsSavedAsZero",
                 [](SettingsPage &p) { setText(p.txtMenuPassword, "-5"); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     EXPECT_EQ(r.MenuPassword, 0);
                     EXPECT_EQ(p.txtMenuPassword->text(), "0");
                 }},
        SaveCase{"menuPasswordExponentIsSavedAsZero",
                 [](SettingsPage &p) { setText(p.txtMenuPassword, "5e1"); },
                 [](const DeviceRec &r, const SettingsPage &p) {
                     // A floating-point reading would take this text as 50.
                     EXPECT_EQ(r.MenuPassword, 0);
                     EXPECT_EQ(p.txtMenuPassword->text(), "0");
                 }},
        SaveCase{"clearedActiveBoxSavesNotInUse",
                 [](SettingsPage &p) { p.chkCihazAktif->setChecked(false); },
                 [](const DeviceRec &r, const SettingsPage &) { EXPECT_EQ(r.Active, 0); }},
        SaveCase{"optionsSaveTheirIndexes",
                 [](SettingsPage &p) {
                     // Each choice differs from what busyReader() has set, so a control that the
                     // save leaves out would show up below.
                     p.opsPortType->select(0);
                     p.opsOfflineRecordType->select(0);
                     p.opsRunMode->select(1);
                     p.opsMIFAREReaderType->select(0);
                     p.cmbPortNumber->setCurrentIndex(9);
                 },
                 [](const DeviceRec &r, const SettingsPage &) {
                     EXPECT_EQ(r.PortType, 0);
                     // This field is stored one higher than its option's index: option 0 is stored
                     // as 1. The other options here are stored under their index as it is.
                     EXPECT_EQ(r.OfflineRecordType, 1);
                     EXPECT_EQ(r.RunMode, 1);
                     EXPECT_EQ(r.MIFAREReaderType, 0);
                     EXPECT_EQ(r.PortNumberIndex, 9);
                 }}),
    testsupport::caseName);

TEST_F(SettingsPageTest, SaveOutsideTheTableStillWritesTheFile)
{
    // Changed in memory alone, so it can reach the file only through the save below.
    devices.record(1)->Active = 1;
    // Readers are numbered from 1, so 0 has no record. The save then has no record to fill from
    // the controls but still writes the whole table.
    page.setCurrentDeviceId(0);
    page.SaveDeviceSettings();
    const QByteArray file = configFile();
    ASSERT_EQ(file.size(), Devices::FileSize);
    EXPECT_EQ(file, devices.toBytes());
}

TEST_F(SettingsPageTest, MenuPasswordIsAPasswordField)
{
    EXPECT_EQ(page.txtMenuPassword->echoMode(), QLineEdit::Password);
    // Eight digits make 99999999 the largest password, the same limit that the show cases apply to
    // the file's value.
    EXPECT_EQ(page.txtMenuPassword->maxLength(), 8);
}

// ---- The settings lock -------------------------------------------------------------------

TEST_F(SettingsPageTest, LockBoxEnablesExactlyTheLockedControls)
{
    QSet<QString> expected;
    // Adds names in the form that key() gives. A count of 0 means a single control under its bare
    // name; otherwise the names run from name(0) to name(count - 1).
    auto add = [&expected](const char *name, int count = 0) {
        if (count == 0)
            expected.insert(QString::fromLatin1(name));
        for (int i = 0; i < count; ++i)
            expected.insert(QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(i));
    };
    add("opsOfflineRecordType", 2);
    add("txtRelayTime");
    add("opsRunMode", 3);
    add("opsAllCardsMode", 2);
    add("opsAccessMode", 2);
    add("txtSameUserBlock");
    add("opsSameUserBlockType", 2);
    add("opsSubReaderType", 2);
    add("txtLCDLine1");
    add("txtGateWayAddress", 4);
    add("txtLocalIPAddress", 4);
    add("txtLocalSubnetMask", 4);
    add("txtLocalTCPPort");
    add("chkKeypadActive");
    add("txtMenuPassword");
    add("chkRS485SubReaderActive");
    add("chkWiegandSubReaderActive");
    add("opsWIGReaderType", 2);
    add("chkMIFARESubReaderActive");
    add("opsMIFAREReaderType", 3);
    add("chkUDPGlobalUpdate");
    add("chkUseSingleCounter");
    add("chkCancelAccessCounterClear");
    add("chkCancelAccessCount");
    add("txtRemoteIPAddress", 4);
    add("txtRemoteTCPPort");
    add("txtOldID");
    add("txtNewID");
    add("cmdReceive");
    add("cmdSend");
    // Only the first of the two save buttons is locked. The second one has to stay usable, as
    // SecondSaveButtonWorksWhileLocked shows.
    expected.insert(QStringLiteral("cmdSaveSettings(0)"));
    add("Label2", 22);
    for (const char *label : {"Label21", "Label31", "Label32", "Label33", "Label34", "Label37"})
        add(label);
    // A name listed twice above would vanish in the set; the count reveals it.
    ASSERT_EQ(expected.size(), 81);

    QList<QWidget *> lockedControls;
    QList<QWidget *> others;
    // Sorts the page's widgets by the tag that marks a lockable control. Widgets with neither the
    // tag nor an object name are left out of both lists.
    for (QWidget *control : page.findChildren<QWidget *>()) {
        if (control->property("tag").toString() == QLatin1String("CXX"))
            lockedControls.append(control);
        else if (!control->objectName().isEmpty())
            others.append(control);
    }
    QSet<QString> tagged;
    for (const QWidget *control : lockedControls)
        tagged.insert(key(control));
    EXPECT_EQ(tagged, expected);
    // Two tagged controls with the same key would be one entry in the set above, but they are two
    // in this list.
    EXPECT_EQ(lockedControls.size(), 81);

    // Checks both groups each time: the tagged controls follow the lock, and the others must be
    // enabled whether it is open or closed.
    auto expectState = [&](bool lockedEnabled) {
        for (const QWidget *control : lockedControls)
            EXPECT_EQ(control->isEnabled(), lockedEnabled) << key(control).toStdString();
        for (const QWidget *control : others)
            EXPECT_TRUE(control->isEnabled()) << key(control).toStdString();
    };
    // A new page starts out locked, before anyone has touched the box.
    EXPECT_FALSE(page.chkChangeSettings->isChecked());
    expectState(false);
    // click() toggles the box as the operator would, so the second click closes the lock again.
    page.chkChangeSettings->click();
    expectState(true);
    page.chkChangeSettings->click();
    expectState(false);
}

// ---- The device list ---------------------------------------------------------------------

TEST_F(SettingsPageTest, DeviceListShowsTransportAndUse)
{
    devices.record(3)->Active = 1;
    devices.record(3)->PortType = 1;
    // 2 is not "in use", since only 1 counts, and a port type of 2 is listed as serial. Reader 4
    // therefore differs from reader 3 in both columns.
    devices.record(4)->Active = 2;
    devices.record(4)->PortType = 2;
    // The fixture filled the grid before these changes, so it has to be filled again to show them.
    list.FillDeviceListGrid();

    ASSERT_EQ(table.rowCount(), 255);
    EXPECT_EQ(table.horizontalHeaderItem(0)->text(), "ID");
    EXPECT_EQ(table.horizontalHeaderItem(1)->text(), "EN Port Tipi");
    EXPECT_EQ(table.horizontalHeaderItem(2)->text(), "EN Aktif");

    // Reader n stands in row n - 1, so row 2 is reader 3 and row 254 is reader 255.
    EXPECT_EQ(table.item(2, 0)->text(), "3");
    // The names of the transports are not translated, while the yes and no in the next column are.
    EXPECT_EQ(table.item(2, 1)->text(), "TCP/IP");
    EXPECT_EQ(table.item(2, 2)->text(), "EN Evet");
    EXPECT_TRUE(table.item(2, 1)->font().bold());
    EXPECT_TRUE(table.item(2, 2)->font().bold());

    EXPECT_EQ(table.item(3, 1)->text(), "RS232/485");
    EXPECT_EQ(table.item(3, 2)->text(), "EN Hayır");
    EXPECT_FALSE(table.item(3, 1)->font().bold());
    EXPECT_FALSE(table.item(3, 2)->font().bold());
    EXPECT_EQ(table.item(254, 0)->text(), "255");
}

TEST_F(SettingsPageTest, ShowMarksTheReadersRowOnly)
{
    // Two readers are shown in turn, so the test also proves that the first one's mark is taken
    // away.
    page.ShowDeviceSettings(12);
    page.ShowDeviceSettings(40);
    for (int row = 0; row < table.rowCount(); ++row) {
        // Reader 40 stands in row 39.
        const QColor expected = row == 39 ? QColor(255, 128, 128) : QColor(Qt::white);
        EXPECT_EQ(table.item(row, 1)->background().color(), expected) << row;
        EXPECT_EQ(table.item(row, 2)->background().color(), expected) << row;
    }
}

TEST_F(SettingsPageTest, ClickWithoutAReaderRowDoesNothing)
{
    page.setCurrentDeviceId(1);
    // Leaves the table without a current cell, as when no reader is selected.
    table.setCurrentCell(-1, -1);
    page.FlexReader_Click();
    EXPECT_EQ(page.currentDeviceId(), 1);
    EXPECT_EQ(page.txtOldID->text(), QString());
    // No state reached the view, so the link was left alone too.
    EXPECT_EQ(view.stateShows, 0);
}

TEST_F(SettingsPageTest, ClickingAnotherReaderSelectsItAndDropsTheLink)
{
    devices.record(12)->RelayTime = 7;
    page.setCurrentDeviceId(1);
    // Puts the link up first, so that the drop to state 2 can be seen.
    link.setPortState(1);

    // Row 11 is reader 12. Selecting the cell is not enough; the handler is called directly below.
    table.setCurrentCell(11, 0);
    page.FlexReader_Click();

    EXPECT_EQ(page.currentDeviceId(), 12);
    // The link now takes reader 12 as the one it belongs to, which is why the double click further
    // down leaves it alone.
    EXPECT_EQ(link.LastConnectedID(), 12);
    EXPECT_EQ(link.PortState(), 2);
    EXPECT_EQ(view.state, 2);
    EXPECT_EQ(page.txtOldID->text(), "12");
    EXPECT_EQ(page.txtNewID->text(), "12");
    EXPECT_EQ(page.lblDeviceID->text(), "12");
    EXPECT_EQ(page.txtRelayTime->text(), "7");
    EXPECT_EQ(table.item(11, 1)->background().color(), QColor(255, 128, 128));
    // A second report of the same drop would make this 2.
    EXPECT_EQ(view.stateShows, 1);

    // The reader the link was opened for: the link stays as it is, also on a double click.
    page.FlexReader_DblClick();
    EXPECT_EQ(view.stateShows, 1);
}

TEST_F(SettingsPageTest, DoubleClickOnAnotherReaderDropsTheLinkOnce)
{
    table.setCurrentCell(29, 2);
    // Called without a click before it, so the double click has to select the reader on its own
    // and still report the drop just once.
    page.FlexReader_DblClick();
    EXPECT_EQ(page.currentDeviceId(), 30);
    EXPECT_EQ(view.stateShows, 1);
}

TEST_F(SettingsPageTest, ShowingAReaderMovesTheListToItSoKaydetSavesIt)
{
    // The list stands on reader 1; reader 5 is shown (a read with txtOldID 5, a scan hit, a
    // renumbering). "Kaydet" then saves into reader 5, never reader 5's page into reader 1.
    *devices.record(1) = quietReader();
    *devices.record(5) = busyReader();
    // Row 0 is reader 1, so the list and the current reader agree until reader 5 is shown.
    table.setCurrentCell(0, 0);
    page.setCurrentDeviceId(1);
    page.ShowDeviceSettings(5);
    EXPECT_EQ(list.currentDevice(), 5);

    // The second save button is used because it works while the settings are locked.
    page.cmdSaveSettings[1]->click();
    EXPECT_EQ(page.currentDeviceId(), 5);
    EXPECT_EQ(withoutReserved(*devices.record(1)), withoutReserved(quietReader()));
    // busyReader() uses TCP/IP, so a 1 here means that reader 5 still has its own settings after
    // the save.
    EXPECT_EQ(devices.record(5)->PortType, 1);
}

TEST_F(SettingsPageTest, LinkIndicatorTextsAndColoursAreFixed)
{
    page.showPortState(1);
    EXPECT_EQ(page.lblPortState->text(), QStringLiteral("On-Line"));
    EXPECT_EQ(page.cmdPortState->text(), QStringLiteral("Kes"));
    // QColor::name() gives the colour as "#80ff80", which is the form the style sheet has to
    // contain.
    EXPECT_TRUE(page.lblPortState->styleSheet().contains(QColor(128, 255, 128).name()));
    // The states elsewhere in these tests are 1 and 2; 3 has to show as off-line too.
    page.showPortState(3);
    EXPECT_EQ(page.lblPortState->text(), QStringLiteral("Off-Line"));
    EXPECT_EQ(page.cmdPortState->text(), QStringLiteral("Bağlan"));
    EXPECT_TRUE(page.lblPortState->styleSheet().contains(QColor(255, 128, 128).name()));
}

TEST_F(SettingsPageTest, LockBoxRunsInsideTheBusyState)
{
    // Counts the calls and passes each on to the base class, so isBusy() still tells the true
    // state.
    struct Recording : reader::BusyState {
        int begins = 0;
        void BeginBusy() override { ++begins; reader::BusyState::BeginBusy(); }
    } busy;
    link.setBusyState(&busy);
    page.chkChangeSettings->setChecked(true);
    EXPECT_EQ(busy.begins, 1);
    // The busy state has to be left again once the box has done its work.
    EXPECT_FALSE(busy.isBusy());
    // busy is a local object and ends before the link does, so the link must let go of its address
    // here.
    link.setBusyState(nullptr);
}

TEST_F(SettingsPageTest, SaveButtonSavesTheListsReaderAndRefreshesTheList)
{
    // The page's reader and its number field both say 1, while the list is moved to row 6, which
    // is reader 7. The button has to follow the list.
    page.setCurrentDeviceId(1);
    page.txtOldID->setText(QStringLiteral("1"));
    table.setCurrentCell(6, 0);
    page.chkCihazAktif->setChecked(true);
    page.opsPortType->select(1);
    page.txtIP->setText(QStringLiteral("127.0.0.7"));

    // The first save button is locked, and click() on a disabled button does nothing.
    page.chkChangeSettings->setChecked(true);
    page.cmdSaveSettings[0]->click();

    EXPECT_EQ(page.currentDeviceId(), 7);
    EXPECT_EQ(devices.record(7)->Active, 1);
    EXPECT_EQ(devices.record(7)->PortType, 1);
    // The edits must not land in the reader that was current before the click.
    EXPECT_EQ(devices.record(1)->Active, 0);
    EXPECT_EQ(table.item(6, 1)->text(), "TCP/IP");
    EXPECT_EQ(table.item(6, 2)->text(), "EN Evet");
    // The list is refreshed by the save, and the operator's row must still be the current one
    // afterwards.
    EXPECT_EQ(table.currentRow(), 6);
    EXPECT_EQ(configFile().mid(6 * 159, 159), devices.record(7)->toBytes());
}

TEST_F(SettingsPageTest, SecondSaveButtonWorksWhileLocked)
{
    // Row 2 is reader 3. No lock is opened in this test, so just the second button can do the
    // save.
    table.setCurrentCell(2, 0);
    page.chkCihazAktif->setChecked(true);
    // Makes sure that the page really is locked; otherwise the click below would prove nothing.
    ASSERT_FALSE(page.cmdSaveSettings[0]->isEnabled());
    ASSERT_TRUE(page.cmdSaveSettings[1]->isEnabled());
    page.cmdSaveSettings[1]->click();
    EXPECT_EQ(devices.record(3)->Active, 1);
}

TEST_F(SettingsPageTest, ParityListIsTranslated)
{
    ASSERT_EQ(page.cmbParity->count(), 3);
    EXPECT_EQ(page.cmbParity->itemText(2), "EN Çift");
    // Checked on a page that has shown no reader yet, so this is the choice it starts with.
    EXPECT_EQ(page.cmbParity->currentIndex(), 1);
    EXPECT_EQ(page.cmbPortNumber->count(), 16);
    EXPECT_EQ(page.cmbBaudRate->currentText(), "38400");
}

// ---- Addresses read left to right ------------------------------------------------------------

struct AddressCase {
    const char *name;
    Qt::LayoutDirection direction;
};

class AddressBoxesTest : public SettingsPageTest, public ::testing::WithParamInterface<AddressCase> {
protected:
    // The direction belongs to the whole application. The base fixture has already built the page
    // when this runs, so the page has to follow a change made later.
    AddressBoxesTest() { QApplication::setLayoutDirection(GetParam().direction); }
    // Without this the tests that follow would run with a mirrored layout.
    ~AddressBoxesTest() override { QApplication::setLayoutDirection(Qt::LeftToRight); }

    // The boxes' texts in the order they stand on the screen, from left to right.
    static std::string readOnScreen(const std::array<QLineEdit *, 4> &boxes)
    {
        // Sorted as a copy, so the caller's array keeps its order of octets.
        std::array<QLineEdit *, 4> byPlace = boxes;
        std::sort(byPlace.begin(), byPlace.end(), [](const QLineEdit *a, const QLineEdit *b) {
            // Positions are compared in the window's coordinates, because a box's own x counts
            // from its parent. The order found is the one on the screen and not the one in the
            // array.
            return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
        });
        QStringList octets;
        for (const QLineEdit *box : byPlace)
            octets << box->text();
        return octets.join(QLatin1Char('.')).toStdString();
    }
};

// In Arabic the page mirrors, but each address still stands as it is written: 127.16.1.1, and
// the operator types it from its first octet on the left, moving right with Tab. Turkish alike.
TEST_P(AddressBoxesTest, ReadAndTypedLeftToRight)
{
    EXPECT_EQ(page.layoutDirection(), GetParam().direction);
    DeviceRec rec = busyReader();
    // Reads differently from each end: a mirrored row would give 1.1.16.127.
    rec.GateWayAddress = {127, 16, 1, 1};
    rec.LocalIPAddress = {127, 16, 1, 20};
    rec.LocalSubnetMask = {255, 255, 254, 0};
    showReader(rec);
    page.resize(page.sizeHint());
    page.show();
    // The boxes have their final places only once the page has been laid out and shown, so their
    // order is not read before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(readOnScreen(page.txtGateWayAddress), "127.16.1.1");
    EXPECT_EQ(readOnScreen(page.txtLocalIPAddress), "127.16.1.20");
    EXPECT_EQ(readOnScreen(page.txtLocalSubnetMask), "255.255.254.0");

    // Typed into the first box and tabbed on: the octets land in the record in their order.
    page.chkChangeSettings->setChecked(true);
    // A widget gets the keyboard focus only in the active window.
    QApplication::setActiveWindow(&page);
    for (const std::array<QLineEdit *, 4> *boxes : {&page.txtLocalIPAddress, &page.txtRemoteIPAddress}) {
        // Emptied first, so that the typed octets are not added to what the boxes already hold.
        for (QLineEdit *box : *boxes)
            box->clear();
        (*boxes)[0]->setFocus();
        // Stops here if the focus was not given, since the keys below go to whichever widget has
        // it.
        ASSERT_TRUE((*boxes)[0]->hasFocus());
        const QStringList typed = {"127", "20", "30", "40"};
        for (const QString &octet : typed) {
            // The focus widget is asked for again before each key, so the octets go where Tab
            // leads. A wrong tab order would put them into the wrong boxes and fail the comparison
            // below.
            QTest::keyClicks(QApplication::focusWidget(), octet);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        EXPECT_EQ(readOnScreen(*boxes), "127.20.30.40") << (*boxes)[0]->objectName().toStdString();
    }
    ASSERT_TRUE(page.SaveDeviceSettings());
    const std::array<qint16, 4> typed{127, 20, 30, 40};
    // Compares by array position: the octet typed first, 127, has to be the record's first in both
    // directions.
    EXPECT_EQ(devices.record(5)->LocalIPAddress, typed);
}

INSTANTIATE_TEST_SUITE_P(Languages, AddressBoxesTest,
                         ::testing::Values(AddressCase{"Turkish", Qt::LeftToRight},
                                           AddressCase{"Arabic", Qt::RightToLeft}),
                         testsupport::caseName);

} // namespace
