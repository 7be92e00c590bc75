// Test helpers: a temporary working folder, the small model, sound and data files the shell reads from it, a fresh
// start of a run, and the fixture of the data loader's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Makes a fresh folder and makes it the working folder; the destructor goes back and removes it.
class WorkingFolder {
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    const std::string& path() const
    {
        return path_;
    }

private:
    std::string path_;
    std::string previous_;
};

struct TestFace {
    float red, green, blue;
    std::vector<int16_t> corners;
};

// One model in the model file format: the vertex count, the vertices, the face count, the faces.
std::vector<uint8_t> ModelBytes(const std::vector<float>& xyz, const std::vector<TestFace>& faces);
// A small model: a quad standing in the z-y plane with two faces of different colours.
std::vector<uint8_t> SmallModel();
// The bytes given as hex digits ("d2040000"); nullptr gives nothing.
std::vector<uint8_t> Hex(const char* digits);
// A one-second-long 8-bit mono 11025 Hz WAV file of silence, shortened to bytes samples.
std::vector<uint8_t> WaveBytes(uint32_t samples);

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);
// The file's bytes as hex digits; "absent" when it does not exist, "not a file" for a folder, "a link to <target>"
// for a symbolic link.
std::string FileHex(const std::string& name);
bool FileExists(const std::string& name);
// Sets an environment variable, or removes it when value is none. On Windows an empty value removes it as well.
void SetVariable(const char* name, const char* value);

// Writes the game's four model files (alphabet.wfm with glyphCount glyphs) and the seven sounds.
void WriteDataSet(int glyphCount = 62);
// Frees every model that the data loader left loaded.
void FreeLoadedModels();
// Tests of the data loader: the angle tables for the suite, and what the loader left loaded freed after each test.
class DataLoaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void TearDown() override;
};
// Resets the double, its clock stepping 1 ms a read so that game frames pass, and what a run leaves behind: the
// screen routine, the failure line, the run mode, the demo and the input hook.
void ResetRun();
