#include "cardadmin/frmMain.h"

#include "admin/devices/BellCalendarPage.h"
#include "admin/devices/BellCalendarTransfer.h"
#include "admin/devices/DeviceList.h"
#include "admin/devices/DeviceSettingsOps.h"
#include "admin/devices/OptionArray.h"
#include "admin/devices/SettingsPage.h"
#include "admin/devices/SingleCommands.h"
#include "admin/records/RecordsPage.h"
#include "admin/records/counters/frmAccessCounter.h"
#include "admin/personnel/GroupsPage.h"
#include "admin/personnel/LookupTableForm.h"
#include "admin/personnel/UserRightsPanel.h"
#include "admin/personnel/UsersPage.h"
#include "admin/personnel/frmParameter.h"
#include "admin/transfer/TransferButtons.h"
#include "cardadmin/PageSelection.h"
#include "cardadmin/PageWiring.h"
#include "admin/records/reports/PersonnelListReport.h"
#include "admin/records/reports/frmReports.h"
#include "suite/FailureReason.h"
#include "suite/Language.h"
#include "admin/login/LoginTable.h"
#include "cardadmin/MainStartup.h"
#include "suite/ProgConfig.h"
#include "admin/login/frmPassword.h"
#include "platform/clock/Clock.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/text/Digits.h"
#include "platform/text/DisplayDate.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/CloseHold.h"
#include "platform/ui/CaptionWidth.h"
#include "platform/ui/ControlName.h"
#include "platform/ui/PlacedLayout.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WholeColumnsGrid.h"
#include "platform/ui/WorkProgress.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/Prompt.h"
#include "reader/link/LinkJob.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

using platform::db::Recordset;
using platform::grid::RecordsetModel;

namespace {

using platform::ui::named;
using platform::ui::twips;
using platform::ui::twipsRect;

// A read of the main database failed: its file and why.
void tellUnread(const Language &language, const MainData &data, platform::db::Reason reason)
{
    platform::showMessage(ReadFailureText(language, data.databasePath(), reason));
}

// Where every page frame stands while it is the visible one.
constexpr int PageLeft = 2550;
constexpr int PageTop = 1350;
constexpr int PageWidth = 11655;
constexpr int PageHeight = 9150;
constexpr int DeviceListWidth = 2430;

using GridColumn = frmMain::GridColumn;

constexpr GridColumn AccessDataColumns[] = {
    {"ID", 500},         {"Kart ID", 900},   {"Adi", 1100},        {"Soyadi", 1100},
    {"Grup Adi", 950},   {"Sirket", 950},    {"Bolum", 950},       {"Departman", 950},
    {"Kart Tipi", 750},  {"Gecis Tipi", 450}, {"Cihaz ID", 450},   {"Tarih", 1450}};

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
    // The window asks for the room of all its columns.
    auto *grid = new platform::ui::WholeColumnsGrid(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    model->attachView(grid);
    return grid;
}

// A page of the tab strip. The pages share one place; a hidden page still asks for its width,
// so the window is sized for the widest page and keeps its size from tab to tab, but only
// the page shown sets the least size and the height: a page that fits is never scrolled for
// a larger one.
class PageFrame : public QGroupBox {
public:
    PageFrame(const QString &title, QWidget *parent) : QGroupBox(title, parent)
    {
        QSizePolicy policy = sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        setSizePolicy(policy);
    }
    QSize sizeHint() const override
    {
        return isHidden() ? QSize(QGroupBox::sizeHint().width(), 0) : QGroupBox::sizeHint();
    }
    QSize minimumSizeHint() const override { return isHidden() ? QSize(0, 0) : QGroupBox::minimumSizeHint(); }
    bool hasHeightForWidth() const override { return !isHidden() && QGroupBox::hasHeightForWidth(); }
};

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

    m_busy = std::make_unique<platform::ui::BusyCursor>(this);
    m_link = std::make_unique<reader::ReaderLink>(programFolder, *this, *this, m_busy.get(), this);
    m_closeHold = new platform::ui::CloseHold(this, platform::ui::CloseHold::Jobs::Any);
    m_closeHold->setLink(m_link.get());
    m_commands = std::make_unique<reader::ReaderCommands>(*m_link);
    buildMenus();
    buildPages();

    ClockTimer.setInterval(1000);
    connect(&ClockTimer, &QTimer::timeout, this, &frmMain::ClockTimer_Timer);
    ClockTimer.start();

    m_lockWaitObserve = std::make_unique<platform::db::LockWait::Observe>(
        [this](int waitedMs) { showLockWait(waitedMs); });
}

frmMain::~frmMain() = default;

