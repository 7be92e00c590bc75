// The real platform's file replacement, as the saves use it: a new file takes the place of an existing one.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/system.h"
#include "tests/support/temp_folder.h"

namespace {

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The file's bytes; "absent" when there is no such file.
std::string Read(const std::string& path)
{
    if (!std::filesystem::is_regular_file(path))
        return "absent";
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = MakeTemporaryFolder("vbreplace");
        ASSERT_NE(folder, "");
        from = folder + "/settings.dat.tmp";
        to = folder + "/settings.dat";
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
    }
    std::string folder, from, to;
};

TEST_F(ReplaceFile, TakesThePlaceOfAnExistingFile)
{
    Write(to, "old settings");
    Write(from, "new");
    ASSERT_EQ(PlatReplaceFile(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(Read(to), "new");
    EXPECT_EQ(Read(from), "absent");
    // Again, as every later save does.
    Write(from, "newer");
    ASSERT_EQ(PlatReplaceFile(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(Read(to), "newer");
}

TEST_F(ReplaceFile, MakesTheFileWhenThereIsNone)
{
    Write(from, "first");
    ASSERT_EQ(PlatReplaceFile(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(Read(to), "first");
    EXPECT_EQ(Read(from), "absent");
}

TEST_F(ReplaceFile, AFailureLeavesTheOldFile)
{
    Write(to, "old");
    EXPECT_EQ(PlatReplaceFile((folder + "/missing.tmp").c_str(), to.c_str()), ENOENT);
    EXPECT_EQ(Read(to), "old");
    // A folder in the way is not replaced either.
    std::filesystem::remove(to);
    std::filesystem::create_directory(to);
    Write(from, "new");
    EXPECT_NE(PlatReplaceFile(from.c_str(), to.c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(to));
    EXPECT_EQ(Read(from), "new");
}

}  // namespace
