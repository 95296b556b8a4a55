#pragma once

// What the benchmarks share: elapsed milliseconds and SQL run straight on a sqlite3 handle.

#include <QElapsedTimer>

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

} // namespace bench
