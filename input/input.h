// The keyboard, mouse and gamepads, and the per-frame snapshots the game reads: the pads and the player's
// bindings show in the keyboard snapshot as the game's own keys.
#pragma once

#include <cstdint>

#include "platform/input.h"

// Key codes (PC set-1 scan codes) of the game's own keys.
enum {
    DIK_ESCAPE = 0x01,
    DIK_1 = 0x02,
    DIK_9 = 0x0A,
    DIK_0 = 0x0B,
    DIK_SPACE = 0x39,
    DIK_F11 = 0x57,
    DIK_F12 = 0x58,
    DIK_PAUSE = 0xC5  // the pause action's key
};

// Bit 7 of a key or button byte: the key or button is down. Control states hold this raw bit, 0 or 0x80.
constexpr uint8_t INPUT_DOWN = 0x80;

struct MouseState {
    int32_t lX, lY, lZ;
    uint8_t rgbButtons[4];
};

extern PlatInputSystem* directInput;
extern PlatInputDevice* keyboardDevice;
extern PlatInputDevice* mouseDevice;
extern uint8_t keyboardState[256];
extern MouseState mouseState;

// Runs at the end of every PollInput, with the snapshots as the read left them: a demo records or replaces them.
extern void (*inputReadHook)();

// The pause action's key as the latest read of the devices found it, before the read hook: the player's own pause
// input, which a demo's playback does not replace.
extern uint8_t livePauseKey;

int InitInput(PlatInstance* instance);
int PollInput();
// Reads the devices for a held game, which watches only its pause input: livePauseKey follows the keys, the pads'
// presses are followed as by PollInput, the mouse's motion is used up, and the snapshots and the read hook are left
// alone. Returns 0, or 1 when a device could not be read.
int PeekInput();
void ReleaseInput();
