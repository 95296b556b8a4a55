// Cutting and decoding of the "DD" stream on byte strings, and the download routine on a
// transport that delivers prepared chunks.

#include "ChunkTransport.h"
#include "tests/support/CaseName.h"
#include "OfflinePasses.h"

#include "reader/link/OfflineStream.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace linktest {
namespace {

using reader::OfflineStream;

// What a reader sends: records with CR, noise and another reply between them, the end reply;
// and the noise as the stream keeps it, part by part.
QByteArray streamWithNoise(const QList<QByteArray> &records, QList<QByteArray> *noise = nullptr)
{
    QByteArray text = "\x01\x02";
    QList<QByteArray> parts{"\x01\x02"};
    for (qsizetype i = 0; i < records.size(); ++i) {
        text += records.at(i) + '\r';
        if (i % 50 == 10) {
            text += "$RC001000012**\r";
            parts << "$RC001000012**";
        }
        if (i % 50 == 20) {
            text += "\xff noise *";
            parts << "\xff noise *";
        }
    }
    if (noise)
        *noise = parts;
    return text + "$FD007**\r";
}

QList<QByteArray> unreadTexts(const OfflineStream &stream)
{
    QList<QByteArray> texts;
    for (const reader::UnreadText &part : stream.unread())
        texts << part.text;
    return texts;
}

QList<QByteArray> cutInto(const QByteArray &text, const std::function<int()> &nextSize)
{
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype size = qMax(1, nextSize());
        chunks.append(text.mid(at, size));
        at += size;
    }
    return chunks;
}

struct ChunkingRow {
    const char *name;
    std::function<int()> (*sizes)();
};

class ChunkingTest : public ::testing::TestWithParam<ChunkingRow> {};

// The same stream gives the same table however the transport cuts it.
TEST_P(ChunkingTest, SameTableForEveryCut)
{
    const QList<Pass> passes = somePasses(400);
    QList<QByteArray> noise;
    const QByteArray text = streamWithNoise(recordsOf(passes), &noise);
    OfflineLogTable table;
    OfflineStream stream(table);
    for (const QByteArray &chunk : cutInto(text, GetParam().sizes()))
        stream.feed(chunk);

    EXPECT_TRUE(stream.ended());
    EXPECT_EQ(stream.records(), passes.size());
    EXPECT_EQ(stream.skipped(), 0);
    expectTableHolds(table, passes);
    // Nothing but the records and their line ends is dropped: the noise is kept as it came.
    EXPECT_EQ(unreadTexts(stream), noise);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, ChunkingTest,
    ::testing::Values(
        ChunkingRow{"OneByte", [] { return std::function<int()>([] { return 1; }); }},
        ChunkingRow{"SevenBytes", [] { return std::function<int()>([] { return 7; }); }},
        ChunkingRow{"FourKiB", [] { return std::function<int()>([] { return 4096; }); }},
        ChunkingRow{"Random", [] {
                        auto generator = std::make_shared<QRandomGenerator>(20240105u);
                        return std::function<int()>(
                            [generator] { return 1 + int(generator->bounded(200)); });
                    }},
        ChunkingRow{"Whole", [] { return std::function<int()>([] { return 1 << 30; }); }}),
    testsupport::caseName);

struct SplitRow {
    const char *name;
    qsizetype splitAfter; // bytes of the end reply in the first chunk
};

class MarkerSplitTest : public ::testing::TestWithParam<SplitRow> {};

// The end marker split across two chunks still ends the stream.
TEST_P(MarkerSplitTest, EndMarkerFound)
{
    const QList<Pass> passes = somePasses(3);
    const QByteArray text = streamOf(passes);
    const qsizetype marker = text.indexOf("$FD");
    OfflineLogTable table;
    OfflineStream stream(table);
    stream.feed(text.left(marker + GetParam().splitAfter));
    EXPECT_FALSE(stream.ended());
    stream.feed(text.mid(marker + GetParam().splitAfter));
    EXPECT_TRUE(stream.ended());
    EXPECT_EQ(stream.records(), 3);
    expectTableHolds(table, passes);
}

