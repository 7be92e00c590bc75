// Tests of loading and saving the data files, in a temporary working folder with small model files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/font.h"
#include "engine/light.h"
#include "engine/matrix.h"
#include "files.h"
#include "game/random.h"
#include "game/title.h"
#include "game/world.h"
#include "platform/failure.h"
#include "platform/test/double.h"
#include "shell/data.h"
#include "shell/folders.h"

namespace {

// Copies the float's four bytes into an integer so tests compare exact bit patterns: unlike ==,
// this tells -0 from 0, tells NaN payloads apart and matches a NaN with itself.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// The recorded failure line is the one expected. Windows words the system's reasons in its own way, so there only
// what failed and on which file are compared.
void ExpectFailureLine(const std::string& expected)
{
#ifdef _WIN32
    // On Windows the line is cut after its last ": ", keeping the colon, so "...: highscore.dat:
    // Is a directory" is compared as "...: highscore.dat:". An empty expected line has no ": ", so
    // rfind gives npos, npos + 1 wraps to 0, and the whole line must then be empty.
    std::string line = FailureLine();
    if (!expected.empty())
        line = line.substr(0, line.rfind(": ") + 1);
    EXPECT_EQ(line, expected.substr(0, expected.rfind(": ") + 1));
#else
    EXPECT_EQ(FailureLine(), expected);
#endif
}

class DataFiles : public DataLoaderTest {};

struct LoadCase {
    const char* name;
    // Each case starts from the full data set written by WriteDataSet, then removes or replaces at
    // most one model file.
    const char* missing;               // a model file that is not there
    const char* replaced;              // a model file with other contents...
    std::vector<uint8_t> replacement;  // ...these
    // How many glyph models WriteDataSet puts in the glyph file; the game uses 62.
    int glyphsInFile;
    const char* highscore;  // file contents as hex; nullptr: no file
    const char* settings;
    // LoadGameData's expected return: 0 loads, 1 refuses; the values below are checked only when
    // it is 0.
    int result;
    int32_t highScore;
    // Expected bits of ambientLevel; fadeBits is expected in both fadeDistance and fadeDepth.
    uint32_t ambientBits;
    uint32_t fadeBits;
};

// The IEEE-754 bits of 0.1f and 20.0f, the values the loader falls back to. In the files they
// appear little-endian, as "cdcccc3d" and "0000a041".
const uint32_t AMBIENT_DEFAULT = 0x3DCCCCCD;
const uint32_t FADE_DEFAULT = 0x41A00000;

TEST_F(DataFiles, LoadGameDataCases)
{
    // The small model with its last 3 bytes cut, written over the tree file so that reading ends
    // inside a model.
    std::vector<uint8_t> truncated = SmallModel();
    truncated.resize(truncated.size() - 3);
    // Files are little-endian: "d2040000" is 0x000004D2 = 1234. The settings hold the ambient
    // level, then the fade, at 4 bytes each. A 6-byte file gives only the ambient level; bytes
    // beyond 8, like "eeee", are ignored. Each float is checked on its own, so a NaN or infinite
    // value falls back alone while a finite neighbour is kept.
    const LoadCase cases[] = {
        {"no data files: defaults", nullptr, nullptr, {}, 62, nullptr, nullptr, 0, 0, AMBIENT_DEFAULT, FADE_DEFAULT},
        {"best score read", nullptr, nullptr, {}, 62, "d2040000", nullptr, 0, 1234, AMBIENT_DEFAULT, FADE_DEFAULT},
        {"negative best score taken as it is",
         nullptr,
         nullptr,
         {},
         62,
         "fbffffff",
         nullptr,
         0,
         -5,
         AMBIENT_DEFAULT,
         FADE_DEFAULT},
        {"best score file of 2 bytes", nullptr, nullptr, {}, 62, "d204", nullptr, 0, 0, AMBIENT_DEFAULT, FADE_DEFAULT},
        {"empty best score file", nullptr, nullptr, {}, 62, "", nullptr, 0, 0, AMBIENT_DEFAULT, FADE_DEFAULT},
        {"bytes after the best score ignored",
         nullptr,
         nullptr,
         {},
         62,
         "d2040000ffff",
         nullptr,
         0,
         1234,
         AMBIENT_DEFAULT,
         FADE_DEFAULT},
        {"both settings read", nullptr, nullptr, {}, 62, nullptr, "6666663f00000c42", 0, 0, 0x3F666666, 0x420C0000},
        {"settings of 4 bytes: the fade falls back",
         nullptr,
         nullptr,
         {},
         62,
         nullptr,
         "6666663f",
         0,
         0,
         0x3F666666,
         FADE_DEFAULT},
        {"settings of 6 bytes: the fade falls back",
         nullptr,
         nullptr,
         {},
         62,
         nullptr,
         "6666663f0c42",
         0,
         0,
         0x3F666666,
         FADE_DEFAULT},
        {"settings of 3 bytes: both fall back",
         nullptr,
         nullptr,
         {},
         62,
         nullptr,
         "666666",
         0,
         0,
         AMBIENT_DEFAULT,
         FADE_DEFAULT},
        {"finite settings taken without a range check",
         nullptr,
         nullptr,
         {},
         62,
         nullptr,
         "000080bfffff7f7feeee",
         0,
         0,
         0xBF800000,
         0x7F7FFFFF},
        {"negative zero and the smallest denormal kept",
         nullptr,
         nullptr,
         {},
         62,
         nullptr,
         "0000008001000000",
         0,
         0,
         0x80000000,
         0x00000001},
        {"a NaN ambient level takes its default, the fade stays",
         nullptr,
         nullptr,
         {},
         62,
         nullptr,
         "0000c0ff00000c42",
         0,
         0,
         AMBIENT_DEFAULT,
         0x420C0000},
        {"infinite fade takes its default",
         nullptr,
         nullptr,
         {},
         62,
         nullptr,
         "6666663f0000807f",
         0,
         0,
         0x3F666666,
         FADE_DEFAULT},
        {"minus infinity and a signalling NaN both take their defaults",
         nullptr,
         nullptr,
         {},
         62,
         nullptr,
         "000080ff0100807f",
         0,
         0,
         AMBIENT_DEFAULT,
         FADE_DEFAULT},
        {"tree missing", "tree1.wfm", nullptr, {}, 62, "d2040000", nullptr, 1, 0, 0, 0},
        {"shot missing", "project.wfm", nullptr, {}, 62, nullptr, nullptr, 1, 0, 0, 0},
        {"bike missing", "bike.wfm", nullptr, {}, 62, nullptr, nullptr, 1, 0, 0, 0},
        {"glyph file missing", "alphabet.wfm", nullptr, {}, 62, nullptr, nullptr, 1, 0, 0, 0},
        {"tree file ends inside its model", nullptr, "tree1.wfm", truncated, 62, nullptr, nullptr, 1, 0, 0, 0},
        {"61 glyphs", nullptr, nullptr, {}, 61, nullptr, nullptr, 1, 0, 0, 0},
        {"63 glyphs: the first 62 are used",
         nullptr,
         nullptr,
         {},
         63,
         nullptr,
         nullptr,
         0,
         0,
         AMBIENT_DEFAULT,
         FADE_DEFAULT},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so each case runs in a working folder of its own that is torn
        // down when the iteration ends.
        WorkingFolder folder;
        WriteDataSet(c.glyphsInFile);
        if (c.missing)
            std::remove(c.missing);
        if (c.replaced)
            WriteFile(c.replaced, c.replacement);
        if (c.highscore)
            WriteFile("highscore.dat", Hex(c.highscore));
        if (c.settings)
            WriteFile("settings.dat", Hex(c.settings));
        // A sentinel: a case expecting 0 then proves the loader wrote the score rather than
        // leaving it.
        highScore = 99;
        // ASSERT stops the whole test at the first case that loads differently, so later cases are
        // not run against a wrong state.
        ASSERT_EQ(LoadGameData(), c.result);
        if (c.result == 0) {
            EXPECT_EQ(highScore, c.highScore);
            EXPECT_EQ(Bits(ambientLevel), c.ambientBits);
            EXPECT_EQ(Bits(fadeDistance), c.fadeBits);
            EXPECT_EQ(Bits(fadeDepth), c.fadeBits);  // the fade setting is applied
            EXPECT_EQ(ambient, 1.0f);                // the glyphs' light; a game applies the ambient setting
            EXPECT_EQ(glyphCount, 62);
        }
        // Loading never writes.
        EXPECT_EQ(FileHex("highscore.dat"), c.highscore ? c.highscore : "absent");
        EXPECT_EQ(FileHex("settings.dat"), c.settings ? c.settings : "absent");
        // Freed per case, so the next case's load does not start with models left from this one.
        FreeLoadedModels();
    }
}

TEST_F(DataFiles, TheSecondBikeIsARecolouredCopy)
{
    WorkingFolder folder;
    WriteDataSet();
    ASSERT_EQ(LoadGameData(), 0);
    ASSERT_NE(bikeModel2, bikeModel);
    // The copy has the small model's two faces, and the loop checks both.
    ASSERT_EQ(bikeModel2->faceCount, 2);
    for (int f = 0; f < 2; ++f) {
        const Colour& first = bikeModel->faces[f].colour;
        const Colour& second = bikeModel2->faces[f].colour;
        // Red and blue are swapped and green is kept.
        EXPECT_EQ(second.red, first.blue);
        EXPECT_EQ(second.green, first.green);
        EXPECT_EQ(second.blue, first.red);
    }
    // The original keeps its red of 0.1, so the swap went into the copy only.
    EXPECT_EQ(bikeModel->faces[0].colour.red, 0.1f);
    // Both copies are prepared.
    EXPECT_GT(bikeModel2->radius, 0.0f);
    EXPECT_EQ(bikeModel2->radius, bikeModel->radius);
    EXPECT_GT(treeModel->radius, 0.0f);
    EXPECT_GT(shotModel->radius, 0.0f);
}

TEST_F(DataFiles, GlyphsArePlacedAndLitAndTheTitleAnimationStarts)
{
    WorkingFolder folder;
    WriteDataSet();
    // Values the load must overwrite, so the checks below prove it resets them to 3.3 and -0.015.
    titleAnimation.titleDepth = 9.0f;
    titleAnimation.creditDepthStep = 0.5f;
    // The seed is the load's time in seconds, which may fall on either side of a clock tick;
    // before and after bracket it.
    uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    ASSERT_EQ(LoadGameData(), 0);
    uint32_t after = static_cast<uint32_t>(std::time(nullptr));
    for (const Instance& glyph : glyphs) {
        ASSERT_NE(glyph.model, nullptr);
        EXPECT_EQ(glyph.pos.x, 0.0f);
        EXPECT_EQ(glyph.pos.y, 0.0f);
        EXPECT_EQ(glyph.pos.z, 2.2f);
        EXPECT_EQ(glyph.angle, 0);
        // The world matrix carries the z of 2.2 in element 11, so it was built from the position.
        EXPECT_EQ(glyph.world.m[11], 2.2f);  // placed
        EXPECT_GT(glyph.model->radius, 0.0f);
        EXPECT_GT(glyph.model->vertices[0].light, 0.0f);  // lit
    }
    EXPECT_EQ(titleAnimation.titleDepth, 3.3f);
    EXPECT_EQ(titleAnimation.creditDepthStep, -0.015f);

    // Seeded with the time in seconds.
    int32_t drawn[3] = {Random(), Random(), Random()};
    bool matched = false;
    for (uint32_t seconds = before; seconds <= after && !matched; ++seconds) {
        SeedRandom(seconds);
        int32_t expected[3] = {Random(), Random(), Random()};
        matched = std::memcmp(drawn, expected, sizeof drawn) == 0;
    }
    EXPECT_TRUE(matched);
}

// prepare runs after a successful load and before the save, to set up what the save meets on disk.
struct SaveCase {
    const char* name;
    std::function<void()> prepare;
    const char* highscore;  // afterwards, as hex
    const char* settings;
    // The failure line expected after the save; empty when it succeeds.
    std::string line;  // what the entry is left to report
};

TEST_F(DataFiles, SaveGameDataReplacesBothFilesWhole)
{
    // Expected bytes are 12345 as "39300000", and 0.2f and 30.0f as "cdcc4c3e0000f041". Each file
    // is written to a ".tmp" file beside it and then put in place, so a failure anywhere leaves
    // the old file whole. When both files fail to sync, the line names highscore.dat.
    const SaveCase cases[] = {
        {"no files before", [] {}, "39300000", "cdcc4c3e0000f041", ""},
        {"longer files before are replaced whole",
         [] {
             WriteFile("highscore.dat", Hex("0102030405060708"));
             WriteFile("settings.dat", Hex("0102030405060708090a"));
         },
         "39300000", "cdcc4c3e0000f041", ""},
        {"a best score that cannot be written leaves the old file",
         [] {
             WriteFile("highscore.dat", Hex("07000000"));
             std::filesystem::create_directory("highscore.dat.tmp");  // the file beside it cannot be made
         },
         "07000000", "cdcc4c3e0000f041", "vollenbrak3d: cannot save: highscore.dat: Is a directory"},
#ifndef _WIN32  // a full disk is played by a link to the device that refuses every write, which Windows lacks
        {"a failed write leaves the old file and no partial one",
         [] {
             WriteFile("settings.dat", Hex("6666663f0000a041"));
             std::filesystem::create_symlink("/dev/full", "settings.dat.tmp");  // every write fails: the disk is full
         },
         "39300000", "6666663f0000a041", "vollenbrak3d: cannot save: settings.dat: No space left on device"},
#endif
        {"a file that cannot be replaced is left, and the settings still saved",
         [] { std::filesystem::create_directory("highscore.dat"); }, "not a file", "cdcc4c3e0000f041",
         "vollenbrak3d: cannot save: highscore.dat: Is a directory"},
        {"a file that cannot be written through to the disk leaves the old one",
         [] {
             WriteFile("highscore.dat", Hex("07000000"));
             WriteFile("settings.dat", Hex("6666663f0000a041"));
             dbl::syncFileError = EIO;
         },
         "07000000", "6666663f0000a041",
         std::string("vollenbrak3d: cannot save: highscore.dat: ") + std::strerror(EIO)},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkingFolder folder;
        WriteDataSet();
        ASSERT_EQ(LoadGameData(), 0);
        c.prepare();
        // Set after the load, which would otherwise overwrite them, so the save writes known
        // values.
        highScore = 12345;
        ambientLevel = 0.2f;
        fadeDistance = 30.0f;
        ClearFailure();
        SaveGameData();
        // The error is a global of the double, cleared before any assertion can stop the test, so
        // it never reaches the next case.
        dbl::syncFileError = 0;
        ExpectFailureLine(c.line);
        EXPECT_EQ(FileHex("highscore.dat"), c.highscore);
        EXPECT_EQ(FileHex("settings.dat"), c.settings);
        // symlink_status keeps a leftover link to /dev/full from being followed. The directory
        // made as highscore.dat.tmp in one case is allowed to stay, which is why only a regular
        // file counts there.
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status("highscore.dat.tmp")));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("settings.dat.tmp")));
        // Freed, the models are gone.
        FreeGameModels();
        // FreeGameModels resets the pointers; the first and last of the 62 glyphs are checked.
        EXPECT_EQ(treeModel, nullptr);
        EXPECT_EQ(bikeModel2, nullptr);
        EXPECT_EQ(glyphs[0].model, nullptr);
        EXPECT_EQ(glyphs[61].model, nullptr);
    }
}

