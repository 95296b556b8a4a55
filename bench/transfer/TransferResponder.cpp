// A bare responder for the user-send bench: listens on 127.0.0.1 at a free port below 32768 (a
// reader's port is a signed 16-bit number; it prints the port on its first line), takes one connection at a time and answers every frame ("%" … CR) at once with
// "$" + its letters + its device number + "O**" + CR. When a connection closes it prints how
// many frames came and their bytes' sum; with a file name it also writes every frame there.
// Ends after the number of connections it is given. Plain sockets, no code of the suite.
//
//   bench_transfer_responder <connections> [frames file]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    const int connections = argc > 1 ? std::atoi(argv[1]) : 1;
    FILE *dump = argc > 2 ? std::fopen(argv[2], "wb") : nullptr;
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool bound = false;
    for (int port = 20000 + getpid() % 10000; !bound && port < 32768; ++port) {
        address.sin_port = htons(std::uint16_t(port));
        bound = bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    if (!bound || listen(server, 1) != 0)
        return 1;
    std::printf("%d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    for (int c = 0; c < connections; ++c) {
        const int peer = accept(server, nullptr, nullptr);
        if (peer < 0)
            return 1;
        const int one = 1;
        setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::string pending;
        long frames = 0;
        unsigned long long sum = 0;
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(peer, buffer, sizeof buffer);
            if (n <= 0)
                break;
            pending.append(buffer, std::size_t(n));
            std::string replies;
            std::size_t end;
            while ((end = pending.find('\r')) != std::string::npos) {
                const std::string frame = pending.substr(0, end + 1);
                pending.erase(0, end + 1);
                const std::size_t start = frame.find('%');
                if (start == std::string::npos || frame.size() < start + 6)
                    continue;
                ++frames;
                for (unsigned char ch : frame)
                    sum += ch;
                if (dump)
                    std::fwrite(frame.data(), 1, frame.size(), dump);
                replies += "$" + frame.substr(start + 1, 5) + "O**\r";
            }
            if (!replies.empty() && write(peer, replies.data(), replies.size()) < 0)
                break;
        }
        close(peer);
        if (dump) {
            std::fclose(dump);
            dump = nullptr;
        }
        std::printf("frames %ld sum %llu\n", frames, sum);
        std::fflush(stdout);
    }
    close(server);
    return 0;
}
