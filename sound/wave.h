// The RIFF WAVE walk: finds the format and data chunks of a WAV file and reads its samples.
#pragma once

#include <cstdint>

struct WaveFile {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t fileRate;  // the sample rate the format chunk states
    uint32_t bytesPerSecond;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
    uint32_t dataBytes;    // the size the data chunk states
    uint32_t bytesInFile;  // how many of them the file holds
    uint8_t* data;         // the bytesInFile samples the file holds; release with FreeWaveFile
};

// Returns 0 and fills out when the file is a RIFF WAVE file with a PCM format chunk and a data chunk; 1 otherwise.
int ReadWaveFile(const char* fileName, WaveFile* out);
void FreeWaveFile(WaveFile* wave);
