/*
 * Builds the page from the bottom up: clock and database first, then the fake reader with its two
 * devices, then link, commands and page. The callbacks handed to the page read the fixture's
 * fields when they are called, so a test can still change the transport or the current device
 * after SetUp. The helpers put rows in through the page's own connection and read them back
 * through fresh recordsets.
 */
#include "RecordsPageFixture.h"

#include "platform/db/Recordset.h"

#include <QDir>
#include <QTest>

using platform::db::Recordset;

void RecordsPageFixture::SetUp()
{
    scopedClock = std::make_unique<testsupport::ScopedClock>(clock);
    ASSERT_TRUE(folder.copyFromProgram(MainData::fileName()));
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Yedek")));
    data = std::make_unique<MainData>(folder.path());
    ASSERT_TRUE(data->MainConnection.open(data->databasePath()));
    ASSERT_TRUE(data->AccessDatasRecordset.open(
        data->MainConnection, QStringLiteral("Select * From AccessDatas Order by [Kayit No]"),
        Recordset::LockType::Optimistic));
    ASSERT_TRUE(fake.listen());
    ASSERT_TRUE(fake.linkComPort(folder.path(), 1));
    fake.addReader(CurrentReader);
    fake.addReader(PageReader);
    streamer = new testsupport::FakeOfflineStream(fake);
    settings.serial = false;
    settings.port = QString::number(fake.tcpPort());
    settings.device = QString::number(PageReader);
    link = std::make_unique<reader::ReaderLink>(folder.path(), settings, view);
    commands = std::make_unique<reader::ReaderCommands>(*link);

    RecordsPage::Window window;
    window.translate = [](const QString &text) { return text; };
    window.ensureConnected = [this] {
        ++connectRuns;
        // Over TCP the wait ends when the fake has a connection, when the link drops its socket,
        // or after 1000 ms; the port state then decides, and only 1 counts as connected.
        link->TogglePortConnection();
        // The fake accepts the connection.
        if (!settings.serial)
            clock.waitFor([this] { return fake.connectionCount() > 0 || !link->isSocketConnected(); },
                          1000);
        return link->PortState() == 1;
    };
    window.currentDevice = [this] { return currentDevice; };
    window.refreshGrid = [this] {
        ++refreshRuns;
        EXPECT_TRUE(data->AccessDatasRecordset.requery());
    };
    window.status = &lblStatus;
    page = std::make_unique<RecordsPage>(*data, *link, *commands, settings, window);
    page->setFullRights(true);
    page->setDownloadPause(0);
}

void RecordsPageFixture::TearDown()
{
    // Reverse of the building order: the page refers to commands and link, and commands to link,
    // so each goes before what it uses.
    page.reset();
    commands.reset();
    link.reset();
    scopedClock.reset();
}

// Cards are signed here: the highest card, 4294967295, is stored as -1. A failed ASSERT leaves
// only this helper, and the calling test runs on.
void RecordsPageFixture::addUser(qint32 id, qint32 card, qint32 password)
{
    ASSERT_EQ(data->MainConnection.execute(
                  QStringLiteral("INSERT INTO Users (ID, [Kart ID], Sifre) VALUES (?, ?, ?)"),
                  {id, card, password}),
              1);
}

void RecordsPageFixture::addAccessRow(qint32 card, const QDateTime &time)
{
    ASSERT_EQ(data->MainConnection.execute(
                  QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], [Cihaz ID], [Gecis Tipi], "
                                 "Tarih) VALUES (0, ?, 1, 1, ?)"),
                  {card, time}),
              1);
}

// Counts the table itself, so a test can compare it with AccessDatasRecordset, which may lag until
// a requery.
qint64 RecordsPageFixture::accessRows()
{
    Recordset rs;
    EXPECT_TRUE(rs.open(data->MainConnection, QStringLiteral("Select * From AccessDatas")));
    return rs.recordCount();
}

QStringList RecordsPageFixture::accessRowTexts()
{
    Recordset rs;
    EXPECT_TRUE(rs.open(data->MainConnection, QStringLiteral("Select * From AccessDatas Order By [Kayit No]")));
    QStringList rows;
    // Keeps the result of the last move: a read that fails midway also ends the loop, and the
    // shortened list would otherwise pass for the whole table. addAccessRow(4, midnight of 2
    // December 2024) reads back as "0,4,1,1,2024-12-02 00:00:00".
    bool moved = rs.moveFirst();
    for (; rs.state() == 1 && !rs.eof(); moved = rs.moveNext())
        rows << QStringLiteral("%1,%2,%3,%4,%5")
                    .arg(rs.value(QStringLiteral("ID")).toString(),
                         rs.value(QStringLiteral("Kart ID")).toString(),
                         rs.value(QStringLiteral("Cihaz ID")).toString(),
                         rs.value(QStringLiteral("Gecis Tipi")).toString(),
                         rs.value(QStringLiteral("Tarih")).toDateTime().toString(
                             QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    EXPECT_TRUE(moved) << qPrintable(rs.errorText());
    return rows;
}
