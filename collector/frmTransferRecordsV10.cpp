#include "collector/frmTransferRecordsV10.h"

#include "collector/CollectionRun.h"
#include "collector/TransferRecordsModule.h"
#include "platform/db/LockWait.h"
#include "platform/ui/CaptionWidth.h"
#include "platform/ui/FormTranslation.h"
#include "platform/ui/PlacedLayout.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WrappedLines.h"
#include "reader/link/LinkJob.h"
#include "reader/link/ReaderLink.h"
#include "suite/MainData.h"
#include "suite/MainDatabaseOpen.h"
#include "suite/ProgConfig.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>

namespace collector {

using platform::ui::twips;
using platform::ui::twipsRect;

namespace {

constexpr int GridRows = Devices::Count + 1;
constexpr int ColumnWidths[] = {900, 1125, 800};

QFont namedFont(const QString &family, bool bold)
{
    QFont font(family);
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

} // namespace

frmTransferRecordsV10::frmTransferRecordsV10(const QString &programFolder, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_programFolder(programFolder), m_language(programFolder), m_busy(this),
      m_table(std::make_unique<reader::OfflineLogTable>())
{
    build();
    m_link = std::make_unique<reader::ReaderLink>(programFolder, m_linkSettings, m_linkView, &m_busy);
    m_closeHold = new platform::ui::CloseHold(this, platform::ui::CloseHold::Jobs::Any);
    m_closeHold->setLink(m_link.get());
}

frmTransferRecordsV10::~frmTransferRecordsV10() = default;

void frmTransferRecordsV10::build()
{
    setObjectName(QStringLiteral("frmTransferRecordsV10"));
    setWindowTitle(QStringLiteral("Kordane TQ-200 Log Collector V3.0"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    setFixedSize(twips(8580), twips(3270));

    cmdReceive = new QPushButton(QStringLiteral("Log Collector"), this);
    cmdReceive->setObjectName(QStringLiteral("cmdReceive"));
    cmdReceive->setFont(namedFont(QStringLiteral("Tahoma"), true));
    cmdReceive->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    cmdReceive->setGeometry(twipsRect(10, 45, 3165, 630));
    connect(cmdReceive, &QPushButton::clicked, this, &frmTransferRecordsV10::cmdReceive_Click);

    FlexReader = new QTableWidget(this);
    FlexReader->setObjectName(QStringLiteral("FlexReader"));
    FlexReader->setFont(namedFont(QStringLiteral("Arial"), true));
    FlexReader->setGeometry(twipsRect(0, 675, 3195, 2565));
    FlexReader->setColumnCount(3);
    // Row 0 and column 0 are the grid's fixed header cells, as rows of the table itself.
    FlexReader->horizontalHeader()->hide();
    FlexReader->verticalHeader()->hide();
    FlexReader->verticalHeader()->setDefaultSectionSize(FlexReader->fontMetrics().height() + 4);
    FlexReader->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FlexReader->setSelectionMode(QAbstractItemView::NoSelection);
    connect(FlexReader, &QTableWidget::cellClicked, this, [this] { FlexReader_Click(); });

    lstProcess = new QListWidget(this);
    lstProcess->setObjectName(QStringLiteral("lstProcess"));
    lstProcess->setFont(namedFont(QStringLiteral("Tahoma"), false));
    lstProcess->setGeometry(twipsRect(3240, 45, 5280, 3180));
    // A step that names a count, a wait's seconds or a file is read whole, in further lines.
    platform::ui::WrapLongLines(lstProcess);
    // The newest line, and the last one of a run naming the readers to check, is in sight.
    platform::ui::FollowLastLine(lstProcess);

    // The steps are read while the run keeps the window disabled.
    platform::ui::KeepReadableWhenDisabled(lstProcess);
    platform::ui::KeepReadableWhenDisabled(FlexReader);
    setTabOrder(FlexReader, cmdReceive);
    setTabOrder(cmdReceive, lstProcess);
    platform::ui::LayOutByPlaces(this);
    platform::ui::FitToScreen(this);

    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmTransferRecordsV10::setCell(int row, int column, const QString &text, bool bold)
{
    QTableWidgetItem *item = FlexReader->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        FlexReader->setItem(row, column, item);
    }
    item->setText(text);
    item->setTextAlignment(Qt::AlignCenter);
    QFont font = FlexReader->font();
    font.setBold(bold);
    item->setFont(font);
    if (row == 0 || column == 0)
        item->setBackground(FlexReader->palette().button());
}

frmTransferRecordsV10::LoadResult frmTransferRecordsV10::Form_Load()
{
    ProgConfigRecord config;
    ReadProgConfig(m_programFolder, config);
    // Taken as read: the lookups treat an index outside 1..10 as Turkish.
    m_language.setLanguageIndex(config.LanguageIndex);
    if (!m_language.open()) {
        platform::showMessage(m_language.openFailureMessage());
        return LoadResult::NoLanguage;
    }
    // Message-box buttons and the reading direction follow the language, as in CardAdmin.
    platform::ApplyInterfaceLanguage(m_language);
    platform::ui::ApplyLayoutDirection(m_language);
    // A table of the language database that cannot be read is said; its texts stay Turkish.
    if (!m_language.unreadTables().isEmpty())
        platform::showMessage(m_language.unreadTablesMessage());
    // Unopenable, held by another program (after a wait) or without its tables: said, and
    // the program ends before any reader is visited.
    const QString mainPath = QDir(m_programFolder).filePath(MainData::fileName());
    // A wait for another program's lock is said in the window, which comes up for it.
    const MainDatabaseOpen opened = [&] {
        const platform::db::LockWait::Observe inWindow([this](int waitedMs) { showStartWait(waitedMs); });
        return MainDatabaseOpen::open(m_mainConnection, mainPath);
    }();
    if (opened.outcome != MainDatabaseOpen::Outcome::Usable) {
        platform::showMessage(opened.failureMessage(
            [this](const QString &text) { return m_language.Translate(text); }, mainPath));
        return LoadResult::NoDatabase;
    }

    for (int column = 0; column < 3; ++column)
        FlexReader->setColumnWidth(column, twips(ColumnWidths[column]));
    FlexReader->setRowCount(GridRows);
    setCell(0, 0, m_language.Translate(QStringLiteral("Cihaz ID")), true);
    setCell(0, 1, m_language.Translate(QStringLiteral("Port Tipi")), true);
    setCell(0, 2, m_language.Translate(QStringLiteral("Aktif")), true);

    // Read once; a short or missing file leaves the rest of the table inactive.
    m_devices.load(m_programFolder);
    FillDeviceListGrid();
    m_currentDeviceId = 1;
    MarkDeviceRow(m_currentDeviceId);
    // Every cell whole in any language: the columns, then the list and the window, grow.
    for (int column = 0; column < 3; ++column) {
        int widest = FlexReader->columnWidth(column);
        for (int row = 0; row < FlexReader->rowCount(); ++row)
            if (const QTableWidgetItem *item = FlexReader->item(row, column))
                widest = qMax(widest, QFontMetrics(item->font()).horizontalAdvance(item->text()) + 8);
        FlexReader->setColumnWidth(column, widest);
    }
    platform::ui::KeepAllColumnsInView(FlexReader);
    platform::ui::FitToScreen(this);
    return LoadResult::Loaded;
}

void frmTransferRecordsV10::showStartWait(int waitedMs)
{
    if (waitedMs < 0) {
        // The list is the run's again.
        delete m_startWait;
        m_startWait = nullptr;
        return;
    }
    const QString text = MainDatabaseOpen::waitText(
        [this](const QString &t) { return m_language.Translate(t); }, waitedMs);
    if (!m_startWait)
        m_startWait = new QListWidgetItem(text, lstProcess);
    m_startWait->setText(text);
    if (!isVisible())
        show();
}

void frmTransferRecordsV10::FillDeviceListGrid()
{
    FlexReader->setRowCount(GridRows);
    for (int n = 1; n <= Devices::Count; ++n) {
        const DeviceRec &rec = *m_devices.record(n);
        const bool active = rec.Active == 1;
        setCell(n, 0, QString::number(n), true);
        setCell(n, 1, rec.PortType == 1 ? QStringLiteral("TCP/IP") : QStringLiteral("RS232/485"),
                active);
        setCell(n, 2,
                m_language.Translate(active ? QStringLiteral("Evet") : QStringLiteral("Hayır")),
                active);
    }
}

void frmTransferRecordsV10::MarkDeviceRow(qint16 deviceId)
{
    FlexReader->setUpdatesEnabled(false);
    for (int row = 1; row < FlexReader->rowCount(); ++row) {
        const QColor colour(row == deviceId ? MarkedColour : UnmarkedColour);
        for (int column = 1; column <= 2; ++column) {
            if (QTableWidgetItem *item = FlexReader->item(row, column))
                item->setBackground(colour);
        }
    }
    FlexReader->setUpdatesEnabled(true);
    if (deviceId >= 1 && deviceId < FlexReader->rowCount())
        FlexReader->setCurrentCell(deviceId, 2);
}

void frmTransferRecordsV10::FlexReader_Click()
{
    const int row = FlexReader->currentRow();
    if (row <= 0)
        return;
    m_currentDeviceId = qint16(row);
    MarkDeviceRow(m_currentDeviceId);
}

void frmTransferRecordsV10::closeEvent(QCloseEvent *event)
{
    if (m_closeHold->hold(event))
        return;
    QWidget::closeEvent(event);
    if (m_runOver)
        emit programEnd();
}

void frmTransferRecordsV10::cmdReceive_Click()
{
    lstProcess->clear();
    if (!platform::askYesNo(
            m_language.Translate(QStringLiteral("Tüm Cihazlardan Geçiş Verilerini Almak İstiyor musunuz"))
                + QLatin1Char('?'),
            platform::PromptIcon::None))
        return;

    // The run holds the link from the first reader to the last.
    const reader::LinkJob job(*m_link);
    m_link->BeginBusy();
    CollectionRun run(m_programFolder, m_devices, m_language, m_mainConnection, *m_link, *m_table);
    run.logLine = [this](const QString &line) { lstProcess->addItem(line); };
    run.replaceLastLine = [this](const QString &line) {
        if (QListWidgetItem *last = lstProcess->item(lstProcess->count() - 1))
            last->setText(line);
    };
    run.markRow = [this](qint16 device) { MarkDeviceRow(device); };
    run.showWait = [this](const QString &line) {
        if (line.isEmpty()) {
            delete m_waitLine;
            m_waitLine = nullptr;
        } else if (m_waitLine) {
            m_waitLine->setText(line);
        } else {
            m_waitLine = new QListWidgetItem(line, lstProcess);
        }
        // Painted now: the program waits inside the database call, outside its event loop.
        lstProcess->viewport()->repaint();
    };
    if (m_tuning)
        m_tuning(run);
    run.run();
    // Every wait ends inside its database call; nothing of one stays in the list.
    delete m_waitLine;
    m_waitLine = nullptr;

    const QString attention = run.attentionLine();
    if (!attention.isEmpty())
        lstProcess->addItem(attention);
    MarkDeviceRow(1);
    QApplication::beep();
    ClosePortQuiet(*m_link);
    m_link->EndBusy();
    if (attention.isEmpty()) {
        emit programEnd();
        return;
    }
    // No second run: the window only waits to be closed.
    cmdReceive->setEnabled(false);
    m_runOver = true;
}

} // namespace collector
