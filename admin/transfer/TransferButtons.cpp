/*
 * Builds the buttons of the two panels and leads each click through checks to one of five transfer
 * objects. A handler first tests the rights and, where the action depends on unsaved page content,
 * the pending flag or the page guards; only then does runJob ask for the link and call the
 * transfer object. The rights and pending flags decide both which buttons look enabled and which
 * handlers go on, so the two must stay in step. After a download the transfer objects call back
 * through refreshUsers, refreshGroups and the show-user callback, which do nothing until the
 * window has set them.
 */
#include "admin/transfer/TransferButtons.h"

#include "admin/transfer/GroupDownload.h"
#include "admin/transfer/GroupUpload.h"
#include "admin/transfer/UserDelete.h"
#include "admin/transfer/UserDownload.h"
#include "admin/transfer/UserUpload.h"
#include "reader/link/LinkJob.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The button has no parent here; it gets one when a layout installed on a panel or group box takes
// it in, and from then on that widget deletes it.
QPushButton *button(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    return b;
}

} // namespace

TransferButtons::TransferButtons(platform::db::Connection &db, platform::db::Recordset &users,
                                 ReaderSelection &selection, reader::ReaderLink &link,
                                 std::function<bool()> ensureConnected, TransferTranslator translate,
                                 QObject *parent)
    : QObject(parent)
{
    // The frame is made first because every transfer object below takes a reference to it. It is
    // also declared before them in the class, so it is destroyed after them.
    m_frame = std::make_unique<TransferFrame>(db, link, selection, std::move(ensureConnected),
                                              std::move(translate));
    // Must run before UserDownload is made: txtUserNumber has no value until the panels are built,
    // and the pointer is handed over below.
    buildPanels();
    m_userUpload = std::make_unique<UserUpload>(*m_frame, users);
    m_userDelete = std::make_unique<UserDelete>(*m_frame, users);
    m_userDownload = std::make_unique<UserDownload>(*m_frame, users, txtUserNumber);
    // The lambda goes through refreshUsers rather than taking a copy of m_refreshUsers, which is
    // still empty here; the window sets or replaces it later and the download then finds the
    // current one.
    m_userDownload->setRefresh([this] { refreshUsers(); });
    m_userDownload->setShowUser([this](qint64 id) {
        if (m_showUser)
            m_showUser(id);
    });
    m_groupUpload = std::make_unique<GroupUpload>(*m_frame);
    m_groupDownload = std::make_unique<GroupDownload>(*m_frame);
    m_groupDownload->setGroupsRefresh([this] { refreshGroups(); });
    m_groupDownload->setUsersRefresh([this] { refreshUsers(); });
    // A new QPushButton is enabled, so this call is what disables them all until the window grants
    // rights.
    setFullRights(false);
}

// A QPointer turns null when its widget is deleted, so a panel that went with its page is skipped
// here, a placed one is left to its parent, and only one without a parent is deleted.
TransferButtons::~TransferButtons()
{
    // The panels belong to the window that placed them; unplaced ones are ours.
    if (m_usersPanel && !m_usersPanel->parent())
        delete m_usersPanel;
    if (m_groupsPanel && !m_groupsPanel->parent())
        delete m_groupsPanel;
}

