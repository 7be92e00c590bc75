// Test helpers: a temporary working folder, the small model, sound and data files the shell reads from it, and a
// fresh start of a run.
#include "files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/font.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "game/frame.h"
#include "game/screen.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/failure.h"
#include "platform/test/double.h"
#include "platform/test/double_input.h"
#include "platform/test/double_shell.h"
#include "platform/test/double_sound.h"
#include "shell/dataset.h"
#include "shell/demo.h"
#include "tests/support/temp_folder.h"

// Records the current folder, makes a temporary folder and moves into it. It aborts if the folder
// was not made or the move failed, since every file name the tests use is relative and would
// otherwise land in the previous folder.
WorkingFolder::WorkingFolder()
{
    previous_ = std::filesystem::current_path().string();
    path_ = MakeTemporaryFolder("vbshell-");
    std::error_code error;
    std::filesystem::current_path(path_, error);
    if (path_.empty() || error)
        std::abort();
}

// Moves back to the recorded folder before removing the temporary one, aborting if it cannot.
// Errors while removing are ignored.
WorkingFolder::~WorkingFolder()
{
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    if (ignored)
        std::abort();
    std::filesystem::remove_all(path_, ignored);
}

namespace {

// Writes the low byte first. For example, -2 becomes the bits fffe and is written as fe ff.
void Put16(std::vector<uint8_t>& out, int16_t value)
{
    uint16_t bits = static_cast<uint16_t>(value);
    out.push_back(static_cast<uint8_t>(bits));
    out.push_back(static_cast<uint8_t>(bits >> 8));
}

// Writes the least significant byte first. For example, 0x11223344 is written as 44 33 22 11.
void Put32(std::vector<uint8_t>& out, uint32_t bits)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits;
    // The float's bit pattern is copied rather than converted. For example, 1.0f (bits 3f800000)
    // is written as 00 00 80 3f.
    std::memcpy(&bits, &value, 4);
    Put32(out, bits);
}

}  // namespace

// Builds the model layout the shell reads. It writes the vertex count, then three floats per
// vertex, then the face count. For each face it writes the red, green and blue floats, the corner
// count and the corner indices.
std::vector<uint8_t> ModelBytes(const std::vector<float>& xyz, const std::vector<TestFace>& faces)
{
    std::vector<uint8_t> out;
    // The count is the number of whole triples. Any one or two extra values are still written
    // after it.
    Put16(out, static_cast<int16_t>(xyz.size() / 3));
    for (float value : xyz)
        PutFloat(out, value);
    Put16(out, static_cast<int16_t>(faces.size()));
    for (const TestFace& face : faces) {
        PutFloat(out, face.red);
        PutFloat(out, face.green);
        PutFloat(out, face.blue);
        Put16(out, static_cast<int16_t>(face.corners.size()));
        for (int16_t corner : face.corners)
            Put16(out, corner);
    }
    return out;
}

// Four vertices on the x = 0 plane make a 1 by 0.6 rectangle, split into two triangles that share
// corners 0 and 2. That comes to 2 + 48 + 2 + 2 x (12 + 2 + 6) = 92 bytes.
std::vector<uint8_t> SmallModel()
{
    return ModelBytes({0, -0.5f, -0.3f, 0, 0.5f, -0.3f, 0, 0.5f, 0.3f, 0, -0.5f, 0.3f},
                      {{0.1f, 0.2f, 0.3f, {0, 1, 2}}, {0.7f, 0.5f, 0.9f, {0, 2, 3}}});
}

// Reads two digits per byte, so "0aff" gives {0x0a, 0xff}. A null string gives nothing, and a
// trailing single digit is dropped. std::stoul throws if a pair is not hexadecimal.
std::vector<uint8_t> Hex(const char* digits)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; digits && digits[i] && digits[i + 1]; i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(std::string(digits + i, 2), nullptr, 16)));
    return bytes;
}

