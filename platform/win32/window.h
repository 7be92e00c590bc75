// The records the Win32 layer keeps behind its window and device-context handles.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/glcontext.h"
#include "platform/window.h"

// A window's device context: the window class owns it (CS_OWNDC), so it is the same one for the window's life.
struct PlatDeviceContext {
    PlatWindow* window;
    HDC dc;
};

struct PlatWindow {
    HWND hwnd;                  // none once the system has destroyed the window
    PlatWindowProc windowProc;  // none for another program's window
    int width;                  // the size it was asked for; the picture has its proportions while no mode is in force
    int height;
    PlatDeviceContext deviceContext;
};

// The window handle of a contract window; none for none.
HWND Win32WindowHandle(PlatWindow* window);
