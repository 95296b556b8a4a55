#include "platform/ui/WholeColumnsGrid.h"

#include "platform/ui/CaptionWidth.h"
#include "platform/ui/PlacedLayout.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOption>

namespace platform::ui {

WholeColumnsGrid::WholeColumnsGrid(QWidget *parent) : QTableView(parent)
{
    // Columns set, widened or bound anew ask the layout again and grow the window; a column
    // the operator drags is his: it is neither taken back nor does it move the window.
    QHeaderView *columns = horizontalHeader();
    columns->viewport()->installEventFilter(this);
    connect(columns, &QHeaderView::sectionResized, this, [this] {
        updateGeometry();
        if (!m_columnsHeld)
            fitLater(true);
    });
    connect(columns, &QHeaderView::sectionCountChanged, this, [this] {
        updateGeometry();
        m_datesToView = true;
    });
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this, [this] { updateGeometry(); });
    // Once the operator scrolls sideways, the grid stays where he put it.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_datesToView = false; });
}

void WholeColumnsGrid::setModel(QAbstractItemModel *model)
{
    disconnect(m_modelReset);
    QTableView::setModel(model);
    if (model)
        m_modelReset = connect(model, &QAbstractItemModel::modelReset, this, [this] {
            m_datesToView = true;
            fitLater(false);
        });
}

void WholeColumnsGrid::fitLater(bool grow)
{
    m_growAsked = m_growAsked || grow;
    if (m_fitAsked || !isVisible())
        return;
    m_fitAsked = true;
    QMetaObject::invokeMethod(this, [this] {
        m_fitAsked = false;
        const bool growing = m_growAsked;
        m_growAsked = false;
        if (!isVisible())
            return;
        if (growing && width() < wholeColumnsWidth())
            FitToScreen(window());
        keepDatesInView();
    }, Qt::QueuedConnection);
}

void WholeColumnsGrid::keepDatesInView()
{
    QHeaderView *columns = horizontalHeader();
    int lastDates = -1;
    for (int section = 0; section < columns->count(); ++section)
        if (!columns->isSectionHidden(section) && ShowsDates(columns, section))
            lastDates = section;
    if (lastDates < 0)
        return;
    const int shortOf = FitTextColumnsToRoom(columns, viewport()->width());
    if (shortOf <= 0 || !m_datesToView)
        return;
    const int at = columns->sectionViewportPosition(lastDates);
    if (at < 0 || at + columns->sectionSize(lastDates) > viewport()->width())
        scrollTo(model()->index(qMax(0, rowAt(0)), lastDates), EnsureVisible);
}

bool WholeColumnsGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            m_columnsHeld = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            m_columnsHeld = false;
    }
    return QTableView::eventFilter(watched, event);
}

void WholeColumnsGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitLater(false);
}

void WholeColumnsGrid::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    fitLater(false);
}

int WholeColumnsGrid::wholeColumnsWidth() const
{
    // The columns as wide as they would be, text that gives way included.
    const QHeaderView *columns = horizontalHeader();
    int width = 2 * frameWidth();
    for (int section = 0; section < columns->count(); ++section)
        if (!columns->isSectionHidden(section))
            width += WantedSectionWidth(columns, section);
    if (!verticalHeader()->isHidden())
        width += qMax(verticalHeader()->width(), verticalHeader()->sizeHint().width());
    // A grid of many rows shows its vertical bar beside the columns.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += verticalBarRoom();
    return width;
}

int WholeColumnsGrid::verticalBarRoom() const
{
    // The bar's width (a bar laid over the contents ends the columns before it too), and the
    // space a style that frames the contents alone keeps between the frame and the bar.
    QStyleOption option;
    option.initFrom(this);
    int room = verticalScrollBar()->sizeHint().width();
    if (frameStyle() != QFrame::NoFrame && style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, &option, this))
        room += style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, &option, this);
    return room;
}

QSize WholeColumnsGrid::sizeHint() const
{
    QSize hint = QTableView::sizeHint();
    hint.setWidth(qMax(hint.width(), wholeColumnsWidth()));
    return hint;
}

} // namespace platform::ui
