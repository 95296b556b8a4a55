// A statement that waits for another program's lock runs nothing but paints: a posted call, a
// timer, a click and a close that were pending before the wait are handled only after the
// statement has returned, while the window is painted during the wait. What is painted is
// what changed: the status line each time its text changes, a window resized or shown during
// the wait whole, and not a control that stayed as it was. A read made inside the wait runs on
// a connection that is not waiting, or fails with an error where it cannot run; it never
// looks like an empty table.

#include "platform/db/Connection.h"
#include "platform/db/LockWait.h"
#include "platform/db/Recordset.h"
#include "tests/support/HeldDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using platform::db::Connection;
using platform::db::LockWait;
using platform::db::Reason;
using platform::db::Recordset;

namespace {

class WaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        for (const QString &name : {QStringLiteral("main.mdb"), QStringLiteral("other.mdb")}) {
            Connection c;
            ASSERT_TRUE(c.create(file(name)));
            ASSERT_GE(c.execute(QStringLiteral("CREATE TABLE Sirketler ([Sirket No] COUNTER PRIMARY KEY, Adi CHAR(200))")), 0);
            // More rows than a page, so that a walk fetches during it.
            for (int i = 0; i < Rows; ++i)
                ASSERT_EQ(c.execute(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES (?)"), {QStringLiteral("Şirket %1").arg(i)}), 1);
        }
        ASSERT_TRUE(db.open(file(QStringLiteral("main.mdb"))));
        ASSERT_TRUE(other.open(file(QStringLiteral("other.mdb"))));
    }

    QString file(const QString &name) const { return QDir(folder.path()).filePath(name); }

    // A wait on the main database, the other program holding it until let go; the status line
    // counts the tells of the wait as the programs' windows do.
    bool waitWithStatus(QLabel &status, const std::function<void(int told, testsupport::HeldDatabase &held)> &onTold)
    {
        testsupport::HeldDatabase held(file(QStringLiteral("main.mdb")));
        int told = 0;
        const LockWait::Observe observe([&](int waitedMs) {
            if (waitedMs < 0)
                return;
            status.setText(QStringLiteral("BEKLEYİNİZ... %1").arg(++told));
            onTold(told, held);
        });
        return held.held() && db.execute(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Bekleyen')")) == 1;
    }

    static constexpr int Rows = 600;
    QTemporaryDir folder;
    Connection db;
    Connection other;
};

TEST_F(WaitTest, NothingButPaintsRunsUntilTheStatementReturns)
{
    QWidget window;
    window.resize(300, 200);
    QPushButton button(QStringLiteral("Kaydet"), &window);
    button.setGeometry(0, 0, 120, 40);
    QLabel status(&window);
    status.setGeometry(0, 160, 300, 30);
    window.show();
    QApplication::processEvents();

    bool posted = false;
    bool timed = false;
    bool clicked = false;
    QTimer::singleShot(0, &window, [&] { posted = true; });
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window, [&] { timed = true; });
    timer.start(1);
    QObject::connect(&button, &QPushButton::clicked, &window, [&] { clicked = true; });
    const QPointF at(10, 10);
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at, button.mapToGlobal(at),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, at, button.mapToGlobal(at),
                                                         Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
    // The timer is due before the statement starts.
    QThread::msleep(20);

    testsupport::HeldDatabase held(file(QStringLiteral("main.mdb")));
    ASSERT_TRUE(held.held());
    // The status line counts the wait.
    int told = 0;
    const LockWait::Observe observe([&](int waitedMs) {
        if (waitedMs >= 0)
            status.setText(QString::number(++told));
    });
    int paints = 0;
    bool ranInside = false;
    testsupport::PaintWatch watch([&](QWidget *painted) {
        if (painted != &status)
            return;
        ranInside = ranInside || posted || timed || clicked || !window.isVisible();
        if (++paints == 3)
            held.release();
    });
    watch.watch(&window);

    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Bekleyen')")), 1);
    EXPECT_GE(paints, 3);
    EXPECT_FALSE(ranInside);
    EXPECT_FALSE(posted || timed || clicked);
    EXPECT_TRUE(window.isVisible());

    // Once the statement has returned, each is handled.
    QElapsedTimer real;
    real.start();
    while (!(posted && timed && clicked && !window.isVisible()) && real.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(timed);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(window.isVisible());
}

// The status line is painted with each text the wait gives it; the button beside it, which
// does not change, is not painted again.
TEST_F(WaitTest, TheChangedStatusLineIsPaintedAndTheUnchangedButtonIsNot)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("Kaydet"));
    auto *status = new QLabel;
    layout->addWidget(button);
    layout->addWidget(status);
    layout->addStretch();
    window.resize(400, 200);
    window.show();
    QApplication::processEvents();

