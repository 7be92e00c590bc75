// The game frame: trees against the player and the shot, the forest wrap, the score display, zone clear, the order
// of the bike steps, the run-time keys and the pacing.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/font.h"
#include "engine/light.h"
#include "engine/matrix.h"
#include "game/crash.h"
#include "game/frame.h"
#include "game/player.h"
#include "game/title.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/sound.h"
#include "platform/test/double.h"
#include "platform/test/double_input.h"
#include "platform/test/double_shell.h"
#include "platform/test/double_sound.h"
#include "platform/window.h"
#include "shell/app.h"
#include "sound/sound.h"
#include "tests/support/case_name.h"
#include "world_fixture.h"

namespace {

class Frame : public GameWorld {
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        StartRiding();
    }

    static Instance& Tree(int i, float x, float z)
    {
        trees[i].model = treeModel;
        trees[i].pos = Vec3{x, 0.0f, z};
        trees[i].world.m[9] = 12345.0f;  // a placement overwrites it
        return trees[i];
    }
};

// The player rides along +z from the origin, so its nose is at z = 2; a tree at (lateral, 0, 2 + along).
struct StrikeCase {
    const char* name;
    float speed;
    float lateral;
    float along;
    int32_t inControl;
    enum { NONE, BUMP, CRASH } outcome;
    float endZ;
};

class TreeStrike : public Frame, public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(TreeStrike, CrashAboveSpeedThreeBumpAtOrBelow)
{
    const StrikeCase& c = GetParam();
    Bike& rider = bikes[0];
    rider.speed = c.speed;
    rider.inControl = c.inControl;
    treeCount = 1;
    Tree(0, c.lateral, 2.0f + c.along);

    UpdateWorld();

    EXPECT_EQ(rider.pos.x, 0.0f);
    EXPECT_EQ(rider.pos.y, 0.0f);
    EXPECT_EQ(rider.pos.z, c.endZ);
    const bool crashed = c.outcome == StrikeCase::CRASH;
    EXPECT_EQ(rider.update, crashed ? CrashUpdate : PlayerKeyboard);
    EXPECT_EQ(rider.savedUpdate, crashed ? PlayerKeyboard : nullptr);
    EXPECT_EQ(rider.inControl, crashed ? 0 : c.inControl);
    EXPECT_EQ(crashTimer, crashed ? 30 : 0);
    EXPECT_EQ(rider.speed, c.outcome == StrikeCase::BUMP ? 0.0f : c.speed);
    EXPECT_EQ(Sound(SOUND_CRASH)->plays, crashed ? 1 : 0);
    if (crashed) {
        // The camera is rebuilt at the place of the crash.
        Matrix expected;
        BuildViewMatrix(&expected, 0.0f, 0.0f, c.endZ, 0.0f, 0.0f, 1.0f);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(rider.view.m[i], expected.m[i]) << i;
    }
}

const float ABOVE_THREE = std::nextafter(3.0f, 4.0f);

INSTANTIATE_TEST_SUITE_P(
    Trees, TreeStrike,
    ::testing::Values(StrikeCase{"Crash", 5.0f, 0.0f, 2.5f, 1, StrikeCase::CRASH, 2.5f},
                      StrikeCase{"CrashJustAboveThree", ABOVE_THREE, 0.0f, 2.5f, 1, StrikeCase::CRASH, 2.5f},
                      StrikeCase{"BumpAtThree", 3.0f, 0.0f, 2.5f, 1, StrikeCase::BUMP, 0.5f},
                      // The nose stops 2 short of the tree, which can move the bike back.
                      StrikeCase{"BumpBacksOff", 1.0f, 0.0f, 0.5f, 1, StrikeCase::BUMP, -1.5f},
                      StrikeCase{"AlongZero", 5.0f, 0.0f, 0.0f, 1, StrikeCase::NONE, 0.0f},
                      StrikeCase{"AlongEqualsSpeed", 5.0f, 0.0f, 5.0f, 1, StrikeCase::NONE, 0.0f},
                      StrikeCase{"AlongJustBelowSpeed", 5.0f, 0.0f, 4.75f, 1, StrikeCase::CRASH, 4.75f},
                      StrikeCase{"Behind", 5.0f, 0.0f, -1.0f, 1, StrikeCase::NONE, 0.0f},
                      StrikeCase{"InLaneRight", 5.0f, 1.25f, 2.5f, 1, StrikeCase::CRASH, 2.5f},
                      StrikeCase{"InLaneLeft", 5.0f, -1.25f, 2.5f, 1, StrikeCase::CRASH, 2.5f},
                      StrikeCase{"OutOfLane", 5.0f, 1.35f, 2.5f, 1, StrikeCase::NONE, 0.0f},
                      StrikeCase{"NotInControl", 5.0f, 0.0f, 2.5f, 0, StrikeCase::NONE, 0.0f}),
    CaseName<StrikeCase>);

