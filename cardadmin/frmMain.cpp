#include "platform/ui/FormTranslation.h"
#include "cardadmin/frmMain.h"

#include "admin/devices/BellCalendarPage.h"
#include "admin/devices/BellCalendarTransfer.h"
#include "admin/devices/DeviceList.h"
#include "admin/devices/DeviceSettingsOps.h"
#include "admin/devices/OptionArray.h"
#include "admin/devices/SettingsPage.h"
#include "admin/devices/SingleCommands.h"
#include "suite/Language.h"
#include "admin/login/LoginTable.h"
#include "cardadmin/MainStartup.h"
#include "suite/ProgConfig.h"
#include "admin/login/frmPassword.h"
#include "platform/clock/Clock.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <span>

using platform::db::Recordset;
using platform::grid::RecordsetModel;

namespace {

constexpr int twips(int value)
{
    return value / 15;
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// Where every page frame stands while it is the visible one.
constexpr int PageLeft = 2550;
constexpr int PageTop = 1350;
constexpr int PageWidth = 11655;
constexpr int PageHeight = 9150;

const QString DateTimeFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

using GridColumn = frmMain::GridColumn;

constexpr GridColumn UsersColumns[] = {
    {"ID", 450},        {"Kart ID", 850}, {"Adi", 1000},      {"Soyadi", 1000}, {"Grup Adi", 850},
    {"Sirket", 800},    {"Bolum", 800},   {"Departman", 900}, {"Kart Tipi", 700}};
constexpr GridColumn AccessDataColumns[] = {
    {"ID", 500},         {"Kart ID", 900},   {"Adi", 1100},        {"Soyadi", 1100},
    {"Grup Adi", 950},   {"Sirket", 950},    {"Bolum", 950},       {"Departman", 950},
    {"Kart Tipi", 750},  {"Gecis Tipi", 450}, {"Cihaz ID", 450},   {"Tarih", 1450}};
constexpr GridColumn UsersAccessColumns[] = {{"ID", 600}, {"Kart ID", 950}, {"Giris", 500}, {"Cikis", 500}};
constexpr const char *UsersAccessCaptions[] = {"Kart ID", "Giris", "Cikis"};
constexpr const char *GroupsCaptions[] = {"Grup No", "Grup Adi"};

// The widths of the columns the grid's recordset has; a missing column is passed over.
void setColumnWidths(QTableView *grid, const RecordsetModel &model, std::span<const GridColumn> columns)
{
    const Recordset *rs = model.recordset();
    if (!rs)
        return;
    for (const GridColumn &column : columns) {
        const int index = rs->fieldIndex(QString::fromUtf8(column.name));
        if (index >= 0 && index < model.columnCount())
            grid->horizontalHeader()->resizeSection(index, twips(column.width));
    }
}

// A data control: the model that binds a grid to a recordset.
RecordsetModel *dataControl(QObject *owner, const QString &name)
{
    auto *model = new RecordsetModel(owner);
    model->setObjectName(name);
    return model;
}

QTableView *readOnlyGrid(QWidget *parent, const QString &name, RecordsetModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    model->attachView(grid);
    return grid;
}

} // namespace

frmMain::frmMain(const QString &programFolder, Language &language, ProgConfigRecord &config,
                 QWidget *parent)
    : QMainWindow(parent),
      m_programFolder(programFolder),
      m_language(language),
      m_config(config),
      m_data(programFolder),
      m_loginHook(&frmPassword::runLoginStage)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kordane TQ-200 RFID Okuyucu Konfigürasyon V3.0"));

    m_link = std::make_unique<reader::ReaderLink>(programFolder, *this, *this, this);
    m_commands = std::make_unique<reader::ReaderCommands>(*m_link);
    buildMenus();
    buildPages();
    connect(&m_data.UsersView, &Recordset::moveComplete, this,
            &frmMain::datUsersDisplay_MoveComplete);

