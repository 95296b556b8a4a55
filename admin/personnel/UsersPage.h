#pragma once

#include "admin/personnel/RowGuard.h"

#include <QList>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <utility>

class Language;
class MainData;
class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class UserRightsPanel;

namespace platform::db {
class Recordset;
enum class Reason;
}

namespace platform::grid {
class RecordsetModel;
}

namespace reader {
class ReaderCommands;
class ReaderLink;
}

// The users page of the main window: the grid of the users view beside an edit panel over
// the current row of the users recordset, with New/Cancel, Save, Delete, Refresh, the next
// free ID, the card last shown to the current reader, the personal access limit of group 0
// and the rights frame. The panel follows the grid's user by ID. The panel's values go into
// the row when it is saved or left; a save the database refuses says why. Every action that
// leaves the shown user or uses him first settles what the panel holds (RowGuard).
class UsersPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxUserID = 60000;

    // The reader side of "Son Kartı Oku": the main window's link and commands, its connect
    // step (true when the link is open, busy state set), the transport and the reader chosen.
    struct ReaderAccess {
        reader::ReaderLink *link = nullptr;
        reader::ReaderCommands *commands = nullptr;
        std::function<bool()> ensureConnected;
        std::function<bool()> serialSelected;
        std::function<qint16()> currentDevice;
    };

    // newRecord, userEditing: the main window's flags NewRecord and UserEditing (-1 / 0).
    UsersPage(MainData &data, const Language &language, short &newRecord, short &userEditing,
              QWidget *parent = nullptr);

    void setFullRights(bool fullRights);
    void setReaderAccess(ReaderAccess access) { m_reader = std::move(access); }
    // The label that shows the number of users (on another page).
    void setTotalLabel(QLabel *label) { m_total = label; }
    // A button of other commands (transfer, records) placed in the page's command buttons,
    // two a row.
    void addCommandButton(QPushButton *button);
    // A panel of other commands (the transfer buttons) placed above those buttons.
    void addCommandWidget(QWidget *widget);
    UserRightsPanel *rights() const { return m_rights; }

    // Row count label, column widths and translated captions of the users grid.
    void FormatUsersGrid();
    // The lookup lists of the panel filled again from their recordsets.
    void fillLookupLists();
    // Shows the user with this ID in the grid and the panel; false, the shown user kept, when
    // there is none.
    bool showUser(const QVariant &id);
    // The rights grid shows the rows of the grid's user as they now stand.
    void reopenRights();
    // The main tab changed: a pending new row is dropped and the page returns to browsing.
    void discardNewRow();
    // Where an action that settles the panel was started: on another page the question names
    // this one ("Kullanıcı Ayarları"), so the operator knows which typing it means.
    enum class AskedFrom { UsersPage, AnotherPage };
    // Before another action re-reads the users lists or acts on the shown user: what the panel
    // holds unsaved is saved with Save's checks or dropped, after asking. False: the action
    // does not run (the operator cancelled, or the save was refused and he was told why).
    bool settlePendingEdit(AskedFrom from = AskedFrom::UsersPage);
    // For an action on the shown user whose own question the operator has answered Yes (a
    // send, a delete on a reader): what the panel shows unsaved is saved with Save's checks,
    // without a second question. False: the save was refused and he was told why.
    bool saveShownUser();
    // The users lists read again, on the user shown (no question: settle first); users that
    // cannot be read are said, the lists and the panel left as they are.
    void reread();
    bool isAdding() const;

    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdLastID_Click();
    void cmdGetLastCard_Click();
    void cmdFind_Click();
    void cmbGroup_Click();
    void cmdGroupTimeZoneSettings_Click();
    // The users view moved: the edit list, the panel and the rights follow its user.
    void datUsersDisplay_MoveComplete();

signals:
    // New was clicked (true) or the new row was saved, dropped or cancelled (false).
    void addModeChanged(bool adding);

