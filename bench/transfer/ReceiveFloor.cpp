// The floor of the user receive: a blocking client that asks 127.0.0.1:<port> for users 1..count
// ("%UC" frames), reads each reply to its "**" + CR and stores the user as the program does:
// his Users row found by ID and updated, or added, and his UsersAccess row for the reader
// (the reader's rows looked up once, at the start), each user a savepoint of its own inside a
// transaction committed every 250 ms. Prints how
// many users were stored and the milliseconds the whole receive took. Plain system calls and
// SQLite's C API, no suite code.
//
//   bench_receive_floor <port> <database> <count> [device, 1]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;

// Exits the process when the SQL does not compile, for example when a table is absent, so callers
// use the returned statement without testing it for null.
sqlite3_stmt *prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        std::exit(1);
    }
    return statement;
}

// Steps once and resets, which leaves the statement ready for the next user. A reset keeps the
// bound values, so each use has to bind every parameter that changes.
bool run(sqlite3_stmt *statement)
{
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// The column is read before the reset, since the reset ends the row. No match gives -1, which the
// caller tests with >= 0 to choose between update and insert.
long long rowOf(sqlite3_stmt *find)
{
    const long long row = sqlite3_step(find) == SQLITE_ROW ? sqlite3_column_int64(find, 0) : -1;
    sqlite3_reset(find);
    return row;
}

// Strips spaces only, at both ends: "  Ad7  " has first 2 and last 4, so three characters are
// kept. A field of nothing but spaces becomes an empty string.
std::string trimmed(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const int count = std::atoi(argv[3]);
    const int device = argc > 4 ? std::atoi(argv[4]) : 1;
    // Taken before the database is opened, so preparing the statements, loading the rights and
    // connecting all count in the printed time.
    const auto started = Clock::now();

    sqlite3 *db = nullptr;
    if (sqlite3_open(argv[2], &db) != SQLITE_OK)
        return 1;
    sqlite3_stmt *begin = prepare(db, "BEGIN IMMEDIATE");
    sqlite3_stmt *commit = prepare(db, "COMMIT");
    sqlite3_stmt *part = prepare(db, "SAVEPOINT part");
    sqlite3_stmt *keep = prepare(db, "RELEASE part");
    sqlite3_stmt *findUser = prepare(db, "SELECT rowid FROM Users WHERE ID = ?");
    sqlite3_stmt *updateUser = prepare(db, "UPDATE Users SET [Kart ID] = ?, Sifre = ?, Adi = ?, Soyadi = ?, "
                                           "[Grup No] = ? WHERE rowid = ?");
    sqlite3_stmt *addUser = prepare(db, "INSERT INTO Users (ID, [Kart ID], Sifre, Adi, Soyadi, [Grup No]) "
                                        "VALUES (?, ?, ?, ?, ?, ?)");
    std::unordered_map<long long, long long> rights; // user -> his first row for the reader
    sqlite3_stmt *readRights = prepare(db, "SELECT ID, rowid FROM UsersAccess WHERE [Cihaz No] = ? "
                                           "ORDER BY ID, [Cihaz No], rowid");
    sqlite3_bind_int(readRights, 1, device);
    // emplace leaves an existing key alone, so with the rows ordered by rowid within a user the
    // lowest rowid wins.
    while (sqlite3_step(readRights) == SQLITE_ROW)
        rights.emplace(sqlite3_column_int64(readRights, 0), sqlite3_column_int64(readRights, 1));
    sqlite3_finalize(readRights);
    sqlite3_stmt *updateRight = prepare(db, "UPDATE UsersAccess SET ID = ?, [Kart ID] = ?, [Cihaz No] = ?, "
                                            "Giris = ?, Cikis = ? WHERE rowid = ?");
    sqlite3_stmt *addRight = prepare(db, "INSERT INTO UsersAccess (ID, [Kart ID], [Cihaz No], Giris, Cikis) "
                                         "VALUES (?, ?, ?, ?, ?)");

    const int peer = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::atoi(argv[1]));
    if (connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return 1;
    const int one = 1;
    // Sends each small request at once instead of letting TCP hold it back to join it with later
    // data.
    setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    bool open = false;
    auto committedAt = Clock::now();
    int stored = 0;
    char buffer[4096];
    for (int n = 1; n <= count; ++n) {
        char frame[32];
        // Device 1 and user 42 give "%UC00100042**" and a CR, 14 characters.
        std::snprintf(frame, sizeof frame, "%%UC%03d%05d**\r", device, n);
        if (write(peer, frame, std::strlen(frame)) != ssize_t(std::strlen(frame)))
            return 1;
        std::string reply;
        // A reply may arrive in several pieces, so the end mark is sought in all that has
        // gathered. The size test comes first because the subtraction is unsigned.
        while (reply.size() < 3 || reply.compare(reply.size() - 3, 3, "**\r") != 0) {
            const ssize_t got = read(peer, buffer, sizeof buffer);
            if (got <= 0)
                return 1;
            reply.append(buffer, std::size_t(got));
        }
        const std::size_t at = reply.find("$UC");
        // 70 is the 6 characters before the record, its 61 and the 3 of the end mark. A shorter
        // reply skips the user.
        if (at == std::string::npos || reply.size() < at + 70)
            continue;
        const std::string record = reply.substr(at + 6, 61);
        const long long card = std::atoll(record.substr(5, 10).c_str());
        // Folds the upper half of the unsigned 32-bit range into negatives: 4294967295 becomes -1,
        // while 1000042 stays. The test below then passes over zero and negative results.
        const long long stored32 = card >= 2147483648LL ? card - 4294967296LL : card;
        if (stored32 < 1)
            continue;
        const std::string first = trimmed(record.substr(23, 7));
        const std::string last = trimmed(record.substr(31, 7));

        // Begun only once there is a user to store, as SQLite refuses a BEGIN inside an open
        // transaction.
        if (!open) {
            run(begin);
            open = true;
        }
        run(part);
        sqlite3_bind_int(findUser, 1, n);
        const long long userRow = rowOf(findUser);
        sqlite3_stmt *user = userRow >= 0 ? updateUser : addUser;
        // Both statements take six parameters in different places: the insert starts with the ID,
        // so the card is its second, while the update starts with the card and ends with the
        // rowid.
        int i = 1;
        if (userRow < 0)
            sqlite3_bind_int(user, i++, n);
        sqlite3_bind_int64(user, i++, stored32);
        sqlite3_bind_int64(user, i++, std::atoll(record.substr(15, 8).c_str()));
        // SQLite takes its own copy, as the statement outlives these strings, which end with this
        // pass of the loop.
        sqlite3_bind_text(user, i++, first.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(user, i++, last.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(user, i++, std::atoi(record.substr(40, 3).c_str()));
        if (userRow >= 0)
            sqlite3_bind_int64(user, i++, userRow);
        run(user);

        // Rows added here need not enter the map, because each user number comes up once.
        const auto known = rights.find(n);
        const long long rightRow = known != rights.end() ? known->second : -1;
        sqlite3_stmt *right = rightRow >= 0 ? updateRight : addRight;
        sqlite3_bind_int(right, 1, n);
        sqlite3_bind_int64(right, 2, stored32);
        sqlite3_bind_int(right, 3, device);
        sqlite3_bind_int(right, 4, record[38] == '1' ? -1 : 0);
        sqlite3_bind_int(right, 5, record[39] == '1' ? -1 : 0);
        if (rightRow >= 0)
            sqlite3_bind_int64(right, 6, rightRow);
        run(right);
        // Folds the user's two writes into the outer transaction; they become lasting only at its
        // COMMIT.
        run(keep);
        ++stored;
        // Tested after the release, so a commit falls between users and never splits one. The
        // interval restarts after the commit, leaving the commit's own duration out of the next
        // 250 ms.
        if (Clock::now() - committedAt >= std::chrono::milliseconds(250)) {
            run(commit);
            open = false;
            committedAt = Clock::now();
        }
    }
    // Stores the users gathered since the last timed commit.
    if (open)
        run(commit);
    close(peer);
    sqlite3_close(db);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    // The count comes first and the time second, parted by one space; TransferBench.cpp splits the
    // line there and reads them by position.
    std::printf("%d %.1f\n", stored, ms);
    return 0;
}
