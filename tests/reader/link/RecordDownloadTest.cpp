// The shared download sequence against the fake reader: count, download, store, unread text,
// lines and the erase only after a complete download whose records were all kept, each once.

#include "LinkFixture.h"
#include "OfflinePasses.h"

#include "reader/link/AccessFileLock.h"
#include "reader/link/AccessRecordFiles.h"
#include "reader/link/JobLoop.h"
#include "reader/link/ReaderLock.h"
#include "reader/link/RecordDownload.h"
#include "reader/link/UnreadRecordFile.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace linktest {
namespace {

using reader::RecordDownload;
using reader::RecordDownloadRequest;
using reader::RecordDownloadResult;
using Outcome = RecordDownloadResult::Outcome;
using Stage = RecordDownload::Stage;

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A store in memory, with its kept downloads, that can refuse a record or the commit.
struct MemorySink {
    struct Row {
        qint16 device;
        qint32 card;
        qint16 passType;
        QDateTime time;
    };
    QList<Row> pending;
    QList<Row> kept;
    qsizetype lastCommit = 0; // rows of the last commit
    QList<StoredDownload> journal;
    QList<StoredDownload> pendingJournal;
    QList<qint16> pendingDrops;
    qint64 lastKept = 0;
    qint64 nextId = 1;
    bool open = false;
    int begins = 0;
    int rollbacks = 0;
    int undos = 0;
    int refuseAt = -1; // the add that fails (1-based)
    bool refuseCommit = false;

    bool begin()
    {
        ++begins;
        pending.clear();
        pendingJournal.clear();
        pendingDrops.clear();
        open = true;
        return true;
    }
    bool add(qint16 device, qint32 card, qint16 passType, const QDate &date, const QTime &time)
    {
        if (pending.size() + 1 == refuseAt)
            return false;
        pending.append({device, card, passType, QDateTime(date, time)});
        return true;
    }
    bool keep(StoredDownload &download)
    {
        download.id = nextId++;
        pendingJournal.append(download);
        return true;
    }
    bool commit()
    {
        if (refuseCommit) {
            rollback();
            return false;
        }
        for (const qint16 device : std::as_const(pendingDrops))
            journal.removeIf([device](const StoredDownload &d) { return d.device == device; });
        journal += pendingJournal;
        lastKept = pendingJournal.isEmpty() ? 0 : pendingJournal.last().id;
        kept += pending;
        lastCommit = pending.size();
        pending.clear();
        pendingJournal.clear();
        open = false;
        return true;
    }
    bool undo()
    {
        ++undos;
        kept.resize(kept.size() - lastCommit);
        lastCommit = 0;
        drop(lastKept);
        return true;
    }
    void rollback()
    {
        ++rollbacks;
        pending.clear();
        pendingJournal.clear();
        open = false;
    }
    bool unwritten(QList<StoredDownload> &downloads)
    {
        downloads.clear();
        for (const StoredDownload &d : std::as_const(journal))
            if (!d.linesWritten)
                downloads << d;
        return true;
    }
    bool held(qint16 device, QList<StoredDownload> &downloads)
    {
        downloads.clear();
        for (const StoredDownload &d : std::as_const(journal))
            if (d.device == device && d.erase)
                downloads << d;
        return true;
    }
    bool linesWritten(qint64 id)
    {
        for (StoredDownload &d : journal)
            if (d.id == id)
                d.linesWritten = true;
        return true;
    }
    bool drop(qint64 id)
    {
        journal.removeIf([id](const StoredDownload &d) { return d.id == id; });
        return true;
    }
    bool dropReader(qint16 device)
    {
        if (open)
            pendingDrops << device;
        else
            journal.removeIf([device](const StoredDownload &d) { return d.device == device; });
        return true;
    }
};

enum class Fault {
    None,
    CountSilent,
    CountOne,
    StreamNoEnd,
    RefuseRecord,
    RefuseCommit,
    EraseSilent,
    UnreadRecord,      // the reader holds a record with the date of a reset clock
    UnreadFileBlocked, // ... and AccessFileUnread.txt cannot be written
    LinesCutShort,     // the disk takes only part of the lines
    MainFileBlocked,   // AccessFile2.txt cannot be opened (a folder of that name)
    DailyFileBlocked,  // the day's copy of AccessFile.txt cannot be opened, Yedek is there
};
using Failure = RecordDownloadResult::Failure;

struct SequenceRow {
    const char *name;
    Via via;
    Fault fault;
    bool erase;
    Outcome outcome;
    bool downloads; // a "DD" goes out
    bool stored;    // the records are in the sink and the files
    bool erases;    // an "EM" goes out
    Failure failure = Failure::None;
};

// The record of a reader whose clock was reset: it decodes to no date.
const QByteArray ResetClockRecord = "$DD0011000000077000000000000**";

class DownloadSequence : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        streamer = new testsupport::FakeOfflineStream(fake);
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Yedek")));
    }

    RecordDownloadResult run(Via via, bool erase)
    {
        return runIn(folder.path(), via, erase);
    }

    RecordDownloadResult runIn(const QString &programFolder, Via via, bool erase)
    {
        RecordDownload sequence(*link, *commands, table, programFolder);
        RecordDownloadRequest request;
        request.device = 1;
        request.serial = via == Via::Serial;
        request.erase = erase;
        request.pauseMs = 0;
        request.limits = {3000, 300};
        reader::JobCallbacks callbacks;
        callbacks.progress = [this](int value, int maximum) { progress << qMakePair(value, maximum); };
        callbacks.cancelRequested = [this] { return cancelBeforeErase && stages.contains(Stage::Storing); };
        sequence.setProgressEvery(progressEvery);
        if (fileWaitMs >= 0)
            sequence.setFileWaitMs(fileWaitMs);
        if (readerWaitMs >= 0)
            sequence.setReaderWaitMs(readerWaitMs);
        return sequence.run(request, reader::RecordSink::of(sink), reader::JobLoop(callbacks),
                            [this](Stage stage) {
                                stages << stage;
                                if (stage == Stage::Storing)
                                    storingFrom = progress.size();
                            });
    }

    testsupport::FakeOfflineStream *streamer = nullptr;
    OfflineLogTable table;
    MemorySink sink;
    QList<Stage> stages;
    QList<QPair<int, int>> progress;
    qsizetype storingFrom = -1; // the first count shown while storing
    int progressEvery = 2;
    bool cancelBeforeErase = false;
    qint64 fileWaitMs = -1;
    qint64 readerWaitMs = -1;
};

