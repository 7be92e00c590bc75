// The SDL layer's message queue, the game's window and the display modes it realises.
#include "platform/sdl/window.h"

#include "platform/failure.h"
#include "platform/modes.h"
#include "platform/sdl/instance.h"
#include "platform/window.h"

#include <csignal>
#include <deque>
#include <vector>

namespace {

// The queue, with a mark on the one request to come forward that may wait in it.
struct Queued {
    PlatMessage message;
    bool forwardRequest;
};

std::deque<Queued> queue;
bool forwardRequestQueued = false;
std::vector<PlatWindow*> windows;

// The window of another running instance: it has no SDL window; bringing it forward sends that instance a request.
PlatWindow otherInstance;
// This instance's claim on its name, held from the creation of its window until the process ends.
int instanceSocket = -1;

// An ordinary resizable window instead of one covering the display.
bool windowed = false;

// Set by the SIGHUP handler; the queue turns it into the request to end.
volatile sig_atomic_t hungUp = 0;

void OnHangUp(int)
{
    hungUp = 1;
}

PlatWindow* WindowOfId(Uint32 id)
{
    for (PlatWindow* window : windows)
        if (SDL_GetWindowID(window->sdl) == id)
            return window;
    return nullptr;
}

void Post(int kind, PlatWindow* window, int activating)
{
    queue.push_back({PlatMessage{kind, window, activating, nullptr, 0}, false});
}

// Every window of ours is closed by the system: the game's window procedure then ends the game.
void CloseWindows()
{
    for (PlatWindow* window : windows)
        if (!window->destroyed) {
            window->destroyed = 1;
            Post(PLAT_MSG_DESTROY, window, 0);
        }
}

// Relative mouse mode while a window of ours is on screen, so that steering never stops at a screen edge.
void SetMouseCaptured(bool captured)
{
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

// Moves what the system has for us onto the queue. Input events are dropped: the game polls the keyboard and
// mouse state, which SDL keeps up to date as it pumps, and a queue full of mouse motion would hold a quit
// message back for thousands of passes.
void TakeSystemEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT) {
            PlatWindow* window = WindowOfId(event.window.windowID);
            if (!window)
                continue;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    if (!window->destroyed) {
                        window->destroyed = 1;
                        Post(PLAT_MSG_DESTROY, window, 0);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Post(PLAT_MSG_ACTIVATE, window, 1);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Post(PLAT_MSG_ACTIVATE, window, 0);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    SetMouseCaptured(false);
                    Post(PLAT_MSG_OTHER, window, 0);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    SetMouseCaptured(true);
                    Post(PLAT_MSG_OTHER, window, 0);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    Post(PLAT_MSG_SIZE, window, 0);
                    break;
                default:
                    Post(PLAT_MSG_OTHER, window, 0);
                    break;
            }
        } else if (event.type == SDL_QUIT) {
            // The system asks the program to end (its last window closed, or a termination signal).
            CloseWindows();
        }
    }
    // A hang-up waits, like SDL's quit event, until there is a window to close.
    if (hungUp && !windows.empty()) {
        hungUp = 0;
        CloseWindows();
    }
    // A second start asks the running instance to come forward: that activates our window. Requests coalesce:
    // while one waits in the queue, more add nothing.
    if (instanceSocket >= 0 && !windows.empty() && TakeForwardRequests(instanceSocket) && !forwardRequestQueued) {
        Post(PLAT_MSG_ACTIVATE, windows.front(), 1);
        queue.back().forwardRequest = true;
        forwardRequestQueued = true;
    }
}

// A display mode of SDL's as a listed mode.
PlatDisplayMode ListedMode(const SDL_DisplayMode& mode)
{
    return PlatListedMode(156, SDL_BITSPERPIXEL(mode.format), static_cast<uint32_t>(mode.w),
                          static_cast<uint32_t>(mode.h), static_cast<uint32_t>(mode.refresh_rate));
}

// Whether the window lies on the screen's exact rectangle, where the window system shows it now.
bool CoversScreen(SDL_Window* window, const SDL_Rect& screen)
{
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    return x == screen.x && y == screen.y && width == screen.w && height == screen.h;
}

SDL_Window* CreateSdlWindow(const char* title, int depthBits, int windowWidth, int windowHeight)
{
    SDL_GL_ResetAttributes();
    PlatSdlAskForContext(PlatSdlWantsES2());
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    if (windowed)
        return SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth, windowHeight,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    SDL_Rect screen = {0, 0, static_cast<int>(PLAT_PICTURE_WIDTH), static_cast<int>(PLAT_PICTURE_HEIGHT)};
    SDL_GetDisplayBounds(0, &screen);
    // A borderless window the size of the screen, at its corner. Asking for full screen as well would make SDL
    // wait up to 100 ms, now and again at exit, for a window manager to change a window that needs no change,
    // so full screen is asked for only when the window does not cover the screen as it is shown.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(title, screen.x, screen.y, screen.w, screen.h, flags);
    if (window && !CoversScreen(window, screen))
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return window;
}

}  // namespace

