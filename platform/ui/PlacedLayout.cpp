#include "platform/ui/PlacedLayout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace platform::ui {

namespace {

// Edges this close (pixels) are one grid line: the designs place by hand.
constexpr int Snap = 3;

// A widget whose children are its own parts, not controls placed by the window.
bool isControl(const QWidget *w)
{
    static const char *const controls[] = {
        "QAbstractScrollArea", "QAbstractButton", "QAbstractSpinBox", "QComboBox",
        "QLabel",              "QLineEdit",       "QTabBar",          "QTabWidget",
        "QProgressBar",        "QAbstractSlider", "QMenuBar",         "QStatusBar",
        "QToolBar",            "QSplitter",       "QStackedWidget",   "QDialogButtonBox",
        "QCalendarWidget"};
    return std::any_of(std::begin(controls), std::end(controls),
                       [w](const char *name) { return w->inherits(name); });
}

QList<QWidget *> placedChildren(QWidget *container)
{
    QList<QWidget *> children;
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !child->objectName().startsWith(QLatin1String("qt_")))
            children.append(child);
    return children;
}

// Whether a widget takes the room a larger window gives: grids, lists and what holds them.
bool grows(QWidget *w, Qt::Orientation orientation)
{
    if (w->inherits("QAbstractScrollArea") || w->inherits("QTabWidget"))
        return true;
    if (isControl(w))
        return false;
    const QList<QWidget *> children = placedChildren(w);
    return std::any_of(children.cbegin(), children.cend(),
                       [orientation](QWidget *c) { return grows(c, orientation); });
}

// The grid lines through a set of edges: sorted, close edges merged into the first.
std::vector<int> gridLines(std::vector<int> edges)
{
    std::sort(edges.begin(), edges.end());
    std::vector<int> lines;
    for (const int e : edges)
        if (lines.empty() || e - lines.back() > Snap)
            lines.push_back(e);
    return lines;
}

// The line an edge falls on: the last line at or before it (within the snap).
int lineOf(const std::vector<int> &lines, int edge)
{
    const auto after = std::upper_bound(lines.cbegin(), lines.cend(), edge + Snap);
    return std::max(0, int(after - lines.cbegin()) - 1);
}

// Tabs take the room their captions need rather than scrolling or shortening them.
void showWholeTabs(QWidget *w)
{
    if (auto *bar = qobject_cast<QTabBar *>(w)) {
        bar->setUsesScrollButtons(false);
        bar->setElideMode(Qt::ElideNone);
    } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        tabs->setUsesScrollButtons(false);
        tabs->setElideMode(Qt::ElideNone);
    }
}

// Places as designed, less the slips where one control reaches a few pixels into its
// neighbour: the first gives way, so the two stand side by side. Larger overlaps (controls
// stacked at one place) are meant and stay.
std::vector<QRect> designedPlaces(const QList<QWidget *> &children)
{
    constexpr int Slip = 8;
    std::vector<QRect> places;
    for (const QWidget *c : children)
        places.push_back(c->geometry());
    for (QRect &a : places) {
        for (const QRect &b : places) {
            if (&a == &b || !a.intersects(b))
                continue;
            const QRect both = a.intersected(b);
            if (both.width() <= Slip && a.left() < b.left() && a.right() < b.right())
                a.setRight(b.left() - 1);
            else if (both.height() <= Slip && a.top() < b.top() && a.bottom() < b.bottom())
                a.setBottom(b.top() - 1);
        }
    }
    return places;
}

