#pragma once

#include "admin/records/counters/frmAccessCounter.h"
#include "suite/Devices.h"
#include "admin/login/LoginState.h"
#include "suite/MainData.h"
#include "platform/db/LockWait.h"
#include "reader/link/LinkSettings.h"
#include "reader/link/LinkView.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class BellCalendarPage;
class BellCalendarTransfer;
class DeviceList;
class DeviceSettingsOps;
class Language;
class LoginTable;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTableView;
class QTableWidget;
class RecordsPage;
class SettingsPage;
class GroupsPage;
class UsersPage;
class TransferButtons;
class PageSelection;
class frmReports;
class frmParameter;
class ReportDataEnvironment;
struct PrintedReport;
class SingleCommands;
struct ProgConfigRecord;

namespace reader {
class ReaderCommands;
class ReaderLink;
}

namespace platform::grid {
class RecordsetModel;
}

namespace platform::ui {
class BusyCursor;
class CloseHold;
}

// The main window of CardAdmin: the five-page tab strip, the device list, the device settings
// page with the link controls, the clock labels and the menus. Its load runs the start-up
// stages in their order (login included); closing it runs the shutdown and ends the program.
// It is the settings source and the display of the reader link.
class frmMain : public QMainWindow, public reader::LinkSettings, public reader::LinkView {
    Q_OBJECT
public:
    // The login stage: shows the login and tells whether the load may go on.
    using LoginHook = std::function<bool(Language &, LoginTable &, LoginState &, QWidget *)>;
    enum class LoadResult { Loaded, NoLogin, NoDatabase };
    static constexpr int PageCount = 5;
    // The users page is frSettings(2), tab 3; the records page frSettings(4), tab 5.
    static constexpr int UsersPageIndex = 2;
    static constexpr int RecordsPageIndex = 4;
    // A grid column's field name and width in twips.
    struct GridColumn {
        const char *name;
        int width;
    };

    frmMain(const QString &programFolder, Language &language, ProgConfigRecord &config,
            QWidget *parent = nullptr);
    ~frmMain() override;

    void setLoginHook(LoginHook hook) { m_loginHook = std::move(hook); }
    // How the load runs its long database work (a first start's columns on a table of many
    // users): aside while a window paints. WorkProgress::runAside unless set.
    using LoadAside = std::function<bool(const std::function<void()> &work)>;
    void setLoadAside(LoadAside aside) { m_loadAside = std::move(aside); }
    // The database stages of the load, once the main database is open.
    const class MainStartup *startup() const { return m_startup.get(); }

    // The whole load: stages 1 to 11 in their order.
    LoadResult Form_Load();
    // Stages 1 to 3, which a start runs while its splash is shown: false when the main database
    // or its login table cannot be used (said; the program ends).
    bool LoadBeforeLogin();
    // Stages 4 to 11, after LoadBeforeLogin.
    LoadResult LoadFromLogin();
    // On the first activation only: tab 1 selected.
    void Form_Activate();
    // The shutdown steps; the full set only when the load has read the device table.
    void Form_Unload();

    // The stages of the load.
    void LoadLayout();
    bool OpenMainDatabase();
    bool OpenLoginTables();
    bool LoginOperator();
    void OpenGroups();
    void OpenLookupTables();
    void OpenUsersAccess();
    void MigrateUsers();
    void OpenViews();
    void SetUpLinkControls();
    void LoadDeviceTable();

    // Handlers.
    void TabMain_Click();
    void ClockTimer_Timer();
    void cmdClose_Click();
    void mnuClose_Click();
    // The lookup-list windows; afterwards the lists that show their names are read again.
    void mnuKartTipleri_Click();
    void mnuDepartment_Click();
    void mnuBolum_Click();
    void mnuSirket_Click();
    void mnuChangeLanguage_Click(int Index);
    // The "Güncelle" buttons of the users and groups pages.
    void cmdRefresh_Click();
    void cmdRefreshGroup_Click();
    // The users grid's row moved: the user's record and rights follow it.
    void datUsersDisplay_MoveComplete();

