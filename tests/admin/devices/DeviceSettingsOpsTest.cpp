/*
 * Drives the reader settings page against a fake reader, over a pseudo-terminal and over TCP, and
 * checks connecting, reading, sending and scanning for a reader's number. The fixture wires page,
 * link, commands and operations together; a test then sets page fields, clicks a button, and
 * compares the messages shown, the frames received, the link state and the records. Link state 0
 * is seen before any connect, 1 while open, 2 after a close or failure, and 3 while a failed
 * serial open is being reported.
 */
#include "PageLink.h"

#include "admin/devices/DeviceSettingsOps.h"
#include "admin/devices/OptionArray.h"
#include "admin/devices/SettingsPage.h"
#include "suite/Devices.h"
#include "platform/ui/BusyCursor.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"

#include "tests/support/CaseName.h"
#include "tests/support/TestClock.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/fake/FakeReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Readable failure output.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using testsupport::FakeFault;
using testsupport::FakeReader;

// Both transports reach the same fake, so one test body serves for serial and TCP.
enum class Via { Serial, Tcp };

// GoogleTest appends this to the test name, so it must stay unique per value and hold only
// letters, digits or underscores.
std::string viaName(const ::testing::TestParamInfo<Via> &info)
{
    return info.param == Via::Serial ? "Serial" : "Tcp";
}

// A settings block the page does not show before a read: relay 5 s, exit, number 1, all
// cards, online, 12 users, card and password, block 3, "GIRIS KAPISI", port 5601.
QByteArray readerBlock()
{
    // The pieces add up to 142 characters, positions 4 to 145 of the layout, since the device
    // number fills 1 to 3. The menu password, for example, starts at 78 and the ten flags and
    // types after it at 86. Each piece must keep its width, or all later ones shift.
    return QByteArray("05") + "2" + "001" + "1" + "1" + "0012" + "1" + "03" + "0"
        + "GIRIS KAPISI    " + "010000000001" + "127000000009" + "255255255000" + "05601" + "1"
        + "00004321" + "1111121111" + QByteArray(50, '0');
}

// A program folder whose COM1 is the fake's pseudo-terminal, reader 1 in use on the page's
// transport and shown on the unlocked settings page; the link is down.
class SettingsOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake listens first, because its TCP port is written into record 1 further down.
        ASSERT_TRUE(fake.listen());
        ASSERT_TRUE(fake.linkComPort(folder.path(), 1));
        devices.load(folder.path());
        page = std::make_unique<SettingsPage>(devices, folder.path());
        pageLink = std::make_unique<PageLink>(*page);
        busy = std::make_unique<platform::ui::BusyCursor>(page.get());
        // One PageLink fills two parameters of the link. It is passed by reference and the
        // BusyCursor by pointer, so both have to outlive the link.
        link = std::make_unique<reader::ReaderLink>(folder.path(), *pageLink, *pageLink, busy.get());
        commands = std::make_unique<reader::ReaderCommands>(*link);
        ops = std::make_unique<DeviceSettingsOps>(*page, devices, *link, *commands);
        ops->setFullRights(true);
        // The lambda reads userRows when it is called, so a test may set the count after SetUp.
        ops->setUserCount([this] { return userRows; });
        ops->setStatusLabel(&status);
        ops->connectPageButtons();

        // The record is filled before ShowDeviceSettings puts it on the page. Its values differ
        // from those in readerBlock, relay time 3 against 5 for example, so a test can tell
        // whether a read reached the page.
        DeviceRec &rec = *devices.record(1);
        rec.Active = 1;
        DeviceRec::setText(rec.IPAddress, QStringLiteral("127.0.0.1"));
        rec.TCPPort = fake.tcpPort();
        rec.RelayTime = 3;
        rec.OfflineRecordType = 1;
        DeviceRec::setText(rec.LCDLine1, QStringLiteral("ON THE PAGE"));
        rec.MenuPassword = 1;
        page->setCurrentDeviceId(1);
        page->ShowDeviceSettings(1);
        page->txtOldID->setText(QStringLiteral("1"));
        page->txtNewID->setText(QStringLiteral("1"));
        page->chkChangeSettings->setChecked(true);
        // isVisible() is true only when the parents are shown too, and the scan tests ask it of
        // the cancel button.
        page->show();
    }

    void useTransport(Via via)
    {
        // Option 0 is serial and 1 is TCP. Page and record are set together so that the two agree
        // before a test starts.
        page->opsPortType->select(via == Via::Serial ? 0 : 1);
        devices.record(1)->PortType = via == Via::Serial ? 0 : 1;
    }

    // A loopback port that was free a moment ago and has no listener now.
    static quint16 closedPort()
    {
        FakeReader other;
        // The port number is copied out before other is destroyed, which ends its listening. If
        // listening failed, port 1 is returned.
        return other.listen() ? other.tcpPort() : 1;
    }

    // Loads the folder into a new Devices, so the result shows what was written to disk and not
    // what the fixture's devices hold in memory.
    DeviceRec savedRecord(int device) const
    {
        Devices fromFile;
        fromFile.load(folder.path());
        return *fromFile.record(device);
    }

    // US asks a reader for its settings and also serves as link test and scan probe; DS sends
    // settings to it.
    QList<QByteArray> settingsFrames(const QByteArray &letters = "US") const
    {
        return fake.framesWith(letters);
    }

    // First, so that every wait of the link runs on it until the link is gone.
    testsupport::TestClock clock;
    testsupport::ScopedClock scopedClock{clock};
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    FakeReader fake;
    Devices devices;
    int userRows = 0;
    QLabel status;
    // Members are destroyed in reverse order, so ops goes before the commands, link and page it
    // was given, and all of these go before the devices, fake and folder above. Keep this order
    // when adding a member.
    std::unique_ptr<SettingsPage> page;
    std::unique_ptr<PageLink> pageLink;
    std::unique_ptr<platform::ui::BusyCursor> busy;
    std::unique_ptr<reader::ReaderLink> link;
    std::unique_ptr<reader::ReaderCommands> commands;
    std::unique_ptr<DeviceSettingsOps> ops;
};

