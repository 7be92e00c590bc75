// The display mode, the game's window and its procedure, the OpenGL context and the picture's viewport.
#include "shell/display.h"

#include <cstdio>

#include "engine/backend.h"
#include "platform/display.h"
#include "platform/failure.h"
#include "platform/glcontext.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/pause.h"

int32_t displayWidth;
int32_t displayHeight;
int32_t displayBits;
PlatWindow* gameWindow;
PlatDeviceContext* deviceContext;
PlatGLContext* glContext;
int windowedDisplay;

namespace {

const char* const WINDOW_NAME = "Vollenbrak 3d";
constexpr uint32_t MODE_FULL_RECORD = 156;

const char* const NOTE_3DFX =
    "It seems you have a 3dfx card.\n\nInstalling the correct OpenGL drivers would probably lead to a great speed "
    "improvement. See the readme file for more information.";
const char* const NOTE_CAPTION = "Thought";

const char* const NO_CONTEXT = "cannot create the OpenGL context";

}  // namespace

int InitDisplay(int32_t width, int32_t height)
{
    int found3dfx = 0;
    PlatLibrary* glide = PlatLoadLibrary("glide3x");
    if (glide) {
        PlatFreeLibrary(glide);
        found3dfx = 1;
    }
    PlatAtExit(ReleaseDisplay);
    SelectBackend(BACKEND_OPENGL);
    if (SetDisplayMode(width, height) != 0)
        return 255;
    if (CreateGameWindow() != 0)
        return 255;
    if (CreateGLContext() != 0)
        return 255;
    if (found3dfx && PlatIsGenericRenderer())
        PlatMessageBox(NOTE_3DFX, NOTE_CAPTION);
    PlatShowCursor(0);
    SetupViewport();
    PlatShowWindow(gameWindow, showCommand);
    PlatUpdateWindow(gameWindow);
    PlatSetForegroundWindow(gameWindow);
    PlatSetFocus(gameWindow);
    return 0;
}

int SetDisplayMode(int32_t width, int32_t height)
{
    displayWidth = width;
    displayHeight = height;
    displayBits = 16;

    // Every listed mode of the wanted depth and size is tried as listed, in order.
    PlatDisplayMode mode = {};
    int refused = -1;
    for (int index = 0; PlatEnumDisplayMode(index, &mode); ++index) {
        if (mode.bitsPerPixel != static_cast<uint32_t>(displayBits) ||
            mode.width != static_cast<uint32_t>(displayWidth) || mode.height != static_cast<uint32_t>(displayHeight))
            continue;
        if (PlatChangeDisplayMode(&mode) == 0)
            return 0;
        refused = index;
    }

    // Then the depth and size are forced into a listed record and asked for with fewer and fewer fields.
    mode = PlatDisplayMode{};
    PlatEnumDisplayMode(refused >= 0 ? refused : 0, &mode);
    mode.bitsPerPixel = static_cast<uint32_t>(displayBits);
    mode.width = static_cast<uint32_t>(displayWidth);
    mode.height = static_cast<uint32_t>(displayHeight);
    mode.size = MODE_FULL_RECORD;
    mode.driverExtra = 0;

    mode.fields = PLAT_DM_BITSPERPEL | PLAT_DM_PELSWIDTH | PLAT_DM_PELSHEIGHT;
    if (PlatChangeDisplayMode(&mode) == 0)
        return 0;
    mode.fields = PLAT_DM_BITSPERPEL;
    if (PlatChangeDisplayMode(&mode) == 0) {
        mode.fields = PLAT_DM_PELSWIDTH | PLAT_DM_PELSHEIGHT;
        if (PlatChangeDisplayMode(&mode) == 0)
            return 0;
    }
    mode.fields = PLAT_DM_PELSWIDTH | PLAT_DM_PELSHEIGHT;
    if (PlatChangeDisplayMode(&mode) == 0)
        return 0;
    RestoreDisplayMode();
    char size[48];
    std::snprintf(size, sizeof size, "%dx%d, %d bits", displayWidth, displayHeight, displayBits);
    RecordFailure("cannot set the display mode", size, "the display refused every request");
    return 255;
}

void SetWindowedDisplay(int windowed)
{
    windowedDisplay = windowed;
    PlatSetWindowed(windowed);
}

void RestoreDisplayMode()
{
    PlatRestoreDisplayMode();
}

