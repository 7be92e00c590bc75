// The title screen: its five lines, the oscillators' bounds, the start triggers, F12 and the pace of its passes.
#include <cmath>
#include <string>

#include "engine/backend.h"
#include "engine/font.h"
#include "game/frame.h"
#include "game/player.h"
#include "game/setup.h"
#include "game/title.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/test/double.h"
#include "platform/test/double_input.h"
#include "platform/test/double_shell.h"
#include "platform/window.h"
#include "shell/app.h"
#include "tests/support/case_name.h"
#include "world_fixture.h"

namespace {

class Title : public GameWorld {};

float Centred(const char* text)
{
    return -(TextWidth(text, glyphs) * 0.5f);
}

TEST_F(Title, DrawsFiveCentredLinesAtTheDepthsFromBeforeTheStep)
{
    highScore = 0;
    TitleScreen();
    ASSERT_EQ(endedFrames, 1);
    std::vector<DrawnLine> lines = DrawnLines();
    struct Expected {
        const char* text;
        float y, z;
    };
    const Expected expected[] = {
        {"Vollenbrak 3d", -3.3f, 3.3f},    {"Accelerate to Play Easy", -0.5f, 6.2f},
        {"Fire to Play Hard", 0.5f, 6.2f}, {"by Kestrelvane", 1.9f, 8.0f},
        {"High score 0", 5.0f, 6.0f},
    };
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(lines[i].text, GlyphsOf(expected[i].text));
        EXPECT_EQ(lines[i].x, Centred(expected[i].text));
        EXPECT_EQ(lines[i].y, expected[i].y);
        EXPECT_EQ(lines[i].z, expected[i].z);
    }

    // The second frame draws with the values that the first frame's step produced.
    const float title = titleAnimation.titleDepth, prompt = titleAnimation.promptDepth,
                credit = titleAnimation.creditDepth;
    highScore = -42;
    drawnGlyphs.clear();
    TitleScreen();
    lines = DrawnLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].z, title);
    EXPECT_EQ(lines[1].z, prompt);
    EXPECT_EQ(lines[2].z, prompt);
    EXPECT_EQ(lines[3].z, credit);
    EXPECT_EQ(lines[4].text, "Highscore42");  // the minus sign has no glyph
    EXPECT_EQ(lines[4].z, 6.0f);
}

struct OscillatorCase {
    const char* name;
    float* value;
    float* step;
    float start;
    float startStep;
    float expectValue;
    bool turns;
};

class TitleOscillator : public Title, public ::testing::WithParamInterface<OscillatorCase> {};

TEST_P(TitleOscillator, TurnsAtItsBounds)
{
    const OscillatorCase& c = GetParam();
    *c.value = c.start;
    *c.step = c.startStep;
    TitleScreen();
    EXPECT_EQ(*c.value, c.expectValue);
    EXPECT_EQ(*c.step, c.turns ? -c.startStep : c.startStep);
}

const float BELOW_TEN = std::nextafter(10.0f, 0.0f);

