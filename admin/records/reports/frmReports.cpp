/*
 * Runs a modal window with two reports, the passes and the people who came or did not come on a
 * day. Each showing rebuilds the controls and reopens the lookup lists; a report button turns the
 * filters into a statement, chooses the database and runs the query off the window's thread into a
 * recordset for the grid. Both tabs share the lookup recordsets, whose current rows are the filter
 * keys. Sorting and printing work on the result last made. While such work runs the window refuses
 * to close, because closing frees the results.
 */
#include "admin/records/reports/frmReports.h"

#include "admin/records/reports/ResultRows.h"
#include "platform/db/Connection.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/text/DisplayDate.h"
#include "platform/ui/CaptionWidth.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/ListWidth.h"
#include "platform/ui/PickerFormat.h"
#include "platform/ui/PlacedLayout.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WholeColumnsGrid.h"
#include "platform/ui/WorkProgress.h"
#include "platform/clock/Clock.h"
#include "reader/link/LinkJob.h"
#include "suite/FailureReason.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "suite/NumericText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QProgressBar>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>
#include <QVBoxLayout>

using platform::db::Connection;
using platform::db::Recordset;
using platform::grid::RecordsetModel;
using platform::ui::twips;
using platform::ui::twipsRect;

namespace {

// The station list holds 1 up to this number in order. accessFilter() relies on that and takes the
// position plus one as the device.
constexpr int StationCount = 99;

// Gives back the widget it was handed, so that creating, naming and placing fit in one expression.
// Controls that share a name are told apart by the "index" property: the two "cmdClose" buttons
// carry 0 and 1. Without an index the property is not set.
template <typename W>
W *place(W *widget, const QString &name, int left, int top, int width, int height, int index = -1)
{
    widget->setObjectName(name);
    if (index >= 0)
        widget->setProperty("index", index);
    widget->setGeometry(twipsRect(left, top, width, height));
    return widget;
}

QGroupBox *frame(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                 int width, int height)
{
    return place(new QGroupBox(caption, parent), name, left, top, width, height);
}

QLabel *label(QWidget *parent, const QString &name, const QString &caption, int left, int top,
              int width, int height)
{
    return place(new QLabel(caption, parent), name, left, top, width, height);
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &caption, int left,
                    int top, int width, int height, bool ticked)
{
    auto *box = place(new QCheckBox(caption, parent), name, left, top, width, height);
    box->setChecked(ticked);
    return box;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int left,
                    int top, int width, int height, int index = -1)
{
    return place(new QPushButton(caption, parent), name, left, top, width, height, index);
}

QComboBox *combo(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    return place(new QComboBox(parent), name, left, top, width, height);
}

// Both grids have the same place, each on its own page. The model is attached while it still has
// no rows; makeResult() gives it a recordset later and takes it away while work runs on that
// recordset.
QTableView *grid(QWidget *parent, const QString &name, RecordsetModel *model)
{
    // The window asks for the room of all the report's columns.
    auto *view = place(new platform::ui::WholeColumnsGrid(parent), name, 90, 2490, 13425, 7335);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setDefaultSectionSize(20);
    model->attachView(view);
    return view;
}

// Column widths of the presence grid and the access grid (twips; 0: the grid has none).
struct GridWidth {
    const char *column;
    int presence;
    int access;
};
// One table serves both grids: FormatReportGrids() passes over a column with width 0 or one that
// the result lacks. "Tarih" is 0 for presence and 1450 for access, so only the access grid sizes
// it here.
constexpr GridWidth GridWidths[] = {
    {"ID", 750, 600},         {"Kart ID", 1200, 1100},  {"Adi", 1750, 1400},
    {"Soyadi", 1750, 1400},   {"Grup Adi", 1400, 1100}, {"Sirket", 1400, 1100},
    {"Bolum", 1400, 1100},    {"Departman", 1400, 1100}, {"Kart Tipi", 1400, 850},
    {"Gecis Tipi", 0, 850},   {"Cihaz ID", 0, 700},     {"Tarih", 0, 1450}};

// The filter frames of the access report in a strip of their own, placed where they were
// designed. The strip is as wide as the frames ask where the screen has the room; where a
// language's captions make them wider than the screen leaves beside the buttons, the strip
// scrolls sideways, so the window still fits and its buttons and grid stay in view.
class FilterStrip : public QScrollArea {
public:
    explicit FilterStrip(QWidget *parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        // The page follows the strip's size but is not pressed below its minimum. Once the strip
        // is narrower than that minimum, the sideways bar appears.
        setWidgetResizable(true);
        // The hints below ask for the page's full height, with the bar's height on top, so nothing
        // needs to scroll up or down.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The bar takes its height below the frames only while it is shown.
        connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateGeometry(); });
    }

    QSize sizeHint() const override
    {
        return withBar(widget() ? widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) : QSize());
    }
    // A minimum width of 0 lets the layout narrow the strip until it scrolls. The height is kept
    // whole, since there is no vertical bar to reach a part that is cut off.
    QSize minimumSizeHint() const override
    {
        return withBar(QSize(0, widget() ? widget()->minimumSizeHint().height() : 0));
    }

protected:
    // The frames laid out anew (other captions) ask the page for their new width.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // QScrollArea watches the widget it is given, so the page's events arrive here without a
        // filter being installed. The event is still handed on, as the base class does its own
        // work with it.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    // The bar's range is above 0 only when the page is wider than the view: a page of 800 pixels
    // in a view of 700 has a maximum of 100, and the bar's height is added. When all fits the
    // maximum is 0 and the size stays.
    QSize withBar(QSize size) const
    {
        if (horizontalScrollBar()->maximum() > 0)
            size.rheight() += horizontalScrollBar()->sizeHint().height();
        return size;
    }
};

// Where the strip stands on the access page (twips): the frames' places are designed on the
// page and moved into the strip by this much.
constexpr int StripLeft = 60;
constexpr int StripTop = 210;

bool ticked(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

// The key of a list's current row while its filter is on: a null key when the list has no
// current row (an empty table), which matches nothing.
std::optional<QVariant> keyOf(const QCheckBox *allBox, const Recordset *list, const QString &column)
{
    // Two kinds of nothing are kept apart here: no value means the filter is off and adds no
    // clause, while a null value means the filter is on without a row and lets no record through.
    if (ticked(allBox))
        return std::nullopt;
    if (!list || list->state() != 1 || list->bof() || list->eof())
        return QVariant();
    // The key is read from the recordset and not from a combo. The two tabs share the recordset,
    // so a row chosen on one tab is the key on the other tab too, once that tab's box is unticked.
    return list->value(column);
}

} // namespace

// One of the six lists: a recordset on the main database, the model the two combos show.
struct frmReports::LookupList {
    // A reference to the window's own pointer, not a second owner: the recordset lives as long as
    // that member keeps it.
    std::unique_ptr<Recordset> &list;
    QString sql;
    Recordset::LockType lock;
    QString shownField;
    RecordsetModel *model = nullptr;
};

