#include "platform/ui/CaptionWidth.h"

#include "platform/text/Blanks.h"
#include "platform/text/DisplayDate.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QStyle>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>

#include <climits>
#include <vector>

namespace platform::ui {

namespace {

// Dates and numbers are measured on the rows a grid fetches first, the rows added or changed
// and the rows it shows, text on the rows it shows; at most this many at a time, never on the
// whole table.
constexpr int MeasuredRows = 256;

// Set on a header whose text columns keep their own widths (WidenTo::DatesAndNumbers).
constexpr char TextKept[] = "textWidthKept";

// What a column holds, by the value of one of its rows.
enum class Kind { None, DateTime, Date, Number, Text };

Kind kindOf(const QAbstractItemModel *model, int row, int section)
{
    if (!model || row < 0 || row >= model->rowCount())
        return Kind::None;
    switch (model->index(row, section).data(Qt::EditRole).typeId()) {
    case QMetaType::QDateTime:
        return Kind::DateTime;
    case QMetaType::QDate:
        return Kind::Date;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Kind::Number;
    default:
        return Kind::Text;
    }
}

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
    switch (kindOf(model, first, section)) {
    case Kind::DateTime: {
        // Measured in pixels: a mark of fewer letters can be the wider in a font.
        int widest = 0;
        for (const QString &text : platform::DisplayDateTimeSamples())
            widest = qMax(widest, metrics.horizontalAdvance(text));
        return widest + margin;
    }
    case Kind::Date:
        return metrics.horizontalAdvance(platform::DisplayDate(QDate(2028, 12, 28))) + margin;
    case Kind::Number:
        break;
    case Kind::None:
    case Kind::Text:
        if (!text || header->property(TextKept).toBool())
            return 0;
        break;
    }
    int widest = 0;
    // The blanks that fill a fixed-width text show nothing.
    for (int row = first; row <= last; ++row)
        widest = qMax(widest, metrics.horizontalAdvance(
                                  trimTrailingBlanks(model->index(row, section).data(Qt::DisplayRole).toString())));
    const auto *items = qobject_cast<const QAbstractScrollArea *>(view);
    const int shown = qMax(items ? items->viewport()->width() : 0, 30 * metrics.averageCharWidth());
    return widest == 0 ? 0 : qMin(widest + margin, shown);
}

// The widths the values need, kept between a grid's resets, and the language they were
// measured in.
constexpr char ValueWidths[] = "valueWidths";
constexpr char ValuesLanguage[] = "valuesLanguage";

// While a grid's columns of text give way (FitTextColumnsToRoom): the most such a column
// gets beyond its caption, and the widths every column had before they gave way.
constexpr char TextMost[] = "textMost";
constexpr char TextWanted[] = "textWanted";

int valueNeed(const QHeaderView *header, int section)
{
    const QVariantList values = header->property(ValueWidths).toList();
    return section < values.size() ? values.at(section).toInt() : 0;
}

bool isText(const QHeaderView *header, int section)
{
    return kindOf(header->model(), 0, section) == Kind::Text;
}

// Widens one section when its caption or its values need more room; a column of text that
// gives way is widened to its values no further than the room it is given.
void widen(QHeaderView *header, int section)
{
    const int caption = CaptionWidth(header, section);
    int values = valueNeed(header, section);
    const int most = header->property(TextMost).toInt();
    if (most > 0 && isText(header, section))
        values = qMin(values, qMax(caption, most));
    const int needed = qMax(caption, values);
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
    if (reset) {
        header->setProperty(ValuesLanguage, QLocale().name());
        widenAll(header);
    } else {
        for (int section : std::as_const(grown))
            widen(header, section);
    }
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
        if (!guarded)
            return;
        // New columns or rows: their widths are laid out anew, nothing gives way yet.
        guarded->setProperty(TextMost, QVariant());
        guarded->setProperty(TextWanted, QVariant());
        measureRows(guarded, 0, MeasuredRows - 1, true);
    };
    QObject::connect(header, &QHeaderView::sectionCountChanged, header, measureFirst);
    if (QAbstractItemModel *model = header->model()) {
        // A new caption needs only its own width; the values stay as measured, unless the
        // captions are those of another language, whose dates and numbers are written in
        // other forms and widths (a morning and an afternoon mark of their own).
        QObject::connect(model, &QAbstractItemModel::headerDataChanged, header, [guarded, shown] {
            if (!guarded)
                return;
            if (guarded->property(ValuesLanguage).toString() == QLocale().name()) {
                widenAll(guarded);
                return;
            }
            if (shown)
                shown->forget();
            measureRows(guarded, 0, MeasuredRows - 1, true);
        });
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

int WantedSectionWidth(const QHeaderView *header, int section)
{
    if (header->property(TextMost).toInt() <= 0 || !isText(header, section))
        return header->sectionSize(section);
    const QVariantList wanted = header->property(TextWanted).toList();
    const int before = section < wanted.size() ? wanted.at(section).toInt() : 0;
    return qMax(qMax(before, CaptionWidth(header, section)), valueNeed(header, section));
}

int FitTextColumnsToRoom(QHeaderView *header, int room)
{
    struct Text {
        int section;
        int wanted;
        int least;
    };
    std::vector<Text> texts;
    int others = 0;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        if (isText(header, section)) {
            const int wanted = WantedSectionWidth(header, section);
            texts.push_back({section, wanted, qMin(wanted, CaptionWidth(header, section))});
        } else {
            others += header->sectionSize(section);
        }
    }
    // What the text takes when none of its columns is wider than level (nor narrower than
    // its caption).
    auto textWidth = [&texts](int level) {
        int width = 0;
        for (const Text &t : texts)
            width += qMax(t.least, qMin(t.wanted, level));
        return width;
    };
    const int left = room - others;
    int most = 0;
    if (!texts.empty() && textWidth(INT_MAX) > left) {
        // The highest level at which the text fits, the captions at least.
        int low = 1;
        int high = 0;
        for (const Text &t : texts)
            high = qMax(high, t.wanted);
        while (low < high) {
            const int middle = low + (high - low + 1) / 2;
            if (textWidth(middle) <= left)
                low = middle;
            else
                high = middle - 1;
        }
        most = low;
    }
    // The widths they had are kept from the moment they first give way, to be given back.
    if (most > 0 && header->property(TextMost).toInt() <= 0) {
        QVariantList wanted;
        for (int section = 0; section < header->count(); ++section)
            wanted << header->sectionSize(section);
        header->setProperty(TextWanted, wanted);
    }
    header->setProperty(TextMost, most > 0 ? QVariant(most) : QVariant());
    for (const Text &t : texts) {
        const int width = most > 0 ? qMax(t.least, qMin(t.wanted, most)) : t.wanted;
        if (header->sectionSize(t.section) != width)
            header->resizeSection(t.section, width);
    }
    if (most <= 0)
        header->setProperty(TextWanted, QVariant());
    return qMax(0, others + textWidth(most > 0 ? most : INT_MAX) - room);
}

bool ShowsDates(const QHeaderView *header, int section)
{
    const Kind kind = kindOf(header->model(), 0, section);
    return kind == Kind::DateTime || kind == Kind::Date;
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
