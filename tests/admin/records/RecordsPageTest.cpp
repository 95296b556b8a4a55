// The records page against the fake reader: the download into AccessDatas and the text
// files, the reader's count, the viewers, the backup with its purge and the delete-all.

#include "platform/text/DisplayDate.h"
#include "RecordsPageFixture.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "reader/link/AccessFileLock.h"
#include "tests/support/CaseName.h"
#include "tests/support/DiskFillsAfterCommit.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RawValues.h"
#include "tests/support/FileBytes.h"
#include "tests/support/HeldDatabase.h"
#include "tests/reader/link/LinkFixture.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "platform/db/LockWait.h"
#include "platform/db/Session.h"

#include <sqlite3.h>

#include <optional>

using platform::PromptAnswer;

namespace {

const QString Ask = QStringLiteral(
    "Cihaz No:  9 : Bu Cihazdan Offline Kayıtları Almak İstiyor musunuz?");
const QString StoppedMidway = QStringLiteral(
    "Offline Kayıtlar Alınamadı... Cihaz No:  9\r\nCihaz kayıtları gönderirken kesildi. Hiçbir "
    "kayıt kaydedilmedi, kayıtlar cihazda duruyor.");
const QString SentWithoutEnd = QStringLiteral(
    "Offline Kayıtlar Alınamadı... Cihaz No:  9\r\nCihaz, bildirdiği kayıt sayısından çok daha "
    "fazla veri gönderdi. Hiçbir kayıt kaydedilmedi, kayıtlar cihazda duruyor.");

QByteArray record(quint32 card, int passType, const QDateTime &time)
{
    // Written by reader 3: lines and rows carry the polled reader, 9.
    return testsupport::FakeOfflineStream::record(3, passType, card, time);
}

const QDateTime First(QDate(2024, 12, 14), QTime(8, 0, 0));

enum class Fault { None, CountOne, CountSilent, StreamNoEnd, StreamFlood, EraseSilent };

struct DownloadRow {
    const char *name;
    bool tick;       // chkClearRAM
    Fault fault;
    bool stored;     // every record a row and a line per file
    bool downloads;  // "DD" sent
    bool erases;     // "EM" sent
    const char *process;
};

using testsupport::PrintTo;

// A reader memory of a few thousand records: the first four are the cases of the user lookup
// (a card, a keypad code, an unknown card, the highest card), the rest unknown cards.
constexpr int StoredRecords = 3000;

struct Pass {
    quint32 card;
    int passType;
    QDateTime time;
    qint32 id; // FindUserID of the card
};

QList<Pass> readerMemory()
{
    QList<Pass> passes{{123, 1, First, 10},
                       {4321, 2, First.addSecs(61), 10},
                       {555, 1, First.addSecs(122), 0},
                       {4294967295u, 2, First.addSecs(183), 60000}};
    for (int i = int(passes.size()); i < StoredRecords; ++i)
        passes.append({quint32(100000 + i), 1 + i % 2, First.addSecs(61 * i), 0});
    return passes;
}

QString rowText(const Pass &pass)
{
    return QStringLiteral("%1,%2,9,%3,%4")
        .arg(pass.id)
        .arg(qint32(pass.card))
        .arg(pass.passType)
        .arg(pass.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// The lines of AccessFile.txt, or of AccessFile2.txt (the card's low 16 bits).
QByteArray fileLines(const QList<Pass> &passes, bool lowWord)
{
    QByteArray lines;
    for (const Pass &pass : passes)
        lines += "009," + QByteArray::number(lowWord ? pass.card & 0xFFFF : pass.card)
                              .rightJustified(10, '0')
            + "," + QByteArray::number(pass.passType) + ","
            + pass.time.toString(QStringLiteral("yyyy/MM/dd,hh:mm:ss")).toLatin1() + "\r\n";
    return lines;
}

class DownloadTest : public RecordsPageFixture,
                     public ::testing::WithParamInterface<std::tuple<DownloadRow, linktest::Via>> {
protected:
    void SetUp() override
    {
        RecordsPageFixture::SetUp();
        settings.serial = std::get<1>(GetParam()) == linktest::Via::Serial;
        addUser(10, 123, 4321);
        addUser(60000, -1, 77);
        for (const Pass &pass : passes)
            fake.reader(CurrentReader)->offlineRecords << record(pass.card, pass.passType, pass.time);
    }

    const QList<Pass> passes = readerMemory();
};

TEST_P(DownloadTest, Runs)
{
    const DownloadRow &row = std::get<0>(GetParam());
    page->chkClearRAM->setChecked(row.tick);
    switch (row.fault) {
    case Fault::CountOne:
        fake.reader(CurrentReader)->offlineRecords.clear();
        break;
    case Fault::CountSilent:
        fake.setFault("RC", testsupport::FakeFault::silence());
        break;
    case Fault::StreamNoEnd:
        // Half its records, then silence: no end reply.
        fake.setStreamer("DD", [](const testsupport::FakeFrame &, testsupport::FakeReaderState &state,
                                  const testsupport::FakeWriter &write) {
            QByteArray half;
            for (qsizetype i = 0; i < state.offlineRecords.size() / 2; ++i)
                half += state.offlineRecords.at(i) + '\r';
            write(half);
        });
        break;
    case Fault::StreamFlood:
        // Its records over and over, as fast as the line takes them, and never its end.
        streamer->setEndless(true);
        streamer->setGapMs(10);
        streamer->setChunkSizes({32768});
        break;
    case Fault::EraseSilent:
        fake.setFault("EM", testsupport::FakeFault::silence());
        break;
    case Fault::None:
        break;
    }
    const qint64 before = accessRows();
    page->setDownloadLimits({5000, 300});
    page->cmdReadData_Click();
    streamer->setEndless(false);

    EXPECT_EQ(prompt.shown.value(0), Ask);
    // A reader that stops in the middle of its records: the operator is told nothing was
    // kept and the reader still holds its records.
    // A reader that sends far more than it said it holds is not listened to to the end: the
    // link is closed.
    QStringList said;
    if (row.fault == Fault::StreamNoEnd)
        said << StoppedMidway;
    if (row.fault == Fault::StreamFlood)
        said << SentWithoutEnd;
    EXPECT_EQ(prompt.shown.mid(1), said);
    EXPECT_EQ(link->PortState(), row.fault == Fault::StreamFlood ? 2 : 1);
    EXPECT_EQ(fake.framesWith("RC"), QList<QByteArray>{"%RC009**\r"});
    EXPECT_EQ(fake.framesWith("DD").size(), row.downloads ? 1 : 0);
    EXPECT_EQ(fake.framesWith("EM").size(), row.erases ? 1 : 0);
    EXPECT_EQ(page->lblProcess->text(), QString::fromUtf8(row.process));
    EXPECT_EQ(lblStatus.text(), QString());
    EXPECT_FALSE(link->busy().isBusy());

    if (row.stored) {
        QStringList rows;
        for (const Pass &pass : passes)
            rows << rowText(pass);
        EXPECT_EQ(accessRowTexts(), rows);
        const QByteArray lines = fileLines(passes, false);
        const QByteArray lowLines = fileLines(passes, true);
        EXPECT_EQ(filebytes::readAll(folder.file("AccessFile.txt")), lines);
        EXPECT_EQ(filebytes::readAll(folder.file("AccessFile2.txt")), lowLines);
        EXPECT_EQ(filebytes::readAll(folder.file("Yedek/15-12-2024.txt")), lines);
        EXPECT_EQ(filebytes::readAll(folder.file("Yedek/15-12-2024_2.txt")), lowLines);
        EXPECT_EQ(data->AccessDatasRecordset.recordCount(), before + StoredRecords);
        EXPECT_GE(refreshRuns, 1);
    } else {
        EXPECT_EQ(accessRows(), before);
        EXPECT_FALSE(QFile::exists(folder.file("AccessFile.txt")));
    }
    // The reader keeps its records unless it was sent the erase.
    EXPECT_EQ(fake.reader(CurrentReader)->offlineRecords.isEmpty(),
              row.erases || row.fault == Fault::CountOne);
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, DownloadTest,
    ::testing::Combine(
        ::testing::Values(
            DownloadRow{"TickedErases", true, Fault::None, true, true, true,
                        "İşlem Tamamlandı, Offline Kayıtlar Silindi... Cihaz No:  9"},
            DownloadRow{"UntickedKeeps", false, Fault::None, true, true, false,
                        "İşlem Tamamlandı, Ancak Offline Kayıtlar Silinmedi!"},
            DownloadRow{"EraseNotAcknowledged", true, Fault::EraseSilent, true, true, true,
                        "İşlem Tamamalandı, Fakat Offline Kayıtlar Silinirken Hata Oluştu! Cihaz No:  9"},
            DownloadRow{"CountOneMeansNone", true, Fault::CountOne, false, false, false,
                        "Kayıt Bulunamadı... Cihaz No:  9"},
            DownloadRow{"CountSilent", true, Fault::CountSilent, false, false, false,
                        "Kayıt Bulunamadı... Cihaz No:  9"},
            DownloadRow{"IncompleteStoresNothing", true, Fault::StreamNoEnd, false, true, false,
                        "Offline Kayıtlar Alınamadı... Cihaz No:  9"},
            DownloadRow{"EndlessStreamStoresNothing", true, Fault::StreamFlood, false, true, false,
                        "Offline Kayıtlar Alınamadı... Cihaz No:  9"}),
        ::testing::Values(linktest::Via::Serial, linktest::Via::Tcp)),
    linktest::rowViaName);

TEST_F(RecordsPageFixture, DownloadNotConfirmed)
{
    prompt.answer(PromptAnswer::No);
    page->lblProcess->setText(QStringLiteral("old"));
    page->cmdReadData_Click();
    EXPECT_EQ(prompt.shown, QStringList{Ask});
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_EQ(connectRuns, 0);
    EXPECT_EQ(page->lblProcess->text(), QString());
}

TEST_F(RecordsPageFixture, DownloadRefusesReaderZero)
{
    currentDevice = 0;
    page->cmdReadData_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Mevcut Cihaz ID hatalı, 1-255 arası bir sayı giriniz!"));
    EXPECT_TRUE(fake.framesWith("RC").isEmpty());
    EXPECT_FALSE(link->busy().isBusy());
}

// The serial line shared with another program that reads from it: a record the reader sent
// never arrives, though the end marker does. Nothing is stored, the reader is not erased and
// the operator is told why.
TEST_F(RecordsPageFixture, ARecordThatNeverArrivesStoresNothingErasesNothing)
{
    settings.serial = true;
    fake.reader(CurrentReader)->offlineRecords = {record(1, 1, First), record(2, 1, First),
                                                  record(3, 1, First)};
    fake.setStreamer("DD", [](const testsupport::FakeFrame &frame, testsupport::FakeReaderState &state,
                              const testsupport::FakeWriter &write) {
        write(state.offlineRecords.at(0) + '\r' + state.offlineRecords.at(2) + "\r$FD" + frame.device
              + "**\r");
    });
    const qint64 before = accessRows();
    page->cmdReadData_Click();
    EXPECT_EQ(prompt.shown.mid(1),
              QStringList{"Offline Kayıtlar Alınamadı... Cihaz No:  9\r\nCihazdan, bildirdiği kayıt "
                          "sayısından az kayıt alındı. Hiçbir kayıt kaydedilmedi, kayıtlar cihazda duruyor."});
    EXPECT_EQ(page->lblProcess->text(), "Offline Kayıtlar Alınamadı... Cihaz No:  9");
    EXPECT_EQ(accessRows(), before);
    EXPECT_FALSE(QFile::exists(folder.file("AccessFile.txt")));
    EXPECT_TRUE(fake.framesWith("EM").isEmpty());
    EXPECT_EQ(fake.reader(CurrentReader)->offlineRecords.size(), 3);
}

// A row the database refuses half-way: no row of the download stays, the reader keeps its
// records, and the result line says the records were not stored.
TEST_F(RecordsPageFixture, RefusedRowStoresNothingErasesNothing)
{
    fake.reader(CurrentReader)->offlineRecords = {record(1, 1, First), record(2, 1, First),
                                                  record(3, 1, First)};
    {
        // Another program's rule on the table refuses card 2.
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(data->databasePath()).constData(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw,
                               "CREATE TRIGGER refuse BEFORE INSERT ON AccessDatas WHEN "
                               "NEW.\"Kart ID\" = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    page->cmdReadData_Click();
    EXPECT_EQ(accessRows(), 0);
    EXPECT_TRUE(fake.framesWith("EM").isEmpty());
    EXPECT_EQ(fake.reader(CurrentReader)->offlineRecords.size(), 3);
    // The reason in the interface language, not the database engine's text.
    EXPECT_EQ(page->lblProcess->text(),
              QStringLiteral("Offline Kayıtlar Veritabanına Kaydedilemedi... Cihaz No:  9 "
                             "(Beklenmeyen bir veritabanı hatası oluştu)"));
    // Not a line of the refused download is in the files: a second try writes each once.
    for (const char *name : {"AccessFile.txt", "AccessFile2.txt", "Yedek/15-12-2024.txt"})
        EXPECT_TRUE(filebytes::readAll(folder.file(name)).isEmpty()) << name;
}

// A record of a reset clock and one cut short among good ones: the good ones are stored, the
// two are kept as the reader sent them, the operator is told how many and where, and only then
// is the reader erased.
TEST_F(RecordsPageFixture, RecordsThatDoNotDecodeAreKeptBeforeTheErase)
{
    const QByteArray resetClock = "$DD0031000000077000000000000**";
    const QByteArray cutShort = "$DD00310000000";
    fake.reader(CurrentReader)->offlineRecords = {record(1, 1, First), resetClock, cutShort,
                                                  record(2, 1, First.addSecs(1))};
    page->cmdReadData_Click();

    EXPECT_EQ(accessRows(), 2);
    EXPECT_EQ(filebytes::readAll(folder.file("AccessFileUnread.txt")),
              "009,2024/12/15,10:30:05," + resetClock + "\r\n009,2024/12/15,10:30:05," + cutShort
                  + "\r\n");
    EXPECT_EQ(filebytes::readAll(folder.file("AccessFile.txt")).count("\r\n"), 2);
    EXPECT_EQ(fake.framesWith("EM").size(), 1);
    EXPECT_EQ(prompt.last(),
              QStringLiteral("Kayıt olarak okunamayan bölüm sayısı: 2. Cihazın gönderdiği haliyle "
                             "saklandığı dosya: ")
                  + QDir::toNativeSeparators(folder.file("AccessFileUnread.txt")));
    EXPECT_EQ(page->lblProcess->text(),
              QStringLiteral("İşlem Tamamlandı, Offline Kayıtlar Silindi... Cihaz No:  9"));
}

// Where the unread text cannot be kept, nothing is stored and the reader keeps everything.
TEST_F(RecordsPageFixture, UnreadTextThatCannotBeKeptStopsTheErase)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("AccessFileUnread.txt")));
    fake.reader(CurrentReader)->offlineRecords = {record(1, 1, First),
                                                  "$DD0031000000077000000000000**"};
    page->cmdReadData_Click();

    EXPECT_EQ(accessRows(), 0);
    EXPECT_TRUE(filebytes::readAll(folder.file("AccessFile.txt")).isEmpty());
    EXPECT_TRUE(fake.framesWith("EM").isEmpty());
    EXPECT_EQ(fake.reader(CurrentReader)->offlineRecords.size(), 2);
    EXPECT_EQ(page->lblProcess->text(),
              QStringLiteral("Offline Kayıtlar Veritabanına Kaydedilemedi... Cihaz No:  9 (Okunamayan "
                             "kayıtlar AccessFileUnread.txt dosyasına yazılamadı: ")
                  + folder.file("AccessFileUnread.txt") + QStringLiteral(" (Beklenmeyen bir dosya hatası oluştu))"));
}

// The reader refuses the erase and keeps its records; it stores one pass more before the next
// download, which stores that one only, says so, and erases: each record is once in the table
// and in every file.
TEST_F(RecordsPageFixture, RecordsTheReaderKeptAreNotStoredTwice)
{
    fake.reader(CurrentReader)->offlineRecords = {record(1, 1, First), record(2, 2, First.addSecs(1)),
                                                  record(3, 1, First.addSecs(2))};
    fake.setFault("EM", testsupport::FakeFault::refuse().once());
    page->cmdReadData_Click();
    EXPECT_EQ(page->lblProcess->text(),
              QStringLiteral("İşlem Tamamalandı, Fakat Offline Kayıtlar Silinirken Hata Oluştu! Cihaz No:  9"));
    EXPECT_EQ(fake.reader(CurrentReader)->offlineRecords.size(), 3);

    fake.reader(CurrentReader)->offlineRecords << record(4, 2, First.addSecs(3));
    page->cmdReadData_Click();
    EXPECT_EQ(page->lblProcess->text(),
              QStringLiteral("İşlem Tamamlandı, Offline Kayıtlar Silindi... Cihaz No:  9 (Zaten kayıtlı olduğu "
                             "için eklenmeyen kayıt sayısı: 3)"));
    EXPECT_EQ(accessRowTexts(), (QStringList{"0,1,9,1,2024-12-14 08:00:00", "0,2,9,2,2024-12-14 08:00:01",
                                             "0,3,9,1,2024-12-14 08:00:02", "0,4,9,2,2024-12-14 08:00:03"}));
    for (const char *name : {"AccessFile.txt", "AccessFile2.txt", "Yedek/15-12-2024.txt", "Yedek/15-12-2024_2.txt"})
        EXPECT_EQ(filebytes::readAll(folder.file(name)),
                  "009,0000000001,1,2024/12/14,08:00:00\r\n009,0000000002,2,2024/12/14,08:00:01\r\n"
                  "009,0000000003,1,2024/12/14,08:00:02\r\n009,0000000004,2,2024/12/14,08:00:03\r\n")
            << name;
    EXPECT_TRUE(fake.reader(CurrentReader)->offlineRecords.isEmpty());
}

// The erase of a download of 500 records is refused; the operator deletes every record of the
// database and downloads again: the reader's records were stored once, are not added again,
// and the result line says how many.
TEST_F(RecordsPageFixture, RecordsStoredOnceAreNotAddedAgainAndTheResultSaysHowMany)
{
    constexpr int Records = 500;
    for (int i = 0; i < Records; ++i)
        fake.reader(CurrentReader)->offlineRecords << record(quint32(1000 + i), 1, First.addSecs(i));
    fake.setFault("EM", testsupport::FakeFault::refuse().once());
    page->cmdReadData->click();
    ASSERT_EQ(accessRows(), Records);
    page->cmdDeleteLogs->click();
    ASSERT_EQ(accessRows(), 0);
    prompt.shown.clear();

    page->cmdReadData->click();

    EXPECT_EQ(page->lblProcess->text(),
              QStringLiteral("İşlem Tamamlandı, Offline Kayıtlar Silindi... Cihaz No:  9 (Zaten kayıtlı olduğu "
                             "için eklenmeyen kayıt sayısı: 500)"));
    EXPECT_EQ(prompt.shown, QStringList{Ask});
    EXPECT_EQ(accessRows(), 0);
    EXPECT_EQ(fake.framesWith("EM").size(), 2);
    EXPECT_TRUE(fake.reader(CurrentReader)->offlineRecords.isEmpty());
    EXPECT_EQ(filebytes::readAll(folder.file("AccessFile.txt")).count("\r\n"), Records);
}

// The disk fills after the rows of a download were committed, while its lines are written:
// the lines are cut back, the rows and the kept download cannot be taken out again and stay,
// the reader is not erased, and the result line says so, naming the text file and why. The
// next download, with room again, writes those lines once, adds none of the records again
// and erases the reader.
TEST_F(RecordsPageFixture, ADiskThatFillsWhileTheLinesAreWrittenKeepsTheRowsAndNamesTheFile)
{
    const QList<Pass> passes = readerMemory();
    for (const Pass &pass : passes)
        fake.reader(CurrentReader)->offlineRecords << record(pass.card, pass.passType, pass.time);
    addUser(10, 123, 4321);
    addUser(60000, -1, 77);
    {
        testsupport::DiskFillsAfterCommit disk(data->databasePath(), 0);
        page->cmdReadData->click();
        ASSERT_TRUE(disk.filled());
    }

    EXPECT_EQ(page->lblProcess->text(),
              QStringLiteral("Offline Kayıtlar Veritabanına Kaydedildi, Geçiş kayıt dosyalarına yazılamadı: ")
                  + folder.file("AccessFile.txt")
                  + QStringLiteral(" (Diskte yer kalmadı)... Cihaz No:  9. Kayıtlar cihazda duruyor, satırları "
                                   "bir sonraki alımda yazılacak"));
    EXPECT_EQ(accessRows(), StoredRecords);
    EXPECT_EQ(data->AccessDatasRecordset.recordCount(), StoredRecords);
    for (const char *name : {"AccessFile.txt", "AccessFile2.txt", "Yedek/15-12-2024.txt", "Yedek/15-12-2024_2.txt"})
        EXPECT_TRUE(filebytes::readAll(folder.file(name)).isEmpty()) << name;
    EXPECT_TRUE(fake.framesWith("EM").isEmpty());
    EXPECT_EQ(fake.reader(CurrentReader)->offlineRecords.size(), StoredRecords);

    page->cmdReadData->click();

    EXPECT_EQ(page->lblProcess->text(),
              QStringLiteral("İşlem Tamamlandı, Offline Kayıtlar Silindi... Cihaz No:  9 (Zaten kayıtlı olduğu "
                             "için eklenmeyen kayıt sayısı: %1)")
                  .arg(StoredRecords));
    QStringList rows;
    for (const Pass &pass : passes)
        rows << rowText(pass);
    EXPECT_EQ(accessRowTexts(), rows);
    EXPECT_EQ(filebytes::readAll(folder.file("AccessFile.txt")), fileLines(passes, false));
    EXPECT_EQ(filebytes::readAll(folder.file("AccessFile2.txt")), fileLines(passes, true));
    EXPECT_EQ(filebytes::readAll(folder.file("Yedek/15-12-2024.txt")), fileLines(passes, false));
    EXPECT_EQ(filebytes::readAll(folder.file("Yedek/15-12-2024_2.txt")), fileLines(passes, true));
    EXPECT_EQ(fake.framesWith("EM").size(), 1);
    EXPECT_TRUE(fake.reader(CurrentReader)->offlineRecords.isEmpty());
}

// Another program holds the text files for the whole wait: nothing is stored, the reader keeps
// its records and the result line says why.
TEST_F(RecordsPageFixture, TextFilesHeldByAnotherProgramStoreNothing)
{
    fake.reader(CurrentReader)->offlineRecords = {record(1, 1, First)};
    reader::AccessFileLock other(folder.path());
    ASSERT_EQ(other.acquire(0), reader::AccessFileLock::Result::Held);
    page->setFileWaitMs(2000);
    page->cmdReadData_Click();
    EXPECT_EQ(page->lblProcess->text(),
              QStringLiteral("Offline Kayıtlar Veritabanına Kaydedilemedi... Cihaz No:  9 (Geçiş kayıt "
                             "dosyaları başka bir programın kullanımında)"));
    EXPECT_EQ(accessRows(), 0);
    EXPECT_TRUE(fake.framesWith("EM").isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file("AccessFile.txt")));
}

// Operators with view rights only cannot start what changes the reader or the database.
TEST_F(RecordsPageFixture, ViewOnlyOperator)
{
    page->setFullRights(false);
    EXPECT_FALSE(page->cmdReadData->isEnabled());
    EXPECT_FALSE(page->cmdBackup->isEnabled());
    EXPECT_FALSE(page->cmdDeleteLogs->isEnabled());
    EXPECT_TRUE(page->cmdReadCounter->isEnabled());
    addAccessRow(1, First);
    page->cmdReadData_Click();
    page->cmdDeleteLogs_Click();
    page->cmdBackup_Click();
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_EQ(accessRows(), 1);
}

// ---- The reader's count ----

struct CountRow {
    const char *name;
    QByteArray reply; // empty: silence
    QString shown;
    bool message;
};

class ReadCounterTest : public RecordsPageFixture, public ::testing::WithParamInterface<CountRow> {};

TEST_P(ReadCounterTest, Shows)
{
    const CountRow &row = GetParam();
    page->lblRecordCounter->setText(QStringLiteral("5"));
    fake.setFault("RC", row.reply.isEmpty() ? testsupport::FakeFault::silence()
                                            : testsupport::FakeFault::reply(row.reply));
    page->cmdReadCounter_Click();
    // The page's reader (txtOldID), not the current one.
    EXPECT_EQ(fake.framesWith("RC"), QList<QByteArray>{"%RC007**\r"});
    EXPECT_EQ(page->lblRecordCounter->text(), row.shown);
    EXPECT_EQ(prompt.shown, row.message ? QStringList{QStringLiteral("Kayıt sayısı alınamadı")}
                                        : QStringList{});
    EXPECT_FALSE(link->busy().isBusy());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ReadCounterTest,
    ::testing::Values(CountRow{"OneMeansNone", "$RC007000001**\r", "0", false},
                      CountRow{"Count40000", "$RC007040001**\r", "40000", false},
                      CountRow{"Silent", "", "", true},
                      CountRow{"NotANumber", "$RC007ABCDEF**\r", "", true}),
    testsupport::caseName);

// ---- The viewers ----

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

TEST_F(RecordsPageFixture, ViewersOpenTheFilesWithTheDesktop)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    page->cmdOpenFile_Click();
    page->cmdOpenFile2_Click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(catcher.urls, (QList<QUrl>{QUrl::fromLocalFile(folder.file("AccessFile.txt")),
                                         QUrl::fromLocalFile(folder.file("AccessFile2.txt"))}));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(RecordsPageFixture, AViewerThatCannotStartIsSaid)
{
    QList<QUrl> asked;
    page->setFileOpener([&asked](const QUrl &file) {
        asked << file;
        return false;
    });
    page->cmdOpenFile2_Click();
    EXPECT_EQ(asked, QList<QUrl>{QUrl::fromLocalFile(folder.file("AccessFile2.txt"))});
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Dosyayı açacak bir program bulunamadı: ")
                                        + QDir::toNativeSeparators(folder.file("AccessFile2.txt"))});
}

