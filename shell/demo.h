// Demos: a run recorded as its seed and one input record per pass, played back at the game's pace or timed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum DemoMode {
    DEMO_OFF = 0,
    DEMO_RECORD = 1,
    DEMO_PLAY = 2,      // at the normal pace, with the sound
    DEMO_TIMEDEMO = 3   // unpaced, timed
};

// One pass's input: the keys down, the mouse's x motion and its buttons.
struct DemoInput {
    uint8_t keys[32];  // bit k of byte k / 8: key code k is down
    int32_t lX;
    uint8_t buttons;   // bit i: mouse button i is down
};

// A run of passes with the same input.
struct DemoRun {
    uint32_t count;
    DemoInput input;
};

struct Demo {
    int mode;                  // DemoMode
    std::string path;
    uint32_t seed;
    char data[65];             // SHA-256 of the four model files, in hex
    std::vector<DemoRun> runs;
    // Playback: the run that answers the current pass, and how many of its passes are used.
    size_t run;
    uint32_t used;
    // Recording: this pass's input, whether the pass read any, and the previous pass's input.
    DemoInput current;
    int readThisPass;
    DemoInput previous;
    // What a timed playback reports.
    uint32_t passes;
    uint32_t gameFrames;
    uint32_t startTicks;
    uint32_t endTicks;
};

extern Demo demo;

// The checksum of the data set in the working folder: SHA-256 over tree1.wfm, project.wfm, bike.wfm and
// alphabet.wfm, in this order. Returns 0, or 1 when a file cannot be read.
int DataChecksum(char hex[65]);
// Parses a demo's text. Returns 0, or 1 with the line and the problem in error.
int ParseDemo(const std::string& text, Demo* out, std::string* error);
// Writes a demo's text.
std::string FormatDemo(const Demo& demo);

// Readies a demo before start-up, in the folder that holds the data set: a recording checks that its file can be
// written; a playback reads and checks its file, and seeds the game from it. Returns 0, or 1 with the failure
// recorded.
int OpenDemo(int mode, const char* path);
// Called before each pass's screen routine. Returns 1 when the pass runs; 0 when a playback has no input left,
// after posting the quit message.
int DemoPassBegins();
// Called after each pass's screen routine.
void DemoPassEnds();
// Called when the frame loop has ended: a recording writes its file. Returns 0, or 1 with the failure recorded.
int CloseDemo();
// The line a timed playback prints at its end, and a recording too, so that the two can be compared:
// "timedemo: <passes> passes, <game frames> game frames in <seconds> s, <rate> frames/s; score <points> zone <zone>
// lives <lives> trees <trees> highscore <best>", or the same beginning with "record:".
std::string DemoLine();
