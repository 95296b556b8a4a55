// Figures of the all-users send against the fake reader over loopback TCP: the time per user
// of the whole send of 60,000 users (database, record building, the link, events), the share
// of it spent outside the link's exchanges, and, in the same run, the fake reader's own round
// trip for one "NC" frame (a plain socket, no drain) and one "NC" through the link's command.
//
//   bench_transfer [users] [rounds]

#include "admin/login/PasswordHash.h"
#include "admin/transfer/ReaderSelection.h"
#include "admin/transfer/TransferFrame.h"
#include "admin/transfer/UserRows.h"
#include "admin/transfer/UserUpload.h"
#include "cardadmin/MainStartup.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "reader/link/LinkSettings.h"
#include "reader/link/LinkView.h"
#include "reader/link/ReaderLink.h"
#include "reader/records/ReaderRecordCommands.h"
#include "reader/records/UserRecord.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "tests/support/fake/FakeReader.h"
#include "tests/support/fake/FakeRecordMemory.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr qint16 Reader = 1;

class BenchLink : public reader::LinkSettings, public reader::LinkView {
public:
    quint16 port = 0;
    bool serialSelected() const override { return false; }
    int comPortIndex() const override { return 0; }
    int baudIndex() const override { return 3; }
    int parityIndex() const override { return 0; }
    QString ipText() const override { return QStringLiteral("127.0.0.1"); }
    QString tcpPortText() const override { return QString::number(port); }
    QString deviceNumberText() const override { return QStringLiteral("1"); }
    void showPortState(qint16) override {}
    void showDeviceClock(const QString &) override {}
};

class BenchSelection : public ReaderSelection {
public:
    qint16 currentDevice() const override { return m_current; }
    void setCurrentDevice(qint16 device) override { m_current = device; }
    qint16 listDevice() const override { return Reader; }
    void selectDevice(qint16 device) override { m_current = device; }
    void setLastConnectedDevice(qint16) override {}
    bool serialSelected() const override { return false; }
    bool isActive(qint16 device) const override { return device == Reader; }

private:
    qint16 m_current = Reader;
};