void frmMain::showLockWait(int waitedMs)
{
    if (waitedMs < 0) {
        if (m_lockWaitShown)
            lblStatus->setText(m_statusBeforeLockWait);
        m_lockWaitShown = false;
    } else {
        if (!m_lockWaitShown)
            m_statusBeforeLockWait = lblStatus->text();
        m_lockWaitShown = true;
        lblStatus->setText(T(QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor"))
                           + QStringLiteral(", ") + T(QStringLiteral("BEKLEYİNİZ"))
                           + QStringLiteral("... ") + QString::number(waitedMs / 1000));
    }
}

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

    connect(mnuAccessCounters, &QAction::triggered, this, &frmMain::mnuAccessCounters_Click);
    connect(mnuKartTipleri, &QAction::triggered, this, &frmMain::mnuKartTipleri_Click);
    connect(mnuDepartment, &QAction::triggered, this, &frmMain::mnuDepartment_Click);
    connect(mnuBolum, &QAction::triggered, this, &frmMain::mnuBolum_Click);
    connect(mnuSirket, &QAction::triggered, this, &frmMain::mnuSirket_Click);
    connect(mnuReports, &QAction::triggered, this, &frmMain::mnuReports_Click);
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
    auto *central = new QWidget;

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
        frSettings[i] = named(new PageFrame(frameCaptions.at(i), central), QStringLiteral("frSettings"));
        frSettings[i]->setProperty("index", i);
        frSettings[i]->setGeometry(twipsRect(PageLeft, PageTop, PageWidth, PageHeight));
        frSettings[i]->hide();
    }

    FlexReader = named(new QTableWidget(central), QStringLiteral("FlexReader"));
    FlexReader->setGeometry(twipsRect(60, PageTop, DeviceListWidth, 6300));
    m_deviceList = std::make_unique<DeviceList>(
        FlexReader, m_devices, [this](const QString &text) { return T(text); });

    m_settingsPage = new SettingsPage(m_devices, m_programFolder,
                                      [this](const QString &text) { return T(text); });
    m_settingsPage->setDeviceList(m_deviceList.get());
    m_settingsPage->setLink(m_link.get());
    auto *pageLayout = new QVBoxLayout(frSettings[0]);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    pageLayout->addWidget(m_settingsPage);
    // The link controls stand in the window's top band, above the tab strip.
    QWidget *linkPanel = m_settingsPage->linkPanel();
    linkPanel->setParent(central);
    linkPanel->move(0, 0);
    linkPanel->show();
    // The lock box enables the locked controls; rights still hold afterwards.
    connect(m_settingsPage->chkChangeSettings, &QCheckBox::toggled, this, [this] { applyRights(); });

    auto label = [central](const QString &name, const QString &caption, const QRect &at) {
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
    // What a running job tells stays readable while the window is disabled for it.
    for (QWidget *w : {static_cast<QWidget *>(lblStatus), static_cast<QWidget *>(PrBar)})
        platform::ui::KeepReadableWhenDisabled(w);

    buildReaderPages();
    buildGroupsPage();
    buildUsersPage();
    buildTransfer();
    buildRecordsPage();
    // Every control stands at its place: the places become the window's layout.
    platform::ui::LayOutByPlaces(central);
    // The clocks widen the strip they stand in, not their designed places: a start and a
    // switch to the language give them the same room.
    fitClockLabels();
    keepDeviceListWidth(central);
    setCentralWidget(platform::ui::ScrollWhenLarger(central));
}

void frmMain::keepDeviceListWidth(QWidget *central)
{
    // The device list is as wide as its columns on every tab and at any window size: the
    // room a larger window gives goes to the pages, never to an empty strip in the list.
    if (auto *grid = qobject_cast<QGridLayout *>(central->layout())) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        const int at = grid->indexOf(FlexReader);
        if (at >= 0) {
            grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
            for (int c = column; c < column + columnSpan; ++c)
                grid->setColumnStretch(c, 0);
        }
    }
    connect(FlexReader->horizontalHeader(), &QHeaderView::sectionResized, this,
            &frmMain::pinDeviceListWidth);
    connect(FlexReader->horizontalHeader(), &QHeaderView::sectionCountChanged, this,
            &frmMain::pinDeviceListWidth);
    pinDeviceListWidth();
}

void frmMain::pinDeviceListWidth()
{
    // Its least width follows its columns (the device list keeps it so); the most is that, or
    // the strip's width where the columns need less: its designed width, or the clocks' below.
    if (FlexReader->minimumWidth() > 0)
        FlexReader->setMaximumWidth(
            std::max({FlexReader->minimumWidth(), twips(DeviceListWidth), lblPCRTC->minimumWidth()}));
}

