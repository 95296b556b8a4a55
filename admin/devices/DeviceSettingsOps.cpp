/*
 * Runs the reader side of the settings page over one shared link: connecting and testing,
 * receiving, sending, and searching for a reader by number. The connect, receive, send and search
 * handlers each take a LinkJob before they touch the link and stop with a message when it is not
 * granted. Settings that come in pass through readSettings, which asks and parses, and loadRead,
 * which fills the page; the handler then saves the device table from there. Receive and send reach
 * the link through ensureConnected, which leaves the busy state set on success, so the handler has
 * to end it.
 */
#include "admin/devices/DeviceSettingsOps.h"

#include "admin/devices/OptionArray.h"
#include "admin/devices/ScanHold.h"
#include "admin/devices/SettingsPage.h"
#include "platform/text/Digits.h"
#include "suite/Devices.h"
#include "suite/NumericText.h"
#include "platform/ui/Prompt.h"
#include "reader/link/LinkJob.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace NumericText;

using namespace ReaderSettingsRules;

namespace {

// An empty result covers both unusable text and a number outside the bounds, and the callers
// differ in what they make of it: a receive refuses, while the scan starts from 0.
std::optional<qint32> numberIn(const QLineEdit *edit, double low, double high)
{
    return wholeValueIn(edit->text(), low, high);
}

std::optional<qint16> whole16(const QLineEdit *edit)
{
    return wholeValue16(edit->text());
}

} // namespace

// The page, device table, link and commands are held by reference and must outlive this object.
// The user count starts as a function returning 0, because loadRead and cmdSend_Click call it
// unconditionally and calling an empty std::function throws.
DeviceSettingsOps::DeviceSettingsOps(SettingsPage &page, Devices &devices,
                                     reader::ReaderLink &link, reader::ReaderCommands &commands,
                                     Translator translate, QObject *parent)
    : QObject(parent),
      m_page(page),
      m_devices(devices),
      m_link(link),
      m_commands(commands),
      T(std::move(translate)),
      m_userCount([] { return 0; })
{
    buildScanControls();
}

// The widgets are children of the page's settings frame, so the frame deletes them, not this
// object.
void DeviceSettingsOps::buildScanControls()
{
    QWidget *frame = m_page.frCihazAyar;
    cmdFindID = new QPushButton(QStringLiteral("Cihaz Ara"), frame);
    cmdFindID->setObjectName(QStringLiteral("cmdFindID"));
    cmdCancelScan = new QPushButton(QStringLiteral("İptal"), frame);
    cmdCancelScan->setObjectName(QStringLiteral("cmdCancelScan"));
    cmdCancelScan->hide();
    lblScan = new QLabel(frame);
    lblScan->setObjectName(QStringLiteral("lblScan"));
    lblScan->setMinimumWidth(80);

    // With no box layout on the frame the cast gives null: the controls still exist and work, but
    // nothing positions them.
    if (auto *layout = qobject_cast<QBoxLayout *>(frame->layout())) {
        auto *row = new QHBoxLayout;
        row->addWidget(cmdFindID);
        row->addWidget(cmdCancelScan);
        row->addWidget(lblScan);
        row->addStretch();
        layout->addLayout(row);
    }
    connect(cmdFindID, &QPushButton::clicked, this, &DeviceSettingsOps::cmdFindID_Click);
    connect(cmdCancelScan, &QPushButton::clicked, this, &DeviceSettingsOps::cmdCancelScan_Click);
}

// Qt::UniqueConnection lets this run more than once; with plain connections a second call would
// make one click run its handler twice.
void DeviceSettingsOps::connectPageButtons()
{
    connect(m_page.cmdPortState, &QPushButton::clicked, this,
            &DeviceSettingsOps::cmdPortState_Click, Qt::UniqueConnection);
    connect(m_page.cmdReceive, &QPushButton::clicked, this,
            &DeviceSettingsOps::cmdReceive_Click, Qt::UniqueConnection);
    connect(m_page.cmdSend, &QPushButton::clicked, this, &DeviceSettingsOps::cmdSend_Click,
            Qt::UniqueConnection);
    m_page.cmdPortState->setEnabled(true);
}

// Read afresh for each command, so a changed option takes effect at the next one. Anything but
// element 0 means TCP, including -1 for no selection.
reader::Via DeviceSettingsOps::via() const
{
    return m_page.opsPortType->selected() == 0 ? reader::Via::Serial : reader::Via::Tcp;
}

