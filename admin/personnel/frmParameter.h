#pragma once

#include <QDialog>
#include <QVariant>

#include <functional>

class Language;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace platform::db {
class Recordset;
}

namespace platform::grid {
class RecordsetModel;
}

// The record picker: the caller hands it an open recordset, fills the field list with the
// columns that may be searched (their names shown in the current language or plain) and names
// the columns it wants back; the operator sorts by a column, searches it for a value (Enter)
// and picks a row. OK tells the caller how it ended: 1 picked, 2 "Kapat", 0 closed otherwise.
class frmParameter : public QDialog {
    Q_OBJECT
public:
    explicit frmParameter(const Language &language, QWidget *parent = nullptr);

    // The caller's recordset, shown by the grid; the window only moves, sorts and reads it.
    void setRecordset(platform::db::Recordset *recordset);
    // The recordset is on a connection of its own, which no other window uses: its sorts and
    // searches run off the window's thread while the window paints its bar, however many rows
    // they pass (a search by a column no index orders).
    void setWorkAside(bool aside) { m_workAside = aside; }

    short OK = 0;
    QString ReturnITEMName, ReturnITEMName2, ReturnITEMName3, ReturnITEMName4;
    QVariant ReturnITEMValue, ReturnITEMValue2, ReturnITEMValue3, ReturnITEMValue4;
    // The caller's window Tag; the dialog never reads it.
    QString Tag;

    // Sorts by the column of the chosen field-list item.
    void cmbSearchCriter_Click();
    // Searches the chosen column for the value, from the first row.
    void txtSearchText_Enter();
    void cmdSelect_Click();
    void cmdClose_Click();

    platform::grid::RecordsetModel *datSearch;
    QTableView *grdSearch;
    QComboBox *cmbSearchCriter;
    QLineEdit *txtSearchText;
    QPushButton *cmdSelect;
    QPushButton *cmdClose;
    // Shown while a sort or a search runs aside.
    QProgressBar *prgSearch;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The table's name of the column a field-list item stands for.
    QString chosenColumn() const;
    // Runs work on the recordset: aside (the grid letting go of its rows and the strip taking
    // no input meanwhile) when the recordset's connection is its own, else here.
    void onRecordset(const std::function<void()> &work);
    QString T(const QString &text) const;

    const Language &m_language;
    bool m_workAside = false;
};
