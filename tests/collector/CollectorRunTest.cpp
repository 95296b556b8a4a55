// The collection run end to end: the window's button over fake readers on loopback TCP and a
// pseudo-terminal and over a dead address, in a temporary program folder; what lands in
// AccessDatas and the four text files, the frames each reader saw and the progress lines.

#include "CollectorFolder.h"

#include "collector/CollectionRun.h"
#include "collector/frmTransferRecordsV10.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"
#include "reader/link/AccessFileLock.h"
#include "tests/support/LoopbackReader.h"
#include "tests/support/OffscreenChild.h"
#include "tests/support/TestClock.h"
#include "reader/link/ReaderLink.h"
#include "suite/Language.h"
#include "suite/MainData.h"
#include "suite/ProgConfig.h"
#include "tests/support/AppDbFixture.h"
#include "tests/support/CaseName.h"
#include "tests/support/DiskFillsAfterCommit.h"
#include "tests/support/FileBytes.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/ScreenOfSize.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TextReading.h"
#include "tests/support/fake/FakeOfflineStream.h"
#include "tests/support/fake/FakeReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/resource.h>

using collector::frmTransferRecordsV10;
using collectortest::CollectorFolder;
using collectortest::offlineRecord;
using testsupport::FakeFault;
using testsupport::FakeReader;

namespace {

QDateTime at(int d, int h, int m, int s)
{
    return QDateTime(QDate(2026, 12, d), QTime(h, m, s));
}

// A loopback port nobody listens on.
int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

class CollectorRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.prepare());
        ASSERT_TRUE(tcpFake.listen());
        ASSERT_TRUE(ptyFake.openPseudoTerminal());
        ASSERT_TRUE(ptyFake.linkComPort(folder.path(), 2));
    }

    void load()
    {
        folder.writeConfig();
        window = std::make_unique<frmTransferRecordsV10>(folder.path());
        ASSERT_EQ(window->Form_Load(), frmTransferRecordsV10::LoadResult::Loaded);
        window->setRunTuning([](collector::CollectionRun &run) {
            run.setPauseMs(0);
            reader::OfflineDownloadLimits limits;
            limits.silenceMs = 300;
            run.setLimits(limits);
        });
        ended = std::make_unique<QSignalSpy>(window.get(), &frmTransferRecordsV10::programEnd);
    }

    QStringList lines() const
    {
        QStringList list;
        for (int i = 0; i < window->lstProcess->count(); ++i)
            list << window->lstProcess->item(i)->text();
        return list;
    }

    static QStringList steps(int device, const QStringList &texts)
    {
        QStringList list;
        // A blank stands for the number's sign.
        const QString head = QStringLiteral("Cihaz  %1 : ").arg(device);
        for (const QString &text : texts)
            list << head + text;
        return list;
    }

    // LogCollector's run in a process of its own over the folder; modifier runs in the new
    // process before the program starts.
    void startChild(QProcess &child, const std::function<void()> &modifier = {})
    {
        if (modifier)
            child.setChildProcessModifier(modifier);
        ASSERT_TRUE(testsupport::startOffscreen(child, QStringLiteral(COLLECTOR_CHILD),
                                                {folder.path(), QStringLiteral("2026-12-17T09:00:00")}));
    }

    // Serves the fake readers (for another process too) until done holds; false after two
    // minutes of real time.
    bool serveUntil(const std::function<bool()> &done)
    {
        QElapsedTimer real;
        real.start();
        while (!done() && real.elapsed() < 120000)
            clock.waitFor(done, 100);
        return done();
    }

    // LogCollector starts in its own process and downloads reader 3, then waits for the text
    // files, held here. Meanwhile a run in this process goes over the readers given (on the
    // TCP fake); the files are let go once its store waits for them too. Returns when the
    // child has ended, with this run's lines.
    void runBesideChild(QProcess &child, std::initializer_list<int> readers, QStringList *logged)
    {
        Devices devices;
        for (const int number : readers)
            testsupport::setLoopbackReader(*devices.record(number), tcpFake.tcpPort());
        auto holder = std::make_unique<reader::AccessFileLock>(folder.path());
        ASSERT_EQ(holder->acquire(0), reader::AccessFileLock::Result::Held);
        startChild(child);
        ASSERT_TRUE(serveUntil([&] { return !tcpFake.framesWith("DD").isEmpty() && !tcpStream.streaming(); }));

        platform::db::Connection connection;
        ASSERT_TRUE(connection.open(folder.file(MainData::fileName())));
        reader::OfflineLogTable table;
        collector::CollectionRun run(folder.path(), devices, window->language(), connection, window->link(),
                                     table);
        run.setPauseMs(0);
        run.logLine = [&](const QString &line) {
            *logged << line;
            if (line.endsWith(QStringLiteral("Geçiş Verileri Kaydediliyor")))
                testsupport::TestClock::singleShot(200, window.get(), [&holder] { holder.reset(); });
        };
        run.run();
        holder.reset();
        ASSERT_TRUE(serveUntil([&child] { return child.state() == QProcess::NotRunning; }));
    }

    // Each text file holds the lines of both memories, one after the other in either order.
    template <class Memory>
    void expectLinesOfBoth(const Memory &a, const Memory &b) const
    {
        for (const auto &[name, first, second] :
             {std::tuple{"AccessFile.txt", a.lines, b.lines}, std::tuple{"Yedek/17-12-2026.txt", a.lines, b.lines},
              std::tuple{"AccessFile2.txt", a.lowLines, b.lowLines},
              std::tuple{"Yedek/17-12-2026_2.txt", a.lowLines, b.lowLines}}) {
            const QByteArray file = filebytes::readAll(folder.file(name));
            EXPECT_TRUE(file == first + second || file == second + first) << name;
        }
    }

    // The four text files hold these lines, AccessFile2.txt after what it held before.
    template <class Memory>
    void expectLines(const Memory &memory, const QByteArray &earlier2 = QByteArray()) const
    {
        EXPECT_EQ(filebytes::readAll(folder.file("AccessFile.txt")), memory.lines);
        EXPECT_EQ(filebytes::readAll(folder.file("Yedek/17-12-2026.txt")), memory.lines);
        EXPECT_EQ(filebytes::readAll(folder.file("AccessFile2.txt")), earlier2 + memory.lowLines);
        EXPECT_EQ(filebytes::readAll(folder.file("Yedek/17-12-2026_2.txt")), memory.lowLines);
    }

    static QList<QByteArray> letters(const FakeReader &fake)
    {
        QList<QByteArray> list;
        for (const QByteArray &frame : fake.frames())
            list << frame.mid(1, 2);
        return list;
    }

    // Sunday 17 December 2026 for the daily file names; waits run on the real monotonic time.
    testsupport::TestClock clock{at(17, 9, 0, 0)};
    testsupport::ScopedClock scoped{clock};
    testsupport::ScriptedPrompt prompt;
    CollectorFolder folder;
    FakeReader tcpFake;
    FakeReader ptyFake;
    testsupport::FakeOfflineStream tcpStream{tcpFake};
    testsupport::FakeOfflineStream ptyStream{ptyFake};
    std::unique_ptr<frmTransferRecordsV10> window;
    std::unique_ptr<QSignalSpy> ended;
};

