// The floor of the collector's run, on the SQLite C API and plain system calls, no code of the
// suite: each reader's bare stream (the "DD" request and every byte up to its end reply, over
// TCP or a terminal), then in one transaction for each record the user by card, else by keypad
// code, and its AccessDatas row, then the four text files appended whole. The connection is
// opened as the programs open theirs (SQLite's own page cache). Prints: records, stream ms,
// database ms, files ms.
//
//   bench_collector_floor <database> <folder> tcp:<port>:<device>|pty:<path>:<device> ...

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Record {
    int device;
    int passType;
    std::uint32_t card;
    // Nineteen characters and the terminator. The text files copy exactly those 19 and the insert
    // binds 19, so the width must not change alone.
    char moment[20]; // "yyyy-MM-dd hh:mm:ss"
};

bool endsWith(const std::string &data, const std::string &end)
{
    // The size test comes first because the unsigned subtraction would wrap for data shorter than
    // the end.
    return data.size() >= end.size() && data.compare(data.size() - end.size(), end.size(), end) == 0;
}

bool writeAll(int fd, const char *bytes, std::size_t size)
{
    while (size > 0) {
        // write may take fewer bytes than it was given, so the loop goes on from the first byte
        // not yet taken.
        const ssize_t n = write(fd, bytes, size);
        if (n <= 0)
            return false;
        bytes += n;
        size -= std::size_t(n);
    }
    return true;
}

// The request, then every byte up to the end reply.
std::string readStream(int fd, int device)
{
    char request[16];
    char end[16];
    std::snprintf(request, sizeof request, "%%DD%03d**\r", device);
    std::snprintf(end, sizeof end, "$FD%03d**\r", device);
    std::string data;
    if (!writeAll(fd, request, std::strlen(request)))
        return data;
    std::vector<char> buffer(1 << 20);
    // Tested on everything gathered so far, so an end reply split between two reads is still
    // found. A closed line or a read error ends the loop too, and the caller gets what had
    // arrived.
    while (!endsWith(data, end)) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n <= 0)
            break;
        data.append(buffer.data(), std::size_t(n));
    }
    return data;
}

std::string streamTcp(int port, int device)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string data;
    // A connection that fails leaves the data empty, which later counts as a reader with no
    // records.
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        data = readStream(fd, device);
    }
    close(fd);
    return data;
}

std::string streamPty(const char *path, int device)
{
    const int fd = open(path, O_RDWR | O_NOCTTY);
    if (fd < 0)
        return {};
    termios raw{};
    tcgetattr(fd, &raw);
    // Raw mode stops the terminal from echoing, waiting for whole lines and turning CR into LF.
    // The end reply and the record splitting both depend on the CR arriving unchanged.
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
    // Must come before the request: it drops bytes left over on the line, and after the request it
    // could drop part of the answer.
    tcflush(fd, TCIOFLUSH);
    std::string data = readStream(fd, device);
    close(fd);
    return data;
}

// "$DD" ddd p cccccccccc DDMMYYhhmmss "**", 31 characters between CRs.
void recordsOf(const std::string &data, int device, std::vector<Record> &out)
{
    std::size_t at = 0;
    while (at < data.size()) {
        std::size_t end = data.find('\r', at);
        if (end == std::string::npos)
            end = data.size();
        const char *p = data.data() + at;
        // The length is checked before the fixed positions are read. The end reply and any other
        // piece of a different shape are passed over without a message.
        if (end - at == 31 && std::memcmp(p, "$DD", 3) == 0 && p[29] == '*' && p[30] == '*') {
            Record r;
            r.device = device;
            r.passType = p[6] - '0';
            // Ten digits can exceed 32 bits, so the sum is kept in 64 and then cut to the low 32:
            // 4294967297 would become 1.
            std::uint64_t card = 0;
            for (int i = 7; i < 17; ++i)
                card = card * 10 + std::uint64_t(p[i] - '0');
            r.card = std::uint32_t(card);
            const char *t = p + 17;
            // The day comes first in the record and the year first in the text: 011224080000 gives
            // 2024-12-01 08:00:00. The precision of 2 is needed because the pieces have no
            // terminators.
            std::snprintf(r.moment, sizeof r.moment, "20%.2s-%.2s-%.2s %.2s:%.2s:%.2s", t + 4, t + 2, t,
                          t + 6, t + 8, t + 10);
            out.push_back(r);
        }
        at = end + 1;
    }
}

int jetCompare(void *, int n1, const void *a, int n2, const void *b)
{
    // SQLite passes lengths, not terminated strings. Case is ignored over the common length, then
    // the shorter text sorts first: "ab" comes before "ABC".
    const int n = n1 < n2 ? n1 : n2;
    const int c = strncasecmp(static_cast<const char *>(a), static_cast<const char *>(b), std::size_t(n));
    return c != 0 ? c : n1 - n2;
}

bool run(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s\n", error);
    sqlite3_free(error);
    return false;
}

// The ID of the statement's first row for the value, when it has one.
bool firstId(sqlite3_stmt *stmt, std::int64_t value, std::int64_t &id)
{
    sqlite3_bind_int64(stmt, 1, value);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    if (found)
        id = sqlite3_column_int64(stmt, 0);
    // The statement must be reset before it can be bound again, and the ID has to be read before
    // that. With no row, id keeps the caller's value.
    sqlite3_reset(stmt);
    return found;
}

