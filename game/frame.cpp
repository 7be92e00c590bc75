// The game frame: the forest pass with its collisions and wrap, the score display, the run-time keys and the pacing.
#include "game/frame.h"

#include <cstdio>

#include "engine/backend.h"
#include "engine/font.h"
#include "engine/instance.h"
#include "engine/light.h"
#include "engine/matrix.h"
#include "game/crash.h"
#include "game/screen.h"
#include "game/setup.h"
#include "game/title.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "sound/sound.h"

int32_t f11WasDown;
RunMode runMode = ORDINARY_RUN;

WakeLateness wakeLateness;

static constexpr uint32_t FRAME_MILLISECONDS = 33;
// The end of a frame is spun out on the tick count rather than slept, for a sleep may end late: the wait wakes before
// the mark by the largest lateness of the latest sleeps, a little more, and never more than 4 ms, so that the spin
// stays short on a system whose sleeps wake late. A sleep later than that is not learned: no spin would have saved
// its frame, and one such hiccup would cost the next frames the longest spin.
static constexpr uint32_t WAKE_GUARD_MICROSECONDS = 200;
static constexpr uint32_t MAX_WAKE_MARGIN_MICROSECONDS = 4000;
static constexpr double SHOT_TREE_RANGE_SQUARED = 4.8;
static constexpr float NOSE_OFFSET = 2.0f;
static constexpr double TREE_LANE_SQUARED = 1.69;
static constexpr float CRASH_SPEED = 3.0f;
static constexpr int32_t CRASH_FRAMES = 30;
static constexpr float BUMP_STAND_OFF = 2.0f;
static constexpr float FOREST_SIDE = static_cast<float>(FOREST_TILE);
static constexpr float FOREST_HALF_WIDTH = static_cast<float>(FOREST_TILE / 2);
static constexpr float DISPLAY_GREY = 0.5f;
static constexpr float DISPLAY_DEPTH = 10.0f;

// The shot ends when it comes near a tree.
static void TestShotAgainstTree(const Instance& tree)
{
    Instance& shot = player->instance;
    if (!shot.model)
        return;
    float dx = tree.pos.x - shot.pos.x;
    float dy = tree.pos.y - shot.pos.y;
    float dz = tree.pos.z - shot.pos.z;
    if (dx * dx + dy * dy + dz * dz < SHOT_TREE_RANGE_SQUARED) {
        shot.model = nullptr;
        PlayEffect(SOUND_SHOT_TREE, 0);
    }
}

// A tree near the path that the nose sweeps this frame stops the bike: a crash at speed, a bump below.
static void TestPlayerAgainstTree(const Instance& tree)
{
    Bike& p = *player;
    Vec3 d = p.dir;
    float ax = p.pos.x + NOSE_OFFSET * d.x - tree.pos.x;
    float ay = p.pos.y + NOSE_OFFSET * d.y - tree.pos.y;
    float az = p.pos.z + NOSE_OFFSET * d.z - tree.pos.z;
    float cx = ay * d.z - az * d.y;
    float cy = az * d.x - ax * d.z;
    float cz = ax * d.y - ay * d.x;
    float along = -(ax * d.x + ay * d.y + az * d.z);
    bool struck =
        cx * cx + cy * cy + cz * cz < TREE_LANE_SQUARED && along > 0.0f && along < p.speed && p.inControl != 0;
    if (!struck)
        return;

    if (p.speed > CRASH_SPEED) {
        p.pos.x = p.pos.x + along * d.x;
        p.pos.y = p.pos.y + along * d.y;
        p.pos.z = p.pos.z + along * d.z;
        p.savedUpdate = p.update;
        p.update = CrashUpdate;
        PlayEffect(SOUND_CRASH, 0);
        p.inControl = 0;
        // The camera shows the place of the crash while it runs.
        BuildViewMatrix(&p.view, p.pos.x, p.pos.y, p.pos.z, d.x, d.y, d.z);
        crashTimer = CRASH_FRAMES;
    } else {
        float back = along - BUMP_STAND_OFF;
        p.pos.x = p.pos.x + back * d.x;
        p.pos.y = p.pos.y + back * d.y;
        p.pos.z = p.pos.z + back * d.z;
        p.speed = 0.0f;
    }
}

// The trees in use form a 400 by 400 tile that follows the player.
static void WrapTree(Instance& tree)
{
    const Vec3& p = player->pos;
    bool moved = false;
    if (p.z - tree.pos.z > FOREST_HALF_WIDTH) {
        tree.pos.z = tree.pos.z + FOREST_SIDE;
        moved = true;
    }
    if (p.z - tree.pos.z < -FOREST_HALF_WIDTH) {
        tree.pos.z = tree.pos.z - FOREST_SIDE;
        moved = true;
    }
    if (p.x - tree.pos.x > FOREST_HALF_WIDTH) {
        tree.pos.x = tree.pos.x + FOREST_SIDE;
        moved = true;
    }
    if (p.x - tree.pos.x < -FOREST_HALF_WIDTH) {
        tree.pos.x = tree.pos.x - FOREST_SIDE;
        moved = true;
    }
    if (moved)
        PlaceInstance(&tree);
}

