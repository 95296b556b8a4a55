#include "LinkFixture.h"

#include <QTest>

namespace linktest {

void LinkFixture::SetUp()
{
    scopedClock = std::make_unique<platform::ScopedClock>(clock);
    ASSERT_TRUE(fake.listen());
    ASSERT_TRUE(fake.linkComPort(folder.path(), 1));
    settings.port = QString::number(fake.tcpPort());
    link = std::make_unique<reader::ReaderLink>(folder.path(), settings, view);
    commands = std::make_unique<reader::ReaderCommands>(*link);
    ASSERT_EQ(link->OpenSerialPort(), 1);
    link->ConnectTcp(QStringLiteral("127.0.0.1"), qint16(fake.tcpPort()));
    ASSERT_TRUE(link->isSocketConnected());
    spin(20); // the fake accepts the connection
}

void LinkFixture::TearDown()
{
    commands.reset();
    link.reset();
    scopedClock.reset();
}

void LinkFixture::spin(int ms)
{
    QTest::qWait(ms);
}

} // namespace linktest
