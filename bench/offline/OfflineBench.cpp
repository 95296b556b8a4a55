// Figures of the offline-record download against the fake reader over loopback TCP: records
// per second for the stream alone (reception, cutting, decoding into the table) at 100,000
// and 200,000 records, with the ratio of the two times, and for the whole download into the
// four access-record text files.

#include "reader/link/AccessRecordFiles.h"
#include "reader/link/OfflineDownload.h"
#include "reader/link/ReaderLink.h"
#include "tests/support/fake/FakeOfflineStream.h"
#include "tests/support/fake/FakeReader.h"
#include "tests/reader/link/FixedLinkSettings.h"
#include "tests/reader/link/RecordingLinkView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Builds the list before any timer runs, so its cost stays out of the figures. Types alternate 1,
// 2, and times step 7 s, so 200,000 records span about 16 days.
QList<QByteArray> records(int count)
{
    QList<QByteArray> list;
    list.reserve(count);
    const QDateTime first(QDate(2024, 1, 5), QTime(8, 0, 0));
    // The unsigned product wraps modulo 2^32, and the odd factor keeps the card numbers distinct
    // while scattering them: i = 1 gives 2654435761, i = 2 gives 1013904226.
    for (int i = 0; i < count; ++i)
        list.append(testsupport::FakeOfflineStream::record(1, 1 + i % 2, quint32(i) * 2654435761u,
                                                           first.addSecs(i * 7)));
    return list;
}

struct Run {
    double ms = 0;
    reader::OfflineDownloadResult result;
};

// Times one blocking download of reader 1. The result is kept beside the time so that print can
// tell a short run from a full one.
Run download(reader::OfflineDownload &offline)
{
    QElapsedTimer timer;
    timer.start();
    Run run;
    run.result = offline.ReadOfflineRecordsTcp(1);
    run.ms = timer.nsecsElapsed() / 1e6;
    return run;
}

// The rate comes from the records actually received, not from count: 100,000 in 500 ms prints
// 200,000 records/s. A run that ended early or with another number of records is marked, since its
// time can't be compared.
void print(const char *label, int count, const Run &run)
{
    std::printf("%-44s %7d records %9.0f ms %10.0f records/s%s\n", label, run.result.records,
                run.ms, run.result.records / (run.ms / 1000.0),
                run.result.complete() && run.result.records == count ? "" : "  (INCOMPLETE)");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    testsupport::FakeReader fake;
    if (!folder.isValid() || !fake.listen()) {
        std::fprintf(stderr, "fake reader not available\n");
        return 1;
    }
    testsupport::FakeOfflineStream streamer(fake);
    streamer.setChunkSize(argc > 1 ? std::atoi(argv[1]) : 4096);

    linktest::FixedLinkSettings settings;
    settings.serial = false;
    linktest::RecordingLinkView view;
    reader::ReaderLink link(folder.path(), settings, view);
    link.ConnectTcp(QStringLiteral("127.0.0.1"), qint16(fake.tcpPort()));
    if (!link.isSocketConnected()) {
        std::fprintf(stderr, "link did not open\n");
        return 1;
    }
    // Every download below fills this one table, and the file loop reads its entries back from it.
    reader::OfflineLogTable table;
    reader::OfflineDownload offline(link, table);
    std::printf("chunks of %d bytes from the fake reader over loopback TCP\n",
                argc > 1 ? std::atoi(argv[1]) : 4096);

    fake.reader(1)->offlineRecords = records(100000);
    const Run small = download(offline);
    print("stream+cut+decode", 100000, small);
    fake.reader(1)->offlineRecords = records(200000);
    const Run large = download(offline);
    print("stream+cut+decode", 200000, large);
    // Twice the records should take about twice the time: near 2 means linear cost, near 4
    // quadratic.
    std::printf("%-44s %.2f\n", "time ratio 200,000 / 100,000", large.ms / small.ms);

    // The whole download as the download handlers run it: the stream, then four lines a record.
    QDir(folder.path()).mkdir(QStringLiteral("Yedek"));
    const reader::AccessRecordFiles files(folder.path());
    QElapsedTimer timer;
    timer.start();
    // The reader still has the 200,000 records set for the previous run, so none are built inside
    // the timed stretch.
    Run whole = download(offline);
    // Entries are numbered from 1, so the last index is the record count itself.
    for (int i = 1; i <= whole.result.records; ++i) {
        const reader::OfflineLogEntry &e = table.entry(i);
        files.AppendAccessFile(1, e.CardId, e.PassType, e.PassTime.date(), e.PassTime.time());
        files.AppendAccessFile2(1, e.CardId, e.PassType, e.PassTime.date(), e.PassTime.time());
    }
    // Replaces the stream's own time with the span from before the download to the last line
    // appended.
    whole.ms = timer.nsecsElapsed() / 1e6;
    print("download into the four text files", 200000, whole);
    return 0;
}
