#pragma once

#include "admin/devices/Translator.h"
#include "reader/link/ReaderCommands.h"
#include "suite/ReaderSettings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Devices;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingsPage;

namespace reader {
class ReaderLink;
}

// The reader side of the device settings page: the connect toggle with its link test, the
// connect-on-demand step of every reader operation, reading and sending a reader's settings
// and the device number scan. Works on the page's controls, the device table and the one
// reader link of the main window; every text it shows goes through the window's language.
class DeviceSettingsOps : public QObject {
    Q_OBJECT
public:
    DeviceSettingsOps(SettingsPage &page, Devices &devices, reader::ReaderLink &link,
                      reader::ReaderCommands &commands, Translator translate = untranslated,
                      QObject *parent = nullptr);

    // Operators without full rights cannot send settings to a reader.
    void setFullRights(bool fullRights) { m_fullRights = fullRights; }
    // The window's status label, emptied when a reader operation cannot open the link.
    void setStatusLabel(QLabel *label) { m_status = label; }
    // The number of users in the database (the row count of the users grid).
    void setUserCount(std::function<int()> userCount) { m_userCount = std::move(userCount); }

    // Connects the page's connect, "Al" and "Gönder" buttons to their handlers and enables
    // the connect button.
    void connectPageButtons();

    // The connect-on-demand step of a reader operation: sets the busy state, runs the connect
    // toggle when the link is down, and when it is still down ends the busy state, empties the
    // status label and returns false (the toggle has shown its message). Otherwise the busy
    // state is set again and it returns true.
    bool EnsureConnected();

    // Closes an open link; opens a closed one, tests it with a settings read of the reader in
    // txtOldID and loads that reader's settings into the page, the device table and
    // Config.cfg.
    void cmdPortState_Click();
    // Reads the settings of the reader in txtOldID into the page, the device table and
    // Config.cfg.
    void cmdReceive_Click();
    // Checks the page, asks, and sends the page's settings to the reader in txtOldID, giving
    // it the number in txtNewID; a number change moves the device record along.
    void cmdSend_Click();
    // Asks the numbers from txtOldID up to 255 for their settings until a reader answers.
    void cmdFindID_Click();
    // Stops a running scan before its next probe.
    void cmdCancelScan_Click() { ScanCancelRequested = true; }

    // The pass type of the reader (1 entry, 2 exit) as last read, found or sent.
    qint16 OfflineRecordType() const { return m_offlineRecordType; }
    bool scanRunning() const { return m_scanRunning; }

    // The scan's controls: "Cihaz Ara", "İptal" (shown while a scan runs) and the probe
    // number. They sit in a row at the foot of the page's settings frame.
    QPushButton *cmdFindID;
    QPushButton *cmdCancelScan;
    QLabel *lblScan;

private:
    enum class AfterTest { LoadSettings, KeepPage };

    void togglePort(AfterTest after);
    bool ensureConnected(AfterTest after);
    // The transport the settings page selects.
    reader::Via via() const;
    // A settings read of device read into the page's values; no value when the reader gave
    // no settings block (result: the command's result, -1 for a reply that is no block).
    std::optional<ReaderSettings> readSettings(qint16 device, ReaderSettingsRules::ReplyExtent extent,
                                               qint16 &result);
    // A read into the page, with the database's user count and the pass type.
    void loadRead(const ReaderSettings &read);
    bool isActive(qint16 device) const;
    void refuse(const QString &message, QWidget *focus);
    QWidget *control(ReaderSettingsRules::Field field) const;
    void buildScanControls();

    SettingsPage &m_page;
    Devices &m_devices;
    reader::ReaderLink &m_link;
    reader::ReaderCommands &m_commands;
    Translator T;
    QLabel *m_status = nullptr;
    std::function<int()> m_userCount;
    bool m_fullRights = false;
    qint16 m_offlineRecordType = 1;
    bool ScanCancelRequested = false;
    bool m_scanRunning = false;
};