// Connect toggle and link test, on both transports.

class Connect : public SettingsOps, public ::testing::WithParamInterface<Via> {
protected:
    void SetUp() override
    {
        // The base SetUp must run first: useTransport needs the page and record 1.
        SettingsOps::SetUp();
        useTransport(GetParam());
    }
    // Expected when the port could be opened but the link test got nothing back. A port that
    // cannot be opened has a message of its own.
    QString testFailure() const
    {
        return GetParam() == Via::Serial ? QStringLiteral("COM Port'tan Test Verisi Alınamadı")
                                         : QStringLiteral("TCPIP Port'tan Test Verisi Alınamadı");
    }
};

// One click opens the link, tests it, reads the settings onto the page and saves them to the file.
TEST_P(Connect, GoodTestShowsOnLineLoadsReaderAndRewritesConfig)
{
    fake.reader(1)->settingsBlock = readerBlock();
    page->cmdPortState->click();

    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.last().toStdString();
    EXPECT_EQ(link->PortState(), 1);
    EXPECT_EQ(page->lblPortState->text(), QStringLiteral("On-Line"));
    EXPECT_EQ(page->cmdPortState->text(), QStringLiteral("Kes"));
    // The link test and the read.
    EXPECT_EQ(settingsFrames(), QList<QByteArray>(2, "%US001**\r"));
    EXPECT_EQ(page->txtLCDLine1->text(), QStringLiteral("GIRIS KAPISI"));
    EXPECT_EQ(page->txtRelayTime->text(), QStringLiteral("5"));
    // The block carries record type 2, which is option 1 on the page: the options count from 0,
    // while OfflineRecordType() and the frame use 2.
    EXPECT_EQ(page->opsOfflineRecordType->selected(), 1);
    // The count comes from 0012 in the block and not from userRows, which is 0 here.
    EXPECT_EQ(page->lblTotalPersonelDevice->text(), QStringLiteral("12"));
    EXPECT_EQ(ops->OfflineRecordType(), 2);

    const DeviceRec saved = savedRecord(1);
    EXPECT_EQ(DeviceRec::text(saved.LCDLine1).trimmed(), QStringLiteral("GIRIS KAPISI"));
    EXPECT_EQ(saved.RelayTime, 5);
    EXPECT_EQ(saved.LocalTCPPort, 5601);
    EXPECT_EQ(saved.MenuPassword, 4321);
    EXPECT_EQ(saved.PortType, GetParam() == Via::Serial ? 0 : 1);
}

TEST_P(Connect, ClickOnOpenLinkClosesIt)
{
    page->cmdPortState->click();
    ASSERT_EQ(link->PortState(), 1);
    // Clearing the log leaves only what closing the link sends, which must be nothing.
    fake.clearLog();

    page->cmdPortState->click();
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_EQ(page->lblPortState->text(), QStringLiteral("Off-Line"));
    EXPECT_EQ(page->cmdPortState->text(), QStringLiteral("Bağlan"));
    EXPECT_FALSE(link->isSerialOpen());
    EXPECT_FALSE(link->isSocketConnected());
    EXPECT_TRUE(fake.frames().isEmpty());
}

// The port opens but the test request goes unanswered. The serial port or socket has to be
// released again and the page enabled, or the user could not try again.
TEST_P(Connect, SilentReaderFailsTheTestAndClosesTheLink)
{
    fake.setFault("US", FakeFault::silence());
    page->cmdPortState->click();

    EXPECT_EQ(prompt.shown, QStringList{testFailure()});
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_EQ(page->lblPortState->text(), QStringLiteral("Off-Line"));
    EXPECT_FALSE(link->isSerialOpen());
    EXPECT_FALSE(link->isSocketConnected());
    EXPECT_TRUE(page->isEnabled());
}

// The message is the same as for a silent reader, but the empty log shows that no request goes out
// without a number.
TEST_P(Connect, EmptyReaderNumberFailsTheTestWithoutAFrame)
{
    page->txtOldID->clear();
    page->cmdPortState->click();

    EXPECT_EQ(prompt.shown, QStringList{testFailure()});
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_TRUE(fake.frames().isEmpty());
}

