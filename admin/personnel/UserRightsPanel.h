#pragma once

#include <QGroupBox>

#include <functional>
#include <optional>

class Language;
class MainData;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTableView;

namespace platform::db {
enum class Reason;
}

namespace platform::grid {
class RecordsetModel;
}

// The rights frame of the users page: the entry and exit rights of the current user on each
// reader (one UsersAccess row per user and reader; no row means both off). The grid shows the
// user's rows; the device list and the two boxes show the grid's current row and feed add
// and save. Every change is written at once and touches the current user's rows only.
class UserRightsPanel : public QGroupBox {
    Q_OBJECT
public:
    // The user the buttons act on: ID and Kart ID as Users stores them.
    struct User {
        QVariant id;
        QVariant cardId;
    };
    using CurrentUser = std::function<std::optional<User>()>;

    UserRightsPanel(MainData &data, const Language &language, QWidget *parent = nullptr);

    void setCurrentUser(CurrentUser currentUser) { m_currentUser = std::move(currentUser); }
    // Operators without full rights see the four buttons disabled.
    void setFullRights(bool fullRights);
    // While a new user is entered there is no user to act on: the four buttons rest.
    void setNewUserPending(bool pending);

    // The rights view holds the rows of this user only (a null ID: none), bound to the grid.
    void OpenUserRightsView(const QVariant &userId);
    // Column widths, captions and the yes/no texts of the grid.
    void RefreshUsersAccessGrid();

    void cmdAddDevice_Click();
    void cmdUpdateUDevice_Click();
    void cmdDeleteDevice_Click();
    void cmdDeleteDevicesAll_Click();
    // The view's current row into the device list and the boxes.
    void datUsersAccess_MoveComplete();

    platform::grid::RecordsetModel *datUsersAccess;
    QTableView *grdUsersAccess;
    QComboBox *cmbDeviceList;
    QCheckBox *chkInput;
    QCheckBox *chkOutput;
    QPushButton *cmdAddDevice;
    QPushButton *cmdUpdateUDevice;
    QPushButton *cmdDeleteDevice;
    QPushButton *cmdDeleteDevicesAll;

private:
    // The reader chosen in the device list, 1..255.
    int chosenDevice() const;
    // The current user when the view holds his rows; none otherwise (a new user being
    // entered, no user), and then nothing is changed.
    std::optional<User> shownUser() const;
    void enableButtons();
    // A write of the rights view refused: dropped from the view, the reason said; the device
    // list and the boxes keep what was chosen.
    void refused();
    // "Kayıt silinemedi: <database file> (<why>)".
    void tellNotDeleted(platform::db::Reason reason);
    // The rights view read again after a write, on the row of this device (0: the first row).
    void rereadOn(int device);
    void reopen();
    QString T(const QString &text) const;

    MainData &m_data;
    const Language &m_language;
    CurrentUser m_currentUser;
    QVariant m_userId;
    bool m_fullRights = false;
    bool m_newUserPending = false;
};
