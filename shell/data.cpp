// The game's data files: the models and the glyph font at start-up, the best score and the settings in and out.
#include "shell/data.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/font.h"
#include "engine/instance.h"
#include "engine/light.h"
#include "engine/model.h"
#include "game/random.h"
#include "game/title.h"
#include "game/world.h"
#include "platform/failure.h"
#include "platform/system.h"
#include "shell/folders.h"

namespace {

const char* const HIGHSCORE_FILE = "highscore.dat";
const char* const SETTINGS_FILE = "settings.dat";
constexpr float DEFAULT_AMBIENT = 0.1f;
constexpr float DEFAULT_FADE = 20.0f;

// Reads one little-endian 4-byte item. Returns 1 when all four bytes were there.
int ReadWord(FILE* file, uint32_t* out)
{
    unsigned char bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4)
        return 0;
    *out = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return 1;
}

void PutWord(unsigned char* out, uint32_t word)
{
    out[0] = static_cast<unsigned char>(word);
    out[1] = static_cast<unsigned char>(word >> 8);
    out[2] = static_cast<unsigned char>(word >> 16);
    out[3] = static_cast<unsigned char>(word >> 24);
}

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Replaces a file as a whole: the bytes go to a file beside it, which is renamed over the old one only once it
// is completely written. An interrupted or failed save leaves the old file as it was.
// Returns 0, or the error number of the step that failed.
int ReplaceFile(const char* name, const unsigned char* bytes, size_t count)
{
    std::string temporary = std::string(name) + ".tmp";
    errno = 0;
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return errno ? errno : EIO;
    bool written = std::fwrite(bytes, 1, count, file) == count;
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || PlatReplaceFile(temporary.c_str(), name) != 0) {
        int error = errno ? errno : EIO;
        std::remove(temporary.c_str());
        return error;
    }
    return 0;
}

// Saves one data file into the save folder; a save that fails is reported, and the old file stays as it was.
void SaveFile(const char* name, const unsigned char* bytes, size_t count)
{
    std::string path = SavePath(name);
    int error = ReplaceFile(path.c_str(), bytes, count);
    if (error != 0)
        RecordFailure("cannot save", path.c_str(), std::strerror(error));
}

// Loads one model and prepares it. Returns none when the file is missing or malformed.
Model* LoadPreparedModel(const char* fileName)
{
    Model* model = LoadModel(fileName);
    if (model)
        PrepareModel(model);
    return model;
}

}  // namespace

uint32_t randomSeed;
int32_t seedFromClock = 1;
int32_t saveDataFiles = 1;

int LoadGameData()
{
    if (seedFromClock)
        randomSeed = static_cast<uint32_t>(std::time(nullptr));
    SeedRandom(randomSeed);

    treeModel = nullptr;
    shotModel = nullptr;
    bikeModel = nullptr;
    bikeModel2 = nullptr;
    treeModel = LoadPreparedModel("tree1.wfm");
    if (!treeModel)
        return 1;
    shotModel = LoadPreparedModel("project.wfm");
    if (!shotModel)
        return 1;
    bikeModel = LoadPreparedModel("bike.wfm");
    if (!bikeModel)
        return 1;
    // The second enemy rides a copy of the bike with red and blue exchanged.
    bikeModel2 = LoadModel("bike.wfm");
    if (!bikeModel2)
        return 1;
    for (int32_t f = bikeModel2->faceCount - 1; f >= 0; --f) {
        Colour& colour = bikeModel2->faces[f].colour;
        float red = colour.red;
        colour.red = colour.blue;
        colour.blue = red;
    }
    PrepareModel(bikeModel2);

    for (int i = 0; i < MAX_GLYPHS; ++i)
        glyphs[i].model = nullptr;
    SetAmbient(1.0f);
    glyphCount = LoadGlyphs("alphabet.wfm", glyphs);
    if (glyphCount != MAX_GLYPHS)
        return 1;
    for (int i = MAX_GLYPHS - 1; i >= 0; --i) {
        Instance& glyph = glyphs[i];
        glyph.pos.x = 0.0f;
        glyph.pos.y = 0.0f;
        glyph.pos.z = 2.2f;
        glyph.angle = 0;
        PrepareModel(glyph.model);
        PlaceInstance(&glyph);
        LightModel(glyph.model);
    }

    ResetTitleAnimation();

    uint32_t word;
    highScore = 0;
    if (FILE* file = std::fopen(SavePath(HIGHSCORE_FILE).c_str(), "rb")) {
        if (ReadWord(file, &word))
            highScore = static_cast<int32_t>(word);
        std::fclose(file);
    }

    // Each setting falls back to its default on its own.
    ambientLevel = DEFAULT_AMBIENT;
    fadeDistance = DEFAULT_FADE;
    if (FILE* file = std::fopen(SavePath(SETTINGS_FILE).c_str(), "rb")) {
        if (ReadWord(file, &word)) {
            ambientLevel = BitsFloat(word);
            if (ReadWord(file, &word))
                fadeDistance = BitsFloat(word);
        }
        std::fclose(file);
    }
    SetFadeDistance(fadeDistance);
    return 0;
}

void SaveGameData()
{
    if (saveDataFiles) {
        PrepareSaveFolder();
        unsigned char score[4];
        PutWord(score, static_cast<uint32_t>(highScore));
        SaveFile(HIGHSCORE_FILE, score, sizeof score);

        unsigned char settings[8];
        PutWord(settings, FloatBits(ambientLevel));
        PutWord(settings + 4, FloatBits(fadeDistance));
        SaveFile(SETTINGS_FILE, settings, sizeof settings);
    }

    FreeModel(treeModel);
    FreeModel(bikeModel);
    FreeModel(shotModel);
    FreeModel(bikeModel2);
    treeModel = bikeModel = shotModel = bikeModel2 = nullptr;
    for (int32_t i = glyphCount - 1; i >= 0; --i) {
        FreeModel(glyphs[i].model);
        glyphs[i].model = nullptr;
    }
}
