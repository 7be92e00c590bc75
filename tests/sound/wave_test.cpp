// The WAV reader against small files written by the test: what is accepted, what is found, what is read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>

#include "sound/wave.h"
#include "tests/sound/wave_bytes.h"
#include "tests/support/temp_folder.h"

using namespace wavetest;

namespace {

// One row of the table: a file to write, whether the reader must accept it, and what it must
// report. For a rejected row only the result code is checked, so its other fields are left zero.
struct WaveCase {
    const char* name;
    Bytes file;  // empty: no file at all
    bool accepted;
    uint16_t channels;
    uint32_t fileRate;
    uint16_t bitsPerSample;
    // dataBytes is the data chunk's size field and samples are the bytes actually present. They
    // differ in the "data longer than the file" row, where the field says 1000 but only 4 bytes
    // follow.
    uint32_t dataBytes;  // as stated
    Bytes samples;       // as read
};

// Five bytes, an odd count, so Chunk adds a pad byte after them. They cover the centre value 128
// and both extremes.
const Bytes kSamples = {0x80, 0xFF, 0x00, 0x7F, 0x81};

std::vector<WaveCase> Cases()
{
    Bytes data = Chunk("data", kSamples);
    // The LIST payload is "INFO" (4) plus an ICMT chunk of 8 header bytes, 3 text bytes and 1 pad
    // byte: 16 bytes in all. A reader that skips it by its stated size must land exactly on the
    // format chunk.
    Bytes list = Chunk("LIST", Cat({Text("INFO"), Chunk("ICMT", Text("odd"))}));
    return {
        {"missing file", {}, false, 0, 0, 0, 0, {}},
        {"not a RIFF file", Text("just some text, not a sound at all"), false, 0, 0, 0, 0, {}},
        {"another form type", Riff("AVI ", Cat({Fmt(), data})), false, 0, 0, 0, 0, {}},
        {"WAVE form after another form", Cat({Riff("AVI ", Fmt()), Riff("WAVE", Cat({Fmt(), data}))}), true, 1, 11025,
         8, 5, kSamples},
        {"plain file: 16-byte format chunk, the next 2 bytes read beyond it", Riff("WAVE", Cat({Fmt(), data})), true, 1,
         11025, 8, 5, kSamples},
        {"list chunk before the format chunk", Riff("WAVE", Cat({list, Fmt(), data})), true, 1, 11025, 8, 5, kSamples},
        {"odd-sized chunk with its pad byte between format and data",
         Riff("WAVE", Cat({Fmt(), Chunk("junk", {1, 2, 3}), data})), true, 1, 11025, 8, 5, kSamples},
        {"format chunk at the end with fewer than 18 bytes readable",
         Cat({Riff("WAVE", Cat({data, Fmt()}))}),
         false,
         0,
         0,
         0,
         0,
         {}},
        {"format tag other than 1", Riff("WAVE", Cat({Fmt(3, 1, 11025, 32), data})), false, 0, 0, 0, 0, {}},
        {"no data chunk", Riff("WAVE", Cat({Fmt(), list})), false, 0, 0, 0, 0, {}},
        {"data chunk only before the format chunk", Riff("WAVE", Cat({data, Fmt(), list})), false, 0, 0, 0, 0, {}},
        {"16-bit stereo at 22050",
         Riff("WAVE", Cat({Fmt(1, 2, 22050, 16), Chunk("data", {1, 2, 3, 4})})),
         true,
         2,
         22050,
         16,
         4,
         {1, 2, 3, 4}},
        {"data longer than the file",
         Riff("WAVE", Cat({Fmt(), Cat({Text("data"), Le32(1000), {9, 8, 7, 6}})})),
         true,
         1,
         11025,
         8,
         1000,
         {9, 8, 7, 6}},
        {"data size near 4 GB",
         Riff("WAVE", Cat({Fmt(), Cat({Text("data"), Le32(0xFFFFFFF0u), {9, 8}})})),
         true,
         1,
         11025,
         8,
         0xFFFFFFF0u,
         {9, 8}},
        {"empty data chunk", Riff("WAVE", Cat({Fmt(), Chunk("data", {})})), true, 1, 11025, 8, 0, {}},
    };
}

class WaveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT_NE ends SetUp on failure, and gtest then skips the test body, so no case writes
        // into an empty folder path.
        dir = MakeTemporaryFolder("vbwave");
        ASSERT_NE(dir, "");
    }
    void TearDown() override
    {
        // The file must go before the folder, since std::filesystem::remove fails on a non-empty
        // folder. When no case has run, path is empty and std::remove simply fails.
        std::remove(path.c_str());
        std::filesystem::remove(dir);
    }
    std::string dir;
    std::string path;
};

TEST_F(WaveFileTest, AcceptsAndReadsAsTheChunksSay)
{
    for (const WaveCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        path = dir + "/sound.wav";
        // Removes the previous case's file, so the "missing file" row really finds no file at the
        // path.
        std::remove(path.c_str());
        if (!c.file.empty()) {
            ASSERT_TRUE(WriteFile(path, c.file));
        }
        WaveFile wave{};
        int result = ReadWaveFile(path.c_str(), &wave);
        // The reader returns 0 on accepting a file and 1 on rejecting it. Any other value fails
        // this row and ends the loop.
        ASSERT_EQ(result, c.accepted ? 0 : 1);
        if (!c.accepted)
            continue;
        // Every accepted row uses tag 1, because a tag of 3 is expected to be rejected.
        EXPECT_EQ(wave.formatTag, 1);
        EXPECT_EQ(wave.channels, c.channels);
        EXPECT_EQ(wave.fileRate, c.fileRate);
        EXPECT_EQ(wave.bitsPerSample, c.bitsPerSample);
        EXPECT_EQ(wave.dataBytes, c.dataBytes);
        // ASSERT rather than EXPECT, so the byte comparison below never builds a range from a
        // count that does not match.
        ASSERT_EQ(wave.bytesInFile, c.samples.size());
        EXPECT_EQ(Bytes(wave.data, wave.data + wave.bytesInFile), c.samples);
        FreeWaveFile(&wave);
        // After FreeWaveFile the data pointer must be null, so a second free or a later read is
        // easy to spot.
        EXPECT_EQ(wave.data, nullptr);
    }
}

}  // namespace
