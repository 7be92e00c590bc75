// The input devices through DirectInput 8: the system keyboard and mouse in their standard formats, polled; and the
// gamepads through XInput, loaded at run time.
#include "platform/win32/window.h"

#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>
#include <xinput.h>

#include <initializer_list>

#include "platform/failure.h"
#include "platform/input.h"

// XInput's state call, as the loaded library has it.
typedef DWORD(WINAPI* XInputGetStateCall)(DWORD, XINPUT_STATE*);

struct PlatInputSystem {
    IDirectInput8A* directInput;
    XInputGetStateCall getState;  // none when the system has no XInput: the game plays without pads
};

// XInput comes with Windows 8 and later as xinput1_4.dll, and with Windows Vista and 7 as xinput9_1_0.dll. It is
// loaded once and stays loaded until the process ends: XInput may run a thread of its own inside the library (Wine's
// does, to follow devices), and unloading the library under that thread crashed the game on its way out.
static XInputGetStateCall LoadXInput()
{
    static bool tried = false;
    static XInputGetStateCall getState = nullptr;
    if (tried)
        return getState;
    tried = true;
    for (const char* library : {"xinput1_4.dll", "xinput9_1_0.dll"}) {
        HMODULE xinput = LoadLibraryA(library);
        if (xinput == nullptr)
            continue;
        FARPROC call = GetProcAddress(xinput, "XInputGetState");
        getState = reinterpret_cast<XInputGetStateCall>(reinterpret_cast<void*>(call));
        if (getState != nullptr)
            return getState;
        FreeLibrary(xinput);
    }
    return nullptr;
}

struct PlatInputDevice {
    IDirectInputDevice8A* device;
    int kind;
};

PlatInputSystem* PlatCreateInputSystem(PlatInstance* instance, uint32_t version)
{
    // DirectInput 8 serves every earlier interface version's keyboard and mouse formats unchanged.
    if (version > DIRECTINPUT_VERSION)
        return nullptr;
    HINSTANCE module = instance ? reinterpret_cast<HINSTANCE>(instance) : GetModuleHandleA(nullptr);
    IDirectInput8A* directInput = nullptr;
    HRESULT result = DirectInput8Create(module, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                        reinterpret_cast<void**>(&directInput), nullptr);
    if (FAILED(result) || !directInput) {
        RecordFailure("cannot open the input devices", "DirectInput", "the system has no DirectInput 8");
        return nullptr;
    }
    return new PlatInputSystem{directInput, LoadXInput()};
}

void PlatReleaseInputSystem(PlatInputSystem* system)
{
    if (!system)
        return;
    system->directInput->Release();
    delete system;
}

PlatInputDevice* PlatCreateInputDevice(PlatInputSystem* system, int kind)
{
    if (!system || (kind != PLAT_DEVICE_KEYBOARD && kind != PLAT_DEVICE_MOUSE))
        return nullptr;
    IDirectInputDevice8A* device = nullptr;
    const GUID& which = kind == PLAT_DEVICE_KEYBOARD ? GUID_SysKeyboard : GUID_SysMouse;
    if (FAILED(system->directInput->CreateDevice(which, &device, nullptr)) || !device) {
        RecordFailure("cannot open the input device", kind == PLAT_DEVICE_KEYBOARD ? "keyboard" : "mouse",
                      "DirectInput refused it");
        return nullptr;
    }
    return new PlatInputDevice{device, kind};
}

void PlatReleaseInputDevice(PlatInputDevice* device)
{
    if (!device)
        return;
    device->device->Release();
    delete device;
}

int PlatSetCooperativeLevel(PlatInputDevice* device, PlatWindow* window, uint32_t flags)
{
    if (!device)
        return PLAT_INPUT_FAILED;
    return static_cast<int>(device->device->SetCooperativeLevel(Win32WindowHandle(window), flags));
}