// ---- Backup, purge, delete-all ----

const QString BackupName = QStringLiteral("Yedek-01_12_2024 - 103005.mdb");

class BackupTest : public RecordsPageFixture {
protected:
    void SetUp() override
    {
        RecordsPageFixture::SetUp();
        addAccessRow(1, QDateTime(QDate(2024, 11, 30), QTime(12, 0, 0)));
        addAccessRow(2, QDateTime(QDate(2024, 12, 1), QTime(0, 0, 0)));
        addAccessRow(3, QDateTime(QDate(2024, 12, 1), QTime(23, 59, 59)));
        addAccessRow(4, QDateTime(QDate(2024, 12, 2), QTime(0, 0, 0)));
        addAccessRow(5, QDateTime(QDate(2024, 12, 15), QTime(9, 0, 0)));
    }

    QStringList cards()
    {
        QStringList list;
        for (const QString &row : accessRowTexts())
            list << row.section(QLatin1Char(','), 1, 1);
        return list;
    }

    qint64 rowsIn(const QString &path)
    {
        platform::db::Connection copy;
        if (!copy.open(path))
            return -1;
        platform::db::Recordset rs;
        rs.open(copy, QStringLiteral("Select * From AccessDatas"));
        return rs.recordCount();
    }
};

TEST_F(BackupTest, CopiesThenPurgesToDayOne)
{
    EXPECT_EQ(RecordsPage::backupFileName(clock.now()), BackupName);
    page->cmdBackup_Click();
    ASSERT_EQ(prompt.shown.size(), 3);
    EXPECT_EQ(prompt.shown[0],
              QStringLiteral("MEVCUT GEÇİŞ VERİLERİ ")
                  + platform::DisplayDateTime(QDateTime(QDate(2024, 12, 1), QTime(23, 59, 59)))
                  + QStringLiteral(" TARİHİNDEN ÖNCEKİ KISMI \r\n'")
                  + QDir::toNativeSeparators(folder.file("Yedek"))
                  + QStringLiteral("' KLASÖRÜNDE \r\n'") + BackupName
                  + QStringLiteral("' VERİTABANI DOSYASINA KAYDEDİLECEKTİR!!! "));
    EXPECT_EQ(prompt.shown[1], QString(25, ' ') + QStringLiteral("ONAYLIYOR MUSUNUZ?"));
    EXPECT_EQ(prompt.shown[2], QStringLiteral("Yedekleme işlemi tamamlandı"));
    EXPECT_EQ(cards(), (QStringList{"4", "5"}));
    EXPECT_EQ(rowsIn(folder.file("Yedek/" + BackupName)), 5);
    EXPECT_EQ(QFile::permissions(folder.file("Yedek/" + BackupName)) & 0x0077, 0);
    EXPECT_EQ(data->AccessDatasRecordset.recordCount(), 2);
    EXPECT_FALSE(link->busy().isBusy());
}

