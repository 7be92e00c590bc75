// The records the SDL layer keeps behind its window and device-context handles.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/glcontext.h"
#include "platform/window.h"

// A window's device context: with SDL the pixel format is fixed when the window is created, so the context only
// records whether the caller has taken it and which format it set.
struct PlatDeviceContext {
    PlatWindow* window;
    int held;         // 1 between PlatGetDeviceContext and PlatReleaseDeviceContext
    int pixelFormat;  // 0 until PlatSetPixelFormat
};

// Makes SIGHUP ask the game to end as SDL makes SIGTERM and SIGINT do (the windows are closed, the game saves and
// ends with 0). A hang-up that the program was started to ignore stays ignored. Called once SDL has started.
void PlatSdlWatchHangUp();

// Asks SDL for the kind of OpenGL context to come, for windows created and contexts made from now on: desktop
// OpenGL in its compatibility profile, or OpenGL ES 2.0.
void PlatSdlAskForContext(bool es2);
// Whether the player asked for OpenGL ES 2 with VB_OPENGL=es2 in the environment.
bool PlatSdlWantsES2();

struct PlatWindow {
    SDL_Window* sdl;  // none for the window of another running instance
    PlatWindowProc windowProc;
    std::string className;
    std::string title;
    int width;  // the size it was asked for; the picture has its proportions while no mode is in force
    int height;
    int destroyed;  // 1 once the system asked to close it
    PlatDeviceContext deviceContext;
};
