// The crash sequence: flicker frames, the push back, the loss of lives and the end of the game.
#include "engine/light.h"
#include "game/crash.h"
#include "game/player.h"
#include "game/random.h"
#include "game/shot.h"
#include "game/title.h"
#include "platform/test/double.h"
#include "shell/app.h"
#include "sound/sound.h"
#include "world_fixture.h"

namespace {

const float FLICKER_SCALE = BitsFloat(0x37800080);  // 1/65535 in single precision

class Crash : public RidingAlone {
protected:
    // The state the forest pass leaves when the rider strikes a tree at this speed.
    void BeginCrash(float speed)
    {
        Rider().speed = speed;
        Rider().savedUpdate = Rider().update;
        Rider().update = CrashUpdate;
        Rider().inControl = 0;
        // The timer counts down by one per step. It covers thirty flicker frames and reads -1
        // after the step that ends the crash.
        crashTimer = 30;
    }
};

TEST_F(Crash, ThirtyFlickerFramesThenPushBackAndLoseALife)
{
    Rider().pos = Vec3{4.0f, 0.0f, 50.0f};
    Rider().heading = 256;
    Rider().dir = Vec3{-1.0f, 0.0f, 0.0f};
    Rider().score = 3200;
    BeginCrash(5.0f);
    // Controls held during the crash change nothing.
    Hold(DIK_9, true);
    Hold(DIK_1, true);
    Hold(DIK_SPACE, true);

    // Each frame is reseeded with its own seed, so the level can differ from frame to frame.
    SeedRandom(4242);
    for (int frame = 1; frame <= 30; ++frame) {
        SeedRandom(4242 + frame);
        // The expected level is taken from the seed's first draw. The generator is then reseeded,
        // so that Step makes that same draw.
        const float level = static_cast<float>(Random()) * FLICKER_SCALE;
        SeedRandom(4242 + frame);
        Step();
        EXPECT_EQ(ambient, level) << "frame " << frame;
        EXPECT_EQ(Rider().update, CrashUpdate);
        EXPECT_EQ(Rider().pos.x, 4.0f);
        EXPECT_EQ(Rider().speed, 5.0f);
        EXPECT_EQ(Rider().heading, 256);
        EXPECT_EQ(Rider().instance.model, nullptr) << "no shot is fired";
        EXPECT_EQ(tree.vertices[0].light, level) << "the trees are relit";
        EXPECT_EQ(crashTimer, 30 - frame);
    }

    // This 31st step ends the crash. The rider is pushed against dir by twice the speed: x = 4 -
    // (-1 * 2 * 5) = 14.
    Step();
    EXPECT_EQ(ambient, ambientLevel);
    EXPECT_EQ(tree.vertices[0].light, ambientLevel);
    EXPECT_EQ(Rider().pos.x, 14.0f) << "pushed back twice the speed";
    EXPECT_EQ(Rider().pos.z, 50.0f);
    EXPECT_EQ(Rider().lives, 2);
    EXPECT_EQ(Rider().speed, 0.0f);
    EXPECT_EQ(Rider().update, PlayerKeyboard);
    EXPECT_EQ(crashTimer, -1);
    EXPECT_EQ(Rider().score, 3200);
    EXPECT_EQ(screenRoutine, nullptr);

    // The control routine takes over from rest, with the same heading.
    Step();
    EXPECT_EQ(FloatBits(Rider().speed), 0x3E471C73u);
    EXPECT_EQ(Rider().heading, 256 + 6);
    EXPECT_EQ(Rider().inControl, 1);
}

TEST_F(Crash, FlickerLevelStaysBelowHalf)
{
    EXPECT_EQ(static_cast<float>(RANDOM_MAX) * FLICKER_SCALE, 0.49999237f);
    EXPECT_EQ(1.0f / 65535.0f, FLICKER_SCALE);
    BeginCrash(4.0f);
    // The timer is set far beyond 2000, so calling CrashUpdate directly never reaches the end of
    // the crash.
    crashTimer = 100000;
    for (int frame = 0; frame < 2000; ++frame) {
        CrashUpdate(&Rider());
        ASSERT_GE(ambient, 0.0f);
        ASSERT_LE(ambient, 0.49999237f);
    }
}

TEST_F(Crash, LastLifeEndsTheGame)
{
    struct Case {
        int32_t lives;
        int32_t score;
        int32_t highScoreBefore;
        int32_t scoreAfter;
        int32_t highScoreAfter;
        bool over;
    };
    // On the last life the score becomes whole points, divided by 32: 3231 gives 100, 95 gives 2
    // and 1600 gives 50. The high score takes the points only when they are larger.
    const Case cases[] = {
        {3, 3231, 50, 3231, 50, false}, {2, 3231, 50, 3231, 50, false},
        {1, 3231, 50, 100, 100, true},                                // whole points, the fraction dropped
        {1, 95, 50, 2, 50, true},       {1, 1600, 50, 50, 50, true},  // equal to the best: unchanged
    };
    for (const Case& c : cases) {
        // SetUp is called again so that each case starts from a fresh world.
        SetUp();
        Rider().lives = c.lives;
        Rider().score = c.score;
        highScore = c.highScoreBefore;
        BeginCrash(3.5f);
        // The engine note is started so each case can check whether game over stops it.
        PlayEffect(SOUND_ENGINE, 1);
        // The 31 steps are thirty flicker frames plus the step that ends the crash.
        for (int frame = 0; frame < 31; ++frame) {
            Step();
        }
        EXPECT_EQ(Rider().lives, c.lives - 1);
        EXPECT_EQ(Rider().score, c.scoreAfter);
        EXPECT_EQ(highScore, c.highScoreAfter);
        EXPECT_EQ(screenRoutine, c.over ? TitleScreen : nullptr) << "lives " << c.lives;
        EXPECT_EQ(Sound(SOUND_ENGINE)->playing, !c.over) << "lives " << c.lives;
        EXPECT_EQ(dbl::CallsStartingWith("StopSoundBuffer").size(), c.over ? 1u : 0u);
        EXPECT_EQ(Sound(SOUND_GAME_OVER)->plays, c.over ? 1 : 0) << "lives " << c.lives;
        EXPECT_FALSE(Sound(SOUND_GAME_OVER)->looping);
    }
}

TEST_F(Crash, ShotInFlightFliesOnAtTheImpactSpeed)
{
    Rider().pos = Vec3{0.0f, 0.0f, 50.0f};
    Rider().instance.model = shotModel;
    Rider().instance.pos = Rider().pos;
    Rider().shotTimer = 30;
    BeginCrash(5.0f);
    for (int frame = 1; frame <= 30; ++frame) {
        Step();
        // The shot gains 7 a frame, so after 30 frames it stands 210 ahead.
        EXPECT_EQ(Rider().instance.pos.z, 50.0f + 7.0f * frame);
    }
    ASSERT_EQ(Rider().instance.model, shotModel);
    Step();
    EXPECT_EQ(Rider().instance.pos.z, 50.0f + 210.0f) << "the frame that ends the crash does not move it";
    EXPECT_EQ(Rider().instance.model, shotModel);
    Step();
    // The shotTimer of 30 has run out by this step, which removes the shot.
    EXPECT_EQ(Rider().instance.model, nullptr) << "the next step finds its time up";
}

TEST_F(Crash, ShotCanHitDuringTheCrash)
{
    Rider().pos = Vec3{0.0f, 0.0f, 50.0f};
    Rider().instance.model = shotModel;
    Rider().instance.pos = Rider().pos;
    Rider().shotTimer = 30;
    bikes[1].instance.model = bikeModel;
    // At 7 a frame the shot reaches z = 50 + 70 = 120 on the tenth step, where this enemy stands
    // 0.5 to the side.
    bikes[1].instance.pos = Vec3{0.5f, 0.0f, 120.0f};
    bikes[1].dir = Vec3{0.0f, 0.0f, 1.0f};
    BeginCrash(5.0f);
    for (int frame = 1; frame <= 9; ++frame) {
        Step();
    }
    EXPECT_EQ(bikes[1].instance.model, bikeModel);
    Step();
    EXPECT_EQ(bikes[1].instance.model, nullptr);
    EXPECT_EQ(Rider().instance.model, nullptr);
    // The hit scores even though the rider is still crashing.
    EXPECT_EQ(Rider().score, 4800);
}

}  // namespace
