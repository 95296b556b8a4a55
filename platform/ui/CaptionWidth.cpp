#include "platform/ui/CaptionWidth.h"

#include "platform/text/DisplayDate.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>

namespace platform::ui {

namespace {

// Dates and numbers are measured on the rows a grid fetches first, the rows added or changed
// and the rows it shows, text on the rows it shows; at most this many at a time, never on the
// whole table.
constexpr int MeasuredRows = 256;

// Set on a header whose text columns keep their own widths (WidenTo::DatesAndNumbers).
constexpr char TextKept[] = "textWidthKept";

// The width of the widest value of a column among rows first..last, in the grid's font, no
// wider than the grid shows at once (wider text is the operator's to scroll or widen). Dates
// take the widest date the language writes, whatever the rows hold.
int valueWidth(const QHeaderView *header, int section, int first, int last, bool text)
{
    const QAbstractItemModel *model = header->model();
    if (!model || first > last || header->orientation() != Qt::Horizontal)
        return 0;
    const QWidget *view = header->parentWidget() ? header->parentWidget() : header;
    const QFontMetrics metrics(view->font());
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 6;
    const QVariant sample = model->index(first, section).data(Qt::EditRole);
    switch (sample.typeId()) {
    case QMetaType::QDateTime:
        return metrics.horizontalAdvance(platform::WidestDisplayDateTime()) + margin;
    case QMetaType::QDate:
        return metrics.horizontalAdvance(platform::DisplayDate(QDate(2028, 12, 28))) + margin;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        break;
    default:
        if (!text || header->property(TextKept).toBool())
            return 0;
        break;
    }
    int widest = 0;
    for (int row = first; row <= last; ++row)
        widest = qMax(widest, metrics.horizontalAdvance(model->index(row, section).data(Qt::DisplayRole).toString()));
    const auto *items = qobject_cast<const QAbstractScrollArea *>(view);
    const int shown = qMax(items ? items->viewport()->width() : 0, 30 * metrics.averageCharWidth());
    return widest == 0 ? 0 : qMin(widest + margin, shown);
}

// The widths the values need, kept between a grid's resets.
constexpr char ValueWidths[] = "valueWidths";

// Widens one section when its caption or its values need more room.
void widen(QHeaderView *header, int section)
{
    const QVariantList values = header->property(ValueWidths).toList();
    const int valueNeed = section < values.size() ? values.at(section).toInt() : 0;
    const int needed = qMax(CaptionWidth(header, section), valueNeed);
    if (header->sectionSize(section) < needed && !header->isSectionHidden(section))
        header->resizeSection(section, needed);
}

void widenAll(QHeaderView *header)
{
    for (int section = 0; section < header->count(); ++section)
        widen(header, section);
}

// Measures the values of rows first..last (at most MeasuredRows of them); with reset, the
// widths measured before are forgotten (new rows, or another language's numbers and dates).
void measureRows(QHeaderView *header, int first, int last, bool reset, bool text = false)
{
    QVariantList values = reset ? QVariantList() : header->property(ValueWidths).toList();
    const QAbstractItemModel *model = header->model();
    const int rows = model ? model->rowCount() : 0;
    last = qMin(qMin(last, rows - 1), first + MeasuredRows - 1);
    QList<int> grown;
    for (int section = 0; section < header->count(); ++section) {
        const int need = valueWidth(header, section, first, last, text);
        if (section >= values.size())
            values.append(0);
        if (need > values[section].toInt() || reset) {
            values[section] = qMax(values[section].toInt(), need);
            grown << section;
        }
    }
    header->setProperty(ValueWidths, values);
    if (reset)
        widenAll(header);
    else
        for (int section : std::as_const(grown))
            widen(header, section);
}

// Measures the rows a table view comes to show: painted for the first time since they last
// changed or came into view.
class ShownRows : public QObject {
public:
    ShownRows(QHeaderView *header, QTableView *view) : QObject(header), m_header(header), m_view(view)
    {
        view->viewport()->installEventFilter(this);
    }
    // The rows shown are measured again at the next paint.
    void forget() { m_first = m_last = -1; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_view && watched == m_view->viewport())
            measureShown();
        return false;
    }

private:
    void measureShown()
    {
        const QAbstractItemModel *model = m_view->model();
        const int rows = model ? model->rowCount() : 0;
        if (rows == 0)
            return;
        const int first = qMax(0, m_view->rowAt(0));
        int last = m_view->rowAt(m_view->viewport()->height() - 1);
        if (last < 0)
            last = rows - 1;
        if (first >= m_first && last <= m_last)
            return;
        m_first = first;
        m_last = last;
        measureRows(m_header, first, last, false, true);
    }