    const testsupport::BusyTimeout deadline(10000);
    bool waiting = false;
    QStringList statusPainted;
    int buttonPaints = 0;
    testsupport::PaintWatch watch([&](QWidget *painted) {
        if (!waiting)
            return;
        if (painted == status)
            statusPainted << status->text();
        if (painted == button)
            ++buttonPaints;
    });
    watch.watch(&window);
    QStringList statusSet;
    waiting = true;
    EXPECT_TRUE(waitWithStatus(*status, [&](int, testsupport::HeldDatabase &held) {
        // The other program lets go once the fourth text has been painted.
        if (statusSet.size() < 4)
            statusSet << status->text();
        else if (statusPainted.contains(statusSet.last()))
            held.release();
    }));
    waiting = false;

    ASSERT_EQ(statusSet.size(), 4);
    for (const QString &text : std::as_const(statusSet))
        EXPECT_TRUE(statusPainted.contains(text)) << text.toStdString();
    EXPECT_EQ(buttonPaints, 0);
}

// A window that changes during the wait (resized by the program, or shown) is painted whole,
// at its size, while the wait goes on.
TEST_F(WaitTest, AWindowResizedOrShownDuringTheWaitIsPaintedWhole)
{
    const struct {
        const char *name;
        std::function<void(QWidget &window, QWidget &other)> change;
        bool other;
    } cases[] = {
        {"resized", [](QWidget &window, QWidget &) { window.resize(640, 420); }, false},
        {"shown", [](QWidget &, QWidget &other) { other.show(); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *status = new QLabel;
        layout->addWidget(new QPushButton(QStringLiteral("Kaydet")));
        layout->addWidget(status);
        window.resize(400, 200);
        window.show();
        QWidget other;
        (new QVBoxLayout(&other))->addWidget(new QLabel(QStringLiteral("Geçiş Sayaçları")));
        other.resize(300, 150);
        QApplication::processEvents();

        QWidget &changed = c.other ? other : window;
        bool changedYet = false;
        bool paintedWhole = false;
        // The paints of the changed window itself, with the region each covers.
        struct Watch : QObject {
            std::function<void(const QRegion &)> painted;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    painted(static_cast<QPaintEvent *>(event)->region());
                return false;
            }
        } watch;
        watch.painted = [&](const QRegion &region) {
            paintedWhole = paintedWhole || (changedYet && region.contains(changed.rect()));
        };
        changed.installEventFilter(&watch);

        const testsupport::BusyTimeout deadline(10000);
        EXPECT_TRUE(waitWithStatus(*status, [&](int told, testsupport::HeldDatabase &held) {
            if (told == 1) {
                c.change(window, other);
                changedYet = true;
            } else if (paintedWhole) {
                held.release();
            }
        }));
        EXPECT_TRUE(paintedWhole);
        EXPECT_TRUE(changed.isVisible());
    }
}

TEST_F(WaitTest, AReadInsideTheWaitReadsItsRowsOrSaysItCannot)
{
    // Opened before the wait, on the connection that will wait: only its first rows are read.
    Recordset before;
    ASSERT_TRUE(before.open(db, QStringLiteral("Select * From Sirketler Order By [Sirket No]")));

    testsupport::HeldDatabase held(file(QStringLiteral("main.mdb")));
    ASSERT_TRUE(held.held());
    bool observed = false;
    int otherCount = -1;
    int otherWalked = 0;
    bool waitingOpened = true;
    Reason waitingReason = Reason::None;
    int beforeWalked = 0;
    bool beforeWalkFailed = false;
    Reason beforeReason = Reason::None;
    std::optional<LockWait::Observe> observe;
    observe.emplace([&](int waitedMs) {
        if (waitedMs < 0 || observed)
            return;
        observed = true;
        // Another connection reads its rows.
        Recordset rs;
        if (rs.open(other, QStringLiteral("Select * From Sirketler"))) {
            otherCount = rs.recordCount();
            bool moved = true;
            for (; !rs.eof(); moved = rs.moveNext())
                ++otherWalked;
            EXPECT_TRUE(moved) << qPrintable(rs.errorText());
        }
        // The waiting connection cannot: said, not an empty table.
        Recordset onWaiting;
        waitingOpened = onWaiting.open(db, QStringLiteral("Select * From Sirketler"));
        waitingReason = onWaiting.reason();
        // A walk over rows not read yet ends with the error.
        for (; !before.eof(); ++beforeWalked) {
            if (!before.moveNext()) {
                beforeWalkFailed = true;
                break;
            }
        }
        beforeReason = before.reason();
        held.release();
    });
    EXPECT_EQ(db.execute(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Bekleyen')")), 1);
    observe.reset();

    ASSERT_TRUE(observed);
    EXPECT_EQ(otherCount, Rows);
    EXPECT_EQ(otherWalked, Rows);
    EXPECT_FALSE(waitingOpened);
    EXPECT_EQ(waitingReason, Reason::InUse);
    EXPECT_TRUE(beforeWalkFailed);
    EXPECT_LT(beforeWalked, Rows);
    EXPECT_EQ(beforeReason, Reason::InUse);
    // After the wait the same walk reads every row.
    ASSERT_TRUE(before.requery());
    int walked = 0;
    bool moved = true;
    for (; !before.eof(); moved = before.moveNext())
        ++walked;
    EXPECT_TRUE(moved) << qPrintable(before.errorText());
    EXPECT_EQ(walked, Rows + 1);
}

} // namespace
