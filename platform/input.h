// Platform contract, input devices: the system keyboard and mouse as polled snapshots.
#pragma once

#include <cstdint>

#include "platform/window.h"

struct PlatInputSystem;
struct PlatInputDevice;

// Input devices: polled snapshots.
enum PlatInputDeviceKind {
    PLAT_DEVICE_KEYBOARD = 0,
    PLAT_DEVICE_MOUSE = 1
};

enum PlatCooperativeLevel {
    PLAT_DISCL_NONEXCLUSIVE = 0x02,
    PLAT_DISCL_BACKGROUND = 0x08
};

enum PlatDataFormat {
    PLAT_FORMAT_KEYBOARD = 0,  // 256 key bytes indexed by key code (PC set-1 scan codes, extended keys 0x80 and up)
    PLAT_FORMAT_MOUSE = 1      // three signed 32-bit relative axes, then four button bytes (16 bytes)
};

// Results of input operations: 0 is success, negative values are failures.
enum PlatInputResult {
    PLAT_INPUT_OK = 0,
    PLAT_INPUT_LOST = -2147024866,         // 0x8007001E: the device's input was lost and it must be acquired again
    PLAT_INPUT_NOT_ACQUIRED = -2147024884, // 0x8007000C
    PLAT_INPUT_FAILED = -2147467259        // 0x80004005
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
