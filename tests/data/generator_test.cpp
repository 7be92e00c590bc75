// The generator writes the same bytes on every run: a second run into a fresh folder matches the data set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/data/support.h"

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector, so it
// fails the checks below.
std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Generator, WritesTheSameDataSetOnEveryRun) {
    // mkdtemp replaces the six X's in place with a unique suffix, so folder then names the new
    // directory.
    char folder[] = "/tmp/vbdataXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string command = std::string(VB_DATAGEN) + " " + folder;
    // The generator takes the output folder as its one argument; a nonzero exit stops the test
    // before any comparison.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const char* names[] = {"tree1.wfm", "project.wfm", "bike.wfm", "alphabet.wfm", "1.wav", "2.wav",
                           "3.wav",     "4.wav",       "5.wav",    "6.wav",        "7.wav"};
    for (const char* name : names) {
        const std::string fresh = std::string(folder) + "/" + name;
        const std::vector<char> again = Bytes(fresh);
        EXPECT_FALSE(again.empty()) << name;
        EXPECT_TRUE(again == Bytes(DataPath(name))) << name;
        // Each file goes as soon as it is checked, so that removing the folder, which works only
        // on an empty directory, can succeed.
        std::remove(fresh.c_str());
    }
    std::remove(folder);
}

}  // namespace