    ClockTimer.setInterval(1000);
    connect(&ClockTimer, &QTimer::timeout, this, &frmMain::ClockTimer_Timer);
    ClockTimer.start();
}

frmMain::~frmMain() = default;

QString frmMain::T(const QString &text) const
{
    return m_language.Translate(text);
}

void frmMain::buildMenus()
{
    auto action = [](QMenu *menu, const QString &name, const QString &caption) {
        auto *item = new QAction(caption, menu);
        item->setObjectName(name);
        menu->addAction(item);
        return item;
    };
    auto menu = [this](const QString &name, const QString &caption) {
        QMenu *m = menuBar()->addMenu(caption);
        m->setObjectName(name);
        return m;
    };

    mnuFile = menu(QStringLiteral("mnuFile"), QStringLiteral("Dosya"));
    mnuAccessCounters =
        action(mnuFile, QStringLiteral("mnuAccessCounters"), QStringLiteral("Geçiş Sayaç İşlemleri"));
    mnuReports = action(mnuFile, QStringLiteral("mnuReports"), QStringLiteral("Raporlar"));
    mnuClose = action(mnuFile, QStringLiteral("mnuClose"), QStringLiteral("Programı Kapat"));

    mnuParameter = menu(QStringLiteral("mnuParameter"), QStringLiteral("Parametre"));
    mnuKartTipleri =
        action(mnuParameter, QStringLiteral("mnuKartTipleri"), QStringLiteral("Görev Tipleri"));
    mnuDepartment =
        action(mnuParameter, QStringLiteral("mnuDepartment"), QStringLiteral("Departman Girişleri"));
    mnuBolum = action(mnuParameter, QStringLiteral("mnuBolum"), QStringLiteral("Bölüm Girişleri"));
    mnuSirket = action(mnuParameter, QStringLiteral("mnuSirket"), QStringLiteral("Şirket Girişleri"));

    // The pass-counter and report windows and the lookup-list windows are not part of this
    // build yet: their items stay disabled.
    for (QAction *item : {mnuAccessCounters, mnuReports, mnuKartTipleri, mnuDepartment, mnuBolum,
                          mnuSirket})
        item->setEnabled(false);
    connect(mnuClose, &QAction::triggered, this, &frmMain::mnuClose_Click);

    mnuLang = menu(QStringLiteral("mnuLang"), QStringLiteral("Dil"));
    const QStringList languages = {
        QStringLiteral("Türkçe"),  QStringLiteral("English"),    QStringLiteral("Arabic"),
        QStringLiteral("Bosnian"), QStringLiteral("Macedonian"), QStringLiteral("Albanian"),
        QStringLiteral("Spanish"), QStringLiteral("Polish"),     QStringLiteral("Romanian"),
        QStringLiteral("Russian"), QStringLiteral("Bahasa Melayu")};
    for (int i = 0; i < int(mnuChangeLanguage.size()); ++i) {
        QAction *item = action(mnuLang, QStringLiteral("mnuChangeLanguage"), languages.at(i));
        item->setProperty("index", i);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, i] { mnuChangeLanguage_Click(i); });
        mnuChangeLanguage[i] = item;
    }
}

