#include "admin/devices/DeviceSettingsOps.h"

#include "admin/devices/OptionArray.h"
#include "admin/devices/ScanHold.h"
#include "admin/devices/SettingsPage.h"
#include "admin/devices/SettingsReplyLoader.h"
#include "suite/Devices.h"
#include "suite/NumericText.h"
#include "platform/ui/Prompt.h"
#include "reader/link/Payloads.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace NumericText;

namespace {

// The number of a text box when the whole text is a number from low to high, rounded.
std::optional<qint32> numberIn(const QLineEdit *edit, double low, double high)
{
    const auto value = numericValue(edit->text());
    if (!value || *value < low || *value > high)
        return std::nullopt;
    return toInt32(*value);
}

// A text box as a 16-bit whole number, when it is one.
std::optional<qint16> whole16(const QLineEdit *edit)
{
    const auto value = numericValue(edit->text());
    return value ? toInt16(*value) : std::nullopt;
}

qint16 flag(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}

qint16 secondChosen(const OptionArray *options)
{
    return options->selected() == 0 ? 0 : 1;
}

qint16 chosen(const OptionArray *options)
{
    return qint16(qMax(options->selected(), 0));
}

void show(const QString &text)
{
    platform::showMessage(text);
}

} // namespace

DeviceSettingsOps::DeviceSettingsOps(SettingsPage &page, Devices &devices,
                                     reader::ReaderLink &link, reader::ReaderCommands &commands,
                                     Translator translate, QObject *parent)
    : QObject(parent),
      m_page(page),
      m_devices(devices),
      m_link(link),
      m_commands(commands),
      m_translate(std::move(translate)),
      m_userCount([] { return 0; })
{
    buildScanControls();
}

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

bool DeviceSettingsOps::serialSelected() const
{
    return m_page.opsPortType->selected() == 0;
}

qint16 DeviceSettingsOps::readSettings(qint16 device)
{
    return serialSelected() ? m_commands.ReadSettingsSerial(device)
                            : m_commands.ReadSettingsTcp(device);
}

bool DeviceSettingsOps::isActive(qint16 device) const
{
    const DeviceRec *rec = m_devices.record(device);
    return rec && rec->Active == 1;
}

void DeviceSettingsOps::refuse(const QString &message, QWidget *focus)
{
    show(message);
    focus->setFocus();
}

// Connect toggle and link test.

void DeviceSettingsOps::cmdPortState_Click()
{
    togglePort(AfterTest::LoadSettings);
}

void DeviceSettingsOps::togglePort(AfterTest after)
{
    m_link.BeginBusy();
    if (m_link.PortState() == 1) {
        m_link.ClosePort();
        m_link.EndBusy();
        return;
    }

    const bool serial = serialSelected();
    m_link.TogglePortConnection();
    if (m_link.PortState() != 1) {
        m_link.EndBusy();
        show(T(serial ? QStringLiteral("COM Port Açılamadı") : QStringLiteral("TCPIP Port Açılamadı")));
        m_link.setPortState(2);
        m_link.ShowPortState(2);
        return;
    }

    // The test is a settings read of the reader the page names.
    const auto device = whole16(m_page.txtOldID);
    if (device && readSettings(*device) == 1) {
        m_link.ShowPortState(1);
        if (after == AfterTest::LoadSettings)
            cmdReceive_Click();
    } else {
        m_link.EndBusy();
        show(T(serial ? QStringLiteral("COM Port'tan Test Verisi Alınamadı")
                      : QStringLiteral("TCPIP Port'tan Test Verisi Alınamadı")));
        m_link.ClosePort();
    }
    m_link.EndBusy();
}

bool DeviceSettingsOps::EnsureConnected()
{
    return ensureConnected(AfterTest::LoadSettings);
}

bool DeviceSettingsOps::ensureConnected(AfterTest after)
{
    m_link.BeginBusy();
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
    const auto device = numberIn(m_page.txtOldID, 0, 255);
    if (!device) {
        refuse(T(QStringLiteral("Lütfen cihazın mevcut ID'sini giriniz")), m_page.txtOldID);
        return;
    }
    if (!isActive(qint16(*device))) {
        show(T(QStringLiteral("Öncelikle bu cihazı aktif hale getiriniz")) + QStringLiteral("."));
        return;
    }
    if (!EnsureConnected())
        return;
    const qint16 result = readSettings(qint16(*device));
    m_link.EndBusy();

    if (result == 1) {
        m_offlineRecordType = SettingsReplyLoader::load(m_page, m_commands.SettingsReply(),
                                                        SettingsReplyLoader::Extent::Whole,
                                                        m_userCount());
        m_page.SaveDeviceSettings();
        m_page.ShowDeviceSettings(qint16(*device));
        return;
    }
    show(T(QStringLiteral("Ayarlar alınamadı")) + QStringLiteral(". (")
         + T(result == -1 ? QStringLiteral("Hata oluştu") : QStringLiteral("Zaman aşımı"))
         + QStringLiteral(")"));
}