    // Column widths, translated captions and the row-count labels of the grids.
    void FormatUsersGrid();
    void FormatGroupsGrid();
    void RefreshUsersAccessGrid();
    void FormatAccessDataGrid();
    // Rewrites the access-limit type names of TimeZoneIDs in the current language and
    // reopens TimeZoneIDsRecordset as an updatable recordset.
    void RewriteTimeZoneNames();

    // The Turkish names of the access-limit types 0..8, the keys of their translations.
    static const QStringList &timeZoneTypeNames();

    // LinkSettings.
    bool serialSelected() const override;
    int comPortIndex() const override;
    int baudIndex() const override;
    int parityIndex() const override;
    QString ipText() const override;
    QString tcpPortText() const override;
    QString deviceNumberText() const override;
    qint16 shownReader() const override;
    // LinkView.
    void showPortState(qint16 state) override;
    void showDeviceClock(const QString &text) override;

    MainData &data() { return m_data; }
    Devices &devices() { return m_devices; }
    LoginState &loginState() { return m_login; }
    reader::ReaderLink &link() { return *m_link; }
    SettingsPage *settingsPage() const { return m_settingsPage; }
    DeviceSettingsOps *settingsOps() const { return m_ops; }
    SingleCommands *singleCommands() const { return m_singleCommands; }
    BellCalendarPage *bellCalendarPage() const { return m_bellPage; }
    // The access-record tab: download, record count, viewers, backup and purge.
    RecordsPage *recordsPage() const { return m_recordsPage; }
    UsersPage *usersPage() const { return m_usersPage; }
    // What the users page holds unsaved is settled after asking; asked while another page is
    // shown, the question names the users page.
    bool settleUsersPage();
    GroupsPage *groupsPage() const { return m_groupsPage; }
    TransferButtons *transferButtons() const { return m_transfer; }
    // The report window ("Raporlar"): shown modally by the menu and the records page's
    // buttons; one object from its first showing on.
    void mnuReports_Click();
    void cmdReportLogs_Click(int Index);
    frmReports &reportsWindow();
    // "Personel Listesi": prints the personnel list.
    void cmdPrint_Click();
    // Where printed reports go; the print preview when empty (tests write PDF files).
    std::function<void(const PrintedReport &)> reportOutput;
    // The report window's person picker: a user ID, none when closed without a pick.
    std::optional<qint32> pickReportPerson();
    // Runs the picker in place of its modal showing (tests answer it).
    std::function<void(frmParameter &)> pickerHook;
    QPushButton *cmdPrint = nullptr;
    // The pass-counter window ("Geçiş Sayaç İşlemleri", "Tüm Sayaç İşlemleri") and the users
    // page's "Sayaç Oku"; the window is open while the pointer is set.
    void mnuAccessCounters_Click();
    void cmdDeleteAllAccessCounters_Click();
    void cmdReadSingleAccessCounter_Click();
    CounterContext counterContext();
    // The pass-counter window's user search: the picked user's ID, none when closed.
    std::optional<qint32> pickCounterUser();
    // Shows a person search over the users ("Personel Arama"): the picked ID or none.
    std::optional<qint32> pickPerson(frmParameter &dialog);
    frmAccessCounter *accessCounterWindow() const { return m_accessCounter; }
    // The pass-counter window is loaded: the reader shown goes into its label too.
    bool AccessCounterFormOpen() const { return !m_accessCounter.isNull(); }
    QPushButton *cmdReadSingleAccessCounter = nullptr;
    DeviceList *deviceList() const { return m_deviceList.get(); }
    bool FirstActivation() const { return m_firstActivation; }
    bool loadCompleted() const { return m_loadCompleted; }

    // Run flags of the pages (reset by the load and the tab strip).
    short NewRecord = 0;
    short NewRecordGr = 0;
    short UserEditing = 0;
    short TransferCancelFlag = 0;

    QTabBar *TabMain;
    std::array<QGroupBox *, PageCount> frSettings{};
    QTableWidget *FlexReader;
    QLabel *lblPCRTC;
    QLabel *lblDeviceRTC;
    QLabel *lblRecordCounter;
    QPushButton *cmdClose;
    QTimer ClockTimer;
    // The status line at the window's foot.
    QLabel *lblStatus;
    QProgressBar *PrBar;

