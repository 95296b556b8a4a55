/*
 * Reads, writes and erases the pass counters a reader keeps for a user, from the main window or
 * from a window with its own user list. That window holds two user recordsets: UsersViewAC feeds
 * the grid, and UsersRecordsetAC, moved to the same ID, supplies the user the commands address and
 * the limit columns. A reader command checks its input, asks first if it changes something, takes
 * the one LinkJob, sets the running state, opens the link, sends and reports. The UDP broadcast
 * takes the same path without opening the link.
 */
#include "admin/records/counters/frmAccessCounter.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/CaptionWidth.h"
#include "platform/ui/CloseHold.h"
#include "platform/ui/ControlName.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/PlacedLayout.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WholeColumnsGrid.h"
#include "reader/link/LinkJob.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "suite/Devices.h"
#include "suite/FailureReason.h"
#include "suite/Language.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTableView>
#include <QUdpSocket>

#include <algorithm>
#include <vector>

using platform::db::Recordset;
using platform::grid::RecordsetModel;

namespace {

using platform::ui::named;
using platform::ui::twipsRect;

void tell(const QString &text)
{
    platform::showMessage(text);
}

// The groups or users of the counter window could not be read: the database and why.
void tellUnread(const CounterContext &c, const Recordset &rs)
{
    tell(ReadFailureText(c.translate, c.connection ? c.connection->path() : QString(), rs.reason()));
}

// No limit for the user: the groups could not be read, or the user's group has none.
void tellNoLimit(const CounterContext &c, const Recordset &groups)
{
    if (groups.errorNumber() != platform::db::Error::None)
        return tellUnread(c, groups);
    tell(c.translate(QStringLiteral("Bu kullanıcının grup ayarı yapılmamış")));
}

bool ask(const QString &text)
{
    return platform::askYesNo(text, platform::PromptIcon::None);
}

// The LEFT JOINs keep a user in the list when its department, group or another number matches no
// row. Access SQL wants the nested parentheses around several joins. RefreshGridAC sets the column
// widths by position, so the order of the selected columns and its table must change together.
QString usersViewSql()
{
    return QStringLiteral(
        "SELECT Users.ID, Users.[Kart ID], Users.Adi, Users.Soyadi, Groups.[Grup Adi], "
        "Sirketler.Adi AS Sirket, Bolumler.Adi AS Bolum, Departmanlar.Adi AS Departman, "
        "KartTipleri.Adi AS [Kart Tipi] "
        "FROM ((((Users LEFT JOIN Departmanlar ON Users.[Departman No] = "
        "Departmanlar.[Departman No]) LEFT JOIN Bolumler ON Users.[Bolum No] = "
        "Bolumler.[Bolum No]) LEFT JOIN KartTipleri ON Users.[Kart Tipi No] = "
        "KartTipleri.[Kart Tipi No]) LEFT JOIN Sirketler ON Users.[Sirket No] = "
        "Sirketler.[Sirket No]) LEFT JOIN Groups ON Users.[Grup No] = Groups.[Grup No] "
        "ORDER BY Users.ID");
}

// The ID of a recordset's current row; none without one.
std::optional<qint32> currentId(const Recordset *rows)
{
    // bof or eof means there is no current row, as in an empty table or after a search without a
    // match.
    if (!rows || rows->state() != 1 || rows->bof() || rows->eof())
        return std::nullopt;
    // toInt would turn a null ID into 0, so it is sorted out here and callers do not take it for a
    // user number.
    const QVariant id = rows->value(QStringLiteral("ID"));
    if (id.isNull())
        return std::nullopt;
    return id.toInt();
}

QString deviceHead(const PassCounters::Translate &T, qint16 device)
{
    return T(QStringLiteral("Cihaz")) + QStringLiteral(": ") + QString::number(device)
           + QStringLiteral(" : ");
}

QString userHead(const PassCounters::Translate &T, qint32 user)
{
    return T(QStringLiteral("Kullanıcı No")) + QStringLiteral(": ") + QString::number(user)
           + QStringLiteral(" : ");
}

QString emptyUsersMessage(const PassCounters::Translate &T)
{
    return T(QStringLiteral("Kullanıcı veritabanı boş")) + QStringLiteral(", ")
           + T(QStringLiteral("Öncelikle kullanıcı girişi yapınız")) + QStringLiteral("!");
}

// Either transport answers with the counter text, or with the word ERROR when the read fails.
// Callers must test for that word before they use CounterValues, which would read it as three
// counters of 0.
QString readCounters(const CounterContext &c, qint16 device, qint32 user)
{
    return c.serialSelected() ? c.commands->ReadAccessCounterSerial(device, user)
                              : c.commands->ReadAccessCounterTcp(device, user);
}

// A device without a record gives 0, which CounterSlots takes as a reader with three counters: a
// limit of type 8 then has three slots.
qint16 useSingleCounter(const CounterContext &c, qint16 device)
{
    const DeviceRec *record = c.devices ? c.devices->record(device) : nullptr;
    return record ? record->UseSingleCounter : qint16(0);
}

} // namespace

