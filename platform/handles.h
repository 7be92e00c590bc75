// Window classes, windows, device contexts and input devices as plain records, for the systems that have none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/glcontext.h"
#include "platform/input.h"
#include "platform/window.h"

// The SDL and web layers link platform/handles.cpp. It implements the operations that never reach the system:
// PlatRegisterWindowClass, PlatTranslateMessage, PlatDispatchMessage, PlatDefaultWindowProc,
// PlatReleaseDeviceContext, PlatChoosePixelFormat, PlatSetPixelFormat, and every input-device operation but the
// system's input and its pads (PlatCreateInputSystem, PlatReleaseInputSystem, PlatReadGamepads). Each layer
// supplies the procedures declared last, which touch its system.

// A window's device context where the drawable is made with its one pixel format fixed: the context only records
// whether the caller holds it and whether the caller set that format.
struct PlatDeviceContext {
    PlatWindow* window;
    int held;         // 1 between PlatGetDeviceContext and PlatReleaseDeviceContext
    int pixelFormat;  // 0 until PlatSetPixelFormat
};

// The number of the one pixel format a drawable has.
constexpr int PLAT_DRAWABLE_FORMAT = 1;

// What a window keeps whatever the system: each layer's PlatWindow is one, with what its system needs besides.
struct PlatWindowRecord {
    PlatWindowProc windowProc;
    std::string className;
    std::string title;
    int width;  // the size it was asked for; the picture has its proportions while no mode is in force
    int height;
    PlatDeviceContext deviceContext;
};

// The system keyboard or mouse, read by polling the system's state: only what it was set up with.
struct PlatInputDevice {
    int kind;
    bool levelSet;  // a cooperative level was accepted
    int format;     // -1 until a data format is set
    bool acquired;
};

// The procedure of a registered window class; none when no class of that name is registered.
PlatWindowProc PlatClassWindowProc(const char* className);
// Fills a new window's record: the procedure of its class, its class and title, its size, its device context.
void PlatFillWindowRecord(PlatWindow* window, PlatWindowProc windowProc, const char* className, const char* title,
                          int width, int height);
// The window of a class and title among a layer's windows; none when it has none.
PlatWindow* PlatFindWindowIn(const std::vector<PlatWindow*>& windows, const char* className, const char* title);
// A window's device context, now held by the caller. The layer hands over only a window that has a drawable.
PlatDeviceContext* PlatHoldDeviceContext(PlatWindow* window);
// Whether the drawable's pixel format is set on a device context, so that a rendering context may be made for it.
bool PlatPixelFormatSet(const PlatDeviceContext* dc);

// What each layer supplies: the record of one of its windows (none for none); forgetting the mouse's motion
// gathered so far, as the mouse is acquired; the keys down now (keys arrives cleared: 0x80 at the PC key code of
// each key held); the mouse's motion since the previous read, or since its motion was forgotten, and its four
// buttons (left, right, middle, fourth: 0x80 while down).
PlatWindowRecord* PlatRecordOf(PlatWindow* window);
void PlatForgetMouseMotion();
void PlatReadSystemKeyboard(uint8_t keys[256]);
void PlatReadSystemMouse(int32_t* x, int32_t* y, uint8_t buttons[4]);