// A store of thousands of records shows its count as a bar of fifty steps moves, not record
// by record: each count shown repaints the window.
TEST_F(DownloadSequence, StoredCountIsShownByTheFiftieth)
{
    constexpr int Records = 2000;
    fake.reader(1)->offlineRecords = recordsOf(somePasses(Records, 1));
    progressEvery = 1;

    ASSERT_EQ(run(Via::Tcp, false).outcome, Outcome::Kept);

    ASSERT_GE(storingFrom, 0);
    const QList<QPair<int, int>> shown = progress.mid(storingFrom);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LE(shown.size(), 52);
    EXPECT_EQ(shown.last(), qMakePair(Records, Records));
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_GT(shown[i].first, shown[i - 1].first);
    EXPECT_EQ(sink.kept.size(), Records);
}

class RecordDownloadTest : public DownloadSequence, public ::testing::WithParamInterface<SequenceRow> {};

TEST_P(RecordDownloadTest, Sequence)
{
    const SequenceRow &row = GetParam();
    // Reader 1 holds five records written as reader 9's: lines and rows carry the polled 1.
    const QList<Pass> passes = somePasses(5, 9);
    fake.reader(1)->offlineRecords = recordsOf(passes);
    switch (row.fault) {
    case Fault::CountSilent:
        fake.setFault("RC", testsupport::FakeFault::silence());
        break;
    case Fault::CountOne:
        fake.reader(1)->offlineRecords.clear();
        break;
    case Fault::StreamNoEnd:
        streamer->setEndless(true);
        streamer->setGapMs(5);
        break;
    case Fault::RefuseRecord:
        sink.refuseAt = 3;
        break;
    case Fault::RefuseCommit:
        sink.refuseCommit = true;
        break;
    case Fault::EraseSilent:
        fake.setFault("EM", testsupport::FakeFault::silence());
        break;
    case Fault::UnreadFileBlocked:
        ASSERT_TRUE(QDir(folder.path()).mkdir(reader::UnreadRecordFile::fileName()));
        [[fallthrough]];
    case Fault::UnreadRecord:
        fake.reader(1)->offlineRecords.insert(2, ResetClockRecord);
        break;
    case Fault::LinesCutShort: {
        QFile old(folder.file("AccessFile.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier line\r\n");
        break;
    }
    case Fault::MainFileBlocked:
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("AccessFile2.txt")));
        break;
    case Fault::DailyFileBlocked:
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Yedek/15-12-2024.txt")));
        break;
    case Fault::None:
        break;
    }

    // The lines of the five records are 38 bytes each: the third does not go in whole.
    std::optional<testsupport::FileSizeLimit> limit;
    if (row.fault == Fault::LinesCutShort)
        limit.emplace(14 + 2 * 38 + 10);
    const RecordDownloadResult result = run(row.via, row.erase);
    limit.reset();
    streamer->setEndless(false);

    EXPECT_EQ(result.outcome, row.outcome);
    EXPECT_EQ(result.failure, row.failure);
    EXPECT_EQ(fake.framesWith("RC"), QList<QByteArray>{"%RC001**\r"});
    EXPECT_EQ(fake.framesWith("DD").size(), row.downloads ? 1 : 0);
    EXPECT_EQ(fake.framesWith("EM").size(), row.erases ? 1 : 0);
    EXPECT_EQ(result.isStored(), row.stored);

    const QByteArray lines = "001,0000000123,1,2024/01/05,08:09:03\r\n"
                             "001,0000040000,2,2024/01/05,08:10:04\r\n"
                             "001,4294967295,1,2024/01/05,08:11:05\r\n"
                             "001,0000065536,2,2024/01/05,08:12:06\r\n"
                             "001,0000032767,1,2024/01/05,08:13:07\r\n";
    const QByteArray lowLines = "001,0000000123,1,2024/01/05,08:09:03\r\n"
                                "001,0000040000,2,2024/01/05,08:10:04\r\n"
                                "001,0000065535,1,2024/01/05,08:11:05\r\n"
                                "001,0000000000,2,2024/01/05,08:12:06\r\n"
                                "001,0000032767,1,2024/01/05,08:13:07\r\n";
    if (row.stored) {
        ASSERT_EQ(sink.kept.size(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(sink.kept[i].device, 1);
            EXPECT_EQ(sink.kept[i].card, qint32(passes[i].card));
            EXPECT_EQ(sink.kept[i].passType, passes[i].passType);
            EXPECT_EQ(sink.kept[i].time, passes[i].time);
        }
        EXPECT_EQ(result.stored, 5);
        EXPECT_EQ(contents(folder.file("AccessFile.txt")), lines);
        EXPECT_EQ(contents(folder.file("AccessFile2.txt")), lowLines);
        EXPECT_EQ(contents(folder.file("Yedek/15-12-2024.txt")), lines);
        EXPECT_EQ(contents(folder.file("Yedek/15-12-2024_2.txt")), lowLines);
        EXPECT_EQ(progress.last(), qMakePair(5, 5));
    } else {
        EXPECT_TRUE(sink.kept.isEmpty());
        EXPECT_EQ(result.stored, 0);
        // No line of a download that was not stored: the files are as they were.
        if (row.fault == Fault::LinesCutShort) {
            EXPECT_EQ(contents(folder.file("AccessFile.txt")), "earlier line\r\n");
            for (const char *name : {"AccessFile2.txt", "Yedek/15-12-2024.txt", "Yedek/15-12-2024_2.txt"})
                EXPECT_EQ(contents(folder.file(name)), QByteArray()) << name;
            EXPECT_EQ(sink.undos, 1);
        } else if (row.failure == Failure::TextFiles) {
            // The lines that went into the other files are cut out again.
            for (const char *name : {"AccessFile.txt", "AccessFile2.txt", "Yedek/15-12-2024.txt",
                                     "Yedek/15-12-2024_2.txt"})
                EXPECT_EQ(contents(folder.file(name)), QByteArray()) << name;
            EXPECT_EQ(sink.undos, 1);
        } else {
            EXPECT_FALSE(QFile::exists(folder.file("AccessFile.txt")));
        }
    }
    if (!row.downloads || row.fault == Fault::StreamNoEnd) {
        EXPECT_EQ(sink.begins, 0); // nothing reached the store
    }
    if (row.fault == Fault::RefuseRecord) {
        EXPECT_EQ(sink.rollbacks, 1);
    }
    // Unread lines go in after the commit with the other lines: their failure undoes the rows.
    if (row.fault == Fault::UnreadFileBlocked) {
        EXPECT_EQ(sink.undos, 1);
    }
    // The file that did not take the lines, and why: the disk that took part of a line is full,
    // a folder of a file's name is none of the named reasons.
    const auto [failedName, why] = [&]() -> std::pair<QString, platform::db::Reason> {
        switch (row.fault) {
        case Fault::UnreadFileBlocked:
            return {reader::UnreadRecordFile::fileName(), platform::db::Reason::Other};
        case Fault::LinesCutShort:
            return {QStringLiteral("AccessFile.txt"), platform::db::Reason::DiskFull};
        case Fault::MainFileBlocked:
            return {QStringLiteral("AccessFile2.txt"), platform::db::Reason::Other};
        case Fault::DailyFileBlocked:
            return {QStringLiteral("Yedek/15-12-2024.txt"), platform::db::Reason::Other};
        default:
            return {QString(), platform::db::Reason::None};
        }
    }();
    EXPECT_EQ(result.failedFile, failedName.isEmpty() ? QString() : folder.file(failedName));
    EXPECT_EQ(result.fileReason, why);
    // The rows were taken out again.
    EXPECT_FALSE(result.linesPending);
    // The download is kept only while the reader still holds it after the store.
    EXPECT_EQ(sink.journal.size(), row.fault == Fault::EraseSilent ? 1 : 0);
    // The record that did not decode is kept as the reader sent it, with the reader and the
    // time it was read; a store that failed keeps nothing.
    const QString unread = folder.file(reader::UnreadRecordFile::fileName());
    if (row.fault == Fault::UnreadRecord) {
        EXPECT_EQ(result.unreadKept, 1);
        EXPECT_EQ(contents(unread), "001,2024/12/15,10:30:05," + ResetClockRecord + "\r\n");
    } else {
        EXPECT_EQ(result.unreadKept, 0);
        EXPECT_TRUE(contents(unread).isEmpty());
    }
    // The reader keeps its records unless it was sent the erase (a silent one erases too).
    EXPECT_EQ(fake.reader(1)->offlineRecords.isEmpty(), row.erases || row.fault == Fault::CountOne);
    // Stages in order, as far as the sequence went.
    QList<Stage> expected{Stage::Counting};
    if (row.downloads)
        expected << Stage::Downloading;
    if (row.downloads && row.fault != Fault::StreamNoEnd)
        expected << Stage::Storing;
    if (row.erases)
        expected << Stage::Erasing;
    EXPECT_EQ(stages, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RecordDownloadTest,
    ::testing::Values(
        SequenceRow{"TcpErased", Via::Tcp, Fault::None, true, Outcome::Erased, true, true, true},
        SequenceRow{"SerialErased", Via::Serial, Fault::None, true, Outcome::Erased, true, true, true},
        SequenceRow{"TcpKept", Via::Tcp, Fault::None, false, Outcome::Kept, true, true, false},
        SequenceRow{"SerialKept", Via::Serial, Fault::None, false, Outcome::Kept, true, true, false},
        SequenceRow{"CountSilent", Via::Tcp, Fault::CountSilent, true, Outcome::CountFailed, false,
                    false, false},
        SequenceRow{"CountOneMeansNone", Via::Tcp, Fault::CountOne, true, Outcome::NoRecords, false,
                    false, false},
        SequenceRow{"StreamWithoutEnd", Via::Tcp, Fault::StreamNoEnd, true, Outcome::DownloadFailed,
                    true, false, false},
        SequenceRow{"RecordRefused", Via::Tcp, Fault::RefuseRecord, true, Outcome::StoreFailed, true,
                    false, false, Failure::Rows},
        SequenceRow{"CommitRefused", Via::Serial, Fault::RefuseCommit, true, Outcome::StoreFailed,
                    true, false, false, Failure::Rows},
        SequenceRow{"EraseSilent", Via::Tcp, Fault::EraseSilent, true, Outcome::EraseFailed, true,
                    true, true},
        SequenceRow{"UnreadRecordKeptThenErased", Via::Serial, Fault::UnreadRecord, true,
                    Outcome::Erased, true, true, true},
        SequenceRow{"UnreadFileBlockedNoErase", Via::Tcp, Fault::UnreadFileBlocked, true,
                    Outcome::StoreFailed, true, false, false, Failure::UnreadFile},
        SequenceRow{"LinesCutShortNothingStored", Via::Tcp, Fault::LinesCutShort, true,
                    Outcome::StoreFailed, true, false, false, Failure::TextFiles},
        SequenceRow{"MainFileBlockedNothingStored", Via::Tcp, Fault::MainFileBlocked, true,
                    Outcome::StoreFailed, true, false, false, Failure::TextFiles},
        SequenceRow{"DailyFileBlockedNothingStored", Via::Serial, Fault::DailyFileBlocked, true,
                    Outcome::StoreFailed, true, false, false, Failure::TextFiles}),
    testsupport::caseName);

// A reader whose only record does not decode: the record is kept as it came, and the reader
// is erased, so it is not asked for it again and again.
TEST_F(RecordDownloadTest, AnOnlyRecordThatDoesNotDecodeIsKeptThenErased)
{
    fake.reader(1)->offlineRecords = {ResetClockRecord};
    const RecordDownloadResult result = run(Via::Tcp, true);
    EXPECT_EQ(result.outcome, Outcome::Erased);
    EXPECT_EQ(result.stored, 0);
    EXPECT_EQ(result.unreadKept, 1);
    EXPECT_EQ(contents(folder.file(reader::UnreadRecordFile::fileName())),
              "001,2024/12/15,10:30:05," + ResetClockRecord + "\r\n");
    EXPECT_TRUE(fake.reader(1)->offlineRecords.isEmpty());
}

// Without the Yedek folder the download is stored and the reader erased: only the two main
// files get the lines, and the folder is not made.
TEST_F(RecordDownloadTest, WithoutYedekOnlyTheMainFilesGrow)
{
    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("Yedek")));
    fake.reader(1)->offlineRecords = recordsOf(somePasses(3, 1));
    const RecordDownloadResult result = run(Via::Tcp, true);
    EXPECT_EQ(result.outcome, Outcome::Erased);
    EXPECT_EQ(result.stored, 3);
    EXPECT_EQ(contents(folder.file("AccessFile.txt")).count("\r\n"), 3);
    EXPECT_EQ(contents(folder.file("AccessFile2.txt")).count("\r\n"), 3);
    EXPECT_FALSE(QFileInfo::exists(folder.file("Yedek")));
}

