// The all-users send of 60,000 users against its floor, both over loopback TCP to the same
// bare reader line in its own process (bench_reader_responder): the whole send as the main
// window runs it (the user list, the rights, the records, the link and its events), then the
// floor, a blocking client in its own process (bench_transfer_floor) sending the very frames
// the send sent. Prints each run, the ratio and the time spent reading the users alone.
//
//   bench_transfer [users, 60000] [runs, 3]

#include "bench/support/BenchSupport.h"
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
#include "suite/Language.h"
#include "suite/MainData.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

// Processor time of this process or of its children that were waited for, in milliseconds.
double cpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 60000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QString benchDir = QCoreApplication::applicationDirPath();

    QTemporaryDir folder;
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    PasswordHash::setIterations(1000);
    const QString dbPath = QDir(folder.path()).filePath(MainData::fileName());
    if (!QFile::copy(QStringLiteral(SUITE_SHIPPED_DIR "/") + MainData::fileName(), dbPath)) {
        std::fprintf(stderr, "shipped database not found in " SUITE_SHIPPED_DIR "\n");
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

    YesPrompt prompt;
    platform::Prompt::setInstance(&prompt);
    std::printf("%s\n", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    std::vector<double> sends, floors, ratios;
    bool same = true;
    for (int run = 1; run <= runs; ++run) {
        const QString dump = folder.filePath(QStringLiteral("frames.txt"));
        bench::Responder responder(QStringLiteral("tcp"), {QStringLiteral("--dump"), dump});
        if (responder.where().isEmpty()) {
            std::fprintf(stderr, "responder did not start\n");
            return 1;
        }
        BenchLink linkSettings;
        linkSettings.port = quint16(responder.where().toUInt());
        reader::ReaderLink link(folder.path(), linkSettings, linkSettings);
        BenchSelection selection;
        TransferFrame frame(data.MainConnection, link, selection, [&link] {
            if (link.PortState() != 1)
                link.TogglePortConnection();
            return link.PortState() == 1;
        });
        UserUpload upload(frame, data.UsersRecordset);

        frame.commands().resetCommandTime();
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = cpuMs(RUSAGE_SELF);
        const UserUpload::Outcome outcome = upload.cmdSendUserAll_Click();
        const double sendMs = timer.nsecsElapsed() / 1e6;
        const double sendCpu = cpuMs(RUSAGE_SELF) - cpuBefore;
        const double linkMs = frame.commands().commandNanoseconds() / 1e6;
        link.ClosePort();
        const QByteArray sent = responder.closed();

        const double childCpuBefore = cpuMs(RUSAGE_CHILDREN);
        QProcess floor;
        floor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        floor.start(QDir(benchDir).filePath(QStringLiteral("bench_transfer_floor")),
                    {responder.where(), dump});
        floor.waitForFinished(600000);
        const double floorMs = floor.readAll().trimmed().split(' ').value(1).toDouble();
        const QByteArray replayed = responder.closed();
        const double floorCpu = cpuMs(RUSAGE_CHILDREN) - childCpuBefore;
        same = same && sent == replayed && outcome == UserUpload::Outcome::Completed;

        std::printf("run %d: whole send %7.0f ms (outside the link %4.1f %%, processor %5.0f ms)   "
                    "floor %7.0f ms (processor %5.0f ms)   ratio %5.2f   [%s | %s]\n",
                    run, sendMs, 100.0 * (sendMs - linkMs) / sendMs, sendCpu, floorMs, floorCpu,
                    sendMs / floorMs, sent.constData(), replayed.constData());
        sends.push_back(sendMs);
        floors.push_back(floorMs);
        ratios.push_back(sendMs / floorMs);
    }

    QElapsedTimer listTimer;
    listTimer.start();
    const auto list = UserRows::readUserList(data.MainConnection);
    const double listMs = listTimer.nsecsElapsed() / 1e6;
    listTimer.restart();
    const UserRows::ReaderRights rights(data.MainConnection, Reader);
    const double rightsMs = listTimer.nsecsElapsed() / 1e6;

    std::printf("%-44s %d users%s\n", "all-users send", count,
                same ? "" : " (FRAMES DIFFER OR THE SEND FAILED)");
    std::printf("%-44s %8.0f ms (median of %d)\n", "whole send", bench::median(sends), runs);
    std::printf("%-44s %8.0f ms\n", "floor: bare client, same frames", bench::median(floors));
    std::printf("%-44s %8.1f ms (%lld users)\n", "reading the user list alone", listMs,
                list ? (long long)list->size() : -1LL);
    std::printf("%-44s %8.1f ms\n", "reading the reader's rights alone", rightsMs);
    std::printf("%-44s %8.2f min %5.2f median (goal: 1.5 at most)\n", "whole send / floor",
                *std::min_element(ratios.begin(), ratios.end()), bench::median(ratios));
    platform::Prompt::setInstance(nullptr);
    return same ? 0 : 1;
}
