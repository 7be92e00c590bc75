// A scripted rider that reads the world state and answers with the input a player would give: it hunts the enemies
// between the trees, or rides into a tree on purpose. It steers with whichever device the game was started with.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "session.h"

InputFrame Idle();
InputFrame KeysDown(std::initializer_list<int> keys);
InputFrame ButtonsDown(int mask);

class Autopilot {
public:
    // Rides towards the nearest live enemy at full throttle, steers round the trees ahead, fires when lined up.
    InputFrame Hunt();
    // Rides at full throttle into a tree ahead.
    InputFrame RamTree();

private:
    int ramTarget_ = -1;
};