// Reads the counters of the user on the current row of the main window's list and tells the
// remaining passes. Once the busy state and the status line are set, each way out resets them
// before a message is shown, so the message does not stand over a disabled window.
void ReadMainWindowCounter(const CounterContext &c)
{
    const auto &T = c.translate;
    if (!c.users || c.users->state() != 1 || c.users->recordCount() <= 0) {
        tell(emptyUsersMessage(T));
        return;
    }
    const qint16 device = c.currentDevice();
    const auto user = currentId(c.users);
    // The job lives to the end of the function, so it covers the connect step, the read and the
    // result message.
    const reader::LinkJob job(*c.link);
    if (!job.granted())
        return tell(T(reader::LinkJob::inUseText()));
    c.setBusy(true);
    c.mainStatus(deviceHead(T, device) + T(QStringLiteral("Bağlantı kuruluyor"))
                 + QStringLiteral("..."));
    if (c.link->PortState() != 1) {
        // The connect step ends the busy state; the read keeps the window disabled.
        c.connectWithTest();
        c.setBusy(true);
    }
    // The connect step's result is not taken from a return value; the port state is asked again. A
    // list without a current row ends quietly here too.
    if (c.link->PortState() != 1 || !user) {
        c.setBusy(false);
        c.mainStatus(QString());
        return;
    }
    c.mainStatus(deviceHead(T, device) + T(QStringLiteral("Geçiş sayacı okunuyor"))
                 + QStringLiteral("... ID: ") + QString::number(*user));
    const QString text = readCounters(c, device, *user);
    c.setBusy(false);
    c.mainStatus(QString());
    if (text == QLatin1String("ERROR")) {
        tell(userHead(T, *user) + T(QStringLiteral("Bu kullanıcının geçiş sayaç hafızası okunamadı"))
             + QStringLiteral("!"));
        return;
    }
    // The reader is asked before the limit is looked up. Without a limit the counters just read
    // are not shown, since remaining passes cannot be worked out.
    const auto limit = PassCounters::EffectiveAccessLimit(*c.users, *c.groups);
    if (!limit)
        return tellNoLimit(c, *c.groups);
    // With a limit of type 8, 10 passes and the text "003000012", a reader with three counters
    // gives 7, 10 and -2 remaining passes. With UseSingleCounter at 1 the message holds the 7
    // alone.
    const int slotCount = PassCounters::CounterSlots(limit->type, useSingleCounter(c, device));
    tell(PassCounters::MainWindowResult(T, *user, *limit, slotCount,
                                        PassCounters::CounterValues(text)));
}

