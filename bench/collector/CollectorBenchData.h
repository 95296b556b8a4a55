#pragma once

// What the collector benches lay out: a main database holding 60,000 users and 1,000,000
// access rows, and the streams of two readers of 100,000 records each.

#include "bench/support/BenchSupport.h"
#include "platform/db/Connection.h"
#include "suite/UserLookup.h"
#include "tests/collector/CollectorFolder.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>
#include <memory>

#include <sqlite3.h>

namespace collectorbench {

constexpr int PerReader = 100000;

// 60,000 users (cards 1000000 + 7 x ID, keypad codes 1000 + ID), 1,000,000 access rows, and
// the lookup's indexes, which the first download would make.
inline bool fill(const QString &path)
{
    {
        platform::db::Connection db;
        if (!db.open(path))
            return false;
        UserLookup::ensureIndexes(db);
    }
    sqlite3 *raw = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &raw) != SQLITE_OK)
        return false;
    using bench::exec;
    const bool ok = exec(raw, "BEGIN") && exec(raw, "DELETE FROM Users") && bench::fillYear(raw)
        && exec(raw, "COMMIT");
    sqlite3_close(raw);
    return ok;
}

// A reader's stream: half the cards users' cards, a quarter keypad codes, a quarter nobody's,
// the users in the order they came.
inline bool writeStream(const QString &path, int device)
{
    QByteArray text;
    const QDateTime first(QDate(2024, 12, 1), QTime(8, 0, 0));
    for (int i = 0; i < PerReader; ++i) {
        const int user = bench::arrivingUser(qint64(device) * PerReader + i);
        const quint32 card = i % 4 < 2 ? quint32(1000000 + 7 * user)
            : i % 4 == 2               ? quint32(1000 + user)
                                       : quint32(50000000 + i);
        text += collectortest::offlineRecord(device, 1 + i % 2, card, first.addSecs(i * 3)) + "\r";
    }
    text += "$FD" + QByteArray::number(device).rightJustified(3, '0') + "**\r";
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

// The AccessDatas rows stored after the 1,000,000 laid out.
inline qint64 newRows(const QString &path)
{
    sqlite3 *raw = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &raw);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(raw, "SELECT COUNT(*) FROM AccessDatas WHERE \"Kayit No\" > 1000000", -1, &stmt, nullptr);
    const qint64 n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    return n;
}

// The laid-out run: the database filled, both streams written, reader 1 on a TCP line and
// reader 2 on a pseudo-terminal as COM3, each a bare reader line in its own process, and
// Config.cfg naming them. Says on stderr what failed.
class Readers {
public:
    bool layOut(collectortest::CollectorFolder &folder)
    {
        const QString tcpStream = folder.file(QStringLiteral("reader1.bin"));
        const QString serialStream = folder.file(QStringLiteral("reader2.bin"));
        if (!fill(folder.file(QStringLiteral("TQ200IP_DB10.mdb"))) || !writeStream(tcpStream, 1)
            || !writeStream(serialStream, 2)) {
            std::fprintf(stderr, "database or streams not made\n");
            return false;
        }
        tcp = std::make_unique<bench::Responder>(QStringLiteral("tcp"), QStringList{QStringLiteral("1=") + tcpStream});
        serial = std::make_unique<bench::Responder>(QStringLiteral("pty"),
                                                    QStringList{QStringLiteral("2=") + serialStream});
        if (tcp->where().isEmpty() || serial->where().isEmpty()
            || !QFile::link(serial->where(), folder.file(QStringLiteral("COM3")))) {
            std::fprintf(stderr, "reader lines did not start\n");
            return false;
        }
        folder.tcpReader(1, tcp->where().toInt());
        folder.serialReader(2, 3);
        folder.writeConfig();
        return true;
    }
    // The floor's sources: "tcp:<port>:1", "pty:<path>:2".
    QStringList sources() const
    {
        return {QStringLiteral("tcp:%1:1").arg(tcp->where()), QStringLiteral("pty:%1:2").arg(serial->where())};
    }

    std::unique_ptr<bench::Responder> tcp;
    std::unique_ptr<bench::Responder> serial;
};

// Back to the 1,000,000 rows laid out.
inline bool dropNewRows(const QString &path)
{
    return bench::execOn(path, "DELETE FROM AccessDatas WHERE \"Kayit No\" > 1000000");
}

} // namespace collectorbench