int PlatSetDataFormat(PlatInputDevice* device, int format)
{
    if (!device)
        return PLAT_INPUT_FAILED;
    if (format == PLAT_FORMAT_KEYBOARD)
        return static_cast<int>(device->device->SetDataFormat(&c_dfDIKeyboard));
    if (format == PLAT_FORMAT_MOUSE)
        return static_cast<int>(device->device->SetDataFormat(&c_dfDIMouse));
    return PLAT_INPUT_FAILED;
}

int PlatAcquire(PlatInputDevice* device)
{
    return device ? static_cast<int>(device->device->Acquire()) : PLAT_INPUT_FAILED;
}

int PlatUnacquire(PlatInputDevice* device)
{
    return device ? static_cast<int>(device->device->Unacquire()) : PLAT_INPUT_FAILED;
}

int PlatGetDeviceState(PlatInputDevice* device, uint32_t bytes, void* out)
{
    if (!device || !out)
        return PLAT_INPUT_FAILED;
    return static_cast<int>(device->device->GetDeviceState(bytes, out));
}

// XInput's sticks count up as they are pushed up; the contract's count up downwards.
static int16_t Downwards(SHORT up)
{
    return static_cast<int16_t>(up == -32768 ? 32767 : -up);
}

// XInput's triggers run 0..255; the contract's 0..32767.
static int16_t Trigger(BYTE value)
{
    return static_cast<int16_t>(value * 32767 / 255);
}

int PlatReadGamepads(PlatInputSystem* system, PlatGamepad* pads, int capacity)
{
    if (system == nullptr || system->getState == nullptr || pads == nullptr)
        return 0;
    // XInput's buttons in the order of the contract's.
    static const WORD BUTTONS[PLAT_PAD_BUTTON_COUNT] = {
        XINPUT_GAMEPAD_A,
        XINPUT_GAMEPAD_B,
        XINPUT_GAMEPAD_X,
        XINPUT_GAMEPAD_Y,
        XINPUT_GAMEPAD_BACK,
        0,  // XInput does not report the guide button
        XINPUT_GAMEPAD_START,
        XINPUT_GAMEPAD_LEFT_THUMB,
        XINPUT_GAMEPAD_RIGHT_THUMB,
        XINPUT_GAMEPAD_LEFT_SHOULDER,
        XINPUT_GAMEPAD_RIGHT_SHOULDER,
        XINPUT_GAMEPAD_DPAD_UP,
        XINPUT_GAMEPAD_DPAD_DOWN,
        XINPUT_GAMEPAD_DPAD_LEFT,
        XINPUT_GAMEPAD_DPAD_RIGHT,
    };
    int count = 0;
    // XInput serves four pads, each in its own slot; the slot is the pad's id while it stays connected.
    for (DWORD slot = 0; slot < XUSER_MAX_COUNT && count < capacity; ++slot) {
        XINPUT_STATE state;
        if (system->getState(slot, &state) != ERROR_SUCCESS)
            continue;
        const XINPUT_GAMEPAD& in = state.Gamepad;
        PlatGamepad& pad = pads[count++];
        pad = PlatGamepad{};
        pad.id = slot;
        for (int button = 0; button < PLAT_PAD_BUTTON_COUNT; ++button)
            if (BUTTONS[button] != 0 && (in.wButtons & BUTTONS[button]) != 0)
                pad.buttons |= 1u << button;
        pad.axes[PLAT_PAD_LEFT_X] = in.sThumbLX;
        pad.axes[PLAT_PAD_LEFT_Y] = Downwards(in.sThumbLY);
        pad.axes[PLAT_PAD_RIGHT_X] = in.sThumbRX;
        pad.axes[PLAT_PAD_RIGHT_Y] = Downwards(in.sThumbRY);
        pad.axes[PLAT_PAD_LEFT_TRIGGER] = Trigger(in.bLeftTrigger);
        pad.axes[PLAT_PAD_RIGHT_TRIGGER] = Trigger(in.bRightTrigger);
    }
    return count;
}