// Closing deletes the window, which empties the QPointer that open() tests. The controls are built
// before load(), which fills, translates and measures them, and the places are laid out after
// that, when the captions are final.
frmAccessCounter::frmAccessCounter(CounterContext context, Broadcast broadcast, QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_context(std::move(context)),
      m_broadcast(broadcast),
      UsersViewAC(std::make_unique<Recordset>()),
      UsersRecordsetAC(std::make_unique<Recordset>()),
      GroupsRecordsetAC(std::make_unique<Recordset>())
{
    setObjectName(QStringLiteral("frmAccessCounter"));
    setWindowTitle(QStringLiteral("Geçiş Sayaçları Yönetimi"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_closeHold = new platform::ui::CloseHold(this, platform::ui::CloseHold::Jobs::OwnOnly);
    m_closeHold->setLink(m_context.link);
    buildControls();
    load();
    // The reader buttons wait while another window's job holds the link.
    if (m_context.link)
        connect(m_context.link, &reader::ReaderLink::jobChanged, this, &frmAccessCounter::applyRights);
    platform::ui::LayOutByPlaces(this);
    platform::ui::FitToScreen(this);
    // Escape goes through close() and so through closeEvent, as the close button does, which lets
    // the close hold keep the window open during a job.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// Defined here, where Recordset is a complete type, because the unique_ptr members need that to
// delete it.
frmAccessCounter::~frmAccessCounter() = default;

// Places are given in twips. The captions set here are the untranslated ones: load() hands the
// form to TranslateForm and then fits the button captions, so neither result may be overwritten by
// a later call of this method.
void frmAccessCounter::buildControls()
{
    setFixedSize(twipsRect(0, 0, 8175, 7500).size());
    // The index names one element of a control array; -1 stands for a control outside any array.
    // The three counter labels pass 0 to 2.
    auto label = [this](const QString &name, const QString &text, QRect place, int index = -1) {
        auto *l = named(new QLabel(text, this), name, index);
        l->setGeometry(place);
        return l;
    };
    auto button = [this](const QString &name, const QString &text, QRect place) {
        auto *b = named(new QPushButton(text, this), name);
        b->setGeometry(place);
        return b;
    };
    const QString darkRed = QStringLiteral("color: #800000;");
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Aktif Cihaz No:"), twipsRect(45, 90, 1635, 285));
    lblActiveDevice = label(QStringLiteral("lblActiveDevice"), QStringLiteral("1"), twipsRect(1710, 90, 870, 285));
    cmdFind = button(QStringLiteral("cmdFind"), QStringLiteral("Ara"), twipsRect(5715, 90, 1215, 585));
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("Ka&pat"), twipsRect(6975, 90, 1125, 585));
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("ID:"), twipsRect(45, 450, 285, 285));
    lblID = label(QStringLiteral("lblID"), QString(), twipsRect(360, 450, 645, 285));
    Label5 = label(QStringLiteral("Label5"), QStringLiteral("Adı:"), twipsRect(1080, 450, 555, 285));
    lblName = label(QStringLiteral("lblName"), QString(), twipsRect(1710, 450, 1365, 285));
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Soyadı:"), twipsRect(3240, 450, 825, 285));
    lblSurname = label(QStringLiteral("lblSurname"), QString(), twipsRect(4095, 450, 1500, 285));
    for (QLabel *l : {lblActiveDevice, lblID, lblName, lblSurname})
        l->setStyleSheet(darkRed);

    datUsersDisplayAC = new RecordsetModel(this);
    datUsersDisplayAC->setObjectName(QStringLiteral("datUsersDisplayAC"));
    // The window opens wide enough for the list's columns, as far as the screen allows.
    grdRecordsAC = named(new platform::ui::WholeColumnsGrid(this), QStringLiteral("grdRecordsAC"));
    grdRecordsAC->setGeometry(twipsRect(0, 810, 8130, 3870));
    grdRecordsAC->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRecordsAC->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRecordsAC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRecordsAC->verticalHeader()->setDefaultSectionSize(20);
    datUsersDisplayAC->attachView(grdRecordsAC);
    // The viewport is watched rather than the grid, because its width is the room the columns
    // really have: it also changes when a vertical scroll bar comes or goes.
    grdRecordsAC->viewport()->installEventFilter(this);

    chkKalan = named(new QCheckBox(QStringLiteral("Kalanı Göster"), this), QStringLiteral("chkKalan"));
    chkKalan->setGeometry(twipsRect(90, 4725, 1005, 435));
    const std::array<int, 3> counterLeft{1170, 1755, 2340};
    const std::array<int, 3> fieldLeft{4725, 5355, 5985};
    // Element i of the labels and of the fields belongs to counter i: the read fills the labels,
    // and the write and the broadcast take the fields in this order.
    for (int i = 0; i < 3; ++i) {
        lblAccessCounter[i] = label(QStringLiteral("lblAccessCounter"), QString(),
                                    twipsRect(counterLeft[i], 4770, 555, 330), i);
        lblAccessCounter[i]->setAlignment(Qt::AlignCenter);
        lblAccessCounter[i]->setAutoFillBackground(true);
        lblAccessCounter[i]->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
        // The starting 0 is a value CounterFieldValue accepts, so a field left alone writes a
        // counter of 0.
        txtAccessCounter[i] = named(new QLineEdit(QStringLiteral("0"), this),
                                    QStringLiteral("txtAccessCounter"), i);
        txtAccessCounter[i]->setGeometry(twipsRect(fieldLeft[i], 4770, 555, 330));
        txtAccessCounter[i]->setAlignment(Qt::AlignCenter);
    }
    cmdReadSingleAccessCounter = button(QStringLiteral("cmdReadSingleAccessCounter"),
        QStringLiteral("Seçilen Kullanıcı Sayaç Oku (Seçilen Cihaz)"), twipsRect(90, 5220, 2805, 765));
    cmdWriteSingleAccessCounters = button(QStringLiteral("cmdWriteSingleAccessCounters"),
        QStringLiteral("Seçilen Kullanıcı Sayaç Yaz (Seçilen Cihaz)"), twipsRect(3195, 5220, 2400, 765));
    cmdWriteSingleAccessCountersUDP = button(QStringLiteral("cmdWriteSingleAccessCountersUDP"),
        QStringLiteral("Seçilen Kullanıcı Sayaç Yaz (UDP Yayın Tüm Cihazlar)"), twipsRect(5670, 5220, 2400, 765));
    cmdEraseSingleAccessCounters = button(QStringLiteral("cmdEraseSingleAccessCounters"),
        QStringLiteral("Seçilen Kullanıcı Geçiş Sayaçlarını Sil (Seçilen Cihaz)"), twipsRect(90, 6255, 3930, 720));
    cmdDeleteAllAccessCounters = button(QStringLiteral("cmdDeleteAllAccessCounters"),
        QStringLiteral("Tüm Kullanıcıların Geçiş Sayaçlarını Sil (Seçilen Cihaz)"), twipsRect(4140, 6255, 3930, 720));
    lblStatus = label(QStringLiteral("lblStatus"), QString(), twipsRect(0, 7110, 8145, 375));
    lblStatus->setAutoFillBackground(true);
    lblStatus->setStyleSheet(QStringLiteral("background-color: white;"));

    connect(cmdFind, &QPushButton::clicked, this, &frmAccessCounter::cmdFind_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdReadSingleAccessCounter, &QPushButton::clicked, this,
            &frmAccessCounter::cmdReadSingleAccessCounter_Click);
    connect(cmdWriteSingleAccessCounters, &QPushButton::clicked, this,
            &frmAccessCounter::cmdWriteSingleAccessCounters_Click);
    connect(cmdWriteSingleAccessCountersUDP, &QPushButton::clicked, this,
            &frmAccessCounter::cmdWriteSingleAccessCountersUDP_Click);
    connect(cmdEraseSingleAccessCounters, &QPushButton::clicked, this,
            &frmAccessCounter::cmdEraseSingleAccessCounters_Click);
    connect(cmdDeleteAllAccessCounters, &QPushButton::clicked, this,
            &frmAccessCounter::cmdDeleteAllAccessCounters_Click);
    // This connection keeps the name labels and UsersRecordsetAC on the row chosen in the grid, so
    // the commands act on the user the operator sees.
    connect(datUsersDisplayAC, &RecordsetModel::currentRowChanged, this,
            &frmAccessCounter::datUsersDisplayAC_MoveComplete);
}

// Opens the three recordsets, binds the list and sets the first state of the controls. A recordset
// that fails to open is reported and loading goes on, so the later steps must cope with a closed
// or empty one. The context's connection must be set.
void frmAccessCounter::load()
{
    setActiveDevice(m_context.currentDevice());
    auto &db = *m_context.connection;
    // What cannot be read is said; the window shows what could be.
    if (!GroupsRecordsetAC->open(db, QStringLiteral("SELECT * FROM Groups ORDER BY [Grup No]")))
        tellUnread(m_context, *GroupsRecordsetAC);
    if (!UsersRecordsetAC->open(db, QStringLiteral("SELECT * FROM Users ORDER BY Users.ID")))
        tellUnread(m_context, *UsersRecordsetAC);
    // The search is made on a table with rows only. It starts from the user chosen in the main
    // window, and the error is told when the read itself fails, not when the user is absent.
    if (UsersRecordsetAC->recordCount() > 0) {
        if (const auto id = currentId(m_context.users);
            id && !UsersRecordsetAC->find(QStringLiteral("ID=") + QString::number(*id), Recordset::FindStart::FirstRow))
            tellUnread(m_context, *UsersRecordsetAC);
    }
    if (!UsersViewAC->open(db, usersViewSql()))
        tellUnread(m_context, *UsersViewAC);
    // The model needs its recordset before RefreshGridAC, which sets captions by field name and
    // widths by column number.
    datUsersDisplayAC->setRecordset(UsersViewAC.get());
    RefreshGridAC();
    // Called directly for the row the list opens with, so the labels and UsersRecordsetAC match it
    // without waiting for a row change.
    datUsersDisplayAC_MoveComplete();
    // Translation comes before fitCaptions, since the place where a caption is broken depends on
    // the translated text and its width.
    if (m_context.language)
        platform::ui::TranslateForm(*m_context.language, this);
    fitCaptions();
    applyRights();
}

void frmAccessCounter::fitCaptions()
{
    // The designed places are narrow for these fonts: a long button caption takes two lines,
    // broken at the blank nearest its middle, so the window stays narrow.
    for (QPushButton *b : {cmdReadSingleAccessCounter, cmdWriteSingleAccessCounters,
                           cmdWriteSingleAccessCountersUDP, cmdEraseSingleAccessCounters,
                           cmdDeleteAllAccessCounters}) {
        // simplified() turns an earlier line break back into a blank, so running this again on a
        // broken caption starts from the whole text. The 12 pixels below are kept free beside the
        // text.
        const QString caption = b->text().simplified();
        if (b->fontMetrics().horizontalAdvance(caption) + 12 <= b->width()) {
            b->setText(caption);
            continue;
        }
        // The strict comparison keeps the earlier of two equally near blanks. "Seçilen Kullanıcı
        // Sayaç Oku (Seçilen Cihaz)" has 43 characters and its middle at 21; of the blanks at 7,
        // 17, 23, 27 and 36 the one at 23 is nearest, so the second line begins with "Oku". A
        // caption without a blank stays on one line.
        int cut = -1;
        for (int i = 0; i < caption.size(); ++i) {
            if (caption.at(i) == QLatin1Char(' ')
                && (cut < 0 || qAbs(i - caption.size() / 2) < qAbs(cut - caption.size() / 2)))
                cut = i;
        }
        if (cut > 0)
            b->setText(caption.left(cut) + QLatin1Char('\n') + caption.mid(cut + 1));
    }
}

// While the close hold keeps the event, the base class must not see it, or the window would close
// and be deleted under a running command.
void frmAccessCounter::closeEvent(QCloseEvent *event)
{
    if (m_closeHold->hold(event))
        return;
    QWidget::closeEvent(event);
}

// Works out the buttons' state from three things: the operator's rights, a command running in this
// window and a job held elsewhere. It must run again whenever one of them changes; load(),
// setCommandRunning and the link's jobChanged signal call it. Reading needs no full rights.
void frmAccessCounter::applyRights()
{
    const bool full = m_context.fullRights();
    const bool taken = jobElsewhere();
    for (QPushButton *b : {cmdWriteSingleAccessCounters, cmdEraseSingleAccessCounters,
                           cmdDeleteAllAccessCounters})
        b->setEnabled(full && !m_running && !taken);
    // The broadcast needs no reader link: it is refused when pressed during another job.
    cmdWriteSingleAccessCountersUDP->setEnabled(full && !m_running);
    cmdReadSingleAccessCounter->setEnabled(!m_running && !taken);
    cmdFind->setEnabled(!m_running);
    // The other job is over: what the status line said of it goes.
    if (!taken && lblStatus->text() == T(reader::LinkJob::inUseText()))
        lblStatus->clear();
}

// A job taken with this window as its owner does not count, so the commands here are not refused
// because of their own LinkJob. Without a link there is no job.
bool frmAccessCounter::jobElsewhere() const
{
    const reader::ReaderLink *link = m_context.link;
    return link && link->jobRunning() && link->jobWindow() != this;
}

// Says the refusal in the status line instead of a message box. applyRights recognises this exact
// text and removes it when the other job ends.
bool frmAccessCounter::refusedForJobElsewhere()
{
    if (!jobElsewhere())
        return false;
    lblStatus->setText(T(reader::LinkJob::inUseText()));
    return true;
}

// Keeps one window at a time: a second call brings the existing one to the front and moves its
// list to the main window's current user. The context and broadcast settings passed then are not
// handed to the existing window; it keeps those it was created with.
void frmAccessCounter::open(QPointer<frmAccessCounter> &window, const CounterContext &context,
                            const QString &emptyMessage, const Broadcast &broadcast)
{
    if (!context.users || context.users->state() != 1 || context.users->recordCount() <= 0) {
        tell(emptyMessage);
        return;
    }
    // Taken before the window is created, because the pointer is set in both cases by the time the
    // search below chooses its starting row.
    const bool loaded = window != nullptr;
    if (!loaded)
        window = new frmAccessCounter(context, broadcast);
    window->show();
    window->raise();
    window->activateWindow();
    if (const auto id = currentId(context.users);
        id && !window->UsersViewAC->find(QStringLiteral("ID=") + QString::number(*id),
                                         loaded ? Recordset::FindStart::CurrentRow : Recordset::FindStart::FirstRow))
        tellUnread(context, *window->UsersViewAC);
}

// Changes the label alone. The commands ask the context for the current device at each press and
// do not read this text.
void frmAccessCounter::setActiveDevice(qint16 device)
{
    lblActiveDevice->setText(QString::number(device));
}

// Sets the captions and the least width of each column. The table follows the column order of
// usersViewSql, as widths go by position while captions go by field name. ID is the one caption
// left untranslated.
void frmAccessCounter::RefreshGridAC()
{
    struct Column {
        const char *field;
        int width;
    };
    static constexpr Column columns[] = {{"ID", 450},         {"Kart ID", 850},  {"Adi", 1000},
                                         {"Soyadi", 1000},    {"Grup Adi", 850}, {"Sirket", 800},
                                         {"Bolum", 800},      {"Departman", 900},
                                         {"Kart Tipi", 700}};
    for (int i = 0; i < int(std::size(columns)); ++i) {
        const QString field = QString::fromUtf8(columns[i].field);
        datUsersDisplayAC->setColumnCaption(field, i == 0 ? field : T(field));
        grdRecordsAC->setColumnWidth(i, platform::ui::twips(columns[i].width));
    }
    // Captions may need more than the designed widths, so the least widths are recorded after this
    // step. fillGridAC hands out room on top of them and does not go below them.
    platform::ui::KeepColumnsAsWideAsCaptions(grdRecordsAC->horizontalHeader());
    m_leastWidths.clear();
    for (int i = 0; i < grdRecordsAC->horizontalHeader()->count(); ++i)
        m_leastWidths << grdRecordsAC->columnWidth(i);
    fillGridAC();
}

void frmAccessCounter::fillGridAC()
{
    // The room beyond the least widths goes to the columns whose shown values need more, the
    // smallest need first: as many columns as the room allows show their values whole, and
    // the room left after them goes to the next. Measured on the rows in view only.
    QHeaderView *header = grdRecordsAC->horizontalHeader();
    // The smaller count guards against a header whose columns differ in number from the recorded
    // widths. With none recorded yet, a resize during construction ends here.
    const int count = std::min(header->count(), int(m_leastWidths.size()));
    if (m_filling || count == 0)
        return;
    // Resizing sections can change the viewport's width through the scroll bars, and the event
    // filter would then call this method again. The flag stops that inner call.
    m_filling = true;
    int spare = grdRecordsAC->viewport()->width();
    std::vector<std::pair<int, int>> needs; // (more needed, column)
    for (int c = 0; c < count; ++c) {
        spare -= m_leastWidths[c];
        // sizeHintForColumn is public in QAbstractItemView but protected in QTableView, hence the
        // cast; being virtual, the call still runs the table's version.
        const int wanted = static_cast<QAbstractItemView *>(grdRecordsAC)->sizeHintForColumn(c);
        if (!header->isSectionHidden(c) && wanted > m_leastWidths[c])
            needs.emplace_back(wanted - m_leastWidths[c], c);
    }
    // Pairs sort by the need first and by the column number on a tie, so the result is the same
    // for the same rows.
    std::sort(needs.begin(), needs.end());
    QList<int> widths = m_leastWidths.mid(0, count);
    for (const auto &[more, c] : needs) {
        // With a spare of 100 and needs of 20, 50 and 60, the columns get 20, 50 and the remaining
        // 30. When the least widths already exceed the viewport, spare is negative and the clamp
        // gives 0.
        const int given = std::clamp(spare, 0, more);
        widths[c] += given;
        spare -= given;
    }
    // Sections that already have their width are left alone, which saves needless resize signals
    // and repaints.
    for (int c = 0; c < count; ++c)
        if (header->sectionSize(c) != widths[c])
            header->resizeSection(c, widths[c]);
    m_filling = false;
}

// Acts on a change of width only, since the height has no part in sharing out the room. The event
// is passed on, so the grid still handles its own resize.
bool frmAccessCounter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdRecordsAC->viewport() && event->type() == QEvent::Resize
        && static_cast<QResizeEvent *>(event)->oldSize().width()
               != static_cast<QResizeEvent *>(event)->size().width())
        fillGridAC();
    return QWidget::eventFilter(watched, event);
}