INSTANTIATE_TEST_SUITE_P(Splits, MarkerSplitTest,
                         ::testing::Values(SplitRow{"DollarThenFD", 1}, SplitRow{"DollarFThenD", 2}),
                         testsupport::caseName);

TEST(OfflineStream, MarkerSplitOverThreeOneByteChunks)
{
    OfflineLogTable table;
    OfflineStream stream(table);
    const QByteArray record = recordsOf(somePasses(1)).first();
    stream.feed(record + "\r$");
    stream.feed("F");
    EXPECT_FALSE(stream.ended());
    stream.feed("D");
    EXPECT_TRUE(stream.ended());
    EXPECT_EQ(stream.records(), 1);
}

// A piece that is no well-formed record is kept as unread text; the records around it fill
// consecutive entries.
struct MalformedRow {
    const char *name;
    QByteArray piece;
    int skipped; // record candidates (pieces holding "DD") that were skipped
};

class MalformedTest : public ::testing::TestWithParam<MalformedRow> {};

TEST_P(MalformedTest, SkippedBetweenGoodRecords)
{
    const QList<Pass> passes = somePasses(2);
    const QList<QByteArray> records = recordsOf(passes);
    OfflineLogTable table;
    OfflineStream stream(table);
    stream.feed(records.at(0) + '\r' + GetParam().piece + '\r' + records.at(1) + "\r$FD007**\r");
    EXPECT_TRUE(stream.ended());
    EXPECT_EQ(stream.records(), 2);
    EXPECT_EQ(stream.skipped(), GetParam().skipped);
    expectTableHolds(table, passes);
    EXPECT_EQ(unreadTexts(stream), QList<QByteArray>{GetParam().piece});
}

// A record "$DD" + device 007 + pass type 1 + card + ddMMyyhhmmss + "**" with its parts given.
QByteArray piece(const QByteArray &head, const QByteArray &card, const QByteArray &time,
                 const QByteArray &tail = "**")
{
    return head + card + time + tail;
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, MalformedTest,
    ::testing::Values(
        MalformedRow{"OtherLetters", piece("$DX0071", "DD00000123", "050124080903"), 1},
        MalformedRow{"StarsOnePlaceEarly", piece("$DD0071", "0000000123", "0501240809"), 1},
        MalformedRow{"StarsOnePlaceLate", piece("$DD0071", "0000000123", "0501240809031"), 1},
        MalformedRow{"CardNotDigits", piece("$DD0071", "000000A123", "050124080903"), 1},
        MalformedRow{"CardBeyond32Bits", piece("$DD0071", "9999999999", "050124080903"), 1},
        MalformedRow{"MonthThirteen", piece("$DD0071", "0000000123", "051324080903"), 1},
        MalformedRow{"HourTwentyFive", piece("$DD0071", "0000000123", "050124250903"), 1},
        MalformedRow{"DateOfAResetClock", piece("$DD0071", "0000000123", "000000000000"), 1},
        MalformedRow{"OtherReply", "$RC001000004**", 0},
        MalformedRow{"Noise", "\x01\x02**garbage*", 0},
        // A record cut short runs on into the next one, which is still read.
        MalformedRow{"CutShort", "$DD0071000000012", 1},
        MalformedRow{"CutShortThenNoise", "$DD00710000$x", 1}),
    testsupport::caseName);

struct CardRow {
    const char *name;
    QByteArray digits;
    qint32 card;
};

class CardDigitsTest : public ::testing::TestWithParam<CardRow> {};

// The card keeps the reader's number: 32-bit values as themselves, larger ones as their
// signed 32-bit pattern.
TEST_P(CardDigitsTest, Decoded)
{
    const QByteArray record = "$DD0071" + GetParam().digits + "050124080903**";
    reader::OfflineLogEntry entry;
    ASSERT_TRUE(OfflineStream::decode(record, entry));
    EXPECT_EQ(entry.CardId, GetParam().card);
    EXPECT_EQ(entry.PassTime, reader::PassDateTime(QDate(2024, 1, 5), QTime(8, 9, 3)));
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardDigitsTest,
    ::testing::Values(CardRow{"Card40000", "0000040000", 40000},
                      CardRow{"Card32767", "0000032767", 32767},
                      CardRow{"Card65535", "0000065535", 65535},
                      CardRow{"Card65536", "0000065536", 65536},
                      CardRow{"Card2147483647", "2147483647", 2147483647},
                      CardRow{"Card2147483648", "2147483648", qint32(0x80000000u)},
                      CardRow{"Card4294967295", "4294967295", -1}),
    testsupport::caseName);

