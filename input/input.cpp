// The keyboard and mouse devices: opening them, the per-frame snapshots and their release. Each keyboard snapshot
// is the physical keys and the pads mapped through the player's bindings.
#include "input/input.h"

#include <cstring>

#include "input/controls.h"
#include "platform/failure.h"
#include "platform/input.h"
#include "platform/system.h"

PlatInputSystem* directInput;
PlatInputDevice* keyboardDevice;
PlatInputDevice* mouseDevice;
uint8_t keyboardState[256];
MouseState mouseState;
void (*inputReadHook)();
uint8_t livePauseKey;

// The pads' presses carried from one poll to the next.
static PadTracker padTracker;

static_assert(sizeof(MouseState) == 16, "the mouse snapshot is three axes and four buttons");

static const uint32_t INPUT_VERSION = 0x0500;
static const uint32_t SHARED_BACKGROUND = PLAT_DISCL_NONEXCLUSIVE | PLAT_DISCL_BACKGROUND;
static const char* const NO_INPUT = "cannot open the input devices";

// Creates one device and makes it ready for polling: background, shared with other programs, standard format.
// The acquisition is left to the caller, whose result decides.
// Returns 0 on success, 1 on failure (the device, once created, stays in *device for ReleaseInput).
static int OpenDevice(int kind, int format, PlatInputDevice** device)
{
    const char* name = kind == PLAT_DEVICE_KEYBOARD ? "keyboard" : "mouse";
    *device = PlatCreateInputDevice(directInput, kind);
    if (*device == nullptr) {
        RecordFailure(NO_INPUT, name, "the device cannot be created");
        return 1;
    }
    // No window exists yet at start-up; background access needs none.
    if (PlatSetCooperativeLevel(*device, nullptr, SHARED_BACKGROUND) < 0) {
        RecordFailure(NO_INPUT, name, "shared background access was refused");
        return 1;
    }
    if (PlatSetDataFormat(*device, format) < 0) {
        RecordFailure(NO_INPUT, name, "its data format was refused");
        return 1;
    }
    return 0;
}

// Acquires an opened device; returns 0 on success, 1 on failure.
static int AcquireDevice(PlatInputDevice* device, const char* name)
{
    if (PlatAcquire(device) >= 0)
        return 0;
    RecordFailure(NO_INPUT, name, "the device cannot be acquired");
    return 1;
}

int InitInput(PlatInstance* instance)
{
    PlatAtExit(ReleaseInput);
    directInput = PlatCreateInputSystem(instance, INPUT_VERSION);
    if (directInput == nullptr) {
        RecordFailure(NO_INPUT, nullptr, "the input system cannot be created");
        return 1;
    }
    if (OpenDevice(PLAT_DEVICE_KEYBOARD, PLAT_FORMAT_KEYBOARD, &keyboardDevice) != 0)
        return 1;
    if (AcquireDevice(keyboardDevice, "keyboard") != 0)
        return 1;
    if (OpenDevice(PLAT_DEVICE_MOUSE, PLAT_FORMAT_MOUSE, &mouseDevice) != 0)
        return 1;
    if (AcquireDevice(mouseDevice, "mouse") != 0)
        return 1;
    return 0;
}

// Reads both devices into the given snapshots, and notes the pause action's key as the player holds it.
static int ReadDevices(uint8_t keyboard[256], MouseState* mouseOut)
{
    // Each read goes to a scratch copy first: a snapshot changes only when its read succeeds.
    if (keyboardDevice != nullptr) {
        uint8_t keys[256];
        int result = PlatGetDeviceState(keyboardDevice, sizeof keys, keys);
        while (result == PLAT_INPUT_LOST) {
            if (PlatAcquire(keyboardDevice) < 0)
                return 1;
            result = PlatGetDeviceState(keyboardDevice, sizeof keys, keys);
        }
        // Any other failure leaves the keyboard snapshot as it was and goes on to the mouse. The pads are read
        // with the keys, and both become the game's keys together.
        if (result >= 0) {
            PlatGamepad pads[PLAT_MAX_GAMEPADS];
            int padCount = PlatReadGamepads(directInput, pads, PLAT_MAX_GAMEPADS);
            MapControls(bindings, keys, pads, padCount, &padTracker, keyboard);
            livePauseKey = keyboard[DIK_PAUSE];
        }
    }
    if (mouseDevice != nullptr) {
        MouseState mouse;
        if (PlatGetDeviceState(mouseDevice, sizeof mouse, &mouse) < 0)
            return 1;
        *mouseOut = mouse;
    }
    return 0;
}

int PollInput()
{
    int result = ReadDevices(keyboardState, &mouseState);
    if (inputReadHook)
        inputReadHook();
    return result;
}

int PeekInput()
{
    uint8_t keys[256];
    std::memcpy(keys, keyboardState, sizeof keys);
    MouseState mouse;
    return ReadDevices(keys, &mouse);
}

void ReleaseInput()
{
    if (keyboardDevice != nullptr) {
        PlatUnacquire(keyboardDevice);
        PlatReleaseInputDevice(keyboardDevice);
        keyboardDevice = nullptr;
    }
    if (mouseDevice != nullptr) {
        PlatUnacquire(mouseDevice);
        PlatReleaseInputDevice(mouseDevice);
        mouseDevice = nullptr;
    }
    if (directInput != nullptr) {
        PlatReleaseInputSystem(directInput);
        directInput = nullptr;
    }
    padTracker = PadTracker{};
    livePauseKey = 0;
}