// Brings the labels and UsersRecordsetAC to the list's current row. Without a current row it
// changes nothing, so the user shown before stays in the labels.
void frmAccessCounter::datUsersDisplayAC_MoveComplete()
{
    const auto id = currentId(UsersViewAC.get());
    if (!id)
        return;
    lblID->setText(UsersViewAC->value(QStringLiteral("ID")).toString());
    lblName->setText(UsersViewAC->value(QStringLiteral("Adi")).toString());
    lblSurname->setText(UsersViewAC->value(QStringLiteral("Soyadi")).toString());
    // The buttons act on the user the list shows. A user not read leaves them none; a press
    // finds the user again and says a read that fails.
    (void)UsersRecordsetAC->find(QStringLiteral("ID=") + QString::number(*id), Recordset::FindStart::FirstRow);
}

// Moves the list and then the recordset behind the commands to a user, and returns true when the
// list ends on that user.
bool frmAccessCounter::showUser(qint32 id)
{
    // A user the lists do not hold (a pick without a row, one deleted since): the user shown
    // before stays, and so do the rows the buttons act on.
    const auto shown = currentId(UsersViewAC.get());
    const QString criterion = QStringLiteral("[ID]=") + QString::number(id);
    // A read that fails is said.
    bool read = UsersViewAC->find(criterion, Recordset::FindStart::FirstRow);
    // A search without a match leaves the list at eof, so the user shown before is searched again.
    // The search stands before "&& read" on purpose: in the other order a failed first read would
    // skip it and leave the list without a row.
    if (UsersViewAC->eof() && shown)
        read = UsersViewAC->find(QStringLiteral("[ID]=") + QString::number(*shown), Recordset::FindStart::FirstRow)
               && read;
    if (!read)
        tellUnread(m_context, *UsersViewAC);
    // UsersRecordsetAC follows the row the list really ended on, not the id asked for, so after a
    // failed pick both still name the same user.
    if (const auto listed = currentId(UsersViewAC.get());
        listed
        && !UsersRecordsetAC->find(QStringLiteral("[ID]=") + QString::number(*listed), Recordset::FindStart::FirstRow))
        tellUnread(m_context, *UsersRecordsetAC);
    return currentId(UsersViewAC.get()) == id;
}

