// The input devices in a browser: keys by KeyboardEvent.code as PC key codes, the mouse's motion under Pointer Lock,
// and the pads of the Gamepad API in the standard layout.
#include <emscripten/html5.h>

#include <cstring>

#include "platform/handles.h"
#include "platform/input.h"
#include "platform/web/web.h"

// The devices read what the page's events left: the system holds nothing of its own.
struct PlatInputSystem {
    int unused;
};

namespace {

// KeyboardEvent.code, the key's position, and the PC set-1 scan code of that position (a key sent with the E0
// prefix has the code 0x80 above its second byte).
struct KeyCode {
    const char* code;
    uint8_t key;
};

const KeyCode KEY_CODES[] = {
    {"Escape", 0x01},
    {"Digit1", 0x02},
    {"Digit2", 0x03},
    {"Digit3", 0x04},
    {"Digit4", 0x05},
    {"Digit5", 0x06},
    {"Digit6", 0x07},
    {"Digit7", 0x08},
    {"Digit8", 0x09},
    {"Digit9", 0x0A},
    {"Digit0", 0x0B},
    {"Minus", 0x0C},
    {"Equal", 0x0D},
    {"Backspace", 0x0E},
    {"Tab", 0x0F},
    {"KeyQ", 0x10},
    {"KeyW", 0x11},
    {"KeyE", 0x12},
    {"KeyR", 0x13},
    {"KeyT", 0x14},
    {"KeyY", 0x15},
    {"KeyU", 0x16},
    {"KeyI", 0x17},
    {"KeyO", 0x18},
    {"KeyP", 0x19},
    {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},
    {"Enter", 0x1C},
    {"ControlLeft", 0x1D},
    {"KeyA", 0x1E},
    {"KeyS", 0x1F},
    {"KeyD", 0x20},
    {"KeyF", 0x21},
    {"KeyG", 0x22},
    {"KeyH", 0x23},
    {"KeyJ", 0x24},
    {"KeyK", 0x25},
    {"KeyL", 0x26},
    {"Semicolon", 0x27},
    {"Quote", 0x28},
    {"Backquote", 0x29},
    {"ShiftLeft", 0x2A},
    {"Backslash", 0x2B},
    {"KeyZ", 0x2C},
    {"KeyX", 0x2D},
    {"KeyC", 0x2E},
    {"KeyV", 0x2F},
    {"KeyB", 0x30},
    {"KeyN", 0x31},
    {"KeyM", 0x32},
    {"Comma", 0x33},
    {"Period", 0x34},
    {"Slash", 0x35},
    {"ShiftRight", 0x36},
    {"NumpadMultiply", 0x37},
    {"AltLeft", 0x38},
    {"Space", 0x39},
    {"CapsLock", 0x3A},
    {"F1", 0x3B},
    {"F2", 0x3C},
    {"F3", 0x3D},
    {"F4", 0x3E},
    {"F5", 0x3F},
    {"F6", 0x40},
    {"F7", 0x41},
    {"F8", 0x42},
    {"F9", 0x43},
    {"F10", 0x44},
    {"NumLock", 0x45},
    {"ScrollLock", 0x46},
    {"Numpad7", 0x47},
    {"Numpad8", 0x48},
    {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},
    {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F},
    {"Numpad2", 0x50},
    {"Numpad3", 0x51},
    {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},
    {"IntlBackslash", 0x56},
    {"F11", 0x57},
    {"F12", 0x58},
    {"NumpadEqual", 0x59},
    {"F13", 0x64},
    {"F14", 0x65},
    {"F15", 0x66},
    {"F16", 0x67},
    {"F17", 0x68},
    {"F18", 0x69},
    {"F19", 0x6A},
    {"F20", 0x6B},
    {"F21", 0x6C},
    {"F22", 0x6D},
    {"F23", 0x6E},
    {"KanaMode", 0x70},
    {"IntlRo", 0x73},
    {"F24", 0x76},
    {"Convert", 0x79},
    {"NonConvert", 0x7B},
    {"IntlYen", 0x7D},
    {"NumpadComma", 0x7E},
    // Extended keys.
    {"MediaTrackPrevious", 0x90},
    {"MediaTrackNext", 0x99},
    {"NumpadEnter", 0x9C},
    {"ControlRight", 0x9D},
    {"AudioVolumeMute", 0xA0},
    {"LaunchApp2", 0xA1},
    {"MediaPlayPause", 0xA2},
    {"MediaStop", 0xA4},
    {"AudioVolumeDown", 0xAE},
    {"AudioVolumeUp", 0xB0},
    {"BrowserHome", 0xB2},
    {"NumpadDivide", 0xB5},
    {"PrintScreen", 0xB7},
    {"AltRight", 0xB8},
    {"Pause", 0xC5},
    {"Home", 0xC7},
    {"ArrowUp", 0xC8},
    {"PageUp", 0xC9},
    {"ArrowLeft", 0xCB},
    {"ArrowRight", 0xCD},
    {"End", 0xCF},
    {"ArrowDown", 0xD0},
    {"PageDown", 0xD1},
    {"Insert", 0xD2},
    {"Delete", 0xD3},
    {"MetaLeft", 0xDB},
    {"MetaRight", 0xDC},
    {"ContextMenu", 0xDD},
    {"Power", 0xDE},
    {"Sleep", 0xDF},
    {"BrowserSearch", 0xE5},
    {"BrowserFavorites", 0xE6},
    {"BrowserRefresh", 0xE7},
    {"BrowserStop", 0xE8},
    {"BrowserForward", 0xE9},
    {"BrowserBack", 0xEA},
    {"LaunchApp1", 0xEB},
    {"LaunchMail", 0xEC},
    {"MediaSelect", 0xED},
};

// The keys the page keeps from the browser while the game has the focus: the game's own (F11 the light, F12 the
// end, Space and the digits) and the arrows, which would scroll the page.
const char* const KEPT_KEYS[] = {"F11", "F12", "Space", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"};

uint8_t keysDown[256];
int32_t motionX;
int32_t motionY;
uint8_t buttonsDown[4];

uint8_t KeyOfCode(const char* code)
{
    for (const KeyCode& key : KEY_CODES)
        if (std::strcmp(key.code, code) == 0)
            return key.key;
    return 0;
}

bool Kept(const char* code)
{
    if (std::strncmp(code, "Digit", 5) == 0)
        return true;
    for (const char* kept : KEPT_KEYS)
        if (std::strcmp(kept, code) == 0)
            return true;
    return false;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void*)
{
    uint8_t key = KeyOfCode(event->code);
    if (key != 0)
        keysDown[key] = type == EMSCRIPTEN_EVENT_KEYDOWN ? 0x80 : 0;
    return Kept(event->code) ? EM_TRUE : EM_FALSE;
}

// The button numbers of MouseEvent.button, in the order of the mouse format's bytes: left, right, middle, fourth.
const int BUTTON_OF_BYTE[4] = {0, 2, 1, 3};

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*)
{
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        // Motion counts only while the pointer is the game's: otherwise it is the player's way to the page.
        EmscriptenPointerlockChangeEvent lock;
        if (emscripten_get_pointerlock_status(&lock) == EMSCRIPTEN_RESULT_SUCCESS && lock.isActive) {
            motionX += static_cast<int32_t>(event->movementX);
            motionY += static_cast<int32_t>(event->movementY);
        }
        return EM_FALSE;
    }
    for (int i = 0; i < 4; ++i)
        if (event->button == BUTTON_OF_BYTE[i])
            buttonsDown[i] = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? 0x80 : 0;
    return EM_FALSE;
}

