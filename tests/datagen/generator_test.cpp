// The generator writes the same bytes on every run: a second run into a fresh folder matches the data set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/dataset.h"
#include "tests/datagen/support.h"
#include "tests/support/temp_folder.h"

namespace {

std::vector<char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Generator, WritesTheSameDataSetOnEveryRun)
{
    // On Windows this build's generator is compared with the data set it ships, which the Linux build generated.
    const std::string folder = MakeTemporaryFolder("vbdata");
    ASSERT_NE(folder, "");
    const std::string command = std::filesystem::path(VB_DATAGEN).make_preferred().string() + " " +
                                std::filesystem::path(folder).make_preferred().string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const std::string& name : DataSetFiles()) {
        const std::string fresh = std::string(folder) + "/" + name;
        const std::vector<char> again = Bytes(fresh);
        EXPECT_FALSE(again.empty()) << name;
        EXPECT_TRUE(again == Bytes(DataPath(name.c_str()))) << name;
        std::remove(fresh.c_str());
    }
    std::filesystem::remove(folder);
}

}  // namespace
