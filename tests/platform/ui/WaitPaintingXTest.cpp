// The windows while the program waits for another program's lock, on a real X server (what the
// server uncovers, resizes and delivers, which the offscreen platform has not): an area another
// window uncovers is painted again during the wait, a window resized during it is painted
// whole, and a click made during it on what the screen showed does not act afterwards on what
// was under it.

#include "platform/db/Connection.h"
#include "platform/db/LockWait.h"
#include "tests/support/CaseName.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XServer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

using platform::db::Connection;
using platform::db::LockWait;

constexpr QRgb Green = 0x00A000;
constexpr QRgb Red = 0xFF0000;

// The test's own client of the X server: another program's window, the screen's pixels and
// the operator's pointer.
class ServerSide {
public:
    ServerSide() : m_c(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(m_c))
            m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    }
    ~ServerSide() { xcb_disconnect(m_c); }
    ServerSide(const ServerSide &) = delete;
    ServerSide &operator=(const ServerSide &) = delete;

    bool connected() const { return m_screen; }

    // The colour the screen shows at a point; NoPixel when it cannot be read.
    static constexpr QRgb NoPixel = 0xFF000000;
    QRgb pixel(QPoint at) const
    {
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            m_c,
            xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root, int16_t(at.x()), int16_t(at.y()), 1, 1,
                          ~0u),
            nullptr);
        quint32 value = NoPixel;
        if (image && xcb_get_image_data_length(image) >= 4) {
            std::memcpy(&value, xcb_get_image_data(image), 4);
            value &= 0xFFFFFF;
        }
        std::free(image);
        return value;
    }
    // Another program's window of one colour over rect, on the screen until it is taken away.
    xcb_window_t cover(const QRect &rect, QRgb colour)
    {
        const xcb_window_t window = xcb_generate_id(m_c);
        const quint32 values[] = {colour, 1};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, m_screen->root, int16_t(rect.x()), int16_t(rect.y()),
                          uint16_t(rect.width()), uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          m_screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_c, window);
        xcb_flush(m_c);
        return window;
    }
    void takeAway(xcb_window_t window)
    {
        xcb_destroy_window(m_c, window);
        xcb_flush(m_c);
    }
    // The size another program (a window manager) gives a window.
    void resize(WId window, QSize size)
    {
        const quint32 values[] = {quint32(size.width()), quint32(size.height())};
        xcb_configure_window(m_c, xcb_window_t(window), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        xcb_flush(m_c);
    }
    void movePointer(QPoint to)
    {
        xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_screen->root, int16_t(to.x()),
                            int16_t(to.y()), 0);
        xcb_flush(m_c);
    }
    void click(QPoint at)
    {
        movePointer(at);
        for (const uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE})
            xcb_test_fake_input(m_c, type, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // Taken by the server before the test goes on.
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

private:
    xcb_connection_t *m_c;
    xcb_screen_t *m_screen = nullptr;
};

// Runs a statement that waits for another program's lock. step is told the time waited every
// quarter second of the wait (between the painter's ticks); the lock goes when it says done, or
// after limitMs of waiting. True when step said done.
bool waitForLock(const std::function<bool(int waitedMs)> &step, int limitMs = 10000)
{
    testsupport::TempFolder folder;
    const QString path = folder.file(QStringLiteral("held.mdb"));
    Connection waiting;
    if (!waiting.create(path) || waiting.execute(QStringLiteral("CREATE TABLE T (X INTEGER)")) < 0)
        return false;
    testsupport::BusyTimeout timeout(limitMs + 5000);
    testsupport::HeldDatabase other(path);
    bool done = false;
    const LockWait::Observe observe([&](int waitedMs) {
        if (waitedMs < 0 || !other.held())
            return;
        done = step(waitedMs);
        if (done || waitedMs >= limitMs)
            other.release();
    });
    return waiting.execute(QStringLiteral("INSERT INTO T (X) VALUES (1)")) == 1 && done;
}

// A window of one colour, its grid's rows below its plain top, shown and painted on the screen.
class Window : public QWidget {
public:
    Window()
    {
        setAutoFillBackground(true);
        QPalette ground = palette();
        ground.setColor(QPalette::Window, QColor::fromRgb(Green));
        setPalette(ground);
        grid = new QTableWidget(20, 2, this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 150, 0, 0);
        layout->addWidget(grid);
        for (int row = 0; row < grid->rowCount(); ++row)
            grid->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
        grid->setCurrentCell(0, 0);
        grid->viewport()->setMouseTracking(true);
        grid->viewport()->installEventFilter(this);
        setGeometry(100, 100, 400, 400);
    }
    QPoint plainPoint() const { return mapToGlobal(QPoint(200, 75)); }
    QPoint rowPoint(int row) const
    {
        return grid->viewport()->mapToGlobal(grid->visualItemRect(grid->item(row, 0)).center());
    }

    QTableWidget *grid;
    int presses = 0;
    QPoint lastMove;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;

        if (event->type() == QEvent::MouseMove)
            lastMove = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        return QWidget::eventFilter(watched, event);
    }
};

