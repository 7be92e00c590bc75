// Tests of the SDL layer's folders on Linux: the user's save folder from the environment, private folders made
// with their parents, the program's own folder. Needs no display.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/system.h"

namespace {

struct UserFolderCase {
    // A null pointer unsets the variable; an empty string sets it to empty, which is not the same.
    const char* dataHome;  // XDG_DATA_HOME; none: unset
    const char* home;      // HOME; none: unset
    std::string folder;
};

// setenv overwrites any existing value, since its third argument is 1.
void SetOrUnset(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

TEST(SdlFolders, UserFolderFromTheEnvironment)
{
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::string account = std::string(user->pw_dir) + "/.local/share/vollenbrak3d";
    // XDG_DATA_HOME is used only when it is absolute; a relative or empty value falls through to
    // HOME plus /.local/share, with no doubled slash for a trailing one; a relative or unset HOME
    // falls back to the home folder in the account's passwd entry.
    const UserFolderCase cases[] = {
        {"/data/home", "/home/rider", "/data/home/vollenbrak3d"},
        {"/data/home", nullptr, "/data/home/vollenbrak3d"},
        {"data/home", "/home/rider", "/home/rider/.local/share/vollenbrak3d"},
        {"", "/home/rider", "/home/rider/.local/share/vollenbrak3d"},
        {nullptr, "/home/rider/", "/home/rider/.local/share/vollenbrak3d"},
        {nullptr, "/", "/.local/share/vollenbrak3d"},
        {nullptr, "rider", account},
        {nullptr, nullptr, account},
    };
    // getenv's pointers may not stay valid after setenv or unsetenv, so the values are copied into
    // strings before the loop changes them; the null checks keep an unset variable unset
    // afterwards.
    const char* savedDataHome = getenv("XDG_DATA_HOME");
    const char* savedHome = getenv("HOME");
    std::string keptDataHome = savedDataHome ? savedDataHome : "";
    std::string keptHome = savedHome ? savedHome : "";
    for (const UserFolderCase& c : cases) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.dataHome ? c.dataHome : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        SetOrUnset("XDG_DATA_HOME", c.dataHome);
        SetOrUnset("HOME", c.home);
        EXPECT_EQ(PlatUserDataFolder(), c.folder);
    }
    SetOrUnset("XDG_DATA_HOME", savedDataHome ? keptDataHome.c_str() : nullptr);
    SetOrUnset("HOME", savedHome ? keptHome.c_str() : nullptr);
}

int ModeOf(const std::string& path)
{
    struct stat status;
    // The mask keeps the permission bits along with the setuid, setgid and sticky bits; a path
    // that cannot be stat'ed gives -1, which matches no expected mode.
    return stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

TEST(SdlFolders, PrivateFolderMadeWithItsParents)
{
    char pattern[] = "/tmp/vbfolders-XXXXXX";
    const std::string root = mkdtemp(pattern);
    // mkdtemp makes the folder 0700, the same mode as the folders being made, so it is widened
    // first; otherwise the check that an existing parent is left as it is would prove nothing.
    chmod(root.c_str(), 0755);
    const std::string folder = root + "/share/games/vollenbrak3d";
    EXPECT_EQ(PlatCreatePrivateFolder(folder.c_str()), 0);
    EXPECT_EQ(ModeOf(root), 0755);  // an existing parent is left as it is
    EXPECT_EQ(ModeOf(root + "/share"), 0700);
    EXPECT_EQ(ModeOf(root + "/share/games"), 0700);
    EXPECT_EQ(ModeOf(folder), 0700);
    // An existing folder counts as success.
    EXPECT_EQ(PlatCreatePrivateFolder(folder.c_str()), 0);  // already there
    EXPECT_EQ(PlatFolderWritable(folder.c_str()), 1);

    const std::string file = root + "/file";
    FILE* made = std::fopen(file.c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    // A file where the folder should be, or a file as its parent, returns 1 instead of 0.
    EXPECT_EQ(PlatCreatePrivateFolder(file.c_str()), 1);
    EXPECT_EQ(PlatCreatePrivateFolder((file + "/vollenbrak3d").c_str()), 1);
    EXPECT_EQ(PlatFolderWritable((root + "/absent").c_str()), 0);
    std::filesystem::remove_all(root);
}

TEST(SdlFolders, TheProgramsOwnFolder)
{
    // VB_TEST_FOLDER is defined outside this file, at build time.
    EXPECT_EQ(PlatExecutableFolder(), VB_TEST_FOLDER);
}

}  // namespace