// A page that loses the focus hears no more key or button releases: nothing stays held.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*)
{
    std::memset(keysDown, 0, sizeof keysDown);
    std::memset(buttonsDown, 0, sizeof buttonsDown);
    return EM_FALSE;
}

void ListenToDevices()
{
    static bool listening = false;
    if (listening)
        return;
    listening = true;
    const char* page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(page, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(page, nullptr, EM_TRUE, OnKey);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousedown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnMouse);
    emscripten_set_blur_callback(page, nullptr, EM_TRUE, OnBlur);
}

}  // namespace

PlatInputSystem* PlatCreateInputSystem(PlatInstance*, uint32_t)
{
    ListenToDevices();
    return new PlatInputSystem{};
}

void PlatReleaseInputSystem(PlatInputSystem* system)
{
    delete system;
}

void PlatForgetMouseMotion()
{
    motionX = motionY = 0;
}

void PlatReadSystemKeyboard(uint8_t keys[256])
{
    std::memcpy(keys, keysDown, sizeof keysDown);
}

void PlatReadSystemMouse(int32_t* x, int32_t* y, uint8_t buttons[4])
{
    *x = motionX;
    *y = motionY;
    motionX = motionY = 0;
    std::memcpy(buttons, buttonsDown, sizeof buttonsDown);
}

