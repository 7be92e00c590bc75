// Sends requests to come forward to a game's socket as fast as it takes them, for a while:
//   flood_requests <socket> <seconds>
// A refused request (the socket's queue full, or no way through) waits a millisecond before the next try: the
// queue stays full all the same, and the flood does not take the processor from the game it floods.
// Prints how many went out and how many were refused (with the last reason).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: flood_requests <socket> <seconds>\n");
        return 2;
    }
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, argv[1], sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 1;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[2]));
    long sent = 0;
    long refused = 0;
    int reason = 0;
    static const char request[] = "forward";
    while (std::chrono::steady_clock::now() < end) {
        if (sendto(fd, request, sizeof request, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), sizeof address) >=
            0) {
            ++sent;
        } else {
            ++refused;
            reason = errno;
            usleep(1000);
        }
    }
    std::printf("sent %ld, refused %ld%s%s\n", sent, refused, reason ? ": " : "", reason ? std::strerror(reason) : "");
    return 0;
}