TEST(OfflineStream, DeviceAndPassTypeByTheirLeadingDigits)
{
    reader::OfflineLogEntry entry;
    ASSERT_TRUE(OfflineStream::decode("$DD12 X0000000123311299235959**", entry));
    EXPECT_EQ(entry.DeviceId, 12);
    EXPECT_EQ(entry.PassType, 0);
    EXPECT_EQ(entry.PassTime, reader::PassDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)));
}

TEST(OfflineStream, RecordsAfterTheEndMarkerAreIgnored)
{
    const QList<QByteArray> records = recordsOf(somePasses(3));
    OfflineLogTable table;
    OfflineStream stream(table);
    stream.feed(records.at(0) + "\r$FD007**\r" + records.at(1) + '\r');
    stream.feed(records.at(2) + '\r');
    EXPECT_EQ(stream.records(), 1);
}

TEST(OfflineStream, OnlyTheEndReplyGivesNoRecord)
{
    OfflineLogTable table;
    OfflineStream stream(table);
    stream.feed("$FD007**\r");
    EXPECT_TRUE(stream.ended());
    EXPECT_EQ(stream.records(), 0);
}

// A piece that never closes is dropped once it is longer than any record, so what is
// carried between chunks stays small; the records after it still come through.
TEST(OfflineStream, OverlongPieceIsNotCarried)
{
    const QList<Pass> passes = somePasses(1);
    OfflineLogTable table;
    OfflineStream stream(table);
    stream.feed("$DD");
    for (int i = 0; i < 100; ++i) {
        stream.feed(QByteArray(1000, 'x'));
        ASSERT_LE(stream.carried(), OfflineStream::MaxOpenPiece + 1000);
    }
    stream.feed("**\r" + recordsOf(passes).first() + "\r$FD007**\r");
    EXPECT_EQ(stream.records(), 1);
    EXPECT_EQ(stream.skipped(), 1);
    expectTableHolds(table, passes);
}

// More records than the table starts with: every one gets its entry, the table growing.
TEST(OfflineStream, EveryRecordOfALongStreamHasItsEntry)
{
    const int records = OfflineLogTable::Size + 3;
    const QList<Pass> passes = somePasses(1000);
    QByteArray block;
    for (const QByteArray &record : recordsOf(passes))
        block += record + '\r';
    OfflineLogTable table;
    OfflineStream stream(table);
    for (int i = 0; i < records / 1000; ++i)
        stream.feed(block);
    stream.feed(block.first(32 * (records % 1000)) + "$FD007**\r");
    EXPECT_TRUE(stream.ended());
    EXPECT_EQ(stream.records(), records);
    EXPECT_GE(table.size(), records);
    EXPECT_EQ(table.entry(records).CardId, qint32(passes.at(records % 1000 - 1).card));
    EXPECT_TRUE(stream.unread().isEmpty());
}

// The download routine on chunks that a transport hands over one per wait.
class OfflineRunTest : public ::testing::Test {
protected:
    OfflineDownloadResult run(const OfflineDownloadLimits &limits = {})
    {
        return OfflineDownload::Run(transport, reader::DrainKind::YieldThenDiscard, 7, table,
                                    limits);
    }

    testsupport::TestClock clock;
    testsupport::ScopedClock scoped{clock};
    ChunkTransport transport{clock};
    OfflineLogTable table;
};

TEST_F(OfflineRunTest, CompleteStream)
{
    const QList<Pass> passes = somePasses(50);
    transport.chunks = cutInto(streamWithNoise(recordsOf(passes)), [] { return 13; });
    const OfflineDownloadResult result = run();
    EXPECT_EQ(transport.sent, QList<QByteArray>{"%DD007**\r"});
    EXPECT_EQ(result.ending, Ending::EndMarker);
    EXPECT_TRUE(result.complete());
    EXPECT_EQ(result.value(), 50);
    expectTableHolds(table, passes);
}

