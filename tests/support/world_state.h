// Test support: puts the game's world back to its start-up state, all zero, between tests.
#pragma once

// Zeroes the entity table, the forest, the model pointers, every game-wide variable, the F11 memory, the current
// screen routine and the input snapshots, as they stand when the program starts.
void ClearGameWorld();
