#pragma once

// What the benchmarks share: elapsed milliseconds, SQL run straight on a sqlite3 handle and
// SQLite's own batched insert of downloaded records, the floor the storing is measured against.

#include "reader/link/OfflineLogTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>

#include <sqlite3.h>

#include <cstdio>

namespace bench {

inline double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs sql; a failure is printed to stderr.
inline bool exec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s\n", error);
    sqlite3_free(error);
    return false;
}

// SQLite's own batched insert of the first count rows of each table (table i holds reader i + 1's
// records) as AccessDatas rows, in one transaction rolled back afterwards: milliseconds.
inline double batchedInsert(const QString &path, const QList<const reader::OfflineLogTable *> &tables,
                            int count)
{
    sqlite3 *raw = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &raw);
    sqlite3_stmt *insert = nullptr;
    QElapsedTimer timer;
    timer.start();
    exec(raw, "BEGIN");
    sqlite3_prepare_v2(raw,
                       "INSERT INTO AccessDatas (ID, \"Kart ID\", Tarih, \"Cihaz ID\", \"Gecis Tipi\") "
                       "VALUES (0, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (int t = 0; t < tables.size(); ++t) {
        for (int i = 1; i <= count; ++i) {
            const reader::OfflineLogEntry &e = tables[t]->entry(i);
            const QByteArray when =
                (e.PassTime.date().toString(QStringLiteral("yyyy-MM-dd ")) + e.PassTime.time().toString(QStringLiteral("HH:mm:ss"))).toLatin1();
            sqlite3_bind_int64(insert, 1, e.CardId);
            sqlite3_bind_text(insert, 2, when.constData(), int(when.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, t + 1);
            sqlite3_bind_int(insert, 4, e.PassType);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    const double ms = msSince(timer);
    exec(raw, "ROLLBACK");
    sqlite3_close(raw);
    return ms;
}

} // namespace bench
