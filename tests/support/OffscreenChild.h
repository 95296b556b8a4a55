#pragma once

// A program in a process of its own on the offscreen platform, its errors shown with the test's.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace testsupport {

// False when it did not start.
inline bool startOffscreen(QProcess &child, const QString &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    return child.waitForStarted();
}

} // namespace testsupport