// A reader that sends its records over and over without its end marker: the download stops
// once the stream brings far more than the count allows for; nothing stored, nothing erased.
TEST_F(RecordDownloadTest, AStreamFarLongerThanTheCountEndsUnstored)
{
    fake.reader(1)->offlineRecords = recordsOf(somePasses(5, 1));
    streamer->setEndless(true);
    streamer->setGapMs(5);
    streamer->setChunkSizes({65536});
    const RecordDownloadResult result = run(Via::Tcp, true);
    streamer->setEndless(false);
    EXPECT_EQ(result.outcome, Outcome::DownloadFailed);
    EXPECT_EQ(result.download.ending, reader::OfflineDownloadResult::Ending::TooLong);
    EXPECT_EQ(sink.begins, 0);
    EXPECT_TRUE(fake.framesWith("EM").isEmpty());
    EXPECT_EQ(fake.reader(1)->offlineRecords.size(), 5);
    EXPECT_FALSE(QFile::exists(folder.file("AccessFile.txt")));
}

// A record lost on the way (another program reading the line): the end marker comes, but
// fewer records than the reader's count; nothing is stored and the reader keeps them all.
// A record the end marker cuts short still counts as one that came.
TEST_F(RecordDownloadTest, FewerRecordsThanTheCountStoreNothing)
{
    fake.reader(1)->offlineRecords = recordsOf(somePasses(5, 1));
    fake.setStreamer("DD", [](const testsupport::FakeFrame &frame, testsupport::FakeReaderState &state,
                              const testsupport::FakeWriter &write) {
        QByteArray text;
        for (qsizetype i = 0; i < state.offlineRecords.size(); ++i)
            if (i != 2)
                text += state.offlineRecords.at(i) + '\r';
        write(text + "$FD" + frame.device + "**\r");
    });
    const RecordDownloadResult result = run(Via::Serial, true);
    EXPECT_EQ(result.outcome, Outcome::DownloadFailed);
    EXPECT_TRUE(result.shortOfCount);
    EXPECT_EQ(result.download.records, 4);
    EXPECT_EQ(sink.begins, 0);
    EXPECT_TRUE(fake.framesWith("EM").isEmpty());
    EXPECT_EQ(fake.reader(1)->offlineRecords.size(), 5);

    // Cut short by the end marker, the last record is kept as unread text: all five came.
    fake.setStreamer("DD", [](const testsupport::FakeFrame &frame, testsupport::FakeReaderState &state,
                              const testsupport::FakeWriter &write) {
        QByteArray text;
        for (const QByteArray &r : std::as_const(state.offlineRecords))
            text += r + '\r';
        text.chop(12);
        write(text + "$FD" + frame.device + "**\r");
    });
    const RecordDownloadResult cut = run(Via::Serial, true);
    EXPECT_EQ(cut.outcome, Outcome::Erased);
    EXPECT_EQ(cut.stored, 4);
    EXPECT_EQ(cut.unreadKept, 1);
}

