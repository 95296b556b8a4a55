#pragma once

// Passes as a reader stores them, their "DD" records, and the check that an offline log
// table holds them in order.

#include "reader/link/OfflineDownload.h"
#include "reader/link/OfflineLogTable.h"
#include "tests/support/fake/FakeOfflineStream.h"

#include <QList>

#include <gtest/gtest.h>

namespace reader {
inline void PrintTo(const PassDateTime &t, std::ostream *os)
{
    *os << qPrintable(t.date().toString(Qt::ISODate)) << ' ' << qPrintable(t.time().toString(Qt::ISODate));
}
} // namespace reader

namespace linktest {

using reader::OfflineDownload;
using reader::OfflineDownloadLimits;
using reader::OfflineDownloadResult;
using reader::OfflineLogTable;
using Ending = OfflineDownloadResult::Ending;

struct Pass {
    int device;
    int passType;
    quint32 card;
    QDateTime time;
};

// count passes with cards across the whole unsigned range, 40000 and 4294967295 among them.
inline QList<Pass> somePasses(int count, int device = 7)
{
    static const quint32 cards[] = {123u, 40000u, 4294967295u, 65536u, 32767u, 2147483648u};
    QList<Pass> passes;
    const QDateTime first(QDate(2024, 1, 5), QTime(8, 9, 3));
    for (int i = 0; i < count; ++i) {
        const quint32 card = i < 6 ? cards[i] : quint32(i) * 2654435761u;
        passes.append({device, 1 + i % 2, card, first.addSecs(qint64(i) * 61)});
    }
    return passes;
}

inline QList<QByteArray> recordsOf(const QList<Pass> &passes)
{
    QList<QByteArray> records;
    for (const Pass &p : passes)
        records.append(testsupport::FakeOfflineStream::record(p.device, p.passType, p.card, p.time));
    return records;
}

// What a reader holding the passes sends for "DD" (reader 007's end reply).
inline QByteArray streamOf(const QList<Pass> &passes)
{
    return testsupport::FakeOfflineStream::stream(recordsOf(passes), "007");
}

// Entries 1..passes.size() hold the passes, the card as the reader's number's 32-bit pattern.
inline void expectTableHolds(const reader::OfflineLogTable &table, const QList<Pass> &passes)
{
    for (int i = 0; i < passes.size(); ++i) {
        const reader::OfflineLogEntry &e = table.entry(i + 1);
        const Pass &p = passes.at(i);
        ASSERT_EQ(e.DeviceId, p.device) << "entry " << i + 1;
        ASSERT_EQ(e.PassType, p.passType) << "entry " << i + 1;
        ASSERT_EQ(e.CardId, qint32(p.card)) << "entry " << i + 1;
        ASSERT_EQ(e.PassTime, reader::PassDateTime(p.time.date(), p.time.time())) << "entry " << i + 1;
    }
}

} // namespace linktest
