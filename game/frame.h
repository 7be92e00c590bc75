// The game frame: the forest pass, collisions, the score display, run-time keys and pacing.
#pragma once

#include <cstdint>

extern int32_t f11WasDown;

// The best score and the light settings a run begins with.
struct RunStart {
    int32_t highScore;
    float ambientLevel;
    float fadeDistance;
};
// The start of a run without highscore.dat and settings.dat: no best score, the darkest light.
constexpr RunStart DEFAULT_START = {0, 0.1f, 20.0f};

// How this run plays: the entry fills it before the game starts, from the command line and the demo it plays.
struct RunMode {
    uint32_t seed;           // the random source's seed; taken from the clock at start-up when seedFromClock is 1
    int32_t seedFromClock;   // 0: the seed is given (a demo's playback)
    int32_t saveDataFiles;   // 0: the end of the run writes neither highscore.dat nor settings.dat (a playback)
    int32_t framePacing;     // 1: each game frame lasts at least 33 ms and each title pass at least 1/60 s;
                             // 0: frames and passes follow each other at once
    int32_t startFromFiles;  // 1: start is read from highscore.dat and settings.dat at start-up; 0: it is given
    RunStart start;          // the best score and the light the run began with
};
// An ordinary run: seeded from the clock, starting from its data files and saving them, at the game's pace.
constexpr RunMode ORDINARY_RUN = {0, 1, 1, 1, 1, DEFAULT_START};
extern RunMode runMode;

// How late the game frame's latest sleeps woke, in microseconds, the oldest overwritten next: the frame's wait
// learns from them how early to wake on this system.
constexpr int32_t WAKE_HISTORY = 128;
struct WakeLateness {
    uint32_t recent[WAKE_HISTORY];
    int32_t next;
};
extern WakeLateness wakeLateness;

void GameFrame();
void UpdateWorld();
// Draws the world as it stands, the score display included, and moves nothing: the picture of a held game, which the
// caller presents.
void DrawGamePicture();
