// The scripted double of the window system: message queue, windows, display modes, GL context and system services.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/glcontext.h"
#include "platform/system.h"
#include "platform/window.h"

namespace dbl {

struct ShellScript {
    // The thread's message queue; PlatPeekMessage takes from the front, PlatPostQuitMessage adds at the back.
    std::deque<PlatMessage> messages;
    // Runs inside each PlatWaitMessage that finds the queue empty, as messages arriving during the wait; when the
    // queue is still empty afterwards, the wait's whole time passes on the fake clock.
    std::function<void()> onWait;

    // The display's own modes as the system lists them, in enumeration order, and its desktop mode where that is
    // known. The modes offered are these, and one of the picture's size where none is and the desktop is known.
    std::vector<PlatDisplayMode> modes;
    PlatDisplayMode desktop;
    bool desktopKnown;
    // Decides each mode request. Unset: a request is accepted when an offered mode matches it in every field that
    // its field mask names. An accepted request puts that mode (with a decision, the request itself) in force.
    std::function<bool(const PlatDisplayMode&)> acceptMode;
    int modeChanged;  // 1 after an accepted request, 0 again after PlatRestoreDisplayMode

    // Another instance of the game is running: PlatFindWindow finds its window.
    bool anotherInstance;

    // Steps that fail.
    bool registerClassFails;
    bool createWindowFails;
    bool getDeviceContextFails;
    bool choosePixelFormatFails;
    bool setPixelFormatFails;
    bool createContextFails;
    bool makeCurrentFails;      // making a context current
    bool makeNoneCurrentFails;  // making no context current
    bool deleteContextFails;
    bool releaseDeviceContextFails;

    int windowed;                           // what PlatSetWindowed was last given
    bool minimised;                         // the game window's minimised flag; PlatShowWindow sets and clears it
    bool genericRenderer;                   // PlatIsGenericRenderer
    bool contextIsES2;                      // PlatContextIsES2
    std::vector<std::string> libraries;     // shared libraries that PlatLoadLibrary finds ("glide3x")
    std::vector<std::string> messageBoxes;  // "caption|text" of every message box shown
    int cursorShown;                        // the display count of the cursor; shown while it is 0 or more
    int drawable[2];  // the size of the game window's drawable, in which PlatGetPictureViewport fits the picture
    int swaps;
    std::function<void()> onSwap;  // runs inside each PlatSwapBuffers
};

extern ShellScript shell;

// Restores the default script: an empty queue, one 640x480 16-bit mode at 60 Hz and no desktop mode known, no mode
// in force, no failures, not minimised, the generic renderer, no libraries, a drawable of 640 x 480. Forgets every
// window and class.
void ResetShellDouble();

// A message for the queue.
PlatMessage Message(int kind, PlatWindow* window = nullptr, int activating = 0, PlatWindow* otherWindow = nullptr);
// A listed mode with every field set.
PlatDisplayMode Mode(uint32_t bits, uint32_t width, uint32_t height, uint32_t frequency);
// The last window PlatCreateWindow made; none before.
PlatWindow* CreatedWindow();
// A window that is not the game's (another application's), for activation messages.
PlatWindow* ForeignWindow();

}  // namespace dbl