void frmMain::fitClockLabels()
{
    // The clocks change every second: they keep the room of the widest time, so the window
    // does not move with them.
    QFont bold = lblPCRTC->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int width = 0;
    for (const QString &text : platform::DisplayDateTimeSamples())
        width = qMax(width, metrics.horizontalAdvance(text) + 8);
    for (QLabel *l : {lblPCRTC, lblDeviceRTC}) {
        l->setMinimumWidth(width);
        // A label asks for its former least width until its hints are taken anew.
        l->setIndent(l->indent());
    }
    pinDeviceListWidth();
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
    m_bellPage->setTranslator(translate);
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
    m_groupsPage = new GroupsPage(m_data, m_language, NewRecordGr, frSettings[1]);
    auto *layout = new QVBoxLayout(frSettings[1]);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_groupsPage);
    datGroups = m_groupsPage->datGroups;
    grdRecordsGroups = m_groupsPage->grdRecordsGroups;
    cmdRefreshGroup = m_groupsPage->cmdRefreshGroup;
}

void frmMain::buildUsersPage()
{
    m_usersPage = new UsersPage(m_data, m_language, NewRecord, UserEditing, frSettings[2]);
    auto *layout = new QVBoxLayout(frSettings[2]);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_usersPage);
    m_usersPage->setTotalLabel(m_settingsPage->lblTotalPersonel);
    m_usersPage->setReaderAccess({m_link.get(), m_commands.get(), [this] { return m_ops->EnsureConnected(); },
                                  [this] { return serialSelected(); },
                                  [this] { return m_settingsPage->currentDeviceId(); }});
    grdRecords = m_usersPage->grdRecords;
    datUsersDisplay = m_usersPage->datUsersDisplay;
    cmdRefresh = m_usersPage->cmdRefresh;
    grdUsersAccess = m_usersPage->rights()->grdUsersAccess;
    datUsersAccess = m_usersPage->rights()->datUsersAccess;
    cmbDeviceList = m_usersPage->rights()->cmbDeviceList;
    for (QPushButton *button :
         {m_singleCommands->cmdDeleteAllUsers, m_singleCommands->cmdDeleteSingleAccessCounters,
          m_singleCommands->cmdDeleteAllAccessCounters})
        m_usersPage->addCommandButton(button);
    cmdPrint = new QPushButton(QStringLiteral("Personel Listesi"));
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    connect(cmdPrint, &QPushButton::clicked, this, &frmMain::cmdPrint_Click);
    m_usersPage->addCommandButton(cmdPrint);
    cmdReadSingleAccessCounter = new QPushButton(QStringLiteral("Sayaç Oku"));
    cmdReadSingleAccessCounter->setObjectName(QStringLiteral("cmdReadSingleAccessCounter"));
    connect(cmdReadSingleAccessCounter, &QPushButton::clicked, this,
            &frmMain::cmdReadSingleAccessCounter_Click);
    m_usersPage->addCommandButton(cmdReadSingleAccessCounter);
    connect(m_singleCommands->cmdDeleteAllAccessCounters, &QPushButton::clicked, this,
            &frmMain::cmdDeleteAllAccessCounters_Click);
    // The pass-counter window shows the reader the settings page shows.
    connect(m_settingsPage, &SettingsPage::deviceShown, this, [this](int deviceId) {
        if (AccessCounterFormOpen())
            m_accessCounter->setActiveDevice(qint16(deviceId));
    });
}

// ---- Pass counters ----

CounterContext frmMain::counterContext()
{
    CounterContext c;
    c.connection = &m_data.MainConnection;
    c.users = &m_data.UsersRecordset;
    c.groups = &m_data.GroupsRecordset;
    c.devices = &m_devices;
    c.link = m_link.get();
    c.commands = m_commands.get();
    c.currentDevice = [this] { return m_settingsPage->currentDeviceId(); };
    c.serialSelected = [this] { return serialSelected(); };
    c.connectWithTest = [this] { m_ops->cmdPortState_Click(); };
    c.setBusy = [this](bool busy) {
        if (busy)
            m_link->BeginBusy();
        else
            m_link->EndBusy();
    };
    c.mainStatus = [this](const QString &text) { lblStatus->setText(text); };
    c.translate = [this](const QString &text) { return T(text); };
    c.language = &m_language;
    c.pickUser = [this] { return pickCounterUser(); };
    c.fullRights = [this] { return m_login.FullRights == 1; };
    return c;
}

void frmMain::mnuAccessCounters_Click()
{
    frmAccessCounter::open(m_accessCounter, counterContext(),
                           T(QStringLiteral("Kullanıcı listesi boş")) + QStringLiteral(", ")
                               + T(QStringLiteral("Öncelikle kullanıcı girişi yapınız")));
}