void frmMain::buildPages()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);

    auto named = [](auto *widget, const QString &name) {
        widget->setObjectName(name);
        return widget;
    };

    TabMain = named(new QTabBar(central), QStringLiteral("TabMain"));
    for (const QString &caption :
         {QStringLiteral("Cihaz Ayarları"), QStringLiteral("Geçiş Grupları"),
          QStringLiteral("Kullanıcı Ayarları"), QStringLiteral("Zil Takvimi"),
          QStringLiteral("Geçiş Verileri ve Raporlar")})
        TabMain->addTab(caption);
    TabMain->setExpanding(false);
    TabMain->setGeometry(twipsRect(PageLeft, 1005, PageWidth, 345));
    connect(TabMain, &QTabBar::currentChanged, this, [this] { TabMain_Click(); });

    const QStringList frameCaptions = {
        QStringLiteral("Cihaz Ayarları"), QStringLiteral("Geçiş Grupları"),
        QStringLiteral("Stand-Alone Kullanıcı Ayarları"), QStringLiteral("Zil Takvimi"),
        QStringLiteral("Geçiş Verileri ve Raporlar")};
    for (int i = 0; i < PageCount; ++i) {
        frSettings[i] = named(new QGroupBox(frameCaptions.at(i), central),
                              QStringLiteral("frSettings"));
        frSettings[i]->setProperty("index", i);
        frSettings[i]->setGeometry(twipsRect(PageLeft, PageTop, PageWidth, PageHeight));
        frSettings[i]->hide();
    }

    FlexReader = named(new QTableWidget(central), QStringLiteral("FlexReader"));
    FlexReader->setGeometry(twipsRect(60, PageTop, 2430, 6300));
    m_deviceList = std::make_unique<DeviceList>(
        FlexReader, m_devices, [this](const QString &text) { return T(text); });

    m_settingsPage = new SettingsPage(m_devices, m_programFolder,
                                      [this](const QString &text) { return T(text); });
    m_settingsPage->setDeviceList(m_deviceList.get());
    auto *pageLayout = new QVBoxLayout(frSettings[0]);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    pageLayout->addWidget(m_settingsPage);
    // The link controls stand in the window's top band, above the tab strip.
    QWidget *linkPanel = m_settingsPage->linkPanel();
    linkPanel->setParent(central);
    linkPanel->move(0, 0);
    linkPanel->show();
    connect(m_settingsPage, &SettingsPage::linkResetRequested, this, [this] {
        m_link->ClosePort();
        m_link->setPortState(2);
        m_link->ShowPortState(2);
    });
    connect(m_settingsPage, &SettingsPage::deviceShown, this,
            [this](int deviceId) { m_link->setLastConnectedID(qint16(deviceId)); });
    // The lock box enables the locked controls; rights still hold afterwards.
    connect(m_settingsPage->chkChangeSettings, &QCheckBox::toggled, this, [this] { applyRights(); });

    auto label = [central, &named](const QString &name, const QString &caption, const QRect &at) {
        QLabel *l = named(new QLabel(caption, central), name);
        l->setGeometry(at);
        return l;
    };
    lblPCRTCCaption = label(QStringLiteral("lblPCRTCCaption"), QStringLiteral("PC Saati:"),
                            twipsRect(60, 7740, 2430, 270));
    lblPCRTC = label(QStringLiteral("lblPCRTC"), QString(), twipsRect(60, 8010, 2430, 270));
    lblDeviceRTCCaption = label(QStringLiteral("lblDeviceRTCCaption"),
                                QStringLiteral("Cihaz Saati:"), twipsRect(60, 8370, 2430, 270));
    lblDeviceRTC = label(QStringLiteral("lblDeviceRTC"), QString(), twipsRect(60, 8640, 2430, 270));
    lblRecordCounter =
        label(QStringLiteral("lblRecordCounter"), QString(), twipsRect(60, 9000, 2430, 270));
    for (QLabel *l : {lblPCRTC, lblDeviceRTC})
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));

    cmdClose = named(new QPushButton(QStringLiteral("Kapat"), central), QStringLiteral("cmdClose"));
    cmdClose->setGeometry(twipsRect(60, 9750, 2430, 450));
    connect(cmdClose, &QPushButton::clicked, this, &frmMain::cmdClose_Click);

    // The status line at the window's foot.
    lblStatus = label(QStringLiteral("lblStatus"), QString(), twipsRect(60, 10560, 8400, 285));
    PrBar = named(new QProgressBar(central), QStringLiteral("PrBar"));
    PrBar->setGeometry(twipsRect(8580, 10560, 5625, 285));
    PrBar->hide();

    buildReaderPages();
    buildGroupsPage();
    buildUsersPage();
    buildRecordsPage();
    fitPages();
}

