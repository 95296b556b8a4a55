#pragma once

// Runs a window test on an offscreen screen of a given size, as an operator's screen would
// size the windows: in this test program when its screen has that size, else in a child run
// of this test program, alone, on a screen of that size, whose result is the test's.

#include "tests/support/ChildTestRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

// True when the calling test runs on a screen of size here; false when it ran in a child
// (its failures are the caller's: it returns at once).
inline bool onScreenOfSize(const QSize &size)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && screen->geometry().size() == size)
        return true;
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "no screen configuration written";
        return false;
    }
    file.write(QStringLiteral("{ \"screens\": [ { \"name\": \"Screen\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2 } ] }\n")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    runThisTestInChild(environment, "on a " + std::to_string(size.width()) + " x " + std::to_string(size.height())
                                        + " screen");
    return false;
}

} // namespace testsupport