// ---- A download stored once across a failed erase or a program that ended ----

QStringList lineCounts(const testsupport::TempFolder &folder)
{
    QStringList counts;
    for (const char *name : {"AccessFile.txt", "AccessFile2.txt", "Yedek/15-12-2024.txt",
                             "Yedek/15-12-2024_2.txt"})
        counts << QString::number(contents(folder.file(name)).count("\r\n"));
    return counts;
}

enum class Between {
    EraseRefused,    // the reader refuses the erase and keeps its records
    AckLost,         // the reader erases but its acknowledgement does not come back whole
    Cancelled,       // the operator cancels before the erase
    KilledMidLines,  // the program ended after the commit, part of the lines written
    NotTicked,       // the first download does not ask for the erase
};

struct RerunRow {
    const char *name;
    Between between;
    Outcome first;
    int newRecords;   // records the reader stores between the downloads
    int stored;       // stored by the second download
    int alreadyStored;
};

class Rerun : public DownloadSequence, public ::testing::WithParamInterface<RerunRow> {};

// However the first download ended, the second stores each record once, in the table and in
// each file, and the reader ends erased with nothing kept for it.
TEST_P(Rerun, StoresEachRecordOnce)
{
    const RerunRow &row = GetParam();
    const QList<Pass> passes = somePasses(5 + row.newRecords, 9);
    fake.reader(1)->offlineRecords = recordsOf(passes.first(5));
    switch (row.between) {
    case Between::EraseRefused:
    case Between::KilledMidLines:
        fake.setFault("EM", testsupport::FakeFault::refuse().once());
        break;
    case Between::AckLost:
        fake.setFault("EM", testsupport::FakeFault::wrongLetters().once());
        break;
    case Between::Cancelled:
        cancelBeforeErase = true;
        break;
    case Between::NotTicked:
        break;
    }
    const RecordDownloadResult first = run(Via::Tcp, row.between != Between::NotTicked);
    EXPECT_EQ(first.outcome, row.first);
    ASSERT_EQ(sink.kept.size(), 5);
    if (row.between == Between::KilledMidLines) {
        // As a program killed after its commit leaves it: the reader not erased, the kept
        // download unwritten, two and a half lines in AccessFile.txt, one in its daily copy,
        // none in the others.
        ASSERT_EQ(sink.journal.size(), 1);
        sink.journal.first().linesWritten = false;
        for (const auto &[name, size] : {std::pair{"AccessFile.txt", 2 * 38 + 20}, {"Yedek/15-12-2024.txt", 38},
                                         {"AccessFile2.txt", 0}, {"Yedek/15-12-2024_2.txt", 0}})
            ASSERT_TRUE(QFile::resize(folder.file(name), size)) << name;
    }
    cancelBeforeErase = false;
    fake.reader(1)->offlineRecords += recordsOf(passes.mid(5));

    const RecordDownloadResult second = run(Via::Tcp, true);
    EXPECT_EQ(second.outcome, Outcome::Erased);
    EXPECT_EQ(second.stored, row.stored);
    EXPECT_EQ(second.alreadyStored, row.alreadyStored);
    const int all = row.between == Between::NotTicked ? 10 : int(passes.size());
    EXPECT_EQ(sink.kept.size(), all);
    const QString count = QString::number(all);
    EXPECT_EQ(lineCounts(folder), (QStringList{count, count, count, count}));
    if (row.between != Between::NotTicked) {
        QByteArray lines;
        for (const Pass &p : passes)
            lines += reader::AccessRecordFiles::AccessFileLine(1, QString::number(p.card).rightJustified(10, QLatin1Char('0')),
                                                             qint16(p.passType), p.time.date(), p.time.time())
                + "\r\n";
        EXPECT_EQ(contents(folder.file("AccessFile.txt")), lines);
    }
    EXPECT_TRUE(fake.reader(1)->offlineRecords.isEmpty());
    EXPECT_TRUE(sink.journal.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, Rerun,
    ::testing::Values(RerunRow{"EraseRefused", Between::EraseRefused, Outcome::EraseFailed, 1, 1, 5},
                      RerunRow{"AckLostReaderErased", Between::AckLost, Outcome::EraseFailed, 2, 2, 0},
                      RerunRow{"CancelledBeforeTheErase", Between::Cancelled, Outcome::Cancelled, 0, 0, 5},
                      RerunRow{"KilledMidLines", Between::KilledMidLines, Outcome::EraseFailed, 1, 1, 5},
                      // Without the erase the records are stored again: the operator's choice.
                      RerunRow{"NotTickedStoresAgain", Between::NotTicked, Outcome::Kept, 0, 5, 0}),
    testsupport::caseName);

// What the stream held that became no record is kept once too.
TEST_F(RecordDownloadTest, UnreadPartsOfARerunAreKeptOnce)
{
    fake.reader(1)->offlineRecords = recordsOf(somePasses(3, 9));
    fake.reader(1)->offlineRecords.insert(1, ResetClockRecord);
    fake.setFault("EM", testsupport::FakeFault::refuse().once());
    EXPECT_EQ(run(Via::Serial, true).unreadKept, 1);
    const QByteArray noise = "$DD0019";
    fake.reader(1)->offlineRecords += noise;
    clock.setNow(clock.now().addSecs(60));
    const RecordDownloadResult second = run(Via::Serial, true);
    EXPECT_EQ(second.outcome, Outcome::Erased);
    EXPECT_EQ(second.unreadKept, 1);
    EXPECT_EQ(contents(folder.file(reader::UnreadRecordFile::fileName())),
              "001,2024/12/15,10:30:05," + ResetClockRecord + "\r\n001,2024/12/15,10:31:05," + noise
                  + "\r\n");
    EXPECT_EQ(sink.kept.size(), 3);
}

// A record the line garbled in the first download (kept as unread text) comes whole the next
// time: it is stored then, and the records stored before are not stored again.
TEST_F(RecordDownloadTest, ARecordGarbledBeforeIsStoredWhenItComesWhole)
{
    const QList<Pass> passes = somePasses(6, 9);
    QList<QByteArray> held = recordsOf(passes.first(5));
    const QByteArray whole = held.at(2);
    held[2] = ResetClockRecord;
    fake.reader(1)->offlineRecords = held;
    fake.setFault("EM", testsupport::FakeFault::refuse().once());
    const RecordDownloadResult first = run(Via::Tcp, true);
    EXPECT_EQ(first.outcome, Outcome::EraseFailed);
    EXPECT_EQ(sink.kept.size(), 4);

    held[2] = whole;
    fake.reader(1)->offlineRecords = held + recordsOf(passes.mid(5));
    const RecordDownloadResult second = run(Via::Tcp, true);
    EXPECT_EQ(second.outcome, Outcome::Erased);
    EXPECT_EQ(second.alreadyStored, 4);
    EXPECT_EQ(second.stored, 2);
    QList<quint32> cards;
    for (const MemorySink::Row &row : sink.kept)
        cards << quint32(row.card);
    QList<quint32> expected;
    for (const int i : {0, 1, 3, 4, 2, 5})
        expected << passes.at(i).card;
    EXPECT_EQ(cards, expected);
    EXPECT_EQ(lineCounts(folder), (QStringList{"6", "6", "6", "6"}));
    EXPECT_TRUE(fake.reader(1)->offlineRecords.isEmpty());
    EXPECT_TRUE(sink.journal.isEmpty());
}

// Another program holds the text files: the download waits for them; held for the whole wait,
// nothing is stored and the reader keeps its records.
TEST_F(RecordDownloadTest, FilesHeldByAnotherProgram)
{
    fake.reader(1)->offlineRecords = recordsOf(somePasses(4, 9));
    auto other = std::make_unique<reader::AccessFileLock>(folder.path());
    ASSERT_EQ(other->acquire(0), reader::AccessFileLock::Result::Held);
    fileWaitMs = 60000;
    const RecordDownloadResult held = run(Via::Tcp, true);
    EXPECT_EQ(held.outcome, Outcome::StoreFailed);
    EXPECT_EQ(held.failure, Failure::FilesInUse);
    EXPECT_TRUE(sink.kept.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.file("AccessFile.txt")));
    EXPECT_EQ(fake.reader(1)->offlineRecords.size(), 4);

    // Let go during the wait: the download goes on.
    testsupport::TestClock::singleShot(30000, &fake, [&other] { other.reset(); });
    const RecordDownloadResult later = run(Via::Tcp, true);
    EXPECT_EQ(later.outcome, Outcome::Erased);
    EXPECT_EQ(sink.kept.size(), 4);
    EXPECT_EQ(lineCounts(folder), (QStringList{"4", "4", "4", "4"}));
}

