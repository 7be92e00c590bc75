// The scripted rider: aims by the heading's angle to a target and answers through the keyboard or the mouse.
#include "autopilot.h"

#include <cmath>

#include "game/crash.h"
#include "game/frame.h"
#include "game/player.h"
#include "game/world.h"
#include "input/input.h"
#include "shell/app.h"

namespace {

const double STEPS_PER_RADIAN = 512.0 / 3.14159265358979323846;

struct Controls {
    bool accelerate = false;
    bool fire = false;
    int steer = 0;  // wanted heading change in angle steps, positive to the left
};

bool RidingWithMouse()
{
    const Bike& rider = bikes[0];
    return rider.update == PlayerMouse || (rider.update == CrashUpdate && rider.savedUpdate == PlayerMouse);
}

// The heading change, in angle steps from -512 to 511, that faces the player towards a point.
int TurnTowards(float x, float z)
{
    const double dx = x - player->pos.x, dz = z - player->pos.z;
    const double wanted = std::atan2(-dx, dz) * STEPS_PER_RADIAN;
    double turn = std::fmod(wanted - player->heading, 1024.0);
    if (turn < -512.0)
        turn += 1024.0;
    if (turn >= 512.0)
        turn -= 1024.0;
    return static_cast<int>(std::lround(turn));
}

// Where a tree stands from the rider: ahead along the facing, and to the right of it.
void Relative(const Instance& tree, double* ahead, double* right)
{
    const double rx = tree.pos.x - player->pos.x, rz = tree.pos.z - player->pos.z;
    const double h = player->heading / STEPS_PER_RADIAN;
    *ahead = rx * -std::sin(h) + rz * std::cos(h);
    *right = rx * std::cos(h) + rz * std::sin(h);
}

InputFrame Answer(const Controls& c)
{
    InputFrame f;
    if (RidingWithMouse()) {
        int steer = c.steer;
        if (steer > 40)
            steer = 40;
        if (steer < -40)
            steer = -40;
        f.lX = -4 * steer;
        f.buttons = (c.accelerate ? 1 : 0) | (c.fire ? 2 : 0);
        return f;
    }
    if (c.accelerate)
        f.keys.push_back(DIK_9);
    if (c.fire)
        f.keys.push_back(DIK_SPACE);
    if (c.steer >= 3)
        f.keys.push_back(DIK_1);
    if (c.steer <= -3)
        f.keys.push_back(DIK_0);
    return f;
}

}  // namespace

InputFrame Idle()
{
    return InputFrame{};
}

InputFrame KeysDown(std::initializer_list<int> keys)
{
    InputFrame f;
    f.keys = keys;
    return f;
}

InputFrame ButtonsDown(int mask)
{
    InputFrame f;
    f.buttons = mask;
    return f;
}

InputFrame Autopilot::Hunt()
{
    if (screenRoutine != GameFrame || player->update == CrashUpdate)
        return Idle();
    Controls c;
    const Bike* target = nullptr;
    double nearest = 1e30;
    for (int slot = 1; slot <= 2; ++slot) {
        const Bike& e = bikes[slot];
        if (!e.instance.model)
            continue;
        const double dx = e.instance.pos.x - player->pos.x, dz = e.instance.pos.z - player->pos.z;
        const double d = std::sqrt(dx * dx + dz * dz);
        if (d < nearest) {
            nearest = d;
            target = &e;
        }
    }
    if (!target)
        return Answer(c);  // the zone is clear: coast

    c.accelerate = true;
    c.steer = TurnTowards(target->instance.pos.x, target->instance.pos.z);
    c.fire = !player->instance.model && std::abs(c.steer) <= 3 && nearest < 220.0;

    // The nearest tree in the lane ahead overrides the aim.
    const double reach = 10.0 + 4.0 * player->speed;
    double closest = reach;
    for (int i = 0; i < treeCount; ++i) {
        double ahead, right;
        Relative(trees[i], &ahead, &right);
        if (ahead > 0.0 && ahead < closest && std::fabs(right) < 2.6) {
            closest = ahead;
            c.steer = right > 0.0 ? 12 : -12;
            c.fire = false;
            c.accelerate = ahead > 8.0;
        }
    }
    return Answer(c);
}

InputFrame Autopilot::RamTree()
{
    if (screenRoutine != GameFrame || player->update == CrashUpdate) {
        ramTarget_ = -1;
        return Idle();
    }
    // Held a little above crash speed, the bike turns in a circle of about 120 units.
    Controls c;
    c.accelerate = player->speed < 4.5f;
    double ahead = 0.0, right = 0.0;
    if (ramTarget_ >= 0)
        Relative(trees[ramTarget_], &ahead, &right);
    // A target passed, or too near to reach crash speed before it (it would only bump), is given up.
    if (ramTarget_ < 0 || ahead < 0.0 || (ahead < 12.0 && player->speed <= 3.0f)) {
        // The nearest tree ahead that the bike can still turn onto.
        ramTarget_ = -1;
        double best = 1e30;
        for (int i = 0; i < treeCount; ++i) {
            Relative(trees[i], &ahead, &right);
            if (ahead < 20.0 || ahead > 200.0 || std::fabs(right) > ahead * ahead / 400.0)
                continue;
            if (ahead < best) {
                best = ahead;
                ramTarget_ = i;
            }
        }
    }
    // Without a tree to aim at, turn away from whatever stands in front (the tree just struck, say).
    c.steer = ramTarget_ >= 0 ? TurnTowards(trees[ramTarget_].pos.x, trees[ramTarget_].pos.z) : 12;
    // Too slow to crash, a tree close in front would only stop the bike again and again: steer round it.
    if (player->speed <= 3.0f) {
        for (int i = 0; i < treeCount; ++i) {
            Relative(trees[i], &ahead, &right);
            if (i != ramTarget_ && ahead > 0.0 && ahead < 12.0 && std::fabs(right) < 2.0)
                c.steer = right > 0.0 ? 12 : -12;
        }
    }
    return Answer(c);
}
