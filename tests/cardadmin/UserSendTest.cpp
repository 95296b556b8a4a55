// The all-users send as the operator runs it: CardAdmin started on a site of 60,000 users, the
// users page shown and its "Gönder" pressed, to reader 1 on the fake reader line over loopback
// TCP and over a pseudo-terminal linked as COM1. The reader takes a millisecond of the test
// clock for each frame. What is asserted is what went on the wire and what the status line and
// the bar drew, never how long it took.

#include "admin/devices/SettingsPage.h"
#include "admin/transfer/TransferButtons.h"
#include "cardadmin/ProgramStart.h"
#include "cardadmin/frmMain.h"
#include "reader/link/ReaderLink.h"
#include "suite/DeviceRec.h"
#include "suite/Devices.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/LoopbackReader.h"
#include "tests/support/ScreenOfSize.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestClock.h"
#include "tests/support/fake/FakeReader.h"
#include "tests/support/fake/FakeRecordMemory.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

constexpr qint32 AdminPassword = 2468;
constexpr int Users = 60000;
// The reader's time for a frame, on the test clock.
constexpr qint64 FrameMs = 1;

enum class Via { Tcp, Serial };

std::string viaName(const ::testing::TestParamInfo<Via> &info)
{
    return info.param == Via::Serial ? "Serial" : "Tcp";
}

// What a paint of the status line or the bar showed, and when on the test clock.
struct Drawn {
    qint64 atMs = 0;
    QString status;
    int bar = 0;
};

// Records the paints of the status line and of the bar.
class DrawWatch : public QObject {
public:
    DrawWatch(QLabel *status, QProgressBar *bar, const testsupport::TestClock &clock)
        : m_status(status), m_bar(bar), m_clock(clock)
    {
        status->installEventFilter(this);
        bar->installEventFilter(this);
        connect(bar, &QProgressBar::valueChanged, this, [this] { ++barValues; });
    }

    QList<Drawn> statusDraws;
    QList<Drawn> barDraws;
    // Values the bar was given (each one it works out whether to draw).
    int barValues = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const Drawn drawn{m_clock.monotonicMs(), m_status->text(), m_bar->value()};
            if (watched == m_status)
                statusDraws << drawn;
            else if (watched == m_bar)
                barDraws << drawn;
        }
        return false;
    }

private:
    QLabel *m_status;
    QProgressBar *m_bar;
    const testsupport::TestClock &m_clock;
};

class UserSendFromTheUsersPage : public ::testing::TestWithParam<Via> {
protected:
    void SetUp() override
    {
        // A screen of an operator's size, where the status line is in view: the test runs in
        // a child of this program on such a screen when this one is another size.
        ranInChild = !testsupport::onScreenOfSize(QSize(1280, 1024));
        if (ranInChild)
            return;
        ASSERT_TRUE(settingsDir.isValid());
        appdb::startWithCleanSettings(settingsDir.path(), QStringLiteral("CardAdminTests"), AdminPassword);
        ASSERT_TRUE(folder.copyFromProgram(QStringLiteral("TQ200IP_DB10.mdb")));
        ASSERT_TRUE(folder.copyFromProgram(QStringLiteral("TQ-200_Lang.mdb")));
        ASSERT_TRUE(addUsers());
        scopedClock = std::make_unique<testsupport::ScopedClock>(clock);
        ASSERT_TRUE(fake.listen());
        ASSERT_TRUE(fake.linkComPort(folder.path(), 1));
        testsupport::FakeRecordMemory::install(fake);
        QObject::connect(&fake, &testsupport::FakeReader::frameReceived, &fake,
                         [this](const QByteArray &) { clock.advance(FrameMs); });

        start = std::make_unique<ProgramStart>(folder.path());
        start->setLoginHook(appdb::loginAs(QStringLiteral("admin"), QString::number(AdminPassword)));
        ASSERT_TRUE(start->begin());
        start->splashFinished();
        window = start->mainWindow();
        ASSERT_NE(window, nullptr);
        DeviceRec &rec = *window->devices().record(1);
        testsupport::setLoopbackReader(rec, fake.tcpPort());
        if (GetParam() == Via::Serial) {
            rec.PortType = 0;
            rec.PortNumberIndex = 0;
        }
        window->settingsPage()->ShowDeviceSettings(1);
        window->TabMain->setCurrentIndex(frmMain::UsersPageIndex);
        QCoreApplication::processEvents();
        ASSERT_FALSE(window->lblStatus->visibleRegion().isEmpty());
        draws = std::make_unique<DrawWatch>(window->lblStatus, window->PrBar, clock);
    }

