// The game frame: the forest pass, collisions, the score display, run-time keys and pacing.
#pragma once

#include <cstdint>

extern int32_t f11WasDown;

void GameFrame();
void UpdateWorld();