// On day 1 itself the whole day goes.
TEST_F(BackupTest, OnDayOne)
{
    clock.setNow(QDateTime(QDate(2024, 12, 1), QTime(7, 0, 0)));
    page->cmdBackup_Click();
    EXPECT_EQ(cards(), (QStringList{"4", "5"}));
    EXPECT_TRUE(QFile::exists(folder.file("Yedek/Yedek-01_12_2024 - 070000.mdb")));
}

struct RefusedBackupRow {
    const char *name;
    PromptAnswer first;
    PromptAnswer second;
};

class BackupNotConfirmedTest : public BackupTest,
                               public ::testing::WithParamInterface<RefusedBackupRow> {};

TEST_P(BackupNotConfirmedTest, NothingHappens)
{
    prompt.answer(GetParam().first);
    prompt.answer(GetParam().second);
    page->cmdBackup_Click();
    EXPECT_EQ(accessRows(), 5);
    EXPECT_TRUE(QDir(folder.file("Yedek")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BackupNotConfirmedTest,
    ::testing::Values(RefusedBackupRow{"FirstNo", PromptAnswer::No, PromptAnswer::Yes},
                      RefusedBackupRow{"FirstCancel", PromptAnswer::Cancel, PromptAnswer::Yes},
                      RefusedBackupRow{"SecondNo", PromptAnswer::Yes, PromptAnswer::No},
                      RefusedBackupRow{"SecondCancel", PromptAnswer::Yes, PromptAnswer::Cancel}),
    testsupport::caseName);

TEST_F(BackupTest, WithoutYedekNothingIsDeleted)
{
    ASSERT_TRUE(QDir(folder.file("Yedek")).removeRecursively());
    page->cmdBackup_Click();
    EXPECT_EQ(accessRows(), 5);
    EXPECT_EQ(prompt.last(), QStringLiteral("Yedekleme işlemi yapılamadı: Klasör bulunamadı: ")
                                 + QDir::toNativeSeparators(folder.file("Yedek")));
    EXPECT_FALSE(QDir(folder.path()).exists(QStringLiteral("Yedek")));
    EXPECT_FALSE(link->busy().isBusy());
}

// A second backup in the same second keeps the first file as it is and deletes nothing.
TEST_F(BackupTest, ExistingBackupIsNeverOverwritten)
{
    ASSERT_TRUE(filebytes::writeAll(folder.file("Yedek/" + BackupName), "earlier backup"));
    page->cmdBackup_Click();
    EXPECT_EQ(filebytes::readAll(folder.file("Yedek/" + BackupName)), "earlier backup");
    EXPECT_EQ(accessRows(), 5);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("Yedekleme işlemi yapılamadı: ")));
    EXPECT_EQ(QDir(folder.file("Yedek")).entryList(QDir::Files), QStringList{BackupName});
}

