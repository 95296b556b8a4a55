#include "platform/ui/WholeColumnsGrid.h"

#include <QHeaderView>
#include <QScrollBar>

namespace platform::ui {

WholeColumnsGrid::WholeColumnsGrid(QWidget *parent) : QTableView(parent)
{
    // Columns set, widened or bound anew ask the layout again.
    QHeaderView *columns = horizontalHeader();
    connect(columns, &QHeaderView::sectionResized, this, [this] { updateGeometry(); });
    connect(columns, &QHeaderView::sectionCountChanged, this, [this] { updateGeometry(); });
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this, [this] { updateGeometry(); });
}

int WholeColumnsGrid::wholeColumnsWidth() const
{
    int width = 2 * frameWidth() + horizontalHeader()->length();
    if (!verticalHeader()->isHidden())
        width += qMax(verticalHeader()->width(), verticalHeader()->sizeHint().width());
    // A grid of many rows shows its vertical bar beside the columns.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += verticalScrollBar()->sizeHint().width();
    return width;
}

QSize WholeColumnsGrid::sizeHint() const
{
    QSize hint = QTableView::sizeHint();
    hint.setWidth(qMax(hint.width(), wholeColumnsWidth()));
    return hint;
}

} // namespace platform::ui