void TransferButtons::buildPanels()
{
    m_usersPanel = new QWidget;
    m_usersPanel->setObjectName(QStringLiteral("UserTransferPanel"));
    // A layout made with the panel as its argument is installed on it, and widgets added to it
    // become the panel's children.
    auto *users = new QVBoxLayout(m_usersPanel);
    users->setContentsMargins(0, 0, 0, 0);

    frUserListTransfer = new QGroupBox(QStringLiteral("Kullanıcı Listesi"));
    frUserListTransfer->setObjectName(QStringLiteral("frUserListTransfer"));
    cmdSendUserAll = button(QStringLiteral("cmdSendUserAll"), QStringLiteral("Gönder"));
    cmdReceiveUser = button(QStringLiteral("cmdReceiveUser"), QStringLiteral("Al"));
    lblUserNumber = new QLabel(QStringLiteral("Kullanıcı Sayısı:"));
    lblUserNumber->setObjectName(QStringLiteral("lblUserNumber"));
    // The download receives this edit itself, not the number in it, so the text here is only the
    // starting value.
    txtUserNumber = new QLineEdit(QStringLiteral("50"));
    txtUserNumber->setObjectName(QStringLiteral("txtUserNumber"));
    auto *list = new QGridLayout(frUserListTransfer);
    list->addWidget(cmdSendUserAll, 0, 0);
    list->addWidget(cmdReceiveUser, 0, 1);
    list->addWidget(lblUserNumber, 1, 0);
    list->addWidget(txtUserNumber, 1, 1);
    users->addWidget(frUserListTransfer);

    frSelectedUserTransfer = new QGroupBox(QStringLiteral("Seçilen Kullanıcı"));
    frSelectedUserTransfer->setObjectName(QStringLiteral("frSelectedUserTransfer"));
    cmdSendUserSelected = button(QStringLiteral("cmdSendUserSelected"), QStringLiteral("Gönder"));
    cmdReceiveUserSelected = button(QStringLiteral("cmdReceiveUserSelected"), QStringLiteral("Al"));
    cmdSelectedUserDelete = button(QStringLiteral("cmdSelectedUserDelete"), QStringLiteral("Cihazdan Sil"));
    auto *selected = new QGridLayout(frSelectedUserTransfer);
    selected->addWidget(cmdSendUserSelected, 0, 0);
    selected->addWidget(cmdReceiveUserSelected, 0, 1);
    // Row 1, column 0, spanning one row and two columns: the delete button lies under both buttons
    // of row 0.
    selected->addWidget(cmdSelectedUserDelete, 1, 0, 1, 2);
    users->addWidget(frSelectedUserTransfer);

    cmdSendAllUsersAllDevices = button(QStringLiteral("cmdSendAllUsersAllDevices"),
                                       QStringLiteral("Tüm Kullanıcıları Tüm Cihazlara Gönder"));
    users->addWidget(cmdSendAllUsersAllDevices);
    // The stretch takes the spare height, which keeps the groups of buttons together at the top.
    users->addStretch();

    m_groupsPanel = new QWidget;
    m_groupsPanel->setObjectName(QStringLiteral("GroupTransferPanel"));
    auto *groups = new QVBoxLayout(m_groupsPanel);
    groups->setContentsMargins(0, 0, 0, 0);
    cmdSendTimeZones = button(QStringLiteral("cmdSendTimeZones"),
                              QStringLiteral("Seçilen Cihaza Grupları Gönder"));
    cmdSendTimeZonesAllDevices = button(QStringLiteral("cmdSendTimeZonesAllDevices"),
                                        QStringLiteral("Tüm Cihazlar Grupları Gönder"));
    cmdEraseTimeZoneMemory = button(QStringLiteral("cmdEraseTimeZoneMemory"),
                                    QStringLiteral("Seçilen Cihaz Grup Hafızasını Sil"));
    cmdEraseTimeZoneMemoryAllDevices = button(QStringLiteral("cmdEraseTimeZoneMemoryAllDevices"),
                                              QStringLiteral("Tüm Cihazlar Grup Hafızasını Sil"));
    cmdReceiveTimeZones = button(QStringLiteral("cmdReceiveTimeZones"),
                                 QStringLiteral("Seçilen Cihazdan Grupları Al"));
    for (QPushButton *b : {cmdSendTimeZones, cmdSendTimeZonesAllDevices, cmdEraseTimeZoneMemory,
                           cmdEraseTimeZoneMemoryAllDevices, cmdReceiveTimeZones})
        groups->addWidget(b);
    groups->addStretch();

    // The one place where buttons meet handlers: a button added to a panel but not to this table
    // would click without effect.
    const std::pair<QPushButton *, void (TransferButtons::*)()> handlers[] = {
        {cmdSendUserAll, &TransferButtons::cmdSendUserAll_Click},
        {cmdSendUserSelected, &TransferButtons::cmdSendUserSelected_Click},
        {cmdSendAllUsersAllDevices, &TransferButtons::cmdSendAllUsersAllDevices_Click},
        {cmdReceiveUser, &TransferButtons::cmdReceiveUser_Click},
        {cmdReceiveUserSelected, &TransferButtons::cmdReceiveUserSelected_Click},
        {cmdSelectedUserDelete, &TransferButtons::cmdSelectedUserDelete_Click},
        {cmdSendTimeZones, &TransferButtons::cmdSendTimeZones_Click},
        {cmdSendTimeZonesAllDevices, &TransferButtons::cmdSendTimeZonesAllDevices_Click},
        {cmdEraseTimeZoneMemory, &TransferButtons::cmdEraseTimeZoneMemory_Click},
        {cmdEraseTimeZoneMemoryAllDevices, &TransferButtons::cmdEraseTimeZoneMemoryAllDevices_Click},
        {cmdReceiveTimeZones, &TransferButtons::cmdReceiveTimeZones_Click},
    };
    // With this object as the receiver, Qt drops the connections when it is destroyed; the buttons
    // may live on in the window's pages after that.
    for (const auto &[b, handler] : handlers)
        connect(b, &QPushButton::clicked, this, handler);
}

void TransferButtons::setDisplay(TransferDisplay display)
{
    m_frame->setDisplay(std::move(display));
}

void TransferButtons::setFullRights(bool fullRights)
{
    m_fullRights = fullRights;
    enableButtons();
}

void TransferButtons::setNewUserPending(bool pending)
{
    m_newUserPending = pending;
    enableButtons();
}

// Called after either flag changes, since the second group depends on both. With full rights and a
// new user pending, the eight buttons of the first loop are enabled and the three of the second
// are not.
void TransferButtons::enableButtons()
{
    // The window may move the buttons out of the panels: each is named here.
    for (QPushButton *b : {cmdSendUserAll, cmdReceiveUser, cmdSendAllUsersAllDevices, cmdSendTimeZones,
                           cmdSendTimeZonesAllDevices, cmdEraseTimeZoneMemory,
                           cmdEraseTimeZoneMemoryAllDevices, cmdReceiveTimeZones})
        b->setEnabled(m_fullRights);
    for (QPushButton *b : {cmdSendUserSelected, cmdReceiveUserSelected, cmdSelectedUserDelete})
        b->setEnabled(m_fullRights && !m_newUserPending);
}

