// The input devices on SDL: keyboard snapshots by PC key code, relative mouse snapshots, and the gamepads through
// SDL's game-controller API.
#include <SDL.h>

#include <vector>

#include "platform/failure.h"
#include "platform/handles.h"
#include "platform/input.h"
#include "platform/window.h"

// The keyboard and mouse read SDL's state directly; the system keeps the game controllers it has opened.
struct PlatInputSystem {
    bool gamepads;  // SDL's game-controller subsystem is running
    // The game controllers opened by FollowControllers, in the order they were opened; each is
    // closed when it is found detached or when the system is released.
    std::vector<SDL_GameController*> controllers;
};

// SDL's positional scancodes and the PC set-1 scan codes that name the same keys (a key sent with the E0 prefix
// has the code 0x80 above its second byte).
struct KeyCode {
    SDL_Scancode scancode;
    // The index into the 256-entry keys array that PlatReadSystemKeyboard fills.
    uint8_t code;
};

// PlatReadSystemKeyboard walks this whole table on every read. Some codes appear twice (backslash
// and non-US hash, mute and audio mute, home and WWW), so either key sets the same entry. A code
// that is listed nowhere is never set.
static const KeyCode keyCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_EQUALS, 0x59},
    {SDL_SCANCODE_F13, 0x64},
    {SDL_SCANCODE_F14, 0x65},
    {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_F16, 0x67},
    {SDL_SCANCODE_F17, 0x68},
    {SDL_SCANCODE_F18, 0x69},
    {SDL_SCANCODE_F19, 0x6A},
    {SDL_SCANCODE_F20, 0x6B},
    {SDL_SCANCODE_F21, 0x6C},
    {SDL_SCANCODE_F22, 0x6D},
    {SDL_SCANCODE_F23, 0x6E},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_F24, 0x76},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
    {SDL_SCANCODE_KP_COMMA, 0x7E},
    // Extended keys.
    {SDL_SCANCODE_AUDIOPREV, 0x90},
    {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_AUDIOMUTE, 0xA0},
    {SDL_SCANCODE_CALCULATOR, 0xA1},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2},
    {SDL_SCANCODE_AUDIOSTOP, 0xA4},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xB0},
    {SDL_SCANCODE_AC_HOME, 0xB2},
    {SDL_SCANCODE_WWW, 0xB2},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE},
    {SDL_SCANCODE_SLEEP, 0xDF},
    {SDL_SCANCODE_AC_SEARCH, 0xE5},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xE6},
    {SDL_SCANCODE_AC_REFRESH, 0xE7},
    {SDL_SCANCODE_AC_STOP, 0xE8},
    {SDL_SCANCODE_AC_FORWARD, 0xE9},
    {SDL_SCANCODE_AC_BACK, 0xEA},
    {SDL_SCANCODE_COMPUTER, 0xEB},
    {SDL_SCANCODE_MAIL, 0xEC},
    {SDL_SCANCODE_MEDIASELECT, 0xED},
};

// Both parameters go unused. This returns nullptr only when SDL's video subsystem is not running.
// If the game-controller subsystem fails to start, it still returns a system, with gamepads false.
PlatInputSystem* PlatCreateInputSystem(PlatInstance*, uint32_t)
{
    // The devices read SDL's keyboard and mouse state, which needs its video subsystem.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        RecordFailure("cannot open the input devices", nullptr, "SDL's video subsystem is not running");
        return nullptr;
    }
    // Value-initialised: gamepads is false and controllers is empty until the next lines.
    PlatInputSystem* system = new PlatInputSystem{};
    // Pads are an extra: without SDL's game-controller subsystem the game plays with the keyboard and mouse. SDL
    // reads its mapping database, and the player's own mappings in SDL_GAMECONTROLLERCONFIG, as it starts.
    system->gamepads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (system->gamepads) {
        // The pads are polled like the keyboard: their events would only fill the message queue. SDL then updates
        // them when asked (PlatReadGamepads) instead of on every pump.
        SDL_GameControllerEventState(SDL_IGNORE);
        // Joystick events are switched off as well, since game controllers are built on joysticks.
        SDL_JoystickEventState(SDL_IGNORE);
    }
    return system;
}

// A null system is accepted and does nothing.
void PlatReleaseInputSystem(PlatInputSystem* system)
{
    if (system == nullptr)
        return;
    // The controllers are closed while their subsystem is still running, before it is shut down
    // below.
    for (SDL_GameController* controller : system->controllers)
        SDL_GameControllerClose(controller);
    // The subsystem is quit only if its start succeeded, which keeps SDL's count of subsystem
    // starts balanced.
    if (system->gamepads)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    delete system;
}

// Throws away the motion gathered so far, so that the next PlatReadSystemMouse reports only motion
// made after this call.
void PlatForgetMouseMotion()
{
    // Pending motion events are pumped in first, so that they are discarded as well and do not
    // leak into the next read.
    SDL_PumpEvents();
    SDL_GetRelativeMouseState(nullptr, nullptr);
}

