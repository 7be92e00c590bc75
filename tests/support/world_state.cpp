// Test support: the game's world put back to its start-up state.
#include "tests/support/world_state.h"

#include <cstring>

#include "game/frame.h"
#include "game/world.h"
#include "input/input.h"
#include "shell/app.h"

void ClearGameWorld()
{
    // sizeof takes each whole array, so the slots past bikeCount and treeCount are zeroed as well.
    // The scalar counters and pointers are reset one by one below.
    std::memset(bikes, 0, sizeof bikes);
    std::memset(trees, 0, sizeof trees);
    std::memset(zoneLabel, 0, sizeof zoneLabel);
    std::memset(keyboardState, 0, sizeof keyboardState);
    std::memset(&mouseState, 0, sizeof mouseState);
    bikeCount = 0;
    player = nullptr;
    treeCount = 0;
    treeModel = shotModel = bikeModel = bikeModel2 = nullptr;
    zone = 0;
    zoneLabelWidth = 0.0f;
    zoneBonus = 0;
    zonesBeforeBonus = 0;
    zoneClear = 0;
    crashTimer = 0;
    highScore = 0;
    enginePitch = 0;
    ambientLevel = 0.0f;
    fadeDistance = 0.0f;
    f11WasDown = 0;
    // A null screen routine leaves no screen selected until a test or the code under test sets
    // one.
    screenRoutine = nullptr;
}
