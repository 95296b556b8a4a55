#pragma once

#include <QDialog>

#include <array>

class Language;
class MainData;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace platform::db {
class Connection;
class Recordset;
}

namespace platform::grid {
class RecordsetModel;
}

// The editor of one lookup list (departments, sections, companies, card types): the table in a
// grid, the current row's number (given by the database) and name, and New/Cancel, Save,
// Delete, Refresh and Close. One design for the four windows; Table says which.
class LookupTableForm : public QDialog {
    Q_OBJECT
public:
    enum class Table { Departmanlar, Bolumler, Sirketler, KartTipleri };
    // The differing values of one window.
    struct Setup;

    LookupTableForm(Table table, platform::db::Connection &db, const Language &language, QWidget *parent = nullptr);
    ~LookupTableForm() override;

    // Shows the window of a table modally and then reads the main window's copy of that table
    // again, so that the users page's lists offer the names as saved.
    static void showAndReread(Table table, MainData &data, const Language &language, bool fullRights,
                              QWidget *parent);

    // Operators without full rights can look but not change.
    void setFullRights(bool fullRights);

    bool AddMode = false;

    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdRefresh_Click();
    void cmdClose_Click();
    // The navigator's caption and the fields follow the current row.
    void datPrimaryRS_MoveComplete();

    std::array<QLabel *, 2> lblLabels{};
    std::array<QLineEdit *, 2> txtFields{};
    QPushButton *cmdAdd;
    QPushButton *cmdUpdate;
    QPushButton *cmdDelete;
    QPushButton *cmdRefresh;
    QPushButton *cmdClose;
    QTableView *grdRecords;
    platform::grid::RecordsetModel *datPrimaryRS;
    // The navigator: its caption and its four moves.
    QLabel *lblPosition;
    std::array<QPushButton *, 4> cmdMove{};

    platform::db::Recordset &recordset() { return *m_rs; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void browsing();
    void dropNewRow();
    QString T(const QString &text) const;

    const Setup &m_setup;
    const Language &m_language;
    std::unique_ptr<platform::db::Recordset> m_rs;
    // The database file, named when a save is refused.
    QString m_databasePath;
    bool m_fullRights = false;
};
