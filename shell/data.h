// Loading and saving of the game's data files: models, glyphs, best score and settings.
#pragma once

#include <cstdint>

// The seed of the random source: taken from the clock at start-up unless seedFromClock is 0 (a demo's playback).
extern uint32_t randomSeed;
extern int32_t seedFromClock;
// 0: the end of the run writes neither highscore.dat nor settings.dat (a demo's playback).
extern int32_t saveDataFiles;

int LoadGameData();
void SaveGameData();