void frmMain::fitPages()
{
    // The pages are as tall as the device page needs with this system's fonts, at least
    // their designed height; the status line and the window follow them.
    const int pageHeight = qMax(twips(PageHeight), frSettings[0]->minimumSizeHint().height());
    for (QGroupBox *frame : frSettings)
        frame->resize(twips(PageWidth), pageHeight);
    const int foot = twips(PageTop) + pageHeight + 4;
    lblStatus->move(lblStatus->x(), foot);
    PrBar->move(PrBar->x(), foot);
    m_contentHeight = qMax(twips(11100), foot + PrBar->height() + 4);
}

void frmMain::buildReaderPages()
{
    const Translator translate = [this](const QString &text) { return T(text); };
    m_ops = new DeviceSettingsOps(*m_settingsPage, m_devices, *m_link, *m_commands, translate, this);
    m_ops->connectPageButtons();
    m_ops->setStatusLabel(lblStatus);
    m_ops->setUserCount([this] { return qMax(0, m_data.UsersRecordset.recordCount()); });
    auto ensure = [this] { return m_ops->EnsureConnected(); };

    // The single commands stand beside the settings frame on the device page.
    m_singleCommands =
        new SingleCommands(*m_settingsPage, *m_link, *m_commands, ensure, translate, frSettings[0]);
    m_singleCommands->setUsers(&m_data.UsersRecordset);
    m_singleCommands->setStatusLabel(lblStatus);
    frSettings[0]->layout()->addWidget(m_singleCommands);
    static_cast<QVBoxLayout *>(frSettings[0]->layout())->addStretch();

    m_bellPage = new BellCalendarPage(m_data.MainConnection, m_data.ZilTakvimiRecordset, frSettings[3]);
    auto *bellLayout = new QVBoxLayout(frSettings[3]);
    bellLayout->setContentsMargins(4, 4, 4, 4);
    bellLayout->addWidget(m_bellPage);
    m_bellTransfer = std::make_unique<BellCalendarTransfer>(m_data.MainConnection, *m_settingsPage,
                                                            *m_link, *m_commands, ensure, translate);
    m_bellTransfer->setStatusLabel(lblStatus);
    m_bellTransfer->setProgress([this](int value, int maximum, bool visible) {
        PrBar->setMaximum(maximum);
        PrBar->setValue(value);
        PrBar->setVisible(visible);
    });
    m_bellPage->setTransfer(m_bellTransfer.get());
}

void frmMain::buildGroupsPage()
{
    QGroupBox *page = frSettings[1];
    datGroups = dataControl(this, QStringLiteral("datGroups"));
    datGroups->setRecordset(&m_data.GroupsRecordset);
    grdRecordsGroups = readOnlyGrid(page, QStringLiteral("grdRecordsGroups"), datGroups);
    grdRecordsGroups->setGeometry(twipsRect(120, 300, 11400, 7800));
    cmdRefreshGroup = new QPushButton(QStringLiteral("Güncelle"), page);
    cmdRefreshGroup->setObjectName(QStringLiteral("cmdRefreshGroup"));
    cmdRefreshGroup->setGeometry(twipsRect(120, 8250, 1500, 375));
    connect(cmdRefreshGroup, &QPushButton::clicked, this, &frmMain::cmdRefreshGroup_Click);
}

