// The data set's file names, the one list of them: the loader, the folder search, a demo's checksum, the generator
// and the tests take them from here, and CMake and the packaging scripts read the quoted names of this file.
#pragma once

#include <iterator>
#include <string>
#include <vector>

// The names stand one a line, as CMake and the packaging scripts read them: the formatter leaves them so.
// clang-format off
// The model files, in the order the game loads them.
enum ModelFile { MODEL_TREE, MODEL_SHOT, MODEL_BIKE, MODEL_GLYPHS, MODEL_FILE_COUNT };
const char* const MODEL_FILES[MODEL_FILE_COUNT] = {
    "tree1.wfm",
    "project.wfm",
    "bike.wfm",
    "alphabet.wfm",
};

// The sound files by slot: slot n plays the file named n + 1 followed by ".wav", the name LoadSounds forms.
constexpr int SOUND_FILE_COUNT = 7;
const char* const SOUND_FILES[SOUND_FILE_COUNT] = {
    "1.wav",
    "2.wav",
    "3.wav",
    "4.wav",
    "5.wav",
    "6.wav",
    "7.wav",
};
// clang-format on

// Every file of the data set: the models, then the sounds.
inline std::vector<std::string> DataSetFiles()
{
    std::vector<std::string> files(std::begin(MODEL_FILES), std::end(MODEL_FILES));
    files.insert(files.end(), std::begin(SOUND_FILES), std::end(SOUND_FILES));
    return files;
}