// A reader that streams records without end stops at the overall deadline; what came is kept.
TEST_F(OfflineRunTest, EndlessStreamEndsAtTheOverallDeadline)
{
    const QList<Pass> passes = somePasses(1000);
    const QList<QByteArray> records = recordsOf(passes);
    int next = 0;
    transport.endless = [&] { return records.at(next++ % records.size()) + '\r'; };
    transport.stepMs = 100;
    const OfflineDownloadResult result = run({3000, 2000});
    EXPECT_EQ(result.ending, Ending::Deadline);
    EXPECT_FALSE(result.complete());
    EXPECT_GT(result.records, 0);
    EXPECT_EQ(result.value(), result.records);
    expectTableHolds(table, passes.first(result.records));
}

TEST_F(OfflineRunTest, ReaderFallsSilentBeforeItsEndMarker)
{
    const QList<Pass> passes = somePasses(5);
    transport.chunks = cutInto(streamOf(passes).chopped(9), [] { return 40; });
    const OfflineDownloadResult result = run();
    EXPECT_EQ(result.ending, Ending::Silence);
    EXPECT_FALSE(result.complete());
    EXPECT_EQ(result.records, 5);
    expectTableHolds(table, passes);
}

// A reader holding more than 200,001 records: every record comes, and the download is
// complete, so the reader may be erased once they are stored.
TEST_F(OfflineRunTest, MoreRecordsThanAReaderOnceHeldMakeACompleteDownload)
{
    const QByteArray record = recordsOf(somePasses(1)).first() + '\r';
    QByteArray block;
    for (int i = 0; i < 1000; ++i)
        block += record;
    for (int i = 0; i <= 200; ++i)
        transport.chunks.append(block);
    transport.chunks.append("$FD007**\r");
    const OfflineDownloadResult result = run();
    EXPECT_EQ(result.ending, Ending::EndMarker);
    EXPECT_EQ(result.records, 201000);
    EXPECT_TRUE(result.complete());
}

struct NoRecordRow {
    const char *name;
    bool readable;
    QList<QByteArray> chunks;
    Ending ending;
};

class NoRecordTest : public OfflineRunTest, public ::testing::WithParamInterface<NoRecordRow> {};

// No record: -1, and the table keeps what it held.
TEST_P(NoRecordTest, MinusOneTableUnchanged)
{
    table.entry(1).CardId = 4711;
    transport.readable = GetParam().readable;
    transport.chunks = GetParam().chunks;
    const OfflineDownloadResult result = run();
    EXPECT_EQ(result.value(), -1);
    EXPECT_EQ(result.ending, GetParam().ending);
    EXPECT_EQ(table.entry(1).CardId, 4711);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoRecordTest,
    ::testing::Values(NoRecordRow{"SilentReader", true, {}, Ending::Silence},
                      NoRecordRow{"UnreadableTransport", false, {}, Ending::Silence},
                      NoRecordRow{"OnlyEndReply", true, {"$FD007**\r"}, Ending::EndMarker},
                      NoRecordRow{"OnlyMalformed", true,
                                  {"$DD007100000012305012408090**\r$FD007**\r"},
                                  Ending::EndMarker}),
    testsupport::caseName);

// A second, shorter download leaves the first one's later entries as they were.
TEST_F(OfflineRunTest, ShorterSecondDownloadKeepsLaterEntries)
{
    const QList<Pass> first = somePasses(4, 1);
    const QList<Pass> second = somePasses(2, 2);
    transport.chunks = {streamOf(first)};
    ASSERT_EQ(run().value(), 4);
    transport.chunks = {streamOf(second)};
    ASSERT_EQ(run().value(), 2);
    expectTableHolds(table, second);
    EXPECT_EQ(table.entry(3).DeviceId, 1);
    EXPECT_EQ(table.entry(4).CardId, qint32(first.at(3).card));
}

} // namespace
} // namespace linktest
