// The title screen: its pulsing text, the best score, F12, and the start triggers that prepare a game.
#include "game/title.h"

#include <cstdio>

#include "engine/backend.h"
#include "engine/font.h"
#include "game/frame.h"
#include "game/player.h"
#include "game/screen.h"
#include "game/setup.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/system.h"
#include "platform/window.h"

TitleAnimation titleAnimation;

// Title passes begin at least 1/60 s apart, the refresh of the displays the game was made for, whose buffer swap
// waited for it: the pulse runs at the same speed on every display, and a swap that does not wait (or a faster
// display) no longer turns the loop flat out. The rest of the pass is slept, never spun.
static constexpr uint64_t TITLE_PASS_MICROSECONDS = 16667;

void ResetTitleAnimation()
{
    // glowB starts inside its range, so that it sweeps 0.1..0.9 as the other values sweep theirs.
    titleAnimation = TitleAnimation{3.3f, 0.03f, 6.2f, 0.01f, 8.0f, -0.015f, 0.0f, 0.09f, 0.5f, 0.06f, 1.0f, -0.02f};
}

// One step of an oscillator. The lower bound is tested on the exact sum, before it is rounded to
// single precision; the upper bound on the stored value. Neither bound clamps the value.
static void Oscillate(float& value, float& step, double lower, double upper)
{
    double sum = static_cast<double>(value) + static_cast<double>(step);
    value = static_cast<float>(sum);
    if (sum <= lower || value >= upper)
        step = -step;
}

static void DrawCentred(const char* text, float y, float depth, float red, float green, float blue)
{
    DrawText(text, glyphs, -(TextWidth(text, glyphs) * 0.5f), y, depth, red, green, blue);
}

struct StartTrigger {
    int mouseButton;  // -1: a key
    int key;
    int32_t scheme;
    int32_t zoneBase;
    int32_t bonusPoints;
};

// Tested in this order; every trigger that is down acts, so the last one down decides.
static const StartTrigger startTriggers[] = {
    {0, 0, 1, 0, 0},
    {1, 0, 1, 9, 3000},
    {-1, DIK_9, 0, 0, 0},
    {-1, DIK_SPACE, 0, 9, 3000},
};

void TitleScreen()
{
    const uint64_t passStart = PlatGetMicroseconds();
    char scoreLine[32];
    std::snprintf(scoreLine, sizeof scoreLine, "High score %d", static_cast<int>(highScore));

    TitleAnimation& a = titleAnimation;
    DrawCentred("Vollenbrak 3d", -3.3f, a.titleDepth, a.glowA, a.glowB, a.glowC);
    DrawCentred("Accelerate to Play Easy", -0.5f, a.promptDepth, a.glowB, a.glowC, a.glowA);
    DrawCentred("Fire to Play Hard", 0.5f, a.promptDepth, a.glowB, a.glowC, a.glowA);
    DrawCentred("by Kestrelvane", 1.9f, a.creditDepth, a.glowC, a.glowA, a.glowB);
    DrawCentred(scoreLine, 5.0f, 6.0f, 1.0f, 1.0f, 1.0f);

    Oscillate(a.titleDepth, a.titleDepthStep, 3.3, 10.0);
    Oscillate(a.promptDepth, a.promptDepthStep, 5.6, 10.0);
    Oscillate(a.creditDepth, a.creditDepthStep, 3.9, 10.0);
    Oscillate(a.glowA, a.glowAStep, 0.0, 1.0);
    Oscillate(a.glowB, a.glowBStep, 0.1, 0.9);
    Oscillate(a.glowC, a.glowCStep, 0.0, 1.0);

    PollInput();

    if (keyboardState[DIK_F12] & INPUT_DOWN)
        PlatPostQuitMessage(0);

    for (const StartTrigger& trigger : startTriggers) {
        uint8_t state =
            trigger.mouseButton >= 0 ? mouseState.rgbButtons[trigger.mouseButton] : keyboardState[trigger.key];
        if (state & INPUT_DOWN) {
            SelectControls(trigger.scheme);
            SetStartZone(trigger.zoneBase, trigger.bonusPoints);
            screenRoutine = NewGame;
        }
    }

    renderBackend.endFrame();
    if (runMode.framePacing)
        PlatSleepUntil(passStart + TITLE_PASS_MICROSECONDS);
}

void SetStartZone(int32_t zoneBase, int32_t bonusPoints)
{
    zone = zoneBase;
    zonesBeforeBonus = 1;
    zoneBonus = static_cast<int32_t>(static_cast<uint32_t>(bonusPoints) << 5);
    treeCount = zoneBase * 15;
}
