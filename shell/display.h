// The display mode, the game's window, the OpenGL context and the picture's viewport.
#pragma once

#include <cstdint>

#include "platform/glcontext.h"
#include "platform/window.h"

// The size of the game's screen, in pixels, and the depth it asks the display for.
constexpr int32_t SCREEN_WIDTH = 640;
constexpr int32_t SCREEN_HEIGHT = 480;

extern int32_t displayWidth;
extern int32_t displayHeight;
extern int32_t displayBits;
extern PlatWindow* gameWindow;
extern PlatDeviceContext* deviceContext;
extern PlatGLContext* glContext;
// 1: the game plays in an ordinary window of its own (-w), which losing the focus holds rather than minimises.
extern int windowedDisplay;

// Chooses full screen (0) or an ordinary window (1) for the game window to come.
void SetWindowedDisplay(int windowed);
int InitDisplay(int32_t width, int32_t height);
int SetDisplayMode(int32_t width, int32_t height);
void RestoreDisplayMode();
int CreateGameWindow();
int CreateGLContext();
int ReleaseGLContext();
void ReleaseDisplay();
// Has the back end draw into the picture's rectangle of the window as the platform gives it now.
void SetupViewport();
long WindowProc(PlatWindow* window, const PlatMessage* message);
