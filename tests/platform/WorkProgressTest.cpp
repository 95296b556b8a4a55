// Work aside keeps the windows painted at the work's pace: a busy bar (its stripes a style
// animation of thirty frames a second) moves with each quarter-second tick, not with every
// frame the style asks for. One work aside at a time: a second, asked for while the first waits
// for another program's lock, is refused and not run inside the first.

#include "platform/db/Connection.h"
#include "platform/db/LockWait.h"
#include "platform/ui/WorkProgress.h"
#include "tests/support/CaseName.h"
#include "tests/support/HeldDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

using platform::db::LockWait;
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

// Where the second work aside is asked for while the first waits for the lock: by the window
// thread's events (a timer, the first's tick, the wait's observer told from the work's thread)
// or by the first's work itself.
enum class Asked { ByATimer, ByTheTick, ByTheWaitsObserver, ByTheWork };

struct SecondAside {
    const char *name;
    Asked asked;
};

using testsupport::PrintTo;

class OneAsideAtATime : public ::testing::TestWithParam<SecondAside> {};

TEST_P(OneAsideAtATime, ASecondIsRefusedWhileTheFirstWaits)
{
    const Asked asked = GetParam().asked;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.mdb"));
    {
        platform::db::Connection create;
        ASSERT_TRUE(create.create(path));
        ASSERT_GE(create.execute(QStringLiteral("CREATE TABLE Notlar (Metin TEXT(20))")), 0);
    }
    std::optional<testsupport::HeldDatabase> held(std::in_place, path);
    ASSERT_TRUE(held->held());
    const testsupport::BusyTimeout wait(10000);

    // The second aside: refused (false), its work not run.
    std::atomic<int> secondRuns{0};
    std::atomic<int> secondAsked{0};
    std::atomic<int> secondRefused{0};
    std::atomic<bool> waiting{false};
    auto askSecond = [&] {
        ++secondAsked;
        if (!WorkProgress::runAside([&] { ++secondRuns; }, {}))
            ++secondRefused;
    };
    auto askOnceWaiting = [&] {
        if (waiting && secondAsked == 0) {
            askSecond();
            // The other program lets go once the second was asked for.
            held->release();
        }
    };
    const LockWait::Observe observe([&](int waitedMs) {
        if (waitedMs < 0)
            return;
        waiting = true;
        if (asked == Asked::ByTheWaitsObserver)
            askOnceWaiting();
    });
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (asked == Asked::ByATimer)
            askOnceWaiting();
    });
    timer.start();

    bool stored = false;
    const bool ran = WorkProgress::runAside(
        [&] {
            platform::db::Connection own;
            if (!own.open(path))
                return;
            if (asked == Asked::ByTheWork)
                askSecond();
            stored = own.execute(QStringLiteral("INSERT INTO Notlar (Metin) VALUES ('x')")) == 1;
        },
        [&] {
            if (asked == Asked::ByTheTick)
                askOnceWaiting();
            else if (asked == Asked::ByTheWork && waiting && held)
                held->release();
        });
    timer.stop();

    EXPECT_TRUE(ran);
    EXPECT_TRUE(stored) << "the first aside's work ran whole";
    EXPECT_TRUE(waiting) << "the first aside waited for the lock";
    EXPECT_EQ(secondAsked.load(), 1);
    EXPECT_EQ(secondRefused.load(), 1);
    EXPECT_EQ(secondRuns.load(), 0) << "the second work ran inside the first";
    // Once the first is over, the next runs.
    EXPECT_TRUE(WorkProgress::runAside([&] { ++secondRuns; }, {}));
    EXPECT_EQ(secondRuns.load(), 1);
}

const SecondAside kSeconds[] = {
    {"ByATimer", Asked::ByATimer},
    {"ByTheTick", Asked::ByTheTick},
    {"ByTheWaitsObserver", Asked::ByTheWaitsObserver},
    {"ByTheWork", Asked::ByTheWork},
};

INSTANTIATE_TEST_SUITE_P(Asides, OneAsideAtATime, ::testing::ValuesIn(kSeconds), testsupport::caseName);

} // namespace