    void TearDown() override
    {
        draws.reset();
        start.reset();
        scopedClock.reset();
    }

    // Users 1..60,000 as a site holds them, before the program's first start.
    bool addUsers()
    {
        sqlite3 *db = nullptr;
        const QByteArray path = QFile::encodeName(folder.file(QStringLiteral("TQ200IP_DB10.mdb")));
        const bool ok = sqlite3_open(path.constData(), &db) == SQLITE_OK
            && sqlite3_exec(db,
                            "INSERT INTO Users (ID, \"Kart ID\", Adi, Soyadi, Sifre) WITH RECURSIVE "
                            "n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 60000) "
                            "SELECT x, 1000000 + 7 * x, 'Ad' || x, 'Soyad' || x, 1000 + x FROM n",
                            nullptr, nullptr, nullptr)
                == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }

    // The status line as it counts the users.
    static QString counting(int position)
    {
        return QStringLiteral("Cihaz: 1 : Kullanıcılar gönderiliyor... ") + QString::number(position);
    }

    // The user numbers of the record frames the reader received, in order.
    QList<int> sentUsers() const
    {
        QList<int> ids;
        for (const QByteArray &frame : fake.framesWith("NC"))
            ids << frame.mid(6, 5).toInt();
        return ids;
    }

    static QList<int> usersUpTo(int last)
    {
        QList<int> ids;
        for (int id = 1; id <= last; ++id)
            ids << id;
        return ids;
    }

    QPushButton *sendButton() const { return window->transferButtons()->cmdSendUserAll; }

    bool ranInChild = false;
    QTemporaryDir settingsDir;
    testsupport::TempFolder folder;
    testsupport::ScriptedPrompt prompt;
    testsupport::TestClock clock;
    std::unique_ptr<testsupport::ScopedClock> scopedClock;
    testsupport::FakeReader fake;
    std::unique_ptr<ProgramStart> start;
    frmMain *window = nullptr;
    std::unique_ptr<DrawWatch> draws;
};

// Every user goes once, in order, with the count after them; the status line and the bar are
// drawn as the clock passes (at least every quarter second, at most every tenth), not for
// every user, and the bar ends on the last user.
TEST_P(UserSendFromTheUsersPage, SendsEveryUserOnceAndDrawsTheCountAsTheClockPasses)
{
    if (ranInChild)
        return;
    const qint64 started = clock.monotonicMs();
    sendButton()->click();
    const qint64 took = clock.monotonicMs() - started;

    EXPECT_EQ(prompt.shown, (QStringList{QStringLiteral("Kullanıcı listesini göndermek istiyor musunuz? "),
                                         QStringLiteral("Kullanıcı bilgileri gönderme işlemi tamamlandı!")}));
    EXPECT_EQ(sentUsers(), usersUpTo(Users));
    EXPECT_EQ(fake.reader(1)->users.size(), Users);
    EXPECT_EQ(fake.framesWith("MU"), QList<QByteArray>{"%MU00160000**\r"});
    EXPECT_GE(took, Users * FrameMs);

    // Drawn as the clock passes: at most every tenth of a second (and a few more for the start
    // and the end), not for each of the 60,000 users.
    const qint64 mostDraws = took / 100 + 10;
    EXPECT_LE(draws->statusDraws.size(), mostDraws);
    EXPECT_LE(draws->barDraws.size(), mostDraws);
    EXPECT_LE(draws->barValues, mostDraws);
    // ...and at least every quarter second while the users go, each time a higher count.
    QList<Drawn> counts;
    for (const Drawn &d : std::as_const(draws->statusDraws))
        if (d.status.startsWith(counting(0).chopped(1)))
            counts << d;
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_LE(counts.first().atMs - started, 250);
    for (qsizetype i = 1; i < counts.size(); ++i) {
        EXPECT_LE(counts[i].atMs - counts[i - 1].atMs, 250) << counts[i].status.toStdString();
        EXPECT_GT(counts[i].status.section(QLatin1Char(' '), -1).toInt(),
                  counts[i - 1].status.section(QLatin1Char(' '), -1).toInt());
    }
    EXPECT_GE(counts.last().status.section(QLatin1Char(' '), -1).toInt(), Users - 250 / FrameMs);
    // The bar's last drawing shows every user sent; then it is hidden.
    ASSERT_FALSE(draws->barDraws.isEmpty());
    EXPECT_EQ(draws->barDraws.last().bar, Users);
    EXPECT_FALSE(window->PrBar->isVisible());
    EXPECT_TRUE(window->lblStatus->text().isEmpty());
    EXPECT_FALSE(window->link().busy().isBusy());
}

