/*
 * Builds a settings page, a reader link and a fake reader line for each test, and takes them down
 * again in reverse. The link gets its port from the fake, and a test connects it by running the
 * function that connectStep returns.
 */
#include "ReaderPageFixture.h"

#include "admin/devices/OptionArray.h"

#include <QLineEdit>
#include <QTest>

void ReaderPageFixture::SetUp()
{
    // Set up before the objects below and released last in TearDown, so they live entirely under
    // the test clock.
    scopedClock = std::make_unique<testsupport::ScopedClock>(clock);
    ASSERT_TRUE(folder.copyFromProgram(QStringLiteral("TQ200IP_DB10.mdb")));
    ASSERT_TRUE(db.open(folder.file(QStringLiteral("TQ200IP_DB10.mdb"))));
    ASSERT_TRUE(fake.listen());
    fake.addReader(PageReader);
    fake.addReader(CurrentReader);
    settings.serial = false;
    // Read after listen() has succeeded, and before the link is built from these settings.
    settings.port = QString::number(fake.tcpPort());
    link = std::make_unique<reader::ReaderLink>(folder.path(), settings, view);
    commands = std::make_unique<reader::ReaderCommands>(*link);
    page = std::make_unique<SettingsPage>(devices, folder.path());
    page->opsPortType->select(1);
    // The number field and the current device name different readers, 7 and 9, so a test can tell
    // which of them was used.
    page->txtOldID->setText(QString::number(PageReader));
    page->setCurrentDeviceId(CurrentReader);
    lblStatus.setText(QStringLiteral("before"));
}

void ReaderPageFixture::TearDown()
{
    page.reset();
    // The commands work on a reference to the link, so they go before it.
    commands.reset();
    link.reset();
    scopedClock.reset();
}

std::function<bool()> ReaderPageFixture::connectStep()
{
    // The function captures this and must not be called after the fixture is gone.
    return [this] {
        ++connectRuns;
        if (connectFails)
            return false;
        // The port is passed as a signed 16-bit number, so one above 32767 arrives negative: 50000
        // becomes -15536.
        link->ConnectTcp(QStringLiteral("127.0.0.1"), qint16(fake.tcpPort()));
        // The fake accepts the connection.
        clock.waitFor([this] { return fake.connectionCount() > 0 || !link->isSocketConnected(); },
                      1000);
        // The wait also ends on a lost socket or after 1000 ms, so the socket is asked again:
        // state 1 if it is up, 2 if not.
        link->setPortState(link->isSocketConnected() ? 1 : 2);
        return link->PortState() == 1;
    };
}

void ReaderPageFixture::spin(int ms)
{
    QTest::qWait(ms);
}
