// The Win32 layer's OpenGL context through WGL: device contexts, pixel formats, contexts, swaps and the viewport.
#include "platform/win32/window.h"

#include <GL/gl.h>

#include <cstring>

#include "platform/failure.h"
#include "platform/glcontext.h"
#include "platform/modes.h"
#include "platform/viewport.h"
#include "platform/win32/system.h"

namespace {

// The name of the system's own software renderer.
const char* const GENERIC_RENDERER = "GDI Generic";

// Waits for the vertical refresh at each swap where the driver offers the choice; where it does not, the game
// paces itself.
void WaitForRefresh()
{
    using SwapIntervalFunction = BOOL(WINAPI*)(int);
    // wglGetProcAddress answers only for the context current on the calling thread, so this lookup
    // finds the swap-interval call only after a context has been made current.
    auto swapInterval =
        reinterpret_cast<SwapIntervalFunction>(reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
    if (swapInterval)
        swapInterval(1);
}

}  // namespace

PlatDeviceContext* PlatGetDeviceContext(PlatWindow* window)
{
    HWND hwnd = Win32WindowHandle(window);
    if (!hwnd)
        return nullptr;
    HDC dc = GetDC(hwnd);
    if (!dc)
        return nullptr;
    // The device context lives inside the window record, so each window has one and a second call
    // overwrites its handle; the back-pointer lets the release check that the pair belongs
    // together.
    window->deviceContext.window = window;
    window->deviceContext.dc = dc;
    return &window->deviceContext;
}

int PlatReleaseDeviceContext(PlatWindow* window, PlatDeviceContext* dc)
{
    // A context of another window, or one already released, is refused with 1 and nothing is
    // released.
    if (!window || !dc || dc->window != window || !dc->dc)
        return 1;
    int released = ReleaseDC(window->hwnd, dc->dc);
    // Cleared so that a second release returns 1, and swaps or format calls through this context
    // do nothing.
    dc->dc = nullptr;
    return released ? 0 : 1;
}

int PlatChoosePixelFormat(PlatDeviceContext* dc, const PlatPixelFormat* request)
{
    // Returns a format index, so 0 stands for failure here, unlike the other calls that return 0
    // for success.
    if (!dc || !dc->dc || !request)
        return 0;
    PIXELFORMATDESCRIPTOR wanted;
    std::memset(&wanted, 0, sizeof wanted);
    wanted.nSize = sizeof wanted;
    wanted.nVersion = 1;
    // The context draws into a window, so only formats that can are close.
    wanted.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | (request->doubleBuffer ? PFD_DOUBLEBUFFER : 0);
    wanted.iPixelType = PFD_TYPE_RGBA;
    wanted.cColorBits = static_cast<BYTE>(request->colourBits);
    wanted.cDepthBits = static_cast<BYTE>(request->depthBits);
    wanted.cStencilBits = static_cast<BYTE>(request->stencilBits);
    wanted.iLayerType = PFD_MAIN_PLANE;
    // The system picks the closest format, not an exact one, so its bit counts may differ from
    // those asked; indices start at 1 and 0 means none was found.
    int format = ChoosePixelFormat(dc->dc, &wanted);
    if (format == 0)
        RecordFailure("cannot find a pixel format", "OpenGL", Win32ErrorText(GetLastError()));
    return format;
}

int PlatSetPixelFormat(PlatDeviceContext* dc, int format)
{
    if (!dc || !dc->dc)
        return 1;
    PIXELFORMATDESCRIPTOR chosen;
    // DescribePixelFormat fills the descriptor SetPixelFormat needs; a window's pixel format can
    // be set only once, so a later call with a different format fails here.
    if (DescribePixelFormat(dc->dc, format, sizeof chosen, &chosen) == 0 || !SetPixelFormat(dc->dc, format, &chosen)) {
        RecordFailure("cannot set the pixel format", "OpenGL", Win32ErrorText(GetLastError()));
        return 1;
    }
    return 0;
}

PlatGLContext* PlatCreateGLContext(PlatDeviceContext* dc)
{
    if (!dc || !dc->dc)
        return nullptr;
    // The context is handed out as an opaque pointer; on failure it is null, with the reason
    // recorded.
    HGLRC context = wglCreateContext(dc->dc);
    if (!context)
        RecordFailure("cannot create the OpenGL context", "OpenGL", Win32ErrorText(GetLastError()));
    return reinterpret_cast<PlatGLContext*>(context);
}

int PlatMakeCurrent(PlatDeviceContext* dc, PlatGLContext* context)
{
    // A null context releases whichever context is current, and the device context is not looked
    // at.
    if (!context)
        return wglMakeCurrent(nullptr, nullptr) ? 0 : 1;
    if (!dc || !dc->dc)
        return 1;
    if (!wglMakeCurrent(dc->dc, reinterpret_cast<HGLRC>(context))) {
        RecordFailure("cannot make the OpenGL context current", "OpenGL", Win32ErrorText(GetLastError()));
        return 1;
    }
    // Only after the context is current, for the swap-interval lookup depends on it.
    WaitForRefresh();
    return 0;
}

int PlatDeleteGLContext(PlatGLContext* context)
{
    if (!context)
        return 1;
    return wglDeleteContext(reinterpret_cast<HGLRC>(context)) ? 0 : 1;
}

void PlatSwapBuffers(PlatDeviceContext* dc)
{
    if (dc && dc->dc)
        SwapBuffers(dc->dc);
}

void PlatGetPictureViewport(PlatDeviceContext* dc, int* x, int* y, int* width, int* height)
{
    // With no window, or a client rectangle that cannot be read, a client size of 0 by 0 and a
    // picture size of 0 by 0 go to the fitting.
    HWND hwnd = dc ? Win32WindowHandle(dc->window) : nullptr;
    RECT client = {0, 0, 0, 0};
    int pictureWidth = 0;
    int pictureHeight = 0;
    if (hwnd && GetClientRect(hwnd, &client))
        PlatPictureSize(dc->window->width, dc->window->height, &pictureWidth, &pictureHeight);
    PlatFitPicture(client.right - client.left, client.bottom - client.top, pictureWidth, pictureHeight, x, y, width,
                   height);
}

PlatGLProcedure PlatGetGLProcedure(const char* name)
{
    // Some drivers answer a procedure they lack with a small number instead of none.
    PROC procedure = wglGetProcAddress(name);
    intptr_t value = reinterpret_cast<intptr_t>(procedure);
    // Values -1 through 3 all become null, so callers need test for null alone.
    if (value >= -1 && value <= 3)
        return nullptr;
    return reinterpret_cast<PlatGLProcedure>(procedure);
}

int PlatIsGenericRenderer()
{
    // glGetString needs a current context; without one it gives null, and the answer is 0.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && std::strcmp(renderer, GENERIC_RENDERER) == 0 ? 1 : 0;
}

int PlatContextIsES2()
{
    // WGL makes desktop OpenGL contexts only.
    return 0;
}