// Builds a mono, 8-bit, 11025 Hz PCM wave file. The RIFF size 36 + samples counts everything after
// its own field: "WAVE", the 24-byte format chunk, the 8-byte data header and the samples. For 100
// samples that is 136, with 144 bytes in all.
std::vector<uint8_t> WaveBytes(uint32_t samples)
{
    std::vector<uint8_t> out;
    auto tag = [&out](const char* four) { out.insert(out.end(), four, four + 4); };
    tag("RIFF");
    Put32(out, 36 + samples);
    tag("WAVE");
    tag("fmt ");
    Put32(out, 16);
    Put16(out, 1);      // PCM
    Put16(out, 1);      // mono
    Put32(out, 11025);  // samples per second
    Put32(out, 11025);  // bytes per second
    Put16(out, 1);      // block align
    Put16(out, 8);      // bits per sample
    tag("data");
    Put32(out, samples);
    // Every sample is 128, the middle value of unsigned 8-bit audio.
    out.insert(out.end(), samples, 128);
    return out;
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    // Creates the file or empties an existing one, aborting if it cannot be opened. An empty
    // vector leaves an empty file.
    FILE* file = std::fopen(name.c_str(), "wb");
    if (!file)
        std::abort();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Describes a file for comparison. The link test comes first because the later tests follow links,
// so a dangling link would otherwise read as "absent". A readable file gives its contents as
// lowercase hex, and an empty one gives "".
std::string FileHex(const std::string& name)
{
    if (std::filesystem::is_symlink(name))
        return "a link to " + std::filesystem::read_symlink(name).string();
    if (!std::filesystem::exists(name))
        return "absent";
    if (!std::filesystem::is_regular_file(name))
        return "not a file";
    FILE* file = std::fopen(name.c_str(), "rb");
    if (!file)
        return "unreadable";
    std::string hex;
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    std::fclose(file);
    return hex;
}

bool FileExists(const std::string& name)
{
    return std::filesystem::exists(name);
}

// On Windows, an empty value passed to _putenv_s removes the variable, which matches the unsetenv
// branch for a null value.
void SetVariable(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

// Every model file before MODEL_GLYPHS gets the small model. The glyph file holds glyphCount
// copies back to back, so 0 gives an empty file. Each sound file gets 100 silent samples.
void WriteDataSet(int glyphCount)
{
    for (int model = 0; model < MODEL_GLYPHS; ++model)
        WriteFile(MODEL_FILES[model], SmallModel());
    std::vector<uint8_t> glyphFile;
    for (int i = 0; i < glyphCount; ++i) {
        std::vector<uint8_t> glyph = SmallModel();
        glyphFile.insert(glyphFile.end(), glyph.begin(), glyph.end());
    }
    WriteFile(MODEL_FILES[MODEL_GLYPHS], glyphFile);
    for (const char* name : SOUND_FILES)
        WriteFile(name, WaveBytes(100));
}

// Frees the four model globals and every glyph's model, then sets each pointer to null and the
// glyph count to 0, so no freed model stays reachable.
void FreeLoadedModels()
{
    Model** models[] = {&treeModel, &shotModel, &bikeModel, &bikeModel2};
    for (Model** model : models) {
        FreeModel(*model);
        *model = nullptr;
    }
    for (Instance& glyph : glyphs) {
        FreeModel(glyph.model);
        glyph.model = nullptr;
    }
    glyphCount = 0;
}

// Resets every double and the run-wide globals, so each case starts with a step of one tick, no
// screen routine, no recorded failure, an ordinary run, an empty demo and no input hook.
void ResetRun()
{
    dbl::ResetCore();
    dbl::tickStep = 1;
    dbl::ResetShellDouble();
    dbl::ResetInputDouble();
    dbl::ResetSoundDouble();
    screenRoutine = nullptr;
    ClearFailure();
    runMode = ORDINARY_RUN;
    demo = Demo{};
    inputReadHook = nullptr;
}

void DataLoaderTest::SetUpTestSuite()
{
    // The trig tables are built once for the whole suite and freed after it, while the loaded
    // models are freed after each test.
    BuildTrigTables();
}

void DataLoaderTest::TearDownTestSuite()
{
    FreeTrigTables();
}

void DataLoaderTest::TearDown()
{
    FreeLoadedModels();
}
