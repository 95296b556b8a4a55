#pragma once

// Runs a window test on a real X server where the offscreen platform cannot show what is
// tested (what the server uncovers, resizes or delivers): in this test program when it runs on
// X, else in a child run of this test program on an Xvfb of its own, started on a free display
// for that run and ended after it. Without Xvfb the test cannot run (the caller skips it).

#include "tests/support/ChildTestRun.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>

namespace testsupport {

// An Xvfb of our own for as long as this lives, on a display it picks free; no display when
// Xvfb is not installed or did not start (error() says why).
class Xvfb {
public:
    explicit Xvfb(const QSize &screen = QSize(1024, 768))
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) {
            m_error = QStringLiteral("Xvfb is not installed");
            return;
        }
        // The server writes its display's number once it takes connections.
        m_server.start(program, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                 QStringLiteral("0"),
                                 QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-br")});
        QByteArray number;
        QElapsedTimer real;
        real.start();
        while (!number.endsWith('\n') && real.elapsed() < 30000 && m_server.state() != QProcess::NotRunning) {
            m_server.waitForReadyRead(1000);
            number += m_server.readAllStandardOutput();
        }
        if (number.endsWith('\n'))
            m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        else
            m_error = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
    }
    ~Xvfb()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;

    // ":n", or empty.
    QString display() const { return m_display; }
    QString error() const { return m_error; }

private:
    QProcess m_server;
    QString m_display;
    QString m_error;
};

enum class OnX { Here, RanInChild, NoServer };

inline OnX onXServer()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return OnX::Here;
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        return OnX::NoServer;
    const Xvfb server;
    if (server.display().isEmpty()) {
        ADD_FAILURE() << server.error().toStdString();
        return OnX::RanInChild;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    runThisTestInChild(environment, "on the X server " + server.display().toStdString());
    return OnX::RanInChild;
}

} // namespace testsupport
