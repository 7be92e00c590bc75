// The record the SDL layer keeps behind its window handle, and what its files share: hang-ups, the GL asked for.
#pragma once

#include <SDL.h>

#include "platform/glcontext.h"
#include "platform/handles.h"
#include "platform/window.h"

// Makes SIGHUP ask the game to end as SDL makes SIGTERM and SIGINT do (the windows are closed, the game saves and
// ends with 0). A hang-up that the program was started to ignore stays ignored. Called once SDL has started.
void PlatSdlWatchHangUp();

// Asks SDL for the kind of OpenGL context to come, for windows created and contexts made from now on: desktop
// OpenGL in its compatibility profile, or OpenGL ES 2.0.
void PlatSdlAskForContext(bool es2);
// Whether the player asked for OpenGL ES 2 with VB_OPENGL=es2 in the environment.
bool PlatSdlWantsES2();

// The window's procedure, class, title, asked-for size and device context are in its record; with SDL the pixel
// format is fixed when the window is created.
struct PlatWindow : PlatWindowRecord {
    SDL_Window* sdl;  // none for the window of another running instance
    int destroyed;    // 1 once the system asked to close it
};
