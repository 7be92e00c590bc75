// The SDL layer's single-instance claim: a lock and a local socket in a folder that only this user can reach.
#include "platform/sdl/instance.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/failure.h"

namespace {

const char* const NO_CLAIM = "cannot claim the single instance";
// Requests taken per call at most; the rest wait for the next.
constexpr int REQUESTS_PER_CALL = 64;

// The lock file of the claim this process holds; -1 while it holds none.
int claimLock = -1;

// Why a folder cannot hold the claims; none when it can.
const char* UnsafeFolder(const std::string& path)
{
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
        return std::strerror(errno);
    if (S_ISLNK(info.st_mode))
        return "it is a symbolic link";
    if (!S_ISDIR(info.st_mode))
        return "it is not a folder";
    if (info.st_uid != getuid())
        return "it belongs to another user";
    if ((info.st_mode & 07777) != 0700)
        return "its mode is not 0700";
    return nullptr;
}

// A display's name made safe in a file name: letters, digits, '.' and '_' as they are, any other byte as %XX.
std::string FileNamePart(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

// A window class and title as 16 hex digits (64-bit FNV-1a): the socket's whole path must fit in 108 bytes.
std::string ClassAndTitle(const std::string& className, const std::string& title)
{
    uint64_t hash = 0xcbf29ce484222325u;
    for (unsigned char c : className + '\n' + title) {
        hash ^= c;
        hash *= 0x100000001b3u;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

// The claim's files without their endings: one per window class, title and display, so that games on different
// displays do not meet.
int ClaimBase(const std::string& className, const std::string& title, std::string* base)
{
    std::string folder, failedPath, reason;
    if (InstanceFolder(&folder, &failedPath, &reason) != 0) {
        RecordFailure(NO_CLAIM, failedPath.c_str(), reason.c_str());
        return 1;
    }
    const char* display = std::getenv("DISPLAY");
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string where = display ? display : driver ? driver : "";
    *base = folder + "/vollenbrak3d-" + FileNamePart(where) + "-" + ClassAndTitle(className, title);
    return 0;
}

// The address of a socket file; 1 when the path does not fit.
int SocketAddress(const std::string& path, sockaddr_un* address, socklen_t* length)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path)
        return 1;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return 0;
}

// Opens the claim's lock file. -1 when it cannot be opened.
int OpenLock(const std::string& base)
{
    return open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace

int InstanceFolder(std::string* folder, std::string* failedPath, std::string* reason)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && !UnsafeFolder(runtime)) {
        *folder = runtime;
        return 0;
    }
    const char* temporary = std::getenv("TMPDIR");
    std::string own = std::string(temporary && temporary[0] == '/' ? temporary : "/tmp") + "/vollenbrak3d-" +
                      std::to_string(getuid());
    if (mkdir(own.c_str(), 0700) == 0) {
        chmod(own.c_str(), 0700);  // whatever the umask left off
    } else if (errno != EEXIST) {
        *failedPath = own;
        *reason = std::strerror(errno);
        return 1;
    }
    // A folder made by someone else, or a link planted where ours should be, is never used.
    if (const char* unsafe = UnsafeFolder(own)) {
        *failedPath = own;
        *reason = unsafe;
        return 1;
    }
    *folder = own;
    return 0;
}

std::string InstanceSocketPath(const std::string& className, const std::string& title)
{
    std::string base;
    return ClaimBase(className, title, &base) == 0 ? base + ".sock" : "";
}

int InstanceClaimed(const std::string& className, const std::string& title)
{
    std::string base;
    if (ClaimBase(className, title, &base) != 0)
        return 0;
    int lock = OpenLock(base);
    if (lock < 0)
        return 0;
    int held = flock(lock, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(lock);  // which lets the lock go again when it was free
    return held;
}

int ClaimInstance(const std::string& className, const std::string& title)
{
    std::string base;
    if (ClaimBase(className, title, &base) != 0)
        return -1;
    std::string lockPath = base + ".lock";
    std::string socketPath = base + ".sock";
    // The lock is the claim: the system lets it go when the process ends, however it ends.
    int lock = OpenLock(base);
    if (lock < 0) {
        RecordFailure(NO_CLAIM, lockPath.c_str(), std::strerror(errno));
        return -1;
    }
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        RecordFailure(NO_CLAIM, lockPath.c_str(),
                      errno == EWOULDBLOCK ? "another start took it first" : std::strerror(errno));
        close(lock);
        return -1;
    }
    // Only the holder of the lock touches the socket: a file left by an earlier game goes.
    sockaddr_un address;
    socklen_t length;
    if (SocketAddress(socketPath, &address, &length) != 0) {
        RecordFailure(NO_CLAIM, socketPath.c_str(), "the path is too long for a local socket");
        close(lock);
        return -1;
    }
    unlink(socketPath.c_str());
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    int passCredentials = 1;
    if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &passCredentials, sizeof passCredentials) != 0 ||
        bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        RecordFailure(NO_CLAIM, socketPath.c_str(), std::strerror(errno));
        if (fd >= 0)
            close(fd);
        close(lock);
        return -1;
    }
    claimLock = lock;  // stays open, and held, until the claim is given up or the process ends
    return fd;
}

void ReleaseInstance(int socket)
{
    close(socket);
    if (claimLock >= 0)
        close(claimLock);
    claimLock = -1;
}

void SendForwardRequest(const std::string& className, const std::string& title)
{
    std::string base;
    sockaddr_un address;
    socklen_t length;
    if (ClaimBase(className, title, &base) != 0 || SocketAddress(base + ".sock", &address, &length) != 0)
        return;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // The running game's queue may be full for a moment (a flood of requests that it drops): wait for room, a
    // second at most, rather than lose the request.
    timeval patience = {1, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    static const char request[] = "forward";
    sendto(fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&address), length);
    close(fd);
}

int TakeForwardRequests(int socket)
{
    int asked = 0;
    for (int i = 0; i < REQUESTS_PER_CALL; ++i) {
        char data[16];
        iovec part = {data, sizeof data};
        union {
            cmsghdr header;
            char bytes[CMSG_SPACE(sizeof(ucred))];
        } control;
        msghdr message = {};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control.bytes;
        message.msg_controllen = sizeof control.bytes;
        if (recvmsg(socket, &message, MSG_DONTWAIT) < 0)
            break;
        // The system states the sender's user with every datagram (SO_PASSCRED), and checks what a sender states
        // itself: none but the superuser can name another user than its own.
        for (cmsghdr* item = CMSG_FIRSTHDR(&message); item; item = CMSG_NXTHDR(&message, item)) {
            if (item->cmsg_level != SOL_SOCKET || item->cmsg_type != SCM_CREDENTIALS)
                continue;
            ucred sender;
            std::memcpy(&sender, CMSG_DATA(item), sizeof sender);
            if (sender.uid == getuid())
                asked = 1;
        }
    }
    return asked;
}