// ---- One program at a time on a reader ----

struct ReaderHeldRow {
    const char *name;
    qint64 waitMs;
    qint64 letGoAfterMs; // -1: held throughout
    Outcome outcome;
};

class ReaderHeldByAnotherProgram : public DownloadSequence,
                                   public ::testing::WithParamInterface<std::tuple<ReaderHeldRow, Via>> {};

// Another program downloads the reader (it holds the reader's lock, named after the address
// this link is open to): the download leaves it at once, waits in vain, or goes on once it is
// let go. Nothing is sent to the reader until then.
TEST_P(ReaderHeldByAnotherProgram, NothingIsSentUntilItIsLetGo)
{
    const auto &[row, via] = GetParam();
    const bool serial = via == Via::Serial;
    fake.reader(1)->offlineRecords = recordsOf(somePasses(4, 9));
    auto other = std::make_unique<reader::ReaderLock>(folder.path(), 1, link->transportAddress(serial));
    ASSERT_EQ(other->acquire(0), reader::LockFile::Result::Held);
    QList<QByteArray> sentWhileHeld{"none yet"};
    if (row.letGoAfterMs >= 0)
        testsupport::TestClock::singleShot(int(row.letGoAfterMs), &fake, [&] {
            sentWhileHeld = fake.frames();
            other.reset();
        });
    readerWaitMs = row.waitMs;

    const RecordDownloadResult result = run(via, true);

    EXPECT_EQ(result.outcome, row.outcome);
    if (row.outcome == Outcome::ReaderInUse) {
        EXPECT_TRUE(fake.frames().isEmpty());
        EXPECT_EQ(stages, row.waitMs > 0 ? QList<Stage>{Stage::Waiting} : QList<Stage>{});
        EXPECT_EQ(fake.reader(1)->offlineRecords.size(), 4);
        EXPECT_TRUE(sink.kept.isEmpty());
    } else {
        EXPECT_TRUE(sentWhileHeld.isEmpty());
        EXPECT_EQ(stages, (QList<Stage>{Stage::Waiting, Stage::Counting, Stage::Downloading,
                                        Stage::Storing, Stage::Erasing}));
        EXPECT_EQ(sink.kept.size(), 4);
        EXPECT_TRUE(fake.reader(1)->offlineRecords.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    RecordDownload, ReaderHeldByAnotherProgram,
    ::testing::Combine(::testing::Values(ReaderHeldRow{"LeftAtOnce", 0, -1, Outcome::ReaderInUse},
                                         ReaderHeldRow{"HeldForTheWholeWait", 60000, -1, Outcome::ReaderInUse},
                                         ReaderHeldRow{"LetGoDuringTheWait", 60000, 30000, Outcome::Erased}),
                       ::testing::Values(Via::Serial, Via::Tcp)),
    rowViaName);

// The reader's lock is still held when its answer to the erase arrives (a late one here), and
// let go once the download has ended.
class ReaderLockUntilTheErase : public DownloadSequence, public ::testing::WithParamInterface<Via> {};

TEST_P(ReaderLockUntilTheErase, IsHeldWhenTheEraseIsAnswered)
{
    const bool serial = GetParam() == Via::Serial;
    fake.reader(1)->offlineRecords = recordsOf(somePasses(3, 9));
    testsupport::FakeFault late;
    late.kind = testsupport::FakeFault::Late;
    late.delayMs = 200;
    fake.setFault("EM", late.once());
    std::optional<reader::LockFile::Result> whenAnswered;
    QObject::connect(&fake, &testsupport::FakeReader::replySent, &fake, [&](const QByteArray &reply) {
        if (!reply.startsWith("$EM"))
            return;
        reader::ReaderLock probe(folder.path(), 1, link->transportAddress(serial));
        whenAnswered = probe.acquire(0);
    });

    const RecordDownloadResult result = run(GetParam(), true);

    EXPECT_EQ(result.outcome, Outcome::Erased);
    ASSERT_TRUE(whenAnswered.has_value());
    EXPECT_EQ(*whenAnswered, reader::LockFile::Result::InUse);
    reader::ReaderLock after(folder.path(), 1, link->transportAddress(serial));
    EXPECT_EQ(after.acquire(0), reader::LockFile::Result::Held);
}

INSTANTIATE_TEST_SUITE_P(RecordDownload, ReaderLockUntilTheErase, ::testing::Values(Via::Serial, Via::Tcp),
                         [](const ::testing::TestParamInfo<Via> &info) {
                             return std::string(info.param == Via::Serial ? "Serial" : "Tcp");
                         });

// The reader's lock cannot be made: nothing is sent, and the result names the lock file.
TEST_F(RecordDownloadTest, NoReaderLockSendsNothing)
{
    fake.reader(1)->offlineRecords = recordsOf(somePasses(2, 9));
    const QString missing = folder.file("missing");
    const RecordDownloadResult result = runIn(missing, Via::Tcp, true);
    EXPECT_EQ(result.outcome, Outcome::NoReaderLock);
    EXPECT_EQ(result.readerLockFile,
              QDir(missing).filePath(reader::ReaderLock::fileName(1, link->transportAddress(false))));
    EXPECT_TRUE(fake.frames().isEmpty());
    EXPECT_EQ(fake.reader(1)->offlineRecords.size(), 2);
}

// The files stay open for the download: a file moved away meanwhile still gets the lines, and
// after close() the next line opens the name anew.
TEST(AccessRecordFilesOpen, KeptOpenUntilClosed)
{
    testsupport::TestClock clock(QDateTime(QDate(2024, 3, 9), QTime(14, 0, 0)));
    testsupport::ScopedClock scoped(clock);
    testsupport::TempFolder folder;
    const reader::AccessRecordFiles files(folder.path());
    files.AppendAccessFile(1, 5, 1, QDate(2024, 1, 5), QTime(8, 9, 3));
    ASSERT_TRUE(QFile::rename(folder.file("AccessFile.txt"), folder.file("moved.txt")));
    files.AppendAccessFile(1, 6, 1, QDate(2024, 1, 5), QTime(8, 9, 4));
    EXPECT_EQ(contents(folder.file("moved.txt")).count("\r\n"), 2);
    EXPECT_FALSE(QFile::exists(folder.file("AccessFile.txt")));
    files.close();
    files.AppendAccessFile(1, 7, 1, QDate(2024, 1, 5), QTime(8, 9, 5));
    EXPECT_EQ(contents(folder.file("AccessFile.txt")), "001,0000000007,1,2024/01/05,08:09:05\r\n");
}

// A Yedek folder made during the download is used from the next day's name on.
TEST(AccessRecordFilesOpen, DailyNameRetriedWhenItChanges)
{
    testsupport::TestClock clock(QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59)));
    testsupport::ScopedClock scoped(clock);
    testsupport::TempFolder folder;
    const reader::AccessRecordFiles files(folder.path());
    files.AppendAccessFile(1, 5, 1, QDate(2024, 1, 5), QTime(8, 9, 3));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Yedek")));
    clock.setNow(QDateTime(QDate(2024, 3, 10), QTime(0, 0, 0)));
    files.AppendAccessFile(1, 6, 1, QDate(2024, 1, 5), QTime(8, 9, 4));
    EXPECT_EQ(contents(folder.file("Yedek/10-03-2024.txt")), "001,0000000006,1,2024/01/05,08:09:04\r\n");
    EXPECT_EQ(contents(folder.file("AccessFile.txt")).count("\r\n"), 2);
}