// On return there is a value exactly when result is 1. Callers can therefore test the value alone
// and use result only to word the failure.
std::optional<ReaderSettings> DeviceSettingsOps::readSettings(qint16 device, ReplyExtent extent,
                                                              qint16 &result)
{
    result = m_commands.ReadSettings(via(), device);
    if (result != 1)
        return std::nullopt;
    const auto read = parseSettingsReply(m_commands.SettingsReply(), extent, m_page.settings());
    // A reply with the letters but no settings block in it is no answer to take.
    if (!read)
        result = -1;
    return read;
}

// Changes the page and the pass type but stores nothing; both callers follow it with
// SaveDeviceSettings. The user count comes from the database, not the reader, and is written after
// initialize so that it is what stands in the label.
void DeviceSettingsOps::loadRead(const ReaderSettings &read)
{
    m_page.initialize(read);
    m_page.lblTotalPersonel->setText(platform::displayNumber(m_userCount()));
    m_offlineRecordType = passType(read);
}

// A number without a record counts as inactive, which matters because cmdReceive_Click also lets 0
// through its range check.
bool DeviceSettingsOps::isActive(qint16 device) const
{
    const DeviceRec *rec = m_devices.record(device);
    return rec && rec->Active == 1;
}

void DeviceSettingsOps::refuse(const QString &message, QWidget *focus)
{
    platform::tell(message);
    focus->setFocus();
}

// cmdSend_Click uses the result without a null check, so a new Field value needs its own case
// here.
QWidget *DeviceSettingsOps::control(Field field) const
{
    switch (field) {
    case Field::OldID: return m_page.txtOldID;
    case Field::NewID: return m_page.txtNewID;
    case Field::RelayTime: return m_page.txtRelayTime;
    case Field::SameUserBlock: return m_page.txtSameUserBlock;
    case Field::LCDLine1: return m_page.txtLCDLine1;
    case Field::MenuPassword: return m_page.txtMenuPassword;
    }
    return nullptr;
}

// Connect toggle and link test.

void DeviceSettingsOps::cmdPortState_Click()
{
    // Held until the handler returns, so it covers the test and the settings read that togglePort
    // may start.
    const reader::LinkJob job(m_link);
    if (!job.granted())
        return platform::tell(T(reader::LinkJob::inUseText()));
    togglePort(AfterTest::LoadSettings);
}

// Returns nothing: callers learn the outcome from PortState, where 1 means open. Since an open
// link is closed here, a caller that wants a connection must check the state first.
void DeviceSettingsOps::togglePort(AfterTest after)
{
    m_link.BeginBusy();
    if (m_link.PortState() == 1) {
        m_link.ClosePort();
        m_link.EndBusy();
        return;
    }

    const bool serial = via() == reader::Via::Serial;
    if (serial) {
        // A port this program holds open already counts as open. A failed open leaves
        // PortState 3 while its message is on the screen.
        if (m_link.isSerialOpen() || m_link.OpenSerialPort() == 1)
            m_link.setPortState(1);
    } else {
        m_link.TogglePortConnection();
    }
    if (m_link.PortState() != 1) {
        m_link.EndBusy();
        // The message names the reader and where the link was to go.
        const QString where = serial ? QStringLiteral("COM")
                                           + QString::number(m_page.cmbPortNumber->currentIndex() + 1)
                                     : trimBlanks(m_page.txtIP->text()) + QLatin1Char(':')
                                           + trimBlanks(m_page.txtPort->text());
        // For reader 7 with the third entry of the port list selected, the serial message ends in
        // "Cihaz No 7, COM3", as the list index 2 counts from 0.
        platform::tell(T(serial ? QStringLiteral("COM Port Açılamadı")
                                    : QStringLiteral("TCPIP Port Açılamadı"))
                       + QStringLiteral(": ") + T(QStringLiteral("Cihaz No")) + QLatin1Char(' ')
                       + QString::number(m_page.currentDeviceId()) + QStringLiteral(", ") + where);
        m_link.setPortState(2);
        m_link.ShowPortState(2);
        return;
    }

    // The test is a settings read of the reader the page names.
    const auto device = whole16(m_page.txtOldID);
    // Text that is no 16-bit number sends nothing and counts as a failed test, so the link is
    // closed again. With LoadSettings the receive handler runs from inside the toggle; it finds
    // PortState at 1 and so does not toggle a second time.
    if (device && m_commands.ReadSettings(via(), *device) == 1) {
        m_link.ShowPortState(1);
        if (after == AfterTest::LoadSettings)
            cmdReceive_Click();
    } else {
        m_link.EndBusy();
        // What a reader that failed the test goes on sending is not read while the message is shown.
        m_link.ClosePort();
        platform::tell(T(serial ? QStringLiteral("COM Port'tan Test Verisi Alınamadı")
                                    : QStringLiteral("TCPIP Port'tan Test Verisi Alınamadı")));
    }
    // The busy state is used as a flag, not a nesting count: ensureConnected and the toggle both
    // set it, and it is cleared here for both.
    m_link.EndBusy();
}

