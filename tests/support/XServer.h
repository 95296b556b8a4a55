#pragma once

// Runs a window test on a real X server where the offscreen platform cannot show what is
// tested (what the server uncovers, resizes or delivers): in this test program when it runs on
// X, else in a child run of this test program on an Xvfb of its own, started on a free display
// for that run and ended after it. Without Xvfb the test cannot run (the caller skips it).

#include "tests/support/ChildTestRun.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace testsupport {

enum class OnX { Here, RanInChild, NoServer };

inline OnX onXServer()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return OnX::Here;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return OnX::NoServer;
    // The server picks a free display and writes its number once it takes connections.
    QProcess server;
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-br")});
    QByteArray number;
    QElapsedTimer real;
    real.start();
    while (!number.endsWith('\n') && real.elapsed() < 30000 && server.state() != QProcess::NotRunning) {
        server.waitForReadyRead(1000);
        number += server.readAllStandardOutput();
    }
    if (!number.endsWith('\n')) {
        ADD_FAILURE() << "Xvfb did not start: " << server.readAllStandardError().toStdString();
        return OnX::RanInChild;
    }
    const QString display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    runThisTestInChild(environment, "on the X server " + display.toStdString());
    server.terminate();
    if (!server.waitForFinished(10000))
        server.kill();
    server.waitForFinished(5000);
    return OnX::RanInChild;
}

} // namespace testsupport
