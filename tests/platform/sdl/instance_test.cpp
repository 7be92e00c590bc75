// Tests of the SDL layer's single-instance claim: the folder it lives in, and whose requests it hears.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/sdl/instance.h"

namespace {

// The user that the cases of other users run as, when the tests run as the superuser.
constexpr uid_t OTHER_USER = 65534;

// Makes the folder and then sets its mode with chmod, since the mode given to mkdir is cut down by
// the process mask. A failed assertion here returns from Folder only, and the caller carries on.
void Folder(const std::string& path, mode_t mode)
{
    ASSERT_EQ(mkdir(path.c_str(), mode), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// One scene for InstanceFolder: how to set it up, and which folder it must settle on or which
// refusal it must give.
struct FolderCase {
    const char* name;
    bool otherUser;  // needs the superuser to give a folder away
    // Sets the scene in a fresh folder; returns the value of XDG_RUNTIME_DIR, or nullptr to leave it unset.
    std::function<const char*(const std::string& scene)> prepare;
    const char* used;    // the folder used, under the scene; nullptr when none can serve
    const char* reason;  // why not, about <scene>/vollenbrak3d-<uid>
};

TEST(InstanceFolder, OnlyAFolderThatNoOtherUserCanReach)
{
    // The folder name under TMPDIR that each fallback case expects, and that each refusal names.
    const std::string own = "vollenbrak3d-" + std::to_string(getuid());
    // Static so that the lambdas without captures can write to it too, and so that the pointer a
    // prepare returns stays valid until setenv has copied it.
    static std::string runtime;
    // Makes <scene>/run with the given mode and returns a pointer into runtime, which the next
    // case overwrites.
    auto runtimeFolder = [](const std::string& scene, mode_t mode) {
        runtime = scene + "/run";
        Folder(runtime, mode);
        return runtime.c_str();
    };
    const FolderCase cases[] = {
        {"a private runtime folder", false, [&](const std::string& s) { return runtimeFolder(s, 0700); }, "run",
         nullptr},
        {"no runtime folder: one of our own, made private", false, [](const std::string&) { return nullptr; },
         own.c_str(), nullptr},
        {"a runtime folder open to others", false, [&](const std::string& s) { return runtimeFolder(s, 0755); },
         own.c_str(), nullptr},
        {"a runtime folder that is a link", false,
         [&](const std::string& s) {
             // A private folder reached through a link. The expected fallback shows that a link is
             // not taken as the runtime folder, although its target would serve.
             runtimeFolder(s, 0700);
             symlink(runtime.c_str(), (s + "/link").c_str());
             runtime = s + "/link";
             return runtime.c_str();
         },
         own.c_str(), nullptr},
        {"a runtime folder given relative", false, [](const std::string&) { return "run"; }, own.c_str(), nullptr},
        {"a runtime folder that is missing", false,
         [](const std::string& s) {
             // A path that is never made.
             runtime = s + "/nowhere";
             return runtime.c_str();
         },
         own.c_str(), nullptr},
        {"a runtime folder of another user", true,
         [&](const std::string& s) {
             // The folder is 0700 but owned by the other user, so the runtime folder must also be
             // ours. chown needs the superuser, hence otherUser.
             runtimeFolder(s, 0700);
             chown(runtime.c_str(), OTHER_USER, OTHER_USER);
             return runtime.c_str();
         },
         own.c_str(), nullptr},
        {"our own folder there already", false,
         [&](const std::string& s) {
             // A private folder of ours that is already there is used as it stands.
             Folder(s + "/" + own, 0700);
             return nullptr;
         },
         own.c_str(), nullptr},
        {"our own folder is a link to a private folder", false,
         [&](const std::string& s) {
             Folder(s + "/elsewhere", 0700);
             // A runtime folder that is a link is passed over for the fallback, but a link at our
             // own folder's path is refused outright.
             symlink((s + "/elsewhere").c_str(), (s + "/" + own).c_str());
             return nullptr;
         },
         nullptr, "it is a symbolic link"},
        {"our own folder made by another user", true,
         [&](const std::string& s) {
             Folder(s + "/" + own, 0700);
             chown((s + "/" + own).c_str(), OTHER_USER, OTHER_USER);
             return nullptr;
         },
         nullptr, "it belongs to another user"},
        {"our own folder open to others", false,
         [&](const std::string& s) {
             // Folder's chmod gives exactly 0777 whatever the mask.
             Folder(s + "/" + own, 0777);
             return nullptr;
         },
         nullptr, "its mode is not 0700"},
        {"a file where our own folder would be", false,
         [&](const std::string& s) {
             FILE* file = std::fopen((s + "/" + own).c_str(), "w");
             std::fclose(file);
             return nullptr;
         },
         nullptr, "it is not a folder"},
    };
    // mkdtemp fills in the Xs in place, so pattern then holds the path of the new folder.
    char pattern[] = "/tmp/vbinstance-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string top = pattern;
    // Counts only the cases that run, so the scene folders are numbered without gaps.
    int n = 0;
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Skipped with a message rather than GTEST_SKIP, so that the cases after it still run.
        if (c.otherUser && getuid() != 0) {
            std::printf("skipped \"%s\": only the superuser can give a folder to another user\n", c.name);
            continue;
        }
        std::string scene = top + "/" + std::to_string(n++);
        Folder(scene, 0755);
        // prepare runs once the scene exists. setenv copies the string it returns, so runtime may
        // change afterwards.
        const char* xdg = c.prepare(scene);
        if (xdg)
            setenv("XDG_RUNTIME_DIR", xdg, 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        // Points the fallback at the scene, so no case touches the real temporary folder.
        setenv("TMPDIR", scene.c_str(), 1);
        std::string folder, failedPath, reason;
        // A result of 0 means a folder was settled on, given in folder. A result of 1 is a
        // refusal, with the path in failedPath and the reason in reason, as the two branches below
        // check.
        int result = InstanceFolder(&folder, &failedPath, &reason);
        if (c.used) {
            EXPECT_EQ(result, 0) << failedPath << ": " << reason;
            EXPECT_EQ(folder, scene + "/" + c.used);
            struct stat info;
            // lstat, not stat, so a link left at the path fails the S_ISDIR check instead of being
            // followed.
            ASSERT_EQ(lstat(folder.c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            // 07777 keeps the setuid, setgid and sticky bits too, so the mode must be exactly
            // 0700.
            EXPECT_EQ(info.st_mode & 07777, 0700u);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(failedPath, scene + "/" + own);
            EXPECT_EQ(reason, c.reason);
        }
    }

    // Whatever the mask of the process, the folder it makes is its owner's to use.
    std::string scene = top + "/masked";
    Folder(scene, 0755);
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", scene.c_str(), 1);
    // With a mask of 0777 a plain mkdir would give mode 0, yet the call must succeed. So
    // InstanceFolder must not leave the mode to the mask. umask returns the old mask, which is put
    // back just after.
    mode_t mask = umask(0777);
    std::string folder, failedPath, reason;
    EXPECT_EQ(InstanceFolder(&folder, &failedPath, &reason), 0) << failedPath << ": " << reason;
    umask(mask);
    EXPECT_EQ(folder, scene + "/" + own);

    // A folder that cannot be made is named with the reason.
    setenv("TMPDIR", (top + "/missing").c_str(), 1);
    // The parent folder does not exist, so making our own folder fails, and the reason is the
    // system's text for ENOENT.
    EXPECT_EQ(InstanceFolder(&folder, &failedPath, &reason), 1);
    EXPECT_EQ(failedPath, top + "/missing/" + own);
    EXPECT_EQ(reason, "No such file or directory");

    unsetenv("TMPDIR");
    // Clears the scenes of every case, links included.
    std::filesystem::remove_all(top);
}

// The path must differ when the class, the title or the display differs, and repeat for the same
// three. The first argument is the class and the second the title, as the names of the results
// show.
TEST(InstanceClaim, OnePerClassTitleAndDisplayWithinASocketsReach)
{
    char pattern[] = "/tmp/vbinstance-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Made 0700 because only a private runtime folder is used, as the first test shows.
    ASSERT_EQ(chmod(pattern, 0700), 0);
    setenv("XDG_RUNTIME_DIR", pattern, 1);
    setenv("DISPLAY", ":1", 1);
    std::string game = InstanceSocketPath("Vollenbrak 3d", "Vollenbrak 3d");
    std::string otherTitle = InstanceSocketPath("Vollenbrak 3d", "Vollenbrak 3d engine picture");
    std::string otherClass = InstanceSocketPath("Vollenbrak 3d engine picture", "Vollenbrak 3d");
    setenv("DISPLAY", "localhost:10.0", 1);
    std::string otherDisplay = InstanceSocketPath("Vollenbrak 3d", "Vollenbrak 3d");
    // rfind from position 0 matches only at the start, so this checks that the path lies in the
    // runtime folder.
    EXPECT_EQ(game.rfind(std::string(pattern) + "/", 0), 0u) << game;
    EXPECT_NE(game, otherTitle);
    EXPECT_NE(game, otherClass);
    EXPECT_NE(otherTitle, otherClass);
    EXPECT_NE(game, otherDisplay);
    // Worked out again under the display now set, not kept from the first call with these
    // arguments.
    EXPECT_EQ(InstanceSocketPath("Vollenbrak 3d", "Vollenbrak 3d"), otherDisplay);  // the same game, the same claim
    // A socket's path holds 107 bytes at most: a folder of 40 bytes leaves room for a long display name.
    EXPECT_LE(otherDisplay.size() - std::strlen(pattern), 107u - 40u) << otherDisplay;
    unsetenv("XDG_RUNTIME_DIR");
    rmdir(pattern);
}

// Sends one request on a socket, from a child process running as the given user.
void SendAs(int socket, uid_t user)
{
    // The child inherits the socket and drops to the user, setting the group first because after
    // setuid a non-superuser may no longer change it. It then sends the 8 bytes of "forward" with
    // its ending zero, and _exit leaves the test framework's exit handlers to the parent.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(user) != 0 || setuid(user) != 0)
            _exit(1);
        _exit(send(socket, "forward", 8, 0) == 8 ? 0 : 1);
    }
    int status = 0;
    // The parent waits, so each datagram is queued before the next one is sent. It asserts that
    // the child reached the send and sent all of it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(InstanceRequests, OnlyThisUsersAreHeard)
{
    if (getuid() != 0)
        GTEST_SKIP() << "sending as another user needs the superuser";
    int pair[2];
    // Nonblocking, so reading an empty socket returns at once instead of waiting, as the first
    // call below needs.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0, pair), 0);
    int on = 1;
    // On the receiving end, SO_PASSCRED makes the kernel attach the sender's credentials to each
    // datagram read with recvmsg. This is what tells one user's request from another's.
    ASSERT_EQ(setsockopt(pair[0], SOL_SOCKET, SO_PASSCRED, &on, sizeof on), 0);

    // Worked through: two requests from the other user give 0. A batch of one from the other user
    // and one of our own gives 1. The call after that gives 0, so the batch was taken in full.
    EXPECT_EQ(TakeForwardRequests(pair[0]), 0);  // none waiting
    SendAs(pair[1], OTHER_USER);
    SendAs(pair[1], OTHER_USER);
    EXPECT_EQ(TakeForwardRequests(pair[0]), 0);
    SendAs(pair[1], OTHER_USER);
    SendAs(pair[1], getuid());
    EXPECT_EQ(TakeForwardRequests(pair[0]), 1);
    EXPECT_EQ(TakeForwardRequests(pair[0]), 0);  // all taken
    close(pair[0]);
    close(pair[1]);
}

}  // namespace
