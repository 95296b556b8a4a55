#pragma once

#include "admin/transfer/TransferFrame.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class GroupDownload;
class GroupUpload;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class UserDelete;
class UserDownload;
class UserUpload;

namespace platform::db {
class Connection;
class Recordset;
}

namespace reader {
class ReaderLink;
}

// The transfer buttons of the main window and their Click handlers: users and groups to one
// reader or to every active reader, users and groups back from a reader, a user deleted on a
// reader, the group memory of one or all readers erased. The buttons stand in two panels that
// the window places on its users and groups pages.
class TransferButtons : public QObject {
    Q_OBJECT
public:
    // users: UsersRecordset, whose current row is the selected user. selection: the window's
    // reader choice. ensureConnected: the connect toggle when the link is down.
    TransferButtons(platform::db::Connection &db, platform::db::Recordset &users,
                    ReaderSelection &selection, reader::ReaderLink &link,
                    std::function<bool()> ensureConnected, TransferTranslator translate = {},
                    QObject *parent = nullptr);
    ~TransferButtons() override;

    void setDisplay(TransferDisplay display);
    // Operators without full rights find the buttons disabled and the handlers refuse.
    void setFullRights(bool fullRights);
    // Re-reads the users lists and grid (after a download); shows one user in the editor.
    void setUsersRefresh(std::function<void()> refresh) { m_refreshUsers = std::move(refresh); }
    void setShowUser(std::function<void(qint64 id)> show) { m_showUser = std::move(show); }
    // Re-reads the groups list and grid (after a group download).
    void setGroupsRefresh(std::function<void()> refresh) { m_refreshGroups = std::move(refresh); }
    // Run before a transfer that acts on the selected user or re-reads the users lists: the
    // users page settles what its panel holds unsaved; false stops the transfer.
    void setUsersGuard(std::function<bool()> guard) { m_usersGuard = std::move(guard); }
    // The users guard as asked from the groups page (the group download), whose question
    // names the users page; the users guard when not set.
    void setUsersGuardFromGroupsPage(std::function<bool()> guard) { m_usersGuardFromGroups = std::move(guard); }
    // The one-user send and the one-user delete on a reader ask only their own question; on
    // Yes this saves what the users page shows unsaved (false: refused, nothing is sent).
    void setSelectedUserSave(std::function<bool()> save);
    // The same for the groups page, before the groups are sent or received.
    void setGroupsGuard(std::function<bool()> guard) { m_groupsGuard = std::move(guard); }
    // A new user is being entered and not saved: the buttons for the selected user are
    // disabled and their handlers do nothing.
    void setNewUserPending(bool pending);

    // Panels for the users page and the groups page; children of nothing until placed.
    QWidget *usersPanel() const { return m_usersPanel; }
    QWidget *groupsPanel() const { return m_groupsPanel; }

    TransferFrame &frame() { return *m_frame; }

    void cmdSendUserAll_Click();
    void cmdSendUserSelected_Click();
    void cmdSendAllUsersAllDevices_Click();
    void cmdReceiveUser_Click();
    void cmdReceiveUserSelected_Click();
    void cmdSelectedUserDelete_Click();
    void cmdSendTimeZones_Click();
    void cmdSendTimeZonesAllDevices_Click();
    void cmdEraseTimeZoneMemory_Click();
    void cmdEraseTimeZoneMemoryAllDevices_Click();
    void cmdReceiveTimeZones_Click();

    // Users page.
    QGroupBox *frUserListTransfer;
    QPushButton *cmdSendUserAll;
    QPushButton *cmdReceiveUser;
    QLabel *lblUserNumber;
    QLineEdit *txtUserNumber;
    QGroupBox *frSelectedUserTransfer;
    QPushButton *cmdSendUserSelected;
    QPushButton *cmdReceiveUserSelected;
    QPushButton *cmdSelectedUserDelete;
    QPushButton *cmdSendAllUsersAllDevices;
    // Groups page.
    QPushButton *cmdSendTimeZones;
    QPushButton *cmdSendTimeZonesAllDevices;
    QPushButton *cmdEraseTimeZoneMemory;
    QPushButton *cmdEraseTimeZoneMemoryAllDevices;
    QPushButton *cmdReceiveTimeZones;

private:
    // Runs a Click handler as the main window's reader job.
    void runJob(const std::function<void()> &handler);
    void buildPanels();
    void refreshUsers();
    void refreshGroups();
    void enableButtons();
    // Full rights, and what the users page holds settled.
    bool mayChangeUsers();
    // The same, and a saved user selected.
    bool mayActOnSelectedUser();
    // Full rights and a saved user selected; the action settles the panel after its question.
    bool maySendSelectedUser() const;
    // Full rights, and what the groups page holds settled.
    bool mayUseGroups();

    std::unique_ptr<TransferFrame> m_frame;
    std::unique_ptr<UserUpload> m_userUpload;
    std::unique_ptr<UserDelete> m_userDelete;
    std::unique_ptr<UserDownload> m_userDownload;
    std::unique_ptr<GroupUpload> m_groupUpload;
    std::unique_ptr<GroupDownload> m_groupDownload;
    // Guarded: the window that places a panel deletes it with its page.
    QPointer<QWidget> m_usersPanel;
    QPointer<QWidget> m_groupsPanel;
    bool m_fullRights = false;
    bool m_newUserPending = false;
    std::function<bool()> m_usersGuard;
    std::function<bool()> m_usersGuardFromGroups;
    std::function<bool()> m_groupsGuard;
    std::function<void()> m_refreshUsers;
    std::function<void(qint64)> m_showUser;
    std::function<void()> m_refreshGroups;
};