// Yes to every question; keeps the last text.
class YesPrompt : public platform::Prompt {
public:
    QString last;
    platform::PromptAnswer message(const QString &text, platform::PromptButtons buttons,
                                   platform::PromptIcon, const QString &) override
    {
        last = text;
        return buttons == platform::PromptButtons::Ok ? platform::PromptAnswer::Ok
                                                      : platform::PromptAnswer::Yes;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
};

// The started-up database with users 1..count (a rights row at the reader for every other one),
// written in one transaction.
bool fillUsers(const QString &path, int count)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *user = nullptr;
    sqlite3_stmt *right = nullptr;
    ok = ok
        && sqlite3_prepare_v2(db,
                              "INSERT INTO Users (ID, [Kart ID], Sifre, Adi, Soyadi, [Grup No]) "
                              "VALUES (?, ?, ?, ?, ?, 1)",
                              -1, &user, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db,
                              "INSERT INTO UsersAccess (ID, [Kart ID], [Cihaz No], Giris, Cikis) "
                              "VALUES (?, ?, 1, -1, 0)",
                              -1, &right, nullptr) == SQLITE_OK;
    for (int id = 1; ok && id <= count; ++id) {
        const QByteArray first = "Ad" + QByteArray::number(id);
        sqlite3_reset(user);
        sqlite3_bind_int(user, 1, id);
        sqlite3_bind_int64(user, 2, 1000000 + id);
        sqlite3_bind_int(user, 3, id % 10000);
        sqlite3_bind_text(user, 4, first.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(user, 5, "Soyad", -1, SQLITE_STATIC);
        ok = sqlite3_step(user) == SQLITE_DONE;
        if (ok && id % 2 == 0) {
            sqlite3_reset(right);
            sqlite3_bind_int(right, 1, id);
            sqlite3_bind_int64(right, 2, 1000000 + id);
            ok = sqlite3_step(right) == SQLITE_DONE;
        }
    }
    sqlite3_finalize(user);
    sqlite3_finalize(right);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The fake's own round trip: one "NC" frame written on a plain socket, its reply awaited.
double rawRoundTripMs(quint16 port, const QByteArray &frame, int rounds)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(2000))
        return -1;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        socket.write(frame);
        QByteArray reply;
        while (!reply.endsWith("**\r")) {
            // The fake answers from this thread's event loop.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            reply += socket.readAll();
        }
    }
    return timer.nsecsElapsed() / 1e6 / rounds;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 60000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 500;

    QTemporaryDir folder;
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    PasswordHash::setIterations(1000);
    const QString dbPath = QDir(folder.path()).filePath(MainData::fileName());
    if (!QFile::copy(QStringLiteral(SUITE_PROG_DIR "/") + MainData::fileName(), dbPath)) {
        std::fprintf(stderr, "shipped database not found in " SUITE_PROG_DIR "\n");
        return 1;
    }
    Language language(folder.path());
    MainData data(folder.path());
    {
        MainStartup startup(data, language);
        if (!startup.runBeforeLogin())
            return 1;
        startup.runAfterLogin();
    }
    data.MainConnection.execute(QStringLiteral("Delete * From Users"));
    data.MainConnection.execute(QStringLiteral("Delete * From UsersAccess"));
    if (!fillUsers(dbPath, count)) {
        std::fprintf(stderr, "users not written\n");
        return 1;
    }

    testsupport::FakeReader fake;
    if (!fake.listen())
        return 1;
    testsupport::FakeRecordMemory::install(fake);
    BenchLink linkSettings;
    linkSettings.port = fake.tcpPort();
    reader::ReaderLink link(folder.path(), linkSettings, linkSettings);
    link.TogglePortConnection();
    if (link.PortState() != 1) {
        std::fprintf(stderr, "link did not open\n");
        return 1;
    }

    YesPrompt prompt;
    platform::Prompt::setInstance(&prompt);
    BenchSelection selection;
    TransferFrame frame(data.MainConnection, link, selection, [&link] { return link.PortState() == 1; });
    UserUpload upload(frame, data.UsersRecordset);

    // Round trips of one "NC" frame, before the send, in the same run.
    records::UserFields one;
    one.id = 1;
    one.cardId = 1000001;
    one.password = 1;
    one.firstName = QStringLiteral("Ad1");
    one.surname = QStringLiteral("Soyad");
    one.groupNumber = 1;
    const QByteArray ncFrame = "%NC001" + records::BuildUserRecord(one, true, false) + "**\r";
    const double rawMs = rawRoundTripMs(fake.tcpPort(), ncFrame, rounds);
    records::ReaderRecordCommands recordCommands(link);
    QElapsedTimer commandTimer;
    commandTimer.start();
    for (int i = 0; i < rounds; ++i)
        recordCommands.SendUserRecordTcp(Reader, one, true, false);
    const double commandMs = commandTimer.nsecsElapsed() / 1e6 / rounds;

    // The list alone, as the send reads it.
    QElapsedTimer listTimer;
    listTimer.start();
    const auto list = UserRows::readUserList(data.MainConnection);
    const double listMs = listTimer.nsecsElapsed() / 1e6;
    listTimer.restart();
    const UserRows::ReaderRights rights(data.MainConnection, Reader);
    const double rightsMs = listTimer.nsecsElapsed() / 1e6;

    fake.clearLog();
    frame.commands().resetCommandTime();
    QElapsedTimer timer;
    timer.start();
    const UserUpload::Outcome outcome = upload.cmdSendUserAll_Click();
    const double totalMs = timer.nsecsElapsed() / 1e6;
    const double linkMs = frame.commands().commandNanoseconds() / 1e6;

    const int stored = fake.reader(Reader)->users.size();
    const double perUser = totalMs / count;
    std::printf("%s\n", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    std::printf("%-44s %d users, %d stored by the reader, outcome %d (%s)\n", "all-users send",
                count, stored, int(outcome), qPrintable(prompt.last));
    std::printf("%-44s %10.1f ms\n", "whole send", totalMs);
    std::printf("%-44s %10.3f ms\n", "time per user", perUser);
    std::printf("%-44s %9.1f %%\n", "share outside the link (database, records, events)",
                100.0 * (totalMs - linkMs) / totalMs);
    std::printf("%-44s %10.1f ms (%lld users)\n", "reading the user list alone", listMs,
                list ? (long long)list->size() : -1LL);
    std::printf("%-44s %10.1f ms\n", "reading the reader's rights alone", rightsMs);
    std::printf("%-44s %10.3f ms (mean of %d)\n", "fake reader's own NC round trip", rawMs, rounds);
    std::printf("%-44s %10.3f ms (mean of %d)\n", "one NC through the link's command", commandMs, rounds);
    std::printf("%-44s %10.2f\n", "time per user / fake's own round trip", perUser / rawMs);
    platform::Prompt::setInstance(nullptr);
    return stored == count ? 0 : 1;
}
