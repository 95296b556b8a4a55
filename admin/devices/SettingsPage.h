#pragma once

#include "admin/devices/Translator.h"
#include "platform/db/Error.h"
#include "suite/ReaderSettings.h"

#include <QWidget>

#include <array>
#include <functional>

class DeviceList;
class Devices;
class OptionArray;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace reader {
class ReaderLink;
}

// The device settings page of the main window: the link panel (transport, serial and TCP/IP
// settings, the in-use box) and the reader settings of the current reader, locked behind
// "Ayarları Değiştir". Shows a record of the device table and saves the page back into it.
// The controls carry the names the main window's translation and the reader operations use.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(Devices &devices, const QString &programFolder,
                 Translator translate = untranslated, QWidget *parent = nullptr);

    // The panel meant for the main window's top band; a child of this page until the window
    // takes it.
    QWidget *linkPanel() const { return m_linkPanel; }

    // The device list whose rows select the reader and whose current row "Kaydet" saves.
    void setDeviceList(DeviceList *deviceList);

    qint16 currentDeviceId() const { return m_currentDeviceId; }
    // The reader whose record ShowDeviceSettings last put on the page (its link settings).
    qint16 shownDeviceId() const { return m_shownDeviceId; }
    void setCurrentDeviceId(qint16 deviceId) { m_currentDeviceId = deviceId; }
    // The reader link: selecting another reader closes it; the lock box runs inside its busy
    // state.
    void setLink(reader::ReaderLink *link) { m_link = link; }

    // The address saved for a reader whose address box is blank or "0".
    QString defaultReaderAddress() const { return m_defaultReaderAddress; }
    void setDefaultReaderAddress(const QString &address) { m_defaultReaderAddress = address; }

    // The port, parity and speed lists with their first choices.
    void FillLinkLists();
    // The parity list's items in the interface language, the choice kept.
    void TranslateLinkLists();
    // The page's controls as one value, and that value into the controls. Values put in
    // this way are meant as they stand: the reader settings lose their marks (below).
    ReaderSettings settings() const;
    void initialize(const ReaderSettings &settings);

    // The record of deviceId into the page, its number into lblDeviceID, its row marked and
    // made the list's current row. A value its control cannot take shows the control's
    // default, and the control is marked (coloured, the file's value in its tooltip) until
    // the operator changes it, saves, or a reader's settings fill it.
    void ShowDeviceSettings(qint16 deviceId);
    // The page into the record of the current reader, then the whole table into Config.cfg.
    // Marked controls keep the record's own value: only the operator's save ("Kaydet")
    // writes the defaults they show. False when the file could not be written, with the
    // reason when asked.
    bool SaveDeviceSettings(platform::db::Reason *reason = nullptr);
    // The record values the marked controls stand in for.
    const ReaderSettingsRules::ReplacedValues &replacedValues() const { return m_replaced; }
    // The link state on lblPortState and cmdPortState: "On-Line" / "Kes" on light green for
    // state 1, "Off-Line" / "Bağlan" on light red for any other; never translated.
    void showPortState(qint16 state);
    // Enables every control of the window tagged "CXX" when enabled, else disables them.
    void applySettingsLock(bool enabled);

    void chkChangeSettings_Click();
    void opsPortType_Click(int index);
    void cmdSaveSettings_Click();
    void FlexReader_Click();
    void FlexReader_DblClick();

    // Link panel.
    OptionArray *opsPortType;
    QCheckBox *chkCihazAktif;
    std::array<QGroupBox *, 2> frComOption;
    QComboBox *cmbPortNumber;
    QComboBox *cmbParity;
    QComboBox *cmbBaudRate;
    QLineEdit *txtIP;
    QLineEdit *txtPort;
    QPushButton *cmdPortState;
    QLabel *lblPortState;
    std::array<QPushButton *, 2> cmdSaveSettings;

    // Reader settings.
    QFrame *frCihazAyar;
    QCheckBox *chkChangeSettings;
    QLabel *lblDeviceID;
    QLineEdit *txtOldID;
    QLineEdit *txtNewID;
    QLineEdit *txtRelayTime;
    OptionArray *opsOfflineRecordType;
    OptionArray *opsAllCardsMode;
    OptionArray *opsRunMode;
    OptionArray *opsAccessMode;
    QLineEdit *txtSameUserBlock;
    OptionArray *opsSameUserBlockType;
    QLineEdit *txtLCDLine1;
    std::array<QLineEdit *, 4> txtGateWayAddress;
    std::array<QLineEdit *, 4> txtLocalIPAddress;
    std::array<QLineEdit *, 4> txtLocalSubnetMask;
    QLineEdit *txtLocalTCPPort;
    std::array<QLineEdit *, 4> txtRemoteIPAddress;
    QLineEdit *txtRemoteTCPPort;
    QCheckBox *chkKeypadActive;
    QLineEdit *txtMenuPassword;
    QCheckBox *chkRS485SubReaderActive;
    OptionArray *opsSubReaderType;
    QCheckBox *chkWiegandSubReaderActive;
    OptionArray *opsWIGReaderType;
    QCheckBox *chkMIFARESubReaderActive;
    OptionArray *opsMIFAREReaderType;
    QCheckBox *chkUDPGlobalUpdate;
    QCheckBox *chkUseSingleCounter;
    QCheckBox *chkCancelAccessCounterClear;
    QCheckBox *chkCancelAccessCount;
    // The card counts: the reader's (as its settings block gives it) and the database's.
    // Both are shown in the language's digits, whatever sets them.
    QLabel *lblTotalPersonelDevice;
    QLabel *lblTotalPersonel;
    QPushButton *cmdReceive;
    QPushButton *cmdSend;

protected:
    void changeEvent(QEvent *event) override;

signals:
    // A reader's record was shown (the pass-counter window shows the number too).
    void deviceShown(int deviceId);

private:
    void buildLinkPanel();
    void buildSettingsFrame();
    QWidget *controlOf(ReaderSettingsRules::RecordField field, int index) const;
    void markReplaced(const ReaderSettingsRules::ReplacedValues &replaced);
    // Drops the marks of the entries that match.
    void unmarkWhere(const std::function<bool(const ReaderSettingsRules::ReplacedValue &)> &match);
    // The card counts again in the digits of the language now shown.
    void showCardCounts();

    Devices &m_devices;
    QString m_programFolder;
    Translator T;
    DeviceList *m_deviceList = nullptr;
    QWidget *m_linkPanel = nullptr;
    QString m_defaultReaderAddress;
    qint16 m_currentDeviceId = 0;
    qint16 m_shownDeviceId = 0;
    reader::ReaderLink *m_link = nullptr;
    ReaderSettingsRules::ReplacedValues m_replaced;
    // The reader's card count as its settings block gave it, which the block takes back.
    QString m_deviceUserCount;
};
