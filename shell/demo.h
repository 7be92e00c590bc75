// Demos at run time: a run recorded as its seed and one input record per pass, played back at the game's pace or
// timed. The text of a demo file is demo_format.h's.
#pragma once

#include <cstdint>
#include <string>

#include "shell/demo_format.h"

enum DemoMode {
    DEMO_OFF = 0,
    DEMO_RECORD = 1,
    DEMO_PLAY = 2,     // at the normal pace, with the sound
    DEMO_TIMEDEMO = 3  // unpaced, timed
};

struct Demo {
    int mode;  // DemoMode
    std::string path;
    DemoRecording recording;  // what the file holds, or what a recording has gathered so far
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

// demo.cpp: the files.
// The checksum of the data set in the working folder: SHA-256 over the model files, in the order of MODEL_FILES.
// Returns 0, or 1 when a file cannot be read.
int DataChecksum(char hex[65]);
// Readies a demo before start-up, in the folder that holds the data set: a recording checks that its file can be
// written; a playback reads and checks its file. Either hooks the input reads. Returns 0, or 1 with the failure
// recorded.
int OpenDemo(int mode, const char* path);
// Called when the frame loop has ended: unhooks the input reads; a recording writes its file, with the seed, the best
// score and the light the run began with (runMode.seed and runMode.start). Returns 0, or 1 with the failure recorded.
int CloseDemo();
// The line a timed playback prints at its end, and a recording too, so that the two can be compared:
// "timedemo: <passes> passes, <game frames> game frames in <seconds> s, <rate> frames/s; score <points> zone <zone>
// lives <lives> trees <trees> highscore <best>", or the same beginning with "record:".
std::string DemoLine();

// demo_pass.cpp: the passes.
// Sets the input layer's read hook for the demo's mode: a recording keeps what each read returned, a playback
// answers each read from its records.
void HookDemoInput();
// Called before each pass's screen routine. Returns 1 when the pass runs; 0 when a playback has no input left,
// after posting the quit message.
int DemoPassBegins();
// Called after each pass's screen routine.
void DemoPassEnds();