struct DeleteRow {
    const char *name;
    QList<PromptAnswer> answers;
    bool deletes;
};

class DeleteAllTest : public BackupTest, public ::testing::WithParamInterface<DeleteRow> {};

TEST_P(DeleteAllTest, AsksTwice)
{
    for (PromptAnswer a : GetParam().answers)
        prompt.answer(a);
    page->cmdDeleteLogs_Click();
    EXPECT_EQ(prompt.shown.value(0),
              QStringLiteral("Tüm geçiş verilerini silmek istiyor musunuz? \r\nUYARI: Bu işlem geri "
                             "alınamaz!!!"));
    if (GetParam().answers.first() == PromptAnswer::Yes) {
        EXPECT_EQ(prompt.shown.value(1), QString(33, ' ') + QStringLiteral("ONAYLAYINIZ !!!"));
    }
    // Both questions offer "Hayır" as the default answer.
    for (const platform::PromptButtons buttons : prompt.asked)
        EXPECT_TRUE(platform::safeDefault(buttons));
    EXPECT_EQ(accessRows(), GetParam().deletes ? 0 : 5);
    if (GetParam().deletes) {
        EXPECT_EQ(data->AccessDatasRecordset.recordCount(), 0);
    }
}

// Another program (the collector) holds the database while the backup purges.
class BackupMeetsALockTest : public BackupTest {
protected:
    void SetUp() override
    {
        BackupTest::SetUp();
        ASSERT_TRUE(collector.open(data->databasePath()));
        ASSERT_TRUE(collector.beginTrans());
        ASSERT_EQ(collector.execute(QStringLiteral("Delete * From AccessDatas Where [Kart ID] = 5")), 1);
    }
    void TearDown() override
    {
        platform::db::Session::setBusyTimeoutMs(kDefaultWait);
        if (collector.inTransaction())
            collector.rollbackTrans();
        BackupTest::TearDown();
    }
    const int kDefaultWait = platform::db::Session::busyTimeoutMs();
    platform::db::Connection collector;
};