void TransferButtons::setSelectedUserSave(std::function<bool()> save)
{
    // Copied to the upload first and moved to the delete last; the other way round the upload
    // would get an emptied function.
    m_userUpload->setSaveShownUser(save);
    m_userDelete->setSaveShownUser(std::move(save));
}

bool TransferButtons::maySendSelectedUser() const
{
    return m_fullRights && !m_newUserPending;
}

// The guard stands last because it may ask the operator something: without full rights it is not
// run. With no guard set, the rights alone decide.
bool TransferButtons::mayChangeUsers()
{
    return m_fullRights && (!m_usersGuard || m_usersGuard());
}

bool TransferButtons::mayUseGroups()
{
    return m_fullRights && (!m_groupsGuard || m_groupsGuard());
}

bool TransferButtons::mayActOnSelectedUser()
{
    // The pending flag is tested first, so the guard is not run while a new user is being entered.
    return !m_newUserPending && mayChangeUsers();
}

void TransferButtons::refreshUsers()
{
    if (m_refreshUsers)
        m_refreshUsers();
}

void TransferButtons::refreshGroups()
{
    if (m_refreshGroups)
        m_refreshGroups();
}

// Every handler changes a reader or the database: view-only operators are refused. What
// acts on users first settles the users page, so what goes is what is shown and stored; the
// one-user send and delete do it after their own question, which is the only one they ask. Each
// runs as the main window's reader job: while another window's job holds the link it is
// refused.

void TransferButtons::runJob(const std::function<void()> &handler)
{
    // The job must be a named local, so that it lives until the handler has returned; a temporary
    // would be gone before the transfer began.
    const reader::LinkJob job(m_frame->link());
    if (!job.granted())
        return m_frame->message(m_frame->T(reader::LinkJob::inUseText()));
    // By now the caller's checks have passed, so a page guard has already settled its page before
    // the link is asked for.
    handler();
}

void TransferButtons::cmdSendUserAll_Click()
{
    if (mayChangeUsers())
        runJob([this] { m_userUpload->cmdSendUserAll_Click(); });
}

void TransferButtons::cmdSendUserSelected_Click()
{
    if (maySendSelectedUser())
        runJob([this] { m_userUpload->cmdSendUserSelected_Click(); });
}

void TransferButtons::cmdSendAllUsersAllDevices_Click()
{
    if (mayChangeUsers())
        runJob([this] { m_userUpload->cmdSendAllUsersAllDevices_Click(); });
}

void TransferButtons::cmdReceiveUser_Click()
{
    if (mayChangeUsers())
        runJob([this] { m_userDownload->cmdReceiveUser_Click(); });
}

void TransferButtons::cmdReceiveUserSelected_Click()
{
    // Unlike the one-user send and delete, which test only the two flags, this runs the users
    // guard before the download starts.
    if (mayActOnSelectedUser())
        runJob([this] { m_userDownload->cmdReceiveUserSelected_Click(); });
}

void TransferButtons::cmdSelectedUserDelete_Click()
{
    if (maySendSelectedUser())
        runJob([this] { m_userDelete->cmdSelectedUserDelete_Click(); });
}

void TransferButtons::cmdSendTimeZones_Click()
{
    if (mayUseGroups())
        runJob([this] { m_groupUpload->cmdSendTimeZones_Click(); });
}

void TransferButtons::cmdSendTimeZonesAllDevices_Click()
{
    if (mayUseGroups())
        runJob([this] { m_groupUpload->cmdSendTimeZonesAllDevices_Click(); });
}

void TransferButtons::cmdEraseTimeZoneMemory_Click()
{
    // Rights alone are tested for the two erase commands; no page guard runs here, so unsaved
    // edits raise no question at this point.
    if (m_fullRights)
        runJob([this] { m_groupUpload->cmdEraseTimeZoneMemory_Click(); });
}

void TransferButtons::cmdEraseTimeZoneMemoryAllDevices_Click()
{
    if (m_fullRights)
        runJob([this] { m_groupUpload->cmdEraseTimeZoneMemoryAllDevices_Click(); });
}

void TransferButtons::cmdReceiveTimeZones_Click()
{
    // Both choices are members of the same type, so the reference binds to the chosen one without
    // a copy.
    const std::function<bool()> &usersGuard = m_usersGuardFromGroups ? m_usersGuardFromGroups : m_usersGuard;
    // The group download refreshes both the groups and the users, so both pages must be settled.
    // The groups guard comes first; when it refuses, the users guard is not asked.
    if (mayUseGroups() && (!usersGuard || usersGuard()))
        runJob([this] { m_groupDownload->cmdReceiveTimeZones_Click(); });
}