namespace {

// The Gamepad API's standard layout: the button of each of the contract's buttons, and the analogue buttons that
// are the triggers.
const int STANDARD_BUTTONS[PLAT_PAD_BUTTON_COUNT] = {
    0,   // south
    1,   // east
    2,   // west
    3,   // north
    8,   // back (select)
    16,  // guide
    9,   // start
    10,  // left stick pressed
    11,  // right stick pressed
    4,   // left shoulder
    5,   // right shoulder
    12,  // d-pad up
    13,  // d-pad down
    14,  // d-pad left
    15,  // d-pad right
};
constexpr int STANDARD_LEFT_TRIGGER = 6;
constexpr int STANDARD_RIGHT_TRIGGER = 7;

int16_t Axis(double value)
{
    double scaled = value * 32767.0;
    return static_cast<int16_t>(scaled < -32768.0 ? -32768.0 : scaled > 32767.0 ? 32767.0 : scaled);
}

}  // namespace

int PlatReadGamepads(PlatInputSystem* system, PlatGamepad* pads, int capacity)
{
    if (system == nullptr || pads == nullptr || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS)
        return 0;
    int count = 0;
    const int connected = emscripten_get_num_gamepads();
    for (int index = 0; index < connected && count < capacity && count < PLAT_MAX_GAMEPADS; ++index) {
        EmscriptenGamepadEvent state;
        // Only a pad the browser maps to the standard layout has buttons where the game expects them.
        if (emscripten_get_gamepad_status(index, &state) != EMSCRIPTEN_RESULT_SUCCESS || !state.connected ||
            std::strcmp(state.mapping, "standard") != 0)
            continue;
        PlatGamepad& pad = pads[count++];
        pad = PlatGamepad{};
        pad.id = static_cast<uint32_t>(state.index);
        for (int button = 0; button < PLAT_PAD_BUTTON_COUNT; ++button)
            if (STANDARD_BUTTONS[button] < state.numButtons && state.digitalButton[STANDARD_BUTTONS[button]])
                pad.buttons |= 1u << button;
        for (int axis = PLAT_PAD_LEFT_X; axis <= PLAT_PAD_RIGHT_Y; ++axis)
            pad.axes[axis] = axis < state.numAxes ? Axis(state.axis[axis]) : 0;
        pad.axes[PLAT_PAD_LEFT_TRIGGER] =
            STANDARD_LEFT_TRIGGER < state.numButtons ? Axis(state.analogButton[STANDARD_LEFT_TRIGGER]) : 0;
        pad.axes[PLAT_PAD_RIGHT_TRIGGER] =
            STANDARD_RIGHT_TRIGGER < state.numButtons ? Axis(state.analogButton[STANDARD_RIGHT_TRIGGER]) : 0;
    }
    return count;
}
