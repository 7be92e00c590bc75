// Tests of the SDL layer's durable files: what is written through to the disk, and when.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system.h"

// The calls the layer makes, seen through the linker's wrapping: each fsync with the file it was given, each rename.
static std::vector<std::string> events;

extern "C" int __real_fsync(int fd);
extern "C" int __real_rename(const char* from, const char* to);

extern "C" int __wrap_fsync(int fd)
{
    char path[4096] = {};
    ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
    events.push_back("fsync " + std::string(path, length > 0 ? static_cast<size_t>(length) : 0));
    return __real_fsync(fd);
}

extern "C" int __wrap_rename(const char* from, const char* to)
{
    events.push_back(std::string("rename ") + from + " " + to);
    return __real_rename(from, to);
}

namespace {

TEST(SdlFiles, WrittenThroughBeforeTheRenameAndTheFolderAfterIt)
{
    char pattern[] = "/tmp/vbfiles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);

    FILE* file = std::fopen("a.tmp", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("bytes", file);  // still in the stream's buffer
    events.clear();
    EXPECT_EQ(PlatSyncFile(file), 0);
    EXPECT_EQ(events, std::vector<std::string>{"fsync " + folder + "/a.tmp"});
    EXPECT_EQ(std::filesystem::file_size("a.tmp"), 5u);  // flushed first
    std::fclose(file);

    // A name in the working folder, and one with a folder of its own.
    std::filesystem::create_directory("sub");
    std::fclose(std::fopen("sub/b.tmp", "wb"));
    events.clear();
    EXPECT_EQ(PlatReplaceFile("a.tmp", "a"), 0);
    EXPECT_EQ(PlatReplaceFile("sub/b.tmp", "sub/b"), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"rename a.tmp a", "fsync " + folder, "rename sub/b.tmp sub/b",
                                                "fsync " + folder + "/sub"}));
    EXPECT_TRUE(std::filesystem::exists("a"));
    EXPECT_FALSE(std::filesystem::exists("a.tmp"));

    // A rename that fails gives its error, and nothing is synced.
    std::filesystem::create_directory("c");
    std::fclose(std::fopen("c.tmp", "wb"));
    events.clear();
    EXPECT_EQ(PlatReplaceFile("c.tmp", "c"), EISDIR);
    EXPECT_EQ(events, std::vector<std::string>{"rename c.tmp c"});

    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace
