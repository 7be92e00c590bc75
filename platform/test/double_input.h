// The double's input devices: scripted keyboard and mouse snapshots, scripted gamepads, scripted failures, recorded
// calls.
//
// What a test scripts:
//   - which creation fails:               dbl::failCreateInputSystem, dbl::keyboardScript.failCreate, ...
//   - the result of each set-up call:     dbl::keyboardScript.cooperativeResult / .formatResult (0 = success)
//   - the result of each acquisition:     dbl::keyboardScript.acquireResults, one per PlatAcquire, front first;
//                                         success once the queue is empty
//   - the result of each read:            dbl::keyboardScript.readResults, one per PlatGetDeviceState, front first;
//                                         success once the queue is empty (e.g. {PLAT_INPUT_LOST, PLAT_INPUT_LOST})
//   - what a successful read returns:     the next queued snapshot if one is waiting (each successful read takes one),
//                                         otherwise the held snapshot, returned again by every read.
//
// Whole games, one keyboard and mouse snapshot per frame (PollInput reads each device once per call):
//     dbl::ResetCore(); dbl::ResetInputDouble(); InitInput();
//     dbl::QueueFrame({DIK_9});                        // frame 1: key 9 down, mouse at rest
//     dbl::QueueFrame({DIK_9, DIK_1});                 // frame 2: keys 9 and 1 down
//     dbl::QueueFrame({}, dbl::Mouse(-8, 0, 0x80));    // frame 3: no key, mouse moved 8 left, button 0 down
//     dbl::HoldKeys({DIK_SPACE});                      // every later frame: Space down, mouse at rest
// Or set the arrays directly: dbl::heldKeys[DIK_F11] = 0x80; dbl::heldMouse.lX = 4; ...
//
// Gamepads: dbl::pads holds the pads connected now, each read returns them all (PlatReadGamepads is not logged):
//     dbl::pads = {dbl::Pad(7, {PLAT_PAD_SOUTH}, {{PLAT_PAD_LEFT_X, -20000}})};   // pad 7: south held, stick left
//
// What a test sees: the call log dbl::calls, one line per contract call:
//   "CreateInputSystem 0x500"             "ReleaseInputSystem"
//   "CreateInputDevice keyboard"          "ReleaseInputDevice keyboard"
//   "SetCooperativeLevel keyboard window=none flags=0xa"
//   "SetDataFormat keyboard keyboard"     (the format: keyboard, mouse or the number)
//   "Acquire keyboard"  "Unacquire keyboard"  "GetDeviceState keyboard 256"
// (mouse lines say "mouse"). A failed read scribbles 0xEE over the caller's buffer, since the contract promises
// nothing about it on failure: code that reads straight into its snapshot shows up. A read whose size does not match
// the device's data format fails with PLAT_INPUT_FAILED. Reads do not depend on acquisition: they report what the
// script says (InputDeviceAcquired tells what was acquired; a read reporting PLAT_INPUT_LOST unacquires).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/input.h"

namespace dbl {

struct InputDeviceScript {
    bool failCreate;        // PlatCreateInputDevice returns none
    int cooperativeResult;  // result of PlatSetCooperativeLevel
    int formatResult;       // result of PlatSetDataFormat
    std::deque<int> acquireResults;
    std::deque<int> readResults;
};

// The mouse snapshot as the mouse format lays it out: three relative axes, four button bytes.
struct MouseSnapshot {
    int32_t lX, lY, lZ;
    uint8_t buttons[4];
};
typedef std::array<uint8_t, 256> KeySnapshot;

extern bool failCreateInputSystem;
extern InputDeviceScript keyboardScript;
extern InputDeviceScript mouseScript;

extern KeySnapshot heldKeys;
extern MouseSnapshot heldMouse;
extern std::deque<KeySnapshot> queuedKeys;
extern std::deque<MouseSnapshot> queuedMouse;
// The pads connected now, as every PlatReadGamepads reports them.
extern std::vector<PlatGamepad> pads;

// A key snapshot with 0x80 at each code given, 0 elsewhere.
KeySnapshot Keys(std::initializer_list<int> down);
// A mouse snapshot; buttons are the four button bytes (0x80 = down).
MouseSnapshot Mouse(int32_t lX, int32_t lY = 0, uint8_t button0 = 0, uint8_t button1 = 0, uint8_t button2 = 0,
                    uint8_t button3 = 0, int32_t lZ = 0);
// Queues one frame: the keyboard snapshot of these keys and the mouse snapshot (at rest unless given).
void QueueFrame(std::initializer_list<int> keysDown, const MouseSnapshot& mouse = MouseSnapshot{});
// The held keyboard snapshot: these keys down, all others up.
void HoldKeys(std::initializer_list<int> keysDown);

// A pad with this id, these buttons (PlatGamepadButton) down and these axes (PlatGamepadAxis, value) moved from rest.
PlatGamepad Pad(uint32_t id, std::initializer_list<int> buttons = {},
                std::initializer_list<std::pair<int, int16_t>> axes = {});

// Whether a device of this kind (PlatInputDeviceKind) currently exists / is acquired, and how many input objects
// (system and devices) are alive.
bool InputDeviceExists(int kind);
bool InputDeviceAcquired(int kind);
int LiveInputObjects();

// Clears every input script, the held and queued snapshots, and frees the input objects still alive. A handle kept
// past that (or past its release) is stale: calls with it name the device "stale" in the log and fail.
void ResetInputDouble();

}  // namespace dbl
