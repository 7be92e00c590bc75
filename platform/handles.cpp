// Window classes, windows, device contexts and input devices as plain records, for the systems that have none.
#include "platform/handles.h"

#include <cstring>

namespace {

struct WindowClass {
    std::string name;
    PlatWindowProc windowProc;
};

std::vector<WindowClass> classes;

uint32_t FormatBytes(int format)
{
    return format == PLAT_FORMAT_KEYBOARD ? 256u : format == PLAT_FORMAT_MOUSE ? 16u : 0u;
}

}  // namespace

int PlatRegisterWindowClass(PlatInstance*, const char* className, PlatWindowProc windowProc)
{
    if (!className || !windowProc)
        return 1;
    for (WindowClass& known : classes)
        if (known.name == className) {
            known.windowProc = windowProc;
            return 0;
        }
    classes.push_back({className, windowProc});
    return 0;
}

PlatWindowProc PlatClassWindowProc(const char* className)
{
    if (!className)
        return nullptr;
    for (const WindowClass& known : classes)
        if (known.name == className)
            return known.windowProc;
    return nullptr;
}

void PlatTranslateMessage(const PlatMessage*)
{
    // Key presses never become messages (the game polls the keyboard): there is nothing to translate.
}

long PlatDispatchMessage(const PlatMessage* message)
{
    PlatWindowRecord* record = PlatRecordOf(message->window);
    if (!record || !record->windowProc)
        return 0;
    return record->windowProc(message->window, message);
}

long PlatDefaultWindowProc(PlatWindow*, const PlatMessage*)
{
    // Nothing the queue carries needs a default action: closing comes as PLAT_MSG_DESTROY where a system has it.
    return 0;
}

void PlatFillWindowRecord(PlatWindow* window, PlatWindowProc windowProc, const char* className, const char* title,
                          int width, int height)
{
    PlatWindowRecord* record = PlatRecordOf(window);
    record->windowProc = windowProc;
    record->className = className;
    record->title = title;
    record->width = width;
    record->height = height;
    record->deviceContext.window = window;
}

PlatWindow* PlatFindWindowIn(const std::vector<PlatWindow*>& windows, const char* className, const char* title)
{
    for (PlatWindow* window : windows) {
        const PlatWindowRecord* record = PlatRecordOf(window);
        if (record->className == className && record->title == title)
            return window;
    }
    return nullptr;
}

PlatDeviceContext* PlatHoldDeviceContext(PlatWindow* window)
{
    PlatDeviceContext* dc = &PlatRecordOf(window)->deviceContext;
    dc->held = 1;
    return dc;
}

int PlatReleaseDeviceContext(PlatWindow* window, PlatDeviceContext* dc)
{
    if (!window || !dc || dc->window != window || !dc->held)
        return 1;
    dc->held = 0;
    return 0;
}

int PlatChoosePixelFormat(PlatDeviceContext* dc, const PlatPixelFormat* request)
{
    // The drawable was made double-buffered with the deepest depth buffer the system gave: the closest there is.
    return dc && request ? PLAT_DRAWABLE_FORMAT : 0;
}

int PlatSetPixelFormat(PlatDeviceContext* dc, int format)
{
    if (!dc || format != PLAT_DRAWABLE_FORMAT)
        return 1;
    dc->pixelFormat = format;
    return 0;
}

bool PlatPixelFormatSet(const PlatDeviceContext* dc)
{
    return dc && dc->pixelFormat == PLAT_DRAWABLE_FORMAT;
}

PlatInputDevice* PlatCreateInputDevice(PlatInputSystem* system, int kind)
{
    if (system == nullptr || (kind != PLAT_DEVICE_KEYBOARD && kind != PLAT_DEVICE_MOUSE))
        return nullptr;
    return new PlatInputDevice{kind, false, -1, false};
}

void PlatReleaseInputDevice(PlatInputDevice* device)
{
    delete device;
}

int PlatSetCooperativeLevel(PlatInputDevice* device, PlatWindow*, uint32_t flags)
{
    // The system hands its keyboard and mouse state to every program and every window alike: shared background
    // access is the one level on offer, with or without a window.
    if (device == nullptr || device->acquired || flags != (PLAT_DISCL_NONEXCLUSIVE | PLAT_DISCL_BACKGROUND))
        return PLAT_INPUT_FAILED;
    device->levelSet = true;
    return PLAT_INPUT_OK;
}

int PlatSetDataFormat(PlatInputDevice* device, int format)
{
    if (device == nullptr || device->acquired)
        return PLAT_INPUT_FAILED;
    // Each device delivers its own standard format only.
    int own = device->kind == PLAT_DEVICE_KEYBOARD ? PLAT_FORMAT_KEYBOARD : PLAT_FORMAT_MOUSE;
    if (format != own)
        return PLAT_INPUT_FAILED;
    device->format = format;
    return PLAT_INPUT_OK;
}

int PlatAcquire(PlatInputDevice* device)
{
    // A device is acquired only once it is set up.
    if (device == nullptr || !device->levelSet || device->format < 0)
        return PLAT_INPUT_FAILED;
    if (device->acquired)
        return PLAT_INPUT_OK;
    if (device->kind == PLAT_DEVICE_MOUSE)
        PlatForgetMouseMotion();  // motion reported from now on
    device->acquired = true;
    return PLAT_INPUT_OK;
}

int PlatUnacquire(PlatInputDevice* device)
{
    if (device == nullptr)
        return PLAT_INPUT_FAILED;
    device->acquired = false;
    return PLAT_INPUT_OK;
}

int PlatGetDeviceState(PlatInputDevice* device, uint32_t bytes, void* out)
{
    if (device == nullptr || out == nullptr)
        return PLAT_INPUT_FAILED;
    if (!device->acquired)
        return PLAT_INPUT_NOT_ACQUIRED;
    if (bytes != FormatBytes(device->format))
        return PLAT_INPUT_FAILED;
    if (device->kind == PLAT_DEVICE_KEYBOARD) {
        uint8_t keys[256] = {};
        PlatReadSystemKeyboard(keys);
        std::memcpy(out, keys, sizeof keys);
        return PLAT_INPUT_OK;
    }
    struct {
        int32_t lX, lY, lZ;
        uint8_t buttons[4];
    } mouse = {0, 0, 0, {}};  // the game reads no wheel: its axis stays at rest
    static_assert(sizeof mouse == 16, "the mouse format is 16 bytes");
    PlatReadSystemMouse(&mouse.lX, &mouse.lY, mouse.buttons);
    std::memcpy(out, &mouse, sizeof mouse);
    return PLAT_INPUT_OK;
}