class WaitPaintingOnX : public ::testing::Test {
protected:
    // Shows the window and returns once the screen shows it.
    bool showWindow()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window)
               && QTest::qWaitFor([&] { return server.pixel(window.plainPoint()) == Green; }, 10000);
    }

    ServerSide server;
    Window window;
};

#define ON_X_SERVER()                                                                                    \
    switch (testsupport::onXServer()) {                                                                  \
    case testsupport::OnX::Here:                                                                         \
        break;                                                                                           \
    case testsupport::OnX::RanInChild:                                                                   \
        return;                                                                                          \
    case testsupport::OnX::NoServer:                                                                     \
        GTEST_SKIP() << "no X server: Xvfb is not installed";                                            \
    }                                                                                                    \
    ASSERT_TRUE(server.connected())

// Another program's window over ours, taken away during the wait: the area is drawn again
// before the wait ends, not left showing that window, over the window's own ground and over
// its controls (a grid's rows) alike.
struct UncoveredCase {
    const char *name;
    bool overControls;
};
using testsupport::PrintTo;

class UncoveredDuringTheWait : public WaitPaintingOnX, public ::testing::WithParamInterface<UncoveredCase> {};

TEST_P(UncoveredDuringTheWait, IsPaintedAgain)
{
    ON_X_SERVER();
    ASSERT_TRUE(showWindow());
    const QPoint at = GetParam().overControls ? window.rowPoint(4) : window.plainPoint();
    const QRgb drawn = server.pixel(at);
    ASSERT_NE(drawn, ServerSide::NoPixel);
    const xcb_window_t other = server.cover(QRect(at - QPoint(40, 40), QSize(80, 80)), Red);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.pixel(at) == Red; }, 10000));

    bool takenAway = false;
    QRgb shown = 0;
    EXPECT_TRUE(waitForLock([&](int waitedMs) {
        // Past the painter's first ticks: the window is watched by then.
        if (!takenAway && waitedMs >= 500) {
            server.takeAway(other);
            takenAway = true;
            return false;
        }
        shown = server.pixel(at);
        return takenAway && shown == drawn;
    })) << "the uncovered area shows " << std::hex << shown << " for " << drawn;
}

INSTANTIATE_TEST_SUITE_P(Areas, UncoveredDuringTheWait,
                         ::testing::Values(UncoveredCase{"WindowGround", false}, UncoveredCase{"GridRows", true}),
                         testsupport::caseName);

// A window that the window manager resizes during the wait takes its new size and is drawn
// whole, the part it gained included.
TEST_F(WaitPaintingOnX, AWindowResizedDuringTheWaitIsPaintedWhole)
{
    ON_X_SERVER();
    ASSERT_TRUE(showWindow());
    const QPoint gained = window.mapToGlobal(QPoint(550, 75));
    ASSERT_NE(server.pixel(gained), Green);

    bool resized = false;
    QRgb shown = 0;
    EXPECT_TRUE(waitForLock([&](int waitedMs) {
        if (!resized && waitedMs >= 500) {
            server.resize(window.winId(), QSize(600, 400));
            resized = true;
            return false;
        }
        shown = server.pixel(gained);
        return resized && shown == Green;
    })) << "the gained part shows " << std::hex << shown;
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(600, 400));
}

// A question closed just before the statement waits (the "Sil" question): its area shows the
// grid again during the wait, and a click there during the wait does not reach the grid's row
// afterwards. A click after the wait does.
TEST_F(WaitPaintingOnX, AQuestionClosedAsTheWaitBeginsGoesAndAClickOnItsPlaceIsDropped)
{
    ON_X_SERVER();
    ASSERT_TRUE(showWindow());
    const QPoint row = window.rowPoint(4);
    const QRgb rowColour = server.pixel(row);
    ASSERT_NE(rowColour, ServerSide::NoPixel);
    QWidget question(&window, Qt::Dialog);
    question.setAutoFillBackground(true);
    QPalette red = question.palette();
    red.setColor(QPalette::Window, QColor::fromRgb(Red));
    question.setPalette(red);
    question.setGeometry(QRect(row - QPoint(60, 30), QSize(120, 60)));
    question.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.pixel(row) == Red; }, 10000));

    question.hide();
    bool clicked = false;
    QRgb shown = 0;
    EXPECT_TRUE(waitForLock([&](int) {
        if (clicked)
            return true;
        shown = server.pixel(row);
        if (shown != rowColour)
            return false;
        server.click(row);
        clicked = true;
        return false;
    })) << "the question's place shows " << std::hex << shown;

    // The pointer moves on after the wait: once the grid has seen that, it has seen the click.
    const QPoint elsewhere = window.rowPoint(1);
    server.movePointer(elsewhere);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.lastMove == elsewhere; }, 10000));
    EXPECT_EQ(window.presses, 0);
    EXPECT_EQ(window.grid->currentRow(), 0);

    server.click(row);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.grid->currentRow() == 4; }, 10000));
    EXPECT_EQ(window.presses, 1);
}

} // namespace
