// The record the SDL layer keeps behind its window handle, and the hang-up watch its files share.
#pragma once

#include <SDL.h>

#include "platform/glcontext.h"
#include "platform/handles.h"
#include "platform/window.h"

// Makes SIGHUP ask the game to end as SDL makes SIGTERM and SIGINT do (the windows are closed, the game saves and
// ends with 0). A hang-up that the program was started to ignore stays ignored. Called once SDL has started.
void PlatSdlWatchHangUp();

// The window's procedure, class, title, asked-for size and device context are in its record; with SDL the pixel
// format is fixed when the window is created.
struct PlatWindow : PlatWindowRecord {
    SDL_Window* sdl;  // none for the window of another running instance
    int destroyed;    // 1 once the system asked to close it
};
