// The command line: the options the game takes, what they ask for, and the answers to -h, -v and a bad line.
#pragma once

#include <cstdio>

#include "game/frame.h"

struct Options {
    int windowed;            // 1: a resizable window; 0: full screen, the default
    const char* dataFolder;  // the folder given with --data; none when not given
    const char* fault;       // OPTIONS_BAD: the argument at fault
    const char* faultWhat;   // OPTIONS_BAD: what is wrong with it
    int demoMode;            // DemoMode: --record, --play or --timedemo; DEMO_OFF when none is given
    const char* demoFile;    // the demo file those name
    int showControls;        // 1: --controls was given
};

// What the command line asks for.
enum OptionsAction {
    OPTIONS_RUN,       // start the game with the options
    OPTIONS_HELP,      // print the usage
    OPTIONS_VERSION,   // print the version
    OPTIONS_CONTROLS,  // print the controls in force
    OPTIONS_BAD        // an unknown option or a missing argument
};

// Reads the arguments after the program's name, left to right; the first help, version or fault decides.
// Returns an OptionsAction and fills options.
int ParseOptions(int argc, const char* const argv[], Options* options);
// Answers help, version, controls and a bad line: the usage, the version or the controls on out, or the fault and
// the usage on err. Returns the process exit code: 0, 1 when the controls' folder cannot be found, 2 for a bad line.
int AnswerOptions(int action, const Options* options, FILE* out, FILE* err);
// Carries out the options before the game starts: full screen or a window, the folder the game runs in, the demo to
// record or play, and how the run plays: a playback takes its seed, best score and light from its demo and saves no
// data files, a timed one runs unpaced; any other run is an ordinary one.
// Returns 0, or 1 with the failure recorded.
int ApplyOptions(const Options* options, RunMode* mode);
