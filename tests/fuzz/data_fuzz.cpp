// Fuzz target for the best-score and settings files: LoadGameData reads them from a scratch folder beside the
// smallest valid models, and SaveGameData writes back what it read.
//
// Input: the first byte says which files exist (bit 0: highscore.dat, bit 1: settings.dat) and, in its upper six
// bits, how many of the following bytes go into highscore.dat; the remaining bytes go into settings.dat.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/font.h"
#include "engine/light.h"
#include "engine/matrix.h"
#include "game/world.h"
#include "scratch.h"
#include "shell/data.h"
#include "shell/dataset.h"

namespace {

const char* const HIGHSCORE_FILE = "highscore.dat";
const char* const SETTINGS_FILE = "settings.dat";
const uint32_t DEFAULT_AMBIENT_BITS = 0x3DCCCCCD;  // 0.1
const uint32_t DEFAULT_FADE_BITS = 0x41A00000;     // 20.0

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

uint32_t FileUint32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The game's four models as the smallest valid files, no vertices and no faces; the font as 62 of them.
void WriteEmptyModels()
{
    const std::vector<uint8_t> empty(4, 0);
    for (int model = 0; model < MODEL_GLYPHS; ++model)
        WriteScratchFile(MODEL_FILES[model], empty.data(), empty.size());
    const std::vector<uint8_t> font(4 * MAX_GLYPHS, 0);
    WriteScratchFile(MODEL_FILES[MODEL_GLYPHS], font.data(), font.size());
}

// The loaders find their files by name in the working folder: they run in the scratch folder, and the working
// folder is given back afterwards.
int home = -1;

void EnterScratch()
{
    if (home < 0)
        home = open(".", O_RDONLY | O_DIRECTORY);
    FUZZ_REQUIRE(home >= 0 && chdir(ScratchFolder().c_str()) == 0);
}

void LeaveScratch()
{
    FUZZ_REQUIRE(fchdir(home) == 0);
}

// A setting read from 4 bytes of the file, or its default without them. A value that is not finite may be taken
// as it is or replaced by the default.
bool SettingAsRead(float got, const uint8_t* bytes, uint32_t defaultBits)
{
    if (bytes == nullptr)
        return Bits(got) == defaultBits;
    const uint32_t fileBits = FileUint32(bytes);
    float fileValue;
    std::memcpy(&fileValue, &fileBits, 4);
    return Bits(got) == fileBits || (!std::isfinite(fileValue) && Bits(got) == defaultBits);
}

std::vector<uint8_t> ReadWholeFile(const char* name)
{
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen((ScratchFolder() + "/" + name).c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(file);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (BuildTrigTables(), WriteEmptyModels(), true);
    (void)ready;
    if (size == 0)
        return 0;
    const bool hasHighScore = data[0] & 1;
    const bool hasSettings = data[0] & 2;
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    const size_t scoreSize = std::min<size_t>(data[0] >> 2, restSize);
    const uint8_t* settings = rest + scoreSize;
    const size_t settingsSize = restSize - scoreSize;
    RemoveScratchFile(HIGHSCORE_FILE);
    RemoveScratchFile(SETTINGS_FILE);
    if (hasHighScore)
        WriteScratchFile(HIGHSCORE_FILE, rest, scoreSize);
    if (hasSettings)
        WriteScratchFile(SETTINGS_FILE, settings, settingsSize);

    EnterScratch();
    FUZZ_REQUIRE(LoadGameData() == 0);
    LeaveScratch();
    const int32_t expectedScore = hasHighScore && scoreSize >= 4 ? static_cast<int32_t>(FileUint32(rest)) : 0;
    FUZZ_REQUIRE(highScore == expectedScore);
    FUZZ_REQUIRE(
        SettingAsRead(ambientLevel, hasSettings && settingsSize >= 4 ? settings : nullptr, DEFAULT_AMBIENT_BITS));
    FUZZ_REQUIRE(
        SettingAsRead(fadeDistance, hasSettings && settingsSize >= 8 ? settings + 4 : nullptr, DEFAULT_FADE_BITS));
    FUZZ_REQUIRE(Bits(fadeDepth) == Bits(fadeDistance));

    // Saved, the values come back in files of 4 and 8 bytes, and a second start reads the same values again.
    const int32_t score = highScore;
    const uint32_t ambientBits = Bits(ambientLevel);
    const uint32_t fadeBits = Bits(fadeDistance);
    EnterScratch();
    SaveGameData();
    FreeGameModels();
    LeaveScratch();
    const std::vector<uint8_t> savedScore = ReadWholeFile(HIGHSCORE_FILE);
    const std::vector<uint8_t> savedSettings = ReadWholeFile(SETTINGS_FILE);
    FUZZ_REQUIRE(savedScore.size() == 4 && static_cast<int32_t>(FileUint32(savedScore.data())) == score);
    FUZZ_REQUIRE(savedSettings.size() == 8 && FileUint32(savedSettings.data()) == ambientBits &&
                 FileUint32(savedSettings.data() + 4) == fadeBits);
    EnterScratch();
    FUZZ_REQUIRE(LoadGameData() == 0);
    FUZZ_REQUIRE(highScore == score && Bits(ambientLevel) == ambientBits && Bits(fadeDistance) == fadeBits);
    SaveGameData();
    FreeGameModels();
    LeaveScratch();
    return 0;
}