// Entries are only ever set to 0x80 and never cleared. A key that is up keeps whatever value the
// caller left in its entry.
void PlatReadSystemKeyboard(uint8_t keys[256])
{
    // SDL's keyboard state changes only when events are pumped.
    SDL_PumpEvents();
    int count = 0;
    const Uint8* down = SDL_GetKeyboardState(&count);
    // The check against count skips any scancode past the end of the array that SDL returned.
    for (const KeyCode& key : keyCodes)
        if (key.scancode < count && down[key.scancode])
            keys[key.code] = 0x80;
}

// Reports the motion since the previous read, or since PlatForgetMouseMotion. Buttons come in the
// order left, right, middle, first extra button, each 0x80 when down and 0 when up.
void PlatReadSystemMouse(int32_t* x, int32_t* y, uint8_t buttons[4])
{
    SDL_PumpEvents();
    int motionX = 0;
    int motionY = 0;
    // Reading the relative state also resets SDL's accumulated motion, which is what makes each
    // read relative to the last one.
    Uint32 down = SDL_GetRelativeMouseState(&motionX, &motionY);
    *x = motionX;
    *y = motionY;
    // The mask array is in the same order as buttons. For example, with only the right button
    // down, buttons becomes {0, 0x80, 0, 0}.
    static const Uint32 buttonMasks[4] = {SDL_BUTTON_LMASK, SDL_BUTTON_RMASK, SDL_BUTTON_MMASK, SDL_BUTTON_X1MASK};
    for (int i = 0; i < 4; i++)
        buttons[i] = (down & buttonMasks[i]) != 0 ? 0x80 : 0;
}

// Opens every game controller plugged in since the last read, and closes those that have gone.
static void FollowControllers(PlatInputSystem* system)
{
    std::vector<SDL_GameController*>& open = system->controllers;
    // The index moves on only when a controller is kept, because erase shifts the next entry into
    // position i.
    for (size_t i = 0; i < open.size();) {
        if (SDL_GameControllerGetAttached(open[i])) {
            ++i;
        } else {
            SDL_GameControllerClose(open[i]);
            // The cast gives the iterator offset a signed type.
            open.erase(open.begin() + static_cast<long>(i));
        }
    }
    // Device indexes cover every joystick, including those SDL has no controller mapping for; the
    // next check skips those.
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (!SDL_IsGameController(index))
            continue;
        // The instance id stays the same for as long as the device is connected, whereas the
        // device index can change. The id is therefore what matches a device to a controller that
        // is already open.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        bool known = false;
        // A linear scan over the open controllers, which are expected to be few.
        for (SDL_GameController* controller : open)
            known = known || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == id;
        if (!known)
            if (SDL_GameController* controller = SDL_GameControllerOpen(index))
                open.push_back(controller);
    }
}

// Fills at most capacity pads, in the order the controllers were opened, and returns how many it
// filled. It returns 0 if the subsystem is off, if system or pads is null, or if capacity is zero
// or below.
int PlatReadGamepads(PlatInputSystem* system, PlatGamepad* pads, int capacity)
{
    if (system == nullptr || !system->gamepads || pads == nullptr)
        return 0;
    // With events ignored, this call is what refreshes the controllers' state before
    // FollowControllers and the reads below.
    SDL_GameControllerUpdate();
    FollowControllers(system);
    // SDL's buttons and axes in the order of the contract's.
    static const SDL_GameControllerButton BUTTONS[PLAT_PAD_BUTTON_COUNT] = {
        SDL_CONTROLLER_BUTTON_A,
        SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_GUIDE,
        SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_DPAD_UP,
        SDL_CONTROLLER_BUTTON_DPAD_DOWN,
        SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    };
    // Axis i of a pad comes from AXES[i]. The six entries are the left stick X and Y, the right
    // stick X and Y, then the left and right triggers.
    static const SDL_GameControllerAxis AXES[PLAT_PAD_AXIS_COUNT] = {
        SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
        SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
    };
    int count = 0;
    for (SDL_GameController* controller : system->controllers) {
        // Controllers beyond capacity are not read at all this time.
        if (count >= capacity)
            break;
        PlatGamepad& pad = pads[count++];
        // The pad is reset so that buttons starts at zero before bits are ORed in.
        pad = PlatGamepad{};
        // The pad's id is the joystick instance id, so it stays the same from one read to the next
        // while the pad is connected.
        pad.id = static_cast<uint32_t>(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)));
        // Bit i reflects BUTTONS[i]. For example, holding B and Start sets bits 1 and 6, giving
        // buttons = 0x42.
        for (int button = 0; button < PLAT_PAD_BUTTON_COUNT; ++button)
            if (SDL_GameControllerGetButton(controller, BUTTONS[button]))
                pad.buttons |= 1u << button;
        // SDL's sticks and triggers have the contract's ranges already: down and right positive, triggers 0 up.
        for (int axis = 0; axis < PLAT_PAD_AXIS_COUNT; ++axis)
            pad.axes[axis] = SDL_GameControllerGetAxis(controller, AXES[axis]);
    }
    return count;
}