static void DrawScoreDisplay()
{
    char text[32];
    const int lives = player->lives;
    std::snprintf(text, sizeof text, lives <= 1 ? "%d life" : "%d lives", lives);
    DrawText(text, glyphs, -DISPLAY_DEPTH, -DISPLAY_DEPTH, DISPLAY_DEPTH, DISPLAY_GREY, DISPLAY_GREY, DISPLAY_GREY);

    std::snprintf(text, sizeof text, "$%d", static_cast<int>(player->score >> 5));
    DrawText(text, glyphs, -0.5f * TextWidth(text, glyphs), 9.0f, DISPLAY_DEPTH, DISPLAY_GREY, DISPLAY_GREY,
             DISPLAY_GREY);

    DrawText(zoneLabel, glyphs, DISPLAY_DEPTH - zoneLabelWidth, -DISPLAY_DEPTH, DISPLAY_DEPTH, DISPLAY_GREY,
             DISPLAY_GREY, DISPLAY_GREY);
}

void UpdateWorld()
{
    for (int32_t i = 0; i < treeCount; ++i) {
        Instance& tree = trees[i];
        DrawInstance(&tree);
        TestShotAgainstTree(tree);
        TestPlayerAgainstTree(tree);
        WrapTree(tree);
    }

    zoneClear = 1;
    for (int32_t i = bikeCount - 1; i >= 0; --i) {
        if (bikes[i].instance.model) {
            DrawInstance(&bikes[i].instance);
            zoneClear = 0;
        }
    }

    DrawScoreDisplay();
    renderBackend.endFrame();
}

void DrawGamePicture()
{
    for (int32_t i = 0; i < treeCount; ++i)
        DrawInstance(&trees[i]);
    for (int32_t i = bikeCount - 1; i >= 0; --i)
        if (bikes[i].instance.model)
            DrawInstance(&bikes[i].instance);
    DrawScoreDisplay();
}

// F11 steps the ambient level and the fade distance together, back to the darkest after 0.4.
static void StepLightSettings()
{
    double level = static_cast<double>(ambientLevel) + static_cast<double>(0.1f);
    fadeDistance = fadeDistance + 10.0f;
    if (level > 0.5) {
        ambientLevel = 0.1f;
        fadeDistance = 20.0f;
    } else {
        ambientLevel = static_cast<float>(level);
    }
    SetFadeDistance(fadeDistance);
    RelightModels();
}

// How long before the mark the wait wakes: the largest lateness of the latest sleeps that a spin of at most 4 ms
// covers, and the guard, at most 4 ms.
static uint32_t WakeMargin()
{
    uint32_t latest = 0;
    for (uint32_t late : wakeLateness.recent)
        if (late > latest && late <= MAX_WAKE_MARGIN_MICROSECONDS)
            latest = late;
    const uint64_t margin = static_cast<uint64_t>(latest) + WAKE_GUARD_MICROSECONDS;
    return margin < MAX_WAKE_MARGIN_MICROSECONDS ? static_cast<uint32_t>(margin) : MAX_WAKE_MARGIN_MICROSECONDS;
}

static void NoteLateness(uint64_t woke, uint64_t due)
{
    // A wake before the moment, which the platform rules out, counts as on time.
    const uint64_t late = woke > due ? woke - due : 0;
    wakeLateness.recent[wakeLateness.next] = late < UINT32_MAX ? static_cast<uint32_t>(late) : UINT32_MAX;
    wakeLateness.next = (wakeLateness.next + 1) % WAKE_HISTORY;
}

// Waits out the rest of the frame: the next frame begins at the first tick 33 ms after this one began. The wait
// sleeps until shortly before the millisecond in which the tick count reaches that mark, then spins on the count.
// The unsigned differences survive the count wrapping.
static void WaitForFrameEnd(uint32_t start)
{
    if (PlatGetTickCount() - start >= FRAME_MILLISECONDS)
        return;
    const uint64_t now = PlatGetMicroseconds();
    const uint32_t left = start + FRAME_MILLISECONDS - static_cast<uint32_t>(now / 1000u);
    if (left > 0 && left <= FRAME_MILLISECONDS) {
        const uint64_t mark = (now / 1000u + left) * 1000u;
        const uint32_t margin = WakeMargin();
        if (mark - now > margin) {
            const uint64_t due = mark - margin;
            PlatSleepUntil(due);
            NoteLateness(PlatGetMicroseconds(), due);
        }
    }
    while (PlatGetTickCount() - start < FRAME_MILLISECONDS) {
    }
}

void GameFrame()
{
    const uint32_t start = PlatGetTickCount();

    UpdateWorld();
    PollInput();

    // The enemies step first, the player last; a dead enemy does not step.
    for (int32_t i = bikeCount - 1; i >= 0; --i) {
        Bike* bike = &bikes[i];
        if (bike->instance.model || bike == player)
            bike->update(bike);
    }

    if (keyboardState[DIK_ESCAPE] & INPUT_DOWN) {
        screenRoutine = TitleScreen;
        StopEffect(SOUND_ENGINE);
    }
    if (keyboardState[DIK_F12] & INPUT_DOWN)
        PlatPostQuitMessage(0);
    if ((keyboardState[DIK_F11] & INPUT_DOWN) && f11WasDown == 0)
        StepLightSettings();
    f11WasDown = keyboardState[DIK_F11] & INPUT_DOWN;

    if (runMode.framePacing)
        WaitForFrameEnd(start);
}