TEST_F(CollectorRun, ThreeReadersEndToEnd)
{
    ASSERT_TRUE(folder.addUsers({{11, 1001, 9999}, {12, 5555, 4321}, {60000, 40000, 1234}}));
    tcpFake.addReader(3).offlineRecords = {offlineRecord(3, 1, 1001, at(16, 8, 0, 0)),
                                           offlineRecord(3, 2, 4321, at(16, 17, 30, 5)),
                                           offlineRecord(3, 1, 3000000000u, at(17, 7, 59, 59))};
    // The record's own device number is not what the lines and rows carry.
    ptyFake.addReader(7).offlineRecords = {offlineRecord(7, 1, 40000, at(16, 12, 0, 0)),
                                           offlineRecord(1, 2, 77, at(16, 12, 0, 1))};
    // An inactive reader is never asked, whatever it holds.
    tcpFake.addReader(5).offlineRecords = {offlineRecord(5, 1, 1, at(16, 1, 0, 0))};
    folder.tcpReader(5, tcpFake.tcpPort());
    folder.devices().record(5)->Active = 0;
    folder.tcpReader(3, tcpFake.tcpPort());
    folder.serialReader(7, 2);
    folder.tcpReader(9, closedPort());
    const QByteArray config = folder.writeConfig();
    load();

    window->cmdReceive->click();

    EXPECT_EQ(prompt.shown,
              QStringList{"Tüm Cihazlardan Geçiş Verilerini Almak İstiyor musunuz?"});
    const QStringList success{"Bağlantı Kurulyor", "Geçiş Verileri Alınıyor",
                              "Geçiş Verileri Kaydediliyor", "Cihaz Geçiş Hafızası Siliniyor",
                              "Cihaz Geçiş Hafızası Silindi"};
    EXPECT_EQ(lines(), steps(3, success) + steps(7, success)
                           + steps(9, {"Bağlantı Kurulyor", "TCPIP Portu Açılamadı"})
                           + QStringList{"Kontrol edilmesi gereken cihazlar: 9"});
    EXPECT_EQ(lines().first(), "Cihaz  3 : Bağlantı Kurulyor");

    EXPECT_EQ(tcpFake.frames(), (QList<QByteArray>{"%RC003**\r", "%DD003**\r", "%EM003**\r"}));
    EXPECT_EQ(ptyFake.frames(), (QList<QByteArray>{"%RC007**\r", "%DD007**\r", "%EM007**\r"}));
    EXPECT_TRUE(tcpFake.reader(3)->offlineRecords.isEmpty());
    EXPECT_TRUE(ptyFake.reader(7)->offlineRecords.isEmpty());
    EXPECT_EQ(tcpFake.reader(5)->offlineRecords.size(), 1);

    EXPECT_EQ(folder.accessRows(), (QStringList{"11,1001,3,1,2026-12-16 08:00:00",
                                                "12,4321,3,2,2026-12-16 17:30:05",
                                                "0,-1294967296,3,1,2026-12-17 07:59:59",
                                                "60000,40000,7,1,2026-12-16 12:00:00",
                                                "0,77,7,2,2026-12-16 12:00:01"}));
    const QByteArray file1 = "003,0000001001,1,2026/12/16,08:00:00\r\n"
                             "003,0000004321,2,2026/12/16,17:30:05\r\n"
                             "003,3000000000,1,2026/12/17,07:59:59\r\n"
                             "007,0000040000,1,2026/12/16,12:00:00\r\n"
                             "007,0000000077,2,2026/12/16,12:00:01\r\n";
    const QByteArray file2 = "003,0000001001,1,2026/12/16,08:00:00\r\n"
                             "003,0000004321,2,2026/12/16,17:30:05\r\n"
                             "003,0000024064,1,2026/12/17,07:59:59\r\n"
                             "007,0000040000,1,2026/12/16,12:00:00\r\n"
                             "007,0000000077,2,2026/12/16,12:00:01\r\n";
    EXPECT_EQ(filebytes::readAll(folder.file("AccessFile.txt")), file1);
    EXPECT_EQ(filebytes::readAll(folder.file("Yedek/17-12-2026.txt")), file1);
    EXPECT_EQ(filebytes::readAll(folder.file("AccessFile2.txt")), file2);
    EXPECT_EQ(filebytes::readAll(folder.file("Yedek/17-12-2026_2.txt")), file2);

    // Reader 9 was not reached: the program stays, with device 1 marked, both links closed,
    // the window given back but no second run, until the operator closes the window.
    // Config.cfg is as it was.
    EXPECT_EQ(ended->count(), 0);
    EXPECT_EQ(window->CurrentDeviceID(), 1);
    EXPECT_FALSE(window->link().isSerialOpen());
    EXPECT_FALSE(window->link().isSocketConnected());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->cmdReceive->isEnabled());
    window->close();
    EXPECT_EQ(ended->count(), 1);
    EXPECT_EQ(filebytes::readAll(folder.file("Config.cfg")), config);
}

TEST_F(CollectorRun, DeclinedRunContactsNoReader)
{
    tcpFake.addReader(3).offlineRecords = {offlineRecord(3, 1, 1001, at(16, 8, 0, 0))};
    folder.tcpReader(3, tcpFake.tcpPort());
    load();
    prompt.answer(platform::PromptAnswer::No);
    window->cmdReceive->click();
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(tcpFake.frames().isEmpty());
    EXPECT_EQ(ended->count(), 0);
    EXPECT_TRUE(window->cmdReceive->isEnabled());
}

TEST_F(CollectorRun, NoActiveReaderEndsAtOnce)
{
    load();
    window->lstProcess->addItem("left from before");
    window->cmdReceive->click();
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(ended->count(), 1);
}

TEST_F(CollectorRun, LinesAndQuestionFollowTheLanguage)
{
    ProgConfigRecord config;
    config.LanguageIndex = 1;
    ASSERT_TRUE(SaveProgConfig(folder.path(), config));
    tcpFake.addReader(12);
    folder.tcpReader(12, tcpFake.tcpPort());
    load();
    window->cmdReceive->click();
    EXPECT_EQ(prompt.shown,
              QStringList{"Do you want to receive the access records of all devices?"});
    EXPECT_EQ(lines(), (QStringList{"Device  12 : Connecting", "Device  12 : No new records found"}));
}

TEST_F(CollectorRun, SerialReadersShareThePortOpenedFirst)
{
    ptyFake.addReader(7).offlineRecords = {offlineRecord(7, 1, 5, at(16, 8, 0, 0))};
    ptyFake.addReader(8).offlineRecords = {offlineRecord(8, 1, 6, at(16, 8, 0, 0))};
    folder.serialReader(7, 2);
    // COM5 leads nowhere, but the port opened for reader 7 stays open.
    folder.serialReader(8, 5);
    load();
    window->cmdReceive->click();
    EXPECT_EQ(lines().last(), "Cihaz  8 : Cihaz Geçiş Hafızası Silindi");
    EXPECT_EQ(folder.accessRows().size(), 2);
}