    // The grids of the groups, users and records pages and their data controls.
    QTableView *grdRecordsGroups;
    QPushButton *cmdRefreshGroup;
    QTableView *grdRecords;
    QPushButton *cmdRefresh;
    QTableView *grdUsersAccess;
    QComboBox *cmbDeviceList;
    QTableView *grdAccessDatas;
    QLabel *lblRecordCount;
    platform::grid::RecordsetModel *datGroups;
    platform::grid::RecordsetModel *datUsersDisplay;
    platform::grid::RecordsetModel *datUsersAccess;
    platform::grid::RecordsetModel *datAccessDatas;

    QMenu *mnuFile;
    QAction *mnuAccessCounters;
    QAction *mnuReports;
    QAction *mnuClose;
    QMenu *mnuParameter;
    QAction *mnuKartTipleri;
    QAction *mnuDepartment;
    QAction *mnuBolum;
    QAction *mnuSirket;
    QMenu *mnuLang;
    std::array<QAction *, 11> mnuChangeLanguage{};

signals:
    // The shutdown has run: the program ends.
    void ended();
    // The login succeeded: the load goes on with the stages after it.
    void loggedIn();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildPages();
    void buildReaderPages();
    // The clock labels as wide as the widest date and time of the language.
    void fitClockLabels();
    void buildGroupsPage();
    void buildUsersPage();
    void keepDeviceListWidth(QWidget *central);
    // The device list's most width: its columns', the strip's or the clocks' below it.
    void pinDeviceListWidth();
    // The user and group transfer buttons on the users and groups pages.
    void buildTransfer();
    void buildRecordsPage();
    void bindGrids();
    // The access-record grid over its view, with its count and captions.
    void bindAccessDataGrid();
    // Widths and translated captions of a grid of users or access records.
    void formatRecordGrid(QTableView *grid, platform::grid::RecordsetModel &model,
                          std::span<const GridColumn> columns);
    // Passes the operator's rights to the pages' reader operations.
    void grantRights();
    void CheckLanguageMenu(int index);
    // Operators with view rights only find the operations that change a reader or the
    // database disabled.
    void applyRights();
    // While a database step waits for another program's lock, the status line says so.
    void showLockWait(int waitedMs);
    QString T(const QString &text) const;

    QString m_programFolder;
    // The page the tab strip shows (TabMain's index).
    int m_shownPage = 0;
    Language &m_language;
    ProgConfigRecord &m_config;
    MainData m_data;
    Devices m_devices;
    LoginState m_login;
    LoginHook m_loginHook;
    LoadAside m_loadAside;
    std::unique_ptr<class MainStartup> m_startup;
    std::unique_ptr<platform::ui::BusyCursor> m_busy;
    // The window owns the link: it stays open while any reader job runs.
    platform::ui::CloseHold *m_closeHold = nullptr;
    std::unique_ptr<reader::ReaderLink> m_link;
    std::unique_ptr<reader::ReaderCommands> m_commands;
    std::unique_ptr<DeviceList> m_deviceList;
    SettingsPage *m_settingsPage = nullptr;
    DeviceSettingsOps *m_ops = nullptr;
    SingleCommands *m_singleCommands = nullptr;
    BellCalendarPage *m_bellPage = nullptr;
    RecordsPage *m_recordsPage = nullptr;
    UsersPage *m_usersPage = nullptr;
    GroupsPage *m_groupsPage = nullptr;
    TransferButtons *m_transfer = nullptr;
    std::unique_ptr<PageSelection> m_transferSelection;
    std::unique_ptr<ReportDataEnvironment> m_reportEnvironment;
    frmReports *m_reports = nullptr;
    QPointer<frmAccessCounter> m_accessCounter;
    std::unique_ptr<BellCalendarTransfer> m_bellTransfer;
    QLabel *lblPCRTCCaption;
    QLabel *lblDeviceRTCCaption;
    bool m_firstActivation = false;
    bool m_loadCompleted = false;
    // The access-record grid is bound when the records page is first shown.
    bool m_accessDataGridBound = false;
    bool m_unloaded = false;
    QString m_statusBeforeLockWait;
    bool m_lockWaitShown = false;
    // The program's waits for another program's lock are said in the status line while the
    // window lives.
    std::unique_ptr<platform::db::LockWait::Observe> m_lockWaitObserve;
};
