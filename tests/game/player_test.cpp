// The player's control routines and movement step: speed, steering, engine note, coasting and the shot's life.
#include "engine/font.h"
#include "engine/matrix.h"
#include "game/player.h"
#include "platform/test/double.h"
#include "sound/sound.h"
#include "world_fixture.h"

namespace {

// Checked bit for bit through FloatBits, so any change in how throttle and drag round shows up;
// BitsFloat turns it back into a float for tests that begin at top speed.
const uint32_t TOP_SPEED_BITS = 0x40DFFFFA;  // 6.9999971

using PlayerStep = RidingAlone;

TEST_F(PlayerStep, ThrottleFromRestBuildsToTopSpeedBelowSeven)
{
    Hold(DIK_9, true);
    // One throttle step from rest follows the riding formula checked at the end of the coasting
    // test: (0 + 0.2) × 0.97222227 gives the stored value.
    Step();
    EXPECT_EQ(FloatBits(Rider().speed), 0x3E471C73u);  // 0.19444446
    EXPECT_EQ(Rider().score, 0);

    for (int i = 0; i < 600; ++i) {
        const int32_t scoreBefore = Rider().score;
        Step();
        if (Rider().speed < 1.0f) {
            EXPECT_EQ(Rider().score, 0) << "distance scores only from speed 1";
        }
        ASSERT_LT(Rider().speed, 7.0f);
        // In the last ten steps the speed has settled just under 7, and distance adds 6 to the
        // score each step.
        if (i >= 590) {
            EXPECT_EQ(Rider().score - scoreBefore, 6);
        }
    }
    EXPECT_EQ(FloatBits(Rider().speed), TOP_SPEED_BITS);
    // One more throttled step reproduces the same bits, so the speed cannot creep up to 7 however
    // long the throttle is held.
    Step();
    EXPECT_EQ(FloatBits(Rider().speed), TOP_SPEED_BITS) << "the top speed is a fixed point";
}

TEST_F(PlayerStep, EngineNoteFollowsSpeedAfterDrag)
{
    // Coasting multiplies by 0.8 exactly as stored: 1.25 -> 1.0 and 8.75 -> 7.0.
    struct Case {
        float speedBefore;
        int32_t coasting;
        int32_t pitch;
    };
    // The pitch is read after drag: coasting from 1.25 ends at 1.0 and gives 11525, and coasting
    // from 8.75 ends at 7.0 and gives 11150, the same note as full throttle at the top speed just
    // under 7.
    const Case cases[] = {
        {0.0f, 0, 12025},
        {1.25f, 1, 11525},
        {8.75f, 1, 11150},
    };
    for (const Case& c : cases) {
        SetUp();
        Rider().speed = c.speedBefore;
        zoneClear = c.coasting;
        Step();
        EXPECT_EQ(enginePitch, c.pitch) << "speed before " << c.speedBefore;
    }

    SetUp();
    Hold(DIK_9, true);
    Rider().speed = BitsFloat(TOP_SPEED_BITS);
    Step();
    EXPECT_EQ(enginePitch, 11150);
}

TEST_F(PlayerStep, EngineNoteIsSentOnlyWhenItsWholeHertzChange)
{
    Step();
    EXPECT_EQ(dbl::CallsStartingWith("SetSoundBufferFrequency"),
              std::vector<std::string>{"SetSoundBufferFrequency #7 12025"});
    Step();
    EXPECT_EQ(dbl::CallsStartingWith("SetSoundBufferFrequency").size(), 1u) << "unchanged at rest";

    // Up to top speed and back down: a frequency goes out exactly in the frames whose pitch changed.
    int changes = 0;
    // The throttle is held for the first 100 frames and released for the next 100, so the pitch
    // both rises and falls; the bounds show that many frames change it but not all, as a speed
    // change can stay inside the same whole hertz.
    for (int frame = 0; frame < 200; ++frame) {
        Hold(DIK_9, frame < 100);
        const int32_t before = enginePitch;
        Step();
        if (enginePitch != before) {
            ++changes;
            EXPECT_EQ(Sound(SOUND_ENGINE)->frequency, static_cast<uint32_t>(enginePitch)) << "frame " << frame;
        }
    }
    EXPECT_GT(changes, 50);
    EXPECT_LT(changes, 200);
    // This is the one call from the first step plus exactly one per changed frame, so no call goes
    // out for an unchanged pitch.
    EXPECT_EQ(dbl::CallsStartingWith("SetSoundBufferFrequency").size(), 1u + changes);
}

TEST_F(PlayerStep, MovesAlongPreviousFacingAndViewsFromBeforeTheStep)
{
    Rider().pos = Vec3{1.0f, 0.0f, 2.0f};
    Rider().speed = 2.0f;
    Hold(DIK_1, true);
    Step();

    // With no throttle the speed is only multiplied by the drag factor.
    const float speed = 2.0f * 0.97222227f;
    EXPECT_EQ(Rider().speed, speed);
    EXPECT_EQ(Rider().pos.x, 1.0f);
    // The step moves along the facing from before the steer (straight along z, heading 0),
    // although heading and dir already show the turn by 6.
    EXPECT_EQ(Rider().pos.z, 2.0f + speed);
    EXPECT_EQ(Rider().heading, 6);
    EXPECT_EQ(Rider().dir.x, -sinTable[6]);
    EXPECT_EQ(Rider().dir.z, cosTable[6]);
    EXPECT_EQ(Rider().inControl, 1);

    Matrix expected;
    // The view is built from the position and facing before the step; only the first 12 entries
    // are compared.
    BuildViewMatrix(&expected, 1.0f, 0.0f, 2.0f, 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(Rider().view.m[i], expected.m[i]) << "entry " << i;
    }
}

TEST_F(PlayerStep, HeadingRunsOnWithoutBoundAndOnlyItsLowBitsFace)
{
    struct Case {
        int32_t before;
        int key;
        int32_t after;
    };
    // Each key press adds ±6 with no wrap at a full turn: 1020 goes to 1026 rather than back near
    // 0.
    const Case cases[] = {
        {1020, DIK_1, 1026},
        {-2, DIK_0, -8},
        {INT32_MAX - 2, DIK_1, INT32_MIN + 3},  // two's complement: the low 10 bits carry on
        {INT32_MIN + 2, DIK_0, INT32_MAX - 3},
    };
    for (const Case& c : cases) {
        SetUp();
        Rider().heading = c.before;
        Hold(c.key, true);
        Step();
        EXPECT_EQ(Rider().heading, c.after) << "from " << c.before;
        // Only these low bits index the sine and cosine tables, so after the integer wraps the
        // bike faces the same way it would have without the wrap.
        const int32_t facing = c.after & (ANGLE_STEPS - 1);
        EXPECT_EQ(Rider().dir.x, -sinTable[facing]) << "from " << c.before;
        EXPECT_EQ(Rider().dir.z, cosTable[facing]) << "from " << c.before;
    }
}

TEST_F(PlayerStep, KeyboardControls)
{
    struct Case {
        uint8_t key0, key1, key9, keySpace;
        int32_t steer, accelerate, fire;
    };
    // Each case sets only the four control keys; the steering value is added to the heading
    // directly.
    const Case cases[] = {
        {0x00, 0x00, 0x00, 0x00, 0, 0, 0},       {0x80, 0x00, 0x00, 0x00, -6, 0, 0},
        {0x00, 0x80, 0x00, 0x00, 6, 0, 0},       {0x80, 0x80, 0x00, 0x00, 6, 0, 0},  // "1" is tested last and wins
        {0x7F, 0x7F, 0xFF, 0x81, 0, 0x80, 0x80},                                     // only bit 7 counts
    };
    for (const Case& c : cases) {
        SetUp();
        Rider().heading = 1000;
        keyboardState[DIK_0] = c.key0;
        keyboardState[DIK_1] = c.key1;
        keyboardState[DIK_9] = c.key9;
        keyboardState[DIK_SPACE] = c.keySpace;
        PlayerKeyboard(&Rider());
        EXPECT_EQ(Rider().steer, c.steer);
        EXPECT_EQ(Rider().heading, 1000 + c.steer);
        EXPECT_EQ(Rider().accelerate, c.accelerate);
        EXPECT_EQ(Rider().fire, c.fire);
    }
}

TEST_F(PlayerStep, MouseControls)
{
    struct Case {
        int32_t lX;
        int32_t steer;
    };
    // Small moves to the left turn, equally small ones to the right do not.
    const Case cases[] = {
        {-8, 2}, {-5, 2}, {-4, 1}, {-3, 1}, {-2, 1}, {-1, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, -1}, {5, -1}, {8, -2},
    };
    // The table matches steer = -(lX >> 2) with an arithmetic shift: -1 >> 2 is -1, so any
    // leftward move turns by 1, while 1 to 3 shift to 0; -8 gives 2 and 8 gives -2.
    for (const Case& c : cases) {
        SetUp();
        mouseState.lX = c.lX;
        PlayerMouse(&Rider());
        EXPECT_EQ(Rider().steer, c.steer) << "lX " << c.lX;
        EXPECT_EQ(Rider().heading, c.steer) << "lX " << c.lX;
    }

    struct Buttons {
        uint8_t left, right;
        int32_t accelerate, fire;
    };
    // The left button accelerates and the right one fires, each reading only bit 7 (0x7F and 0x01
    // do nothing), with the value 0x80 either way.
    const Buttons buttons[] = {{0x80, 0x00, 0x80, 0}, {0x00, 0xFF, 0, 0x80}, {0x7F, 0x01, 0, 0}};
    for (const Buttons& b : buttons) {
        SetUp();
        mouseState.rgbButtons[0] = b.left;
        mouseState.rgbButtons[1] = b.right;
        keyboardState[DIK_9] = 0x80;  // the keyboard plays no part in the mouse scheme
        PlayerMouse(&Rider());
        EXPECT_EQ(Rider().accelerate, b.accelerate);
        EXPECT_EQ(Rider().fire, b.fire);
    }
}

TEST_F(PlayerStep, SelectControlsWritesSlotZero)
{
    struct Case {
        int32_t scheme;
        BikeRoutine before;
        BikeRoutine after;
    };
    // Scheme 0 picks the keyboard and 1 the mouse; any other number leaves slot 0's routine as it
    // was.
    const Case cases[] = {
        {0, PlayerMouse, PlayerKeyboard},
        {1, PlayerKeyboard, PlayerMouse},
        {2, PlayerKeyboard, PlayerKeyboard},
        {-1, PlayerMouse, PlayerMouse},
    };
    for (const Case& c : cases) {
        // With player cleared, the routine still lands in bikes[0].
        player = nullptr;
        bikes[0].update = c.before;
        SelectControls(c.scheme);
        EXPECT_EQ(bikes[0].update, c.after) << "scheme " << c.scheme;
    }
}

TEST_F(PlayerStep, CoastFromTopSpeedStartsNextZoneInSixteenthStep)
{
    Rider().speed = BitsFloat(TOP_SPEED_BITS);
    zoneClear = 1;
    zone = 1;
    Hold(DIK_9, true);      // the throttle is ignored while coasting
    Hold(DIK_SPACE, true);  // and nothing is fired until the zone starts

    // From just under 7, each coasting step multiplies by 0.8: 7 × 0.8^15 ≈ 0.246 is still at
    // least 0.2, and the sixteenth step gives 7 × 0.8^16 ≈ 0.197, which starts the next zone.
    for (int step = 1; step <= 15; ++step) {
        const float before = Rider().speed;
        Step();
        EXPECT_EQ(Rider().speed, before * 0.8f) << "step " << step;
        EXPECT_EQ(zone, 1) << "step " << step;
        EXPECT_EQ(Rider().instance.model, nullptr) << "step " << step;
        EXPECT_EQ(Rider().shotTimer, 30);
    }
    EXPECT_EQ(Sound(SOUND_FIRE)->plays, 0);
    Step();
    // That step also brings back both enemies' models and, with fire held, launches the shot at
    // once.
    EXPECT_LT(Rider().speed, 0.2f);
    EXPECT_EQ(zone, 2);
    EXPECT_EQ(zoneClear, 0);
    EXPECT_EQ(bikes[1].instance.model, bikeModel);
    EXPECT_EQ(bikes[2].instance.model, bikeModel2);
    EXPECT_EQ(Rider().instance.model, shotModel) << "fire held in the step that starts the zone launches";
    EXPECT_EQ(Sound(SOUND_FIRE)->plays, 1);

    // From the next step the bike rides normally with its remaining speed.
    const float remaining = Rider().speed;
    Step();
    // Riding again with the throttle held, the speed gains 0.2 and then takes drag.
    EXPECT_EQ(Rider().speed, (remaining + 0.2f) * 0.97222227f);
}

TEST_F(PlayerStep, ShotFliesThirtyFramesAndTheNextLeavesThirtyTwoAfter)
{
    Rider().pos = Vec3{3.0f, 0.0f, 5.0f};
    Hold(DIK_SPACE, true);
    std::vector<int> launches;
    int moves = 0;
    // Seventy frames with fire held cover two whole flights and the start of a third.
    for (int frame = 1; frame <= 70; ++frame) {
        const bool inFlight = Rider().instance.model != nullptr;
        const Vec3 before = Rider().instance.pos;
        Step();
        const bool nowInFlight = Rider().instance.model != nullptr;
        if (!inFlight && nowInFlight) {
            launches.push_back(frame);
            EXPECT_EQ(Rider().instance.pos.z, 5.0f) << "no move in the launch frame";
            EXPECT_EQ(Rider().shotTimer, 30);
        }
        if (inFlight && nowInFlight) {
            ++moves;
            EXPECT_EQ(Rider().instance.pos.z - before.z, 2.0f) << "at rest the shot flies 2 per frame";
            EXPECT_EQ(Rider().instance.pos.x, 3.0f);
        }
        if (inFlight && !nowInFlight) {
            // The shot is removed on the 31st frame after its launch, after 30 moves of 2 at rest,
            // 60 in all.
            EXPECT_EQ(frame, launches.back() + 31);
            EXPECT_EQ(Rider().shotTimer, -1);
            EXPECT_EQ(before.z, 5.0f + 60.0f) << "30 moves before removal";
        }
    }
    ASSERT_EQ(launches.size(), 3u);
    EXPECT_EQ(launches[0], 1);
    // The next launch comes 32 frames after the last, one frame after the removal that left
    // shotTimer at -1.
    EXPECT_EQ(launches[1], 33);
    EXPECT_EQ(launches[2], 65);
    // Frames 66 to 70 give the third shot its 5 moves.
    EXPECT_EQ(moves, 30 * 2 + 5);
    EXPECT_EQ(Sound(SOUND_FIRE)->plays, 3);
    EXPECT_FALSE(Sound(SOUND_FIRE)->looping);
}

TEST_F(PlayerStep, ShotFollowsTheBikesCurrentFacing)
{
    Rider().speed = 4.0f;
    Hold(DIK_SPACE, true);
    Step();
    ASSERT_NE(Rider().instance.model, nullptr);
    Hold(DIK_SPACE, false);
    Hold(DIK_1, true);
    for (int frame = 0; frame < 5; ++frame) {
        const Vec3 before = Rider().instance.pos;
        Step();
        // The shot moves by the bike's speed after this step plus 2, along the current dir, so
        // steering after launch bends its path.
        const float step = Rider().speed + 2.0f;
        EXPECT_EQ(Rider().instance.pos.x, before.x + step * Rider().dir.x);
        EXPECT_EQ(Rider().instance.pos.z, before.z + step * Rider().dir.z);
    }
    // Five steps of 6 each with key 1 held.
    EXPECT_EQ(Rider().heading, 30);
}

}  // namespace