void layOutGrid(QWidget *container, const QList<QWidget *> &children)
{
    // A frame draws its caption above its contents: its first row starts at its top control.
    const bool frame = qobject_cast<QGroupBox *>(container) != nullptr;
    const bool sized = container->testAttribute(Qt::WA_Resized);
    std::vector<int> xs{0};
    std::vector<int> ys;
    if (!frame)
        ys.push_back(0);
    int right = 0;
    int bottom = 0;
    const std::vector<QRect> places = designedPlaces(children);
    for (const QRect &r : places) {
        xs.push_back(r.left());
        xs.push_back(r.left() + r.width());
        ys.push_back(r.top());
        ys.push_back(r.top() + r.height());
        right = std::max(right, r.left() + r.width());
        bottom = std::max(bottom, r.top() + r.height());
    }
    // The designed size of the container, where it has one, keeps its margin at the far side.
    if (sized) {
        xs.push_back(std::max(right, container->width()));
        ys.push_back(std::max(bottom, container->height()));
    }
    const std::vector<int> columns = gridLines(xs);
    const std::vector<int> rows = gridLines(ys);

    container->setMinimumSize(0, 0);
    container->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto *grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (std::size_t i = 0; i + 1 < columns.size(); ++i)
        grid->setColumnMinimumWidth(int(i), columns[i + 1] - columns[i]);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        grid->setRowMinimumHeight(int(i), rows[i + 1] - rows[i]);

    std::vector<bool> wideColumns(columns.size(), false);
    std::vector<bool> tallRows(rows.size(), false);
    for (qsizetype k = 0; k < children.size(); ++k) {
        QWidget *c = children[k];
        const QRect &r = places[std::size_t(k)];
        const int column = lineOf(columns, r.left());
        const int row = lineOf(rows, r.top());
        const int columnSpan = std::max(1, lineOf(columns, r.left() + r.width()) - column);
        const int rowSpan = std::max(1, lineOf(rows, r.top() + r.height()) - row);
        // The rows and columns it spans give a control its designed size at least; a button
        // fills them as it filled its place.
        if (qobject_cast<QPushButton *>(c)) {
            QSizePolicy policy = c->sizePolicy();
            policy.setVerticalPolicy(QSizePolicy::Minimum);
            c->setSizePolicy(policy);
        }
        grid->addWidget(c, row, column, rowSpan, columnSpan);
        for (int i = column; i < column + columnSpan; ++i)
            wideColumns[std::size_t(i)] = wideColumns[std::size_t(i)] || grows(c, Qt::Horizontal);
        for (int i = row; i < row + rowSpan; ++i)
            tallRows[std::size_t(i)] = tallRows[std::size_t(i)] || grows(c, Qt::Vertical);
    }
    // Room beyond what the controls need goes to the grids; with none, to the far side.
    const bool anyWide = std::find(wideColumns.cbegin(), wideColumns.cend(), true) != wideColumns.cend();
    const bool anyTall = std::find(tallRows.cbegin(), tallRows.cend(), true) != tallRows.cend();
    const int lastColumn = std::max(1, int(columns.size()) - 1);
    const int lastRow = std::max(1, int(rows.size()) - 1);
    for (int i = 0; i < lastColumn; ++i)
        if (wideColumns[std::size_t(i)])
            grid->setColumnStretch(i, 1);
    for (int i = 0; i < lastRow; ++i)
        if (tallRows[std::size_t(i)])
            grid->setRowStretch(i, 1);
    if (!anyWide)
        grid->setColumnStretch(lastColumn, 1);
    if (!anyTall)
        grid->setRowStretch(lastRow, 1);
}

// Asks for the whole content's size; it can be made smaller, and then scrolls.
class WindowScrollArea : public QScrollArea {
public:
    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(frame, frame);
    }
    // A content whose rows wrap (FlowLayout) is as tall as it needs at the width it gets.
    bool hasHeightForWidth() const override { return widget() && widget()->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->heightForWidth(width - frame) + frame : -1;
    }

protected:
    // The window's layout keeps the area's size hint until told: a content that lays itself out
    // anew (new captions) tells it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