void frmMain::buildUsersPage()
{
    QGroupBox *page = frSettings[2];
    datUsersDisplay = dataControl(this, QStringLiteral("datUsersDisplay"));
    grdRecords = readOnlyGrid(page, QStringLiteral("grdRecords"), datUsersDisplay);
    grdRecords->setGeometry(twipsRect(120, 300, 8025, 4800));

    // The page's buttons, in a column beside the users grid.
    cmdRefresh = new QPushButton(QStringLiteral("Güncelle"), page);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    connect(cmdRefresh, &QPushButton::clicked, this, &frmMain::cmdRefresh_Click);
    int top = 300;
    for (QPushButton *button :
         {cmdRefresh, m_singleCommands->cmdDeleteAllUsers,
          m_singleCommands->cmdDeleteSingleAccessCounters,
          m_singleCommands->cmdDeleteAllAccessCounters}) {
        button->setParent(page);
        button->setGeometry(twipsRect(8325, top, 3150, 375));
        button->show();
        top += 450;
    }

    auto *rights = new QGroupBox(QStringLiteral("Bu Kullanıcı İçin Cihaz İzinleri:"), page);
    rights->setObjectName(QStringLiteral("frUsersAccess"));
    rights->setGeometry(twipsRect(120, 5250, 8025, 3750));
    datUsersAccess = dataControl(this, QStringLiteral("datUsersAccess"));
    datUsersAccess->setRecordset(&m_data.UsersAccessRecordset);
    grdUsersAccess = readOnlyGrid(rights, QStringLiteral("grdUsersAccess"), datUsersAccess);
    grdUsersAccess->setGeometry(twipsRect(120, 300, 4500, 3300));
    auto *caption = new QLabel(QStringLiteral("Cihaz No:"), rights);
    caption->setObjectName(QStringLiteral("lblDeviceList"));
    caption->setGeometry(twipsRect(4800, 330, 1200, 285));
    cmbDeviceList = new QComboBox(rights);
    cmbDeviceList->setObjectName(QStringLiteral("cmbDeviceList"));
    cmbDeviceList->setGeometry(twipsRect(6000, 300, 1200, 345));
}

void frmMain::buildRecordsPage()
{
    QGroupBox *page = frSettings[4];
    datAccessDatas = dataControl(this, QStringLiteral("datAccessDatas"));
    grdAccessDatas = readOnlyGrid(page, QStringLiteral("grdAccessDatas"), datAccessDatas);
    grdAccessDatas->setGeometry(twipsRect(120, 300, 11400, 7200));
    auto *caption = new QLabel(QStringLiteral("Kayıt Sayısı:"), page);
    caption->setObjectName(QStringLiteral("lblRecordCountCaption"));
    caption->setGeometry(twipsRect(120, 7620, 1500, 285));
    lblRecordCount = new QLabel(page);
    lblRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
    lblRecordCount->setGeometry(twipsRect(1680, 7620, 1500, 285));

    QPushButton *clear = m_singleCommands->cmdClearCounter;
    clear->setParent(page);
    clear->setGeometry(twipsRect(120, 8100, 2700, 375));
    clear->show();
}

// ---- The load ----

frmMain::LoadResult frmMain::Form_Load()
{
    LoadLayout();
    if (!OpenMainDatabase())
        return LoadResult::NoDatabase;
    OpenLoginTables();
    if (!LoginOperator())
        return LoadResult::NoLogin;
    grantRights();
    OpenGroups();
    OpenLookupTables();
    OpenUsersAccess();
    MigrateUsers();
    OpenViews();
    SetUpLinkControls();
    LoadDeviceTable();
    m_loadCompleted = true;
    return LoadResult::Loaded;
}

void frmMain::LoadLayout()
{
    m_firstActivation = true;
    UserEditing = 0;
    resize(twips(14325), m_contentHeight + menuBar()->sizeHint().height());
    cmbDeviceList->clear();
    for (int device = 1; device <= 255; ++device)
        cmbDeviceList->addItem(QString::number(device));
    cmbDeviceList->setCurrentIndex(0);
    NewRecord = 0;
    NewRecordGr = 0;
    grdRecords->resize(twips(8025), grdRecords->height());
}

bool frmMain::OpenMainDatabase()
{
    m_startup = std::make_unique<MainStartup>(m_data, m_language);
    return m_startup->openConnection();
}

void frmMain::OpenLoginTables()
{
    m_startup->openLoginTables();
}

bool frmMain::LoginOperator()
{
    LoginTable table(m_data.ProgInitRecordset);
    return m_loginHook && m_loginHook(m_language, table, m_login, this);
}

