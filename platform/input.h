// Platform contract, input devices: the system keyboard and mouse as polled snapshots, and the connected gamepads.
#pragma once

#include <cstdint>

#include "platform/window.h"

struct PlatInputSystem;
struct PlatInputDevice;

// Input devices: polled snapshots.
enum PlatInputDeviceKind { PLAT_DEVICE_KEYBOARD = 0, PLAT_DEVICE_MOUSE = 1 };

enum PlatCooperativeLevel { PLAT_DISCL_NONEXCLUSIVE = 0x02, PLAT_DISCL_BACKGROUND = 0x08 };

enum PlatDataFormat {
    PLAT_FORMAT_KEYBOARD = 0,  // 256 key bytes indexed by key code (PC set-1 scan codes, extended keys 0x80 and up)
    PLAT_FORMAT_MOUSE = 1      // three signed 32-bit relative axes, then four button bytes (16 bytes)
};

// Results of input operations: 0 is success, negative values are failures.
enum PlatInputResult {
    PLAT_INPUT_OK = 0,
    PLAT_INPUT_LOST = -2147024866,          // 0x8007001E: the device's input was lost and it must be acquired again
    PLAT_INPUT_NOT_ACQUIRED = -2147024884,  // 0x8007000C
    PLAT_INPUT_FAILED = -2147467259         // 0x80004005
};

// Creates the input system for a given interface version; none on failure.
PlatInputSystem* PlatCreateInputSystem(PlatInstance* instance, uint32_t version);
void PlatReleaseInputSystem(PlatInputSystem* system);
// Creates the system keyboard or mouse (PlatInputDeviceKind); none on failure.
PlatInputDevice* PlatCreateInputDevice(PlatInputSystem* system, int kind);
void PlatReleaseInputDevice(PlatInputDevice* device);
int PlatSetCooperativeLevel(PlatInputDevice* device, PlatWindow* window, uint32_t flags);
int PlatSetDataFormat(PlatInputDevice* device, int format);
int PlatAcquire(PlatInputDevice* device);
int PlatUnacquire(PlatInputDevice* device);
// Reads the device's state in its data format into out (bytes long). A mouse reports motion since its previous read.
int PlatGetDeviceState(PlatInputDevice* device, uint32_t bytes, void* out);

// Gamepads, in the standard controller layout: each read reports every pad connected now.
enum PlatGamepadButton {
    PLAT_PAD_SOUTH,  // A / cross
    PLAT_PAD_EAST,   // B / circle
    PLAT_PAD_WEST,   // X / square
    PLAT_PAD_NORTH,  // Y / triangle
    PLAT_PAD_BACK,
    PLAT_PAD_GUIDE,
    PLAT_PAD_START,
    PLAT_PAD_LEFT_STICK,  // the stick pressed in
    PLAT_PAD_RIGHT_STICK,
    PLAT_PAD_LEFT_SHOULDER,
    PLAT_PAD_RIGHT_SHOULDER,
    PLAT_PAD_DPAD_UP,
    PLAT_PAD_DPAD_DOWN,
    PLAT_PAD_DPAD_LEFT,
    PLAT_PAD_DPAD_RIGHT,
    PLAT_PAD_BUTTON_COUNT
};

enum PlatGamepadAxis {
    PLAT_PAD_LEFT_X,  // sticks: -32768..32767, right and down positive
    PLAT_PAD_LEFT_Y,
    PLAT_PAD_RIGHT_X,
    PLAT_PAD_RIGHT_Y,
    PLAT_PAD_LEFT_TRIGGER,  // triggers: 0 (at rest)..32767 (fully pressed)
    PLAT_PAD_RIGHT_TRIGGER,
    PLAT_PAD_AXIS_COUNT
};

// One connected pad's state.
struct PlatGamepad {
    uint32_t id;       // the same for as long as the pad stays connected
    uint32_t buttons;  // bit (1 << PlatGamepadButton) set while the button is down
    int16_t axes[PLAT_PAD_AXIS_COUNT];
};

// At most this many pads are read at once.
constexpr int PLAT_MAX_GAMEPADS = 8;

// Reads the pads connected now into pads (at most capacity of them) and returns how many it wrote. Pads are found
// as they are plugged in; a system without pads, or without gamepad support, reports none.
int PlatReadGamepads(PlatInputSystem* system, PlatGamepad* pads, int capacity);