// One TCP reader, device 4, and what goes wrong with it.
struct OutcomeCase {
    const char *name;
    std::function<void(FakeReader &fake, CollectorFolder &folder)> arrange;
    QStringList steps;
    QList<QByteArray> letters;
    int rows;
    int recordsLeft; // -1: not checked
    int fileLines;
    bool attention; // the reader is named at the end, and the program stays
};

using testsupport::PrintTo;

class ReaderOutcome : public CollectorRun, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(ReaderOutcome, IsLoggedAndKeepsRecordsUnlessStored)
{
    tcpFake.addReader(4).offlineRecords = {offlineRecord(4, 1, 1001, at(16, 8, 0, 0)),
                                           offlineRecord(4, 2, 1002, at(16, 9, 0, 0))};
    folder.tcpReader(4, tcpFake.tcpPort());
    GetParam().arrange(tcpFake, folder);
    load();

    window->cmdReceive->click();

    const QStringList attention{"Kontrol edilmesi gereken cihazlar: 4"};
    QStringList said = GetParam().steps;
    said.replaceInStrings(QStringLiteral("<folder>"), folder.path());
    EXPECT_EQ(lines(), steps(4, said) + (GetParam().attention ? attention : QStringList()));
    EXPECT_EQ(letters(tcpFake), GetParam().letters);
    EXPECT_EQ(folder.accessRows().size(), GetParam().rows);
    if (GetParam().recordsLeft >= 0) {
        EXPECT_EQ(tcpFake.reader(4)->offlineRecords.size(), GetParam().recordsLeft);
    }
    EXPECT_EQ(filebytes::readAll(folder.file("AccessFile.txt")).count('\n'),
              GetParam().fileLines);
    EXPECT_EQ(ended->count(), GetParam().attention ? 0 : 1);
    EXPECT_EQ(window->cmdReceive->isEnabled(), !GetParam().attention);
}

const QString Connecting = QStringLiteral("Bağlantı Kurulyor");
const QString Receiving = QStringLiteral("Geçiş Verileri Alınıyor");
const QString NotReceived = QStringLiteral("Geçiş Verileri Alınamadı");
const QString Saving = QStringLiteral("Geçiş Verileri Kaydediliyor");
const QString Erasing = QStringLiteral("Cihaz Geçiş Hafızası Siliniyor");

INSTANTIATE_TEST_SUITE_P(
    Rows, ReaderOutcome,
    ::testing::Values(
        OutcomeCase{"NothingNew",
                    [](FakeReader &fake, CollectorFolder &) { fake.reader(4)->offlineRecords.clear(); },
                    {Connecting, "Yeni Kayıt Bulunamadı"}, {"RC"}, 0, 0, 0, false},
        OutcomeCase{"CountNotAnswered",
                    [](FakeReader &fake, CollectorFolder &) { fake.setFault("RC", FakeFault::silence()); },
                    {Connecting, NotReceived}, {"RC"}, 0, 2, 0, true},
        OutcomeCase{"DownloadWithoutEndNoErase",
                    [](FakeReader &fake, CollectorFolder &) {
                        // One record, then silence: no end reply.
                        fake.setStreamer("DD", [](const testsupport::FakeFrame &,
                                                  testsupport::FakeReaderState &state,
                                                  const testsupport::FakeWriter &write) {
                            write(state.offlineRecords.first() + "\r");
                        });
                    },
                    {Connecting, Receiving, NotReceived}, {"RC", "DD"}, 0, 2, 0, true},
        OutcomeCase{"RecordLostOnTheWayNoErase",
                    [](FakeReader &fake, CollectorFolder &) {
                        // The first record only, then the end reply.
                        fake.setStreamer("DD", [](const testsupport::FakeFrame &frame,
                                                  testsupport::FakeReaderState &state,
                                                  const testsupport::FakeWriter &write) {
                            write(state.offlineRecords.first() + "\r$FD" + frame.device + "**\r");
                        });
                    },
                    {Connecting, Receiving,
                     "Geçiş Verileri Alınamadı (Cihazdan, bildirdiği kayıt sayısından az kayıt alındı)"},
                    {"RC", "DD"}, 0, 2, 0, true},
        OutcomeCase{"StoreFailsNoErase",
                    [](FakeReader &, CollectorFolder &folder) {
                        ASSERT_TRUE(folder.refuseAccessRows());
                    },
                    {Connecting, Receiving, Saving,
                     "Geçiş Verileri Kaydedilemedi (Beklenmeyen bir veritabanı hatası oluştu)"},
                    {"RC", "DD"}, 0, 2, 0, true},
        OutcomeCase{"AccessFileNotWritableNoErase",
                    [](FakeReader &, CollectorFolder &folder) {
                        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("AccessFile.txt")));
                    },
                    {Connecting, Receiving, Saving,
                     "Geçiş Verileri Kaydedilemedi (Geçiş kayıt dosyalarına yazılamadı: <folder>/AccessFile.txt "
                     "(Beklenmeyen bir dosya hatası oluştu))"},
                    {"RC", "DD"}, 0, 2, 0, true},
        OutcomeCase{"EraseRefused",
                    [](FakeReader &fake, CollectorFolder &) { fake.setFault("EM", FakeFault::refuse()); },
                    {Connecting, Receiving, Saving, Erasing, "Cihaz Geçiş Hafızası Silinemedi"},
                    {"RC", "DD", "EM"}, 2, -1, 2, true},
        OutcomeCase{"PortBeyond16Bits",
                    [](FakeReader &, CollectorFolder &folder) {
                        folder.devices().record(4)->TCPPort = 40000;
                    },
                    {Connecting, "TCPIP Portu Açılamadı"}, {}, 0, 2, 0, true},
        OutcomeCase{"SerialPortMissing",
                    [](FakeReader &, CollectorFolder &folder) { folder.serialReader(4, 9); },
                    {Connecting, "Haberleşme Portu Açılamadı"}, {}, 0, 2, 0, true}),
    testsupport::caseName);

// ---- Every record kept exactly once ----

const QString Connected = QStringLiteral("Bağlantı Kurulyor");
const QStringList Stored{"Bağlantı Kurulyor", "Geçiş Verileri Alınıyor", "Geçiş Verileri Kaydediliyor",
                         "Cihaz Geçiş Hafızası Siliniyor", "Cihaz Geçiş Hafızası Silindi"};