TEST_F(BackupMeetsALockTest, ThePurgeWaitsForTheOtherProgramsStore)
{
    int told = 0;
    const platform::db::LockWait::Observe observe([this, &told](int waitedMs) {
        ++told;
        if (waitedMs >= 0 && collector.inTransaction())
            collector.commitTrans();
    });
    page->cmdBackup_Click();
    EXPECT_GT(told, 0);
    EXPECT_EQ(prompt.last(), QStringLiteral("Yedekleme işlemi tamamlandı"));
    EXPECT_EQ(cards(), QStringList{"4"});
}

TEST_F(BackupMeetsALockTest, APurgeThatStillMeetsTheLockIsSaidAndTheCopyKept)
{
    platform::db::Session::setBusyTimeoutMs(200);
    page->cmdBackup_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Yedek alındı, ancak eski geçiş verileri silinemedi: "
                                            "Veritabanı başka bir program tarafından kullanılıyor"));
    EXPECT_FALSE(prompt.shown.contains(QStringLiteral("Yedekleme işlemi tamamlandı")));
    EXPECT_EQ(rowsIn(folder.file("Yedek/" + BackupName)), 5);
    collector.rollbackTrans();
    EXPECT_EQ(accessRows(), 5);
    EXPECT_FALSE(link->busy().isBusy());
}