void frmMain::OpenGroups()
{
    m_startup->openGroups();
}

void frmMain::OpenLookupTables()
{
    m_startup->openLookupTables();
}

void frmMain::OpenUsersAccess()
{
    m_startup->openUsersAccess();
}

void frmMain::MigrateUsers()
{
    m_startup->migrateUsers();
}

void frmMain::OpenViews()
{
    m_startup->openViews();
    bindGrids();
}

void frmMain::bindGrids()
{
    FormatGroupsGrid();
    RefreshUsersAccessGrid();

    Recordset &view = m_data.UsersView;
    datUsersDisplay->setRecordset(&view);
    FormatUsersGrid();
    if (view.state() == 1)
        m_settingsPage->lblTotalPersonel->setText(QString::number(view.recordCount()));
    view.moveFirst();

    datAccessDatas->setRecordset(&m_data.AccessDatasView);
    FormatAccessDataGrid();
}

void frmMain::SetUpLinkControls()
{
    lblPCRTC->clear();
    lblDeviceRTC->clear();
    lblRecordCounter->clear();
    m_link->createSocket();
    TransferCancelFlag = 0;
    m_settingsPage->FillLinkLists();
    frSettings[0]->move(twips(PageLeft), twips(PageTop));
    frSettings[0]->show();
    m_deviceList->FormatHeader();
}

void frmMain::LoadDeviceTable()
{
    m_devices.load(m_programFolder);
    m_deviceList->FillDeviceListGrid();
    m_settingsPage->applySettingsLock(false);
    m_settingsPage->setCurrentDeviceId(1);
    m_settingsPage->setLastConnectedId(1);
    m_settingsPage->txtOldID->setText(QStringLiteral("1"));
    m_settingsPage->txtNewID->setText(QStringLiteral("1"));
    m_settingsPage->ShowDeviceSettings(1);
    m_deviceList->setCurrentDevice(1);
    CheckLanguageMenu(m_language.languageIndex());
    platform::ui::TranslateForm(m_language, this);
    applyRights();
}

void frmMain::grantRights()
{
    const bool full = m_login.FullRights == 1;
    m_ops->setFullRights(full);
    m_singleCommands->setFullRights(full);
    m_bellPage->setFullRights(full);
}

void frmMain::applyRights()
{
    if (m_login.FullRights == 1)
        return;
    m_settingsPage->chkChangeSettings->setEnabled(false);
    for (QWidget *control : {static_cast<QWidget *>(m_settingsPage->cmdSend),
                             static_cast<QWidget *>(m_settingsPage->cmdReceive),
                             static_cast<QWidget *>(m_settingsPage->cmdSaveSettings[0]),
                             static_cast<QWidget *>(m_settingsPage->cmdSaveSettings[1])})
        control->setEnabled(false);
}

void frmMain::Form_Activate()
{
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    const QSignalBlocker blocker(TabMain);
    TabMain->setCurrentIndex(0);
    TabMain_Click();
}

void frmMain::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_loadCompleted)
        Form_Activate();
    QMainWindow::changeEvent(event);
}

// ---- The shutdown ----