TEST_P(Connect, InactiveReaderKeepsTheLinkButNotThePage)
{
    devices.record(1)->Active = 0;
    fake.reader(1)->settingsBlock = readerBlock();
    page->cmdPortState->click();

    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Öncelikle bu cihazı aktif hale getiriniz.")});
    EXPECT_EQ(link->PortState(), 1);
    EXPECT_EQ(page->lblPortState->text(), QStringLiteral("On-Line"));
    // The one frame is the link test. The check for an active record comes after it and stops the
    // read, so the page keeps its own text while the link remains open.
    EXPECT_EQ(settingsFrames().size(), 1);
    EXPECT_EQ(page->txtLCDLine1->text(), QStringLiteral("ON THE PAGE"));
}

TEST_P(Connect, FailedOnDemandConnectEmptiesTheStatus)
{
    fake.setFault("US", FakeFault::silence());
    // Text is put here beforehand, so that an empty status afterwards proves it was cleared.
    status.setText(QStringLiteral("Cihaz: 1 : Bağlantı kuruluyor..."));

    EXPECT_FALSE(ops->EnsureConnected());
    EXPECT_TRUE(status.text().isEmpty());
    EXPECT_TRUE(page->isEnabled());
    EXPECT_EQ(prompt.shown, QStringList{testFailure()});
}

// On success the page stays disabled and the caller has to end the busy state, as the last line
// does. On failure, as in the test above, EnsureConnected leaves the page enabled.
TEST_P(Connect, OnDemandConnectLeavesTheWindowBusy)
{
    EXPECT_TRUE(ops->EnsureConnected());
    EXPECT_EQ(link->PortState(), 1);
    EXPECT_FALSE(page->isEnabled());
    link->EndBusy();
}

INSTANTIATE_TEST_SUITE_P(Transports, Connect, ::testing::Values(Via::Serial, Via::Tcp), viaName);

TEST_F(SettingsOps, NoListenerGivesTheTcpOpenMessage)
{
    useTransport(Via::Tcp);
    // The fake listens on another port, so it is the port typed on the page that leads to this
    // failure.
    const quint16 port = closedPort();
    page->txtPort->setText(QString::number(port));
    page->cmdPortState->click();

    // The reader shown and where the link was to go follow the text.
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("TCPIP Port Açılamadı: Cihaz No 1, ")
                                        + page->txtIP->text().trimmed() + QLatin1Char(':')
                                        + QString::number(port)});
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_EQ(page->lblPortState->text(), QStringLiteral("Off-Line"));
}

TEST_F(SettingsOps, SerialPortThatCannotOpenGivesTheComMessage)
{
    useTransport(Via::Serial);
    // COM5 becomes a link to a missing target, so the name exists but opening it fails. Index 4 of
    // the port list selects COM5.
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("no-such-device")),
                            folder.file(QStringLiteral("COM5"))));
    page->cmbPortNumber->setCurrentIndex(4);
    page->cmdPortState->click();

    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("COM Port Açılamadı: Cihaz No 1, COM5")});
    EXPECT_EQ(link->PortState(), 2);
}

TEST_F(SettingsOps, FailedSerialOpenKeepsStateThreeWhileItsMessageShows)
{
    // Records the link state at the moment a message is shown. Created after the fixture's prompt,
    // it receives the message in its place, which is why the test reads watch.shown and not
    // prompt.shown.
    struct StateAtMessage : testsupport::ScriptedPrompt {
        const reader::ReaderLink *link = nullptr;
        QList<int> states;
        platform::PromptAnswer message(const QString &text, platform::PromptButtons buttons,
                                       platform::PromptIcon icon, const QString &title) override
        {
            states << link->PortState();
            // The base call still logs the text and supplies the answer.
            return ScriptedPrompt::message(text, buttons, icon, title);
        }
    } watch;
    watch.link = link.get();
    useTransport(Via::Serial);
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("no-such-device")),
                            folder.file(QStringLiteral("COM5"))));
    page->cmbPortNumber->setCurrentIndex(4);
    page->cmdPortState->click();

    EXPECT_EQ(watch.shown, QStringList{QStringLiteral("COM Port Açılamadı: Cihaz No 1, COM5")});
    // State 3 lasts while the message is up and has turned into 2 by the time the click returns.
    EXPECT_EQ(watch.states, QList<int>{3});
    EXPECT_EQ(link->PortState(), 2);
}

TEST_F(SettingsOps, TcpPortWithLettersIsRefusedByTheToggleAndTheScan)
{
    useTransport(Via::Tcp);
    // Reading the number only up to the first letter would give the fake's real port and connect.
    // The empty log at the end shows that the whole text is checked.
    page->txtPort->setText(QString::number(fake.tcpPort()) + QStringLiteral("abc"));
    page->cmdPortState->click();
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("TCPIP Port Açılamadı: Cihaz No 1, ")
                                        + page->txtIP->text().trimmed() + QLatin1Char(':')
                                        + QString::number(fake.tcpPort()) + QStringLiteral("abc")});
    EXPECT_EQ(link->PortState(), 2);

    prompt.shown.clear();
    ops->cmdFindID->click();
    // The scan reports a failed open without the reader number and address that the toggle adds.
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("TCPIP Portu Açılamadı")});
    EXPECT_TRUE(fake.frames().isEmpty());
}

