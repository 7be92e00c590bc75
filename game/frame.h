// The game frame: the forest pass, collisions, the score display, run-time keys and pacing.
#pragma once

#include <cstdint>

extern int32_t f11WasDown;

// 1: each game frame lasts at least 33 ms, the game's pace, and title passes at least 1/60 s; 0: frames and passes
// follow each other as fast as they are drawn.
extern int32_t framePacing;

// How late the game frame's latest sleeps woke, in microseconds (at most 4000), the oldest overwritten next: the
// frame's wait learns from them how early to wake on this system.
constexpr int32_t WAKE_HISTORY = 128;
struct WakeLateness {
    uint32_t recent[WAKE_HISTORY];
    int32_t next;
};
extern WakeLateness wakeLateness;

void GameFrame();
void UpdateWorld();