// A user the reader refuses halfway asks whether to go on; No stops the send there. Meanwhile
// and after, the status line and the bar show that user's count, whatever the clock.
TEST_P(UserSendFromTheUsersPage, NoAtARefusedUserStopsWithItsCountShown)
{
    if (ranInChild)
        return;
    constexpr int Refused = 31234;
    QObject::connect(&fake, &testsupport::FakeReader::frameReceived, &fake, [this](const QByteArray &frame) {
        if (frame.startsWith("%NC") && frame.mid(6, 5).toInt() == Refused)
            fake.setFault("NC", testsupport::FakeFault::refuse().once());
    });
    prompt.answer(platform::PromptAnswer::Yes);
    prompt.answer(platform::PromptAnswer::No);
    QString statusAsked;
    int barAsked = -1;
    prompt.whileShown = [&](const QString &) {
        statusAsked = window->lblStatus->text();
        barAsked = window->PrBar->value();
    };

    sendButton()->click();
    QCoreApplication::processEvents();

    EXPECT_EQ(prompt.shown.value(1), QStringLiteral("Kullanıcı No: 31234 : Bu kullanıcı bilgisi gönderilemedi, "
                                                    "Devam etmek istiyor musunuz?"));
    EXPECT_EQ(sentUsers(), usersUpTo(Refused));
    EXPECT_TRUE(fake.framesWith("MU").isEmpty());
    EXPECT_EQ(statusAsked, counting(Refused));
    EXPECT_EQ(barAsked, Refused);
    // The send stopped there: the bar stays with that count, the status line with its text.
    ASSERT_FALSE(draws->statusDraws.isEmpty());
    EXPECT_EQ(draws->statusDraws.last().status, counting(Refused));
    EXPECT_EQ(window->PrBar->value(), Refused);
    EXPECT_TRUE(window->PrBar->isVisible());
    EXPECT_FALSE(window->link().busy().isBusy());
}

// A reader that answers a user a second and a half late: the status line shows that user under
// way, and the bar the users before him, within a quarter second of his frame.
TEST_P(UserSendFromTheUsersPage, ALateReplyShowsTheUserUnderWayWithinAQuarterSecond)
{
    if (ranInChild)
        return;
    constexpr int Late = 20000;
    qint64 sentAt = -1;
    QObject::connect(&fake, &testsupport::FakeReader::frameReceived, &fake, [&](const QByteArray &frame) {
        if (frame.startsWith("%NC") && frame.mid(6, 5).toInt() == Late) {
            sentAt = clock.monotonicMs();
            fake.setFault("NC", testsupport::FakeFault::late(1500).once());
        }
    });

    sendButton()->click();

    EXPECT_EQ(prompt.last(), QStringLiteral("Kullanıcı bilgileri gönderme işlemi tamamlandı!"));
    EXPECT_EQ(sentUsers(), usersUpTo(Users));
    ASSERT_GE(sentAt, 0);
    const auto firstDrawn = [](const QList<Drawn> &draws, const std::function<bool(const Drawn &)> &shows) {
        for (const Drawn &d : draws)
            if (shows(d))
                return d.atMs;
        return qint64(-1);
    };
    const qint64 statusAt =
        firstDrawn(draws->statusDraws, [](const Drawn &d) { return d.status == counting(Late); });
    const qint64 barAt = firstDrawn(draws->barDraws, [](const Drawn &d) { return d.bar == Late - 1; });
    ASSERT_GE(statusAt, 0);
    ASSERT_GE(barAt, 0);
    EXPECT_LE(statusAt - sentAt, 250);
    EXPECT_LE(barAt - sentAt, 250);
}

INSTANTIATE_TEST_SUITE_P(Transports, UserSendFromTheUsersPage, ::testing::Values(Via::Tcp, Via::Serial),
                         viaName);

} // namespace