// Reading settings.

struct ReceiveCase {
    const char *name;
    QString oldId;
    // Empty when the number is rejected before anything is sent; the test then expects no frame.
    std::function<void(FakeReader &)> fault;
    QString message;
    bool focusOnOldId;
};

using testsupport::PrintTo;

// Reader 1 answers with its settings block, text put in at a position of the layout (the
// device number takes 1-3).
std::function<void(FakeReader &)> blockWith(int position, QByteArray text)
{
    // Layout positions start at 1 with the three-digit number, which is not part of the block, so
    // position 78 is index 74. The text replaces as many characters as it has, which keeps the
    // block at its length. Both values are captured by copy because the lambda runs after
    // blockWith has returned.
    return [position, text](FakeReader &f) {
        QByteArray block = testsupport::defaultSettingsBlock(1);
        block.replace(position - 4, text.size(), text);
        f.setFault("US", FakeFault::reply("$US001" + block + "**\r"));
    };
}

// A number outside 0 to 255 puts the focus back on its field; 0 passes that check and fails for
// want of an active record. A reply that cannot be used ends in "Hata oluştu", a missing one in
// "Zaman aşımı".
const ReceiveCase receiveCases[] = {
    {"NumberAbove255", QStringLiteral("256"), {},
     QStringLiteral("Lütfen cihazın mevcut ID'sini giriniz"), true},
    {"Letters", QStringLiteral("abc"), {}, QStringLiteral("Lütfen cihazın mevcut ID'sini giriniz"),
     true},
    {"NumberZeroHasNoRecord", QStringLiteral("0"), {},
     QStringLiteral("Öncelikle bu cihazı aktif hale getiriniz."), false},
    {"OtherReply", QStringLiteral("1"),
     [](FakeReader &f) { f.setFault("US", FakeFault::wrongLetters("UX")); },
     QStringLiteral("Ayarlar alınamadı. (Hata oluştu)"), false},
    {"NoReply", QStringLiteral("1"), [](FakeReader &f) { f.setFault("US", FakeFault::silence()); },
     QStringLiteral("Ayarlar alınamadı. (Zaman aşımı)"), false},
    {"LettersWithoutASettingsBlock", QStringLiteral("1"),
     [](FakeReader &f) {
         // 142 is the full block length, so the reply fails on its contents and not on its size.
         f.setFault("US", FakeFault::reply("$US001" + QByteArray(142, 'Z') + "**\r"));
     },
     QStringLiteral("Ayarlar alınamadı. (Hata oluştu)"), false},
    // The whole block holds digits outside its display line: a sign is no menu password.
    {"SignInTheMenuPassword", QStringLiteral("1"), blockWith(78, "-0000001"),
     QStringLiteral("Ayarlar alınamadı. (Hata oluştu)"), false},
    {"BlankInAFlag", QStringLiteral("1"), blockWith(91, " "),
     QStringLiteral("Ayarlar alınamadı. (Hata oluştu)"), false},
};

class Receive : public SettingsOps, public ::testing::WithParamInterface<ReceiveCase> {};