void frmMain::cmdDeleteAllAccessCounters_Click()
{
    frmAccessCounter::open(m_accessCounter, counterContext(),
                           T(QStringLiteral("Kullanıcı listesi boş")) + QStringLiteral(", ")
                               + T(QStringLiteral("Öncelikle bir kullanıcı girişi yapınız")));
}

std::optional<qint32> frmMain::pickPerson(frmParameter &dialog)
{
    dialog.setWindowTitle(T(QStringLiteral("Personel Arama")));
    dialog.ReturnITEMName = QStringLiteral("ID");
    dialog.ReturnITEMName2 = QString();
    if (pickerHook)
        pickerHook(dialog);
    else
        dialog.exec();
    // A pick while the search stands on no row picks no one.
    if (dialog.OK != 1 || dialog.ReturnITEMValue.isNull())
        return std::nullopt;
    return dialog.ReturnITEMValue.toInt();
}

std::optional<qint32> frmMain::pickCounterUser()
{
    UserEditing = 0;
    // Built for every search, so it holds users added since the window was loaded.
    Recordset users;
    if (!users.open(m_data.MainConnection,
                    QStringLiteral(
                        "SELECT Users.ID AS ID, Users.[Kart ID] AS [Kart ID], Users.Adi AS Adi, "
                        "Users.Soyadi AS Soyadi, Sirketler.Adi AS Sirket, Bolumler.Adi AS Bolum, "
                        "Departmanlar.Adi AS Departman, KartTipleri.Adi AS [Kart Tipi] "
                        "FROM (((Users LEFT JOIN Departmanlar ON Users.[Departman No] = "
                        "Departmanlar.[Departman No]) LEFT JOIN Bolumler ON Users.[Bolum No] = "
                        "Bolumler.[Bolum No]) LEFT JOIN KartTipleri ON Users.[Kart Tipi No] = "
                        "KartTipleri.[Kart Tipi No]) LEFT JOIN Sirketler ON Users.[Sirket No] = "
                        "Sirketler.[Sirket No] Order by Users.ID"))) {
        tellUnread(m_language, m_data, users.reason());
        return std::nullopt;
    }
    frmParameter dialog(m_language, AccessCounterFormOpen() ? static_cast<QWidget *>(m_accessCounter)
                                                    : this);
    dialog.setRecordset(&users);
    const QStringList notSearched = {QStringLiteral("Sirket"), QStringLiteral("Departman"),
                                     QStringLiteral("Bolum"), QStringLiteral("Kart Tipi")};
    for (int c = 0; c < users.fieldCount(); ++c) {
        if (!notSearched.contains(users.fieldName(c)))
            dialog.cmbSearchCriter->addItem(T(users.fieldName(c)));
    }
    const std::pair<const char *, int> columns[] = {
        {"ID", 500},         {"Kart ID", 800}, {"Adi", 1100},       {"Soyadi", 1100},
        {"Sirket", 1000},    {"Bolum", 1000},  {"Departman", 1000}, {"Kart Tipi", 700}};
    for (int c = 0; c < int(std::size(columns)); ++c) {
        const QString field = QString::fromUtf8(columns[c].first);
        dialog.datSearch->setColumnCaption(field, c == 0 ? field : T(field));
        dialog.grdSearch->setColumnWidth(c, platform::ui::twips(columns[c].second));
    }
    return pickPerson(dialog);
}

void frmMain::cmdReadSingleAccessCounter_Click()
{
    if (!m_usersPage->isAdding() && m_usersPage->settlePendingEdit())
        ReadMainWindowCounter(counterContext());
}

