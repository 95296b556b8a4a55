/*
 * Builds and takes down the link that the tests share, with the fake reader behind both
 * transports. The fake listens and provides its COM port first, because the link opens both
 * transports straight away.
 */
#include "LinkFixture.h"

namespace linktest {

void LinkToLine::openBoth(quint16 tcpPort)
{
    settings.port = QString::number(tcpPort);
    link = std::make_unique<reader::ReaderLink>(folder.path(), settings, view);
    commands = std::make_unique<reader::ReaderCommands>(*link);
    ASSERT_EQ(link->OpenSerialPort(), 1);
    link->ConnectTcp(QStringLiteral("127.0.0.1"), qint16(tcpPort));
    ASSERT_TRUE(link->isSocketConnected());
}

void LinkFixture::SetUp()
{
    scopedClock = std::make_unique<testsupport::ScopedClock>(clock);
    ASSERT_TRUE(fake.listen());
    ASSERT_TRUE(fake.linkComPort(folder.path(), 1));
    // An ASSERT inside openBoth only leaves that function. This wrapper makes SetUp stop too,
    // before a test uses a half-open link.
    ASSERT_NO_FATAL_FAILURE(openBoth(fake.tcpPort()));
    ASSERT_TRUE(clock.waitFor([this] { return fake.connectionCount() == 1; }, 1000));
}

void LinkFixture::TearDown()
{
    // The commands are built on the link, so they go first; the test clock is released last.
    commands.reset();
    link.reset();
    scopedClock.reset();
}

void LinkFixture::spin(int ms)
{
    clock.run(ms);
}

} // namespace linktest