// A record's two lines written at once are the two procedures' lines, byte for byte.
TEST(AccessRecordFilesOpen, RecordWritesTheTwoProceduresLines)
{
    testsupport::TestClock clock(QDateTime(QDate(2024, 3, 9), QTime(14, 0, 0)));
    testsupport::ScopedClock scoped(clock);
    testsupport::TempFolder one;
    testsupport::TempFolder two;
    for (const testsupport::TempFolder *f : {&one, &two})
        ASSERT_TRUE(QDir(f->path()).mkdir(QStringLiteral("Yedek")));
    const reader::AccessRecordFiles byRecord(one.path());
    const reader::AccessRecordFiles byProcedure(two.path());
    const struct {
        qint16 device;
        qint32 card;
        qint16 passType;
    } rows[] = {{7, 123, 1}, {255, -1, 2}, {1000, 70000, 12}, {1, qint32(0x80000000u), 1}, {-5, 5, -1}};
    for (const auto &r : rows) {
        byRecord.AppendRecord(r.device, r.card, r.passType, QDate(2024, 1, 5), QTime(8, 9, 3));
        byProcedure.AppendAccessFile(r.device, r.card, r.passType, QDate(2024, 1, 5), QTime(8, 9, 3));
        byProcedure.AppendAccessFile2(r.device, r.card, r.passType, QDate(2024, 1, 5), QTime(8, 9, 3));
    }
    for (const char *name : {"AccessFile.txt", "AccessFile2.txt", "Yedek/09-03-2024.txt",
                             "Yedek/09-03-2024_2.txt"}) {
        EXPECT_EQ(contents(one.file(name)), contents(two.file(name))) << name;
        EXPECT_EQ(contents(one.file(name)).count("\r\n"), 5) << name;
    }
}

} // namespace
} // namespace linktest
