/*
 * Checks that the busy mark on a window is a switch and not a counter, for the window's enabled
 * state as well as for the cursor. Qt keeps override cursors on one stack for the whole
 * application, so a test that pushes one must pop it.
 */
#include "platform/ui/BusyCursor.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

using platform::ui::BusyCursor;

namespace {

TEST(BusyCursor, OneEndBusyEndsAnyNumberOfBeginBusy)
{
    QWidget window;
    BusyCursor busy(&window);
    busy.BeginBusy();
    busy.BeginBusy();
    busy.BeginBusy();
    EXPECT_FALSE(window.isEnabled());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    busy.EndBusy();
    EXPECT_TRUE(window.isEnabled());
    // Had each of the three begins pushed a cursor, one end would leave two here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BusyCursor, EndBusyWithoutBeginOnlyEnablesTheWindow)
{
    QWidget window;
    window.setEnabled(false);
    QApplication::setOverrideCursor(Qt::CrossCursor); // someone else's cursor stays
    BusyCursor busy(&window);
    busy.EndBusy();
    EXPECT_TRUE(window.isEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
}

TEST(BusyCursor, OtherWindowsStayEnabled)
{
    QWidget mainWindow;
    QWidget counterWindow;
    BusyCursor busy(&mainWindow);
    busy.BeginBusy();
    EXPECT_TRUE(counterWindow.isEnabled());
    busy.EndBusy();
}

} // namespace
