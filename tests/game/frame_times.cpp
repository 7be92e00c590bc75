// Frame-time report: game frames of a scripted game in the densest forest (300 trees), on the real SDL layer and the
// OpenGL back end, with the work of each frame (up to its pacing spin) and the frame period measured.
//
// Run it in a copy of the run folder, under an X server:
//     xvfb-run -a -s "-screen 0 640x480x24 -noreset" frame_times [frames]
// The program is linked with the tick count and the device-state read wrapped (-Wl,--wrap): the first tick read of a
// game frame is its start, the second one is the end of its work (the pacing spin begins there); the keyboard read
// gets the scripted rider's keys added.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "autopilot.h"
#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/matrix.h"
#include "game/frame.h"
#include "game/player.h"
#include "game/random.h"
#include "game/setup.h"
#include "game/title.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/platform.h"
#include "platform/sdl/system.h"
#include "shell/app.h"
#include "shell/data.h"
#include "shell/display.h"
#include "sound/sound.h"

typedef std::chrono::steady_clock Clock;

namespace {

bool measuring;
int ticksThisFrame;
uint32_t frameStartTick;
Clock::time_point frameStart;
Clock::time_point workEnd;
uint8_t scriptedKeys[256];

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t i = static_cast<size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

}  // namespace

extern "C" {
uint32_t __real__Z16PlatGetTickCountv();
int __real__Z18PlatGetDeviceStateP15PlatInputDevicejPv(PlatInputDevice* device, uint32_t bytes, void* out);

uint32_t __wrap__Z16PlatGetTickCountv()
{
    const Clock::time_point now = Clock::now();
    const uint32_t tick = __real__Z16PlatGetTickCountv();
    if (measuring) {
        if (ticksThisFrame == 0) {
            frameStart = now;
            frameStartTick = tick;
        }
        if (ticksThisFrame == 1) workEnd = now;
        ++ticksThisFrame;
    }
    return tick;
}

int __wrap__Z18PlatGetDeviceStateP15PlatInputDevicejPv(PlatInputDevice* device, uint32_t bytes, void* out)
{
    const int result = __real__Z18PlatGetDeviceStateP15PlatInputDevicejPv(device, bytes, out);
    if (result == PLAT_INPUT_OK && bytes == 256) {
        uint8_t* keys = static_cast<uint8_t*>(out);
        for (int i = 0; i < 256; ++i) keys[i] |= scriptedKeys[i];
    }
    return result;
}
}

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1500;
    if (frames < 2) return 2;

    // The start-up of the game itself, up to the title screen.
    if (PlatSdlInit() != 0) return 1;
    appInstance = PlatSdlModuleInstance();
    showCommand = PLAT_SW_SHOWNORMAL;
    if (InitInput() != 0) return 1;
    InitClipper();
    BuildTrigTables();
    if (LoadGameData() != 0) {
        std::fprintf(stderr, "the data set is missing: run in a copy of the run folder\n");
        return 1;
    }
    if (InitDisplay(640, 480) != 0) return 1;
    renderBackend.clearColour(0.0f, 0.0f, 0.0f);
    InitSound();
    LoadSounds();

    // A keyboard game from zone 20: all 300 trees in use.
    SeedRandom(20);
    SelectControls(0);
    SetStartZone(19, 0);
    NewGame();
    if (treeCount != 300) return 1;

    Autopilot pilot;
    std::vector<double> work, period, starts, tickPeriod;
    std::vector<uint32_t> startTicks;
    int crashes = 0, zones = 0;
    int32_t lastZone = zone;
    measuring = true;
    for (int i = 0; i < frames && screenRoutine == GameFrame; ++i) {
        const InputFrame input = pilot.Hunt();
        std::memset(scriptedKeys, 0, sizeof scriptedKeys);
        for (int key : input.keys) scriptedKeys[key & 0xFF] = 0x80;
        const bool wasCrashing = player->inControl == 0;

        ticksThisFrame = 0;
        GameFrame();
        // One window message per pass, as the frame loop takes it.
        PlatMessage message;
        if (PlatPeekMessage(&message)) {
            PlatTranslateMessage(&message);
            PlatDispatchMessage(&message);
        }

        work.push_back(Milliseconds(workEnd - frameStart));
        starts.push_back(Milliseconds(frameStart.time_since_epoch()));
        startTicks.push_back(frameStartTick);
        if (!wasCrashing && player->inControl == 0) ++crashes;
        if (zone != lastZone) ++zones;
        lastZone = zone;
    }
    measuring = false;
    for (size_t i = 1; i < starts.size(); ++i) {
        period.push_back(starts[i] - starts[i - 1]);
        tickPeriod.push_back(static_cast<double>(startTicks[i] - startTicks[i - 1]));
    }

    // The game paces itself on a millisecond count, so a frame that begins just after the count steps lasts a
    // hair under 33 ms on a finer clock: the window allows for that grain.
    size_t inWindow = 0, ticksInWindow = 0;
    for (double p : period)
        if (p >= 32.9 && p <= 34.0) ++inWindow;
    for (double p : tickPeriod)
        if (p >= 33.0 && p <= 34.0) ++ticksInWindow;
    std::printf("frames %zu, trees %d, crashes %d, zone starts %d\n", work.size(), treeCount, crashes, zones);
    std::printf("work per frame (before the pacing spin): median %.3f ms, 99th percentile %.3f ms, max %.3f ms\n",
                Percentile(work, 50), Percentile(work, 99), Percentile(work, 100));
    std::printf("frame period: median %.3f ms, 0.1th percentile %.3f ms, 99.9th percentile %.3f ms\n",
                Percentile(period, 50), Percentile(period, 0.1), Percentile(period, 99.9));
    std::printf("frame periods within 33-34 ms: %zu of %zu (%.2f%%) on the fine clock (from 32.9 ms), %zu (%.2f%%) "
                "on the game's millisecond count\n",
                inWindow, period.size(), 100.0 * static_cast<double>(inWindow) / static_cast<double>(period.size()),
                ticksInWindow, 100.0 * static_cast<double>(ticksInWindow) / static_cast<double>(period.size()));

    SaveGameData();
    return 0;
}