int CreateGameWindow()
{
    // Another instance already runs: bring it forward and make no window of our own.
    PlatWindow* running = PlatFindWindow(WINDOW_NAME, WINDOW_NAME);
    if (running) {
        PlatSetForegroundWindow(running);
        RecordFailure("already running", nullptr, "brought the running game forward");
        return 0;
    }
    if (PlatRegisterWindowClass(appInstance, WINDOW_NAME, WindowProc) != 0) {
        RecordFailure("cannot create the window", WINDOW_NAME, "its class cannot be registered");
        return 255;
    }
    PlatWindow* window = PlatCreateWindow(appInstance, WINDOW_NAME, WINDOW_NAME, displayWidth, displayHeight);
    if (!window) {
        RestoreDisplayMode();
        RecordFailure("cannot create the window", WINDOW_NAME, "the window system refused it");
        return 255;
    }
    gameWindow = window;
    return 0;
}

int CreateGLContext()
{
    deviceContext = PlatGetDeviceContext(gameWindow);
    if (!deviceContext) {
        RestoreDisplayMode();
        RecordFailure(NO_CONTEXT, WINDOW_NAME, "the window has no device context");
        return 255;
    }
    const PlatPixelFormat request = {1, 24, 32, 0};
    int format = PlatChoosePixelFormat(deviceContext, &request);
    if (format == 0) {
        RestoreDisplayMode();
        RecordFailure(NO_CONTEXT, WINDOW_NAME, "no pixel format fits");
        return 255;
    }
    if (PlatSetPixelFormat(deviceContext, format) != 0) {
        RestoreDisplayMode();
        RecordFailure(NO_CONTEXT, WINDOW_NAME, "the pixel format cannot be set");
        return 255;
    }
    glContext = PlatCreateGLContext(deviceContext);
    const char* failure = nullptr;
    if (!glContext)
        failure = "the context cannot be created";
    else if (PlatMakeCurrent(deviceContext, glContext) != 0)
        failure = "the context cannot be made current";
    // The system may give an OpenGL ES 2 context (where it offers only that, or where the player asked for it);
    // the ES 2 back end draws with it.
    else if (PlatContextIsES2() && SelectBackend(BACKEND_OPENGL_ES2) != 0)
        failure = "it is OpenGL ES 2, which this build cannot draw with";
    if (failure) {
        RestoreDisplayMode();
        ReleaseGLContext();
        RecordFailure(NO_CONTEXT, WINDOW_NAME, failure);
        return 255;
    }
    renderBackend.startContext();
    SetPresentTarget(deviceContext);
    return 0;
}

int ReleaseGLContext()
{
    SetPresentTarget(nullptr);
    if (glContext) {
        if (PlatMakeCurrent(nullptr, nullptr) != 0)
            return 255;
        if (PlatDeleteGLContext(glContext) != 0)
            return 255;
        glContext = nullptr;
    }
    if (deviceContext) {
        if (PlatReleaseDeviceContext(gameWindow, deviceContext) != 0)
            return 255;
        deviceContext = nullptr;
    }
    return 0;
}

void ReleaseDisplay()
{
    ReleaseGLContext();
    RestoreDisplayMode();
}

void SetupViewport()
{
    // The picture's rectangle within the window, which may be larger than the mode where the picture is boxed.
    int x, y, width, height;
    PlatGetPictureViewport(deviceContext, &x, &y, &width, &height);
    renderBackend.viewport(x, y, width, height);
}

long WindowProc(PlatWindow* window, const PlatMessage* message)
{
    switch (message->kind) {
        case PLAT_MSG_DESTROY:
            PlatPostQuitMessage(0);
            return 0;
        case PLAT_MSG_ACTIVATE: {
            const int focused = message->activating && !message->otherWindow;
            if (focused) {
                PlatSetFocus(gameWindow);
                // A window of the player's own stays as the player left it; only an iconified one comes back.
                if (!windowedDisplay || PlatGetWindowShowState(gameWindow) == PLAT_SW_MINIMIZE)
                    PlatShowWindow(gameWindow, PLAT_SW_RESTORE);
                PlatSetForegroundWindow(gameWindow);
            } else if (!windowedDisplay) {
                PlatShowWindow(gameWindow, PLAT_SW_MINIMIZE);
            }
            // A game in a window of its own is held while another window has the focus, and stays where it is.
            if (windowedDisplay)
                PauseFocusChanged(focused);
            return 0;
        }
        case PLAT_MSG_SIZE:
            // The picture's rectangle follows the window's new size.
            SetupViewport();
            return 0;
        default:
            return PlatDefaultWindowProc(window, message);
    }
}