TEST_P(Receive, FailureShowsItsMessageAndChangesNothing)
{
    const ReceiveCase &c = GetParam();
    useTransport(Via::Tcp);
    // Connecting reads the settings and rewrites the file, so the typed text and the copy of the
    // file have to come after it.
    page->cmdPortState->click();
    ASSERT_EQ(link->PortState(), 1);
    prompt.shown.clear();
    fake.clearLog();
    page->txtLCDLine1->setText(QStringLiteral("TYPED"));
    const QByteArray configBefore = [this] {
        QFile f(folder.file(Devices::fileName()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The focus starts on a widget that no failure should choose, so a move to txtOldID is
    // noticeable.
    page->chkChangeSettings->setFocus();
    page->txtOldID->setText(c.oldId);
    if (c.fault)
        c.fault(fake);

    page->cmdReceive->click();

    EXPECT_EQ(prompt.shown, QStringList{c.message});
    if (!c.fault) { // the busy window of an exchange gives the focus up
        EXPECT_EQ(page->focusWidget(), c.focusOnOldId ? static_cast<QWidget *>(page->txtOldID)
                                                      : page->chkChangeSettings);
    }
    // One frame and no more: a failed read is not repeated.
    EXPECT_EQ(fake.frames().size(), c.fault ? 1 : 0);
    EXPECT_EQ(link->PortState(), 1);
    EXPECT_EQ(page->txtLCDLine1->text(), QStringLiteral("TYPED"));
    QFile config(folder.file(Devices::fileName()));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_EQ(config.readAll(), configBefore);
}

INSTANTIATE_TEST_SUITE_P(Rows, Receive, ::testing::ValuesIn(receiveCases),
                         testsupport::caseName);

// Sending settings: the checks.

struct CheckCase {
    const char *name;
    // Spoils one field; the others keep the values from SetUp, so the message can be tied to that
    // field.
    std::function<void(SettingsPage &)> edit;
    QString message;
    std::function<QWidget *(SettingsPage &)> focus; // nullptr: the focus stays
};

// Both messages must stand above checkCases: objects at namespace scope in one file are
// initialized from top to bottom, and the table copies them.
const QString sameCardMessage = QStringLiteral(
    "Lütfen geçerli bir peşpeşe aynı kartı okuma engeli süresi giriniz, ( 0-99 arası dakika, 0: "
    "Engel Yok)");
const QString passwordMessage =
    QStringLiteral("Lütfen 0-99999999 arası 8 haneli bir menü şifresi giriniz!");

// Field is a member pointer given as template argument, so typed<&SettingsPage::txtOldID>("256")
// yields a function that writes 256 into that field of whichever page it gets. The text is
// converted at once and captured by value.
template <QLineEdit *SettingsPage::*Field>
std::function<void(SettingsPage &)> typed(const char *text)
{
    const QString value = QString::fromUtf8(text);
    return [value](SettingsPage &p) { (p.*Field)->setText(value); };
}

// Looks the field up on the page passed in, as no page exists yet when the table is built.
template <QLineEdit *SettingsPage::*Field>
QWidget *focusOn(SettingsPage &p)
{
    return p.*Field;
}

// Limits are tried from just outside: 0 and 31 for a relay time of 1 to 30, 100 for a block of 0
// to 99 minutes. Old number 2 fails because SetUp activates only record 1. The % in "50% OFF" is
// the character that starts a request frame.
const CheckCase checkCases[] = {
    {"OldIdLetters", typed<&SettingsPage::txtOldID>("x1"),
     QStringLiteral("Lütfen cihazın mevcut ID'sini giriniz"), focusOn<&SettingsPage::txtOldID>},
    {"OldIdAbove255", typed<&SettingsPage::txtOldID>("256"),
     QStringLiteral("Lütfen cihazın mevcut ID'sini giriniz"), focusOn<&SettingsPage::txtOldID>},
    {"OldIdNegative", typed<&SettingsPage::txtOldID>("-1"),
     QStringLiteral("Lütfen cihazın mevcut ID'sini giriniz"), focusOn<&SettingsPage::txtOldID>},
    {"OldIdZero", typed<&SettingsPage::txtOldID>("0"),
     QStringLiteral("Öncelikle bu cihazı aktif hale getiriniz."), nullptr},
    {"OldIdInactive", typed<&SettingsPage::txtOldID>("2"),
     QStringLiteral("Öncelikle bu cihazı aktif hale getiriniz."), nullptr},
    {"NewIdZero", typed<&SettingsPage::txtNewID>("0"), QStringLiteral("Lütfen 1-255 arası bir ID giriniz"),
     focusOn<&SettingsPage::txtNewID>},
    {"NewIdEmpty", typed<&SettingsPage::txtNewID>(""), QStringLiteral("Lütfen 1-255 arası bir ID giriniz"),
     focusOn<&SettingsPage::txtNewID>},
    {"RelayTimeZero", typed<&SettingsPage::txtRelayTime>("0"),
     QStringLiteral("Lütfen 1-30 snd arası bir röle süresi giriniz"),
     focusOn<&SettingsPage::txtRelayTime>},
    {"RelayTime31", typed<&SettingsPage::txtRelayTime>("31"),
     QStringLiteral("Lütfen 1-30 snd arası bir röle süresi giriniz"),
     focusOn<&SettingsPage::txtRelayTime>},
    {"SameCardBlock100", typed<&SettingsPage::txtSameUserBlock>("100"), sameCardMessage,
     focusOn<&SettingsPage::txtSameUserBlock>},
    {"SameCardBlockLetters", typed<&SettingsPage::txtSameUserBlock>("5s"), sameCardMessage,
     focusOn<&SettingsPage::txtSameUserBlock>},
    {"LcdLineBlank", typed<&SettingsPage::txtLCDLine1>("   "),
     QStringLiteral("Lütfen LCD 1.Satır ifadesi giriniz (En fazla 16 haneli)"),
     focusOn<&SettingsPage::txtLCDLine1>},
    {"LcdLineWithFrameCharacter", typed<&SettingsPage::txtLCDLine1>("50% OFF"),
     reader::ReaderCommands::unsafeTextMessage(), focusOn<&SettingsPage::txtLCDLine1>},
    {"MenuPasswordEmpty", typed<&SettingsPage::txtMenuPassword>(""), passwordMessage,
     focusOn<&SettingsPage::txtMenuPassword>},
    {"MenuPasswordNegative", typed<&SettingsPage::txtMenuPassword>("-1"),
     passwordMessage, focusOn<&SettingsPage::txtMenuPassword>},
    {"MenuPasswordLetters", typed<&SettingsPage::txtMenuPassword>("12ab"), passwordMessage,
     focusOn<&SettingsPage::txtMenuPassword>},
};

class SendCheck : public SettingsOps, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SendCheck, RefusedFieldShowsItsMessageFocusesItAndSendsNothing)
{
    const CheckCase &c = GetParam();
    useTransport(Via::Tcp);
    page->chkChangeSettings->setFocus();
    c.edit(*page);

    page->cmdSend->click();

    EXPECT_EQ(prompt.shown, QStringList{c.message}); // no question either
    QWidget *expected = c.focus ? c.focus(*page) : page->chkChangeSettings;
    EXPECT_EQ(page->focusWidget(), expected);
    EXPECT_TRUE(fake.frames().isEmpty());
    // The link was down at the start, so this also shows that the checks come before any connect.
    EXPECT_NE(link->PortState(), 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, SendCheck, ::testing::ValuesIn(checkCases),
                         testsupport::caseName);

// Sending settings: the request and its outcome.

class Send : public SettingsOps, public ::testing::WithParamInterface<Via> {
protected:
    void SetUp() override
    {
        SettingsOps::SetUp();
        useTransport(GetParam());
        // Becomes the four digits 0042 in the frame, where the reader's own block has 0012.
        userRows = 42;
        typePage();
        // The reader holds other settings than the page shows.
        fake.reader(1)->settingsBlock = readerBlock();
    }

    // Sets the fields that expectedFrame encodes, apart from the device numbers, the user count
    // and the trailing zeros. Change the two together.
    void typePage()
    {
        SettingsPage &p = *page;
        p.txtRelayTime->setText(QStringLiteral("7"));
        p.opsOfflineRecordType->select(1);
        p.opsAllCardsMode->select(1);
        p.opsRunMode->select(2);
        p.opsAccessMode->select(1);
        p.txtSameUserBlock->setText(QStringLiteral("12"));
        p.opsSubReaderType->select(1);
        p.txtLCDLine1->setText(QStringLiteral("Hoş Geldiniz"));
        const int gateway[] = {10, 0, 0, 1}, address[] = {127, 0, 0, 2}, mask[] = {255, 255, 255, 0};
        for (int i = 0; i < 4; ++i) {
            p.txtGateWayAddress[i]->setText(QString::number(gateway[i]));
            p.txtLocalIPAddress[i]->setText(QString::number(address[i]));
            p.txtLocalSubnetMask[i]->setText(QString::number(mask[i]));
        }
        p.txtLocalTCPPort->setText(QStringLiteral("5601"));
        p.chkKeypadActive->setChecked(true);
        p.txtMenuPassword->setText(QStringLiteral("1234"));
        p.chkRS485SubReaderActive->setChecked(true);
        p.chkWiegandSubReaderActive->setChecked(false);
        p.opsWIGReaderType->select(1);
        p.chkMIFARESubReaderActive->setChecked(true);
        p.opsMIFAREReaderType->select(2);
        p.chkUDPGlobalUpdate->setChecked(true);
        p.chkUseSingleCounter->setChecked(false);
        p.chkCancelAccessCounterClear->setChecked(true);
        p.opsSameUserBlockType->select(1);
        p.chkCancelAccessCount->setChecked(false);
    }

    // The 001 in the head addresses the reader under its present number, while newId further on is
    // the number it is to take. Record type option 1 goes out as 2. Relay time and block time are
    // padded to two digits, the port to five and the password to eight.
    static QByteArray expectedFrame(const QByteArray &newId)
    {
        // The display line takes one byte per character, with ş as 0xFE, and is filled with blanks
        // to 16: here twelve characters and four blanks.
        return QByteArray("%DS001") + "07" + "2" + newId + "1" + "2" + "0042" + "1" + "12" + "1"
            + QByteArray("Ho\xFE Geldiniz    ") + "010000000001" + "127000000002" + "255255255000"
            + "05601" + "1" + "00001234" + "1" + "0" + "1" + "1" + "2" + "1" + "0" + "1" + "1" + "0"
            + QByteArray(50, '0') + "**\r";
    }
};

TEST_P(Send, ConfirmedPageGoesOutAsTypedEvenWhenTheLinkWasDown)
{
    // The link is down, so the send brings it up first. Unlike the toggle, this connect must not
    // load the reader's settings, or they would replace what was typed.
    page->cmdSend->click();

    ASSERT_EQ(prompt.shown,
              (QStringList{QStringLiteral("Cihaza yeni ayarları göndermek istiyor musunuz?"),
                           QStringLiteral("Ayarlar gönderildi")}));
    const QList<QByteArray> frames = fake.frames();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames.at(0), QByteArray("%US001**\r")); // the link test, the page kept
    EXPECT_EQ(frames.at(1), expectedFrame("001"));
    // Six characters of head, 142 of block and three of ending.
    EXPECT_EQ(frames.at(1).size(), 151);
    EXPECT_EQ(page->txtLCDLine1->text(), QStringLiteral("Hoş Geldiniz"));
    EXPECT_EQ(ops->OfflineRecordType(), 2);
    // A successful send closes the link, whereas a failed one leaves it open, as SendOutcome
    // checks.
    EXPECT_EQ(link->PortState(), 2);
    EXPECT_EQ(page->lblPortState->text(), QStringLiteral("Off-Line"));
    EXPECT_TRUE(page->isEnabled());
}

TEST_P(Send, NumberChangeMovesTheRecordAndTheReaderAnswersToIt)
{
    page->cmdPortState->click();
    ASSERT_EQ(link->PortState(), 1);
    // The read filled the page from the reader; type the settings to send again.
    typePage();
    // A copy, taken after the connect has updated the record and before the send, to compare both
    // records with.
    const DeviceRec before = *devices.record(1);
    fake.clearLog();
    prompt.shown.clear();
    page->txtNewID->setText(QStringLiteral("007"));

    page->cmdSend->click();

    EXPECT_EQ(prompt.last(), QStringLiteral("Ayarlar gönderildi"));
    // The request still addresses 001; only the number inside the block is 007.
    EXPECT_EQ(fake.frames(), QList<QByteArray>{expectedFrame("007")});
    // Record 7 receives the contents record 1 had, and record 1 keeps them.
    EXPECT_EQ(*devices.record(7), before);
    EXPECT_EQ(*devices.record(1), before);
    // txtOldID takes the text of txtNewID as it stands.
    EXPECT_EQ(page->txtOldID->text(), QStringLiteral("007"));
    // The label and the ids carry the number itself, without the leading zeros.
    EXPECT_EQ(page->lblDeviceID->text(), QStringLiteral("7"));
    EXPECT_EQ(page->currentDeviceId(), 7);
    EXPECT_EQ(link->LastConnectedID(), 7);
    EXPECT_EQ(link->PortState(), 2);

    // The fake now answers under 7 and no longer under 1, so the reconnect below succeeds only if
    // it takes its number from the updated txtOldID.
    ASSERT_NE(fake.reader(7), nullptr);
    EXPECT_EQ(fake.reader(1), nullptr);
    prompt.shown.clear();
    page->cmdPortState->click();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.last().toStdString();
    EXPECT_EQ(link->PortState(), 1);
    EXPECT_EQ(fake.framesWith("US").last(), QByteArray("%US007**\r"));
}

TEST_P(Send, AnswerNoLeavesEverythingAlone)
{
    // Without a scripted answer the question counts as confirmed, as the tests above rely on.
    prompt.answer(platform::PromptAnswer::No);
    page->cmdSend->click();

    EXPECT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(fake.frames().isEmpty());
    // State 0 and not 2: the link was never opened, so there was nothing to close.
    EXPECT_EQ(link->PortState(), 0);
    EXPECT_TRUE(page->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Transports, Send, ::testing::Values(Via::Serial, Via::Tcp), viaName);

struct OutcomeCase {
    const char *name;
    std::function<void(SettingsPage &, FakeReader &)> arrange;
    QString message;
    // Number of DS frames expected: 0 where the values are rejected before sending, 1 where the
    // request went out. The 1 also means that there is no second attempt.
    int settingsSends;
};

// Both refusals give the same message and a silent reader gives the timeout one. The last two rows
// are turned down before a DS frame leaves: an empty octet, and port 40000, which TCP allows but
// which lies above 32767.
const OutcomeCase outcomeCases[] = {
    {"Refused",
     [](SettingsPage &, FakeReader &f) { f.setFault("DS", FakeFault::wrongLetters("DX")); },
     QStringLiteral("Ayarlar gönderilemedi. (Hata oluştu)"), 1},
    {"RefusalWithTheLetters",
     [](SettingsPage &, FakeReader &f) { f.setFault("DS", FakeFault::refuse()); },
     QStringLiteral("Ayarlar gönderilemedi. (Hata oluştu)"), 1},
    {"NoReply", [](SettingsPage &, FakeReader &f) { f.setFault("DS", FakeFault::silence()); },
     QStringLiteral("Ayarlar gönderilemedi. (Zaman aşımı)"), 1},
    {"OctetNotANumber", [](SettingsPage &p, FakeReader &) { p.txtLocalIPAddress[2]->clear(); },
     QStringLiteral("Ayarlar gönderilemedi. (Ağ adresi veya port değeri geçersiz)"), 0},
    {"ReaderPortAbove32767",
     [](SettingsPage &p, FakeReader &) { p.txtLocalTCPPort->setText(QStringLiteral("40000")); },
     QStringLiteral("Ayarlar gönderilemedi. (Ağ adresi veya port değeri geçersiz)"), 0},
};

class SendOutcome : public SettingsOps, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(SendOutcome, FailureIsReportedAndTheLinkStaysOpen)
{
    const OutcomeCase &c = GetParam();
    useTransport(Via::Tcp);
    page->cmdPortState->click();
    ASSERT_EQ(link->PortState(), 1);
    // A different new number makes a premature number change visible: record 9 would become active
    // and txtOldID would show 9.
    page->txtNewID->setText(QStringLiteral("9"));
    c.arrange(*page, fake);
    fake.clearLog();
    prompt.shown.clear();

    page->cmdSend->click();

    // Only the last message is compared, as the confirmation question may have been shown before
    // it.
    EXPECT_EQ(prompt.last(), c.message);
    EXPECT_EQ(fake.framesWith("DS").size(), c.settingsSends);
    EXPECT_EQ(link->PortState(), 1);
    EXPECT_EQ(devices.record(9)->Active, 0); // no number change
    EXPECT_EQ(page->txtOldID->text(), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Rows, SendOutcome, ::testing::ValuesIn(outcomeCases),
                         testsupport::caseName);

// Without full rights the click is ignored silently, with neither a question nor an error message.
TEST_F(SettingsOps, SendWithoutFullRightsDoesNothing)
{
    useTransport(Via::Tcp);
    ops->setFullRights(false);
    page->cmdSend->click();
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_TRUE(fake.frames().isEmpty());
}

TEST_F(SettingsOps, MenuPasswordIsAPasswordField)
{
    EXPECT_EQ(page->txtMenuPassword->echoMode(), QLineEdit::Password);
}

// Device number scan.

class Scan : public SettingsOps, public ::testing::WithParamInterface<Via> {
protected:
    void SetUp() override
    {
        SettingsOps::SetUp();
        useTransport(GetParam());
        // Leaves no reader at the number the scan starts from, so the first probe goes unanswered.
        fake.removeReader(1);
    }
};

TEST_P(Scan, FindsTheReaderAtThree)
{
    fake.addReader(3);
    page->chkChangeSettings->setChecked(false); // the page locked
    // One snapshot of the page per probe, taken while the scan is running, because the buttons are
    // back to normal once click() returns.
    struct Seen {
        bool portButtonEnabled;
        bool cancelUsable;
        QString scanLabel;
    };
    QList<Seen> seen;
    // The slot runs inside cmdFindID->click(), whenever the fake receives a frame. It holds seen
    // by reference, so no frame may arrive after the test body ends.
    QObject::connect(&fake, &FakeReader::frameReceived, page.get(), [&] {
        seen.append({page->cmdPortState->isEnabled(),
                     ops->cmdCancelScan->isVisible() && ops->cmdCancelScan->isEnabled(),
                     ops->lblScan->text()});
    });

    ops->cmdFindID->click();

    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Cihaz ID Bulundu, ID:3")});
    EXPECT_EQ(fake.framesWith("US"),
              (QList<QByteArray>{"%US001**\r", "%US002**\r", "%US003**\r"}));
    // This has to be an assertion that ends the test, as the loop below indexes three entries.
    ASSERT_EQ(seen.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(seen[i].portButtonEnabled);
        EXPECT_TRUE(seen[i].cancelUsable);
        EXPECT_EQ(seen[i].scanLabel, QStringLiteral("ID:%1").arg(i + 1));
    }
    // The number found goes into the field for the new number, while the field for the old one
    // stays as it was.
    EXPECT_EQ(page->txtNewID->text(), QStringLiteral("3"));
    EXPECT_EQ(page->txtOldID->text(), QStringLiteral("1"));
    // The three probes are the only US requests, so this text comes from reader 3's answer to its
    // probe. It is stored in record 1, the number txtOldID still shows.
    EXPECT_EQ(DeviceRec::text(savedRecord(1).LCDLine1).trimmed(), QStringLiteral("FAKE READER"));
    EXPECT_FALSE(ops->cmdCancelScan->isVisible());
    EXPECT_TRUE(ops->lblScan->text().isEmpty());
    // These three buttons are usable after the scan although the page is still locked.
    EXPECT_TRUE(page->cmdPortState->isEnabled());
    EXPECT_TRUE(page->cmdSend->isEnabled());
    EXPECT_TRUE(page->cmdReceive->isEnabled());
    EXPECT_FALSE(page->txtRelayTime->isEnabled()); // the lock holds for the rest
}

INSTANTIATE_TEST_SUITE_P(Transports, Scan, ::testing::Values(Via::Serial, Via::Tcp), viaName);

TEST_F(SettingsOps, ScanCancelStopsFurtherProbes)
{
    useTransport(Via::Tcp);
    fake.removeReader(1);
    // Cancels from within the first probe, before the scan can move on to number 2. Reader 1 is
    // removed above, so the probe cannot end the scan by finding it.
    QObject::connect(&fake, &FakeReader::frameReceived, page.get(),
                     [this] { ops->cmdCancelScan->click(); });

    ops->cmdFindID->click();

    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Tarama İptal Edildi")});
    EXPECT_EQ(fake.framesWith("US"), QList<QByteArray>{"%US001**\r"});
    EXPECT_FALSE(ops->cmdCancelScan->isVisible());
    EXPECT_FALSE(ops->scanRunning());
}

TEST_F(SettingsOps, ScanStartingAboveTheReaderFindsNone)
{
    useTransport(Via::Tcp);
    // The scan begins at the number in txtOldID and ends at 255. Reader 1 is present and would
    // answer, but the scan does not wrap around to it.
    page->txtOldID->setText(QStringLiteral("254"));

    ops->cmdFindID->click();

    EXPECT_EQ(fake.framesWith("US"), (QList<QByteArray>{"%US254**\r", "%US255**\r"}));
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Cihaz bulunamadı")});
    EXPECT_TRUE(ops->cmdFindID->isEnabled());
}

TEST_F(SettingsOps, ScanWithoutListenerEndsBeforeItStarts)
{
    useTransport(Via::Tcp);
    page->txtPort->setText(QString::number(closedPort()));

    ops->cmdFindID->click();

    // The port is opened before the first probe, so a failure leaves the log empty and the cancel
    // button hidden.
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("TCPIP Portu Açılamadı")});
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_FALSE(ops->cmdCancelScan->isVisible());
}

} // namespace