// Two trees that would both strike: the first in the table acts and stops the second.
TEST_F(Frame, OneTreeActsPerFrame)
{
    struct Case {
        const char* name;
        float speed;
        float firstZ, secondZ;
        float endZ;
    };
    const Case cases[] = {
        // After the crash the nose is at 3 and the second tree 2 ahead: only inControl stops it.
        {"crash", 5.0f, 3.0f, 5.0f, 1.0f},
        // After the bump the nose is at 2.5 and the second tree 1 ahead: only the speed of 0 stops it.
        {"bump", 3.0f, 4.5f, 3.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRiding();
        bikes[0].speed = c.speed;
        bikes[0].update = PlayerKeyboard;
        bikes[0].savedUpdate = nullptr;
        treeCount = 2;
        Tree(0, 0.0f, c.firstZ);
        Tree(1, 0.0f, c.secondZ);
        UpdateWorld();
        EXPECT_EQ(bikes[0].pos.z, c.endZ);
    }
    EXPECT_EQ(Sound(SOUND_CRASH)->plays, 1);
}

TEST_F(Frame, ShotEndsNearATree)
{
    struct Case {
        const char* name;
        float shotY;
        float treeX;
        bool secondTreeNear;
        bool ends;
    };
    const Case cases[] = {
        {"inside", 0.0f, 2.19f, false, true},         // 4.7961
        {"outside", 0.0f, 2.2f, false, false},        // 4.84
        {"height counts", 1.0f, 2.0f, false, false},  // 5
        {"two trees near, one effect", 0.0f, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRiding();
        dbl::ResetSoundDouble();
        InitSound(nullptr);
        for (SoundSlot& slot : soundSlots)
            slot.buffer = PlatCreateSoundBuffer(directSound, 100);
        Bike& rider = bikes[0];
        rider.instance.model = shotModel;
        rider.instance.pos = Vec3{0.0f, c.shotY, 50.0f};
        treeCount = 2;
        Tree(0, c.treeX, 50.0f);
        Tree(1, c.secondTreeNear ? -1.0f : 100.0f, 50.0f);
        UpdateWorld();
        EXPECT_EQ(rider.instance.model, c.ends ? nullptr : shotModel);
        EXPECT_EQ(Sound(SOUND_SHOT_TREE)->plays, c.ends ? 1 : 0);
        EXPECT_EQ(zoneClear, 0);
    }
}

TEST_F(Frame, ShotAndPlayerStrikeTreesInOneFrame)
{
    Bike& rider = bikes[0];
    rider.speed = 5.0f;
    rider.instance.model = shotModel;
    rider.instance.pos = Vec3{0.0f, 0.0f, 60.0f};
    treeCount = 2;
    Tree(0, 0.0f, 4.5f);
    Tree(1, 1.0f, 60.0f);
    UpdateWorld();
    EXPECT_EQ(rider.update, CrashUpdate);
    EXPECT_EQ(rider.instance.model, nullptr);
}

// The wrap, with the player at (px, 0, pz) and one tree at (tx, 0, tz).
struct WrapCase {
    const char* name;
    float px, pz;
    float tx, tz;
    float endX, endZ;
};

class ForestWrap : public Frame, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(ForestWrap, TreeJumpsOnceItIsMoreThan200Away)
{
    const WrapCase& c = GetParam();
    bikes[0].pos = Vec3{c.px, 0.0f, c.pz};
    BuildViewMatrix(&bikes[0].view, c.px, 0.0f, c.pz, 0.0f, 0.0f, 1.0f);
    treeCount = 1;
    Tree(0, c.tx, c.tz);
    Tree(1, 5000.0f, 5000.0f);  // not in use

    UpdateWorld();

    EXPECT_EQ(trees[0].pos.x, c.endX);
    EXPECT_EQ(trees[0].pos.z, c.endZ);
    // Drawn where it stood: a moved tree shows at its new place from the next frame on.
    Vec3 drawn;
    TransformPoint(&bikes[0].view, c.tx, 0.0f, c.tz, drawn.x, drawn.y, drawn.z);
    EXPECT_EQ(trees[0].viewPos.x, drawn.x);
    EXPECT_EQ(trees[0].viewPos.z, drawn.z);
    const bool moved = c.endX != c.tx || c.endZ != c.tz;
    EXPECT_EQ(trees[0].world.m[9], moved ? c.endX : 12345.0f) << "placed again only when moved";
    EXPECT_EQ(trees[1].pos.x, 5000.0f);
    EXPECT_EQ(trees[1].world.m[9], 12345.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, ForestWrap,
    ::testing::Values(WrapCase{"BehindByExactly200Stays", 0.0f, 0.0f, 0.0f, -200.0f, 0.0f, -200.0f},
                      WrapCase{"AheadByExactly200Stays", 0.0f, 0.0f, 0.0f, 200.0f, 0.0f, 200.0f},
                      WrapCase{"Behind200AndAHalfJumps", 0.0f, 0.0f, 0.0f, -200.5f, 0.0f, 199.5f},
                      WrapCase{"Ahead200AndAHalfJumps", 0.0f, 0.0f, 0.0f, 200.5f, 0.0f, -199.5f},
                      WrapCase{"LeftJumps", 0.0f, 0.0f, -200.5f, 0.0f, 199.5f, 0.0f},
                      WrapCase{"RightJumps", 0.0f, 0.0f, 200.5f, 0.0f, -199.5f, 0.0f},
                      WrapCase{"BothAxes", 0.0f, 0.0f, 250.0f, -250.0f, -150.0f, 150.0f},
                      WrapCase{"FollowsThePlayer", 1000.5f, -3000.0f, 800.5f, -3300.0f, 800.5f, -2900.0f},
                      WrapCase{"FarTreeMoves400", 0.0f, 0.0f, 1000.0f, -1000.0f, 600.0f, -600.0f}),
    CaseName<WrapCase>);

TEST_F(Frame, FarTreeWalksIn400PerFrame)
{
    treeCount = 1;
    Tree(0, 1000.0f, 0.0f);
    struct Step {
        float x;
        bool placed;
    };
    const Step steps[] = {{600.0f, true}, {200.0f, true}, {200.0f, false}};
    for (const Step& s : steps) {
        trees[0].world.m[9] = 12345.0f;
        UpdateWorld();
        EXPECT_EQ(trees[0].pos.x, s.x);
        EXPECT_EQ(trees[0].world.m[9], s.placed ? s.x : 12345.0f);
    }
}

struct DisplayCase {
    const char* name;
    int32_t lives;
    int32_t score;
    const char* livesText;
    const char* scoreText;
};

class ScoreDisplay : public Frame, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(ScoreDisplay, LivesScoreAndZone)
{
    const DisplayCase& c = GetParam();
    bikes[0].lives = c.lives;
    bikes[0].score = c.score;
    std::strcpy(zoneLabel, "Zone 12");
    zoneLabelWidth = TextWidth(zoneLabel, glyphs);

    UpdateWorld();

    EXPECT_EQ(endedFrames, 1);
    std::vector<DrawnLine> lines = DrawnLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, GlyphsOf(c.livesText));
    EXPECT_EQ(lines[0].x, -10.0f);
    EXPECT_EQ(lines[0].y, -10.0f);
    EXPECT_EQ(lines[0].z, 10.0f);
    EXPECT_EQ(lines[1].text, GlyphsOf(c.scoreText));
    EXPECT_EQ(lines[1].x, -0.5f * TextWidth(c.scoreText, glyphs));
    EXPECT_EQ(lines[1].y, 9.0f);
    EXPECT_EQ(lines[1].z, 10.0f);
    EXPECT_EQ(lines[2].text, "Zone12");
    EXPECT_EQ(lines[2].x, 10.0f - zoneLabelWidth);
    EXPECT_EQ(lines[2].y, -10.0f);
    EXPECT_EQ(lines[2].z, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Lines, ScoreDisplay,
                         ::testing::Values(DisplayCase{"ThreeLives", 3, 0, "3 lives", "$0"},
                                           DisplayCase{"TwoLivesScoreCutToWholePoints", 2, 95, "2 lives", "$2"},
                                           DisplayCase{"OneLife", 1, 4800, "1 life", "$150"},
                                           DisplayCase{"NoLifeLargeScore", 0, 123456789, "0 life", "$3858024"},
                                           DisplayCase{"NegativeScoreShiftsDown", 1, -33, "1 life", "$-2"}),
                         CaseName<DisplayCase>);

TEST_F(Frame, ZoneClearOnlyWithNoLiveSlot)
{
    struct Case {
        const char* name;
        bool enemy1, enemy2, shotFlying;
        int32_t clear;
    };
    const Case cases[] = {
        {"both enemies", true, true, false, 0},   {"enemy 2 only", false, true, false, 0},
        {"enemy 1 only", true, false, false, 0},  {"shot still flying", false, false, true, 0},
        {"nothing live", false, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bikes[1].instance.model = c.enemy1 ? bikeModel : nullptr;
        bikes[2].instance.model = c.enemy2 ? bikeModel2 : nullptr;
        bikes[0].instance.model = c.shotFlying ? shotModel : nullptr;
        bikes[0].instance.pos = Vec3{0.0f, 0.0f, 30.0f};
        for (Bike& b : bikes)
            b.instance.viewPos = Vec3{-7.0f, -7.0f, -7.0f};
        zoneClear = 1 - c.clear;
        UpdateWorld();
        EXPECT_EQ(zoneClear, c.clear);
        // Drawing an instance writes its camera-space position; a dead enemy is not drawn.
        EXPECT_EQ(bikes[1].instance.viewPos.x != -7.0f, c.enemy1);
        EXPECT_EQ(bikes[2].instance.viewPos.x != -7.0f, c.enemy2);
        EXPECT_EQ(bikes[0].instance.viewPos.x != -7.0f, c.shotFlying);
    }
}

std::vector<int> stepOrder;
void RecordStep(Bike* bike)
{
    stepOrder.push_back(static_cast<int>(bike - bikes));
}
void RecordStepAndShootEnemy1(Bike* bike)
{
    RecordStep(bike);
    bikes[1].instance.model = nullptr;
}

TEST_F(Frame, EnemiesStepBeforeThePlayerAndDeadOnesNot)
{
    struct Case {
        const char* name;
        bool enemy1, enemy2;
        BikeRoutine enemy2Step;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"both live", true, true, RecordStep, {2, 1, 0}},
        {"enemy 2 dead", true, false, RecordStep, {1, 0}},
        {"enemy 1 dead", false, true, RecordStep, {2, 0}},
        {"both dead", false, false, RecordStep, {0}},
        // Liveness is read just before each slot's turn.
        {"enemy 1 dies during enemy 2's step", true, true, RecordStepAndShootEnemy1, {2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stepOrder.clear();
        bikes[0].update = RecordStep;
        bikes[1].update = RecordStep;
        bikes[2].update = c.enemy2Step;
        bikes[1].instance.model = c.enemy1 ? bikeModel : nullptr;
        bikes[2].instance.model = c.enemy2 ? bikeModel2 : nullptr;
        GameFrame();
        EXPECT_EQ(stepOrder, c.order);
    }
}

TEST_F(Frame, EscapeAndF12)
{
    struct Case {
        const char* name;
        std::vector<int> keys;
        bool toTitle;
        bool quit;
    };
    const Case cases[] = {
        {"nothing", {}, false, false},
        {"escape", {DIK_ESCAPE}, true, false},
        {"F12", {DIK_F12}, false, true},
        {"both", {DIK_ESCAPE, DIK_F12}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartRiding();
        screenRoutine = GameFrame;
        bikes[0].score = 3200;
        highScore = 7;
        PlayEffect(SOUND_ENGINE, 1);
        dbl::shell.messages.clear();
        dbl::heldKeys.fill(0);
        for (int key : c.keys)
            dbl::heldKeys[key] = 0x80;
        const uint32_t start = dbl::tickNow;
        GameFrame();
        EXPECT_EQ(screenRoutine, c.toTitle ? TitleScreen : GameFrame);
        EXPECT_EQ(Sound(SOUND_ENGINE)->playing, !c.toTitle) << "the engine note stops on the way to the title";
        EXPECT_EQ(bikes[0].score, 3200) << "the score is not turned into points";
        EXPECT_EQ(highScore, 7);
        EXPECT_EQ(dbl::shell.messages.size(), c.quit ? 1u : 0u);
        if (c.quit) {
            EXPECT_EQ(dbl::shell.messages[0].kind, PLAT_MSG_QUIT);
            EXPECT_EQ(dbl::shell.messages[0].exitCode, 0);
        }
        EXPECT_EQ(dbl::tickNow - start, 34u) << "the frame runs to its end, pacing included";
    }
}

struct LightCase {
    const char* name;
    float ambientBefore, fadeBefore;
    float ambientAfter, fadeAfter;
};

class F11 : public Frame, public ::testing::WithParamInterface<LightCase> {};

TEST_P(F11, StepsTheLightSettings)
{
    const LightCase& c = GetParam();
    ambientLevel = c.ambientBefore;
    fadeDistance = c.fadeBefore;
    dbl::HoldKeys({DIK_F11});
    GameFrame();
    EXPECT_EQ(ambientLevel, c.ambientAfter);
    EXPECT_EQ(fadeDistance, c.fadeAfter);
    EXPECT_EQ(fadeDepth, c.fadeAfter);
    EXPECT_EQ(ambient, c.ambientAfter);
    EXPECT_EQ(tree.vertices[0].light, c.ambientAfter);
    EXPECT_EQ(bike.vertices[0].light, c.ambientAfter + 0.4f);
    EXPECT_EQ(f11WasDown, 0x80);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, F11,
    ::testing::Values(LightCase{"First", 0.1f, 20.0f, 0.2f, 30.0f}, LightCase{"Second", 0.2f, 30.0f, 0.3f, 40.0f},
                      LightCase{"Third", 0.3f, 40.0f, 0.4f, 50.0f},
                      // 0.4 + 0.1 is just above 0.5 as computed, though it would round to exactly 0.5.
                      LightCase{"FourthResets", 0.4f, 50.0f, 0.1f, 20.0f},
                      LightCase{"FromFileResets", 0.45f, 20.0f, 0.1f, 20.0f},
                      LightCase{"HighFromFileResets", 0.9f, 70.0f, 0.1f, 20.0f},
                      LightCase{"JustBelowTheLimit", 0.39999998f, 20.0f, 0.49999998f, 30.0f}),
    CaseName<LightCase>);

TEST_F(Frame, F11ActsOncePerPress)
{
    // Held for five frames, released for two, pressed again for three.
    const bool down[] = {true, true, true, true, true, false, false, true, true, true};
    for (bool d : down) {
        if (d)
            dbl::HoldKeys({DIK_F11});
        else
            dbl::HoldKeys({});
        GameFrame();
        EXPECT_EQ(f11WasDown, d ? 0x80 : 0);
    }
    EXPECT_EQ(ambientLevel, 0.3f);
    EXPECT_EQ(fadeDistance, 40.0f);
}

// The fake clock moves on by step at each read of the tick count, by work while the frame is drawn, and to the moment
// asked for at each sleep (later by the lateness scripted in dbl::sleepLateness).
uint32_t workMilliseconds;
void SpendWork()
{
    dbl::tickNow += workMilliseconds;
}

// The moments the frame's sleeps were asked to end at, in microseconds from the start of the frame. The double's
// microseconds follow its tick count, so they wrap with it.
std::vector<uint64_t> Wakes(uint32_t start)
{
    const uint64_t wrap = (static_cast<uint64_t>(1) << 32) * 1000u;
    std::vector<uint64_t> wakes;
    for (const std::string& line : dbl::CallsStartingWith("SleepUntil ")) {
        unsigned long long due = 0, at = 0;
        EXPECT_EQ(std::sscanf(line.c_str(), "SleepUntil %llu at %llu", &due, &at), 2) << line;
        wakes.push_back((due + wrap - static_cast<uint64_t>(start) * 1000u) % wrap);
    }
    return wakes;
}

// Runs one game frame from start and returns the clock after it, counted from start.
uint32_t PacedFrame(uint32_t start, uint32_t step, uint32_t work)
{
    dbl::calls.clear();
    dbl::tickNow = start;
    dbl::tickFraction = 0;
    dbl::tickStep = step;
    workMilliseconds = work;
    renderBackend.endFrame = SpendWork;
    GameFrame();
    return dbl::tickNow - start;
}

struct PaceCase {
    const char* name;
    uint32_t start;
    uint32_t step;
    uint32_t work;
    uint32_t ends;                // the clock after the frame, from start: one step past the read that ended it
    std::vector<uint64_t> wakes;  // the sleeps' moments, in microseconds from start
};

void PrintTo(const PaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class Pacing : public Frame, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(Pacing, SleepsThenSpinsUntil33MillisecondsHavePassed)
{
    const PaceCase& c = GetParam();
    EXPECT_EQ(PacedFrame(c.start, c.step, c.work), c.ends);
    EXPECT_EQ(Wakes(c.start), c.wakes);
}

// A fresh wait has learned no lateness: it wakes 0.2 ms before the mark.
INSTANTIATE_TEST_SUITE_P(Clock, Pacing,
                         ::testing::Values(
                             // Read at 0, then at 1: sleep until 32.8 ms, spin at 32 and 33.
                             PaceCase{"FromZero", 0u, 1u, 0u, 34u, {32800u}},
                             PaceCase{"AcrossTheWrap", 0xFFFFFFF0u, 1u, 0u, 34u, {32800u}},
                             PaceCase{"FromTheLastTick", 0xFFFFFFFFu, 1u, 0u, 34u, {32800u}},
                             // A coarse clock is past the mark when the wait looks at it.
                             PaceCase{"CoarseClock", 100u, 32u, 0u, 96u, {}},
                             PaceCase{"CoarseClockAcrossTheWrap", 0xFFFFFFF0u, 32u, 0u, 96u, {}},
                             // A frame whose work took 33 ms or more does not wait.
                             PaceCase{"SlowFrame", 1000u, 50u, 0u, 100u, {}},
                             PaceCase{"SlowFrameAcrossTheWrap", 0xFFFFFFE0u, 50u, 0u, 100u, {}},
                             PaceCase{"WorkOf50", 1000u, 1u, 50u, 52u, {}}, PaceCase{"WorkOf32", 0u, 1u, 32u, 34u, {}},
                             // The work shortens the sleep; in the millisecond of the mark the wait only spins.
                             PaceCase{"WorkOf20", 0u, 1u, 20u, 34u, {32800u}},
                             PaceCase{"WorkOf20AcrossTheWrap", 0xFFFFFFF8u, 1u, 20u, 34u, {32800u}},
                             PaceCase{"WorkOf30", 0u, 1u, 30u, 34u, {32800u}},
                             PaceCase{"WorkOf31", 0u, 1u, 31u, 34u, {}},
                             // Reads that take 3 ms each: the frame ends at the first read past the mark.
                             PaceCase{"SlowClockReads", 0u, 3u, 0u, 38u, {32800u}}),
                         CaseName<PaceCase>);

TEST_F(Frame, PacingNeverSleepsPastTheMarkAndSpinsOnlyItsLastMillisecond)
{
    const uint32_t start = 0xFFFFFFE0u;  // the count wraps during the frame
    for (uint32_t step = 1; step <= 3; ++step) {
        for (uint32_t work = 0; work <= 40; ++work) {
            SCOPED_TRACE("step " + std::to_string(step) + ", work " + std::to_string(work));
            const uint32_t ends = PacedFrame(start, step, work);
            const uint32_t lastRead = ends - step;
            const std::vector<uint64_t> wakes = Wakes(start);
            const uint32_t waitBegins = 2 * step + work;  // the clock after the wait's first read of the count
            if (step + work >= 33) {
                // The first read of the wait is past the mark already.
                EXPECT_EQ(lastRead, step + work);
                EXPECT_TRUE(wakes.empty());
                continue;
            }
            // The frame ends at the first read at or past 33 ms.
            EXPECT_GE(lastRead, 33u);
            EXPECT_LT(lastRead, 33u + step);
            if (waitBegins >= 33) {
                EXPECT_TRUE(wakes.empty());
            } else {
                // One sleep, to within the millisecond before the mark, and never past the margin.
                ASSERT_EQ(wakes.size(), 1u);
                EXPECT_EQ(wakes[0], 32800u);
            }
        }
    }
}

struct LearnCase {
    const char* name;
    std::vector<uint32_t> lateness;  // how late the sleeps of the frames before woke, in microseconds
    uint64_t wake;                   // the next frame's sleep, in microseconds from its start
};

void PrintTo(const LearnCase& c, std::ostream* out)
{
    *out << c.name;
}

// The sleeps of frames in a row, each late by the next of the lateness, followed by one more frame.
std::vector<uint32_t> Late(std::vector<uint32_t> first, size_t onTimeAfter)
{
    first.resize(first.size() + onTimeAfter, 0u);
    return first;
}

class PacingLearns : public Frame, public ::testing::WithParamInterface<LearnCase> {};

TEST_P(PacingLearns, WakesAsEarlyAsTheLatestSleepsWereLate)
{
    const LearnCase& c = GetParam();
    dbl::sleepLateness = c.lateness;
    uint32_t start = 1000;
    for (size_t i = 0; i < c.lateness.size(); ++i) {
        const uint32_t ends = PacedFrame(start, 1, 0);
        const std::vector<uint64_t> wakes = Wakes(start);
        ASSERT_EQ(wakes.size(), 1u) << "frame " << i;
        // However late the sleep woke, the frame ends at the first read at or past the mark.
        const uint32_t woke = static_cast<uint32_t>((wakes[0] + c.lateness[i]) / 1000u);
        ASSERT_EQ(ends, (woke > 33u ? woke : 33u) + 1u) << "frame " << i;
        start += 50;
    }
    PacedFrame(start, 1, 0);
    EXPECT_EQ(Wakes(start), std::vector<uint64_t>{c.wake});
}

INSTANTIATE_TEST_SUITE_P(Lateness, PacingLearns,
                         ::testing::Values(LearnCase{"OnTime", Late({}, 5), 32800u},
                                           LearnCase{"LateOnce", {1500u}, 31300u},
                                           LearnCase{"TheLargestOfTheLatest", {300u, 900u, 100u}, 31900u},
                                           LearnCase{"RememberedFor128Sleeps", Late({1500u}, 127), 31300u},
                                           LearnCase{"ForgottenAfter128Sleeps", Late({1500u}, 128), 32800u},
                                           // The margin is bounded: the wait spins its last 4 ms at most, and a sleep
                                           // later than that is not learned.
                                           LearnCase{"AtMost4Milliseconds", {3900u}, 29000u},
                                           LearnCase{"LaterThanASpinCouldCover", {10000u, 1000u}, 31800u}),
                         CaseName<LearnCase>);

}  // namespace