// Records that do not decode among good ones: the good ones are stored, the others kept as
// the reader sent them, the log says how many, and only then is the reader erased. A second
// run finds nothing new: the table and the files hold every record once.
TEST_F(CollectorRun, UndecodableRecordsAreKeptAndARerunStoresNothingTwice)
{
    const QByteArray resetClock = "$DD0031000000077000000000000**";
    const QByteArray cutShort = "$DD0031000000";
    tcpFake.addReader(3).offlineRecords = {offlineRecord(3, 1, 1001, at(16, 8, 0, 0)), resetClock,
                                           cutShort, offlineRecord(3, 2, 1002, at(16, 9, 0, 0))};
    folder.tcpReader(3, tcpFake.tcpPort());
    const QByteArray unread = "003,2026/12/17,09:00:00," + resetClock + "\r\n003,2026/12/17,09:00:00,"
        + cutShort + "\r\n";
    for (int run = 0; run < 2; ++run) {
        load();
        window->cmdReceive->click();
        // The unread parts are named again at the end, and the program stays to be read.
        EXPECT_EQ(lines(), run == 0 ? steps(3, Stored + QStringList{"Kayıt olarak okunamayan bölüm "
                                                                   "sayısı: 2, AccessFileUnread.txt"})
                                          + QStringList{"Kontrol edilmesi gereken cihazlar: 3"}
                                    : steps(3, {Connected, "Yeni Kayıt Bulunamadı"}));
        EXPECT_EQ(ended->count(), run == 0 ? 0 : 1);
        EXPECT_EQ(folder.accessRows(), (QStringList{"0,1001,3,1,2026-12-16 08:00:00",
                                                    "0,1002,3,2,2026-12-16 09:00:00"}));
        EXPECT_EQ(filebytes::readAll(folder.file("AccessFile.txt")),
                  "003,0000001001,1,2026/12/16,08:00:00\r\n003,0000001002,2,2026/12/16,09:00:00\r\n");
        EXPECT_EQ(filebytes::readAll(folder.file("AccessFileUnread.txt")), unread);
        EXPECT_TRUE(tcpFake.reader(3)->offlineRecords.isEmpty());
    }
}

// A reader holding more records than a download once took: all are stored, in the table and
// the four files, before the reader is asked to erase them.
TEST_F(CollectorRun, MoreThan200001RecordsAreAllStoredBeforeTheErase)
{
    constexpr int Records = 200005;
    QList<QByteArray> &memory = tcpFake.addReader(3).offlineRecords;
    memory.reserve(Records);
    for (int i = 0; i < Records; ++i)
        memory << offlineRecord(3, 1, quint32(100000 + i), at(16, 0, 0, 0).addSecs(i));
    folder.tcpReader(3, tcpFake.tcpPort());
    load();
    qint64 rowsAtErase = -1;
    qint64 linesAtErase = -1;
    QObject::connect(&tcpFake, &FakeReader::frameReceived, window.get(), [&](const QByteArray &frame) {
        if (frame.mid(1, 2) != "EM")
            return;
        rowsAtErase = folder.accessRowCount();
        linesAtErase = filebytes::readAll(folder.file("AccessFile.txt")).count('\n');
    });

    window->cmdReceive->click();

    EXPECT_EQ(lines(), steps(3, Stored));
    EXPECT_EQ(rowsAtErase, Records);
    EXPECT_EQ(linesAtErase, Records);
    EXPECT_EQ(folder.accessRowCount(), Records);
    for (const char *name : {"AccessFile.txt", "AccessFile2.txt", "Yedek/17-12-2026.txt",
                             "Yedek/17-12-2026_2.txt"})
        EXPECT_EQ(filebytes::readAll(folder.file(name)).count('\n'), Records) << name;
    const QByteArray all = filebytes::readAll(folder.file("AccessFile.txt"));
    EXPECT_TRUE(all.endsWith("003,0000300004,1,2026/12/18,07:33:24\r\n"));
    EXPECT_TRUE(tcpFake.reader(3)->offlineRecords.isEmpty());
}

// Another program holds the database while the first reader's records are stored: they are
// not stored, their lines not written, the reader not erased; the next reader, after the
// database is free again, is stored. A second run stores the first reader's records once.
TEST_F(CollectorRun, ALockedDatabaseLeavesTheReaderUnerasedUntilARerunStoresItOnce)
{
    const int busy = platform::db::Session::busyTimeoutMs();
    platform::db::Session::setBusyTimeoutMs(10);
    tcpFake.addReader(3).offlineRecords = {offlineRecord(3, 1, 1001, at(16, 8, 0, 0)),
                                           offlineRecord(3, 1, 1002, at(16, 8, 0, 1))};
    tcpFake.addReader(4).offlineRecords = {offlineRecord(4, 2, 2001, at(16, 9, 0, 0))};
    folder.tcpReader(3, tcpFake.tcpPort());
    folder.tcpReader(4, tcpFake.tcpPort());
    load();
    ASSERT_TRUE(folder.lockDatabase());
    QObject::connect(&tcpFake, &FakeReader::frameReceived, window.get(), [&](const QByteArray &frame) {
        if (frame.startsWith("%RC004"))
            folder.releaseDatabase();
    });
    QStringList waitLines;
    QObject::connect(window->lstProcess->model(), &QAbstractItemModel::rowsInserted, window.get(),
                     [&](const QModelIndex &, int first) {
                         const QString text = window->lstProcess->item(first)->text();
                         if (text.contains(QStringLiteral("BEKLEYİNİZ")))
                             waitLines << text;
                     });

    window->cmdReceive->click();

    // The wait was shown while it lasted, and is no step of the list afterwards.
    EXPECT_TRUE(waitLines.contains(QStringLiteral("Cihaz  3 : Veritabanı başka bir program tarafından "
                                                  "kullanılıyor, BEKLEYİNİZ... 0")));

    EXPECT_EQ(lines(), steps(3, {Connected, "Geçiş Verileri Alınıyor", "Geçiş Verileri Kaydediliyor",
                                 "Geçiş Verileri Kaydedilemedi (Veritabanı başka bir program "
                                 "tarafından kullanılıyor)"})
                           + steps(4, Stored) + QStringList{"Kontrol edilmesi gereken cihazlar: 3"});
    EXPECT_EQ(ended->count(), 0);
    EXPECT_EQ(tcpFake.framesWith("EM"), QList<QByteArray>{"%EM004**\r"});
    EXPECT_EQ(tcpFake.reader(3)->offlineRecords.size(), 2);
    EXPECT_EQ(folder.accessRows(), QStringList{"0,2001,4,2,2026-12-16 09:00:00"});
    EXPECT_EQ(filebytes::readAll(folder.file("AccessFile.txt")),
              "004,0000002001,2,2026/12/16,09:00:00\r\n");

    load();
    window->cmdReceive->click();
    platform::db::Session::setBusyTimeoutMs(busy);
    EXPECT_EQ(lines(), steps(3, Stored) + steps(4, {Connected, "Yeni Kayıt Bulunamadı"}));
    EXPECT_EQ(folder.accessRows(), (QStringList{"0,2001,4,2,2026-12-16 09:00:00",
                                                "0,1001,3,1,2026-12-16 08:00:00",
                                                "0,1002,3,1,2026-12-16 08:00:01"}));
    EXPECT_EQ(filebytes::readAll(folder.file("AccessFile.txt")),
              "004,0000002001,2,2026/12/16,09:00:00\r\n003,0000001001,1,2026/12/16,08:00:00\r\n"
              "003,0000001002,1,2026/12/16,08:00:01\r\n");
    EXPECT_TRUE(tcpFake.reader(3)->offlineRecords.isEmpty());
}

