// The input devices through DirectInput 8: the system keyboard and mouse in their standard formats, polled.
#include "platform/win32/window.h"

#define DIRECTINPUT_VERSION 0x0800
#include <dinput.h>

#include "platform/failure.h"
#include "platform/input.h"

struct PlatInputSystem {
    IDirectInput8A* directInput;
};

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
    return new PlatInputSystem{directInput};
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
