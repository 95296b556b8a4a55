// The "DD" download against the fake reader line, over the pseudo-terminal and loopback TCP,
// with the fake streaming its offline-record memory in chunks of different sizes.

#include "LinkFixture.h"
#include "tests/support/CaseName.h"
#include "OfflinePasses.h"

#include "reader/link/AccessRecordFiles.h"

#include <QDir>
#include <QFile>

namespace linktest {
namespace {


struct ChunkRow {
    const char *name;
    Via via;
    int records;
    QList<int> sizes; // empty: random sizes
    int gapMs;
};

class OfflineDownloadFixture : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        streamer = new testsupport::FakeOfflineStream(fake);
    }

    void store(const QList<Pass> &passes) { fake.reader(1)->offlineRecords = recordsOf(passes); }

    OfflineDownloadResult download(Via via, const OfflineDownloadLimits &limits = {})
    {
        OfflineDownload offline(*link, table, limits);
        return via == Via::Serial ? offline.ReadOfflineRecordsSerial(1)
                                  : offline.ReadOfflineRecordsTcp(1);
    }

    testsupport::FakeOfflineStream *streamer = nullptr;
    OfflineLogTable table;
};

class ChunkedDownloadTest : public OfflineDownloadFixture,
                            public ::testing::WithParamInterface<ChunkRow> {};

// However the fake cuts its stream, the table holds every record in order.
TEST_P(ChunkedDownloadTest, SameTable)
{
    const ChunkRow &row = GetParam();
    const QList<Pass> passes = somePasses(row.records);
    store(passes);
    if (row.sizes.isEmpty())
        streamer->setRandomChunks(7u, 300);
    else
        streamer->setChunkSizes(row.sizes);
    streamer->setGapMs(row.gapMs);

    const OfflineDownloadResult result = download(row.via);
    EXPECT_EQ(fake.framesWith("DD"), QList<QByteArray>{"%DD001**\r"});
    EXPECT_EQ(result.ending, Ending::EndMarker);
    EXPECT_TRUE(result.complete());
    EXPECT_EQ(result.value(), row.records);
    expectTableHolds(table, passes);
    EXPECT_GT(streamer->chunksSent(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, ChunkedDownloadTest,
    ::testing::Values(ChunkRow{"TcpOneByte", Via::Tcp, 30, {1}, 0},
                      ChunkRow{"TcpSevenBytes", Via::Tcp, 60, {7}, 0},
                      ChunkRow{"TcpFourKiB", Via::Tcp, 3000, {4096}, 0},
                      ChunkRow{"TcpRandom", Via::Tcp, 500, {}, 0},
                      ChunkRow{"SerialOneByte", Via::Serial, 30, {1}, 0},
                      ChunkRow{"SerialSevenBytes", Via::Serial, 60, {7}, 0},
                      ChunkRow{"SerialRandom", Via::Serial, 200, {}, 1}),
    testsupport::caseName);

class MarkerSplitDownloadTest : public OfflineDownloadFixture,
                                public ::testing::WithParamInterface<Via> {};

// "$F" ends one chunk and "D" begins the next, well apart: the download still completes.
TEST_P(MarkerSplitDownloadTest, Completes)
{
    const QList<Pass> passes = somePasses(3);
    store(passes);
    const qsizetype marker = streamOf(passes).indexOf("$FD");
    streamer->setChunkSizes({int(marker + 2), 1, 100});
    streamer->setGapMs(60);
    const OfflineDownloadResult result = download(GetParam());
    EXPECT_EQ(result.ending, Ending::EndMarker);
    EXPECT_EQ(result.value(), 3);
    expectTableHolds(table, passes);
}

INSTANTIATE_TEST_SUITE_P(Transports, MarkerSplitDownloadTest,
                         ::testing::Values(Via::Serial, Via::Tcp),
                         viaCaseName);

class EndlessDownloadTest : public OfflineDownloadFixture,
                            public ::testing::WithParamInterface<Via> {};

// A reader that streams forever is left at the overall deadline with its records kept, and the
// result does not allow the erase.
TEST_P(EndlessDownloadTest, EndsAtTheDeadlineWithRecordsKept)
{
    const QList<Pass> passes = somePasses(2000);
    store(passes);
    streamer->setEndless(true);
    streamer->setChunkSize(32);
    streamer->setGapMs(2);
    const qint64 start = clock.monotonicMs();
    const OfflineDownloadResult result = download(GetParam(), {600, 2000});
    streamer->setEndless(false);
    // On the test clock the stream keeps its pace and the deadline comes on time, however
    // slow the machine: a chunk every 2 ms up to the 600 ms deadline.
    EXPECT_EQ(clock.monotonicMs() - start, 600);
    EXPECT_GE(streamer->chunksSent(), 295);
    EXPECT_EQ(result.ending, Ending::Deadline);
    EXPECT_FALSE(result.complete());
    ASSERT_GT(result.records, 0);
    expectTableHolds(table, passes.first(qMin(result.records, int(passes.size()))));
}

INSTANTIATE_TEST_SUITE_P(Transports, EndlessDownloadTest, ::testing::Values(Via::Serial, Via::Tcp),
                         viaCaseName);

// After a download, the caller writes each record to the text files under the polled reader's
// number, whatever number the records carry.
TEST_F(OfflineDownloadFixture, RecordsToTextFiles)
{
    const QList<Pass> passes = somePasses(3, 9);
    store(passes);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Yedek")));
    const OfflineDownloadResult result = download(Via::Tcp);
    ASSERT_EQ(result.value(), 3);
    const reader::AccessRecordFiles files(folder.path());
    for (int i = 1; i <= result.records; ++i) {
        const reader::OfflineLogEntry &e = table.entry(i);
        files.AppendAccessFile(1, e.CardId, e.PassType, e.PassTime.date(), e.PassTime.time());
        files.AppendAccessFile2(1, e.CardId, e.PassType, e.PassTime.date(), e.PassTime.time());
    }
    QFile main(folder.file(QStringLiteral("AccessFile.txt")));
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    EXPECT_EQ(main.readAll(), "001,0000000123,1,2024/01/05,08:09:03\r\n"
                              "001,0000040000,2,2024/01/05,08:10:04\r\n"
                              "001,4294967295,1,2024/01/05,08:11:05\r\n");
    QFile second(folder.file(QStringLiteral("AccessFile2.txt")));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), "001,0000000123,1,2024/01/05,08:09:03\r\n"
                                "001,0000040000,2,2024/01/05,08:10:04\r\n"
                                "001,0000065535,1,2024/01/05,08:11:05\r\n");
}

} // namespace
} // namespace linktest
