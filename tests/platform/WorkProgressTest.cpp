// Work aside keeps the windows painted at the work's pace: a busy bar (its stripes a style
// animation of thirty frames a second) moves with each quarter-second tick, not with every
// frame the style asks for.

#include "platform/ui/WorkProgress.h"

#include <QApplication>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>

using platform::ui::WorkProgress;

namespace {

// Counts a widget's paint events while counting is on.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    bool counting = false;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (counting && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(WorkAside, ABusyBarMovesWithTheTicksNotWithEveryAnimationFrame)
{
    QWidget window;
    auto *bar = new QProgressBar;
    (new QVBoxLayout(&window))->addWidget(bar);
    bar->setRange(0, 0);
    window.resize(400, 80);
    window.show();
    QApplication::processEvents();

    PaintCount count(bar);
    std::atomic<int> ticks{0};
    count.counting = true;
    // The work lasts until the fifth tick.
    EXPECT_TRUE(WorkProgress::runAside([&] {
        while (ticks.load() < 5)
            QThread::msleep(5);
    }, [&] { ++ticks; }));
    count.counting = false;

    EXPECT_GE(ticks.load(), 5);
    // Drawn again as the work went on, once a tick at most.
    EXPECT_GE(count.paints, 2);
    EXPECT_LE(count.paints, ticks.load() + 1);
}

} // namespace