// Sending settings.

std::optional<reader::SettingsValues> DeviceSettingsOps::takeSendValues(bool &convertible)
{
    SettingsPage &p = m_page;
    reader::SettingsValues v;

    const auto oldId = numberIn(p.txtOldID, 0, 255);
    if (!oldId) {
        refuse(T(QStringLiteral("Lütfen cihazın mevcut ID'sini giriniz")), p.txtOldID);
        return std::nullopt;
    }
    v.OldID = qint16(*oldId);
    if (!isActive(v.OldID)) {
        show(T(QStringLiteral("Öncelikle bu cihazı aktif hale getiriniz")) + QStringLiteral("."));
        return std::nullopt;
    }
    const auto newId = numberIn(p.txtNewID, 1, 255);
    if (!newId) {
        refuse(T(QStringLiteral("Lütfen 1-255 arası bir ID giriniz")), p.txtNewID);
        return std::nullopt;
    }
    v.NewID = qint16(*newId);

    v.OfflineRecordType = p.opsOfflineRecordType->selected() == 0 ? 1 : 2;
    m_offlineRecordType = v.OfflineRecordType;
    v.RunMode = chosen(p.opsRunMode);

    const auto relayTime = numberIn(p.txtRelayTime, 1, 30);
    if (!relayTime) {
        refuse(T(QStringLiteral("Lütfen 1-30 snd arası bir röle süresi giriniz")), p.txtRelayTime);
        return std::nullopt;
    }
    v.RelayTime = qint16(*relayTime);

    const auto sameUserBlock = numberIn(p.txtSameUserBlock, 0, 99);
    if (!sameUserBlock) {
        refuse(T(QStringLiteral("Lütfen geçerli bir peşpeşe aynı kartı okuma engeli süresi giriniz"))
                   + QStringLiteral(", ( ") + T(QStringLiteral("0-99 arası dakika"))
                   + QStringLiteral(", 0: ") + T(QStringLiteral("Engel Yok")) + QStringLiteral(")"),
               p.txtSameUserBlock);
        return std::nullopt;
    }

    const QString lcdLine = p.txtLCDLine1->text();
    if (trimBlanks(lcdLine).isEmpty()) {
        refuse(T(QStringLiteral("Lütfen LCD 1.Satır ifadesi giriniz")) + QStringLiteral(" (")
                   + T(QStringLiteral("En fazla 16 haneli")) + QStringLiteral(")"),
               p.txtLCDLine1);
        return std::nullopt;
    }
    // The line goes into the frame as it stands.
    if (!reader::IsFrameSafeText(lcdLine)) {
        refuse(T(reader::ReaderCommands::unsafeTextMessage()), p.txtLCDLine1);
        return std::nullopt;
    }
    v.LCDLine1 = lcdLine;

    v.AllCardsMode = secondChosen(p.opsAllCardsMode);
    const int users = m_userCount();
    v.UserCount = users >= 0 && users <= 32767 ? qint16(users) : 1;
    v.SameUserBlock = qint16(*sameUserBlock);
    v.AccessMode = p.opsAccessMode->selected() == 1 ? 1 : 0;
    v.SubReaderType = secondChosen(p.opsSubReaderType);
    v.KeypadActive = flag(p.chkKeypadActive);

    const auto password = numberIn(p.txtMenuPassword, 0, 99999999);
    if (!password) {
        refuse(T(QStringLiteral("Lütfen 0-99999999 arası 8 haneli bir menü şifresi giriniz"))
                   + QStringLiteral("!"),
               p.txtMenuPassword);
        return std::nullopt;
    }
    v.MenuPassword = *password;

    v.RS485SubReaderActive = flag(p.chkRS485SubReaderActive);
    v.WiegandSubReaderActive = flag(p.chkWiegandSubReaderActive);
    v.WIGReaderType = secondChosen(p.opsWIGReaderType);
    v.MIFARESubReaderActive = flag(p.chkMIFARESubReaderActive);
    v.MIFAREReaderType = chosen(p.opsMIFAREReaderType);
    v.UDPGlobalUpdate = flag(p.chkUDPGlobalUpdate);
    v.UseSingleCounter = flag(p.chkUseSingleCounter);
    v.CancelAccessCounterClear = flag(p.chkCancelAccessCounterClear);
    v.SameUserBlockType = secondChosen(p.opsSameUserBlockType);
    v.CancelAccessCount = flag(p.chkCancelAccessCount);

    // The address fields and the port have no check of their own: a box that is no 16-bit
    // number keeps the request from going out.
    convertible = true;
    auto take = [&convertible](const QLineEdit *edit, qint16 &field) {
        if (const auto value = whole16(edit))
            field = *value;
        else
            convertible = false;
    };
    for (int i = 0; i < 4; ++i) {
        take(p.txtGateWayAddress[i], v.GateWayAddress[i]);
        take(p.txtLocalIPAddress[i], v.LocalIPAddress[i]);
        take(p.txtLocalSubnetMask[i], v.LocalSubnetMask[i]);
    }
    take(p.txtLocalTCPPort, v.LocalTCPPort);
    return v;
}

