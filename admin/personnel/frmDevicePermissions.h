#pragma once

#include "admin/personnel/GroupRights.h"

#include <QDialog>

#include <functional>

class Language;
class MainData;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// The group-wide rights window of the current group: the readers chosen in a list of all 255
// numbers replace the rights of every user of the group, or all their rights are deleted.
// Only the database changes; the readers learn the rights when the users are sent again.
class frmDevicePermissions : public QDialog {
    Q_OBJECT
public:
    frmDevicePermissions(MainData &data, const Language &language, QWidget *parent = nullptr);

    // Run after a change: the main window's rights grid shows its user's rows anew.
    void setRightsRefresh(std::function<void()> refresh) { m_refreshRights = std::move(refresh); }

    // The group list is empty: says so (the window is then not opened).
    static bool groupListEmpty(MainData &data, const Language &language);

    void cmdAddDeviceForAllPersonel_Click();
    void cmdDeletePermAllUsers_Click();
    void cmdClearList_Click();
    void cmdClose_Click();

    QLabel *lblGrupAdi;
    QListWidget *lstDeviceList;
    QCheckBox *chkInDeviceAll;
    QCheckBox *chkOutDeviceAll;
    QPushButton *cmdAddDeviceForAllPersonel;
    QPushButton *cmdDeletePermAllUsers;
    QPushButton *cmdClearList;
    QPushButton *cmdClose;

private:
    QVariant groupNumber() const;
    QString groupName() const;
    QString T(const QString &text) const;
    // Refreshes the rights shown elsewhere and says how the write went.
    void rightsWritten(const GroupRights::Result &result);

    MainData &m_data;
    const Language &m_language;
    std::function<void()> m_refreshRights;
};
