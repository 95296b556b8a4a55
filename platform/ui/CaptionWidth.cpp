#include "platform/ui/CaptionWidth.h"

#include "platform/text/DisplayDate.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>

namespace platform::ui {

namespace {

// The width of the widest value of a column of dates or numbers (card numbers, IDs), in
// the grid's font; 0 for other columns, whose designed width stays.
int valueWidth(const QHeaderView *header, int section)
{
    const QAbstractItemModel *model = header->model();
    if (!model || model->rowCount() == 0 || header->orientation() != Qt::Horizontal)
        return 0;
    const QWidget *view = header->parentWidget() ? header->parentWidget() : header;
    const QFontMetrics metrics(view->font());
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 6;
    const QVariant first = model->index(0, section).data(Qt::EditRole);
    switch (first.typeId()) {
    case QMetaType::QDateTime:
        return metrics.horizontalAdvance(platform::WidestDisplayDateTime()) + margin;
    case QMetaType::QDate:
        return metrics.horizontalAdvance(platform::DisplayDate(QDate(2028, 12, 28))) + margin;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        qsizetype longest = 0;
        for (int row = 0; row < model->rowCount(); ++row)
            longest = qMax(longest, model->index(row, section).data(Qt::DisplayRole).toString().size());
        return metrics.horizontalAdvance(QString(longest, QLatin1Char('0'))) + margin;
    }
    default:
        return 0;
    }
}

// The widths the values need, measured when the rows or captions change, not at every resize.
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
    QVariantList values;
    for (int section = 0; section < header->count(); ++section)
        values.append(valueWidth(header, section));
    header->setProperty(ValueWidths, values);
    for (int section = 0; section < header->count(); ++section)
        widen(header, section);
}

} // namespace

int CaptionWidth(const QHeaderView *header, int section)
{
    const QAbstractItemModel *model = header->model();
    if (!model)
        return 0;
    const QString caption = model->headerData(section, header->orientation()).toString();
    QFont font = header->font();
    const QVariant headerFont = model->headerData(section, header->orientation(), Qt::FontRole);
    if (headerFont.canConvert<QFont>())
        font = headerFont.value<QFont>();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = caption;
    option.fontMetrics = QFontMetrics(font);
    option.section = section;
    const QSize contents(QFontMetrics(font).horizontalAdvance(caption), QFontMetrics(font).height());
    const QSize size = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option,
                                                         contents, header);
    return qMax(size.width(), contents.width() + 8);
}

void KeepColumnsAsWideAsCaptions(QHeaderView *header)
{
    if (!header || header->property("captionWidthKept").toBool())
        return;
    header->setProperty("captionWidthKept", true);
    QPointer<QHeaderView> guarded(header);
    QObject::connect(header, &QHeaderView::sectionResized, header,
                     [guarded](int section, int, int) {
                         if (guarded)
                             widen(guarded, section);
                     });
    QObject::connect(header, &QHeaderView::sectionCountChanged, header,
                     [guarded] { if (guarded) widenAll(guarded); });
    if (header->model()) {
        QObject::connect(header->model(), &QAbstractItemModel::headerDataChanged, header,
                         [guarded] { if (guarded) widenAll(guarded); });
        QObject::connect(header->model(), &QAbstractItemModel::modelReset, header,
                         [guarded] { if (guarded) widenAll(guarded); });
    }
    widenAll(header);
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
