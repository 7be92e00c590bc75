// The record the web layer keeps behind its window handle, and what its files share: the page's canvas and its state.
#pragma once

#include "platform/glcontext.h"
#include "platform/handles.h"
#include "platform/window.h"

// The one canvas of the page: every window of the game draws on it.
constexpr const char* WEB_CANVAS = "#canvas";

// The window's procedure, class, title, asked-for size and device context are in its record; the canvas's WebGL
// context is made with its attributes fixed.
struct PlatWindow : PlatWindowRecord {
    int otherTab;   // 1 for the game running in another tab of the same site, which has no canvas here
    int minimised;  // the page is hidden or has lost the focus, as the window procedure was told
};

// Starts listening to the page: keys, mouse, focus, visibility, size and leaving. Safe to call again.
void WebListen();
// The session-end routine the entry set, run when the page is left under the running game.
void WebSaveOnLeaving();
