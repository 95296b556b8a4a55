#pragma once

#include "admin/devices/ReaderOperation.h"
#include "admin/devices/Translator.h"

#include <QWidget>

#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingsPage;

namespace platform::db {
class Recordset;
}

namespace reader {
class ReaderCommands;
class ReaderLink;
enum class Via;
}

// The single reader commands: the reader clock (set and read), the display message, the
// door and bell relays, and the erases of the reader's offline records, of all its users and
// of one user's pass counters. Each asks, opens the link when it is down, sends one request
// and reports the reader's answer. The clock, message and relay frames stand on the device
// settings page (this widget); the erase buttons stand on other pages, which take them.
class SingleCommands : public QWidget {
    Q_OBJECT
public:
    // ensureConnected: the connect-on-demand step; true when the link is open and the busy
    // state set.
    SingleCommands(SettingsPage &page, reader::ReaderLink &link, reader::ReaderCommands &commands,
                   std::function<bool()> ensureConnected, Translator translate = untranslated,
                   QWidget *parent = nullptr);

    // Operators without full rights find every command but the clock read disabled.
    void setFullRights(bool fullRights);
    // The window's status label.
    void setStatusLabel(QLabel *label) { m_operation.setStatusLabel(label); }
    // The personnel page's users (its current row is the current user).
    void setUsers(platform::db::Recordset *users) { m_users = users; }
    // Run before a command on the current user: false stops it (the page's pending edit was
    // not settled, or no saved user is shown).
    void setCurrentUserGuard(std::function<bool()> guard) { m_currentUserGuard = std::move(guard); }

    void cmdSendRTC_Click();
    void cmdReceiveRTC_Click();
    void cmdSendMessage_Click();
    void cmdTrigRelay_Click();
    void cmdTrigBell_Click();
    void cmdClearCounter_Click();
    void cmdDeleteAllUsers_Click();
    void cmdDeleteSingleAccessCounters_Click();

    // Frames of the settings page.
    QGroupBox *frRTC;
    QPushButton *cmdSendRTC;
    QPushButton *cmdReceiveRTC;
    QGroupBox *frLCDMessage;
    QLabel *lblMsg1;
    QLineEdit *txtMsg1;
    QLabel *lblMsg2;
    QLineEdit *txtMsg2;
    QLabel *lblMsgTime;
    QLineEdit *txtMsgTime;
    QPushButton *cmdSendMessage;
    QGroupBox *frOtherCommands;
    QPushButton *cmdTrigRelay;
    QPushButton *cmdTrigBell;

    // Buttons of other pages, hidden here until their page takes them: "Geçiş Hafızasını
    // Sil" (records page), "Cihazdan Sil", "Sayaç  Sil" and "Tüm Sayaç İşlemleri" (personnel
    // page; the last waits for the pass-counter window and stays disabled).
    QPushButton *cmdClearCounter;
    QPushButton *cmdDeleteAllUsers;
    QPushButton *cmdDeleteSingleAccessCounters;
    QPushButton *cmdDeleteAllAccessCounters;

private:
    using Call = std::function<int(reader::Via via)>;
    struct PlainCommand;

    void buildControls();
    // A command whose only argument is the reader: confirmation, call, outcome.
    void runPlain(const PlainCommand &command, qint16 device, const QString &questionPrefix = {});
    // Confirms, runs the call on an open link and shows its outcome.
    void confirmAndRun(const QString &question, const QString &success, const QString &failure,
                       const Call &call);
    // The busy state and the link around one call; no value when the link stayed down.
    std::optional<int> runOnLink(const Call &call);
    // The reader the settings page addresses (txtOldID; 0 when it holds no 16-bit number).
    qint16 pageDevice() const;
    qint16 currentDevice() const;
    void applyRights();

    SettingsPage &m_page;
    reader::ReaderCommands &m_commands;
    ReaderOperation m_operation;
    Translator T;
    platform::db::Recordset *m_users = nullptr;
    std::function<bool()> m_currentUserGuard;
    bool m_fullRights = false;
};
