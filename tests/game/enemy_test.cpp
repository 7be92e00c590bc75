// The enemy step: velocity by distance band, the random swerve, facing and movement.
#include <cmath>

#include "game/enemy.h"
#include "game/random.h"
#include "world_fixture.h"

namespace {

const Vec3 OLD_VELOCITY{0.25f, 0.0f, -0.5f};

class EnemyStep : public RidingAlone {
protected:
    void SetUp() override
    {
        RidingAlone::SetUp();
        bikes[1].update = EnemyUpdate;
        bikes[1].instance.model = bikeModel;
        bikes[1].dir = OLD_VELOCITY;
    }

    static Bike& Enemy()
    {
        return bikes[1];
    }

    // Places the enemy at the player's position plus offset and runs one step.
    static void StepAt(Vec3 offset)
    {
        const Vec3 p = player->pos;
        Enemy().instance.pos = Vec3{p.x + offset.x, p.y + offset.y, p.z + offset.z};
        EnemyUpdate(&Enemy());
    }

    // A seed whose first draw does (or does not) swerve.
    static uint32_t SeedWhereFirstDrawSwerves(bool swerve)
    {
        for (uint32_t seed = 1;; ++seed) {
            SeedRandom(seed);
            if (((Random() & 15) == 0) == swerve) {
                return seed;
            }
        }
    }
};

TEST_F(EnemyStep, VelocityByDistanceBand)
{
    struct Case {
        float distance;
        Vec3 velocity;
        int draws;
    };
    // The enemy stands on the player's +x side; the rule of each band, and its boundaries.
    const Case cases[] = {
        {30.0f, {7.1f, 0.0f, 0.0f}, 0},    {59.5f, {7.1f, 0.0f, 0.0f}, 0},  {60.0f, OLD_VELOCITY, 0},
        {60.5f, {6.5f, 0.0f, 0.0f}, 1},    {119.5f, {6.5f, 0.0f, 0.0f}, 1}, {120.0f, OLD_VELOCITY, 0},
        {200.0f, OLD_VELOCITY, 0},         {250.0f, OLD_VELOCITY, 0},       {250.5f, {0.0f, 0.0f, -1.0f}, 0},
        {289.5f, {0.0f, 0.0f, -1.0f}, 0},  {290.0f, OLD_VELOCITY, 0},       {290.5f, {-6.5f, 0.0f, 0.0f}, 0},
        {1000.0f, {-6.5f, 0.0f, 0.0f}, 0},
    };
    const uint32_t seed = SeedWhereFirstDrawSwerves(false);
    for (const Case& c : cases) {
        // The number the generator gives next once the step has made its draws.
        SeedRandom(seed);
        for (int i = 0; i < c.draws; ++i) {
            Random();
        }
        const int32_t expectedNext = Random();

        SetUp();
        player->pos = Vec3{-40.0f, 0.0f, 7.0f};
        SeedRandom(seed);
        StepAt(Vec3{c.distance, 0.0f, 0.0f});
        EXPECT_FLOAT_EQ(Enemy().dir.x, c.velocity.x) << "d " << c.distance;
        EXPECT_FLOAT_EQ(Enemy().dir.y, c.velocity.y) << "d " << c.distance;
        EXPECT_FLOAT_EQ(Enemy().dir.z, c.velocity.z) << "d " << c.distance;
        EXPECT_EQ(Enemy().instance.pos.x, -40.0f + c.distance + Enemy().dir.x) << "d " << c.distance;
        EXPECT_EQ(Enemy().instance.pos.z, 7.0f + Enemy().dir.z) << "d " << c.distance;
        EXPECT_EQ(Random(), expectedNext) << "draws at d " << c.distance;
    }
}

TEST_F(EnemyStep, SwerveTurnsByTheSecondDraw)
{
    struct Case {
        Vec3 playerFacing;
        Vec3 offset;
        bool onTheRight;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f}, {90.0f, 0.0f, 0.0f}, true},   {{0.0f, 0.0f, 1.0f}, {-90.0f, 0.0f, 0.0f}, false},
        {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 90.0f}, false},   // straight ahead counts as left
        {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -90.0f}, false},  // straight behind too
        {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -90.0f}, true},   // facing +x, the right is -z
        {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 90.0f}, false},
    };
    const uint32_t seed = SeedWhereFirstDrawSwerves(true);
    SeedRandom(seed);
    Random();
    const int32_t r = Random() & 63;
    const int32_t third = Random();
    for (const Case& c : cases) {
        SetUp();
        player->dir = c.playerFacing;
        SeedRandom(seed);
        StepAt(c.offset);

        const int32_t angle = c.onTheRight ? 16 - r : r - 16;
        const float cs = cosTable[angle & 1023];
        const float sn = sinTable[angle & 1023];
        const float x = 6.5f * c.offset.x / 90.0f;
        const float z = 6.5f * c.offset.z / 90.0f;
        EXPECT_FLOAT_EQ(Enemy().dir.x, cs * x - sn * z) << c.offset.x << "," << c.offset.z;
        EXPECT_FLOAT_EQ(Enemy().dir.z, sn * x + cs * z) << c.offset.x << "," << c.offset.z;
        EXPECT_EQ(Random(), third) << "two draws in a swerve frame";
    }
}

TEST_F(EnemyStep, FacesItsDirectionOfTravel)
{
    struct Case {
        Vec3 awayFromPlayer;
        int32_t angle;
    };
    // The constant is a hair below 1/pi, so the body faces one step short of an exact heading:
    // -256 becomes -255, a quarter turn of 128 becomes 127.
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, -255},  {{-1.0f, 0.0f, 0.0f}, 255},  {{0.0f, 0.0f, 1.0f}, 0},
        {{0.0f, 0.0f, -1.0f}, -511}, {{0.6f, 0.0f, 0.6f}, -127},  {{-0.6f, 0.0f, 0.6f}, 127},
        {{0.6f, 0.0f, -0.6f}, -383}, {{-0.6f, 0.0f, -0.6f}, 383},
    };
    for (const Case& c : cases) {
        SetUp();
        const Vec3 a = c.awayFromPlayer;
        StepAt(Vec3{30.0f * a.x, 30.0f * a.y, 30.0f * a.z});
        EXPECT_EQ(Enemy().instance.angle, c.angle) << a.x << "," << a.z;
    }
}

TEST_F(EnemyStep, DeadEnemyIsLeftAlone)
{
    Enemy().instance.model = nullptr;
    Enemy().instance.angle = 77;
    SeedRandom(99);
    const int32_t first = Random();
    SeedRandom(99);
    StepAt(Vec3{90.0f, 0.0f, 0.0f});
    EXPECT_EQ(Enemy().instance.pos.x, 90.0f);
    EXPECT_EQ(Enemy().instance.angle, 77);
    EXPECT_EQ(Enemy().dir.x, OLD_VELOCITY.x);
    EXPECT_EQ(Enemy().dir.z, OLD_VELOCITY.z);
    EXPECT_EQ(Random(), first);
}

}  // namespace