// The user the commands address, taken from UsersRecordsetAC and not from the grid's recordset. It
// is empty when the last search there found no row.
std::optional<qint32> frmAccessCounter::selectedUser() const
{
    return currentId(UsersRecordsetAC.get());
}

// A pick that returns no user changes nothing. The search is refused during another window's job
// even though its button stays enabled then.
void frmAccessCounter::cmdFind_Click()
{
    if (m_running || !m_context.pickUser || refusedForJobElsewhere())
        return;
    if (const auto picked = m_context.pickUser())
        showUser(*picked);
}

// Tells the operator about the empty table itself, so callers simply return on true. A recordset
// that is not open counts as empty.
bool frmAccessCounter::usersEmpty()
{
    if (UsersRecordsetAC->state() == 1 && UsersRecordsetAC->recordCount() > 0)
        return false;
    tell(emptyUsersMessage(m_context.translate));
    return true;
}

// All three values or none: the first wrong field is reported and gets the focus, and the later
// ones are not looked at.
std::optional<std::array<qint16, 3>> frmAccessCounter::counterFields()
{
    std::array<qint16, 3> values{};
    for (int i = 0; i < 3; ++i) {
        const auto value = PassCounters::CounterFieldValue(txtAccessCounter[i]->text());
        if (!value) {
            tell(T(QStringLiteral("Geçiş sayaç ifadesi hatalı")));
            txtAccessCounter[i]->setFocus();
            return std::nullopt;
        }
        values[i] = *value;
    }
    return values;
}