TEST_F(DataFiles, SavesInTheUserFolder)
{
    WorkingFolder folder;
    WriteDataSet();
    // With saveFolder set, these files in the working folder must not be read, and must still hold
    // their bytes after the save.
    WriteFile("highscore.dat", Hex("07000000"));  // beside the data set: neither read nor written
    WriteFile("settings.dat", Hex("6666663f0000a041"));
    // Resets the double's state before saveFolder is pointed at a user folder that does not exist
    // yet.
    dbl::ResetCore();
    saveFolder = folder.path() + "/home/share/vollenbrak3d";
    ASSERT_EQ(LoadGameData(), 0);
    EXPECT_EQ(highScore, 0);  // no saves of this user yet
    EXPECT_EQ(Bits(ambientLevel), AMBIENT_DEFAULT);
    highScore = 12345;
    ambientLevel = 0.2f;
    fadeDistance = 30.0f;
    ClearFailure();
    SaveGameData();
    FreeGameModels();
    // No failure, so the save created the user folder and its parents itself.
    EXPECT_STREQ(FailureLine(), "");
    EXPECT_EQ(FileHex(saveFolder + "/highscore.dat"), "39300000");
    EXPECT_EQ(FileHex(saveFolder + "/settings.dat"), "cdcc4c3e0000f041");
    EXPECT_EQ(FileHex("highscore.dat"), "07000000");
    EXPECT_EQ(FileHex("settings.dat"), "6666663f0000a041");

    // The next start reads them back from there.
    ASSERT_EQ(LoadGameData(), 0);
    EXPECT_EQ(highScore, 12345);
    EXPECT_EQ(fadeDistance, 30.0f);

    // A user folder that cannot be made: the save fails and says so, naming the file.
    dbl::folders.createFolderFails = true;
    saveFolder = folder.path() + "/settings.dat/vollenbrak3d";
    ClearFailure();
    SaveGameData();
    ExpectFailureLine("vollenbrak3d: cannot save: " + saveFolder + "/highscore.dat: Not a directory");
    EXPECT_EQ(FileHex("settings.dat"), "6666663f0000a041");
    FreeGameModels();
    ClearFailure();
    // saveFolder is global; cleared so later tests save in the working folder again.
    saveFolder.clear();
}

TEST_F(DataFiles, ValuesSurviveARun)
{
    WorkingFolder folder;
    WriteDataSet();
    // A score of -5 and a 4-byte settings file whose fade falls back; the save then writes the
    // fade's default of 20.0f as "0000a041" after the kept ambient level.
    WriteFile("highscore.dat", Hex("fbffffff"));
    WriteFile("settings.dat", Hex("6666663f"));
    ASSERT_EQ(LoadGameData(), 0);
    SaveGameData();
    EXPECT_EQ(FileHex("highscore.dat"), "fbffffff");
    EXPECT_EQ(FileHex("settings.dat"), "6666663f0000a041");
}

}  // namespace