void LayOutByPlaces(QWidget *container)
{
    if (!container)
        return;
    showWholeTabs(container);
    const QList<QWidget *> children = placedChildren(container);
    for (QWidget *child : children) {
        showWholeTabs(child);
        if (!isControl(child))
            LayOutByPlaces(child);
    }
    // Qt's tab widgets show their pages through a layout of their own.
    for (QTabWidget *tabs : container->findChildren<QTabWidget *>(Qt::FindDirectChildrenOnly))
        for (int i = 0; i < tabs->count(); ++i)
            LayOutByPlaces(tabs->widget(i));
    if (container->layout() || children.isEmpty())
        return;
    layOutGrid(container, children);
}

QScrollArea *ScrollWhenLarger(QWidget *content)
{
    // The content is never made smaller than its layout's minimum, even where a wrapping
    // text would let the area trade width for height: the area scrolls instead.
    if (content && content->layout())
        content->layout()->setSizeConstraint(QLayout::SetMinimumSize);
    auto *area = new WindowScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

namespace {

// Moves a window that a resize left partly off the screen's free area back into it (its
// frame's far edges first, then its top-left).
void keepOnScreen(QWidget *window, const QRect &available, const QSize &frameExtra)
{
    const QRect frame(window->frameGeometry().topLeft(), window->size() + frameExtra);
    QPoint at = frame.topLeft();
    at.setX(qMax(available.left(), qMin(at.x(), available.right() + 1 - frame.width())));
    at.setY(qMax(available.top(), qMin(at.y(), available.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        window->move(at);
}

void fitToScreen(QWidget *window, bool growOnly)
{
    if (!window || window->isMaximized() || window->isFullScreen())
        return;
    // Captions set since the last layout pass count, on hidden pages too: every size hint is
    // taken anew.
    for (QWidget *w : window->findChildren<QWidget *>())
        w->updateGeometry();
    for (QLayout *l : window->findChildren<QLayout *>())
        l->invalidate();
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    QSize wanted = window->sizeHint().expandedTo(window->minimumSizeHint());
    const QSize before = window->size();
    const QSize frameExtra = window->frameGeometry().size() - before;
    if (screen) {
        // The frame and the title bar take some of the free area.
        const QSize room = screen->availableGeometry().size() - QSize(16, 48);
        // A window on show only grows: the operator's own size stays where it is enough.
        const bool keep = growOnly && window->isVisible();
        // Rows that wrap at the width the window gets (FlowLayout) make the content taller.
        auto *area = window->findChild<WindowScrollArea *>();
        const QSize around = area ? window->sizeHint() - area->sizeHint() : QSize();
        if (area && area->hasHeightForWidth()) {
            int width = qMin(wanted.width(), room.width());
            if (keep)
                width = qMax(width, window->width());
            wanted.setHeight(qMax(wanted.height(), around.height() + area->heightForWidth(width - around.width())));
        }
        // Where one side scrolls (its content cannot be made small enough), its scroll bar
        // takes room from the other: added to what the window asks, never to the size it has,
        // so that asking again changes nothing. A grid that asks for more than the room but
        // can be narrower scrolls inside itself, not the window.
        QSize least = window->minimumSizeHint();
        if (area && area->widget())
            least = least.expandedTo(area->widget()->minimumSizeHint() + around);
        const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
        if (least.height() > room.height())
            wanted.rwidth() += bar;
        if (least.width() > room.width())
            wanted.rheight() += bar;
        wanted = wanted.boundedTo(room.expandedTo(window->minimumSize()));
        if (keep)
            wanted = wanted.expandedTo(before);
    }
    window->resize(wanted);
    // A shown window that grew stays on the screen.
    if (screen && window->isVisible() && window->isWindow() && wanted != before)
        keepOnScreen(window, screen->availableGeometry(), frameExtra);
}

} // namespace

void FitToScreen(QWidget *window)
{
    fitToScreen(window, true);
}

void FitToScreenAnew(QWidget *window)
{
    fitToScreen(window, false);
}

void NoDefaultButton(QWidget *window)
{
    if (!window)
        return;
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

} // namespace platform::ui
