// The floor of the user send: a blocking client that sends the frames of a file (one "%" … CR
// frame after another) to 127.0.0.1:<port> or to a pseudo-terminal, each after the reply to the
// one before it has come ("**" + CR), and prints how many frames went and the milliseconds the
// whole send took. Plain system calls, no suite code.
//
//   bench_transfer_floor tcp <port> <frames file>
//   bench_transfer_floor pty <terminal> <frames file>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int connectTcp(const char *port)
{
    const int peer = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::atoi(port));
    if (connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return -1;
    const int one = 1;
    setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return peer;
}

int openTerminal(const char *path)
{
    const int line = open(path, O_RDWR | O_NOCTTY);
    if (line < 0)
        return -1;
    termios raw{};
    tcgetattr(line, &raw);
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(line, TCSANOW, &raw);
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    std::ifstream in(argv[3], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> frames;
    for (std::size_t from = 0, end; (end = text.find('\r', from)) != std::string::npos; from = end + 1)
        frames.push_back(text.substr(from, end + 1 - from));

    const auto started = std::chrono::steady_clock::now();
    const int peer = std::strcmp(argv[1], "pty") == 0 ? openTerminal(argv[2]) : connectTcp(argv[2]);
    if (peer < 0)
        return 1;
    char buffer[4096];
    for (const std::string &frame : frames) {
        if (write(peer, frame.data(), frame.size()) != ssize_t(frame.size()))
            return 1;
        std::string reply;
        while (reply.size() < 3 || reply.compare(reply.size() - 3, 3, "**\r") != 0) {
            const ssize_t n = read(peer, buffer, sizeof buffer);
            if (n <= 0)
                return 1;
            reply.append(buffer, std::size_t(n));
        }
    }
    close(peer);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu %.1f\n", frames.size(), ms);
    return 0;
}