// Connecting through this entry also loads the reader's settings into the page, replacing what was
// typed there. cmdSend_Click uses the private variant with KeepPage for that reason.
bool DeviceSettingsOps::EnsureConnected()
{
    return ensureConnected(AfterTest::LoadSettings);
}

bool DeviceSettingsOps::ensureConnected(AfterTest after)
{
    m_link.BeginBusy();
    // Toggling an open link would close it, hence the check before as well as after.
    if (m_link.PortState() != 1)
        togglePort(after);
    if (m_link.PortState() != 1) {
        m_link.EndBusy();
        if (m_status)
            m_status->clear();
        return false;
    }
    // The toggle ends with the busy state cleared.
    m_link.BeginBusy();
    return true;
}

// Reading settings.

void DeviceSettingsOps::cmdReceive_Click()
{
    const reader::LinkJob job(m_link);
    if (!job.granted())
        return platform::tell(T(reader::LinkJob::inUseText()));
    const auto device = numberIn(m_page.txtOldID, 0, 255);
    if (!device) {
        refuse(T(QStringLiteral("Lütfen cihazın mevcut ID'sini giriniz")), m_page.txtOldID);
        return;
    }
    // The range check above keeps the number within 0 to 255, so narrowing it to 16 bits loses
    // nothing.
    if (!isActive(qint16(*device))) {
        platform::tell(T(QStringLiteral("Öncelikle bu cihazı aktif hale getiriniz")) + QStringLiteral("."));
        return;
    }
    if (!EnsureConnected())
        return;
    qint16 result = 0;
    const std::optional<ReaderSettings> read = readSettings(qint16(*device), ReplyExtent::Whole, result);
    // Ends the busy state that ensureConnected left set, before any message can hold the window.
    m_link.EndBusy();

    if (read) {
        // The order matters: the page is filled first, since saving takes its values from there,
        // and the record is shown again last.
        loadRead(*read);
        m_page.SaveDeviceSettings();
        m_page.ShowDeviceSettings(qint16(*device));
        return;
    }
    // Only -1 is reported as an error; every other failing result is worded as a time-out.
    platform::tell(T(QStringLiteral("Ayarlar alınamadı")) + QStringLiteral(". (")
         + T(result == -1 ? QStringLiteral("Hata oluştu") : QStringLiteral("Zaman aşımı"))
         + QStringLiteral(")"));
}

// Sending settings.

void DeviceSettingsOps::cmdSend_Click()
{
    // m_fullRights starts as false, so nothing can be sent until setFullRights(true) has been
    // called.
    if (!m_fullRights)
        return;
    // Everything sent is taken from the page now, as the operator confirms it: the link
    // test of a connect further on must not replace it with the reader's own values.
    const SendCheck check = checkForSend(m_page.settings(), m_devices, m_userCount(),
                                         [this](const QString &text) { return T(text); });
    // Taken over before the refusal is looked at, so the pass type changes even when the send is
    // refused or the operator answers no.
    if (check.passType)
        m_offlineRecordType = *check.passType;
    if (check.refusal) {
        platform::tell(check.refusal->message);
        if (check.refusal->field)
            control(*check.refusal->field)->setFocus();
        return;
    }
    if (!platform::ask(T(QStringLiteral("Cihaza yeni ayarları göndermek istiyor musunuz"))
                           + QStringLiteral("?")))
        return;
    // Taken only after the question is answered, so the link is not reserved while the operator
    // decides.
    const reader::LinkJob job(m_link);
    if (!job.granted())
        return platform::tell(T(reader::LinkJob::inUseText()));

    if (!ensureConnected(AfterTest::KeepPage))
        return;
    const SettingsSend &send = check.send;
    // Values that cannot be converted skip the command and give 0, the same result as a time-out;
    // the failure text below therefore tests convertible first.
    const qint16 result =
        check.convertible ? m_commands.SendSettings(via(), send.OldID, send.block()) : qint16(0);

    if (result == 1) {
        // Changing reader 5 to 9 copies record 5 to 9 first, then puts 9 into txtOldID, shows
        // record 9 and makes 9 the last connected number. The copy has to come before the record
        // is shown.
        if (send.NewID != send.OldID) {
            m_devices.CopyDeviceSettings(send.NewID, send.OldID);
            m_page.txtOldID->setText(m_page.txtNewID->text());
            m_page.ShowDeviceSettings(send.NewID);
            m_page.setCurrentDeviceId(send.NewID);
            m_link.setLastConnectedID(send.NewID);
        }
        // The toggle closes the open link.
        togglePort(AfterTest::KeepPage);
        m_link.EndBusy();
        platform::tell(T(QStringLiteral("Ayarlar gönderildi")));
        return;
    }
    m_link.EndBusy();
    // Nothing went out when a box was no number the request can carry: that is no time-out.
    const QString reason = !check.convertible ? QStringLiteral("Ağ adresi veya port değeri geçersiz")
                           : result == 0      ? QStringLiteral("Zaman aşımı")
                                              : QStringLiteral("Hata oluştu");
    platform::tell(T(QStringLiteral("Ayarlar gönderilemedi")) + QStringLiteral(". (") + T(reason)
                   + QStringLiteral(")"));
}

