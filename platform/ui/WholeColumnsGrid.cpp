#include "platform/ui/WholeColumnsGrid.h"

#include "platform/ui/PlacedLayout.h"

#include <QHeaderView>
#include <QScrollBar>

namespace platform::ui {

WholeColumnsGrid::WholeColumnsGrid(QWidget *parent) : QTableView(parent)
{
    // Columns set, widened or bound anew ask the layout again.
    QHeaderView *columns = horizontalHeader();
    connect(columns, &QHeaderView::sectionResized, this, [this] {
        updateGeometry();
        growWindowLater();
    });
    connect(columns, &QHeaderView::sectionCountChanged, this, [this] { updateGeometry(); });
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this, [this] { updateGeometry(); });
}

void WholeColumnsGrid::growWindowLater()
{
    if (m_growAsked || !isVisible() || width() >= wholeColumnsWidth())
        return;
    m_growAsked = true;
    QMetaObject::invokeMethod(this, [this] {
        m_growAsked = false;
        if (isVisible() && width() < wholeColumnsWidth())
            FitToScreen(window());
    }, Qt::QueuedConnection);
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
