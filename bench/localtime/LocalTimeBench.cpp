// What local time costs per record: 200,000 records decoded from a "DD" stream, their text
// lines written with the daily files, and 200,000 report date cells, each in a child process
// with TZ unset (the system's zone file, as a user runs the programs) and one with TZ set
// (which spares the C library a look at the zone file per conversion), and the ratio.
//
//   bench_localtime [records, 200000]

#include "admin/records/reports/ReportPrinter.h"
#include "reader/link/AccessRecordFiles.h"
#include "reader/link/OfflineLogTable.h"
#include "reader/link/OfflineStream.h"
#include "tests/support/fake/FakeOfflineStream.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The three figures of one child, in milliseconds, on one line.
int child(int count)
{
    QList<QByteArray> records;
    const QDateTime first(QDate(2024, 12, 1), QTime(8, 0, 0));
    for (int i = 0; i < count; ++i)
        records << testsupport::FakeOfflineStream::record(1, 1 + i % 2, quint32(1000000 + i),
                                                          first.addSecs(i * 3));
    const QByteArray stream = testsupport::FakeOfflineStream::stream(records, "001");

    QElapsedTimer timer;
    timer.start();
    reader::OfflineLogTable table;
    reader::OfflineStream decode(table);
    for (qsizetype at = 0; at < stream.size(); at += 4096)
        decode.feed(stream.mid(at, 4096));
    const double decodeMs = timer.nsecsElapsed() / 1e6;

    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Yedek"));
    timer.restart();
    {
        const reader::AccessRecordFiles files(folder.path());
        for (int i = 1; i <= decode.records(); ++i) {
            const reader::OfflineLogEntry &e = table.entry(i);
            files.AppendRecord(1, e.CardId, e.PassType, e.PassTime.date(), e.PassTime.time());
        }
    }
    const double linesMs = timer.nsecsElapsed() / 1e6;

    QStringList stored;
    stored.reserve(count);
    for (int i = 0; i < count; ++i)
        stored << first.addSecs(i * 3).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    timer.restart();
    qint64 characters = 0;
    for (const QString &text : stored)
        characters += ReportPrinter::valueText(text, true).size();
    const double cellsMs = timer.nsecsElapsed() / 1e6;

    std::printf("%d %.1f %.1f %.1f %lld\n", decode.records(), decodeMs, linesMs, cellsMs, characters);
    return 0;
}

QList<double> run(const QString &self, int count, bool tzSet)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (tzSet)
        env.insert(QStringLiteral("TZ"), QStringLiteral(":/etc/localtime"));
    else
        env.remove(QStringLiteral("TZ"));
    process.setProcessEnvironment(env);
    process.start(self, {QStringLiteral("--child"), QString::number(count)});
    process.waitForFinished(600000);
    QList<double> figures;
    for (const QByteArray &f : process.readAllStandardOutput().trimmed().split(' '))
        figures << f.toDouble();
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && QByteArray(argv[1]) == "--child") {
        QCoreApplication app(argc, argv);
        return child(std::atoi(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("%s\n", qPrintable(QDateTime::currentDateTime().toString(Qt::ISODate)));
    const QList<double> unset = run(self, count, false);
    const QList<double> set = run(self, count, true);
    if (unset.size() < 4 || set.size() < 4) {
        std::fprintf(stderr, "a child gave no figures\n");
        return 1;
    }
    const char *names[3] = {"stream decode", "text lines with daily files", "report date cells"};
    for (int i = 0; i < 3; ++i)
        std::printf("%-30s %7.0f ms with TZ unset, %7.0f ms with TZ set: ratio %.2f\n", names[i],
                    unset[i + 1], set[i + 1], unset[i + 1] / set[i + 1]);
    std::printf("(%d records decoded)\n", int(unset[0]));
    return 0;
}