void frmMain::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    ClockTimer.stop();
    const bool tableRead = m_loadCompleted && m_devices.isLoaded();
    if (tableRead)
        m_settingsPage->SaveDeviceSettings();
    m_login.storeLastUser();
    if (tableRead)
        m_devices.save(m_programFolder);
    m_link->CloseTransports();
    emit ended();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // A running scan holds the link: it is stopped first, and the window stays.
    if (m_ops->scanRunning()) {
        m_ops->cmdCancelScan_Click();
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmMain::cmdClose_Click()
{
    close();
}

void frmMain::mnuClose_Click()
{
    close();
}

// ---- Tabs, clock, language ----

void frmMain::TabMain_Click()
{
    if (NewRecord) {
        NewRecord = 0;
        UserEditing = 0;
        Recordset &users = m_data.UsersRecordset;
        users.cancelUpdate();
        users.cancelBatch();
        users.cancelUpdate();
    }
    UserEditing = 0;
    for (QGroupBox *frame : frSettings)
        frame->hide();
    const int k = TabMain->currentIndex();
    if (k >= 0 && k < PageCount) {
        frSettings[k]->move(twips(PageLeft), twips(PageTop));
        frSettings[k]->show();
    }
    if (const int device = m_deviceList->currentDevice(); device > 0)
        m_settingsPage->setCurrentDeviceId(qint16(device));
}

void frmMain::ClockTimer_Timer()
{
    lblPCRTC->setText(platform::Clock::instance().now().toString(DateTimeFormat));
}

void frmMain::CheckLanguageMenu(int index)
{
    for (QAction *item : mnuChangeLanguage)
        item->setChecked(false);
    if (index >= 0 && index < int(mnuChangeLanguage.size()))
        mnuChangeLanguage[index]->setChecked(true);
}

const QStringList &frmMain::timeZoneTypeNames()
{
    static const QStringList names = {
        QStringLiteral("Sınırlama Yok"),         QStringLiteral("İki Tarih Arası Geçiş"),
        QStringLiteral("İki Tarih Arası Yasak"), QStringLiteral("İki Saat Arası Geçiş"),
        QStringLiteral("İki Saat Arası Yasak"),  QStringLiteral("Haftalık Plan"),
        QStringLiteral("Aylık Plan"),            QStringLiteral("Geçiş Yasak"),
        QStringLiteral("Çoklu Saat Geçiş")};
    return names;
}

void frmMain::mnuChangeLanguage_Click(int Index)
{
    m_link->BeginBusy();
    m_config.LanguageIndex = qint16(Index);
    m_language.setLanguageIndex(Index);
    SaveProgConfig(m_programFolder, m_config);
    CheckLanguageMenu(Index);
    platform::ui::TranslateForm(m_language, this);
    m_deviceList->FormatHeader();
    RewriteTimeZoneNames();
    cmdRefreshGroup_Click();
    cmdRefresh_Click();
    m_data.UsersRecordset.requery();
    m_data.UsersView.requery();
    datUsersDisplay->setRecordset(&m_data.UsersView);
    FormatUsersGrid();
    m_link->EndBusy();
}

// ---- Grids of the groups, users and records pages ----

void frmMain::formatRecordGrid(QTableView *grid, RecordsetModel &model,
                               std::span<const GridColumn> columns)
{
    setColumnWidths(grid, model, columns);
    // "ID" keeps its name in every language.
    for (const GridColumn &column : columns.subspan(1))
        model.setColumnCaption(QString::fromUtf8(column.name), T(QString::fromUtf8(column.name)));
}

void frmMain::FormatUsersGrid()
{
    if (m_data.UsersRecordset.state() == 1)
        m_settingsPage->lblTotalPersonel->setText(QString::number(m_data.UsersRecordset.recordCount()));
    formatRecordGrid(grdRecords, *datUsersDisplay, UsersColumns);
}

void frmMain::FormatGroupsGrid()
{
    for (const char *name : GroupsCaptions)
        datGroups->setColumnCaption(QString::fromUtf8(name), T(QString::fromUtf8(name)));
}

void frmMain::RefreshUsersAccessGrid()
{
    setColumnWidths(grdUsersAccess, *datUsersAccess, UsersAccessColumns);
    datUsersAccess->setYesNoTexts(T(QStringLiteral("Evet")), T(QStringLiteral("Hayır")));
    for (const char *name : UsersAccessCaptions)
        datUsersAccess->setColumnCaption(QString::fromUtf8(name), T(QString::fromUtf8(name)));
}

void frmMain::FormatAccessDataGrid()
{
    if (m_data.AccessDatasView.state() == 1)
        lblRecordCount->setText(QString::number(m_data.AccessDatasView.recordCount()));
    formatRecordGrid(grdAccessDatas, *datAccessDatas, AccessDataColumns);
}

void frmMain::cmdRefreshGroup_Click()
{
    m_data.GroupsRecordset.requery();
    datGroups->setRecordset(&m_data.GroupsRecordset);
    FormatGroupsGrid();
    NewRecordGr = 0;
    cmdRefreshGroup->setEnabled(true);
    grdRecordsGroups->setEnabled(true);
}

void frmMain::cmdRefresh_Click()
{
    UserEditing = 0;
    FormatUsersGrid();
    if (m_data.UsersRecordset.state() == 1)
        m_settingsPage->lblTotalPersonel->setText(QString::number(m_data.UsersRecordset.recordCount()));
    NewRecord = 0;
    cmdRefresh->setEnabled(true);
    grdRecords->setEnabled(true);
}

void frmMain::datUsersDisplay_MoveComplete()
{
    if (UserEditing == -1)
        return;
    const Recordset &view = m_data.UsersView;
    const bool onRow = view.state() == 1 && !view.bof() && !view.eof();
    if (onRow)
        m_data.UsersRecordset.setAbsolutePosition(view.absolutePosition());
    // The rights of the shown user only; no user, no rights.
    Recordset &access = m_data.UsersAccessRecordset;
    access.open(m_data.MainConnection,
                QStringLiteral("Select ID, [Kart ID], [Cihaz No], Giris, Cikis From UsersAccess "
                               "Where ID = ? Order By ID, [Cihaz No]"),
                Recordset::LockType::Optimistic,
                {onRow ? view.value(QStringLiteral("ID")) : QVariant()});
    datUsersAccess->setRecordset(&access);
    RefreshUsersAccessGrid();
}

void frmMain::RewriteTimeZoneNames()
{
    Recordset &rs = m_data.TimeZoneIDsRecordset;
    rs.close();
    rs.open(m_data.MainConnection,
            QStringLiteral("Select * From TimeZoneIDs Order By [Gecis Sinirlama Tipi]"),
            Recordset::LockType::Optimistic);
    // The stored names change the database: view-only operators keep them as they are.
    if (m_login.FullRights != 1 || rs.state() != 1 || rs.recordCount() < 1)
        return;
    const QStringList &names = timeZoneTypeNames();
    for (int k = 0; k < names.size(); ++k) {
        if (!rs.find(QStringLiteral("[Gecis Sinirlama Tipi] = ") + QString::number(k),
                     Recordset::FindStart::FirstRow)
            || rs.eof())
            continue;
        rs.setValue(QStringLiteral("Adi"), T(names.at(k)));
        rs.update();
    }
    rs.updateBatch();
    rs.requery();
}

// ---- The link's view of the window ----

bool frmMain::serialSelected() const
{
    return m_settingsPage->opsPortType->selected() == 0;
}

int frmMain::comPortIndex() const
{
    return m_settingsPage->cmbPortNumber->currentIndex();
}

int frmMain::baudIndex() const
{
    return m_settingsPage->cmbBaudRate->currentIndex();
}

int frmMain::parityIndex() const
{
    return m_settingsPage->cmbParity->currentIndex();
}

QString frmMain::ipText() const
{
    return m_settingsPage->txtIP->text();
}

QString frmMain::tcpPortText() const
{
    return m_settingsPage->txtPort->text();
}

QString frmMain::deviceNumberText() const
{
    return m_settingsPage->txtOldID->text();
}

void frmMain::showLinkState(const QString &labelText, const QColor &labelColour,
                            const QString &buttonText)
{
    m_settingsPage->lblPortState->setText(T(labelText));
    m_settingsPage->lblPortState->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(labelColour.name()));
    m_settingsPage->cmdPortState->setText(T(buttonText));
}

void frmMain::showDeviceClock(const QString &text)
{
    lblDeviceRTC->setText(text);
}

QString frmMain::translate(const QString &turkish) const
{
    return T(turkish);
}