void frmMain::buildTransfer()
{
    m_transferSelection =
        std::make_unique<PageSelection>(*m_settingsPage, m_deviceList.get(), m_devices, *m_link);
    m_transfer = new TransferButtons(m_data.MainConnection, m_data.UsersRecordset,
                                     *m_transferSelection, *m_link,
                                     [this] { return m_ops->EnsureConnected(); },
                                     [this](const QString &text) { return T(text); }, this);
    TransferDisplay display;
    display.status = [this](const QString &text) { lblStatus->setText(text); };
    display.progress = [this](int value, int maximum) {
        PrBar->setMaximum(maximum);
        // A value beyond the maximum leaves the bar as it is.
        if (value <= maximum)
            PrBar->setValue(value);
    };
    display.progressShown = [this](bool shown) { PrBar->setVisible(shown); };
    m_transfer->setDisplay(display);
    wirePersonnelPages(*m_usersPage, *m_groupsPage, *m_transfer);
    // The counter commands of the users page act on the shown user too.
    m_singleCommands->setCurrentUserGuard(
        [this] { return !m_usersPage->isAdding() && m_usersPage->settlePendingEdit(); });
    connect(m_usersPage, &UsersPage::addModeChanged, this, [this](bool adding) {
        cmdReadSingleAccessCounter->setEnabled(!adding);
        m_singleCommands->cmdDeleteSingleAccessCounters->setEnabled(!adding && m_login.FullRights == 1);
    });

    m_usersPage->addCommandWidget(m_transfer->usersPanel());
    for (QPushButton *button :
         {m_transfer->cmdSendTimeZones, m_transfer->cmdSendTimeZonesAllDevices,
          m_transfer->cmdEraseTimeZoneMemory, m_transfer->cmdEraseTimeZoneMemoryAllDevices,
          m_transfer->cmdReceiveTimeZones})
        m_groupsPage->addCommandButton(button);
}

// ---- Reports ----

frmReports &frmMain::reportsWindow()
{
    if (!m_reports) {
        m_reportEnvironment = std::make_unique<ReportDataEnvironment>(m_programFolder);
        m_reports = new frmReports(m_data, m_language, *m_reportEnvironment, this);
        m_reports->setBusy = [this](bool busy) {
            if (busy)
                m_link->BeginBusy();
            else
                m_link->EndBusy();
        };
        m_reports->output = [this](const PrintedReport &report) {
            if (reportOutput)
                reportOutput(report);
            else
                ReportPrinter::preview(report, m_reports);
        };
        m_reports->pickUser = [this] { return pickReportPerson(); };
    }
    return *m_reports;
}

std::optional<qint32> frmMain::pickReportPerson()
{
    // Every column of the users but the keypad code, which is not shown in clear.
    Recordset columns;
    if (!columns.open(m_data.MainConnection, QStringLiteral("Select * From Users Where 1 = 0"))) {
        tellUnread(m_language, m_data, columns.reason());
        return std::nullopt;
    }
    QStringList shown;
    for (int c = 0; c < columns.fieldCount(); ++c)
        if (columns.fieldName(c).compare(QLatin1String("Sifre"), Qt::CaseInsensitive) != 0)
            shown << QLatin1Char('[') + columns.fieldName(c) + QLatin1Char(']');
    Recordset users;
    if (!users.open(m_data.MainConnection,
                    QStringLiteral("Select ") + shown.join(QStringLiteral(", ")) + QStringLiteral(" From Users Order by ID"))) {
        tellUnread(m_language, m_data, users.reason());
        return std::nullopt;
    }
    frmParameter dialog(m_language, m_reports);
    dialog.setRecordset(&users);
    // The column names as they are.
    for (int c = 0; c < users.fieldCount(); ++c)
        dialog.cmbSearchCriter->addItem(users.fieldName(c));
    return pickPerson(dialog);
}

void frmMain::mnuReports_Click()
{
    reportsWindow().showModal();
}

void frmMain::cmdReportLogs_Click(int)
{
    reportsWindow().showModal();
}

void frmMain::cmdPrint_Click()
{
    UserEditing = 0;
    PersonnelListReport list(m_data.databasePath());
    {
        // The users are read off the window's thread while it paints its bar; the job and its
        // busy state end with the reading.
        const reader::LinkJob job(*m_link);
        if (!job.granted())
            return platform::showMessage(T(reader::LinkJob::inUseText()));
        m_link->BeginBusy();
        PrBar->setRange(0, 0);
        PrBar->show();
        const bool read = platform::ui::WorkProgress::runAside([&list] { list.read(); },
                                                               [this] { PrBar->update(); });
        PrBar->hide();
        if (!read)
            return platform::showMessage(T(reader::LinkJob::inUseText()));
    }
    PrintedReport report = list.report(m_language);
    // The bar counts the users drawn, at least every quarter second, and goes with the last.
    const int users = report.rows ? report.rows->count() : 0;
    PrBar->setRange(0, std::max(1, users));
    platform::ui::WorkProgress drawing([this](int drawn) {
        PrBar->setValue(drawn);
        PrBar->show();
    });
    report.progress = [this, &drawing, users](int drawn) {
        if (drawn >= users)
            PrBar->hide();
        else
            drawing.step(drawn);
    };
    if (reportOutput)
        reportOutput(report);
    else
        ReportPrinter::preview(report, this);
    PrBar->hide();
}

