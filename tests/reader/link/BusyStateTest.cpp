/*
 * Checks that BusyState disables its window and shows a wait cursor however often BeginBusy is
 * called, and that one EndBusy undoes it all. An EndBusy without a BeginBusy enables the window
 * but leaves a foreign cursor alone.
 */
#include "reader/link/BusyState.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

using reader::BusyState;

namespace {

TEST(BusyState, OneEndBusyEndsAnyNumberOfBeginBusy)
{
    QWidget window;
    BusyState busy(&window);
    busy.BeginBusy();
    busy.BeginBusy();
    busy.BeginBusy();
    EXPECT_FALSE(window.isEnabled());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    busy.EndBusy();
    EXPECT_TRUE(window.isEnabled());
    // Qt stacks override cursors, so a null pointer here means that none of the three calls left
    // one behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(BusyState, EndBusyWithoutBeginOnlyEnablesTheWindow)
{
    QWidget window;
    window.setEnabled(false);
    QApplication::setOverrideCursor(Qt::CrossCursor); // someone else's cursor stays
    BusyState busy(&window);
    busy.EndBusy();
    EXPECT_TRUE(window.isEnabled());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // The cursor stack belongs to the whole application, so the test takes its own cursor off
    // again.
    QApplication::restoreOverrideCursor();
}

TEST(BusyState, OtherWindowsStayEnabled)
{
    QWidget mainWindow;
    QWidget counterWindow;
    BusyState busy(&mainWindow);
    busy.BeginBusy();
    EXPECT_TRUE(counterWindow.isEnabled());
    busy.EndBusy();
}

} // namespace