// m_running is set before applyRights, which reads it. Each call with true must be followed by one
// with false on every way out, or the buttons here and the busy main window stay blocked.
void frmAccessCounter::setCommandRunning(bool running)
{
    m_running = running;
    applyRights();
    m_context.setBusy(running);
}

// Expects the running state to be set already. When the link stays down it ends that state, tells
// the operator and clears the status line, so callers just return on false.
bool frmAccessCounter::openLink(const QString &deviceText)
{
    lblStatus->setText(deviceText + T(QStringLiteral("Bağlantı kuruluyor")) + QStringLiteral("..."));
    // The toggle is called only while the port is not open. Its outcome is read from PortState
    // afterwards.
    if (m_context.link->PortState() != 1)
        m_context.link->TogglePortConnection();
    if (m_context.link->PortState() == 1)
        return true;
    setCommandRunning(false);
    tell(deviceText + T(QStringLiteral("Bağlantı kurulamadı")) + QStringLiteral("!"));
    lblStatus->setText(QString());
    return false;
}

// Reads the counters of the listed user from the chosen device and fills the three labels. When
// the read fails or no limit is found, the labels keep their earlier figures.
void frmAccessCounter::cmdReadSingleAccessCounter_Click()
{
    if (m_running)
        return;
    if (UsersViewAC->state() != 1 || UsersViewAC->recordCount() <= 0) {
        tell(emptyUsersMessage(m_context.translate));
        return;
    }
    // UsersRecordsetAC is searched again at each press, because the search made on a row change
    // does not report its failures.
    const auto listed = currentId(UsersViewAC.get());
    if (listed && !UsersRecordsetAC->find(QStringLiteral("ID = ") + QString::number(*listed),
                                          Recordset::FindStart::FirstRow))
        return tellUnread(m_context, *UsersRecordsetAC);
    const auto user = selectedUser();
    const qint16 device = m_context.currentDevice();
    const QString deviceText = deviceHead(m_context.translate, device);
    // Passing this window as owner lets jobElsewhere tell its own job from another's. The job is
    // asked for before the running state is set, so a refusal has nothing to undo.
    const reader::LinkJob job(*m_context.link, this);
    if (!job.granted())
        return tell(T(reader::LinkJob::inUseText()));
    setCommandRunning(true);
    if (!openLink(deviceText))
        return;
    // A listed user that UsersRecordsetAC does not hold ends the command without a message, after
    // the running state and the status line are reset.
    if (!user) {
        setCommandRunning(false);
        lblStatus->setText(QString());
        return;
    }
    lblStatus->setText(deviceText + T(QStringLiteral("Geçiş sayacı okunuyor"))
                       + QStringLiteral("... ID: ") + QString::number(*user));
    const QString text = readCounters(m_context, device, *user);
    setCommandRunning(false);
    lblStatus->setText(QString());
    if (text == QLatin1String("ERROR")) {
        tell(userHead(m_context.translate, *user)
             + T(QStringLiteral("Geçiş sayaç hafızası okunamadı")) + QStringLiteral("!"));
        return;
    }
    // The limit columns come from UsersRecordsetAC, which selects every column of Users; the
    // grid's query does not carry them.
    const auto limit = PassCounters::EffectiveAccessLimit(*UsersRecordsetAC, *GroupsRecordsetAC);
    if (!limit)
        return tellNoLimit(m_context, *GroupsRecordsetAC);
    const int slotCount = PassCounters::CounterSlots(limit->type, useSingleCounter(m_context, device));
    // With 10 passes, three slots and the text "003000012" the labels show 3, 0 and 12, or 7, 10
    // and -2 when remaining passes are ticked.
    const auto labels = PassCounters::WindowResult(*limit, slotCount, PassCounters::CounterValues(text),
                                                   chkKalan->isChecked());
    // All three labels are set, so the figures of an earlier three-slot read vanish when the next
    // read has one slot.
    for (int k = 0; k < 3; ++k)
        lblAccessCounter[k]->setText(labels[k]);
}