void frmMain::buildRecordsPage()
{
    QGroupBox *page = frSettings[RecordsPageIndex];
    RecordsPage::Window window;
    window.translate = [this](const QString &text) { return T(text); };
    window.ensureConnected = [this] { return m_ops->EnsureConnected(); };
    window.currentDevice = [this] { return m_settingsPage->currentDeviceId(); };
    window.refreshGrid = [this] {
        const bool read = m_data.AccessDatasRecordset.requery();
        if (!m_data.AccessDatasView.requery() || !read)
            tellUnread(m_language, m_data, (read ? m_data.AccessDatasView : m_data.AccessDatasRecordset).reason());
        bindAccessDataGrid();
    };
    window.status = lblStatus;
    window.progress = [this](int value, int maximum, bool shown) {
        PrBar->setRange(0, maximum);
        PrBar->setValue(value);
        PrBar->setVisible(shown);
    };
    m_recordsPage = new RecordsPage(m_data, *m_link, *m_commands, *this, std::move(window), page);
    m_recordsPage->resize(m_recordsPage->minimumSize());
    lblRecordCounter = m_recordsPage->lblRecordCounter;
    platform::ui::KeepReadableWhenDisabled(m_recordsPage->lblProcess);

    // The grid and its count stand in the page's frame "Geçiş Verileri".
    QGroupBox *frame = m_recordsPage->Frame1;
    datAccessDatas = dataControl(this, QStringLiteral("datAccessDatas"));
    grdAccessDatas = readOnlyGrid(frame, QStringLiteral("grdAccessDatas"), datAccessDatas);
    grdAccessDatas->setGeometry(twipsRect(90, 810, 11190, 6060));
    grdAccessDatas->setFont(QFont(QStringLiteral("Arial Narrow")));
    lblRecordCount = new QLabel(frame);
    lblRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
    lblRecordCount->setGeometry(twipsRect(1620, 495, 1185, 240));
    lblRecordCount->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));

    // A hidden grid over a year of records would cost its count and a header section a row
    // before the window shows: it is bound when its page is first shown.
    page->installEventFilter(this);

    m_recordsPage->placeClearCounter(m_singleCommands->cmdClearCounter);
    connect(m_recordsPage->cmdReportLogs, &QPushButton::clicked, this,
            [this] { cmdReportLogs_Click(0); });
}

// ---- The load ----

frmMain::LoadResult frmMain::Form_Load()
{
    if (!LoadBeforeLogin())
        return LoadResult::NoDatabase;
    return LoadFromLogin();
}

bool frmMain::LoadBeforeLogin()
{
    LoadLayout();
    return OpenMainDatabase() && OpenLoginTables();
}

frmMain::LoadResult frmMain::LoadFromLogin()
{
    if (!LoginOperator())
        return LoadResult::NoLogin;
    emit loggedIn();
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
    platform::ui::FitToScreen(this);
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
    if (m_loadAside)
        m_startup->setAside(m_loadAside);
    return m_startup->openConnection();
}

bool frmMain::OpenLoginTables()
{
    return m_startup->openLoginTables();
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
        m_settingsPage->lblTotalPersonel->setText(platform::displayNumber(view.recordCount()));
    if (view.state() == 1 && !view.moveFirst())
        tellUnread(m_language, m_data, view.reason());

    m_accessDataGridBound = false;
    if (frSettings[RecordsPageIndex]->isVisible())
        bindAccessDataGrid();
}

void frmMain::bindAccessDataGrid()
{
    m_accessDataGridBound = true;
    datAccessDatas->setRecordset(&m_data.AccessDatasView);
    FormatAccessDataGrid();
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == frSettings[RecordsPageIndex] && m_loadCompleted
        && !m_accessDataGridBound)
        bindAccessDataGrid();
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::SetUpLinkControls()
{
    lblPCRTC->clear();
    lblDeviceRTC->clear();
    // The indicator starts as the closed link shows it, colour included.
    m_settingsPage->showPortState(m_link->PortState());
    lblRecordCounter->clear();
    m_link->createSocket();
    TransferCancelFlag = 0;
    m_settingsPage->FillLinkLists();
    frSettings[0]->show();
    m_deviceList->FormatHeader();
}

void frmMain::LoadDeviceTable()
{
    m_devices.load(m_programFolder);
    m_deviceList->FillDeviceListGrid();
    m_settingsPage->applySettingsLock(false);
    m_settingsPage->setCurrentDeviceId(1);
    m_link->setLastConnectedID(1);
    m_settingsPage->txtOldID->setText(QStringLiteral("1"));
    m_settingsPage->txtNewID->setText(QStringLiteral("1"));
    m_settingsPage->ShowDeviceSettings(1);
    m_deviceList->setCurrentDevice(1);
    CheckLanguageMenu(m_language.languageIndex());
    platform::ui::TranslateForm(m_language, this);
    // Sized again for the captions of the language the program starts in.
    platform::ui::FitToScreen(this);
    applyRights();
}