public:
    platform::grid::RecordsetModel *datUsersDisplay;
    QTableView *grdRecords;
    // txtFields(1..5): ID, Kart ID, Adi, Soyadi, Sifre (index 0 unused).
    std::array<QLineEdit *, 6> txtFields{};
    QComboBox *cmbDepartman;
    QComboBox *cmbBolum;
    QComboBox *cmbKartTipi;
    QComboBox *cmbSirket;
    QComboBox *cmbGroup;
    QLabel *lblIndividualGroup;
    QLabel *lblTimeZoneIDUAC;
    QComboBox *cmbTimeZoneIDUAC;
    QLabel *lblAccessCountUAC;
    QLineEdit *txtAccessCountUAC;
    QLabel *lblAccessCountHint;
    QPushButton *cmdGroupTimeZoneSettings;
    QPushButton *cmdAdd;
    QPushButton *cmdUpdate;
    QPushButton *cmdDelete;
    QPushButton *cmdRefresh;
    QPushButton *cmdFind;
    QPushButton *cmdLastID;
    QPushButton *cmdGetLastCard;

private:
    struct Binding;
    void buildControls();
    // The current row of the users recordset into the panel.
    void showRow();
    void showPersonalLimit(const QVariant &group);
    // The panel's values into the current row; false, after saying why, when one is refused.
    bool storePanel();
    // Save's checks on the panel: the ID in 1..60000 (else said, focus on it), a blank
    // password becomes 0. False when refused.
    bool checkPanel();
    enum class Written { Yes, Duplicate, Refused };
    // The panel into the row and the row written; a renumbered user's rights move with him in
    // the same transaction. failure: what to tell the operator (empty when already told).
    Written writeRow(QString &failure);
    // Save after its question: checks, write, the lists read again on the saved user. A
    // duplicate key is dropped when dropDuplicate (the Save button), else the edit stays.
    bool saveRow(bool dropDuplicate);
    // The guard's save: on a move the row is only written, otherwise saved as by Save.
    bool savePending(RowGuard::Way way);
    void dropPending();
    // The grid's user could not be read: the grid and the panel stay on the user shown (the
    // users list at usersPosition), and the operator is told why when the read failed.
    void keepShownUser(const platform::db::Recordset &unread, int usersPosition);
    // The users recordset and view on the user with this ID (or their first rows).
    void positionOn(const QVariant &id);
    // Lookup lists, users recordset and view read again, on the user with this ID; false,
    // after saying why, when they could not be read (held past the wait: the lists untouched).
    bool rereadAll(const QVariant &id);
    // One read of the users table; false, with why, when it fails.
    bool usersReadable(platform::db::Reason *why);
    // reread() without its message: false, with why, when the users could not be read.
    bool rereadLists(platform::db::Reason *why);
    // "Kullanıcı okunamadı: <database file> (<why>)".
    void tellUnread(platform::db::Reason reason);
    // The users recordset read again, on the user with this ID (or a new row), the panel
    // showing what it showed and the row holding what was set in it (keepSetValues): what was
    // entered stays to be saved.
    void rereadUsers(const QVariant &id, bool adding);
    // What the current row holds unwritten (the panel's values and the access-limit editor's),
    // kept until the row is read anew for the new row (adding) or the user with this ID.
    void keepSetValues(bool adding, const QVariant &id);
    // The values kept for this row set in it again; one the row does not take is said.
    void setKeptValues(bool adding, const QVariant &id);
    void enterAddMode();
    void leaveAddMode();
    void markEdited();
    // The current row holds changes not yet written (the access-limit editor's).
    bool rowChanged() const;
    QVariant shownUserId() const;
    QString T(const QString &text) const;

    MainData &m_data;
    const Language &m_language;
    short &NewRecord;
    short &UserEditing;
    UserRightsPanel *m_rights;
    QGridLayout *m_commandGrid = nullptr;
    QBoxLayout *m_widgetColumn = nullptr;
    QLabel *m_total = nullptr;
    ReaderAccess m_reader;
    RowGuard m_guard;
    bool m_fullRights = false;
    bool m_edited = false;  // the panel holds values the row does not
    bool m_showing = false; // the panel is being filled from the row
    bool m_following = false; // the view is being moved by the page itself
    int m_syncedRow = 0;      // the view's position of the user the panel follows
    struct KeptValues {
        bool adding = false;
        QVariant id;
        QList<std::pair<QString, QVariant>> values;
    };
    KeptValues m_kept; // the row's values while its write is refused and it is read again
};
