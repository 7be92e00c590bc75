// The shot's hit test against an enemy's box, and the order in which enemies are tested.
#include <cmath>

#include "game/player.h"
#include "game/shot.h"
#include "platform/test/double.h"
#include "sound/sound.h"
#include "world_fixture.h"

namespace {

// The rider's instance holds the shot: a set model means a shot in flight, and the score of 100
// shows whether a hit added to it.
class ShotHit : public RidingAlone {
protected:
    void SetUp() override
    {
        RidingAlone::SetUp();
        Rider().instance.model = shotModel;  // radius 0.25
        Rider().score = 100;
    }
};

TEST_F(ShotHit, BoxAlongTheEnemysTravelGrownByTheShotRadius)
{
    // Enemy at (10, 0, 20), half-width 1 and half-length 2; with the radius 0.25 the box
    // reaches 1.25 across and 2.25 along its travel, edges included.
    const float up = INFINITY;
    struct Case {
        Vec3 velocity;
        Vec3 shot;
        bool hit;
    };
    // The box follows the enemy's ground direction: travelling along z it spans 1.25 on x and 2.25
    // on z, and along x the two swap (12.25 hits, 12.5 misses); a velocity of -6.5 still hits at
    // 20 - 2.25 = 17.75, so only the direction counts, not the speed.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, {10.0f, 0.0f, 20.0f}, true},
        {{0.0f, 0.0f, 1.0f}, {11.25f, 0.0f, 20.0f}, true},
        {{0.0f, 0.0f, 1.0f}, {std::nextafter(11.25f, up), 0.0f, 20.0f}, false},
        {{0.0f, 0.0f, 1.0f}, {8.75f, 0.0f, 20.0f}, true},
        {{0.0f, 0.0f, 1.0f}, {10.0f, 0.0f, 22.25f}, true},
        {{0.0f, 0.0f, 1.0f}, {10.0f, 0.0f, std::nextafter(22.25f, up)}, false},
        {{0.0f, 0.0f, -6.5f}, {10.0f, 0.0f, 17.75f}, true},
        {{0.0f, 0.0f, 1.0f}, {11.25f, 0.0f, 22.25f}, true},
        {{0.0f, 0.0f, 1.0f}, {10.0f, 50.0f, 20.0f}, true},   // heights play no part
        {{0.0f, -3.0f, 1.0f}, {10.0f, 0.0f, 22.25f}, true},  // nor does vertical velocity
        {{6.5f, 0.0f, 0.0f}, {12.25f, 0.0f, 20.0f}, true},   // travelling along x: the box turns
        {{6.5f, 0.0f, 0.0f}, {12.5f, 0.0f, 20.0f}, false},
        {{6.5f, 0.0f, 0.0f}, {10.0f, 0.0f, 21.25f}, true},
        {{6.5f, 0.0f, 0.0f}, {10.0f, 0.0f, 21.5f}, false},
        {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 20.0f}, false},  // no ground velocity: no hit
        {{0.0f, 5.0f, 0.0f}, {10.0f, 0.0f, 20.0f}, false},
    };
    for (const Case& c : cases) {
        // Running SetUp again puts the fixture back before each case, so every case starts from
        // the same state.
        SetUp();
        Bike& enemy = bikes[2];
        enemy.instance.model = bikeModel2;
        enemy.instance.pos = Vec3{10.0f, 0.0f, 20.0f};
        enemy.dir = c.velocity;
        Rider().instance.pos = c.shot;
        TestShotHit(&enemy);
        const char* what = c.hit ? "hit" : "miss";
        EXPECT_EQ(enemy.instance.model == nullptr, c.hit) << what << " at " << c.shot.x << "," << c.shot.z;
        EXPECT_EQ(Rider().instance.model == nullptr, c.hit) << what << " at " << c.shot.x << "," << c.shot.z;
        // A hit adds 4800 to the score, which is 150 points once the game ends.
        EXPECT_EQ(Rider().score, c.hit ? 100 + 4800 : 100) << what;
        EXPECT_EQ(Sound(SOUND_HIT)->plays, c.hit ? 1 : 0) << what;
    }
}

TEST_F(ShotHit, EnemyTwoIsTestedFirstAndDeadEnemiesNotAtAll)
{
    struct Case {
        bool oneAlive, twoAlive;
        bool oneLeft, twoLeft, shotLeft;
    };
    // With both enemies alive only enemy 2 is taken: the shot is gone after its first hit, so it
    // can never remove both.
    const Case cases[] = {
        {true, true, true, false, false},
        {true, false, false, false, false},
        {false, true, false, false, false},
        {false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SetUp();
        // Both enemies stand where the shot lands this frame, with velocities that could be hit.
        Rider().instance.pos = Vec3{0.0f, 0.0f, 8.0f};
        Rider().shotTimer = 12;
        bikes[1].instance.model = c.oneAlive ? bikeModel : nullptr;
        bikes[2].instance.model = c.twoAlive ? bikeModel2 : nullptr;
        for (int slot = 1; slot <= 2; ++slot) {
            bikes[slot].instance.pos = Vec3{0.0f, 0.0f, 10.0f};
            bikes[slot].dir = Vec3{0.0f, 0.0f, 6.5f};
        }
        MoveShot(&Rider());
        EXPECT_EQ(Rider().instance.pos.z, 10.0f);
        EXPECT_EQ(Rider().shotTimer, 11);
        EXPECT_EQ(bikes[1].instance.model != nullptr, c.oneLeft);
        EXPECT_EQ(bikes[2].instance.model != nullptr, c.twoLeft);
        EXPECT_EQ(Rider().instance.model != nullptr, c.shotLeft);
        EXPECT_EQ(Rider().score, c.shotLeft ? 100 : 100 + 4800);
        EXPECT_EQ(Sound(SOUND_HIT)->plays, c.shotLeft ? 0 : 1);
    }
}

TEST_F(ShotHit, ShotAtTheEndOfItsFlightIsRemovedWithoutMoving)
{
    bikes[2].instance.model = bikeModel2;
    bikes[2].instance.pos = Vec3{0.0f, 0.0f, 10.0f};
    bikes[2].dir = Vec3{0.0f, 0.0f, 6.5f};
    Rider().instance.pos = Vec3{0.0f, 0.0f, 8.0f};
    // A timer of 0 means the flight is over: the shot is removed where it is, the timer drops to
    // -1, and no hit test runs.
    Rider().shotTimer = 0;
    MoveShot(&Rider());
    EXPECT_EQ(Rider().instance.model, nullptr);
    EXPECT_EQ(Rider().instance.pos.z, 8.0f);
    EXPECT_EQ(Rider().shotTimer, -1);
    EXPECT_EQ(bikes[2].instance.model, bikeModel2) << "a spent shot hits nothing";
}

}  // namespace
