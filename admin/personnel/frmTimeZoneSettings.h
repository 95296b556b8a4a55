#pragma once

#include <QDialog>

#include <array>

class Language;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace platform::db {
class Recordset;
}

// The access-limit editor: the fields of one limit type of the current row of the group list
// ("G") or the user list ("U"). The panel shown follows the type chosen on the main window,
// saved or not. Ticks go into the row at once, typed values when they are left or on Close;
// Close writes the row unless it is a new row, which the page's Save writes with its limit.
class frmTimeZoneSettings : public QDialog {
    Q_OBJECT
public:
    static constexpr int TextCount = 10;
    static constexpr int CheckCount = 39;
    // txtFields(9), the extra hours, and the most the toolbar gives.
    static constexpr int ExtraHoursIndex = 9;
    static constexpr int MaxExtraHours = 8;

    // databasePath: the file the row is written to, named when a write is refused.
    frmTimeZoneSettings(platform::db::Recordset &row, const QString &databasePath, const Language &language,
                        QWidget *parent = nullptr);

    // "G": the row is a group's; "U": a user's.
    QString Tag;
    // A new row is pending (NewRecordGr / NewRecord): Close writes nothing.
    void setNewRowPending(bool pending) { m_newRowPending = pending; }
    // Operators without full rights can look but not change.
    void setFullRights(bool fullRights);
    // Shows the panel of a limit type; 0, 7, Null and unknown types show none.
    void showPanelFor(const QVariant &type);

    void cmdClose_Click();
    void cmdSelectAll_Click();
    void cmdCancelAll_Click();
    void TBarHInsert_ButtonClick(int index);
    void dtStart_CloseUp();
    void dtEnd_CloseUp();

    // The column each field shows.
    static QString textColumn(int index);
    static QString checkColumn(int index);

    QGroupBox *frTwoDate;
    QGroupBox *frTwoHour;
    QGroupBox *frWeekly;
    QGroupBox *frMonthly;
    QGroupBox *frMultiHourAllow;
    std::array<QLineEdit *, TextCount> txtFields{};
    std::array<QCheckBox *, CheckCount> chkFields{};
    QDateEdit *dtStart;
    QDateEdit *dtEnd;
    QToolBar *TBarHInsert;
    QPushButton *cmdSelectAll;
    QPushButton *cmdCancelAll;
    QPushButton *cmdClose;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildControls();
    void showRow();
    // Typed values into the row; false, after the message when report is set, when one is refused.
    bool storeTexts(bool report);
    void storeCheck(int index);
    QString T(const QString &text) const;

    platform::db::Recordset &m_row;
    const QString m_databasePath;
    const Language &m_language;
    bool m_newRowPending = false;
    bool m_fullRights = false;
    bool m_showing = false;
};