    QHeaderView *m_header;
    QPointer<QTableView> m_view;
    int m_first = -1;
    int m_last = -1;
};

} // namespace

int CaptionWidth(const QHeaderView *header, int section)
{
    const QAbstractItemModel *model = header->model();
    if (!model)
        return 0;
    // As the header draws it: the section's own size from its contents (its caption in the
    // header's bold font, the style's margins), and never less than the caption's advance.
    const QString caption = model->headerData(section, header->orientation()).toString();
    QFont font = header->font();
    const QVariant headerFont = model->headerData(section, header->orientation(), Qt::FontRole);
    if (headerFont.canConvert<QFont>())
        font = headerFont.value<QFont>();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int drawn = header->sectionSizeHint(section);
    return qMax(drawn, metrics.horizontalAdvance(caption) + 8);
}

void KeepColumnsAsWideAsCaptions(QHeaderView *header, WidenTo values)
{
    if (!header || header->property("captionWidthKept").toBool())
        return;
    header->setProperty("captionWidthKept", true);
    header->setProperty(TextKept, values == WidenTo::DatesAndNumbers);
    QPointer<QHeaderView> guarded(header);
    QObject::connect(header, &QHeaderView::sectionResized, header,
                     [guarded](int section, int, int) {
                         if (guarded)
                             widen(guarded, section);
                     });
    // The rows a table shows, as they come into view.
    auto *table = qobject_cast<QTableView *>(header->parentWidget());
    QPointer<ShownRows> shown = table ? new ShownRows(header, table) : nullptr;
    auto measureFirst = [guarded, shown] {
        if (shown)
            shown->forget();
        if (guarded)
            measureRows(guarded, 0, MeasuredRows - 1, true);
    };
    QObject::connect(header, &QHeaderView::sectionCountChanged, header, measureFirst);
    if (QAbstractItemModel *model = header->model()) {
        // A new caption needs only its own width; the values stay as measured.
        QObject::connect(model, &QAbstractItemModel::headerDataChanged, header,
                         [guarded] { if (guarded) widenAll(guarded); });
        QObject::connect(model, &QAbstractItemModel::modelReset, header, measureFirst);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, header,
                         [guarded, shown](const QModelIndex &, int first, int last) {
                             if (shown)
                                 shown->forget();
                             if (guarded)
                                 measureRows(guarded, first, last, false);
                         });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, header, [shown] {
            if (shown)
                shown->forget();
        });
        // Values changed, or dates and numbers written again in another language's form.
        QObject::connect(model, &QAbstractItemModel::dataChanged, header,
                         [guarded, shown](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                             if (shown)
                                 shown->forget();
                             if (guarded)
                                 measureRows(guarded, topLeft.row(), bottomRight.row(), false);
                         });
    }
    measureRows(header, 0, MeasuredRows - 1, true);
}

void KeepAllColumnsInView(QTableView *view)
{
    QPointer<QTableView> guarded(view);
    auto fit = [guarded] {
        if (!guarded)
            return;
        const QHeaderView *header = guarded->horizontalHeader();
        int width = 2 * guarded->frameWidth() + guarded->verticalScrollBar()->sizeHint().width();
        if (guarded->verticalHeader()->isVisible())
            width += guarded->verticalHeader()->width();
        for (int section = 0; section < header->count(); ++section)
            if (!header->isSectionHidden(section))
                width += header->sectionSize(section);
        guarded->setMinimumWidth(width);
    };
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, view, fit);
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionCountChanged, view, fit);
    // A list still standing at its designed place keeps that place until a layout takes it.
    if (view->parentWidget() && view->parentWidget()->layout())
        fit();
}

} // namespace platform::ui
