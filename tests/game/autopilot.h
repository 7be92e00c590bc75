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

// Runs frames with the input that policy gives until done() holds after a frame, or until maxFrames have run; each
// frame's input is appended to record when one is given. Returns whether done() came to hold.
bool RunUntil(Session& session, std::vector<InputFrame>* record, const std::function<InputFrame()>& policy,
              const std::function<bool()>& done, int maxFrames);