bool storeRows(const char *path, const std::vector<Record> &records)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db, 60000);
    // Registered before any statement is prepared, since SQLite refuses to prepare one that needs
    // a collation it does not know.
    sqlite3_create_collation_v2(db, "JET", SQLITE_UTF8, nullptr, jetCompare, nullptr);
    sqlite3_stmt *byCard = nullptr;
    sqlite3_stmt *byCode = nullptr;
    sqlite3_stmt *insert = nullptr;
    // The chain stops at the first failure and leaves the later statements null, which
    // sqlite3_finalize accepts. One transaction around the inserts avoids a commit for each row.
    bool ok = sqlite3_prepare_v2(db, "SELECT ID FROM Users WHERE \"Kart ID\" = ?", -1, &byCard, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT ID FROM Users WHERE Sifre = ? ORDER BY \"Kart ID\"", -1, &byCode,
                              nullptr)
               == SQLITE_OK
        && sqlite3_prepare_v2(db,
                              "INSERT INTO AccessDatas (ID, \"Kart ID\", Tarih, \"Cihaz ID\", \"Gecis Tipi\") "
                              "VALUES (?, ?, ?, ?, ?)",
                              -1, &insert, nullptr)
               == SQLITE_OK
        && run(db, "BEGIN");
    for (std::size_t i = 0; ok && i < records.size(); ++i) {
        const Record &r = records[i];
        // The database side uses the card as a signed 32-bit number, for lookups and the stored
        // row alike: 3000000000 becomes -1294967296. The text files keep it unsigned.
        const std::int64_t card = std::int32_t(r.card);
        // Stays 0 when neither the card nor the keypad code finds a user; the row is stored all
        // the same.
        std::int64_t id = 0;
        if (!firstId(byCard, card, id))
            firstId(byCode, card, id);
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_int64(insert, 2, card);
        // SQLITE_STATIC makes no copy, so the records must stay unchanged until the step has run.
        sqlite3_bind_text(insert, 3, r.moment, 19, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 4, r.device);
        sqlite3_bind_int64(insert, 5, r.passType);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    ok = ok && run(db, "COMMIT");
    if (!ok)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    // Statements go before the connection, because sqlite3_close refuses while one is open. After
    // a failure, closing rolls back the uncommitted transaction.
    sqlite3_finalize(byCard);
    sqlite3_finalize(byCode);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ok;
}

void digits(char *to, std::uint32_t value, int width)
{
    // Filled from the right with leading zeros and no terminator; digits beyond the width are
    // lost. The value 7 in width 3 gives 007.
    for (int i = width - 1; i >= 0; --i) {
        to[i] = char('0' + value % 10);
        value /= 10;
    }
}

// "ddd,cccccccccc,p,yyyy/MM/dd,hh:mm:ss" CR LF.
void appendLine(std::string &text, const Record &r, std::uint32_t card)
{
    char line[40];
    digits(line, std::uint32_t(r.device), 3);
    line[3] = ',';
    digits(line + 4, card, 10);
    line[14] = ',';
    line[15] = char('0' + r.passType);
    line[16] = ',';
    // Copies the moment whole, then the separators at 21, 24 and 27 are overwritten: 2024-12-01
    // 08:00:00 becomes 2024/12/01,08:00:00.
    std::memcpy(line + 17, r.moment, 19);
    line[21] = '/';
    line[24] = '/';
    line[27] = ',';
    line[36] = '\r';
    line[37] = '\n';
    text.append(line, 38);
}

bool appendFile(const std::string &path, const std::string &text)
{
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, text.data(), text.size());
    close(fd);
    return ok;
}

bool writeFiles(const std::string &folder, const std::vector<Record> &records)
{
    std::string main;
    std::string low;
    main.reserve(records.size() * 38);
    low.reserve(records.size() * 38);
    for (const Record &r : records) {
        appendLine(main, r, r.card);
        // The second pair of files carries only the low 16 bits of the card: 1000007 is written as
        // 0000016967.
        appendLine(low, r, r.card & 0xFFFF);
    }
    const std::string daily = folder + "/Yedek";
    // The result is not looked at because the folder may already exist; if it could not be made,
    // the append into it fails.
    mkdir(daily.c_str(), 0755);
    char day[16];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(day, sizeof day, "%d-%m-%Y", &local);
    return appendFile(folder + "/AccessFile.txt", main) && appendFile(daily + "/" + day + ".txt", main)
        && appendFile(folder + "/AccessFile2.txt", low) && appendFile(daily + "/" + day + "_2.txt", low);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    std::vector<Record> records;
    records.reserve(200000);
    const Clock::time_point streamStart = Clock::now();
    for (int i = 3; i < argc; ++i) {
        const std::string source = argv[i];
        // Split at the first and last colon: pty:/dev/pts/3:2 gives the kind pty, the path
        // /dev/pts/3 and device 2.
        const std::size_t first = source.find(':');
        const std::size_t last = source.rfind(':');
        const std::string kind = source.substr(0, first);
        const std::string where = source.substr(first + 1, last - first - 1);
        const int device = std::atoi(source.c_str() + last + 1);
        const std::string data = kind == "tcp" ? streamTcp(std::atoi(where.c_str()), device)
                                               : streamPty(where.c_str(), device);
        recordsOf(data, device, records);
    }
    const double stream = msSince(streamStart);

    const Clock::time_point rowsStart = Clock::now();
    if (!storeRows(argv[1], records))
        return 1;
    const double rows = msSince(rowsStart);

    const Clock::time_point filesStart = Clock::now();
    if (!writeFiles(argv[2], records))
        return 1;
    const double files = msSince(filesStart);
    // The process bench splits this line at its spaces and reads the four figures by position, so
    // their order and number must stay.
    std::printf("%zu %.1f %.1f %.1f\n", records.size(), stream, rows, files);
    return 0;
}
