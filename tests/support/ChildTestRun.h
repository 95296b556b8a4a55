#pragma once

// The calling test run again, alone, in a child of this test program with the environment
// given; its result is the calling test's (a failure in the child is reported here with the
// child's output, prefixed by where).

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

inline void runThisTestInChild(QProcessEnvironment environment, const std::string &where)
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.')
                         + QString::fromUtf8(test->name());
    // The child runs this test alone, whatever share of the tests this run has.
    for (const char *shard : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE",
                              "GTEST_FILTER", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(shard));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    const bool ended = child.waitForStarted() && child.waitForFinished(10 * 60 * 1000);
    const QString output = QString::fromUtf8(child.readAll());
    // A filter that matched nothing passes too: the test must have run and passed.
    EXPECT_TRUE(ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                && output.contains(QStringLiteral("[  PASSED  ] 1 test.")))
        << where << ":\n"
        << output.toStdString();
}

} // namespace testsupport
