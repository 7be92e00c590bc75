// The game frame: the forest pass, collisions, the score display, run-time keys and pacing.
#pragma once

#include <cstdint>

extern int32_t f11WasDown;

// 1: each game frame lasts at least 33 ms, the game's pace; 0: frames follow each other as fast as they are drawn.
extern int32_t framePacing;

void GameFrame();
void UpdateWorld();
