// A demo's text: the seed, best score and light a run began with, the checksum of its data set and its input, one
// line per run of passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/frame.h"

// One pass's input: the keys down, the mouse's x motion and its buttons.
struct DemoInput {
    uint8_t keys[32];  // bit k of byte k / 8: key code k is down
    int32_t lX;
    uint8_t buttons;  // bit i: mouse button i is down
};

// A run of passes with the same input.
struct DemoRun {
    uint32_t count;
    DemoInput input;
};

// What a demo file holds.
struct DemoRecording {
    uint32_t seed;
    char data[65];                   // SHA-256 of the four model files, in hex
    RunStart start = DEFAULT_START;  // the best score and the light the run began with; a version 1 demo's defaults
    std::vector<DemoRun> runs;
};

// Parses a demo's text, of either version. Returns 0, or 1 with the line and the problem in error.
int ParseDemo(const std::string& text, DemoRecording* out, std::string* error);
// Writes a demo's text, in the current version.
std::string FormatDemo(const DemoRecording& recording);
