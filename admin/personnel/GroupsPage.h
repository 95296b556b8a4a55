#pragma once

#include "admin/personnel/RowGuard.h"

#include <QWidget>

#include <array>
#include <functional>

class Language;
class MainData;
class QBoxLayout;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace platform::grid {
class RecordsetModel;
}

// The groups page of the main window: the grid of the access groups and a panel over the
// current group (number, name, pass count, limit type) with New/Cancel, Save, Delete, the next
// free number, Refresh and the access-limit editor. Group 0, the personal group, is never
// deleted and never saved from the panel. The panel's values go into the row when it is saved
// or left; what would leave or use the group first settles what was typed (RowGuard).
class GroupsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxGroupNo = 255;

    // newRecordGr: the main window's flag NewRecordGr (-1 while a new group is pending).
    GroupsPage(MainData &data, const Language &language, short &newRecordGr, QWidget *parent = nullptr);

    void setFullRights(bool fullRights);
    // Run after a group was saved or deleted: the users lists show group names.
    void setUsersReread(std::function<void()> reread) { m_usersReread = std::move(reread); }
    // Run before a group is saved or deleted, which re-reads the users lists: the users page
    // settles what its panel holds unsaved; false stops the save or the delete.
    void setUsersGuard(std::function<bool()> guard) { m_usersGuard = std::move(guard); }
    // Run after the group-wide rights window changed rights: the users page's rights grid.
    void setRightsRefresh(std::function<void()> refresh) { m_rightsRefresh = std::move(refresh); }
    // A button of other commands (transfer, records) placed in the page's command column.
    void addCommandButton(QPushButton *button);
    // A panel of other commands (the transfer buttons) placed in the same column.
    void addCommandWidget(QWidget *widget);

    // Translated captions of the grid's two columns; the other columns hidden.
    void FormatGroupsGrid();
    // The limit type chosen in the type list (Null when none).
    QVariant chosenLimitType() const;
    bool isAdding() const { return NewRecordGr == -1; }
    // Before another action re-reads the groups list or uses the groups (a send, a download,
    // the language switch): what the panel holds unsaved is saved with Save's checks or
    // dropped, after asking. False: the action does not run.
    bool settlePendingEdit();
    // The groups list read again (no question: settle first).
    void reread();

    void cmdAddGroup_Click();
    void cmdUpdateGroup_Click();
    void cmdDeleteGroup_Click();
    void cmdRefreshGroup_Click();
    void cmdGrupNoAta_Click();
    void cmdFindGroup_Click();
    void cmdGroupTimeZoneSettings_Click();
    void cmdDevicePermissions_Click();

    platform::grid::RecordsetModel *datGroups;
    QTableView *grdRecordsGroups;
    // txtGFields(0..2): Grup No, Grup Adi, Gecis Sayisi.
    std::array<QLineEdit *, 3> txtGFields{};
    QComboBox *cmbTimeZoneID;
    QPushButton *cmdAddGroup;
    QPushButton *cmdUpdateGroup;
    QPushButton *cmdDeleteGroup;
    QPushButton *cmdGrupNoAta;
    QPushButton *cmdRefreshGroup;
    QPushButton *cmdFindGroup;
    QPushButton *cmdGroupTimeZoneSettings;
    QPushButton *cmdDevicePermissions;

private:
    // "Gruplar okunamadı: <database file> (<why>)".
    void tellGroupsUnread();
    void buildControls();
    void showRow();
    bool storePanel();
    // Save after its question: checks, write, the users lists read again. False when nothing
    // was written (refused, said why; or the number 0, which is never saved from here).
    bool saveRow();
    void markEdited();
    // The current row holds changes not yet written (the access-limit editor's).
    bool rowChanged() const;
    // Those changes written; false, after saying why, when refused.
    bool writeEditorChanges();
    void enterAddMode();
    void leaveAddMode();
    // Drops the pending changes of the current row (a new row goes).
    void discardRow();
    // Another group holds this number.
    bool numberTaken(int number);
    QString T(const QString &text) const;

    MainData &m_data;
    const Language &m_language;
    short &NewRecordGr;
    QBoxLayout *m_commandColumn = nullptr;
    std::function<void()> m_usersReread;
    std::function<bool()> m_usersGuard;
    std::function<void()> m_rightsRefresh;
    bool m_fullRights = false;
    bool m_showing = false;
    bool m_edited = false; // the panel holds values the row does not
    RowGuard m_guard;
};