frmReports::frmReports(MainData &data, const Language &language, ReportDataEnvironment &environment,
                       QWidget *parent)
    : QDialog(parent), m_data(data), m_language(language), m_environment(environment)
{
    setObjectName(QStringLiteral("frmReports"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The bar belongs to the window and not to m_body, so it survives the rebuild of the controls
    // and stays enabled while runAside() disables the body.
    prgReport = new QProgressBar(this);
    prgReport->setObjectName(QStringLiteral("prgReport"));
    prgReport->hide();
}

frmReports::~frmReports()
{
    // The grids' models go with the controls before the results they show.
    delete m_body;
}

QString frmReports::T(const QString &text) const
{
    return m_language.Translate(text);
}

QString frmReports::mainDatabasePath() const
{
    return QDir::toNativeSeparators(m_data.databasePath());
}

// The load comes before exec(), because showing the window calls Form_Activate(), which uses
// controls that only the load creates.
int frmReports::showModal()
{
    Form_Load();
    return exec();
}

void frmReports::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmReports::reject()
{
    // Escape ends a dialog through here. While work runs it does nothing, and the window stays
    // open.
    if (!m_working)
        QDialog::reject();
}

void frmReports::done(int result)
{
    // Work on another thread may be using a result at this moment, and the lines below would free
    // it.
    if (m_working)
        return;
    // The grids go with the controls at the next load; they let go of the results now.
    if (datReports)
        datReports->setRecordset(nullptr);
    if (datReportsG)
        datReportsG->setRecordset(nullptr);
    // The models have let go by now, so no grid is left pointing at a recordset that is destroyed
    // here.
    release(AccessReportResult, m_accessRows);
    release(PresenceReportResult, m_presenceRows);
    m_accessSource.reset();
    m_presenceSource.reset();
    QDialog::done(result);
}

void frmReports::release(std::unique_ptr<Recordset> &result, std::shared_ptr<Connection> &rows)
{
    // Closed first, its temporary file goes whole; the result then has no copy left to drop.
    if (rows)
        rows->close();
    // The recordset goes before the connection it was opened on.
    result.reset();
    rows.reset();
}

void frmReports::closeEvent(QCloseEvent *event)
{
    // The event is refused outright, so the window's close button cannot get round the guard in
    // done().
    if (m_working) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ---- The load ----

void frmReports::Form_Load()
{
    // Kept off during the load, so that an activation that comes before the controls are ready
    // does nothing. It is set again once the lists are filled.
    FirstActivatePending = false;
    buildControls();
    lblCurrentDB->setText(mainDatabasePath());
    m_environment.pointAt(m_data.databasePath());

    // The clock is read once for the three pickers, so they agree even when midnight passes during
    // the load.
    const QDate today = platform::Clock::instance().now().date();
    for (QDateEdit *picker : {dateGelmeyen, dateStart, dateEnd})
        picker->setDate(today);
    dtHourStart->setTime(QTime(8, 15, 0));
    dtHourEnd->setTime(QTime(18, 0, 0));
    // Position 0 shows 1 and position 98 shows 99; the filter turns the position back into the
    // number.
    for (int i = 1; i <= StationCount; ++i)
        cmbStation->addItem(QString::number(i));
    cmbStation->setCurrentIndex(0);
    lblRecordCount->setText(QStringLiteral("0"));

    // The combos must exist by now, since openLists() binds them, and the models it creates belong
    // to m_body.
    openLists();
    // The names of the result of an earlier showing, as they are.
    cmbSearchCriter->addItems(m_accessColumns);
    cmbSearchCriter->setCurrentIndex(-1);

    FirstActivatePending = true;
    // The captions get their final language before the layout is made from the places, so that
    // their real lengths can decide the room they need.
    platform::ui::TranslateForm(m_language, this);
    // The designed window is the least it gets; what the screen cannot hold scrolls.
    m_body->resize(twips(13950), twips(11805));
    platform::ui::LayOutByPlaces(m_body);
    platform::ui::NoDefaultButton(this);
    // The scroll area is made at the first load and kept. Later loads deleted the old body in
    // buildControls() and only hand the new one over; adding the scroll area or the bar to the
    // layout again is not needed.
    if (!m_scroll) {
        m_scroll = platform::ui::ScrollWhenLarger(m_body);
        layout()->addWidget(m_scroll);
        layout()->addWidget(prgReport);
    } else {
        m_scroll->setWidget(m_body);
    }
    platform::ui::FitToScreen(this);
}

void frmReports::Form_Activate()
{
    // Every showing of the window comes through here, but only the first one after a load selects
    // the opening tab.
    if (!FirstActivatePending)
        return;
    // Selecting a tab that is already current sends no signal, so the handler is called directly
    // to bring the frames in line with the tab.
    TabReport->setCurrentIndex(0);
    TabReport_Click();
    FirstActivatePending = false;
}

void frmReports::openLists()
{
    // The grids and combos of the previous showing are gone: the lists can be replaced.
    m_lists.clear();
    // A list that cannot be read stays empty; the first such failure is said.
    std::optional<platform::db::Reason> unread;
    // Opens one list, gives it a model and remembers it. A list that cannot be opened is
    // registered too, so the callers need no special case; bindCombo() leaves its combos empty.
    auto add = [this, &unread](std::unique_ptr<Recordset> &list, const QString &sql, Recordset::LockType lock,
                               const QString &field) {
        list = std::make_unique<Recordset>();
        // Only the first reason is kept, so five more failures after it do not overwrite it. The
        // message waits until all the lists were tried.
        if (!list->open(m_data.MainConnection, sql, lock) && !unread)
            unread = list->reason();
        // Each entry is allocated on its own, so the pointer returned here stays valid while the
        // vector grows with the later lists.
        m_lists.push_back(std::make_unique<LookupList>(LookupList{list, sql, lock, field}));
        auto *model = new RecordsetModel(m_body);
        model->setRecordset(list.get());
        m_lists.back()->model = model;
        return m_lists.back().get();
    };
    using Lock = Recordset::LockType;
    const QString adi = QStringLiteral("Adi");
    // This list and the persons are read in the order of their numbers; the other four come as the
    // database gives them.
    LookupList *groups = add(ReportGroupList, QStringLiteral("Select * From Groups Order By [Grup No]"),
                             Lock::Optimistic, QStringLiteral("Grup Adi"));
    // Both tabs' combos are bound to the same entry, hence to one recordset with one current row.
    // Two entries would let the tabs keep separate choices, which the filters do not expect.
    bindCombo(cmbGroupR, *groups);
    bindCombo(cmbGroupG, *groups);
    LookupList *companies =
        add(ReportCompanyList, QStringLiteral("Select * From Sirketler"), Lock::Optimistic, adi);
    bindCombo(cmbSirketR, *companies);
    bindCombo(cmbSirketG, *companies);
    LookupList *sections =
        add(ReportSectionList, QStringLiteral("Select * From Bolumler"), Lock::ReadOnly, adi);
    bindCombo(cmbBolumR, *sections);
    bindCombo(cmbBolumG, *sections);
    LookupList *departments =
        add(ReportDepartmentList, QStringLiteral("Select * From Departmanlar"), Lock::Optimistic, adi);
    bindCombo(cmbDepartmanR, *departments);
    bindCombo(cmbDepartmanG, *departments);
    LookupList *cardTypes =
        add(ReportCardTypeList, QStringLiteral("Select * From KartTipleri"), Lock::Optimistic, adi);
    bindCombo(cmbKartTipiR, *cardTypes);
    bindCombo(cmbKartTipiG, *cardTypes);
    // The persons have no combo. cmdAra_Click() looks the chosen one up in this list and thereby
    // sets the row that the person filter reads.
    add(ReportPersonList, QStringLiteral("select * from Users P Order by P.[Kayit No]"),
        Lock::ReadOnly, adi);
    if (unread)
        platform::showMessage(ReadFailureText(m_language, m_data.databasePath(), *unread));
}

void frmReports::bindCombo(QComboBox *box, LookupList &list)
{
    // A list that is not open is not bound. If its filter is turned on all the same, keyOf() finds
    // no open list and gives a null key, so the report comes out empty instead of unfiltered.
    if (list.list->state() != 1)
        return;
    box->setModel(list.model);
    // A field that the list does not have is found at a negative position; the first column is
    // shown then.
    box->setModelColumn(qMax(0, list.list->fieldIndex(list.shownField)));
    // As wide as the names need, up to the designed width: the window fits the screen
    // whatever names the site gave.
    platform::ui::BoundListWidthByNames(box, box->width());
    // The combo starts without a choice. This does not move the recordset, because the handler
    // below listens to the operator's choices only and not to changes made by the program.
    box->setCurrentIndex(-1);
    Recordset *rs = list.list.get();
    // The clicked row becomes the list's current row, for both tabs.
    connect(box, &QComboBox::activated, this, [this, rs](int row) {
        // Combo rows count from 0 and recordset positions from 1, so the first row, 0, goes to
        // position 1. A move that fails is reported with the list's own reason.
        if (row >= 0 && !rs->setAbsolutePosition(row + 1))
            platform::showMessage(ReadFailureText(m_language, m_data.databasePath(), rs->reason()));
    });
}

// Ties an "all" box to the controls that choose one item: they are enabled only while the box is
// not ticked. The state is applied once at the start, because the box may be created ticked and no
// click has come yet.
void frmReports::governs(QCheckBox *box, std::initializer_list<QWidget *> controls)
{
    // The values are copied because the braces' temporary array ends with the call, while the
    // click handler keeps using the list.
    const std::vector<QWidget *> list(controls);
    auto apply = [box, list] {
        for (QWidget *w : list)
            w->setEnabled(!ticked(box));
    };
    apply();
    connect(box, &QCheckBox::clicked, this, apply);
}

// ---- Controls ----

void frmReports::buildControls()
{
    // Removes the controls of the last showing together with the grids' models, which are children
    // of the body. At the first load there is no body and the delete does nothing. Every control
    // pointer must be set anew below before it is used.
    delete m_body;
    m_body = new QWidget(this);
    setWindowTitle(QStringLiteral("Raporlar"));

    TabReport = place(new QTabBar(m_body), QStringLiteral("TabReport"), 30, 30, 13785, 345);
    TabReport->addTab(QStringLiteral("Parametrik Raporlama"));
    TabReport->addTab(QStringLiteral("Gelen / Gelmeyen Raporu"));
    TabReport->setExpanding(false);
    connect(TabReport, &QTabBar::currentChanged, this, [this] { TabReport_Click(); });

    Frame9 = frame(m_body, QStringLiteral("Frame9"), QStringLiteral("Veritabanı Konumu"), 90, 390,
                   13620, 855);
    lblCurrentDB = label(Frame9, QStringLiteral("lblCurrentDB"), QString(), 90, 210, 9615, 555);
    lblCurrentDB->setWordWrap(true);
    auto *dbGroup = new QButtonGroup(Frame9);
    // The position in the array, the "index" property and the number given to the handler are the
    // same: 0 is the current database, 1 the backup.
    opsDBType[0] = place(new QRadioButton(QStringLiteral("Güncel Veritabanı"), Frame9),
                         QStringLiteral("opsDBType"), 9750, 240, 1995, 225, 0);
    opsDBType[1] = place(new QRadioButton(QStringLiteral("Yedek Veritabanı"), Frame9),
                         QStringLiteral("opsDBType"), 9750, 540, 2055, 225, 1);
    for (int i = 0; i < 2; ++i)
        dbGroup->addButton(opsDBType[i], i);
    opsDBType[0]->setChecked(true);
    for (int i = 0; i < 2; ++i)
        connect(opsDBType[i], &QRadioButton::clicked, this, [this, i] { opsDBType_Click(i); });
    cmdSelectDB = button(Frame9, QStringLiteral("cmdSelectDB"), QStringLiteral("Veritabanı Seç"),
                         11730, 180, 1755, 555);
    // The main database is selected at the start, and a file can be chosen only for the backup;
    // opsDBType_Click() switches this button.
    cmdSelectDB->setEnabled(false);
    connect(cmdSelectDB, &QPushButton::clicked, this, &frmReports::cmdSelectDB_Click);

    // The two report frames lie on the same place, and TabReport_Click() shows one of them at a
    // time.
    frReports[0] = frame(m_body, QStringLiteral("frReports"), QStringLiteral("Parametrik Raporlar"),
                         120, 1260, 13635, 9975);
    frReports[0]->setProperty("index", 0);
    frReports[1] = frame(m_body, QStringLiteral("frReports"),
                         QStringLiteral("Gelen / Gelmeyen Raporu"), 120, 1260, 13635, 9975);
    frReports[1]->setProperty("index", 1);
    buildAccessPage(frReports[0]);
    buildPresencePage(frReports[1]);
    frReports[0]->show();
    frReports[1]->hide();
    m_body->show();
}

void frmReports::buildAccessPage(QWidget *page)
{
    // The filter strip and the buttons beside it: the buttons keep their place and width
    // whatever room the frames need.
    auto *band = new QWidget(page);
    band->setGeometry(twipsRect(StripLeft, StripTop, 13515 - StripLeft, 2235));
    auto *strip = new FilterStrip(band);
    strip->setObjectName(QStringLiteral("frFilters"));
    // Created without a parent, since setWidget() below makes the strip its owner. It needs a size
    // now, because the frames are placed on it before any layout exists.
    auto *filters = new QWidget;
    filters->resize(twips(11955), twips(2235));
    // Hides the general helper of the same name, so the frames can be written with their page
    // coordinates. Frame1, designed at 60, 1020, lands at 0, 810 in the strip.
    auto frame = [filters](const QString &name, const QString &caption, int left, int top, int width,
                           int height) {
        return ::frame(filters, name, caption, left - StripLeft, top - StripTop, width, height);
    };
    QGroupBox *frame3 = frame(QStringLiteral("Frame3"), QStringLiteral("Kullanıcı Seçimi"), 60, 210,
                              4200, 765);
    chkAllPersonel = checkBox(frame3, QStringLiteral("chkAllPersonel"),
                              QStringLiteral("Tüm Kullanıcılar"), 90, 300, 1275, 285, true);
    lblPersonelAdi = label(frame3, QStringLiteral("lblPersonelAdi"), QString(), 1470, 270, 2055, 345);
    cmdAra = button(frame3, QStringLiteral("cmdAra"), QStringLiteral("Seç"), 3510, 270, 615, 345);
    connect(cmdAra, &QPushButton::clicked, this, &frmReports::cmdAra_Click);
    governs(chkAllPersonel, {cmdAra});

    QGroupBox *frame1 = frame(QStringLiteral("Frame1"), QStringLiteral("Tarih/Saat Seçimi"), 60,
                              1020, 4200, 1425);
    chkAllDates = checkBox(frame1, QStringLiteral("chkAllDates"), QStringLiteral("Tüm Tarihler"), 120,
                           240, 1275, 225, true);
    label(frame1, QStringLiteral("Label1"), QStringLiteral("Başlangıç:"), 2025, 240, 1125, 225);
    label(frame1, QStringLiteral("lbldateEnd"), QStringLiteral("Bitiş:"), 3390, 240, 735, 225);
    chkTwoDate = checkBox(frame1, QStringLiteral("chkTwoDate"), QStringLiteral("İki Tarih Arası"), 75,
                          630, 1650, 225, false);
    dateStart = place(new QDateEdit(frame1), QStringLiteral("dateStart"), 1785, 540, 1125, 345);
    dateEnd = place(new QDateEdit(frame1), QStringLiteral("dateEnd"), 3000, 540, 1125, 345);
    chkTwoHour = checkBox(frame1, QStringLiteral("chkTwoHour"), QStringLiteral("İki Saat Arası"), 75,
                          1020, 1650, 225, false);
    dtHourStart = place(new QTimeEdit(frame1), QStringLiteral("dtHourStart"), 1785, 930, 1125, 345);
    dtHourEnd = place(new QTimeEdit(frame1), QStringLiteral("dtHourEnd"), 3000, 930, 1125, 345);
    for (QDateEdit *picker : {dateStart, dateEnd}) {
        platform::ui::SetPickerFormat(picker, platform::DisplayDateFormat());
        picker->setCalendarPopup(true);
    }
    for (QTimeEdit *picker : {dtHourStart, dtHourEnd})
        platform::ui::SetPickerFormat(picker, platform::DisplayTimeFormat());
    // The box for all dates starts ticked, so what depends on it starts disabled. governs() does
    // not fit here: the end date and the hours each depend on a second box as well.
    for (QWidget *w : std::initializer_list<QWidget *>{chkTwoDate, dateStart, dateEnd, chkTwoHour,
                                                       dtHourStart, dtHourEnd})
        w->setEnabled(false);
    connect(chkAllDates, &QCheckBox::clicked, this, &frmReports::chkAllDates_Click);
    connect(chkTwoDate, &QCheckBox::clicked, this, &frmReports::chkTwoDate_Click);
    connect(chkTwoHour, &QCheckBox::clicked, this, &frmReports::chkTwoHour_Click);

    QGroupBox *frame6 = frame(QStringLiteral("Frame6"),
                              QStringLiteral("Grup/Şirket/Bölüm/Departman/Kart Tipi Seçimi"), 4260,
                              210, 4050, 2235);
    // Takes the members by reference and fills them, then ties the pair together. Box and combo
    // have separate tops because their heights differ: 320 and 260 for the first row bring them
    // level.
    auto row = [this, frame6](QCheckBox *&box, QComboBox *&list, const QString &boxName,
                              const QString &caption, const QString &comboName, int boxTop,
                              int comboTop) {
        box = checkBox(frame6, boxName, caption, 90, boxTop, 1455, 255, true);
        list = combo(frame6, comboName, 1590, comboTop, 2385, 345);
        governs(box, {list});
    };
    row(chkAllGruplar, cmbGroupR, QStringLiteral("chkAllGruplar"), QStringLiteral("Tüm Gruplar"),
        QStringLiteral("cmbGroupR"), 320, 260);
    row(chkAllSirketler, cmbSirketR, QStringLiteral("chkAllSirketler"),
        QStringLiteral("Tüm Şirketler"), QStringLiteral("cmbSirketR"), 690, 630);
    row(chkAllBolumler, cmbBolumR, QStringLiteral("chkAllBolumler"), QStringLiteral("Tüm Bölümler"),
        QStringLiteral("cmbBolumR"), 1080, 1020);
    row(chkAllDepartmanlar, cmbDepartmanR, QStringLiteral("chkAllDepartmanlar"),
        QStringLiteral("Tüm Departmanlar"), QStringLiteral("cmbDepartmanR"), 1470, 1410);
    row(chkAllKartTipleri, cmbKartTipiR, QStringLiteral("chkAllKartTipleri"),
        QStringLiteral("Tüm Kart Tipleri"), QStringLiteral("cmbKartTipiR"), 1860, 1800);

    QGroupBox *frame4 = frame(QStringLiteral("Frame4"), QStringLiteral("Geçiş Tipi Seçimi"),
                              8310, 210, 1875, 1095);
    chkAllTypes = checkBox(frame4, QStringLiteral("chkAllTypes"), QStringLiteral("Tüm Geçiş Tipleri"),
                           75, 300, 1725, 225, true);
    auto *typeGroup = new QButtonGroup(frame4);
    opsType[0] = place(new QRadioButton(QStringLiteral("1:Giriş"), frame4), QStringLiteral("opsType"),
                       90, 630, 795, 255, 0);
    opsType[1] = place(new QRadioButton(QStringLiteral("2:Çıkış"), frame4), QStringLiteral("opsType"),
                       960, 630, 795, 255, 1);
    // Button 0 becomes PassType::Entry and button 1 PassType::Exit in accessFilter(), which adds
    // one to neither: it asks only whether button 0 is checked.
    typeGroup->addButton(opsType[0], 0);
    typeGroup->addButton(opsType[1], 1);
    opsType[0]->setChecked(true);
    governs(chkAllTypes, {opsType[0], opsType[1]});

    QGroupBox *frame2 = frame(QStringLiteral("Frame2"), QStringLiteral("Cihaz Seçimi"), 8310,
                              1320, 1875, 1125);
    chkAllStations = checkBox(frame2, QStringLiteral("chkAllStations"), QStringLiteral("Tüm Cihazlar"),
                              120, 270, 1275, 225, true);
    label(frame2, QStringLiteral("Label2"), QStringLiteral("Cihaz ID:"), 90, 690, 900, 225);
    cmbStation = combo(frame2, QStringLiteral("cmbStation"), 1005, 600, 825, 345);
    governs(chkAllStations, {cmbStation});

    QGroupBox *frame5 = frame(QStringLiteral("Frame5"), QString(), 10200, 210, 1815, 2235);
    label(frame5, QStringLiteral("Label3"), QStringLiteral("Kayıt Sayısı:"), 90, 225, 1575, 225);
    lblRecordCount = label(frame5, QStringLiteral("lblRecordCount"), QStringLiteral("0"), 90, 450,
                           1575, 225);
    label(frame5, QStringLiteral("Label5"), QStringLiteral("Kayıt Sırala:"), 120, 1470, 1575, 225);
    cmbSearchCriter = combo(frame5, QStringLiteral("cmbSearchCriter"), 90, 1710, 1635, 330);
    // Only a choice of the operator sorts. Filling the list or setting its position after a run
    // sends no such signal, so it cannot start a sort.
    connect(cmbSearchCriter, &QComboBox::activated, this, [this] { cmbSearchCriter_Click(); });

    // All the frames must be in place first, as the layout is derived from where they stand.
    platform::ui::LayOutByPlaces(filters);
    strip->setWidget(filters);

    cmdMakeReport = button(band, QStringLiteral("cmdMakeReport"), QStringLiteral("Rapor Oluştur"),
                           12090, 240, 1425, 615);
    connect(cmdMakeReport, &QPushButton::clicked, this, &frmReports::cmdMakeReport_Click);
    cmdPrint = button(band, QStringLiteral("cmdPrint"), QStringLiteral("Yazdır"), 12090, 840, 1425, 615);
    connect(cmdPrint, &QPushButton::clicked, this, &frmReports::cmdPrint_Click);
    cmdClose[0] = button(band, QStringLiteral("cmdClose"), QStringLiteral("Kapat"), 12090, 1800, 1425,
                         615, 0);
    connect(cmdClose[0], &QPushButton::clicked, this, [this] { cmdClose_Click(0); });
    // The buttons' designed column: their sizes, the gap above "Kapat", the strip's margin.
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    buttons->addSpacing(twips(30));
    // The buttons are moved from fixed places into a column. Their designed size becomes the least
    // size, so a longer caption can widen them but a narrow window cannot squeeze them.
    for (QPushButton *b : {cmdMakeReport, cmdPrint, cmdClose[0]}) {
        b->setMinimumSize(twips(1425), twips(615));
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        // The gap is what the design leaves between the second button's lower edge and the third's
        // top: 1800 - 840 - 615 = 345 twips.
        if (b == cmdClose[0])
            buttons->addSpacing(twips(1800 - 840 - 615));
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto *beside = new QHBoxLayout(band);
    beside->setContentsMargins(0, 0, 0, 0);
    // The strip ends at 60 + 11955 = 12015 twips and the buttons start at 12090, so the gap is 75.
    beside->setSpacing(twips(12090 - (StripLeft + 11955)));
    // Only the strip stretches, so extra width goes to the filters and the buttons keep to the
    // right.
    beside->addWidget(strip, 1);
    beside->addLayout(buttons);

    // The model belongs to the body and goes with it at the next load. The results are not owned
    // by the model; done() detaches them before they are freed.
    datReports = new RecordsetModel(m_body);
    datReports->setObjectName(QStringLiteral("datReports"));
    grdReports = grid(page, QStringLiteral("grdReports"), datReports);
}

void frmReports::buildPresencePage(QWidget *page)
{
    auto *ggGroup = new QButtonGroup(page);
    opsGG[0] = place(new QRadioButton(QStringLiteral("Gelen"), page), QStringLiteral("opsGG"), 180,
                     630, 2000, 225, 0);
    opsGG[1] = place(new QRadioButton(QStringLiteral("Gelmeyen"), page), QStringLiteral("opsGG"), 180,
                     1020, 2000, 225, 1);
    ggGroup->addButton(opsGG[0], 0);
    ggGroup->addButton(opsGG[1], 1);
    // The report starts with those who did not come; presenceFilter() reads this button alone to
    // tell the two kinds apart.
    opsGG[1]->setChecked(true);
    label(page, QStringLiteral("Label6"), QStringLiteral("Tarih:"), 180, 1890, 540, 225);
    dateGelmeyen = place(new QDateEdit(page), QStringLiteral("dateGelmeyen"), 720, 1800, 1425, 345);
    platform::ui::SetPickerFormat(dateGelmeyen, platform::DisplayDateFormat());
    dateGelmeyen->setCalendarPopup(true);

    QGroupBox *frame7 = frame(page, QStringLiteral("Frame7"),
                              QStringLiteral("Şirket / Bölüm / Departman / Kart Tipi Seçimi"), 2310,
                              240, 7500, 2145);
    // Built like the access page's rows, but these boxes and combos are separate controls. What
    // the tabs share is the lists behind the combos, so the ticks can differ while the chosen row
    // is the same.
    auto row = [this, frame7](QCheckBox *&box, QComboBox *&list, const QString &boxName,
                              const QString &caption, const QString &comboName, int boxTop,
                              int comboTop) {
        box = checkBox(frame7, boxName, caption, 165, boxTop, 1850, 255, true);
        list = combo(frame7, comboName, 2070, comboTop, 5055, 330);
        governs(box, {list});
    };
    row(chkAllGruplarG, cmbGroupG, QStringLiteral("chkAllGruplarG"), QStringLiteral("Tüm Gruplar"),
        QStringLiteral("cmbGroupG"), 300, 270);
    row(chkAllSirketlerG, cmbSirketG, QStringLiteral("chkAllSirketlerG"),
        QStringLiteral("Tüm Şirketler"), QStringLiteral("cmbSirketG"), 660, 630);
    row(chkAllBolumlerG, cmbBolumG, QStringLiteral("chkAllBolumlerG"), QStringLiteral("Tüm Bölümler"),
        QStringLiteral("cmbBolumG"), 1020, 990);
    row(chkAllDepartmanlarG, cmbDepartmanG, QStringLiteral("chkAllDepartmanlarG"),
        QStringLiteral("Tüm Departmanlar"), QStringLiteral("cmbDepartmanG"), 1380, 1350);
    row(chkAllKartTipleriG, cmbKartTipiG, QStringLiteral("chkAllKartTipleriG"),
        QStringLiteral("Tüm Kart Tipleri"), QStringLiteral("cmbKartTipiG"), 1770, 1710);

    label(page, QStringLiteral("Label10"), QStringLiteral("Kayıt Sayısı:"), 10020, 330, 1485, 225);
    lblRecordCountG = label(page, QStringLiteral("lblRecordCountG"), QStringLiteral("0"), 10020, 600,
                            1485, 225);
    cmdMakeReportG = button(page, QStringLiteral("cmdMakeReportG"), QStringLiteral("Rapor Oluştur"),
                            12090, 240, 1425, 615);
    connect(cmdMakeReportG, &QPushButton::clicked, this, &frmReports::cmdMakeReportG_Click);
    cmdPrintReportG = button(page, QStringLiteral("cmdPrintReportG"), QStringLiteral("Yazdır"), 12090,
                             840, 1425, 615);
    connect(cmdPrintReportG, &QPushButton::clicked, this, &frmReports::cmdPrintReportG_Click);
    cmdClose[1] = button(page, QStringLiteral("cmdClose"), QStringLiteral("Kapat"), 12090, 1800, 1425,
                         615, 1);
    connect(cmdClose[1], &QPushButton::clicked, this, [this] { cmdClose_Click(1); });

    // A model of its own, so the presence result stays in its grid while the access report is run,
    // and the other way round.
    datReportsG = new RecordsetModel(m_body);
    datReportsG->setObjectName(QStringLiteral("datReportsG"));
    grdReportsG = grid(page, QStringLiteral("grdReportsG"), datReportsG);
}

// ---- Handlers ----

void frmReports::TabReport_Click()
{
    // Setting both frames each time keeps exactly one visible, whichever was shown before.
    const int selected = TabReport->currentIndex();
    for (int i = 0; i < 2; ++i)
        frReports[i]->setVisible(i == selected);
}

void frmReports::opsDBType_Click(int Index)
{
    // The label is the only store of the database path: chooseSource() reads it back when a report
    // is made. Choosing the backup empties it until a file is picked, and going back writes the
    // main path again.
    if (Index == 1) {
        cmdSelectDB->setEnabled(true);
        // A file chosen earlier is forgotten.
        lblCurrentDB->setText(QString());
    } else {
        cmdSelectDB->setEnabled(false);
        lblCurrentDB->setText(mainDatabasePath());
    }
}

void frmReports::cmdSelectDB_Click()
{
    const QString folder = QDir(m_data.programFolder()).filePath(QStringLiteral("Yedek"));
    const QString file = platform::Prompt::instance().openFileName(
        T(QStringLiteral("Aç")), QDir::toNativeSeparators(folder),
        T(QStringLiteral("Veritabanı Dosyaları")) + QStringLiteral(" (*.mdb)"));
    // Cancelled, or no file name: the label stays.
    if (file.isEmpty())
        return;
    // The path is only shown here. The file is not opened until a report is made, and a failure to
    // open it is told then.
    lblCurrentDB->setText(QDir::toNativeSeparators(file));
}

// Ticking the box disables every date and hour control; unticking it gives back those that the two
// other boxes allow. The tick for two dates is remembered meanwhile, the tick for two hours is
// not.
void frmReports::chkAllDates_Click()
{
    if (ticked(chkAllDates)) {
        chkTwoDate->setEnabled(false);
        dateStart->setEnabled(false);
        dateEnd->setEnabled(false);
        // Unticking by program sends no click, so chkTwoHour_Click() does not run and the two hour
        // pickers have to be disabled by hand below.
        chkTwoHour->setChecked(false);
        chkTwoHour->setEnabled(false);
        dtHourStart->setEnabled(false);
        dtHourEnd->setEnabled(false);
    } else {
        chkTwoHour->setEnabled(true);
        chkTwoDate->setEnabled(true);
        dateStart->setEnabled(true);
        // The end date follows its own box, whose tick survived. The hour pickers are left
        // disabled, since their box was cleared and only a click on it enables them.
        dateEnd->setEnabled(ticked(chkTwoDate));
    }
}

void frmReports::chkTwoDate_Click()
{
    dateEnd->setEnabled(ticked(chkTwoDate));
}

void frmReports::chkTwoHour_Click()
{
    // While these are disabled the report ignores their times and runs from 00:00:00 to 23:59:59.
    dtHourStart->setEnabled(ticked(chkTwoHour));
    dtHourEnd->setEnabled(ticked(chkTwoHour));
}

void frmReports::cmbSearchCriter_Click()
{
    // The text shown is in the operator's language, so it is turned back into the Turkish name
    // before a column is looked for. With no result open there is nothing to sort.
    const QString shown = NumericText::trimBlanks(cmbSearchCriter->currentText());
    if (shown.isEmpty() || !AccessReportResult || AccessReportResult->state() != 1)
        return;
    beginBusy();
    // Only a column of the result sorts it; any other name changes nothing.
    const std::optional<Failure> failed =
        sortResult(*AccessReportResult, *datReports, m_language.TranslateToTurkish(shown));
    // Ended before any message, so the operator does not answer it with the busy state on.
    endBusy();
    if (failed) {
        // The list names the order the grid still shows.
        const QString sorted = AccessReportResult->sortField();
        // An unsorted result has an empty sort field and leaves the list without a choice.
        // Otherwise the field's name is translated first, because the list holds the translated
        // names.
        cmbSearchCriter->setCurrentIndex(sorted.isEmpty() ? -1 : cmbSearchCriter->findText(T(sorted)));
        sayFailure(QStringLiteral("Kayıtlar sıralanamadı"), *failed);
    }
}

void frmReports::cmdAra_Click()
{
    // The picking of a person is supplied from outside as a function. Without one the button does
    // nothing.
    if (!pickUser)
        return;
    const std::optional<qint32> id = pickUser();
    if (!id || !ReportPersonList || ReportPersonList->state() != 1)
        return;
    // The search starts at the first row, so a person who stands before the current row is found
    // too. The number is typed as an integer, so the condition holds digits and at most a sign.
    if (!ReportPersonList->find(QStringLiteral("ID=") + QString::number(*id), Recordset::FindStart::FirstRow)) {
        platform::showMessage(ReadFailureText(m_language, m_data.databasePath(), ReportPersonList->reason()));
        return;
    }
    // No person has this number. The recordset is past its last row then, and keyOf() would give a
    // null key for the person filter.
    if (ReportPersonList->eof())
        return;
    // The name is for the operator's eyes only. What filters the report is the row that find()
    // made current, so anything else that moves this recordset changes the filter.
    lblPersonelAdi->setText(ReportPersonList->value(QStringLiteral("Adi")).toString()
                            + QLatin1Char(' ')
                            + ReportPersonList->value(QStringLiteral("Soyadi")).toString());
}

void frmReports::cmdClose_Click(int)
{
    done(QDialog::Accepted);
}

// Sets widths and captions by column name, so it does not depend on the order of the columns in
// the result. It runs after either report and goes over both grids; one without an open result is
// passed over.
void frmReports::FormatReportGrids()
{
    struct Grid {
        QTableView *view;
        RecordsetModel *model;
        bool presence;
    };
    const Grid grids[] = {{grdReportsG, datReportsG, true}, {grdReports, datReports, false}};
    for (const Grid &g : grids) {
        const Recordset *rs = g.model->recordset();
        if (!rs || rs->state() != 1)
            continue;
        for (const GridWidth &w : GridWidths) {
            const QString column = QString::fromUtf8(w.column);
            const int index = rs->fieldIndex(column);
            const int width = g.presence ? w.presence : w.access;
            // The access result has all twelve columns of the table. The presence result lacks the
            // last three, which are passed over here.
            if (index < 0 || width == 0)
                continue;
            g.view->horizontalHeader()->resizeSection(index, twips(width));
            // "ID" keeps the column's own name; the other names are looked up in the operator's
            // language.
            if (column != QLatin1String("ID"))
                g.model->setColumnCaption(column, T(column));
        }
    }
    // The report's columns are known now: the window grows, as far as the screen allows, so
    // that they show whole.
    platform::ui::FitToScreen(this);
}

// ---- The report runs ----

ReportQueries::AccessFilter frmReports::accessFilter() const
{
    // Reads the controls as they stand. A filter left unset puts no condition in the statement, so
    // with every "all" box ticked the report covers all the records.
    ReportQueries::AccessFilter f;
    f.person = keyOf(chkAllPersonel, ReportPersonList.get(), QStringLiteral("ID"));
    f.group = keyOf(chkAllGruplar, ReportGroupList.get(), QStringLiteral("Grup No"));
    f.company = keyOf(chkAllSirketler, ReportCompanyList.get(), QStringLiteral("Sirket No"));
    f.section = keyOf(chkAllBolumler, ReportSectionList.get(), QStringLiteral("Bolum No"));
    f.department = keyOf(chkAllDepartmanlar, ReportDepartmentList.get(), QStringLiteral("Departman No"));
    f.cardType = keyOf(chkAllKartTipleri, ReportCardTypeList.get(), QStringLiteral("Kart Tipi No"));
    // Position 0 is device 1, position 98 device 99.
    if (!ticked(chkAllStations))
        f.device = cmbStation->currentIndex() + 1;
    // All four pickers are passed even when disabled. The two ticks decide which of them count:
    // without the first the end date is ignored, without the second both hours are.
    if (!ticked(chkAllDates))
        f.dates = ReportQueries::accessDateRange(dateStart->date(), dateEnd->date(),
                                                 dtHourStart->time(), dtHourEnd->time(),
                                                 ticked(chkTwoDate), ticked(chkTwoHour));
    if (!ticked(chkAllTypes))
        f.passType = opsType[0]->isChecked() ? ReportQueries::PassType::Entry
                                             : ReportQueries::PassType::Exit;
    return f;
}

ReportQueries::PresenceFilter frmReports::presenceFilter() const
{
    ReportQueries::PresenceFilter f;
    // The day is always part of this report; only the five lookup filters can be left out.
    f.presence = opsGG[1]->isChecked() ? ReportQueries::Presence::DidNotCome
                                       : ReportQueries::Presence::Came;
    f.day = dateGelmeyen->date();
    f.group = keyOf(chkAllGruplarG, ReportGroupList.get(), QStringLiteral("Grup No"));
    f.company = keyOf(chkAllSirketlerG, ReportCompanyList.get(), QStringLiteral("Sirket No"));
    f.department = keyOf(chkAllDepartmanlarG, ReportDepartmentList.get(), QStringLiteral("Departman No"));
    f.section = keyOf(chkAllBolumlerG, ReportSectionList.get(), QStringLiteral("Bolum No"));
    f.cardType = keyOf(chkAllKartTipleriG, ReportCardTypeList.get(), QStringLiteral("Kart Tipi No"));
    return f;
}

// Decides which database a report reads, and has to be called with the busy state on: it lifts it
// for the message and sets it again, so the caller's own endBusy() still matches.
ReportConnectionChoice frmReports::chooseSource()
{
    ReportConnectionChoice source = ReportConnectionChoice::choose(m_data.MainConnection, m_data.databasePath(),
                                               opsDBType[1]->isChecked(), lblCurrentDB->text());
    if (source.backupFailed()) {
        // The window goes back to the main database, so that the label names what is shown.
        opsDBType[0]->setChecked(true);
        // Checking a button by program sends no click, so the handler is called to put the main
        // path back in the label and disable the file button.
        opsDBType_Click(0);
        endBusy();
        platform::showMessage(
            T(QStringLiteral("Seçilen veritabanına bağlantı sağlanamadı, Ana veritabanı kullanılacak.")));
        beginBusy();
    }
    return source;
}

// Runs the work on another thread while the window keeps drawing, and returns when it is done.
// False means that it was refused, which has been told to the operator already, so callers must
// not report it a second time.
bool frmReports::runAside(const std::function<void()> &work)
{
    // Set before the work starts: events still reach the window meanwhile, and reject(), done()
    // and closeEvent() look at this flag to keep the results alive.
    m_working = true;
    // Keeps the operator from starting a second report or a sort on the result in use. The
    // progress bar is outside the body and stays lively.
    m_body->setEnabled(false);
    // A range from 0 to 0 makes the bar show activity without a share done.
    prgReport->setRange(0, 0);
    prgReport->show();
    // The work gives no count: the bar is drawn again at least every quarter second.
    const bool ran = platform::ui::WorkProgress::runAside(work, [this] { prgReport->update(); });
    prgReport->hide();
    m_body->setEnabled(true);
    m_working = false;
    if (!ran)
        platform::showMessage(T(reader::LinkJob::inUseText()));
    return ran;
}

// Gives no value when the order is as wished, which includes a column the result lacks and an
// order it already has. An empty failure means the work was refused and said; any other failure is
// for the caller to report.
std::optional<frmReports::Failure> frmReports::sortResult(Recordset &result, RecordsetModel &grid,
                                                         const QString &column)
{
    const int index = result.fieldIndex(column);
    // Compared with the field's name as the result spells it. This spares a second sort when
    // printing follows a sort by the same column.
    if (index < 0 || result.sortField() == result.fieldName(index))
        return std::nullopt;
    // The grid lets go of the rows while they are sorted off the window's thread, and they
    // are counted there too, so that the grid's first paint reads only the rows it shows.
    const bool shown = grid.recordset() == &result;
    // The grid must not read rows on this thread while the other one reorders them.
    if (shown)
        grid.setRecordset(nullptr);
    bool sorted = false;
    bool ran = false;
    {
        // The braces end this object's life before the grid takes the result back, so the
        // recordset is no longer marked as used aside when the window reads it.
        const Recordset::UsedAside aside(result);
        ran = runAside([&result, column, &sorted] {
            // Counted there too: a count that cannot be read is the sort's failure.
            sorted = result.setSort(column) && result.recordCount() >= 0;
        });
    }
    // The result goes back to the grid after a failure too, so that the rows do not vanish.
    if (shown)
        grid.setRecordset(&result);
    if (sorted)
        return std::nullopt;
    if (!ran)
        return Failure{}; // refused and said: the order is as it was
    // The recordset does not tell which database it came from, so the report is recognised by its
    // address and the source saved with its last run gives the path. Without a saved source the
    // main database is named.
    const ReportConnectionChoice *source = &result == AccessReportResult.get()
                                               ? (m_accessSource ? &*m_accessSource : nullptr)
                                               : (m_presenceSource ? &*m_presenceSource : nullptr);
    return failureOf(result, source ? source->path() : m_data.databasePath());
}

// Pairs the reason with the place the operator has to look at: a full disk points to the temporary
// folder, where the copy is written, while any reason outside the three below points to the
// database file.
frmReports::Failure frmReports::failureOf(const Recordset &result, const QString &databasePath) const
{
    using platform::db::Reason;
    const Reason reason = result.reason();
    // The report's connection only reads its database: what it writes is its copy, in the
    // temporary folder.
    const bool written = reason == Reason::DiskFull || reason == Reason::ReadOnly || reason == Reason::FolderMissing;
    return {written ? ReportTemporaryFolder() : QDir::toNativeSeparators(databasePath), reason};
}

void frmReports::sayFailure(const QString &failed, const Failure &failure)
{
    // A work refused while other work ran was said as it was refused.
    if (failure.path.isEmpty())
        return;
    platform::showMessage(FileFailureText(
        T(failed), failure.path, [this](const QString &text) { return T(text); }, failure.reason));
}

// Builds a new recordset and connection beside the old ones and puts them in place only once the
// query has opened and been counted. On failure or refusal the earlier result is kept, and the
// grid shows it again. Gives no value on success.
std::optional<frmReports::Failure> frmReports::makeResult(std::unique_ptr<Recordset> &result,
                                                          std::shared_ptr<Connection> &rows, RecordsetModel &grid,
                                                          const ReportConnectionChoice &source,
                                                          const ReportStatement &statement)
{
    auto made = std::make_unique<Recordset>();
    auto connection = std::make_shared<Connection>();
    const QString path = source.path();
    // The rows are copied once as the query runs, so that a sort, a print or a preview reads
    // any page of them at the cost of that page.
    made->setCopiedWhenRun(true);
    // The grid lets go of the result it shows, which is read and replaced off this thread.
    grid.setRecordset(nullptr);
    std::optional<Failure> failed;
    bool opened = false;
    {
        // Both recordsets are touched on the other thread, the new one by its query and the old
        // one by the closing of its connection. The inner braces end both marks before this thread
        // moves or shows either.
        const Recordset::UsedAside madeAside(*made);
        std::optional<Recordset::UsedAside> keptAside;
        if (result)
            keptAside.emplace(*result);
        // A plain pointer for the other thread; the shared owner stays here until the new result
        // is in place.
        Connection *replaced = rows.get();
        const bool ran = runAside([&] {
            // A print reads the result, not this connection: one that does not open loses nothing.
            (void)m_environment.pointAt(path);
            // Opened read only: the report reads its database, be it the main one or a backup, and
            // writes only its own copy.
            if (!connection->openReadOnly(path)) {
                failed = Failure{QDir::toNativeSeparators(path), connection->reason()};
                return;
            }
            // Counted here, so that the grid's first paint reads only the rows it shows; rows
            // that cannot be counted are no result.
            opened = made->open(*connection, statement.sql(), Recordset::LockType::ReadOnly, statement.params)
                     && made->recordCount() >= 0;
            // Returning here leaves the old connection open, which is what lets the earlier result
            // stay usable after a query that failed.
            if (!opened) {
                failed = failureOf(*made, path);
                return;
            }
            // The replaced result's copy goes with its connection, here: at a million rows it is
            // a hundred megabytes.
            if (replaced)
                replaced->close();
        });
        if (!ran)
            failed = Failure{}; // refused and said: the last result stays
    }
    if (opened) {
        // The replaced result goes before the connection it read on; its copy is gone already.
        result = std::move(made);
        rows = connection;
    }
    // Serves both outcomes: the new result when it opened, else the old one, or nothing when no
    // report has been made yet.
    grid.setRecordset(result && result->state() == 1 ? result.get() : nullptr);
    return failed;
}

// The busy state is switched by a function given from outside, and without one these calls do
// nothing. Each beginBusy() here is followed by an endBusy() on every way out, and before a
// failure is shown.
void frmReports::beginBusy()
{
    if (setBusy)
        setBusy(true);
}

void frmReports::endBusy()
{
    if (setBusy)
        setBusy(false);
}

void frmReports::cmdMakeReport_Click()
{
    beginBusy();
    // The count of the result the grid shows, back if no new one is made.
    const QString shownCount = lblRecordCount->text();
    lblRecordCount->setText(QStringLiteral("0"));
    // The statement is replaced before the run, so after a failure it is the one that failed,
    // while the grid still shows the rows of the one before.
    AccessReportSql = ReportQueries::accessReport(accessFilter());
    // Comes after the filters are read and before the run: it may show a message and switch the
    // window back to the main database.
    ReportConnectionChoice source = chooseSource();
    const std::optional<Failure> failed =
        makeResult(AccessReportResult, m_accessRows, *datReports, source, AccessReportSql);
    if (!failed) {
        // Saved only together with a new result, so that a later failed sort names the database
        // these rows came from and not one selected since.
        m_accessSource = source;
        lblRecordCount->setText(QString::number(AccessReportResult->recordCount()));
        // Each run offers its own columns once.
        m_accessColumns.clear();
        for (int i = 0; i < AccessReportResult->fieldCount(); ++i)
            m_accessColumns << AccessReportResult->fieldName(i);
        // Cleared first, or a second run would list every column twice. The list ends without a
        // choice, as the new rows have the statement's own order and not the last sort.
        cmbSearchCriter->clear();
        for (const QString &column : std::as_const(m_accessColumns))
            cmbSearchCriter->addItem(T(column));
        cmbSearchCriter->setCurrentIndex(-1);
    } else {
        // The old rows are still in the grid, so their number goes back above them.
        lblRecordCount->setText(shownCount);
    }
    // Ended before the failure is told further down. The grids are formatted in either case, as
    // the earlier result was taken away and given back.
    endBusy();
    FormatReportGrids();
    if (failed)
        sayFailure(QStringLiteral("Rapor oluşturulamadı"), *failed);
}

void frmReports::cmdMakeReportG_Click()
{
    beginBusy();
    const QString shownCount = lblRecordCountG->text();
    lblRecordCountG->setText(QStringLiteral("0"));
    // The same course as the access report, on its own result, connection, source and counter. The
    // sort list is left alone, since its names are the access report's columns.
    PresenceReportSql = ReportQueries::presenceReport(presenceFilter());
    ReportConnectionChoice source = chooseSource();
    const std::optional<Failure> failed =
        makeResult(PresenceReportResult, m_presenceRows, *datReportsG, source, PresenceReportSql);
    if (!failed) {
        m_presenceSource = source;
        lblRecordCountG->setText(QString::number(PresenceReportResult->recordCount()));
    } else {
        // Puts back the count of the rows that makeResult() returned to the grid.
        lblRecordCountG->setText(shownCount);
    }
    endBusy();
    FormatReportGrids();
    if (failed)
        sayFailure(QStringLiteral("Rapor oluşturulamadı"), *failed);
}

// ---- Printing ----

void frmReports::print(bool access)
{
    // The report's own result, as its grid shows it: the rows its run read, in the grid's
    // order. Without one there is nothing to count: no report with a total of 0 is printed.
    Recordset *result = access ? AccessReportResult.get() : PresenceReportResult.get();
    // A result counts only while it is open. Changing the filters does not matter here: what is
    // printed is what the last run read.
    if (!result || result->state() != 1) {
        platform::showMessage(T(QStringLiteral("Yazdırılacak rapor yok")));
        return;
    }
    beginBusy();
    // The sort chosen in the list orders the printed report as it orders the grid; a name the
    // report has no column of keeps its order.
    const QString shown = NumericText::trimBlanks(cmbSearchCriter->currentText());
    // The one sort list serves both reports. "Tarih" chosen there sorts the access report, but the
    // presence result has no such column, so sortResult() changes nothing and its printing goes
    // on.
    if (!shown.isEmpty()) {
        const std::optional<Failure> failed =
            sortResult(*result, access ? *datReports : *datReportsG, m_language.TranslateToTurkish(shown));
        // Printing in another order than the chosen one is not accepted, so the print ends here.
        // Refused work ends it too, with its message already shown.
        if (failed) {
            endBusy();
            sayFailure(QStringLiteral("Rapor yazdırılamadı"), *failed);
            return;
        }
    }
    // Rows that cannot be counted are not printed with a count.
    if (result->recordCount() < 0) {
        endBusy();
        sayFailure(QStringLiteral("Rapor yazdırılamadı"), Failure{ReportTemporaryFolder(), result->reason()});
        return;
    }
    std::optional<ResultRows> rows;
    // Made after the count was checked, because its constructor clears the result's error. An
    // error found after printing therefore comes from the rows read for the print.
    rows.emplace(*result);

    const ReportLayout &layout = access ? GenelRapor() : PersonelRapor();
    PrintedReport report;
    report.layout = &layout;
    report.previewCaption = T(layout.previewCaption);
    report.rows = rows ? &*rows : nullptr;
    // The bar counts the rows drawn, and goes when the last one is.
    const int total = rows ? rows->count() : 0;
    // With no rows the range would be 0 to 0, which Qt draws as an endless bar; the lower limit of
    // 1 prevents that.
    platform::ui::WorkProgress drawing([this, total](int drawn) {
        prgReport->setRange(0, qMax(1, total));
        prgReport->setValue(drawn);
        prgReport->show();
    });
    report.progress = [this, &drawing, total](int drawn) {
        // With 200 rows the bar follows the calls up to 199 and is hidden at 200. With none it is
        // hidden at the first call.
        if (drawn >= total)
            prgReport->hide();
        else
            drawing.step(drawn);
    };
    // Both branches end the busy state before the report is handed over, since the preview waits
    // for the operator.
    if (access) {
        endBusy();
        report.title = T(QStringLiteral("Genel Geçiş Raporu"));
    } else {
        report.title = T(opsGG[1]->isChecked() ? QStringLiteral("Gelmeyen Personel Listesi")
                                               : QStringLiteral("Gelen Personel Listesi"))
                       + QStringLiteral(", ") + T(QStringLiteral("Tarih")) + QStringLiteral(": ")
                       + platform::DisplayDate(dateGelmeyen->date());
        endBusy();
    }
    for (const QString &caption : layout.captions())
        report.captions << T(caption);
    report.totalCaption = T(layout.totalCaption);
    report.translate = [this](const QString &text) { return T(text); };
    // The report points to rows and a progress object that live in this function, so whoever
    // receives it must be finished with it on return. The modal preview is; a function set as the
    // output has to be as well.
    if (output)
        output(report);
    else
        ReportPrinter::preview(report, this);
    // Rows that could not be read were printed empty: the print is said to have failed. They
    // are read from the result's copy, in the temporary folder.
    if (rows->failed())
        sayFailure(QStringLiteral("Rapor yazdırılamadı"), Failure{ReportTemporaryFolder(), result->reason()});
}

void frmReports::cmdPrint_Click()
{
    print(true);
}

void frmReports::cmdPrintReportG_Click()
{
    print(false);
}
