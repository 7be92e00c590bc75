// The game's data files: the models and the glyph font at start-up, the best score and the settings in and out.
#include "shell/data.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/font.h"
#include "engine/instance.h"
#include "engine/light.h"
#include "engine/model.h"
#include "game/frame.h"
#include "game/random.h"
#include "game/title.h"
#include "game/world.h"
#include "platform/failure.h"
#include "platform/system.h"
#include "shell/dataset.h"
#include "shell/folders.h"

namespace {

const char* const HIGHSCORE_FILE = "highscore.dat";
const char* const SETTINGS_FILE = "settings.dat";

// Why a data file that exists could not be read at start-up; empty when it was read, is missing or is short. Such a
// file is not replaced at the end: the game ran without its values, and what it holds is kept for when it can be
// read again.
char highscoreUnread[128];
char settingsUnread[128];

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

// A setting as read, or its default when the file holds no number there (NaN or an infinity): such a value would
// spread through the lighting or the fade and leave nothing drawn. Finite values are kept, however odd.
float SettingOr(uint32_t bits, float fallback)
{
    float value = BitsFloat(bits);
    return std::isfinite(value) ? value : fallback;
}

// Replaces a file as a whole: the bytes go to a file beside it, which is renamed over the old one only once it
// is completely written and on the disk; the folder is synced after the rename. An interrupted or failed save,
// or a crash of the system, leaves the old file or the new one. Returns none when the file was replaced, else why
// not.
const char* ReplaceFile(const char* name, const unsigned char* bytes, size_t count)
{
    std::string temporary = std::string(name) + ".tmp";
    errno = 0;
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return std::strerror(errno);
    int error = 0;
    if (std::fwrite(bytes, 1, count, file) != count)
        error = errno != 0 ? errno : EIO;
    if (error == 0)
        error = PlatSyncFile(file);
    if (std::fclose(file) != 0 && error == 0)
        error = errno;
    if (error == 0)
        error = PlatReplaceFile(temporary.c_str(), name);
    if (error == 0)
        return nullptr;
    std::remove(temporary.c_str());
    return std::strerror(error);
}

// Opens a data file for reading. None when it is missing, or when it cannot be opened, and then unread says why.
FILE* OpenDataFile(const char* name, char* unread, size_t size)
{
    unread[0] = '\0';
    FILE* file = std::fopen(name, "rb");
    // A file that is not there, or a folder on its way that is not there, is missing rather than unreadable.
    if (!file && errno != ENOENT && errno != ENOTDIR)
        std::snprintf(unread, size, "%s", std::strerror(errno));
    return file;
}

// After a read of a data file came short: when the file's own error is why, unread says so.
void NoteReadError(FILE* file, char* unread, size_t size)
{
    if (std::ferror(file))
        std::snprintf(unread, size, "%s", errno != 0 ? std::strerror(errno) : "a read error");
}

// Saves one data file, unless it could not be read at start-up. Either is recorded for the entry to report; the
// game ends as it would.
void SaveFile(const char* name, const unsigned char* bytes, size_t count, const char* unread)
{
    const std::string path = SavePath(name);
    if (unread[0] != '\0') {
        char reason[192];
        std::snprintf(reason, sizeof reason, "it could not be read at start-up: %s", unread);
        RecordFailure("not saving", path.c_str(), reason);
    } else if (const char* fault = ReplaceFile(path.c_str(), bytes, count)) {
        RecordFailure("cannot save", path.c_str(), fault);
    }
}

// Loads one model and prepares it. Returns none when the file is missing or malformed.
Model* LoadPreparedModel(const char* fileName)
{
    Model* model = LoadModel(fileName);
    if (model)
        PrepareModel(model);
    return model;
}

// The best score and the settings from their files. Each falls back to its default on its own, when its file is
// missing, short or unreadable.
RunStart ReadStart()
{
    RunStart start = DEFAULT_START;
    uint32_t word;
    if (FILE* file = OpenDataFile(SavePath(HIGHSCORE_FILE).c_str(), highscoreUnread, sizeof highscoreUnread)) {
        if (ReadWord(file, &word))
            start.highScore = static_cast<int32_t>(word);
        else
            NoteReadError(file, highscoreUnread, sizeof highscoreUnread);
        std::fclose(file);
    }
    if (FILE* file = OpenDataFile(SavePath(SETTINGS_FILE).c_str(), settingsUnread, sizeof settingsUnread)) {
        if (ReadWord(file, &word)) {
            start.ambientLevel = SettingOr(word, DEFAULT_START.ambientLevel);
            if (ReadWord(file, &word))
                start.fadeDistance = SettingOr(word, DEFAULT_START.fadeDistance);
        }
        NoteReadError(file, settingsUnread, sizeof settingsUnread);
        std::fclose(file);
    }
    return start;
}

}  // namespace

int LoadGameData()
{
    if (runMode.seedFromClock)
        runMode.seed = static_cast<uint32_t>(std::time(nullptr));
    SeedRandom(runMode.seed);

    treeModel = nullptr;
    shotModel = nullptr;
    bikeModel = nullptr;
    bikeModel2 = nullptr;
    treeModel = LoadPreparedModel(MODEL_FILES[MODEL_TREE]);
    if (!treeModel)
        return 1;
    shotModel = LoadPreparedModel(MODEL_FILES[MODEL_SHOT]);
    if (!shotModel)
        return 1;
    bikeModel = LoadPreparedModel(MODEL_FILES[MODEL_BIKE]);
    if (!bikeModel)
        return 1;
    // The second enemy rides a copy of the bike with red and blue exchanged.
    bikeModel2 = LoadModel(MODEL_FILES[MODEL_BIKE]);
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
    glyphCount = LoadGlyphs(MODEL_FILES[MODEL_GLYPHS], glyphs);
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

    // A run given its start (a demo's playback) reads neither file: they are the player's, the start is the demo's.
    highscoreUnread[0] = '\0';
    settingsUnread[0] = '\0';
    if (runMode.startFromFiles)
        runMode.start = ReadStart();
    highScore = runMode.start.highScore;
    ambientLevel = runMode.start.ambientLevel;
    fadeDistance = runMode.start.fadeDistance;
    SetFadeDistance(fadeDistance);
    return 0;
}

void SaveGameData()
{
    if (!runMode.saveDataFiles)
        return;
    PrepareSaveFolder();
    unsigned char score[4];
    PutWord(score, static_cast<uint32_t>(highScore));
    SaveFile(HIGHSCORE_FILE, score, sizeof score, highscoreUnread);

    unsigned char settings[8];
    PutWord(settings, FloatBits(ambientLevel));
    PutWord(settings + 4, FloatBits(fadeDistance));
    SaveFile(SETTINGS_FILE, settings, sizeof settings, settingsUnread);
}

void FreeGameModels()
{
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