void DeviceSettingsOps::cmdSend_Click()
{
    if (!m_fullRights)
        return;
    // Everything sent is taken from the page now, as the operator confirms it: the link
    // test of a connect further on must not replace it with the reader's own values.
    bool convertible = false;
    const std::optional<reader::SettingsValues> values = takeSendValues(convertible);
    if (!values)
        return;
    if (!platform::askYesNo(T(QStringLiteral("Cihaza yeni ayarları göndermek istiyor musunuz"))
                                + QStringLiteral("?"),
                            platform::PromptIcon::None))
        return;

    if (!ensureConnected(AfterTest::KeepPage))
        return;
    qint16 result = 0;
    if (convertible)
        result = serialSelected() ? m_commands.SendSettingsSerial(*values)
                                  : m_commands.SendSettingsTcp(*values);

    if (result == 1) {
        if (values->NewID != values->OldID) {
            m_devices.CopyDeviceSettings(values->NewID, values->OldID);
            m_page.txtOldID->setText(QString::number(values->NewID));
            m_page.ShowDeviceSettings(values->NewID);
            m_page.setCurrentDeviceId(values->NewID);
            m_page.setLastConnectedId(values->NewID);
            m_link.setLastConnectedID(values->NewID);
        }
        m_link.ClosePort();
        m_link.EndBusy();
        show(T(QStringLiteral("Ayarlar gönderildi")));
        return;
    }
    m_link.EndBusy();
    show(T(QStringLiteral("Ayarlar gönderilemedi")) + QStringLiteral(". (")
         + T(result == -1 ? QStringLiteral("Hata oluştu") : QStringLiteral("Zaman aşımı"))
         + QStringLiteral(")"));
}

// Device number scan.

void DeviceSettingsOps::cmdFindID_Click()
{
    if (m_scanRunning)
        return;
    if (serialSelected()) {
        if (m_link.OpenSerialPort() != 1) {
            show(T(QStringLiteral("Haberleşme Portu Açılamadı")));
            return;
        }
    } else {
        // Port 0 (a port that is no 16-bit number) drops the connection and tries none.
        const auto port = toInt16(leadingValue(m_page.txtPort->text()));
        m_link.ConnectTcp(trimBlanks(m_page.txtIP->text()), port.value_or(0));
        if (!m_link.isSocketConnected()) {
            show(T(QStringLiteral("TCPIP Portu Açılamadı")));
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
        const ScanHold hold{cmdCancelScan, lblScan};

        const auto start = numberIn(m_page.txtOldID, 0, 255);
        for (int n = start.value_or(0); n <= 255; ++n) {
            if (m_scanCancelRequested) {
                m_scanCancelRequested = false;
                cancelled = true;
                show(T(QStringLiteral("Tarama İptal Edildi")));
                break;
            }
            lblScan->setText(QStringLiteral("ID:") + QString::number(n));
            if (readSettings(qint16(n)) != 1)
                continue;

            found = true;
            m_offlineRecordType = SettingsReplyLoader::load(
                m_page, m_commands.SettingsReply(), SettingsReplyLoader::Extent::UpToLocalTcpPort,
                m_userCount());
            m_page.SaveDeviceSettings();
            // Without a record for the number in txtOldID the page keeps what was found.
            if (const auto shown = numberIn(m_page.txtOldID, 1, 255))
                m_page.ShowDeviceSettings(qint16(*shown));
            show(T(QStringLiteral("Cihaz ID Bulundu")) + QStringLiteral(", ID:")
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
    m_scanCancelRequested = false;
    m_scanRunning = false;
    if (!found && !cancelled)
        show(T(QStringLiteral("Cihaz bulunamadı")));
}