// While the store waits for another program's lock on the database, the list's last line
// says so in the program's language and counts the seconds; once the lock is let go the line
// goes, the records are stored and the run, started by the window's button, ends by itself.
class LockWaitInLanguage : public CollectorRun, public ::testing::WithParamInterface<int> {};

TEST_P(LockWaitInLanguage, IsCountedInTheListAndTheRunEndsOnceTheLockHasGone)
{
    ProgConfigRecord config;
    config.LanguageIndex = qint16(GetParam());
    ASSERT_TRUE(SaveProgConfig(folder.path(), config));
    tcpFake.addReader(3).offlineRecords = {offlineRecord(3, 1, 1001, at(16, 8, 0, 0))};
    folder.tcpReader(3, tcpFake.tcpPort());
    load();
    // Another program takes the database while the records come.
    bool locked = false;
    QObject::connect(&tcpFake, &FakeReader::frameReceived, window.get(), [&](const QByteArray &frame) {
        if (frame.startsWith("%DD003"))
            locked = folder.lockDatabase();
    });
    const Language &language = window->language();
    const QString waiting = language.Translate(QStringLiteral("Cihaz")) + QStringLiteral("  3 : ")
                            + language.Translate(QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor"))
                            + QStringLiteral(", ") + language.Translate(QStringLiteral("BEKLEYİNİZ"))
                            + QStringLiteral("... ");
    if (GetParam() != 0)
        EXPECT_FALSE(waiting.contains(QStringLiteral("Veritabanı"))) << waiting.toStdString();
    // Each wait line as shown, and whether it was the list's last line then.
    QStringList shown;
    bool alwaysLast = true;
    const auto seen = [&](int row) {
        const QString text = window->lstProcess->item(row)->text();
        if (!text.startsWith(waiting))
            return;
        shown << text.mid(waiting.size());
        alwaysLast = alwaysLast && row == window->lstProcess->count() - 1;
        // Let go once it has counted a second.
        if (text.endsWith(QStringLiteral("... 1")))
            folder.releaseDatabase();
    };
    QAbstractItemModel *model = window->lstProcess->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, window.get(),
                     [&](const QModelIndex &, int first) { seen(first); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, window.get(),
                     [&](const QModelIndex &changed) { seen(changed.row()); });

    window->cmdReceive->click();

    ASSERT_TRUE(locked);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringLiteral("0"));
    EXPECT_EQ(shown.last(), QStringLiteral("1"));
    EXPECT_TRUE(std::is_sorted(shown.cbegin(), shown.cend()));
    EXPECT_TRUE(alwaysLast);
    QStringList stored;
    for (const QString &step : Stored)
        stored << language.Translate(QStringLiteral("Cihaz")) + QStringLiteral("  3 : ") + language.Translate(step);
    EXPECT_EQ(lines(), stored);
    EXPECT_EQ(folder.accessRowCount(), 1);
    EXPECT_EQ(ended->count(), 1);
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, LockWaitInLanguage, ::testing::Range(0, Language::LanguageCount),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return QString(Language::columnNames().at(info.param)).remove(u' ').toStdString();
                         });

// ---- Long lines read whole ----

// Whether a line of the list is drawn whole where it is: within the list's width, unscrolled
// sideways, and as high as its text needs at that width.
bool drawnWhole(const QListWidget *list, int row)
{
    const QRect at = list->visualItemRect(list->item(row));
    const QString text = list->item(row)->text();
    const int needs = list->fontMetrics()
                          .boundingRect(QRect(0, 0, at.width(), 1 << 20), Qt::TextWrapAnywhere, text)
                          .height();
    return at.left() >= 0 && at.right() < list->viewport()->width() && list->horizontalScrollBar()->value() == 0
           && needs <= at.height();
}

enum class LongLine { AlreadyStored, LockWait, DiskFull };

struct LongLineCase {
    LongLine line;
    int language;
};

std::vector<LongLineCase> longLineCases()
{
    std::vector<LongLineCase> cases;
    for (const LongLine line : {LongLine::AlreadyStored, LongLine::LockWait, LongLine::DiskFull})
        for (int language = 0; language < Language::LanguageCount; ++language)
            cases.push_back({line, language});
    return cases;
}

class LongLineInLanguage : public CollectorRun, public ::testing::WithParamInterface<LongLineCase> {};

// On a 1280 x 1024 screen, in each language, the list's longest lines are read whole without
// scrolling sideways: the count of records already stored, the lock wait with its seconds (as
// it is painted), and the line naming the text file a full disk refused, its path read left to
// right.
TEST_P(LongLineInLanguage, IsDrawnWholeWithinTheList)
{
    if (!testsupport::onScreenOfSize(QSize(1280, 1024)))
        return;
    const LongLineCase &c = GetParam();
    ProgConfigRecord config;
    config.LanguageIndex = qint16(c.language);
    ASSERT_TRUE(SaveProgConfig(folder.path(), config));
    QList<QByteArray> records;
    for (int i = 0; i < (c.line == LongLine::DiskFull ? 3000 : 20); ++i)
        records << offlineRecord(3, 1, quint32(100000 + i), at(16, 8, 0, 0).addSecs(i));
    tcpFake.addReader(3).offlineRecords = records;
    folder.tcpReader(3, tcpFake.tcpPort());
    if (c.line == LongLine::AlreadyStored) {
        // The erase of a first run is refused: the next run finds the records stored.
        tcpFake.setFault("EM", FakeFault::refuse().once());
        load();
        window->cmdReceive->click();
    }
    load();
    window->show();
    QListWidget *list = window->lstProcess;
    QStringList cut;
    QString wholeLine;
    // The lock wait's line is checked as it is painted, then the lock is let go.
    bool locked = false;
    if (c.line == LongLine::LockWait) {
        QObject::connect(&tcpFake, &FakeReader::frameReceived, window.get(), [&](const QByteArray &frame) {
            if (frame.startsWith("%DD003"))
                locked = folder.lockDatabase();
        });
    }
    testsupport::PaintWatch painted([&](QWidget *w) {
        const int last = list->count() - 1;
        if (w != list->viewport() || last < 0 || !locked)
            return;
        const QString text = list->item(last)->text();
        if (!text.contains(window->language().Translate(QStringLiteral("BEKLEYİNİZ"))))
            return;
        if (!drawnWhole(list, last))
            cut << text;
        wholeLine = text;
        folder.releaseDatabase();
        locked = false;
    });
    painted.watch(list->viewport());
    std::optional<testsupport::DiskFillsAfterCommit> disk;
    if (c.line == LongLine::DiskFull)
        disk.emplace(folder.file(MainData::fileName()), 0);

    window->cmdReceive->click();
    disk.reset();
    QCoreApplication::processEvents();

    const Language &language = window->language();
    const QString expected = c.line == LongLine::AlreadyStored
                                 ? language.Translate(QStringLiteral("Zaten kayıtlı olduğu için eklenmeyen kayıt sayısı"))
                                       + QStringLiteral(": 20")
                             : c.line == LongLine::DiskFull ? folder.file("AccessFile.txt")
                                                            : QStringLiteral("... 0");
    for (int row = 0; row < list->count(); ++row) {
        const QString text = list->item(row)->text();
        if (c.line != LongLine::LockWait && text.contains(expected))
            wholeLine = text;
        if (!drawnWhole(list, row))
            cut << text;
    }
    EXPECT_TRUE(wholeLine.contains(expected)) << expected.toStdString();
    // The file's path reads left to right in a right-to-left line too.
    if (c.line == LongLine::DiskFull)
        EXPECT_TRUE(testsupport::readsLeftToRight(wholeLine, expected, list->layoutDirection(), list->font()))
            << wholeLine.toStdString();
    EXPECT_TRUE(cut.isEmpty()) << "cut: " << cut.join(QStringLiteral("\n  ")).toStdString();
}

