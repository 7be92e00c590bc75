// Platform contract, windows and messages: the one window of the game, its procedure and the message queue.
#pragma once

#include <cstdint>

struct PlatInstance;
struct PlatWindow;

// Messages. One message is taken per call, never waiting.
enum PlatMessageKind {
    PLAT_MSG_QUIT = 0,      // the quit message; exitCode holds the code it was posted with
    PLAT_MSG_DESTROY = 1,   // the system destroyed the window
    PLAT_MSG_ACTIVATE = 2,  // activation changed; see activating and otherWindow
    PLAT_MSG_OTHER = 3,     // anything else, for the default procedure
    PLAT_MSG_SIZE = 4       // the window's drawable changed size
};

struct PlatMessage {
    int kind;                 // PlatMessageKind
    PlatWindow* window;       // the window the message is for (none for the quit message)
    int activating;           // ACTIVATE: 1 when the window is being activated, 0 when it loses activation
    PlatWindow* otherWindow;  // ACTIVATE: the window losing activation when ours is activated; none if unknown
    int exitCode;             // QUIT: the posted exit code
};

// The window procedure of a window class: returns the message's result.
typedef long (*PlatWindowProc)(PlatWindow* window, const PlatMessage* message);

// Takes the next message of the thread's queue, removing it. Returns 1 when one was taken, 0 when the queue was empty.
int PlatPeekMessage(PlatMessage* out);
// Waits until a message is waiting or the time is up, and takes none; returns at once when one is waiting already.
// The window system's messages end the wait as they come; a request from another start of the game is seen only
// once the time is up, so a caller that waits again and again keeps the time short.
void PlatWaitMessage(uint32_t timeoutMilliseconds);
// Translates a taken message (key messages to characters; nothing else changes).
void PlatTranslateMessage(const PlatMessage* message);
// Hands a message to the window procedure of its window's class; returns the procedure's result (0 for a message with
// no window).
long PlatDispatchMessage(const PlatMessage* message);
// The default handling of a message that the window procedure does not handle itself.
long PlatDefaultWindowProc(PlatWindow* window, const PlatMessage* message);
// Posts the quit message with an exit code to the end of the queue.
void PlatPostQuitMessage(int exitCode);

// Windows.
// Show commands.
enum PlatShowCommand { PLAT_SW_SHOWNORMAL = 1, PLAT_SW_MINIMIZE = 6, PLAT_SW_RESTORE = 9 };

// Whether windows created from now on are ordinary resizable windows of the size asked for (1) or cover the whole
// display (0, the default). The picture keeps its proportions inside either.
void PlatSetWindowed(int windowed);
// Looks for an existing window of this class and title, in this process or in another instance of the game.
PlatWindow* PlatFindWindow(const char* className, const char* title);
// Registers a window class with its window procedure. Returns 0 on success.
int PlatRegisterWindowClass(PlatInstance* instance, const char* className, PlatWindowProc windowProc);
// Creates a visible, borderless, top-most window of a registered class covering the display mode in force. None on
// failure.
PlatWindow* PlatCreateWindow(PlatInstance* instance, const char* className, const char* title, int width, int height);
// Shows, minimises or restores a window (PlatShowCommand).
void PlatShowWindow(PlatWindow* window, int showCommand);
// Repaints a window's client area at once.
void PlatUpdateWindow(PlatWindow* window);
// Brings a window to the foreground, another instance's included.
void PlatSetForegroundWindow(PlatWindow* window);
// Gives a window the keyboard focus.
void PlatSetFocus(PlatWindow* window);
// The show state of a window's placement: PLAT_SW_MINIMIZE when it is minimised, PLAT_SW_SHOWNORMAL otherwise.
int PlatGetWindowShowState(PlatWindow* window);
// Shows (1) or hides (0) the mouse cursor over the game's window.
void PlatShowCursor(int show);
