// The Win32 layer's message queue, window classes, the game's window and the display modes it realises.
#include "platform/win32/window.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/modes.h"
#include "platform/window.h"
#include "platform/win32/system.h"

namespace {

// The window procedures of the classes registered here, by class name.
std::map<std::string, PlatWindowProc> classProcs;
// Windows of other programs that messages or searches have named, each with its record.
std::map<HWND, PlatWindow*> foreignWindows;
// Another start of the game that holds the claim but shows no window yet, or whose window never came.
PlatWindow otherInstance;

// This process's claim on being the one running game of a window class and title: a named mutex in the user's
// session, which the system drops when the process ends, however it ends. Taken by the first search that finds no
// window, so that of two starts at the same moment only one goes on.
HANDLE instanceClaim;
// How long a start waits for the window of another start that holds the claim.
constexpr DWORD CLAIMED_WINDOW_WAIT_MS = 5000;

// A message being handled by a window procedure, with the system's own parameters kept for the default handling.
// Window procedures nest (a procedure's own window calls may send messages), so the records form a stack.
struct SentMessage {
    PlatMessage message;
    HWND hwnd;
    UINT id;
    WPARAM wParam;
    LPARAM lParam;
    SentMessage* outer;
};
SentMessage* innermost;

// Saves the game's data when the user's session ends (log-off, shut-down): the system ends the process as soon as
// the window has handled WM_ENDSESSION, before the frame loop could see a message.
void (*saveAtEndOfSession)();

// The message PlatPeekMessage took last, as the system gave it, for translation and dispatch.
MSG lastTaken;
PlatMessage lastTakenMessage;
bool haveTaken = false;

// The display's own modes and its desktop mode, listed once.
std::vector<PlatDisplayMode> systemModes;
PlatDisplayMode desktopMode;
int desktopKnown = -1;  // -1 until listed
std::vector<PlatWindow*> windows;
// An ordinary resizable window instead of one covering the display.
bool windowed = false;

PlatWindow* OurWindow(HWND hwnd)
{
    if (hwnd == nullptr)
        return nullptr;
    for (PlatWindow* window : windows)
        if (window->hwnd == hwnd)
            return window;
    return nullptr;
}

// The record of a window: ours, or one kept for another program's window.
PlatWindow* WindowOf(HWND hwnd)
{
    if (hwnd == nullptr)
        return nullptr;
    if (PlatWindow* window = OurWindow(hwnd))
        return window;
    PlatWindow*& foreign = foreignWindows[hwnd];
    if (foreign == nullptr)
        foreign = new PlatWindow{hwnd, nullptr, 0, 0, {nullptr, nullptr}};
    return foreign;
}

PlatMessage MessageOf(PlatWindow* window, UINT id, WPARAM wParam, LPARAM lParam)
{
    PlatMessage message = {PLAT_MSG_OTHER, window, 0, nullptr, 0};
    switch (id) {
        case WM_QUIT:
            message.kind = PLAT_MSG_QUIT;
            message.exitCode = static_cast<int>(wParam);
            break;
        case WM_DESTROY:
            message.kind = PLAT_MSG_DESTROY;
            break;
        case WM_SIZE:
            message.kind = PLAT_MSG_SIZE;
            break;
        case WM_ACTIVATE:
            message.kind = PLAT_MSG_ACTIVATE;
            message.activating = LOWORD(wParam) != WA_INACTIVE;
            message.otherWindow = WindowOf(reinterpret_cast<HWND>(lParam));
            break;
        default:
            break;
    }
    return message;
}

// The procedure of every class registered here: the system's messages become contract messages for the game's
// procedure, which hands back what it does not handle through PlatDefaultWindowProc.
LRESULT CALLBACK ClassProc(HWND hwnd, UINT id, WPARAM wParam, LPARAM lParam)
{
    if (id == WM_NCCREATE) {
        // The record made by PlatCreateWindow: from here on every message of the window reaches the game.
        auto* window = static_cast<PlatWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        window->hwnd = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    if (id == WM_ENDSESSION && wParam && saveAtEndOfSession) {
        void (*save)() = saveAtEndOfSession;
        saveAtEndOfSession = nullptr;
        save();
    }
    auto* window = reinterpret_cast<PlatWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (window == nullptr || window->windowProc == nullptr)
        return DefWindowProcA(hwnd, id, wParam, lParam);
    SentMessage sent = {MessageOf(window, id, wParam, lParam), hwnd, id, wParam, lParam, innermost};
    innermost = &sent;
    LRESULT result = window->windowProc(window, &sent.message);
    innermost = sent.outer;
    if (id == WM_NCDESTROY) {
        // The handle is dead: the record stays (the game may still hold it) but names no window any more.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        window->hwnd = nullptr;
    }
    return result;
}

// A mode of the display's list, or its current one (ENUM_CURRENT_SETTINGS), as a listed mode; 0 past the last one.
int SystemMode(DWORD index, PlatDisplayMode* out)
{
    DEVMODEA devMode;
    std::memset(&devMode, 0, sizeof devMode);
    devMode.dmSize = sizeof devMode;
    if (!EnumDisplaySettingsA(nullptr, index, &devMode))
        return 0;
    *out = PlatListedMode(static_cast<uint16_t>(sizeof devMode), devMode.dmBitsPerPel, devMode.dmPelsWidth,
                          devMode.dmPelsHeight, devMode.dmDisplayFrequency);
    return 1;
}

}  // namespace

void PlatOnSessionEnd(void (*save)())
{
    saveAtEndOfSession = save;
}

HWND Win32WindowHandle(PlatWindow* window)
{
    return window ? window->hwnd : nullptr;
}

int PlatPeekMessage(PlatMessage* out)
{
    MSG taken;
    if (!PeekMessageA(&taken, nullptr, 0, 0, PM_REMOVE))
        return 0;
    lastTaken = taken;
    lastTakenMessage = MessageOf(WindowOf(taken.hwnd), taken.message, taken.wParam, taken.lParam);
    haveTaken = true;
    *out = lastTakenMessage;
    return 1;
}

// Whether a message is the one taken last, so that the system's own record of it can stand in for it.
static bool IsLastTaken(const PlatMessage* message)
{
    return haveTaken && message->kind == lastTakenMessage.kind && message->window == lastTakenMessage.window &&
           message->exitCode == lastTakenMessage.exitCode;
}

void PlatWaitMessage(uint32_t timeoutMilliseconds)
{
    // A message already in the queue, seen or not, ends the wait at once; sent messages are handled during it.
    MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMilliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void PlatTranslateMessage(const PlatMessage* message)
{
    if (message && IsLastTaken(message))
        TranslateMessage(&lastTaken);
}

long PlatDispatchMessage(const PlatMessage* message)
{
    if (!message)
        return 0;
    if (IsLastTaken(message))
        return static_cast<long>(DispatchMessageA(&lastTaken));
    PlatWindow* window = message->window;
    if (!window || !window->windowProc)
        return 0;
    return window->windowProc(window, message);
}

long PlatDefaultWindowProc(PlatWindow*, const PlatMessage* message)
{
    for (SentMessage* sent = innermost; sent; sent = sent->outer)
        if (&sent->message == message)
            return static_cast<long>(DefWindowProcA(sent->hwnd, sent->id, sent->wParam, sent->lParam));
    return 0;
}

void PlatPostQuitMessage(int exitCode)
{
    PostQuitMessage(exitCode);
}

void PlatSetWindowed(int on)
{
    windowed = on != 0;
}

PlatWindow* PlatFindWindow(const char* className, const char* title)
{
    if (HWND hwnd = FindWindowA(className, title))
        return WindowOf(hwnd);
    if (instanceClaim != nullptr)
        return nullptr;
    // A name holds no backslash but the one after its namespace.
    std::string name = std::string("Vollenbrak3d ") + className + " / " + title;
    std::replace(name.begin(), name.end(), '\\', '/');
    HANDLE claim = CreateMutexA(nullptr, FALSE, ("Local\\" + name).c_str());
    if (claim != nullptr && GetLastError() != ERROR_ALREADY_EXISTS) {
        instanceClaim = claim;
        return nullptr;
    }
    if (claim != nullptr)
        CloseHandle(claim);
    // Another start holds the claim: its window is on its way.
    for (DWORD waited = 0; waited < CLAIMED_WINDOW_WAIT_MS; waited += 50) {
        if (HWND hwnd = FindWindowA(className, title))
            return WindowOf(hwnd);
        Sleep(50);
    }
    return &otherInstance;
}

int PlatRegisterWindowClass(PlatInstance* instance, const char* className, PlatWindowProc windowProc)
{
    if (!className || !windowProc)
        return 1;
    auto known = classProcs.find(className);
    if (known != classProcs.end()) {
        known->second = windowProc;
        return 0;
    }
    WNDCLASSA windowClass;
    std::memset(&windowClass, 0, sizeof windowClass);
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = ClassProc;
    windowClass.hInstance = reinterpret_cast<HINSTANCE>(instance);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNSHADOW + 1);
    windowClass.lpszClassName = className;
    if (RegisterClassA(&windowClass) == 0) {
        RecordFailure("cannot register the window class", className, Win32ErrorText(GetLastError()));
        return 1;
    }
    classProcs[className] = windowProc;
    return 0;
}

PlatWindow* PlatCreateWindow(PlatInstance* instance, const char* className, const char* title, int width, int height)
{
    auto known = classProcs.find(className ? className : "");
    if (known == classProcs.end() || width <= 0 || height <= 0)
        return nullptr;
    auto* window = new PlatWindow{nullptr, known->second, width, height, {nullptr, nullptr}};
    window->deviceContext.window = window;
    windows.push_back(window);
    // The mode in force is realised by covering the whole primary display at its own resolution; a window of the
    // size asked for is an ordinary one, framed and resizable, in the middle of the display.
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    DWORD exStyle = WS_EX_TOPMOST;
    DWORD style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    RECT frame = {0, 0, screenWidth, screenHeight};
    if (windowed) {
        exStyle = 0;
        style = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        frame = {0, 0, width, height};
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
        OffsetRect(&frame, (screenWidth - (frame.right - frame.left)) / 2 - frame.left,
                   (screenHeight - (frame.bottom - frame.top)) / 2 - frame.top);
    }
    HWND hwnd =
        CreateWindowExA(exStyle, className, title, style, frame.left, frame.top, frame.right - frame.left,
                        frame.bottom - frame.top, nullptr, nullptr, reinterpret_cast<HINSTANCE>(instance), window);
    if (hwnd == nullptr) {
        RecordFailure("cannot create the window", title, Win32ErrorText(GetLastError()));
        windows.pop_back();
        delete window;
        return nullptr;
    }
    return window;
}

void PlatShowWindow(PlatWindow* window, int showCommand)
{
    if (HWND hwnd = Win32WindowHandle(window))
        ShowWindow(hwnd, showCommand);
}

void PlatUpdateWindow(PlatWindow* window)
{
    if (HWND hwnd = Win32WindowHandle(window))
        UpdateWindow(hwnd);
}

void PlatSetForegroundWindow(PlatWindow* window)
{
    if (HWND hwnd = Win32WindowHandle(window))
        SetForegroundWindow(hwnd);
}

void PlatSetFocus(PlatWindow* window)
{
    if (HWND hwnd = Win32WindowHandle(window))
        SetFocus(hwnd);
}

int PlatGetWindowShowState(PlatWindow* window)
{
    HWND hwnd = Win32WindowHandle(window);
    return hwnd && IsIconic(hwnd) ? PLAT_SW_MINIMIZE : PLAT_SW_SHOWNORMAL;
}

void PlatShowCursor(int show)
{
    ShowCursor(show ? TRUE : FALSE);
}

int PlatListSystemModes(std::vector<PlatDisplayMode>* listed, PlatDisplayMode* desktop)
{
    if (desktopKnown < 0) {
        PlatDisplayMode mode;
        for (DWORD index = 0; SystemMode(index, &mode); ++index)
            systemModes.push_back(mode);
        desktopKnown = SystemMode(ENUM_CURRENT_SETTINGS, &desktopMode);
    }
    *listed = systemModes;
    if (desktopKnown)
        *desktop = desktopMode;
    return desktopKnown;
}