std::string longLineName(const ::testing::TestParamInfo<LongLineCase> &info)
{
    static const char *const lines[] = {"AlreadyStored", "LockWait", "DiskFull"};
    return std::string(lines[int(info.param.line)]) + "_"
           + QString(Language::columnNames().at(info.param.language)).remove(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lines, LongLineInLanguage, ::testing::ValuesIn(longLineCases()), longLineName);

// ---- The last line in sight ----

class LastLineInLanguage : public CollectorRun, public ::testing::WithParamInterface<int> {};

// More lines than the list holds, then the line the operator must read: the readers that need
// attention. After the run the list shows it whole, however it wraps in the language; and
// every line is in sight as it is added, the line of the step under way.
TEST_P(LastLineInLanguage, ReadersToCheckAreShownWhole)
{
    if (!testsupport::onScreenOfSize(QSize(1280, 1024)))
        return;
    ProgConfigRecord config;
    config.LanguageIndex = qint16(GetParam());
    ASSERT_TRUE(SaveProgConfig(folder.path(), config));
    const int deadPort = closedPort();
    folder.tcpReader(1, deadPort);
    folder.tcpReader(3, deadPort);
    // A reader with records: its step lines count them, and may wrap as they grow.
    QList<QByteArray> records;
    for (int i = 0; i < 20; ++i)
        records << offlineRecord(2, 1, quint32(100000 + i), at(16, 8, 0, 0).addSecs(i));
    tcpFake.addReader(2).offlineRecords = records;
    folder.tcpReader(2, tcpFake.tcpPort());
    // Readers with nothing new: two lines each.
    for (int device = 4; device <= 14; ++device) {
        tcpFake.addReader(device);
        folder.tcpReader(device, tcpFake.tcpPort());
    }
    load();
    window->show();
    QListWidget *list = window->lstProcess;
    QStringList outOfSight;
    // Checked when the next line comes, once the window had its chance to paint the last one.
    int lastAdded = -1;
    const auto checkLastAdded = [&] {
        if (lastAdded >= 0 && !list->viewport()->rect().contains(list->visualItemRect(list->item(lastAdded))))
            outOfSight << list->item(lastAdded)->text();
    };
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, window.get(),
                     [&](const QModelIndex &, int first, int) {
                         checkLastAdded();
                         lastAdded = first;
                     });

    window->cmdReceive->click();
    QCoreApplication::processEvents();

    const Language &language = window->language();
    ASSERT_GT(list->count(), 0);
    const int last = list->count() - 1;
    const QString expected =
        language.Translate(QStringLiteral("Kontrol edilmesi gereken cihazlar")) + QStringLiteral(": 1, 3");
    EXPECT_EQ(list->item(last)->text(), expected);
    // The list had to scroll: its lines do not fit at once.
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
    const QRect at = list->visualItemRect(list->item(last));
    EXPECT_TRUE(list->viewport()->rect().contains(at))
        << "last line at " << at.top() << ".." << at.bottom() << " in a list " << list->viewport()->height()
        << " high";
    // As high as its text needs at the list's width.
    const int needs =
        list->fontMetrics().boundingRect(QRect(0, 0, at.width(), 1 << 20), Qt::TextWrapAnywhere, expected).height();
    EXPECT_GE(at.height(), needs);
    EXPECT_TRUE(outOfSight.isEmpty()) << "out of sight when added: "
                                      << outOfSight.join(QStringLiteral("\n  ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, LastLineInLanguage, ::testing::Range(0, Language::LanguageCount),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return QString(Language::columnNames().at(info.param)).remove(u' ').toStdString();
                         });

// LogCollector as a program in its own process: a run in which every reader was stored and
// erased ends it by itself; one in which a reader needs attention keeps its window, whose
// last line names the reader, until the operator closes it.
struct ProgramEndCase {
    const char *name;
    bool unreachableReader; // reader 9 on a port nobody listens on
    QStringList lastLines;  // after reader 3's lines
    bool endsByItself;
};

class CollectorProgramEnd : public CollectorRun, public ::testing::WithParamInterface<ProgramEndCase> {};

TEST_P(CollectorProgramEnd, EndsByItselfOnlyWhenEveryReaderSucceeded)
{
    tcpFake.addReader(3).offlineRecords = {offlineRecord(3, 1, 1001, at(16, 8, 0, 0))};
    folder.tcpReader(3, tcpFake.tcpPort());
    if (GetParam().unreachableReader)
        folder.tcpReader(9, closedPort());
    folder.writeConfig();
    QProcess child;
    startChild(child);
    QByteArray output;
    const auto read = [&] { output += child.readAllStandardOutput(); };
    ASSERT_TRUE(serveUntil([&] {
        read();
        return output.contains("RUN OVER\n") || child.state() == QProcess::NotRunning;
    }));
    // The operator closes what stays.
    if (!GetParam().endsByItself)
        child.write("close\n");
    ASSERT_TRUE(serveUntil([&] {
        read();
        return child.state() == QProcess::NotRunning;
    }));
    read();

    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    QStringList expected = steps(3, Stored) + GetParam().lastLines;
    expected << QStringLiteral("RUN OVER");
    if (!GetParam().endsByItself)
        expected << QStringLiteral("CLOSED BY OPERATOR");
    EXPECT_EQ(QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    EXPECT_TRUE(tcpFake.reader(3)->offlineRecords.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CollectorProgramEnd,
    ::testing::Values(ProgramEndCase{"EveryReaderStored", false, {}, true},
                      ProgramEndCase{"AReaderNotReached", true,
                                     {"Cihaz  9 : Bağlantı Kurulyor", "Cihaz  9 : TCPIP Portu Açılamadı",
                                      "Kontrol edilmesi gereken cihazlar: 9"},
                                     false}),
    testsupport::caseName);

// ---- Each record once across a failed erase, a program that ended, two programs ----

// A reader's records and the lines they leave in AccessFile.txt and in AccessFile2.txt.
struct Memory {
    QList<QByteArray> records;
    QByteArray lines;
    QByteArray lowLines;
};

Memory memoryOf(int device, int first, int count)
{
    Memory m;
    const QByteArray head = QByteArray::number(device).rightJustified(3, '0') + ',';
    for (int i = first; i < first + count; ++i) {
        const quint32 card = 100000 + quint32(i);
        const QDateTime time = at(16, 8, 0, 0).addSecs(i);
        m.records << offlineRecord(device, 1, card, time);
        const QByteArray tail = ",1," + time.toString(QStringLiteral("yyyy/MM/dd,hh:mm:ss")).toLatin1() + "\r\n";
        m.lines += head + QByteArray::number(card).rightJustified(10, '0') + tail;
        m.lowLines += head + QByteArray::number(card & 0xFFFF).rightJustified(10, '0') + tail;
    }
    return m;
}

struct EraseCase {
    const char *name;
    FakeFault erase;  // the reader's answer to the erase
    int keptByReader; // records the reader still holds after it
};

class EraseNotAcknowledged : public CollectorRun, public ::testing::WithParamInterface<EraseCase> {};

// The erase of the first run is not acknowledged; the reader stores one more pass before the
// next run. The next run stores each record once (not again those of the first run, which the
// reader still holds, and says how many; all of the reader's records when it was erased after
// all) and erases.
TEST_P(EraseNotAcknowledged, TheNextRunStoresEachRecordOnceAndErases)
{
    const Memory memory = memoryOf(3, 0, 6);
    tcpFake.addReader(3).offlineRecords = memory.records.first(5);
    tcpFake.setFault("EM", GetParam().erase.once());
    folder.tcpReader(3, tcpFake.tcpPort());
    load();
    window->cmdReceive->click();
    EXPECT_EQ(lines(), steps(3, {Connected, "Geçiş Verileri Alınıyor", "Geçiş Verileri Kaydediliyor",
                                 "Cihaz Geçiş Hafızası Siliniyor", "Cihaz Geçiş Hafızası Silinemedi"})
                           + QStringList{"Kontrol edilmesi gereken cihazlar: 3"});
    EXPECT_EQ(tcpFake.reader(3)->offlineRecords.size(), GetParam().keptByReader);
    EXPECT_EQ(folder.keptDownloads(), 1);

    tcpFake.reader(3)->offlineRecords << memory.records.last();
    load();
    window->cmdReceive->click();
    const QString notAdded = QStringLiteral("Zaten kayıtlı olduğu için eklenmeyen kayıt sayısı: 5");
    EXPECT_EQ(lines(), steps(3, Stored) + (GetParam().keptByReader > 0 ? steps(3, {notAdded}) : QStringList()));
    EXPECT_EQ(folder.accessRowCount(), 6);
    expectLines(memory);
    EXPECT_TRUE(tcpFake.reader(3)->offlineRecords.isEmpty());
    EXPECT_EQ(folder.keptDownloads(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EraseNotAcknowledged,
    ::testing::Values(EraseCase{"RefusedTheReaderKeepsItsRecords", FakeFault::refuse(), 5},
                      EraseCase{"ErasedButTheAnswerIsGarbled", FakeFault::wrongLetters(), 0},
                      EraseCase{"ErasedButAnsweredAsAnotherReader", FakeFault::otherDevice(4), 0},
                      EraseCase{"ErasedButAnsweredWithNoise", FakeFault::reply("$EM0@#\x01**\r"), 0}),
    testsupport::caseName);

// LogCollector is ended after its rows were committed, in the middle of its lines: the kernel
// ends it at a file size limit that AccessFile2.txt reaches three lines on. The next run writes
// that download's lines once, stores none of its records again (the reader still holds them)
// and erases the reader: the table and every file hold each record once.
TEST_F(CollectorRun, AStoreEndedAfterItsCommitIsWrittenOnceByTheNextRun)
{
    const Memory memory = memoryOf(3, 0, 40);
    tcpFake.addReader(3).offlineRecords = memory.records;
    folder.tcpReader(3, tcpFake.tcpPort());
    folder.writeConfig();
    constexpr rlim_t Limit = 1 << 20;
    constexpr qsizetype Line = 38;
    const QByteArray earlier = QByteArray(qsizetype(Limit) - 3 * Line - 2, 'x') + "\r\n";
    {
        QFile file(folder.file("AccessFile2.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(earlier), earlier.size());
    }
    QProcess child;
    startChild(child, [] {
        const rlimit size{Limit, Limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        const rlimit core{0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
        std::signal(SIGXFSZ, SIG_DFL);
    });
    ASSERT_TRUE(serveUntil([&child] { return child.state() == QProcess::NotRunning; }));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
    // The rows committed; every file holds what it held before and the download's first lines,
    // whole (how many follows the blocks the lines go in), AccessFile2.txt fewer than all; the
    // reader not erased.
    EXPECT_EQ(folder.accessRowCount(), 40);
    const auto firstLinesWhole = [](const QByteArray &file, const QByteArray &before,
                                    const QByteArray &lines) {
        const QByteArray added = file.mid(before.size());
        return file.startsWith(before) && added.size() % Line == 0 && lines.startsWith(added);
    };
    EXPECT_TRUE(firstLinesWhole(filebytes::readAll(folder.file("AccessFile.txt")), {}, memory.lines));
    EXPECT_TRUE(firstLinesWhole(filebytes::readAll(folder.file("Yedek/17-12-2026.txt")), {}, memory.lines));
    const QByteArray second = filebytes::readAll(folder.file("AccessFile2.txt"));
    EXPECT_TRUE(firstLinesWhole(second, earlier, memory.lowLines));
    EXPECT_LT(second.size(), earlier.size() + memory.lowLines.size());
    EXPECT_TRUE(firstLinesWhole(filebytes::readAll(folder.file("Yedek/17-12-2026_2.txt")), {}, memory.lowLines));
    EXPECT_EQ(tcpFake.reader(3)->offlineRecords.size(), 40);
    EXPECT_TRUE(tcpFake.framesWith("EM").isEmpty());

    load();
    window->cmdReceive->click();
    EXPECT_EQ(lines(), steps(3, Stored) + steps(3, {"Zaten kayıtlı olduğu için eklenmeyen kayıt sayısı: 40"}));
    EXPECT_EQ(folder.accessRowCount(), 40);
    expectLines(memory, earlier);
    EXPECT_TRUE(tcpFake.reader(3)->offlineRecords.isEmpty());
    EXPECT_EQ(folder.keptDownloads(), 0);
}

// The disk fills after the rows of a reader's download were committed, while its lines are
// written: the lines are cut back, the rows stay (they cannot be taken out again), the reader
// is not erased, and the line says so, naming the text file and why. The next run, with room
// again, writes those lines once, adds none of the records again, says how many, and erases.
TEST_F(CollectorRun, ADiskThatFillsWhileTheLinesAreWrittenKeepsTheRowsForTheNextRun)
{
    constexpr int Records = 3000;
    const Memory memory = memoryOf(3, 0, Records);
    tcpFake.addReader(3).offlineRecords = memory.records;
    folder.tcpReader(3, tcpFake.tcpPort());
    load();
    {
        testsupport::DiskFillsAfterCommit disk(folder.file(MainData::fileName()), 0);
        window->cmdReceive->click();
        ASSERT_TRUE(disk.filled());
    }
    EXPECT_EQ(lines(), steps(3, {Connected, "Geçiş Verileri Alınıyor", "Geçiş Verileri Kaydediliyor",
                                 "Geçiş Verileri Kaydedildi, Geçiş kayıt dosyalarına yazılamadı: "
                                     + folder.file("AccessFile.txt")
                                     + " (Diskte yer kalmadı). Kayıtlar cihazda duruyor, satırları bir sonraki "
                                       "alımda yazılacak"})
                           + QStringList{"Kontrol edilmesi gereken cihazlar: 3"});
    EXPECT_EQ(folder.accessRowCount(), Records);
    for (const char *name : {"AccessFile.txt", "AccessFile2.txt", "Yedek/17-12-2026.txt", "Yedek/17-12-2026_2.txt"})
        EXPECT_TRUE(filebytes::readAll(folder.file(name)).isEmpty()) << name;
    EXPECT_TRUE(tcpFake.framesWith("EM").isEmpty());
    EXPECT_EQ(tcpFake.reader(3)->offlineRecords.size(), Records);

    load();
    window->cmdReceive->click();
    EXPECT_EQ(lines(), steps(3, Stored) + steps(3, {"Zaten kayıtlı olduğu için eklenmeyen kayıt sayısı: 3000"}));
    EXPECT_EQ(folder.accessRowCount(), Records);
    expectLines(memory);
    EXPECT_TRUE(tcpFake.reader(3)->offlineRecords.isEmpty());
    EXPECT_EQ(folder.keptDownloads(), 0);
}

// LogCollector in its own process and a collection run in this one, on its own connection,
// reach the text files at once (another program holds them until both wait): one waits for
// the other, and each download's lines are in every file once, whole, one after the other.
TEST_F(CollectorRun, TwoProgramsStoringAtOnceWriteEachLineOnce)
{
    const Memory three = memoryOf(3, 0, 2000);
    const Memory four = memoryOf(4, 5000, 500);
    tcpFake.addReader(3).offlineRecords = three.records;
    tcpFake.addReader(4).offlineRecords = four.records;
    // The other process collects reader 3, this one reader 4.
    folder.tcpReader(3, tcpFake.tcpPort());
    load();
    QProcess child;
    QStringList logged;
    ASSERT_NO_FATAL_FAILURE(runBesideChild(child, {4}, &logged));

    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(logged, steps(4, Stored));
    EXPECT_EQ(folder.accessRowCount(), 2500);
    expectLinesOfBoth(three, four);
    EXPECT_TRUE(tcpFake.reader(3)->offlineRecords.isEmpty());
    EXPECT_TRUE(tcpFake.reader(4)->offlineRecords.isEmpty());
    EXPECT_EQ(folder.keptDownloads(), 0);
}

// LogCollector in its own process downloads reader 3 and waits for the text files (held here);
// a run in this process meanwhile finds reader 3 downloaded by that program, says so, and goes
// on with reader 4. Each record is stored once, reader 3 counted and erased once.
TEST_F(CollectorRun, AReaderAnotherProgramDownloadsIsLeftToItAndSaidSo)
{
    const Memory three = memoryOf(3, 0, 300);
    const Memory four = memoryOf(4, 5000, 50);
    tcpFake.addReader(3).offlineRecords = three.records;
    tcpFake.addReader(4).offlineRecords = four.records;
    // The other process collects reader 3, this one readers 3 and 4.
    folder.tcpReader(3, tcpFake.tcpPort());
    load();
    QProcess child;
    QStringList logged;
    ASSERT_NO_FATAL_FAILURE(runBesideChild(child, {3, 4}, &logged));

    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(logged, steps(3, {Connected, "Başka bir program bu cihazdan kayıt alıyor"}) + steps(4, Stored));
    EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              steps(3, Stored) << QStringLiteral("RUN OVER"));
    EXPECT_EQ(tcpFake.framesWith("RC"), (QList<QByteArray>{"%RC003**\r", "%RC004**\r"}));
    EXPECT_EQ(tcpFake.framesWith("DD").size(), 2);
    EXPECT_EQ(tcpFake.framesWith("EM").count("%EM003**\r"), 1);
    EXPECT_EQ(tcpFake.framesWith("EM").count("%EM004**\r"), 1);
    EXPECT_EQ(folder.accessRowCount(), 350);
    expectLinesOfBoth(three, four);
    EXPECT_TRUE(tcpFake.reader(3)->offlineRecords.isEmpty());
    EXPECT_TRUE(tcpFake.reader(4)->offlineRecords.isEmpty());
}

// While the records come and while they are stored, the step's line counts them against the
// reader's count; each line reads as its step again once the step is over.
TEST_F(CollectorRun, AStepLineCountsTheRecordsAsTheyComeAndAreStored)
{
    constexpr int Records = 3000;
    tcpFake.addReader(3).offlineRecords = memoryOf(3, 0, Records).records;
    // The reader sends a chunk every 10 ms.
    tcpStream.setGapMs(10);
    folder.tcpReader(3, tcpFake.tcpPort());
    load();
    QStringList shown;
    QObject::connect(window->lstProcess->model(), &QAbstractItemModel::dataChanged, window.get(),
                     [&shown](const QModelIndex &changed) { shown << changed.data().toString(); });

    window->cmdReceive->click();

    for (const QString &step : {QStringLiteral("Geçiş Verileri Alınıyor"), QStringLiteral("Geçiş Verileri Kaydediliyor")}) {
        const QString head = QStringLiteral("Cihaz  3 : ") + step + QLatin1Char(' ');
        QList<int> counts;
        for (const QString &line : std::as_const(shown)) {
            if (!line.startsWith(head))
                continue;
            const QStringList parts = line.mid(head.size()).split(QStringLiteral(" / "));
            ASSERT_EQ(parts.size(), 2) << line.toStdString();
            EXPECT_EQ(parts[1].toInt(), Records) << line.toStdString();
            counts << parts[0].toInt();
        }
        ASSERT_GE(counts.size(), 3) << step.toStdString();
        EXPECT_TRUE(std::is_sorted(counts.cbegin(), counts.cend())) << step.toStdString();
        EXPECT_LT(counts.first(), Records) << step.toStdString();
        EXPECT_EQ(counts.last(), Records) << step.toStdString();
    }
    EXPECT_EQ(lines(), steps(3, Stored));
}

// The window closed while the run waits on a reader stays until the run has ended.
TEST_F(CollectorRun, AWindowClosedDuringTheRunClosesAfterIt)
{
    tcpFake.addReader(3).offlineRecords = {offlineRecord(3, 1, 1001, at(16, 8, 0, 0))};
    folder.tcpReader(3, tcpFake.tcpPort());
    load();
    window->show();
    bool visibleAfterClose = false;
    QObject::connect(&tcpFake, &FakeReader::frameReceived, window.get(), [&](const QByteArray &frame) {
        if (frame.mid(1, 2) != "DD")
            return;
        window->close();
        visibleAfterClose = window->isVisible();
    });
    window->cmdReceive->click();
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_EQ(lines(), steps(3, Stored));
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
}

} // namespace
