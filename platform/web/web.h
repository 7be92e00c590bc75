// The records the web layer keeps behind its handles, and what its files share: the page's canvas and its state.
#pragma once

#include <string>

#include "platform/glcontext.h"
#include "platform/window.h"

// The one canvas of the page: every window of the game draws on it.
constexpr const char* WEB_CANVAS = "#canvas";

// A window's device context: the canvas's WebGL context is made with its attributes fixed, so the device context
// records only whether the caller holds it and which format it set.
struct PlatDeviceContext {
    PlatWindow* window;
    int held;         // 1 between PlatGetDeviceContext and PlatReleaseDeviceContext
    int pixelFormat;  // 0 until PlatSetPixelFormat
};

struct PlatWindow {
    PlatWindowProc windowProc;
    std::string className;
    std::string title;
    int width;  // the size it was asked for; the picture has its proportions while no mode is in force
    int height;
    int otherTab;   // 1 for the game running in another tab of the same site, which has no canvas here
    int minimised;  // the page is hidden or has lost the focus, as the window procedure was told
    PlatDeviceContext deviceContext;
};

// Starts listening to the page: keys, mouse, focus, visibility, size and leaving. Safe to call again.
void WebListen();
// The session-end routine the entry set, run when the page is left under the running game.
void WebSaveOnLeaving();
