// The game on the real SDL layer: start-up, one message per pass, scripted keys and the clock reads of a frame.
#include "real_game.h"

#include <time.h>

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/matrix.h"
#include "input/input.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/data.h"
#include "shell/display.h"
#include "sound/sound.h"

uint8_t scriptedKeys[256];
bool measuring;
int ticksThisFrame;
uint32_t frameStartTick;
Clock::time_point frameStart;
Clock::time_point workEnd;
Clock::time_point lastTickRead;
double frameStartCpu;
double workEndCpu;
uint32_t tickStep;

// Reads the processor time of the whole process, all its threads included, and turns it into
// milliseconds: 2 s and 500000 ns give 2000 + 0.5 = 2000.5.
double ProcessCpuMilliseconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

extern "C" {
uint32_t __real__Z16PlatGetTickCountv();
int __real__Z18PlatGetDeviceStateP15PlatInputDevicejPv(PlatInputDevice* device, uint32_t bytes, void* out);

uint32_t __wrap__Z16PlatGetTickCountv()
{
    // Kept across calls and moved by tickStep on every read, so with tickStep 33 the reads return
    // 33, 66, 99; with tickStep 0 it stays put and the real tick count is returned instead.
    static uint32_t steppedTick;
    const Clock::time_point now = Clock::now();
    steppedTick += tickStep;
    const uint32_t tick = tickStep != 0 ? steppedTick : __real__Z16PlatGetTickCountv();
    // Only the first read after ticksThisFrame is cleared marks the frame's start, and only the
    // second marks the end of its work; every later read just moves lastTickRead.
    if (measuring) {
        if (ticksThisFrame == 0) {
            frameStart = now;
            frameStartTick = tick;
            frameStartCpu = ProcessCpuMilliseconds();
        }
        if (ticksThisFrame == 1) {
            workEnd = now;
            workEndCpu = ProcessCpuMilliseconds();
        }
        lastTickRead = now;
        ++ticksThisFrame;
    }
    return tick;
}

int __wrap__Z18PlatGetDeviceStateP15PlatInputDevicejPv(PlatInputDevice* device, uint32_t bytes, void* out)
{
    const int result = __real__Z18PlatGetDeviceStateP15PlatInputDevicejPv(device, bytes, out);
    // Scripted keys are merged only into a successful read of exactly 256 bytes, the size of
    // scriptedKeys; reads of any other size pass through untouched.
    if (result == PLAT_INPUT_OK && bytes == sizeof scriptedKeys) {
        uint8_t* keys = static_cast<uint8_t*>(out);
        for (unsigned i = 0; i < sizeof scriptedKeys; ++i)
            keys[i] |= scriptedKeys[i];
    }
    return result;
}
}

int StartRealGame()
{
    if (PlatStartSystem() != 0)
        return 1;
    appInstance = PlatModuleInstance();
    showCommand = PLAT_SW_SHOWNORMAL;
    if (InitInput(appInstance) != 0)
        return 1;
    InitClipper();
    BuildTrigTables();
    if (LoadGameData() != 0)
        return 1;
    if (InitDisplay(640, 480) != 0)
        return 1;
    renderBackend.clearColour(0.0f, 0.0f, 0.0f);
    InitSound(gameWindow);
    LoadSounds();
    return 0;
}

void TakeOneMessage()
{
    PlatMessage message;
    // At most one message is taken per call; when none is waiting, nothing is dispatched.
    if (PlatPeekMessage(&message)) {
        PlatTranslateMessage(&message);
        PlatDispatchMessage(&message);
    }
}
