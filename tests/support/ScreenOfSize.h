#pragma once

// Runs a window test on an offscreen screen of a given size, as an operator's screen would
// size the windows: in this test program when its screen has that size, else in a child run
// of this test program, alone, on a screen of that size, whose result is the test's.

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
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.')
                         + QString::fromUtf8(test->name());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    // The child runs this test alone, whatever share of the tests this run has.
    for (const char *shard : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE",
                              "GTEST_FILTER", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(shard));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    const bool ended = child.waitForStarted() && child.waitForFinished(10 * 60 * 1000);
    const QString output = QString::fromUtf8(child.readAll());
    // A filter that matched nothing passes too: the test must have run and passed.
    EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                && output.contains(QStringLiteral("[  PASSED  ] 1 test.")))
        << "on a " << size.width() << " x " << size.height() << " screen:\n"
        << output.toStdString();
    return false;
}

} // namespace testsupport