void frmMain::grantRights()
{
    const bool full = m_login.FullRights == 1;
    m_ops->setFullRights(full);
    m_singleCommands->setFullRights(full);
    m_bellPage->setFullRights(full);
    m_usersPage->setFullRights(full);
    m_groupsPage->setFullRights(full);
    m_transfer->setFullRights(full);
    m_recordsPage->setFullRights(full);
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
    if (tableRead) {
        // The page goes into the reader it shows: the device list stands on that reader.
        if (const int device = m_deviceList->currentDevice(); device > 0)
            m_settingsPage->setCurrentDeviceId(qint16(device));
        m_settingsPage->SaveDeviceSettings();
    }
    m_login.storeLastUser();
    platform::db::Reason reason = platform::db::Reason::None;
    if (tableRead && !m_devices.save(m_programFolder, &reason))
        platform::showMessage(FileFailureText(T(QStringLiteral("Cihaz ayarları kaydedilemedi")),
                                              Devices::filePath(m_programFolder),
                                              [this](const QString &text) { return T(text); }, reason));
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
    // A reader job under way: the window closes when it has ended.
    if (m_closeHold->hold(event))
        return;
    // What the users or groups panel holds unsaved is saved or dropped as the operator says;
    // Cancel keeps the window open.
    if (m_loadCompleted && !m_unloaded
        && ((m_usersPage && !settleUsersPage())
            || (m_groupsPage && !m_groupsPage->settlePendingEdit()))) {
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
    // A new user typed in but not saved is saved or dropped as the operator says; Cancel stays
    // on the page that holds him.
    if (m_usersPage->isAdding() && !m_usersPage->settlePendingEdit()) {
        const QSignalBlocker blocker(TabMain);
        TabMain->setCurrentIndex(m_shownPage);
        return;
    }
    m_usersPage->discardNewRow();
    for (QGroupBox *frame : frSettings)
        frame->hide();
    const int k = TabMain->currentIndex();
    if (k >= 0 && k < PageCount) {
        frSettings[k]->show();
        m_shownPage = k;
    }
    // A page asks for other sizes shown than hidden: the layout takes them anew.
    for (QGroupBox *frame : frSettings)
        frame->updateGeometry();
    if (const int device = m_deviceList->currentDevice(); device > 0)
        m_settingsPage->setCurrentDeviceId(qint16(device));
    // The window grows, as far as the screen allows, for what the page shows: the columns of
    // a grid bound at its first showing, buttons that take a second row.
    if (m_loadCompleted)
        platform::ui::FitToScreen(this);
}

bool frmMain::settleUsersPage()
{
    return m_usersPage->settlePendingEdit(m_shownPage == UsersPageIndex ? UsersPage::AskedFrom::UsersPage
                                                                        : UsersPage::AskedFrom::AnotherPage);
}

void frmMain::ClockTimer_Timer()
{
    lblPCRTC->setText(platform::DisplayDateTime(platform::Clock::instance().now()));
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
    // The switch reads the users and groups lists again: what their pages hold is settled first.
    if (!settleUsersPage() || !m_groupsPage->settlePendingEdit()) {
        CheckLanguageMenu(m_config.LanguageIndex);
        return;
    }
    m_link->BeginBusy();
    m_config.LanguageIndex = qint16(Index);
    m_language.setLanguageIndex(Index);
    // The switch goes on without the file: the choice then holds for this run only.
    platform::db::Reason notSaved = platform::db::Reason::None;
    const bool saved = SaveProgConfig(m_programFolder, m_config, &notSaved);
    CheckLanguageMenu(Index);
    platform::ui::ApplyLayoutDirection(m_language);
    platform::ApplyInterfaceLanguage(m_language);
    // Numbers, dates and times in the new language's digits and forms, as a start in it shows.
    unsetLocale();
    platform::ui::TranslateForm(m_language, this);
    m_settingsPage->TranslateLinkLists();
    m_deviceList->FormatHeader();
    // The cells and grids that show translated words are written again in the new language.
    m_deviceList->FillDeviceListGrid();
    m_deviceList->MarkDevice(m_deviceList->currentDevice());
    FormatAccessDataGrid();
    fitClockLabels();
    ClockTimer_Timer();
    RewriteTimeZoneNames();
    cmdRefreshGroup_Click();
    cmdRefresh_Click();
    const bool read = m_data.UsersRecordset.requery();
    if (!m_data.UsersView.requery() || !read)
        tellUnread(m_language, m_data, (read ? m_data.UsersView : m_data.UsersRecordset).reason());
    datUsersDisplay->setRecordset(&m_data.UsersView);
    FormatUsersGrid();
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>())
        view->viewport()->update();
    m_link->EndBusy();
    // The window takes the size the new captions need, as far as the screen allows: the size
    // a start in this language gives it, smaller too.
    platform::ui::FitToScreenAnew(this);
    if (!saved)
        platform::showMessage(FileFailureText(T(QStringLiteral("Dil seçimi kaydedilemedi")),
                                              ProgConfigPath(m_programFolder),
                                              [this](const QString &text) { return T(text); }, notSaved));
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
    m_usersPage->FormatUsersGrid();
}