TEST_F(BackupMeetsALockTest, ADeleteAllThatStillMeetsTheLockIsSaid)
{
    platform::db::Session::setBusyTimeoutMs(200);
    prompt.answer(PromptAnswer::Yes);
    prompt.answer(PromptAnswer::Yes);
    page->cmdDeleteLogs_Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Geçiş verileri silinemedi: "
                                            "Veritabanı başka bir program tarafından kullanılıyor"));
    collector.rollbackTrans();
    EXPECT_EQ(accessRows(), 5);
}

// The backup and the delete-all wait for another program's lock, which is let go only once the
// window has painted meanwhile: the status line counts while they wait, the window stays busy,
// and each then ends as usual with the status line as it was.
TEST_F(BackupTest, WindowPaintsWhileTheBackupOrTheDeleteWaits)
{
    const struct {
        const char *name;
        std::function<void()> run;
        QStringList cardsLeft;
        QString lastMessage;
    } cases[] = {
        {"backup", [this] { page->cmdBackup_Click(); }, {"4", "5"}, QStringLiteral("Yedekleme işlemi tamamlandı")},
        {"delete-all",
         [this] {
             prompt.answer(PromptAnswer::Yes);
             prompt.answer(PromptAnswer::Yes);
             page->cmdDeleteLogs_Click();
         },
         {},
         QString(33, ' ') + QStringLiteral("ONAYLAYINIZ !!!")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::BusyTimeout wait(5000);
        lblStatus.setText(QStringLiteral("before"));
        lblStatus.show();
        testsupport::HeldDatabase other(data->databasePath());
        ASSERT_TRUE(other.held());
        QStringList statusWhileHeld;
        bool busyWhileHeld = false;
        testsupport::PaintWatch painted([&](QWidget *) {
            if (!other.held())
                return;
            statusWhileHeld << lblStatus.text();
            busyWhileHeld = link->busy().isBusy();
            other.release();
        });
        painted.watch(&lblStatus);

        c.run();

        EXPECT_EQ(statusWhileHeld, QStringList{"BEKLEYİNİZ... 0"});
        EXPECT_TRUE(busyWhileHeld);
        EXPECT_EQ(prompt.last(), c.lastMessage);
        EXPECT_EQ(cards(), c.cardsLeft);
        EXPECT_EQ(data->AccessDatasRecordset.recordCount(), c.cardsLeft.size());
        EXPECT_EQ(lblStatus.text(), QStringLiteral("before"));
        EXPECT_FALSE(link->busy().isBusy());
    }
    EXPECT_EQ(rowsIn(folder.file("Yedek/" + BackupName)), 5);
}

// A year of records as a site writes them: cards in the order people come, so the card and user
// indexes are scattered, and more rows before the cutoff than a few.
class LargeBackupTest : public BackupTest {
protected:
    static constexpr int OldRows = 12000;

    void SetUp() override
    {
        BackupTest::SetUp();
        ASSERT_EQ(value(data->databasePath(),
                        "INSERT INTO AccessDatas (ID, \"Kart ID\", \"Cihaz ID\", \"Gecis Tipi\", Tarih) "
                        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 12000) "
                        "SELECT x * 7919 % 6000, 1000000 + x * 7919 % 6000, 1, 1, "
                        "strftime('%Y-%m-%d %H:%M:%S', '2024-11-01', '+' || x || ' minutes') FROM n"),
                  QString());
        indexesBefore = indexes(data->databasePath());
        ASSERT_TRUE(indexesBefore.contains(QStringLiteral("AccessDatasKartID")));
    }
    void TearDown() override
    {
        platform::db::Session::setBusyTimeoutMs(kDefaultWait);
        full.reset();
        BackupTest::TearDown();
    }

    static QString value(const QString &path, const char *sql) { return testsupport::rawValues(path, sql); }
    static QString indexes(const QString &path) { return testsupport::rawIndexes(path); }
    QString copyPath() { return folder.file("Yedek/" + BackupName); }

    // Another program (the collector) stores card 77, passed on 20 November, in a transaction
    // of its own: the copy is made without it and the purge waits for it. It is committed the
    // first time the window hears of the wait, and then disk fills when fillDisk is set.
    void storeDuringTheBackup(bool fillDisk)
    {
        ASSERT_TRUE(collector.open(data->databasePath()));
        ASSERT_TRUE(collector.beginTrans());
        ASSERT_EQ(collector.execute(QStringLiteral("INSERT INTO AccessDatas (ID, [Kart ID], [Cihaz ID], "
                                                   "[Gecis Tipi], Tarih) VALUES (0, 77, 3, 1, ?)"),
                                    {QDateTime(QDate(2024, 11, 20), QTime(10, 0, 0))}),
                  1);
        observe.emplace([this, fillDisk](int) {
            if (!collector.inTransaction())
                return;
            ASSERT_TRUE(collector.commitTrans());
            if (fillDisk)
                full.emplace(64 * 1024);
        });
        page->cmdBackup->click();
        full.reset();
    }

    const int kDefaultWait = platform::db::Session::busyTimeoutMs();
    QString indexesBefore;
    platform::db::Connection collector;
    std::optional<platform::db::LockWait::Observe> observe;
    std::optional<testsupport::FileSizeLimit> full;
};

