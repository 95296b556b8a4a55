#include "platform/ui/WrappedLines.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace platform::ui {

namespace {

// Draws an item's text in as many lines as the list's width needs.
class WrappingDelegate : public QStyledItemDelegate {
public:
    explicit WrappingDelegate(QListView *list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const int width = m_list->viewport()->width();
        QTextLayout layout;
        const int height = layOut(&layout, item, width - 2 * margin(item));
        return QSize(width, height + 2 * margin(item));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QString text = item.text;
        // The ground, the selection and the focus as the style draws them; the text here.
        item.text.clear();
        QStyle *style = item.widget ? item.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        item.text = text;
        const QRect room = item.rect.adjusted(margin(item), 0, -margin(item), 0);
        QTextLayout layout;
        const int height = layOut(&layout, item, room.width());
        const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (item.state & QStyle::State_Active) ? QPalette::Active
                                                                                 : QPalette::Inactive;
        painter->save();
        painter->setPen(item.palette.color(
            group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        layout.draw(painter, QPointF(room.left(), room.top() + (room.height() - height) / 2));
        painter->restore();
    }

private:
    // The room the style keeps between an item's edges and its text.
    static int margin(const QStyleOptionViewItem &item)
    {
        const QStyle *style = item.widget ? item.widget->style() : QApplication::style();
        return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    }

    // The text in lines of at most width pixels; the height they take.
    static int layOut(QTextLayout *layout, const QStyleOptionViewItem &item, int width)
    {
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        wrapping.setTextDirection(item.direction);
        wrapping.setAlignment(QStyle::visualAlignment(item.direction, Qt::AlignLeft));
        layout->setText(item.text);
        layout->setFont(item.font);
        layout->setTextOption(wrapping);
        qreal height = 0;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(qMax(1, width));
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout->endLayout();
        return qCeil(height);
    }

    QListView *m_list;
};

} // namespace

void WrapLongLines(QListView *list)
{
    list->setItemDelegate(new WrappingDelegate(list));
    list->setWordWrap(true);
    list->setUniformItemSizes(false);
    // Each width change lays the lines out anew.
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lines of unequal heights: scrolled by pixels, the end of the list is its last line's end.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void FollowLastLine(QListView *list)
{
    const auto showEnd = [list] {
        // The view's own layout waits for a timer; laid out now, the scroll knows the heights.
        list->doItemsLayout();
        list->scrollToBottom();
        list->viewport()->update();
    };
    // Lines added or changed; a list that is emptied or loses a line (also while the list is
    // destroyed) has nothing new to show.
    QAbstractItemModel *model = list->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, list, showEnd);
    QObject::connect(model, &QAbstractItemModel::dataChanged, list, showEnd);
}

} // namespace platform::ui
