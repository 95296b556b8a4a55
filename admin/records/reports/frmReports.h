#pragma once

#include "admin/records/reports/ReportDatabase.h"
#include "admin/records/reports/ReportPrinter.h"
#include "admin/records/reports/ReportQueries.h"
#include "admin/records/reports/ReportStatement.h"
#include "platform/db/Recordset.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Language;
class MainData;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabBar;
class QTableView;
class QTimeEdit;

namespace platform::db {
class Connection;
}

namespace platform::grid {
class RecordsetModel;
}

// The report window: the access report and the presence report on two tabs, over the main
// database or a backup file, with their filters, grids and print buttons. One object lives
// from its first showing to the end of the program: every showing builds the controls anew
// (the load), while the last statements and results and the report connection stay.
class frmReports : public QDialog {
    Q_OBJECT
public:
    frmReports(MainData &data, const Language &language, ReportDataEnvironment &environment,
               QWidget *parent = nullptr);
    ~frmReports() override;

    // The user picker: the picked user's ID, none when closed without a pick.
    std::function<std::optional<qint32>()> pickUser;
    // The main window's busy state around a report run or a print.
    std::function<void(bool busy)> setBusy;
    // Where the print buttons send their report; the print preview when not set.
    ReportOutput output;

    // Loads the window and shows it modally until it is closed.
    int showModal();

    void Form_Load();
    void Form_Activate();
    void TabReport_Click();
    void opsDBType_Click(int Index);
    void cmdSelectDB_Click();
    void chkAllDates_Click();
    void chkTwoDate_Click();
    void chkTwoHour_Click();
    void cmbSearchCriter_Click();
    void cmdAra_Click();
    void cmdClose_Click(int Index);
    void FormatReportGrids();
    void cmdMakeReport_Click();
    void cmdMakeReportG_Click();
    void cmdPrint_Click();
    void cmdPrintReportG_Click();

    // Window-level values: they outlive the controls.
    bool FirstActivatePending = false;
    ReportStatement AccessReportSql;
    ReportStatement PresenceReportSql;
    std::unique_ptr<platform::db::Recordset> AccessReportResult;
    std::unique_ptr<platform::db::Recordset> PresenceReportResult;
    std::unique_ptr<platform::db::Recordset> ReportGroupList;
    std::unique_ptr<platform::db::Recordset> ReportCompanyList;
    std::unique_ptr<platform::db::Recordset> ReportSectionList;
    std::unique_ptr<platform::db::Recordset> ReportDepartmentList;
    std::unique_ptr<platform::db::Recordset> ReportCardTypeList;
    std::unique_ptr<platform::db::Recordset> ReportPersonList;

    // The connection the access report's result reads its rows on; none before a run.
    const platform::db::Connection *accessResultConnection() const { return m_accessRows.get(); }

    // The filters as the controls set them now.
    ReportQueries::AccessFilter accessFilter() const;
    ReportQueries::PresenceFilter presenceFilter() const;

    // Controls, built by every load.
    QTabBar *TabReport = nullptr;
    QGroupBox *Frame9 = nullptr;
    QLabel *lblCurrentDB = nullptr;
    std::array<QRadioButton *, 2> opsDBType{};
    QPushButton *cmdSelectDB = nullptr;
    std::array<QGroupBox *, 2> frReports{};

    QCheckBox *chkAllPersonel = nullptr;
    QLabel *lblPersonelAdi = nullptr;
    QPushButton *cmdAra = nullptr;
    QCheckBox *chkAllDates = nullptr;
    QCheckBox *chkTwoDate = nullptr;
    QDateEdit *dateStart = nullptr;
    QDateEdit *dateEnd = nullptr;
    QCheckBox *chkTwoHour = nullptr;
    QTimeEdit *dtHourStart = nullptr;
    QTimeEdit *dtHourEnd = nullptr;
    QCheckBox *chkAllGruplar = nullptr;
    QComboBox *cmbGroupR = nullptr;
    QCheckBox *chkAllSirketler = nullptr;
    QComboBox *cmbSirketR = nullptr;
    QCheckBox *chkAllBolumler = nullptr;
    QComboBox *cmbBolumR = nullptr;
    QCheckBox *chkAllDepartmanlar = nullptr;
    QComboBox *cmbDepartmanR = nullptr;
    QCheckBox *chkAllKartTipleri = nullptr;
    QComboBox *cmbKartTipiR = nullptr;
    QCheckBox *chkAllTypes = nullptr;
    std::array<QRadioButton *, 2> opsType{};
    QCheckBox *chkAllStations = nullptr;
    QComboBox *cmbStation = nullptr;
    QLabel *lblRecordCount = nullptr;
    QComboBox *cmbSearchCriter = nullptr;
    QPushButton *cmdMakeReport = nullptr;
    QPushButton *cmdPrint = nullptr;
    std::array<QPushButton *, 2> cmdClose{};
    QTableView *grdReports = nullptr;

