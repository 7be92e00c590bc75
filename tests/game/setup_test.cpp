// Game set-up: the new game's player, enemies, forest, lighting and hit box; zone starts; the final score.
#include <climits>
#include <cstring>
#include <string>

#include "engine/font.h"
#include "engine/instance.h"
#include "engine/light.h"
#include "game/enemy.h"
#include "game/frame.h"
#include "game/player.h"
#include "game/random.h"
#include "game/setup.h"
#include "game/title.h"
#include "game/world.h"
#include "platform/test/double_sound.h"
#include "shell/app.h"
#include "sound/sound.h"
#include "tests/support/case_name.h"
#include "world_fixture.h"

namespace {

// Adds nothing to GameWorld; it only gives these tests their own fixture name.
class Setup : public GameWorld {};

// Zone starts from a prepared game: the label, the trees in use and the bonus, which the second start pays.
struct ZoneCase {
    const char* name;
    // Passed to SetStartZone: the first zone a game starts in is zoneBase + 1, e.g. 9 gives zone
    // 10.
    int32_t zoneBase;
    int32_t bonusPoints;
    // How many times StartZone runs after the game is prepared.
    int starts;
    int32_t zone;
    const char* label;
    int32_t trees;
    // The expected rise over the starting score of 1000.
    int32_t scoreAdded;
};

class Zones : public Setup, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(Zones, LabelTreesAndBonus)
{
    const ZoneCase& c = GetParam();
    StartRiding();
    SetStartZone(c.zoneBase, c.bonusPoints);
    bikes[0].score = 1000;
    for (int i = 0; i < c.starts; ++i)
        StartZone();
    EXPECT_EQ(zone, c.zone);
    EXPECT_STREQ(zoneLabel, c.label);
    EXPECT_EQ(zoneLabelWidth, TextWidth(c.label, glyphs));
    EXPECT_EQ(treeCount, c.trees);
    EXPECT_EQ(bikes[0].score, 1000 + c.scoreAdded);
}

// Trees rise by 15 a zone (zone 2: 30, zone 11: 165) and stay at 300 from zone 20 on; the hard
// game's bonus of 3000 is added as 96000 = 3000 × 32, which EndGame's shift by 5 turns back into
// 3000 points; "Zone 1000000" is cut to 11 characters.
INSTANTIATE_TEST_SUITE_P(Starts, Zones,
                         ::testing::Values(ZoneCase{"EasyFirst", 0, 0, 1, 1, "Zone 1", 15, 0},
                                           ZoneCase{"EasySecondPaysNothing", 0, 0, 2, 2, "Zone 2", 30, 0},
                                           ZoneCase{"HardFirst", 9, 3000, 1, 10, "Zone 10", 150, 0},
                                           ZoneCase{"HardSecondPaysTheBonus", 9, 3000, 2, 11, "Zone 11", 165, 96000},
                                           ZoneCase{"HardBonusOnlyOnce", 9, 3000, 4, 13, "Zone 13", 195, 96000},
                                           ZoneCase{"EasyZone20", 0, 0, 20, 20, "Zone 20", 300, 0},
                                           ZoneCase{"EasyZone21StaysAt300", 0, 0, 21, 21, "Zone 21", 300, 0},
                                           ZoneCase{"HardZone20", 9, 3000, 11, 20, "Zone 20", 300, 96000},
                                           ZoneCase{"LongestLabelFits", 999998, 0, 1, 999999, "Zone 999999", 300, 0},
                                           ZoneCase{"LongerLabelIsCut", 999999, 0, 1, 1000000, "Zone 100000", 300, 0}),
                         CaseName<ZoneCase>);

TEST_F(Setup, ZoneStartBringsBothEnemiesBackAhead)
{
    StartRiding();
    zoneClear = 1;
    bikes[1].instance.model = nullptr;  // shot in the zone before
    bikes[2].instance.model = nullptr;
    bikes[1].instance.angle = 123;
    Bike& rider = bikes[0];
    rider.pos = Vec3{5.0f, 0.0f, -3.0f};
    rider.dir = Vec3{0.6f, 0.0f, 0.8f};

    // With the rider at (5, 0, -3) facing (0.6, 0, 0.8), the point 70 ahead is x 47, z 53, so the
    // first enemy is put at x 57 and the second at x 37.
    StartZone();

    const float aheadX = 5.0f + 70.0f * 0.6f, aheadZ = -3.0f + 70.0f * 0.8f;
    EXPECT_EQ(bikes[1].instance.model, bikeModel);
    EXPECT_EQ(bikes[2].instance.model, bikeModel2);
    EXPECT_EQ(bikes[1].instance.pos.x, aheadX + 10.0f);
    EXPECT_EQ(bikes[2].instance.pos.x, aheadX - 10.0f);
    for (int slot = 1; slot <= 2; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(bikes[slot].instance.pos.y, 0.0f);
        EXPECT_EQ(bikes[slot].instance.pos.z, aheadZ);
        // Placed: the world matrix carries the new position.
        EXPECT_EQ(bikes[slot].instance.world.m[9], bikes[slot].instance.pos.x);
        EXPECT_EQ(bikes[slot].instance.world.m[11], aheadZ);
    }
    EXPECT_EQ(bikes[1].instance.angle, 123) << "the first enemy step turns the body";
    EXPECT_EQ(zoneClear, 0);
    EXPECT_EQ(Sound(SOUND_ZONE)->plays, 1);
    EXPECT_FALSE(Sound(SOUND_ZONE)->looping);
}

TEST_F(Setup, NewGameAfterAFinishedGame)
{
    // What a lost game leaves behind.
    StartRiding();
    // Sets up what a lost game leaves behind: no bikes counted, no player, a spent rider, dead
    // enemies and a moved tree.
    bikeCount = 0;
    player = nullptr;
    Bike& rider = bikes[0];
    rider.update = PlayerMouse;
    rider.pos = Vec3{300.0f, 0.0f, -40.0f};
    rider.dir = Vec3{-1.0f, 0.0f, 0.0f};
    rider.heading = 256;
    rider.speed = 4.0f;
    rider.lives = 0;
    rider.score = 77;
    rider.inControl = 0;
    rider.instance.model = shotModel;
    bikes[1].update = nullptr;
    bikes[2].update = nullptr;
    trees[0].pos = Vec3{1000.0f, 5.0f, 1000.0f};
    trees[0].angle = 9;
    ambientLevel = 0.3f;
    SetStartZone(9, 3000);
    screenRoutine = NewGame;

    SeedRandom(99);
    NewGame();

    EXPECT_EQ(screenRoutine, GameFrame);
    EXPECT_EQ(endedFrames, 0) << "the set-up pass shows no image";
    EXPECT_EQ(player, &bikes[0]);
    EXPECT_EQ(cameraView, &bikes[0].view);
    EXPECT_EQ(bikeCount, 3);
    EXPECT_EQ(rider.update, PlayerMouse) << "the scheme chosen on the title screen stays";
    EXPECT_EQ(rider.pos.x, 0.0f);
    EXPECT_EQ(rider.pos.z, 0.0f);
    EXPECT_EQ(rider.dir.x, 0.0f);
    EXPECT_EQ(rider.dir.z, 1.0f);
    EXPECT_EQ(rider.heading, 0);
    EXPECT_EQ(rider.speed, 0.0f);
    EXPECT_EQ(rider.lives, 3);
    // A hard game starts in zone 10, and its bonus comes only with the second zone start.
    EXPECT_EQ(rider.score, 0) << "the first zone of the hard game pays nothing";
    EXPECT_EQ(rider.inControl, 1);
    EXPECT_EQ(rider.instance.model, nullptr);
    EXPECT_EQ(bikes[1].update, EnemyUpdate);
    EXPECT_EQ(bikes[2].update, EnemyUpdate);
    EXPECT_EQ(zone, 10);
    EXPECT_EQ(treeCount, 150);
    EXPECT_EQ(zonesBeforeBonus, 0);
    EXPECT_EQ(bikes[1].instance.pos.x, 10.0f);
    EXPECT_EQ(bikes[1].instance.pos.z, 70.0f);
    EXPECT_EQ(bikes[2].instance.pos.x, -10.0f);
    EXPECT_EQ(bikes[2].instance.pos.z, 70.0f);

    // The hit box: the largest absolute extent of the bike model along each axis, in both enemies.
    for (int slot = 1; slot <= 2; ++slot) {
        SCOPED_TRACE(slot);
        // For the enemies, pos holds the half extents of the hit box, not a place in the world.
        EXPECT_EQ(bikes[slot].pos.x, 1.5f);
        EXPECT_EQ(bikes[slot].pos.y, 0.75f);
        EXPECT_EQ(bikes[slot].pos.z, 2.5f);
    }

    // All 300 trees, planted from the last to the first, x drawn before z.
    SeedRandom(99);
    for (int i = MAX_TREES - 1; i >= 0; --i) {
        const float x = static_cast<float>(Random() % 400 - 200);
        const float z = static_cast<float>(Random() % 400 - 200);
        ASSERT_EQ(trees[i].pos.x, x) << i;
        ASSERT_EQ(trees[i].pos.z, z) << i;
        ASSERT_EQ(trees[i].pos.y, 0.0f) << i;
        ASSERT_EQ(trees[i].angle, 0) << i;
        ASSERT_EQ(trees[i].model, treeModel) << i;
        ASSERT_EQ(trees[i].world.m[9], x) << i;
        ASSERT_EQ(trees[i].world.m[11], z) << i;
    }

    // Lit with the chosen level; bikes and shot 0.4 brighter; the light comes from above.
    EXPECT_EQ(lightDir.y, 1.0f);
    // The chosen level 0.3 lights the trees; bikes and the shot get 0.3 + 0.4 = 0.7.
    EXPECT_EQ(ambient, 0.3f);
    EXPECT_EQ(tree.vertices[0].light, 0.3f);
    EXPECT_EQ(bike.vertices[0].light, 0.3f + 0.4f);
    EXPECT_EQ(bike2.vertices[1].light, 0.3f + 0.4f);
    EXPECT_EQ(shot.vertices[0].light, 0.3f + 0.4f);

    EXPECT_EQ(Sound(SOUND_ENGINE)->plays, 1);
    EXPECT_TRUE(Sound(SOUND_ENGINE)->looping);
    EXPECT_EQ(Sound(SOUND_ZONE)->plays, 1);
}

TEST_F(Setup, EveryGamePlantsAFreshForest)
{
    StartRiding();
    SetStartZone(0, 0);
    NewGame();
    const Vec3 first = trees[150].pos;
    SetStartZone(0, 0);
    NewGame();
    // The second game continues the random sequence instead of reseeding, so the same tree lands
    // somewhere else.
    EXPECT_FALSE(trees[150].pos.x == first.x && trees[150].pos.z == first.z);
}

TEST_F(Setup, RelightModelsLeavesTheChosenLevel)
{
    for (float level : {0.1f, 0.5f, 0.9f}) {
        SCOPED_TRACE(level);
        ambientLevel = level;
        RelightModels();
        EXPECT_EQ(ambient, level);
        EXPECT_EQ(tree.vertices[1].light, level);
        // The brighter light is capped at 1: a level of 0.9 gives 1.0, and 0.5 gives 0.9.
        const float bright = level + 0.4f > 1.0f ? 1.0f : level + 0.4f;
        EXPECT_EQ(bike.vertices[1].light, bright);
        EXPECT_EQ(bike2.vertices[0].light, bright);
        EXPECT_EQ(shot.vertices[0].light, bright);
    }
}

struct EndCase {
    const char* name;
    int32_t score;
    int32_t highScore;
    int32_t points;
    int32_t newHighScore;
};

class EndOfGame : public Setup, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfGame, ScoreBecomesWholePoints)
{
    const EndCase& c = GetParam();
    StartRiding();
    bikes[0].score = c.score;
    highScore = c.highScore;
    // The final points are the score shifted right by 5 (95 gives 2), and the best score changes
    // only when the points are greater than it.
    EndGame();
    EXPECT_EQ(bikes[0].score, c.points);
    EXPECT_EQ(highScore, c.newHighScore);
}

// Worked shifts: -33 >> 5 is -2 and -1 >> 5 stays -1, because an arithmetic shift rounds toward
// minus infinity; INT_MAX >> 5 is 67108863.
INSTANTIATE_TEST_SUITE_P(Scores, EndOfGame,
                         ::testing::Values(EndCase{"FractionDropped", 95, 0, 2, 2},
                                           EndCase{"EqualKeepsTheBest", 64, 2, 2, 2},
                                           EndCase{"LowerKeepsTheBest", 3200, 500, 100, 500},
                                           // A shift, not a division: negative scores round down.
                                           EndCase{"NegativeRoundsDown", -33, -5, -2, -2},
                                           EndCase{"MinusOneStaysMinusOne", -1, -7, -1, -1},
                                           EndCase{"NegativeBelowZeroBest", -1, 0, -1, 0},
                                           EndCase{"Largest", INT_MAX, 0, INT_MAX >> 5, INT_MAX >> 5}),
                         CaseName<EndCase>);

}  // namespace
