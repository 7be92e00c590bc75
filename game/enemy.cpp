// The enemy bikes: velocity by distance band from the player, the random swerve, movement and facing.
#include "game/enemy.h"

#include <cmath>

#include "engine/detmath.h"
#include "engine/instance.h"
#include "engine/matrix.h"
#include "game/random.h"

namespace {

constexpr float CLOSE_RANGE = 60.0f;
constexpr float NEAR_RANGE = 120.0f;
constexpr float FAR_RANGE = 250.0f;
constexpr float BEYOND_RANGE = 290.0f;
constexpr float CLOSE_SPEED = 7.1f;  // faster than the player's top speed
constexpr float NEAR_SPEED = 6.5f;
constexpr float RETURN_SPEED = -6.5f;               // negative: towards the player
constexpr double INVERSE_PI = 0.31830988614222805;  // 1 / 3.141592654, a hair below 1 / pi

}  // namespace

void EnemyUpdate(Bike* enemy)
{
    Instance* body = &enemy->instance;
    if (body->model == nullptr) {
        return;
    }

    // D runs from the player to the enemy.
    const float dx = body->pos.x - player->pos.x;
    const float dy = body->pos.y - player->pos.y;
    const float dz = body->pos.z - player->pos.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);

    // Distances of exactly 60 and 290, and 120..250, keep the previous velocity.
    if (d < CLOSE_RANGE) {
        enemy->dir.x = CLOSE_SPEED * dx / d;
        enemy->dir.y = CLOSE_SPEED * dy / d;
        enemy->dir.z = CLOSE_SPEED * dz / d;
    }
    if (CLOSE_RANGE < d && d < NEAR_RANGE) {
        enemy->dir.x = NEAR_SPEED * dx / d;
        enemy->dir.y = NEAR_SPEED * dy / d;
        enemy->dir.z = NEAR_SPEED * dz / d;
        if ((Random() & 15) == 0) {
            // side > 0 when the enemy is on the player's right: it then mostly swerves right.
            const Vec3& facing = player->dir;
            const float side = (facing.y * dy - facing.x * dz) + facing.z * dx;
            const int32_t r = Random() & 63;
            const int32_t swerve = side > 0.0f ? 16 - r : r - 16;
            Matrix turn;
            MatrixRotateY(&turn, swerve);
            TransformPoint(&turn, enemy->dir.x, enemy->dir.y, enemy->dir.z, enemy->dir.x, enemy->dir.y, enemy->dir.z);
        }
    }
    if (FAR_RANGE < d && d < BEYOND_RANGE) {
        // Across the line from the player at speed 1: away from it turned a quarter turn right.
        enemy->dir.x = dz / d;
        enemy->dir.y = -dy / d;
        enemy->dir.z = -dx / d;
    }
    if (d > BEYOND_RANGE) {
        enemy->dir.x = RETURN_SPEED * dx / d;
        enemy->dir.y = RETURN_SPEED * dy / d;
        enemy->dir.z = RETURN_SPEED * dz / d;
    }

    const int32_t angle = static_cast<int32_t>(
        DetAtan2(static_cast<double>(enemy->dir.x), static_cast<double>(enemy->dir.z)) * -512.0 * INVERSE_PI);

    body->pos.x = body->pos.x + enemy->dir.x;
    body->pos.y = body->pos.y + enemy->dir.y;
    body->pos.z = body->pos.z + enemy->dir.z;

    body->angle = angle;
    PlaceInstance(body);
}