INSTANTIATE_TEST_SUITE_P(
    Bounds, TitleOscillator,
    ::testing::Values(
        // Starting on the lower bound, the first step leaves it without turning.
        OscillatorCase{"TitleDepthLeavesItsLowerBound", &titleAnimation.titleDepth, &titleAnimation.titleDepthStep,
                       3.3f, 0.03f, 3.3f + 0.03f, false},
        // The value goes beyond the bound for a frame; it is not clamped.
        OscillatorCase{"GlowAOvershootsOne", &titleAnimation.glowA, &titleAnimation.glowAStep, 0.99f, 0.09f,
                       0.99f + 0.09f, true},
        OscillatorCase{"GlowCUndershootsZero", &titleAnimation.glowC, &titleAnimation.glowCStep, 0.01f, -0.02f,
                       0.01f - 0.02f, true},
        // The exact sum stays below 10, but the stored value rounds up to 10: the upper bound tests the stored value.
        OscillatorCase{"UpperBoundTestsTheStoredValue", &titleAnimation.promptDepth, &titleAnimation.promptDepthStep,
                       BELOW_TEN, 6e-7f, 10.0f, true},
        OscillatorCase{"UpperBoundNotReached", &titleAnimation.promptDepth, &titleAnimation.promptDepthStep, BELOW_TEN,
                       4e-7f, BELOW_TEN, false},
        // The exact sum reaches 3.9, but the stored value rounds back above it: the lower bound tests the exact sum.
        OscillatorCase{"LowerBoundTestsTheExactSum", &titleAnimation.creditDepth, &titleAnimation.creditDepthStep, 3.9f,
                       -1e-7f, 3.9f, true},
        // Below its range, glowB turns on every step.
        OscillatorCase{"GlowBBelowItsRange", &titleAnimation.glowB, &titleAnimation.glowBStep, 0.0f, 0.06f, 0.06f,
                       true},
        OscillatorCase{"GlowBAtItsTop", &titleAnimation.glowB, &titleAnimation.glowBStep, 0.86f, 0.06f, 0.86f + 0.06f,
                       true}),
    CaseName<OscillatorCase>);

// From the start values: the frame in which each oscillator first turns.
TEST_F(Title, OscillatorsFromTheirStartValues)
{
    struct Turn {
        const char* name;
        float* step;
        int frame;
    };
    const Turn turns[] = {
        {"titleAnimation.glowA", &titleAnimation.glowAStep, 12},  // 0.99 then 1.08
        {"titleAnimation.glowB", &titleAnimation.glowBStep, 7},   // from 0.5: 0.86 then 0.92
        {"titleAnimation.glowC", &titleAnimation.glowCStep, 51},  // a little above 0 after 50 frames
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.name);
        ResetTitleAnimation();
        const float first = *t.step;
        int frame = 0;
        while (*t.step == first && frame < 1000) {
            TitleScreen();
            ++frame;
        }
        EXPECT_EQ(frame, t.frame);
    }

    // titleAnimation.glowB starts inside its range and sweeps all of it.
    ResetTitleAnimation();
    float lowest = titleAnimation.glowB, highest = titleAnimation.glowB;
    for (int frame = 0; frame < 100; ++frame) {
        TitleScreen();
        lowest = std::fmin(lowest, titleAnimation.glowB);
        highest = std::fmax(highest, titleAnimation.glowB);
    }
    EXPECT_LE(lowest, 0.1f);
    EXPECT_GE(highest, 0.9f);
    EXPECT_GT(lowest, 0.0f);
    EXPECT_LT(highest, 1.0f);
}

struct TriggerCase {
    const char* name;
    bool button0, button1, key9, space;
    BikeRoutine scheme;  // none: no game is prepared
    int32_t zone;
    int32_t bonus;
};

class TitleTrigger : public Title, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TitleTrigger, LastTriggerDownDecides)
{
    const TriggerCase& c = GetParam();
    zone = 77;
    zonesBeforeBonus = -3;
    zoneBonus = 5;
    treeCount = 44;
    bikes[0].update = nullptr;
    dbl::heldKeys[DIK_9] = c.key9 ? 0x80 : 0;
    dbl::heldKeys[DIK_SPACE] = c.space ? 0x80 : 0;
    dbl::heldMouse.buttons[0] = c.button0 ? 0x80 : 0;
    dbl::heldMouse.buttons[1] = c.button1 ? 0x80 : 0;

    TitleScreen();