// Device number scan.

void DeviceSettingsOps::cmdFindID_Click()
{
    if (m_scanRunning)
        return;
    const reader::LinkJob job(m_link);
    if (!job.granted())
        return platform::tell(T(reader::LinkJob::inUseText()));
    // The transport is opened directly, without the toggle's test read: that test needs a reader
    // number, which is what the scan is looking for.
    if (via() == reader::Via::Serial) {
        if (m_link.OpenSerialPort() != 1) {
            platform::tell(T(QStringLiteral("Haberleşme Portu Açılamadı")));
            return;
        }
    } else {
        // Port 0 (a box that is no 16-bit number as a whole) drops the connection and tries
        // none.
        const auto port = whole16(m_page.txtPort);
        m_link.ConnectTcp(trimBlanks(m_page.txtIP->text()), port.value_or(0));
        if (!m_link.isSocketConnected()) {
            platform::tell(T(QStringLiteral("TCPIP Portu Açılamadı")));
            return;
        }
    }

    m_scanRunning = true;
    bool found = false;
    bool cancelled = false;
    {
        for (QPushButton *button : {m_page.cmdSend, m_page.cmdReceive, cmdFindID})
            button->setEnabled(false);
        cmdCancelScan->show();
        // Lives only for this inner block, so it is gone before the buttons are restored below.
        const ScanHold hold{cmdCancelScan, lblScan};

        const auto start = numberIn(m_page.txtOldID, 0, 255);
        // An empty or out-of-range box starts at 0. A box holding 250 gives at most six probes,
        // 250 to 255.
        for (int n = start.value_or(0); n <= 255; ++n) {
            // Looked at only between probes: a cancel during a probe waits for it to return, and
            // if that probe finds a reader, the find stands.
            if (ScanCancelRequested) {
                ScanCancelRequested = false;
                cancelled = true;
                platform::tell(T(QStringLiteral("Tarama İptal Edildi")));
                break;
            }
            lblScan->setText(QStringLiteral("ID:") + QString::number(n));
            qint16 result = 0;
            const std::optional<ReaderSettings> read =
                readSettings(qint16(n), ReplyExtent::UpToLocalTcpPort, result);
            if (!read)
                continue;

            found = true;
            loadRead(*read);
            m_page.SaveDeviceSettings();
            // Without a record for the number in txtOldID the page keeps what was found.
            if (const auto shown = numberIn(m_page.txtOldID, 1, 255))
                m_page.ShowDeviceSettings(qint16(*shown));
            platform::tell(T(QStringLiteral("Cihaz ID Bulundu")) + QStringLiteral(", ID:")
                 + QString::number(n));
            break;
        }
    }

    cmdFindID->setEnabled(true);
    // Operators without full rights keep the reader buttons disabled.
    m_page.cmdSend->setEnabled(m_fullRights);
    m_page.cmdReceive->setEnabled(m_fullRights);
    cmdCancelScan->hide();
    lblScan->clear();
    m_link.EndBusy();
    // A cancel that arrived during the last probe is still set here and would stop the next scan
    // before its first number.
    ScanCancelRequested = false;
    m_scanRunning = false;
    if (!found && !cancelled)
        platform::tell(T(QStringLiteral("Cihaz bulunamadı")));
}