void PlatSdlWatchHangUp()
{
    struct sigaction current;
    if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction action = {};
    action.sa_handler = OnHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

PlatWindowRecord* PlatRecordOf(PlatWindow* window)
{
    return window;
}

int PlatPeekMessage(PlatMessage* out)
{
    TakeSystemEvents();
    if (queue.empty())
        return 0;
    *out = queue.front().message;
    if (queue.front().forwardRequest)
        forwardRequestQueued = false;
    queue.pop_front();
    return 1;
}

void PlatWaitMessage(uint32_t timeoutMilliseconds)
{
    if (!queue.empty())
        return;
    // SDL leaves the event that ends the wait on its own queue, for the next PlatPeekMessage. It does not watch the
    // instance socket: a request there is read by the first peek after the time is up.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMilliseconds));
}

void PlatPostQuitMessage(int exitCode)
{
    Post(PLAT_MSG_QUIT, nullptr, 0);
    queue.back().message.exitCode = exitCode;
}

void PlatSetWindowed(int on)
{
    windowed = on != 0;
}

PlatWindow* PlatFindWindow(const char* className, const char* title)
{
    if (PlatWindow* window = PlatFindWindowIn(windows, className, title))
        return window;
    if (instanceSocket >= 0 || !InstanceClaimed(className, title))
        return nullptr;
    otherInstance.className = className;
    otherInstance.title = title;
    return &otherInstance;
}

PlatWindow* PlatCreateWindow(PlatInstance*, const char* className, const char* title, int width, int height)
{
    PlatWindowProc windowProc = PlatClassWindowProc(className);
    if (!windowProc || width <= 0 || height <= 0)
        return nullptr;
    // The instance's claim is taken with its window, so that a later start finds this one.
    bool claimed = false;
    if (instanceSocket < 0) {
        instanceSocket = ClaimInstance(className, title);
        if (instanceSocket < 0)
            return nullptr;
        claimed = true;
    }
    // With SDL the pixel format is fixed when the window is made: try the deepest depth buffer first.
    static const int depths[] = {32, 24, 16};
    SDL_Window* sdl = nullptr;
    for (int depth : depths) {
        sdl = CreateSdlWindow(title, depth, width, height);
        if (sdl)
            break;
    }
    if (!sdl) {
        RecordFailure("cannot create the window", title, SDL_GetError());
        if (claimed) {
            ReleaseInstance(instanceSocket);
            instanceSocket = -1;
        }
        return nullptr;
    }
    PlatWindow* window = new PlatWindow();
    window->sdl = sdl;
    PlatFillWindowRecord(window, windowProc, className, title, width, height);
    windows.push_back(window);
    SetMouseCaptured(true);
    return window;
}

void PlatShowWindow(PlatWindow* window, int showCommand)
{
    if (!window || !window->sdl)
        return;
    switch (showCommand) {
        case PLAT_SW_MINIMIZE:
            SetMouseCaptured(false);
            SDL_MinimizeWindow(window->sdl);
            break;
        case PLAT_SW_RESTORE:
            SDL_RestoreWindow(window->sdl);
            SetMouseCaptured(true);
            break;
        default:
            SDL_ShowWindow(window->sdl);
            SDL_RestoreWindow(window->sdl);
            SetMouseCaptured(true);
            break;
    }
}

void PlatUpdateWindow(PlatWindow* window)
{
    // Lets the window system map and expose the window now; the events wait on SDL's queue for the next message.
    if (window && window->sdl)
        SDL_PumpEvents();
}

void PlatSetForegroundWindow(PlatWindow* window)
{
    if (!window)
        return;
    if (window->sdl) {
        SDL_RaiseWindow(window->sdl);
        return;
    }
    SendForwardRequest(window->className, window->title);
}

void PlatSetFocus(PlatWindow* window)
{
    if (window && window->sdl)
        SDL_SetWindowInputFocus(window->sdl);
}

int PlatGetWindowShowState(PlatWindow* window)
{
    if (window && window->sdl && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED))
        return PLAT_SW_MINIMIZE;
    return PLAT_SW_SHOWNORMAL;
}

void PlatShowCursor(int show)
{
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

int PlatListSystemModes(std::vector<PlatDisplayMode>* listed, PlatDisplayMode* desktop)
{
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            listed->push_back(ListedMode(mode));
    }
    SDL_DisplayMode desktopMode;
    if (SDL_GetDesktopDisplayMode(0, &desktopMode) != 0)
        return 0;
    *desktop = ListedMode(desktopMode);
    return 1;
}
