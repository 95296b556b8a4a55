#include "admin/devices/DeviceList.h"

#include "suite/Devices.h"
#include "platform/ui/CaptionWidth.h"
#include "platform/ui/Twips.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QPalette>
#include <QTableWidget>

namespace {

using platform::ui::twips;

const QString SerialText = QStringLiteral("RS232/485");

const QColor Unmarked(0xFF, 0xFF, 0xFF);
const QColor Marked(0xFF, 0x80, 0x80); // 0x8080FF in the window system's BGR notation

QTableWidgetItem *cell(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setBackground(Unmarked);
        table->setItem(row, column, item);
    }
    return item;
}

void setCell(QTableWidget *table, int row, int column, const QString &text, bool bold)
{
    QTableWidgetItem *item = cell(table, row, column);
    item->setText(text);
    QFont font = item->font();
    font.setBold(bold);
    item->setFont(font);
}

void setHeader(QTableWidget *table, int column, const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    item->setTextAlignment(alignment);
    table->setHorizontalHeaderItem(column, item);
}

} // namespace

DeviceList::DeviceList(QTableWidget *table, const Devices &devices, Translator translate)
    : m_table(table), m_devices(devices), T(std::move(translate)), m_designedWidth(table->width())
{
    m_table->setColumnCount(3);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The current row is the marked reader: it shows the marking's colour, not the system's
    // selection colour.
    QPalette palette = m_table->palette();
    palette.setColor(QPalette::Highlight, Marked);
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    m_table->setPalette(palette);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every caption whole, every column in view: the list grows rather than cutting them; a
    // longer text is shown smaller (fitText).
    platform::ui::KeepColumnsAsWideAsCaptions(m_table->horizontalHeader(), platform::ui::WidenTo::DatesAndNumbers);
    platform::ui::KeepAllColumnsInView(m_table);
}

void DeviceList::FormatHeader()
{
    // The captions first: a width set while another language's caption stands would be
    // widened to that caption.
    setHeader(m_table, 0, QStringLiteral("ID"), Qt::AlignRight | Qt::AlignVCenter);
    setHeader(m_table, 1, T(QStringLiteral("Port Tipi")), Qt::AlignCenter);
    setHeader(m_table, 2, T(QStringLiteral("Aktif")), Qt::AlignCenter);
    const int widths[] = {500, 1000, 600};
    for (int column = 0; column < 3; ++column)
        m_table->setColumnWidth(column, twips(widths[column]));
    fitPortColumn();
}

void DeviceList::fitPortColumn()
{
    // "RS232/485" in bold must stay readable: the transport column grows into the room the
    // list has at its designed width beside its other columns (the same in every language and
    // after any switch); fitText() makes up what is still missing.
    QFont bold = m_table->font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(SerialText) + textMargin();
    const int room = m_designedWidth - 2 * m_table->frameWidth()
        - m_table->verticalScrollBar()->sizeHint().width() - m_table->columnWidth(0)
        - m_table->columnWidth(2);
    m_table->setColumnWidth(1, qMax(m_table->columnWidth(1), qMin(needed, room)));
}

int DeviceList::textMargin() const
{
    return 2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1)
        + 2;
}

void DeviceList::fitText(QTableWidgetItem *item, int column) const
{
    // A text wider than its column is shown a little smaller rather than cut.
    if (m_table->font().pointSizeF() <= 0)
        return;
    QFont font = item->font();
    font.setPointSizeF(m_table->font().pointSizeF());
    const int width = m_table->columnWidth(column) - textMargin();
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(item->text()) > width)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    item->setFont(font);
}

void DeviceList::FillDeviceListGrid()
{
    m_table->setRowCount(Devices::Count);
    const QString yes = T(QStringLiteral("Evet"));
    const QString no = T(QStringLiteral("Hayır"));
    for (int n = 1; n <= Devices::Count; ++n) {
        const DeviceRec &rec = *m_devices.record(n);
        const bool active = rec.Active == 1;
        const int row = n - 1;
        setCell(m_table, row, 0, QString::number(n), false);
        cell(m_table, row, 0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setCell(m_table, row, 1, rec.PortType == 1 ? QStringLiteral("TCP/IP") : SerialText, active);
        setCell(m_table, row, 2, active ? yes : no, active);
        fitText(cell(m_table, row, 1), 1);
        fitText(cell(m_table, row, 2), 2);
    }
}

void DeviceList::MarkDevice(int deviceId)
{
    m_table->setUpdatesEnabled(false);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QColor colour = row == deviceId - 1 ? Marked : Unmarked;
        cell(m_table, row, 1)->setBackground(colour);
        cell(m_table, row, 2)->setBackground(colour);
    }
    m_table->setUpdatesEnabled(true);
}

int DeviceList::currentDevice() const
{
    const int row = m_table->currentRow();
    return row >= 0 && row < m_table->rowCount() ? row + 1 : 0;
}

void DeviceList::setCurrentDevice(int deviceId)
{
    if (deviceId >= 1 && deviceId <= m_table->rowCount())
        m_table->setCurrentCell(deviceId - 1, 0);
}