    std::array<QRadioButton *, 2> opsGG{};
    QDateEdit *dateGelmeyen = nullptr;
    QCheckBox *chkAllGruplarG = nullptr;
    QComboBox *cmbGroupG = nullptr;
    QCheckBox *chkAllSirketlerG = nullptr;
    QComboBox *cmbSirketG = nullptr;
    QCheckBox *chkAllBolumlerG = nullptr;
    QComboBox *cmbBolumG = nullptr;
    QCheckBox *chkAllDepartmanlarG = nullptr;
    QComboBox *cmbDepartmanG = nullptr;
    QCheckBox *chkAllKartTipleriG = nullptr;
    QComboBox *cmbKartTipiG = nullptr;
    QLabel *lblRecordCountG = nullptr;
    QPushButton *cmdMakeReportG = nullptr;
    QPushButton *cmdPrintReportG = nullptr;
    QTableView *grdReportsG = nullptr;

    // The grids' data sources.
    platform::grid::RecordsetModel *datReports = nullptr;
    platform::grid::RecordsetModel *datReportsG = nullptr;

    // Under the pages: how far a report's query, reading or drawing has come, while it runs.
    QProgressBar *prgReport = nullptr;

public slots:
    // Refused while a report's query or reading runs: the window takes no input then.
    void reject() override;
    // Closing lets go of the results' copies (their temporary files); the last access
    // result's column names stay for the next showing's sort list.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct LookupList;
    void buildControls();
    void buildAccessPage(QWidget *page);
    void buildPresencePage(QWidget *page);
    void openLists();
    // An all-box and the controls it disables while ticked.
    void governs(QCheckBox *box, std::initializer_list<QWidget *> controls);
    // A lookup combo that moves its list when the operator picks a row.
    void bindCombo(QComboBox *combo, LookupList &list);
    // The main database, or the backup the window names, for a run; tells the operator when
    // the backup does not open.
    ReportConnectionChoice chooseSource();
    void print(bool access);
    // Why a result could not be made, sorted or read: the file (the database, or the
    // temporary folder its copy is written in) and the reason; no path for work refused while
    // other work ran, which was said as it was refused.
    struct Failure {
        QString path;
        platform::db::Reason reason = platform::db::Reason::None;
    };
    // Runs a report's statement into a new result on a connection of its own, its rows copied
    // once, and counts it, off the window's thread. Made, it replaces result and rows (the
    // replaced copy freed there too) and the grid shows it; else result, rows and the grid stay
    // as they were, and the failure is given.
    std::optional<Failure> makeResult(std::unique_ptr<platform::db::Recordset> &result,
                                      std::shared_ptr<platform::db::Connection> &rows,
                                      platform::grid::RecordsetModel &grid, const ReportConnectionChoice &source,
                                      const ReportStatement &statement);
    // Sorts a report's result by a column it has (the grid showing it follows): the rows its run
    // read, in its copy, off the window's thread; nothing when it is sorted so already. A sort
    // that fails keeps the order, and the failure is given.
    std::optional<Failure> sortResult(platform::db::Recordset &result, platform::grid::RecordsetModel &grid,
                                      const QString &column);
    // The file a result's failure is said with: a read-only report connection writes only its
    // temporary folder, so a write refused is that folder's.
    Failure failureOf(const platform::db::Recordset &result, const QString &databasePath) const;
    void sayFailure(const QString &failed, const Failure &failure);
    // Frees a result and the connection its copy lives on (the copy's temporary file).
    static void release(std::unique_ptr<platform::db::Recordset> &result,
                        std::shared_ptr<platform::db::Connection> &rows);
    // Runs work on a thread of its own while the window waits for it with its controls
    // disabled, painted and showing the bar at least every quarter second. A wait there for
    // another program's lock is told to the program on this thread.
    // False, said and not run, while other work aside runs.
    [[nodiscard]] bool runAside(const std::function<void()> &work);
    void beginBusy();
    void endBusy();
    QString T(const QString &text) const;
    QString mainDatabasePath() const;

    MainData &m_data;
    const Language &m_language;
    ReportDataEnvironment &m_environment;
    QWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    std::vector<std::unique_ptr<LookupList>> m_lists;
    // The databases of the last results: a backup's connection lives as long as its result.
    std::optional<ReportConnectionChoice> m_accessSource;
    std::optional<ReportConnectionChoice> m_presenceSource;
    // The connections the two results read their rows on.
    std::shared_ptr<platform::db::Connection> m_accessRows;
    std::shared_ptr<platform::db::Connection> m_presenceRows;
    // The column names of the last access result, offered by the next showing's sort list.
    QStringList m_accessColumns;
    bool m_working = false;
};
