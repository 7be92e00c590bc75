// Demos at run time, their passes: the input reads a recording keeps and a playback answers, and the count of passes
// and game frames with their times.
#include <cstring>

#include "game/frame.h"
#include "game/screen.h"
#include "input/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/demo.h"

namespace {

bool SameInput(const DemoInput& a, const DemoInput& b)
{
    return std::memcmp(a.keys, b.keys, sizeof a.keys) == 0 && a.lX == b.lX && a.buttons == b.buttons;
}

// The input that the snapshots hold now.
DemoInput SnapshotInput()
{
    DemoInput input = {};
    for (int key = 0; key < 256; ++key)
        if (keyboardState[key] & INPUT_DOWN)
            input.keys[key / 8] |= static_cast<uint8_t>(1u << (key % 8));
    input.lX = mouseState.lX;
    for (int button = 0; button < 4; ++button)
        if (mouseState.rgbButtons[button] & INPUT_DOWN)
            input.buttons |= static_cast<uint8_t>(1u << button);
    return input;
}

// A recording keeps what each read returned.
void RecordRead()
{
    demo.current = SnapshotInput();
    demo.readThisPass = 1;
}

// A playback answers the read from the current record; of the live input only F12 counts, and ends the playback.
void ReplayRead()
{
    if (keyboardState[DIK_F12] & INPUT_DOWN)
        PlatPostQuitMessage(0);
    const DemoInput& input = demo.recording.runs[demo.run].input;
    for (int key = 0; key < 256; ++key)
        keyboardState[key] = (input.keys[key / 8] >> (key % 8)) & 1 ? INPUT_DOWN : 0;
    mouseState = MouseState{};
    mouseState.lX = input.lX;
    for (int button = 0; button < 4; ++button)
        mouseState.rgbButtons[button] = (input.buttons >> button) & 1 ? INPUT_DOWN : 0;
}

void AppendRun(const DemoInput& input)
{
    std::vector<DemoRun>& runs = demo.recording.runs;
    if (!runs.empty() && SameInput(runs.back().input, input))
        ++runs.back().count;
    else
        runs.push_back(DemoRun{1, input});
}

}  // namespace

void HookDemoInput()
{
    inputReadHook = demo.mode == DEMO_RECORD ? RecordRead : ReplayRead;
}

int DemoPassBegins()
{
    if (demo.mode == DEMO_OFF)
        return 1;
    if (demo.mode == DEMO_RECORD) {
        demo.readThisPass = 0;
    } else {
        if (demo.passes > 0 && ++demo.used == demo.recording.runs[demo.run].count) {
            ++demo.run;
            demo.used = 0;
        }
        if (demo.run == demo.recording.runs.size()) {
            PlatPostQuitMessage(0);
            return 0;
        }
    }
    if (demo.passes == 0)
        demo.startTicks = PlatGetTickCount();
    ++demo.passes;
    if (screenRoutine == GameFrame)
        ++demo.gameFrames;
    return 1;
}

void DemoPassEnds()
{
    if (demo.mode == DEMO_RECORD) {
        // A pass that read nothing holds the previous keys and buttons, without motion.
        if (!demo.readThisPass) {
            demo.current = demo.previous;
            demo.current.lX = 0;
        }
        AppendRun(demo.current);
        demo.previous = demo.current;
    }
    if (demo.mode != DEMO_OFF)
        demo.endTicks = PlatGetTickCount();
}
