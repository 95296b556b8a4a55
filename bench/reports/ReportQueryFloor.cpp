// The floor of the report window's waits: a bare client on SQLite's C API that runs one
// statement and reads every column of every row it returns as text, as a program that shows
// them does. It uses no code of the suite. Prints the milliseconds from opening the database
// to the last row, and the rows.
//
//   bench_report_query_floor <database> <statement>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <database> <statement>\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, argv[2], -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    const int columns = sqlite3_column_count(statement);
    long long rows = 0;
    unsigned long long bytes = 0;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < columns; ++i) {
            sqlite3_column_text(statement, i);
            bytes += unsigned(sqlite3_column_bytes(statement, i));
        }
    }
    sqlite3_finalize(statement);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    sqlite3_close(db);
    if (step != SQLITE_DONE)
        return 1;
    std::printf("%.1f %lld %llu\n", ms, rows, bytes);
    return 0;
}