    EXPECT_EQ(endedFrames, 1);
    EXPECT_EQ(bikes[0].update, c.scheme);
    if (!c.scheme) {
        EXPECT_EQ(screenRoutine, nullptr);
        EXPECT_EQ(zone, 77);
        EXPECT_EQ(treeCount, 44);
        return;
    }
    EXPECT_EQ(screenRoutine, NewGame);
    EXPECT_EQ(zone, c.zone);
    EXPECT_EQ(zonesBeforeBonus, 1);
    EXPECT_EQ(zoneBonus, c.bonus);
    EXPECT_EQ(treeCount, c.zone * 15);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, TitleTrigger,
    ::testing::Values(TriggerCase{"None", false, false, false, false, nullptr, 0, 0},
                      TriggerCase{"Button0IsMouseEasy", true, false, false, false, PlayerMouse, 0, 0},
                      TriggerCase{"Button1IsMouseHard", false, true, false, false, PlayerMouse, 9, 96000},
                      TriggerCase{"Key9IsKeyboardEasy", false, false, true, false, PlayerKeyboard, 0, 0},
                      TriggerCase{"SpaceIsKeyboardHard", false, false, false, true, PlayerKeyboard, 9, 96000},
                      TriggerCase{"Button1AndSpace", false, true, false, true, PlayerKeyboard, 9, 96000},
                      TriggerCase{"Key9AfterButton1", false, true, true, false, PlayerKeyboard, 0, 0},
                      TriggerCase{"BothButtons", true, true, false, false, PlayerMouse, 9, 96000},
                      TriggerCase{"All", true, true, true, true, PlayerKeyboard, 9, 96000}),
    CaseName<TriggerCase>);

TEST_F(Title, F12PostsQuitAndTheFrameGoesOn)
{
    for (bool withTrigger : {false, true}) {
        SCOPED_TRACE(withTrigger ? "with key 9" : "alone");
        dbl::shell.messages.clear();
        endedFrames = 0;
        screenRoutine = TitleScreen;
        dbl::HoldKeys({DIK_F12});
        if (withTrigger)
            dbl::HoldKeys({DIK_F12, DIK_9});
        TitleScreen();
        ASSERT_EQ(dbl::shell.messages.size(), 1u);
        EXPECT_EQ(dbl::shell.messages[0].kind, PLAT_MSG_QUIT);
        EXPECT_EQ(dbl::shell.messages[0].exitCode, 0);
        EXPECT_EQ(endedFrames, 1);
        EXPECT_EQ(screenRoutine, withTrigger ? NewGame : TitleScreen);
    }
}

// A pass that draws for this many microseconds of the fake clock.
uint32_t drawMicroseconds;
void DrawFor()
{
    const uint64_t now = static_cast<uint64_t>(dbl::tickNow) * 1000u + dbl::tickFraction + drawMicroseconds;
    dbl::tickNow = static_cast<uint32_t>(now / 1000u);
    dbl::tickFraction = static_cast<uint32_t>(now % 1000u);
}

TEST_F(Title, PassesBeginAtLeastASixtiethOfASecondApartBySleeping)
{
    struct Case {
        const char* name;
        int32_t pacing;
        uint32_t start;  // the tick count when the pass begins
        uint32_t draw;   // microseconds
        uint64_t lasts;  // microseconds
    };
    const Case cases[] = {
        {"Instant", 1, 5000, 0, 16667},
        {"Drawing", 1, 5000, 12345, 16667},
        {"AcrossTheWrap", 1, 0xFFFFFFFBu, 4000, 16667},
        // A refresh wait of a 60 Hz display in the swap leaves nothing to sleep.
        {"SixtyHertzSwap", 1, 5000, 16667, 16667},
        {"SlowerThanSixty", 1, 5000, 25000, 25000},
        // A timed demo runs flat out.
        {"Unpaced", 0, 5000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runMode.framePacing = c.pacing;
        dbl::calls.clear();
        dbl::tickNow = c.start;
        dbl::tickFraction = 0;
        dbl::tickStep = 0;
        drawMicroseconds = c.draw;
        renderBackend.endFrame = DrawFor;
        TitleScreen();
        const uint64_t now = static_cast<uint64_t>(dbl::tickNow - c.start) * 1000u + dbl::tickFraction;
        EXPECT_EQ(now, c.lasts);
        const std::vector<std::string> sleeps = dbl::CallsStartingWith("SleepUntil ");
        // A pass that took long enough asks for a moment that has passed: the platform returns at once.
        EXPECT_EQ(sleeps.size(), c.pacing ? 1u : 0u);
    }
}

}  // namespace
