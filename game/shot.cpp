// The player's shot: its flight along the bike's facing and its hit test against the enemies.
#include "game/shot.h"

#include <cmath>

#include "engine/instance.h"
#include "sound/sound.h"

namespace {

constexpr float SHOT_EXTRA_SPEED = 2.0f;  // on top of the bike's speed
constexpr int32_t HIT_SCORE = 4800;       // 150 points in 1/32 points

}  // namespace

void MoveShot(Bike* bike)
{
    Instance* shot = &bike->instance;
    const int32_t flightLeft = bike->shotTimer;
    bike->shotTimer = bike->shotTimer - 1;
    if (flightLeft == 0) {
        shot->model = nullptr;
        return;
    }

    // The shot follows the bike's facing of the moment, so steering bends its course.
    const float step = bike->speed + SHOT_EXTRA_SPEED;
    shot->pos.x = shot->pos.x + step * bike->dir.x;
    shot->pos.y = shot->pos.y + step * bike->dir.y;
    shot->pos.z = shot->pos.z + step * bike->dir.z;
    PlaceInstance(shot);

    // Last slot first: enemy 2 is tested before enemy 1, and a hit ends the search.
    for (int32_t slot = bikeCount - 1; slot >= 0; --slot) {
        if (shot->model == nullptr) {
            break;
        }
        Bike* target = &bikes[slot];
        if (target->instance.model != nullptr && target != bike) {
            TestShotHit(target);
        }
    }
}

void TestShotHit(Bike* enemy)
{
    Bike* shooter = player;
    const float vx = enemy->dir.x;
    const float vz = enemy->dir.z;
    const float groundSpeed = std::sqrt(vx * vx + vz * vz);
    // Without a direction over the ground the box has no orientation: no hit.
    if (groundSpeed == 0.0f) {
        return;
    }

    const float x = enemy->instance.pos.x - shooter->instance.pos.x;
    const float z = enemy->instance.pos.z - shooter->instance.pos.z;
    const float radius = shooter->instance.model->radius;

    // The box lies along the enemy's travel, half-length pos.z and half-width pos.x, grown by the shot's radius.
    const float along = std::fabs(x * vx + z * vz) / groundSpeed;
    const float across = std::fabs(x * vz - z * vx) / groundSpeed;
    if (enemy->pos.z + radius < along) {
        return;
    }
    if (across > enemy->pos.x + radius) {
        return;
    }

    PlayEffect(SOUND_HIT, 0);
    enemy->instance.model = nullptr;
    shooter->instance.model = nullptr;
    shooter->score = shooter->score + HIT_SCORE;
}