void frmAccessCounter::cmdWriteSingleAccessCounters_Click()
{
    runCounterCommand(CounterCommand::Write);
}

void frmAccessCounter::cmdEraseSingleAccessCounters_Click()
{
    runCounterCommand(CounterCommand::EraseOne);
}

void frmAccessCounter::cmdDeleteAllAccessCounters_Click()
{
    runCounterCommand(CounterCommand::EraseAll);
}

// The shared course of the three commands that change a reader. Input and question come first,
// while nothing is held; then follow the job, the running state, the link, the command and the
// result. The texts are fixed before the question, so the result names the user who was confirmed.
void frmAccessCounter::runCounterCommand(CounterCommand command)
{
    if (m_running || !m_context.fullRights() || usersEmpty())
        return;
    // Filled for a write alone. Wrong fields stop the command before the operator is asked to
    // confirm it.
    std::array<qint16, 3> counters{};
    if (command == CounterCommand::Write) {
        const auto fields = counterFields();
        if (!fields)
            return;
        counters = *fields;
    }
    // The reader and the user the operator confirmed are the ones the command addresses.
    const qint16 device = m_context.currentDevice();
    const QString deviceText = deviceHead(m_context.translate, device);
    const auto user = selectedUser();
    // Erasing all counters addresses the device and needs no user. The other two commands do, and
    // this test is what permits *user in their branches below.
    if (command != CounterCommand::EraseAll && !user)
        return;
    const QString userText = user ? userHead(m_context.translate, *user) : QString();
    const QString idText = user ? QString::number(*user) : QString();

    QString question, progress, success, failure;
    switch (command) {
    case CounterCommand::EraseAll:
        question = deviceText
                   + T(QStringLiteral("Tüm kullanıcıların geçiş sayaçlarını silmek istediğinizden emin misiniz"))
                   + QStringLiteral("?");
        progress = T(QStringLiteral("Tüm geçiş sayaçları siliniyor")) + QStringLiteral("...");
        success = T(QStringLiteral("Tüm geçiş sayaç hafızası silindi")) + QStringLiteral("!");
        failure = T(QStringLiteral("Geçiş sayaç hafızası silinemedi")) + QStringLiteral("!");
        break;
    case CounterCommand::EraseOne:
        question = userText
                   + T(QStringLiteral("Geçiş sayaç hafızasını silmek istediğinizden emin misiniz"))
                   + QStringLiteral("?");
        progress = T(QStringLiteral("Geçiş sayacı siliniyor")) + QStringLiteral("... ID: ") + idText;
        success = userText + T(QStringLiteral("Geçiş sayaç hafızası silindi")) + QStringLiteral("!");
        failure = userText + T(QStringLiteral("Geçiş sayaç hafızası silinemedi")) + QStringLiteral("!");
        break;
    case CounterCommand::Write:
        question = userText
                   + T(QStringLiteral("Geçiş sayaç hafızasını değiştirmek istediğinizden emin misiniz"))
                   + QStringLiteral("?");
        progress = T(QStringLiteral("Geçiş sayacı değiştiriliyor")) + QStringLiteral("... ID: ") + idText;
        success = userText + T(QStringLiteral("Geçiş sayacı değiştirildi")) + QStringLiteral("!");
        failure = T(QStringLiteral("Hata")) + QStringLiteral("! ") + userText
                  + T(QStringLiteral("Geçiş sayacı değiştirilemedi")) + QStringLiteral("!");
        break;
    }
    // The job is taken after the answer, so an open question does not keep the link from other
    // windows. In the meantime another window may take it, hence the test of granted().
    if (!ask(question))
        return;
    const reader::LinkJob job(*m_context.link, this);
    if (!job.granted())
        return tell(T(reader::LinkJob::inUseText()));

    setCommandRunning(true);
    if (!openLink(deviceText))
        return;
    lblStatus->setText(deviceText + progress);
    auto &commands = *m_context.commands;
    // The transport is chosen once here, after the link is open, and used for whichever command
    // runs.
    const bool serial = m_context.serialSelected();
    int result = 0;
    switch (command) {
    case CounterCommand::EraseAll:
        result = serial ? commands.EraseAllAccessCountersSerial(device)
                        : commands.EraseAllAccessCountersTcp(device);
        break;
    case CounterCommand::EraseOne:
        result = serial ? commands.EraseAccessCounterSerial(device, *user)
                        : commands.EraseAccessCounterTcp(device, *user);
        break;
    case CounterCommand::Write:
        result = serial ? commands.WriteAccessCounterSerial(device, *user, counters[0],
                                                            counters[1], counters[2])
                        : commands.WriteAccessCounterTcp(device, *user, counters[0], counters[1],
                                                         counters[2]);
        break;
    }
    lblStatus->setText(QString());
    setCommandRunning(false);
    // A result of 1 alone means success. The running state ends before this message, so the window
    // is usable again once it is closed.
    tell(result == 1 ? success : failure);
}