void frmMain::FormatGroupsGrid()
{
    m_groupsPage->FormatGroupsGrid();
}

void frmMain::RefreshUsersAccessGrid()
{
    m_usersPage->rights()->RefreshUsersAccessGrid();
}

void frmMain::FormatAccessDataGrid()
{
    if (!m_accessDataGridBound)
        return;
    if (m_data.AccessDatasView.state() == 1)
        lblRecordCount->setText(QString::number(m_data.AccessDatasView.recordCount()));
    formatRecordGrid(grdAccessDatas, *datAccessDatas, AccessDataColumns);
}

void frmMain::cmdRefreshGroup_Click()
{
    m_groupsPage->cmdRefreshGroup_Click();
}

// ---- The lookup lists ----

namespace {

// Shows a lookup window and then reads again what shows its names: the main window's copy of
// the table (done by the window), the users lists and the access-record list.
void LookupListMenu(frmMain &window, LookupTableForm::Table table, const Language &language)
{
    if (!window.settleUsersPage())
        return;
    LookupTableForm::showAndReread(table, window.data(), language, window.loginState().FullRights == 1, &window);
    window.cmdRefresh_Click();
    if (!window.data().AccessDatasView.requery())
        tellUnread(language, window.data(), window.data().AccessDatasView.reason());
    window.FormatAccessDataGrid();
}

} // namespace

void frmMain::mnuKartTipleri_Click()
{
    LookupListMenu(*this, LookupTableForm::Table::KartTipleri, m_language);
}

void frmMain::mnuDepartment_Click()
{
    LookupListMenu(*this, LookupTableForm::Table::Departmanlar, m_language);
}

void frmMain::mnuBolum_Click()
{
    LookupListMenu(*this, LookupTableForm::Table::Bolumler, m_language);
}

void frmMain::mnuSirket_Click()
{
    LookupListMenu(*this, LookupTableForm::Table::Sirketler, m_language);
}

void frmMain::cmdRefresh_Click()
{
    m_usersPage->cmdRefresh_Click();
}

void frmMain::datUsersDisplay_MoveComplete()
{
    m_usersPage->datUsersDisplay_MoveComplete();
}

void frmMain::RewriteTimeZoneNames()
{
    Recordset &rs = m_data.TimeZoneIDsRecordset;
    rs.close();
    if (!rs.open(m_data.MainConnection,
                 QStringLiteral("Select * From TimeZoneIDs Order By [Gecis Sinirlama Tipi]"),
                 Recordset::LockType::Optimistic))
        return tellUnread(m_language, m_data, rs.reason());
    // The stored names change the database: view-only operators keep them as they are.
    if (m_login.FullRights != 1 || rs.recordCount() < 1)
        return;
    // A name that cannot be read or stored stops the others, and is said.
    const QStringList &names = timeZoneTypeNames();
    for (int k = 0; k < names.size(); ++k) {
        if (!rs.find(QStringLiteral("[Gecis Sinirlama Tipi] = ") + QString::number(k), Recordset::FindStart::FirstRow))
            return tellUnread(m_language, m_data, rs.reason());
        if (rs.eof())
            continue;
        if (!rs.setValue(QStringLiteral("Adi"), T(names.at(k))) || !rs.update()) {
            const platform::db::Reason reason = rs.reason();
            rs.cancelUpdate();
            return platform::showMessage(SaveFailureText(m_language, m_data.databasePath(), reason));
        }
    }
    if (!rs.requery())
        tellUnread(m_language, m_data, rs.reason());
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

qint16 frmMain::shownReader() const
{
    return m_settingsPage->shownDeviceId();
}

void frmMain::showPortState(qint16 state)
{
    m_settingsPage->showPortState(state);
}

void frmMain::showDeviceClock(const QString &text)
{
    // The reader's clock is written as the PC clock is; a text that reads as no date stays.
    const QDateTime at = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    lblDeviceRTC->setText(at.isValid() ? platform::DisplayDateTime(at) : text);
}

