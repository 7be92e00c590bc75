// Platform contract, OpenGL context: device context, pixel format, rendering context, buffer swap and viewport.
#pragma once

#include "platform/window.h"

struct PlatDeviceContext;
struct PlatGLContext;

// OpenGL context.
struct PlatPixelFormat {
    int doubleBuffer;  // 1: double-buffered
    int colourBits;
    int depthBits;
    int stencilBits;
};

// The window's device context; none on failure.
PlatDeviceContext* PlatGetDeviceContext(PlatWindow* window);
// Releases a device context obtained for a window. Returns 0 on success.
int PlatReleaseDeviceContext(PlatWindow* window, PlatDeviceContext* dc);
// The number (1 and up) of the pixel format closest to the request; 0 when none fits.
int PlatChoosePixelFormat(PlatDeviceContext* dc, const PlatPixelFormat* request);
// Sets a pixel format on a device context. Returns 0 on success.
int PlatSetPixelFormat(PlatDeviceContext* dc, int format);
// Creates a rendering context for a device context; none on failure.
PlatGLContext* PlatCreateGLContext(PlatDeviceContext* dc);
// Makes a context current on a device context; both none makes no context current. Returns 0 on success.
int PlatMakeCurrent(PlatDeviceContext* dc, PlatGLContext* context);
// Deletes a rendering context. Returns 0 on success.
int PlatDeleteGLContext(PlatGLContext* context);
// Presents the back buffer of a device context, waiting for the display's refresh where the system offers that.
void PlatSwapBuffers(PlatDeviceContext* dc);
// The rectangle of the drawable, in pixels, in which the game's 4:3 picture is drawn.
void PlatGetPictureViewport(PlatDeviceContext* dc, int* x, int* y, int* width, int* height);
// An OpenGL procedure beyond OpenGL 1.1, as the system's OpenGL library offers it to the current context
// ("glMultiDrawArrays"); none when it has no such procedure. Whether the context supports it is for the caller to
// ask (its GL_VERSION).
typedef void (*PlatGLProcedure)();
PlatGLProcedure PlatGetGLProcedure(const char* name);
// 1 when the current context renders with the system's generic software renderer.
int PlatIsGenericRenderer();
// 1 when the current context is OpenGL ES 2 (WebGL in a browser), 0 when it is desktop OpenGL.
int PlatContextIsES2();