// The button's backup of more rows than a few: the copy holds every row, the rows after the
// cutoff stay, and the indexes are there afterwards exactly as before.
TEST_F(LargeBackupTest, PurgesWhatTheCopyHoldsAndKeepsTheIndexes)
{
    page->cmdBackup->click();
    EXPECT_EQ(prompt.last(), QStringLiteral("Yedekleme işlemi tamamlandı"));
    EXPECT_EQ(cards(), (QStringList{"4", "5"}));
    EXPECT_EQ(rowsIn(copyPath()), OldRows + 5);
    EXPECT_EQ(indexes(data->databasePath()), indexesBefore);
    EXPECT_EQ(indexes(copyPath()), indexesBefore);
    EXPECT_EQ(value(data->databasePath(), "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_EQ(data->AccessDatasRecordset.recordCount(), 2);
}

// A record another program stores between the copy and the purge is not in the copy: it stays
// in the table, however old its pass.
TEST_F(LargeBackupTest, ARowStoredAfterTheCopyIsNotPurged)
{
    storeDuringTheBackup(false);
    EXPECT_EQ(prompt.last(), QStringLiteral("Yedekleme işlemi tamamlandı"));
    EXPECT_EQ(cards(), (QStringList{"4", "5", "77"}));
    EXPECT_EQ(rowsIn(copyPath()), OldRows + 5);
    EXPECT_EQ(value(copyPath(), "SELECT COUNT(*) FROM AccessDatas WHERE \"Kart ID\" = 77"), QStringLiteral("0"));
}

// The disk fills once the copy is made: the purge is rolled back whole and said, the table and
// its indexes stay as they were, and the copy is kept.
TEST_F(LargeBackupTest, AFullDiskInThePurgeLeavesTableAndIndexes)
{
    storeDuringTheBackup(true);
    EXPECT_EQ(prompt.last(), QStringLiteral("Yedek alındı, ancak eski geçiş verileri silinemedi: Diskte yer kalmadı"));
    EXPECT_FALSE(prompt.shown.contains(QStringLiteral("Yedekleme işlemi tamamlandı")));
    EXPECT_EQ(rowsIn(copyPath()), OldRows + 5);
    EXPECT_EQ(accessRows(), OldRows + 6);
    EXPECT_EQ(indexes(data->databasePath()), indexesBefore);
    EXPECT_EQ(value(data->databasePath(), "PRAGMA integrity_check"), QStringLiteral("ok"));
    EXPECT_FALSE(link->busy().isBusy());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeleteAllTest,
    ::testing::Values(DeleteRow{"YesYes", {PromptAnswer::Yes, PromptAnswer::Yes}, true},
                      DeleteRow{"YesNo", {PromptAnswer::Yes, PromptAnswer::No}, false},
                      DeleteRow{"No", {PromptAnswer::No}, false},
                      DeleteRow{"Cancel", {PromptAnswer::Cancel}, false}),
    testsupport::caseName);

} // namespace

#include "RecordsPageTest.moc"
