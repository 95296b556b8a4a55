// A bare reader line for the benches: answers "RC" with the number of records a reader holds,
// "DD" with its record stream (a file's bytes, sent whole), "UC" with the user record of the
// number asked for (scattered cards, entry on for odd numbers) and any other command with an
// acknowledgement, each at once. Over TCP on 127.0.0.1 at a free port below 32768 (a reader's
// port is a signed 16-bit number), or on a pseudo-terminal; its first line is the port or the
// terminal's path. When a connection closes it prints how many frames came and their bytes'
// sum, and so it does for the frames so far at SIGUSR1 (a terminal's client closing is not seen
// while the line lives); with --dump it writes the first connection's frames, or those before
// the first SIGUSR1, to a file. It serves until it is ended. Plain system calls, no code of the
// suite.
//
//   bench_reader_responder tcp|pty [--dump <file>] [<device>=<stream file> ...]

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

volatile std::sig_atomic_t g_reportAsked = 0;

void askReport(int)
{
    g_reportAsked = 1;
}

struct Reader {
    std::string stream;
    long records = 0;
};

bool writeAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// The 61 characters of user n as a reader holds it: number, card, password, names, entry and
// exit, group 1 and no limit of his own.
std::string userRecord(long n)
{
    char record[80];
    std::snprintf(record, sizeof record, "%05ld%010lld%08ld%-7.7s %-7.7s%c0001000000000000000000", n,
                  (long long)(n * 7919LL % 1000003 + 1), n % 10000,
                  ("Ad" + std::to_string(n)).c_str(), "Soyad", n % 2 ? '1' : '0');
    return record;
}

void report(long &frames, unsigned long long &sum, FILE *&dump)
{
    std::printf("frames %ld sum %llu\n", frames, sum);
    std::fflush(stdout);
    frames = 0;
    sum = 0;
    if (dump) {
        std::fclose(dump);
        dump = nullptr;
    }
}

// Serves one connection (or the terminal) until it closes; the frames go to dump when given.
void serve(int fd, const std::map<std::string, Reader> &readers, FILE *&dump)
{
    long frames = 0;
    unsigned long long sum = 0;
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            if (g_reportAsked) {
                g_reportAsked = 0;
                report(frames, sum, dump);
            }
            continue;
        }
        if (n <= 0)
            break;
        pending.append(buffer, std::size_t(n));
        std::size_t end;
        while ((end = pending.find('\r')) != std::string::npos) {
            std::string frame = pending.substr(0, end);
            pending.erase(0, end + 1);
            const std::size_t start = frame.find('%');
            if (start == std::string::npos || frame.size() < start + 6)
                continue;
            frame.erase(0, start);
            ++frames;
            for (unsigned char c : frame + '\r')
                sum += c;
            if (dump)
                std::fwrite((frame + '\r').data(), 1, frame.size() + 1, dump);
            const std::string letters = frame.substr(1, 2);
            const std::string device = frame.substr(3, 3);
            const auto reader = readers.find(device);
            std::string reply;
            if (letters == "DD" && reader != readers.end()) {
                reply = reader->second.stream;
            } else if (letters == "RC") {
                char count[16];
                std::snprintf(count, sizeof count, "%06ld",
                              (reader != readers.end() ? reader->second.records : 0) + 1);
                reply = "$RC" + device + count + "**\r";
            } else if (letters == "UC" && frame.size() >= 11) {
                reply = "$UC" + device + userRecord(std::stol(frame.substr(6, 5))) + "**\r";
            } else {
                reply = "$" + letters + device + "O**\r";
            }
            if (!writeAll(fd, reply))
                break;
        }
    }
    report(frames, sum, dump);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    // No restart: a read waiting for frames ends to report.
    struct sigaction onReport {};
    onReport.sa_handler = askReport;
    sigemptyset(&onReport.sa_mask);
    sigaction(SIGUSR1, &onReport, nullptr);
    FILE *dump = nullptr;
    int first = 2;
    if (argc > 3 && std::strcmp(argv[2], "--dump") == 0) {
        dump = std::fopen(argv[3], "wb");
        first = 4;
    }
    std::map<std::string, Reader> readers;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        std::ifstream in(arg.substr(eq + 1), std::ios::binary);
        Reader r;
        r.stream.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        for (std::size_t at = 0; (at = r.stream.find("$DD", at)) != std::string::npos; at += 3)
            ++r.records;
        char device[8];
        std::snprintf(device, sizeof device, "%03d", std::atoi(arg.substr(0, eq).c_str()));
        readers[device] = r;
    }

    if (std::strcmp(argv[1], "pty") == 0) {
        int master = -1;
        int slave = -1;
        char name[256];
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return 1;
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
        std::printf("%s\n", name);
        std::fflush(stdout);
        // The slave stays open here, so that the line lives between the clients' opens.
        for (;;)
            serve(master, readers, dump);
    }

    const int server = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool bound = false;
    for (int port = 20000 + getpid() % 10000; !bound && port < 32768; ++port) {
        address.sin_port = htons(std::uint16_t(port));
        bound = bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    if (!bound || listen(server, 4) != 0)
        return 1;
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    for (;;) {
        const int peer = accept(server, nullptr, nullptr);
        if (peer < 0 && errno == EINTR)
            continue;
        if (peer < 0)
            return 1;
        setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        serve(peer, readers, dump);
        close(peer);
    }
}
