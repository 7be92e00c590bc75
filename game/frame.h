// The game frame: the forest pass, collisions, the score display, run-time keys and pacing.
#pragma once

#include <cstdint>

extern int32_t f11WasDown;

// How this run plays: the entry fills it before the game starts, from the command line and the demo it plays.
struct RunMode {
    uint32_t seed;          // the random source's seed; taken from the clock at start-up when seedFromClock is 1
    int32_t seedFromClock;  // 0: the seed is given (a demo's playback)
    int32_t saveDataFiles;  // 0: the end of the run writes neither highscore.dat nor settings.dat (a playback)
    int32_t framePacing;    // 1: each game frame lasts at least 33 ms; 0: frames follow each other at once
};
// An ordinary run: seeded from the clock, its data files saved, at the game's pace.
constexpr RunMode ORDINARY_RUN = {0, 1, 1, 1};
extern RunMode runMode;

void GameFrame();
void UpdateWorld();
