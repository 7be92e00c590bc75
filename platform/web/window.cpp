// The web layer's message queue and the game's window: the page's canvas, its focus and visibility.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <deque>
#include <vector>

#include "platform/failure.h"
#include "platform/web/web.h"
#include "platform/window.h"

namespace {

std::deque<PlatMessage> queue;
std::vector<PlatWindow*> windows;
// The game in another tab of the same site: it has no canvas here; bringing it forward asks that tab.
PlatWindow otherTab;
bool windowed = false;

void Post(int kind, PlatWindow* window, int activating)
{
    PlatMessage message = {};
    message.kind = kind;
    message.window = window;
    message.activating = activating;
    queue.push_back(message);
}

void PostToWindows(int kind, int activating)
{
    for (PlatWindow* window : windows)
        Post(kind, window, activating);
}

// Whether the page is shown and has the focus: the game plays only then.
bool pageActive = true;

void SetPageActive(bool active)
{
    if (active == pageActive)
        return;
    pageActive = active;
    PostToWindows(PLAT_MSG_ACTIVATE, active ? 1 : 0);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*)
{
    // Shown again, the page plays: a browser may not tell it of the focus that comes with it.
    SetPageActive(!event->hidden);
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*)
{
    SetPageActive(type == EMSCRIPTEN_EVENT_FOCUS && !EM_ASM_INT({ return document.hidden ? 1 : 0; }));
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*)
{
    PostToWindows(PLAT_MSG_SIZE, 0);
    return EM_FALSE;
}

// Leaving the page (closing the tab, reloading, going elsewhere) saves under the running game, as the end of a
// session does; the page writes the saves through to IndexedDB as it goes.
const char* OnLeaving(int, const void*, void*)
{
    WebSaveOnLeaving();
    return nullptr;
}

// Whether the page found the game running in another tab, and the request that brings that tab forward.
EM_JS(int, WebOtherTabRunning, (), { return Module.vbOtherTab ? 1 : 0; });
EM_JS(void, WebAskOtherTabForward, (), {
    if (Module.vbAskForward)
        Module.vbAskForward();
});
// The page takes the pointer on the click that starts play; a minimised game gives it back.
EM_JS(void, WebReleasePointer, (), {
    if (document.pointerLockElement)
        document.exitPointerLock();
});
EM_JS(void, WebShowCursor, (int show), {
    const canvas = document.getElementById('canvas');
    if (canvas)
        canvas.style.cursor = show ? 'auto' : 'none';
});

}  // namespace

void WebListen()
{
    static bool listening = false;
    if (listening)
        return;
    listening = true;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    emscripten_set_beforeunload_callback(nullptr, OnLeaving);
    pageActive = !EM_ASM_INT({ return document.hidden ? 1 : 0; });
}

PlatWindowRecord* PlatRecordOf(PlatWindow* window)
{
    return window;
}

int PlatPeekMessage(PlatMessage* out)
{
    if (queue.empty())
        return 0;
    *out = queue.front();
    queue.pop_front();
    return 1;
}

void PlatWaitMessage(uint32_t timeoutMilliseconds)
{
    // The page's events come while the browser runs it: sleep in steps, and wake on the first one.
    uint32_t waited = 0;
    while (queue.empty() && waited < timeoutMilliseconds) {
        uint32_t step = timeoutMilliseconds - waited < 10 ? timeoutMilliseconds - waited : 10;
        emscripten_sleep(step);
        waited += step;
    }
}

void PlatPostQuitMessage(int exitCode)
{
    Post(PLAT_MSG_QUIT, nullptr, 0);
    queue.back().exitCode = exitCode;
}

void PlatSetWindowed(int on)
{
    windowed = on != 0;
}

PlatWindow* PlatFindWindow(const char* className, const char* title)
{
    if (PlatWindow* window = PlatFindWindowIn(windows, className, title))
        return window;
    if (!WebOtherTabRunning())
        return nullptr;
    otherTab.className = className;
    otherTab.title = title;
    otherTab.otherTab = 1;
    return &otherTab;
}

PlatWindow* PlatCreateWindow(PlatInstance*, const char* className, const char* title, int width, int height)
{
    PlatWindowProc windowProc = PlatClassWindowProc(className);
    if (!windowProc || width <= 0 || height <= 0)
        return nullptr;
    // The page has one canvas: a second window would draw over the first.
    if (!windows.empty()) {
        RecordFailure("cannot create the window", title, "the page has one canvas, in use already");
        return nullptr;
    }
    PlatWindow* window = new PlatWindow();
    PlatFillWindowRecord(window, windowProc, className, title, width, height);
    windows.push_back(window);
    emscripten_set_window_title(title);
    // A window that covers the display is the page's full screen, which the click that starts play asks for.
    EM_ASM({ Module.vbFullScreen = $0; }, windowed ? 0 : 1);
    return window;
}

void PlatShowWindow(PlatWindow* window, int showCommand)
{
    if (!window || window->otherTab)
        return;
    if (showCommand == PLAT_SW_MINIMIZE) {
        // A page cannot hide itself: the game stands still until the page is shown and has the focus again.
        window->minimised = 1;
        WebReleasePointer();
    } else {
        window->minimised = 0;
    }
}

void PlatUpdateWindow(PlatWindow*)
{
    // The canvas is shown whenever the browser next draws the page.
}

void PlatSetForegroundWindow(PlatWindow* window)
{
    if (window && window->otherTab)
        WebAskOtherTabForward();
}

void PlatSetFocus(PlatWindow*)
{
    // A page cannot take the focus from the browser; the player's click gives it.
}

int PlatGetWindowShowState(PlatWindow* window)
{
    return window && window->minimised ? PLAT_SW_MINIMIZE : PLAT_SW_SHOWNORMAL;
}

void PlatShowCursor(int show)
{
    WebShowCursor(show);
}
