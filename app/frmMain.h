#pragma once

#include "app/Devices.h"
#include "app/LoginState.h"
#include "app/MainData.h"
#include "reader/link/LinkSettings.h"
#include "reader/link/LinkView.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class DeviceList;
class Language;
class LoginTable;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QTableWidget;
class SettingsPage;
struct ProgConfigRecord;

namespace reader {
class ReaderLink;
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

    frmMain(const QString &programFolder, Language &language, ProgConfigRecord &config,
            QWidget *parent = nullptr);
    ~frmMain() override;

    void setLoginHook(LoginHook hook) { m_loginHook = std::move(hook); }

    // The whole load: stages 1 to 11 in their order.
    LoadResult Form_Load();
    // On the first activation only: tab 1 selected.
    void Form_Activate();
    // The shutdown steps; the full set only when the load has read the device table.
    void Form_Unload();

    // The stages of the load.
    void LoadLayout();
    bool OpenMainDatabase();
    void OpenLoginTables();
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
    void mnuChangeLanguage_Click(int Index);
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
    // LinkView.
    void showLinkState(const QString &labelText, const QColor &labelColour,
                       const QString &buttonText) override;
    void showDeviceClock(const QString &text) override;
    QString translate(const QString &turkish) const override;

    MainData &data() { return m_data; }
    Devices &devices() { return m_devices; }
    LoginState &loginState() { return m_login; }
    reader::ReaderLink &link() { return *m_link; }
    SettingsPage *settingsPage() const { return m_settingsPage; }
    DeviceList *deviceList() const { return m_deviceList.get(); }
    bool FirstActivation() const { return m_firstActivation; }
    bool loadCompleted() const { return m_loadCompleted; }

    // Run flags of the pages (reset by the load and the tab strip).
    short NewRecord = 0;
    short NewRecordGr = 0;
    short UserEditing = 0;
    short ScanCancelRequested = 0;
    short TransferCancelFlag = 0;

    QTabBar *TabMain;
    std::array<QGroupBox *, PageCount> frSettings{};
    QTableWidget *FlexReader;
    QLabel *lblPCRTC;
    QLabel *lblDeviceRTC;
    QLabel *lblRecordCounter;
    QPushButton *cmdClose;
    QTimer ClockTimer;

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

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildMenus();
    void buildPages();
    void CheckLanguageMenu(int index);
    // Operators with view rights only find the operations that change a reader or the
    // database disabled.
    void applyRights();
    QString T(const QString &text) const;

    QString m_programFolder;
    Language &m_language;
    ProgConfigRecord &m_config;
    MainData m_data;
    Devices m_devices;
    LoginState m_login;
    LoginHook m_loginHook;
    std::unique_ptr<class MainStartup> m_startup;
    std::unique_ptr<reader::ReaderLink> m_link;
    std::unique_ptr<DeviceList> m_deviceList;
    SettingsPage *m_settingsPage = nullptr;
    QLabel *lblPCRTCCaption;
    QLabel *lblDeviceRTCCaption;
    bool m_firstActivation = false;
    bool m_loadCompleted = false;
    bool m_unloaded = false;
};