// Sends one user's counters to the readers on the network in a single datagram. It opens no reader
// link, yet it takes the LinkJob so that it does not run beside a reader command.
void frmAccessCounter::cmdWriteSingleAccessCountersUDP_Click()
{
    if (m_running || !m_context.fullRights() || refusedForJobElsewhere() || usersEmpty())
        return;
    const auto counters = counterFields();
    if (!counters)
        return;
    const auto user = selectedUser();
    if (!user)
        return;
    const QString userText = userHead(m_context.translate, *user);
    if (!ask(userText
             + T(QStringLiteral("Geçiş sayaç hafızasını değiştirmek istediğinizden emin misiniz"))
             + QStringLiteral("?")))
        return;
    // The broadcast is the program's one job while it is sent.
    const reader::LinkJob job(*m_context.link, this);
    // Another window can have taken the job while the question was open. The refusal then goes to
    // the status line.
    if (!job.granted()) {
        refusedForJobElsewhere();
        return;
    }

    setCommandRunning(true);
    // A new socket for every broadcast, bound to the local port when it is free.
    SckUDP = std::make_unique<QUdpSocket>();
    // The datagram leaves from its own port or not at all: a socket that could not bind would
    // send from any port the system chose.
    const bool bound = SckUDP->bind(QHostAddress::AnyIPv4, m_broadcast.localPort,
                                    QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
    // The fields allow 0 to 254, which fits the four digits of a counter. A user number of seven
    // digits, such as 1000000, does not fit its six, and the frame is then empty.
    const QByteArray frame =
        PassCounters::CounterBroadcastFrame(*user, (*counters)[0], (*counters)[1], (*counters)[2]);
    // The -1 matters for an empty frame: its size is 0, so a result of 0 would pass the comparison
    // below as a success.
    const qint64 sent = bound && !frame.isEmpty()
                            ? SckUDP->writeDatagram(frame, m_broadcast.address, m_broadcast.remotePort)
                            : -1;
    lblStatus->setText(QString());
    setCommandRunning(false);
    // Success means that the whole datagram was handed to the network. No reader's answer is
    // awaited, so it does not show that a reader stored the values.
    if (sent == frame.size())
        tell(userText
             + T(QStringLiteral("Yeni geçiş sayacı değerleri ağdaki tüm cihazlara yayınlandı"))
             + QStringLiteral("!"));
    else
        tell(userText + T(QStringLiteral("Yeni geçiş sayacı değerleri yayınlanamadı"))
             + QStringLiteral("! ") + SckUDP->errorString());
}
