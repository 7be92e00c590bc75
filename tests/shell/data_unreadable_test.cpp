// Data files that exist but cannot be read: a folder in their place, no read permission, a link to itself. The game
// runs with its defaults and does not replace them. The cases need file modes, other users and symbolic links.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/matrix.h"
#include "files.h"
#include "game/world.h"
#include "platform/failure.h"
#include "shell/data.h"

namespace {

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

class UnreadableDataFiles : public DataLoaderTest {};

// Runs a routine as another user, in a child process, when the tests run as the superuser (whom no file mode keeps
// from reading); in this process as the tests' own user otherwise. Returns what the routine returns.
std::string AsUser(uid_t user, const std::function<std::string()>& routine)
{
    if (getuid() != 0)
        return routine();
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        if (setgid(user) != 0 || setuid(user) != 0)
            _exit(2);
        std::string result = routine();
        _exit(write(ends[1], result.data(), result.size()) == static_cast<ssize_t>(result.size()) ? 0 : 3);
    }
    close(ends[1]);
    std::string result;
    char buffer[256];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof buffer)) > 0)
        result.append(buffer, static_cast<size_t>(got));
    close(ends[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return result;
}

// Gives a folder and everything in it to a user.
void GiveTo(const std::string& folder, uid_t user)
{
    ASSERT_EQ(lchown(folder.c_str(), user, user), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        ASSERT_EQ(lchown(entry.path().c_str(), user, user), 0) << entry.path();
}

// A start and an end of the game's data: what the game ran with, and the line left for the entry to print.
std::string RunWithDataFiles()
{
    ClearFailure();
    if (LoadGameData() != 0)
        return "the start failed";
    char seen[64];
    std::snprintf(seen, sizeof seen, "%d %08x|", highScore, Bits(ambientLevel));
    highScore = 12345;
    ambientLevel = 0.2f;
    fadeDistance = 30.0f;
    SaveGameData();
    return seen + std::string(FailureLine());
}

struct UnreadCase {
    const char* name;
    std::function<void()> prepare;
    const char* ranWith;    // the best score and the ambient level's bits the game ran with
    const char* highscore;  // the files afterwards, as hex
    const char* settings;
    const char* line;
};

TEST_F(UnreadableDataFiles, AFileThatExistsButCannotBeReadIsKept)
{
    const uid_t other = 65534;
    const char* const SAVED_SCORE = "39300000";
    const char* const SAVED_SETTINGS = "cdcc4c3e0000f041";
    const UnreadCase cases[] = {
        {"the best score is a folder",
         [] {
             mkdir("highscore.dat", 0755);
             WriteFile("settings.dat", Hex("6666663f"));
         },
         "0 3f666666", "not a file", SAVED_SETTINGS,
         "vollenbrak3d: not saving: highscore.dat: it could not be read at start-up: Is a directory"},
        {"the settings are a folder", [] { mkdir("settings.dat", 0755); }, "0 3dcccccd", SAVED_SCORE, "not a file",
         "vollenbrak3d: not saving: settings.dat: it could not be read at start-up: Is a directory"},
        {"the best score may not be read",
         [] {
             WriteFile("highscore.dat", Hex("d2040000"));
             chmod("highscore.dat", 0);
         },
         "0 3dcccccd", "d2040000", SAVED_SETTINGS,
         "vollenbrak3d: not saving: highscore.dat: it could not be read at start-up: Permission denied"},
        {"the settings may not be read",
         [] {
             WriteFile("highscore.dat", Hex("07000000"));
             WriteFile("settings.dat", Hex("6666663f00000c42"));
             chmod("settings.dat", 0);
         },
         "7 3dcccccd", SAVED_SCORE, "6666663f00000c42",
         "vollenbrak3d: not saving: settings.dat: it could not be read at start-up: Permission denied"},
        {"the best score is a link to itself", [] { ASSERT_EQ(symlink("highscore.dat", "highscore.dat"), 0); },
         "0 3dcccccd", "a link to highscore.dat", SAVED_SETTINGS,
         "vollenbrak3d: not saving: highscore.dat: it could not be read at start-up: Too many levels of symbolic "
         "links"},
        {"missing files are written", [] {}, "0 3dcccccd", SAVED_SCORE, SAVED_SETTINGS, ""},
        {"short files are replaced",
         [] {
             WriteFile("highscore.dat", Hex("d204"));
             WriteFile("settings.dat", Hex("666666"));
         },
         "0 3dcccccd", SAVED_SCORE, SAVED_SETTINGS, ""},
    };
    for (const UnreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkingFolder folder;
        WriteDataSet();
        c.prepare();
        if (getuid() == 0)
            GiveTo(folder.path(), other);
        EXPECT_EQ(AsUser(other, RunWithDataFiles), c.ranWith + std::string("|") + c.line);
        EXPECT_EQ(FileHex("highscore.dat"), c.highscore);
        EXPECT_EQ(FileHex("settings.dat"), c.settings);
        FreeLoadedModels();
    }
}

}  // namespace
