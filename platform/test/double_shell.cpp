// The double's window system: scripted message queue, windows, display modes, GL context and system services.
#include "platform/test/double_shell.h"

#include <cstdio>
#include <memory>

#include "platform/test/double.h"
#include "platform/display.h"
#include "platform/glcontext.h"
#include "platform/modes.h"
#include "platform/system.h"
#include "platform/viewport.h"
#include "platform/window.h"

// Only records made by PlatCreateWindow carry the name "window", and PlatShowWindow and
// PlatGetDeviceContext act only on those; the "other" and "foreign" records are static and have no
// procedure.
struct PlatWindow {
    std::string name;  // "window" for windows made here, "other" for another instance's, "foreign" for others
    std::string className;
    PlatWindowProc windowProc;
    // PlatGetPictureViewport hands this requested size to PlatPictureSize to derive the picture,
    // while the drawable it fits into comes from shell.drawable.
    int width;  // the size it was asked for
    int height;
};

// There is one shared record: each successful PlatGetDeviceContext rebinds it to the window asked
// for, so every caller gets the same pointer.
struct PlatDeviceContext {
    PlatWindow* window;
};

// PlatCreateGLContext hands out the address of one static record every time, and
// PlatDeleteGLContext frees nothing.
struct PlatGLContext {
    int unused;
};

// PlatLoadLibrary allocates one per successful load and PlatFreeLibrary deletes it.
struct PlatLibrary {
    std::string name;
};

namespace dbl {

ShellScript shell;

namespace {

// PlatCreateWindow looks classes up by name without stopping at the first match, so a name
// registered twice uses the later procedure.
struct WindowClass {
    std::string name;
    PlatWindowProc windowProc;
};

std::vector<WindowClass> classes;
// The vector owns every created window, so ResetShellDouble's clear frees them and any pointer a
// test kept no longer refers to a live record.
std::vector<std::unique_ptr<PlatWindow>> windows;
// PlatFindWindow returns otherInstance and ForeignWindow returns foreign; with no procedure,
// dispatching a message to either returns 0 without calling anything.
PlatWindow otherInstance = {"other", "", nullptr, 0, 0};
PlatWindow foreign = {"foreign", "", nullptr, 0, 0};
PlatDeviceContext deviceContextRecord;
PlatGLContext contextRecord;

// A null window logs as "none".
std::string NameOf(const PlatWindow* window)
{
    return window ? window->name : "none";
}

// Only quit, destroy, activate and size have names; any other kind logs as "other".
const char* KindName(int kind)
{
    switch (kind) {
        case PLAT_MSG_QUIT:
            return "quit";
        case PLAT_MSG_DESTROY:
            return "destroy";
        case PLAT_MSG_ACTIVATE:
            return "activate";
        case PLAT_MSG_SIZE:
            return "size";
        default:
            return "other";
    }
}

// The seven fixed arguments let one helper serve every log line; callers with fewer placeholders
// pad with zeros, and snprintf truncates past 159 characters.
std::string Format(const char* format, unsigned a, unsigned b, unsigned c, unsigned d, unsigned e, unsigned f,
                   unsigned g)
{
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c, d, e, f, g);
    return line;
}

// The desktop mode is passed only when desktopKnown is set, so an unknown desktop contributes
// nothing to the offered list.
std::vector<PlatDisplayMode> OfferedModes()
{
    return PlatOfferedModes(shell.modes, shell.desktopKnown ? &shell.desktop : nullptr);
}

}  // namespace

// Forgetting the mode in force matters because a mode accepted in one test would otherwise still
// be in force in the next.
void ResetShellDouble()
{
    shell = ShellScript();
    shell.modes.push_back(Mode(16, 640, 480, 60));
    shell.genericRenderer = true;
    shell.drawable[0] = 640;
    shell.drawable[1] = 480;
    PlatForgetModeInForce();
    classes.clear();
    windows.clear();
}

// exitCode is always 0 here; PlatPostQuitMessage overwrites it afterwards.
PlatMessage Message(int kind, PlatWindow* window, int activating, PlatWindow* otherWindow)
{
    PlatMessage message;
    message.kind = kind;
    message.window = window;
    message.activating = activating;
    message.otherWindow = otherWindow;
    message.exitCode = 0;
    return message;
}

PlatDisplayMode Mode(uint32_t bits, uint32_t width, uint32_t height, uint32_t frequency)
{
    return PlatListedMode(156, bits, width, height, frequency);
}

// After two creations this returns the second window, because windows are appended in order.
PlatWindow* CreatedWindow()
{
    return windows.empty() ? nullptr : windows.back().get();
}

PlatWindow* ForeignWindow()
{
    return &foreign;
}

}  // namespace dbl

using dbl::shell;

// Every call is logged, even on an empty queue; then it returns 0 and leaves out untouched,
// otherwise it copies and removes the front message and returns 1.
int PlatPeekMessage(PlatMessage* out)
{
    if (shell.messages.empty()) {
        dbl::Record("PeekMessage none");
        return 0;
    }
    *out = shell.messages.front();
    shell.messages.pop_front();
    dbl::Record(std::string("PeekMessage ") + dbl::KindName(out->kind));
    return 1;
}

// The clock moves only when nothing arrives: with an empty queue and no onWait, WaitMessage 100
// adds 100 to tickNow, but if onWait queues a message the clock stays put.
void PlatWaitMessage(uint32_t timeoutMilliseconds)
{
    dbl::Record("WaitMessage " + std::to_string(timeoutMilliseconds));
    if (!shell.messages.empty())
        return;
    if (shell.onWait)
        shell.onWait();
    if (shell.messages.empty())
        dbl::tickNow += timeoutMilliseconds;
}

void PlatTranslateMessage(const PlatMessage* message)
{
    dbl::Record(std::string("TranslateMessage ") + dbl::KindName(message->kind));
}

// Returns the window procedure's own result, and 0 when the message has no window or that window
// has no procedure.
long PlatDispatchMessage(const PlatMessage* message)
{
    dbl::Record(std::string("DispatchMessage ") + dbl::KindName(message->kind));
    if (!message->window || !message->window->windowProc)
        return 0;
    return message->window->windowProc(message->window, message);
}

long PlatDefaultWindowProc(PlatWindow* window, const PlatMessage* message)
{
    dbl::Record(std::string("DefaultWindowProc ") + dbl::NameOf(window) + " " + dbl::KindName(message->kind));
    return 7;  // a result of its own, so that a test sees it passed on
}

// The quit message goes behind any already queued, so PlatPeekMessage delivers those first.
void PlatPostQuitMessage(int exitCode)
{
    dbl::Record("PostQuitMessage " + std::to_string(exitCode));
    PlatMessage message = dbl::Message(PLAT_MSG_QUIT);
    message.exitCode = exitCode;
    shell.messages.push_back(message);
}

void PlatSetWindowed(int windowed)
{
    dbl::Record("SetWindowed " + std::to_string(windowed));
    shell.windowed = windowed;
}

// The class name and title are only logged; the result depends on anotherInstance alone.
PlatWindow* PlatFindWindow(const char* className, const char* title)
{
    dbl::Record(std::string("FindWindow ") + className + "|" + title);
    return shell.anotherInstance ? &dbl::otherInstance : nullptr;
}

// Returns 1 on a scripted failure and 0 otherwise; a repeated name is stored again rather than
// refused.
int PlatRegisterWindowClass(PlatInstance*, const char* className, PlatWindowProc windowProc)
{
    dbl::Record(std::string("RegisterWindowClass ") + className);
    if (shell.registerClassFails)
        return 1;
    dbl::classes.push_back({className, windowProc});
    return 0;
}

// The call is logged before the checks, so failed attempts appear too; it fails when the class was
// never registered or the script says so.
PlatWindow* PlatCreateWindow(PlatInstance*, const char* className, const char* title, int width, int height)
{
    dbl::Record(std::string("CreateWindow ") + className + "|" + title + " " + std::to_string(width) + "x" +
                std::to_string(height));
    PlatWindowProc windowProc = nullptr;
    for (const dbl::WindowClass& known : dbl::classes)
        if (known.name == className)
            windowProc = known.windowProc;
    if (shell.createWindowFails || !windowProc)
        return nullptr;
    auto* window = new PlatWindow{"window", className, windowProc, width, height};
    dbl::windows.push_back(std::unique_ptr<PlatWindow>(window));
    return window;
}

// Any show command other than PLAT_SW_MINIMIZE clears the minimised flag; windows not made here
// leave it alone.
void PlatShowWindow(PlatWindow* window, int showCommand)
{
    dbl::Record("ShowWindow " + dbl::NameOf(window) + " " + std::to_string(showCommand));
    if (window && window->name == "window")
        shell.minimised = showCommand == PLAT_SW_MINIMIZE;
}

void PlatUpdateWindow(PlatWindow* window)
{
    dbl::Record("UpdateWindow " + dbl::NameOf(window));
}

void PlatSetForegroundWindow(PlatWindow* window)
{
    dbl::Record("SetForegroundWindow " + dbl::NameOf(window));
}

void PlatSetFocus(PlatWindow* window)
{
    dbl::Record("SetFocus " + dbl::NameOf(window));
}

int PlatGetWindowShowState(PlatWindow* window)
{
    dbl::Record("GetWindowShowState " + dbl::NameOf(window));
    return shell.minimised ? PLAT_SW_MINIMIZE : PLAT_SW_SHOWNORMAL;
}

// Zero decrements and any other value increments: from 0, two hides give -2, and two shows are
// needed before the count is back at 0.
void PlatShowCursor(int show)
{
    dbl::Record("ShowCursor " + std::to_string(show));
    shell.cursorShown += show ? 1 : -1;
}

// The offered list is rebuilt on every call, so changing shell.modes between calls takes effect at
// once.
int PlatEnumDisplayMode(int index, PlatDisplayMode* out)
{
    dbl::Record("EnumDisplayMode " + std::to_string(index));
    return PlatEnumOfferedMode(dbl::OfferedModes(), index, out);
}

// A rejection returns -2 and leaves modeChanged as it was; with acceptMode set, a false decision
// short-circuits so PlatPutModeInForce is never called.
int PlatChangeDisplayMode(const PlatDisplayMode* mode)
{
    dbl::Record(dbl::Format("ChangeDisplayMode %u %ux%u@%u fields=%x size=%u extra=%u", mode->bitsPerPixel, mode->width,
                            mode->height, mode->frequency, mode->fields, mode->size, mode->driverExtra));
    // A scripted decision that accepts puts the request itself in force.
    bool accepted = shell.acceptMode ? shell.acceptMode(*mode) && PlatPutModeInForce({*mode}, *mode) == 0
                                     : PlatPutModeInForce(dbl::OfferedModes(), *mode) == 0;
    if (!accepted)
        return -2;
    shell.modeChanged = 1;
    return 0;
}

// Always clears both the flag and the mode in force, whether or not a mode was changed.
void PlatRestoreDisplayMode()
{
    dbl::Record("RestoreDisplayMode");
    shell.modeChanged = 0;
    PlatForgetModeInForce();
}

// Fails for a null window, for the other-instance and foreign records, or on a scripted failure.
PlatDeviceContext* PlatGetDeviceContext(PlatWindow* window)
{
    dbl::Record("GetDeviceContext " + dbl::NameOf(window));
    if (!window || window->name != "window" || shell.getDeviceContextFails)
        return nullptr;
    dbl::deviceContextRecord.window = window;
    return &dbl::deviceContextRecord;
}

int PlatReleaseDeviceContext(PlatWindow* window, PlatDeviceContext*)
{
    dbl::Record("ReleaseDeviceContext " + dbl::NameOf(window));
    return shell.releaseDeviceContextFails ? 1 : 0;
}

// Success returns a fixed nonzero format number; failure returns 0, while the other failure flags
// report failure as 1.
int PlatChoosePixelFormat(PlatDeviceContext*, const PlatPixelFormat* request)
{
    dbl::Record(dbl::Format("ChoosePixelFormat double=%u colour=%u depth=%u stencil=%u", request->doubleBuffer,
                            request->colourBits, request->depthBits, request->stencilBits, 0, 0, 0));
    return shell.choosePixelFormatFails ? 0 : 3;
}

int PlatSetPixelFormat(PlatDeviceContext*, int format)
{
    dbl::Record("SetPixelFormat " + std::to_string(format));
    return shell.setPixelFormatFails ? 1 : 0;
}

PlatGLContext* PlatCreateGLContext(PlatDeviceContext*)
{
    dbl::Record("CreateGLContext");
    return shell.createContextFails ? nullptr : &dbl::contextRecord;
}

// Making a context current also fails without a device context; making none current ignores dc.
int PlatMakeCurrent(PlatDeviceContext* dc, PlatGLContext* context)
{
    dbl::Record(context ? "MakeCurrent context" : "MakeCurrent none");
    if (context)
        return shell.makeCurrentFails || !dc ? 1 : 0;
    return shell.makeNoneCurrentFails ? 1 : 0;
}

int PlatDeleteGLContext(PlatGLContext*)
{
    dbl::Record("DeleteGLContext");
    return shell.deleteContextFails ? 1 : 0;
}

// The count rises before onSwap runs, so a hook already sees this swap counted.
void PlatSwapBuffers(PlatDeviceContext*)
{
    dbl::Record("SwapBuffers");
    ++shell.swaps;
    if (shell.onSwap)
        shell.onSwap();
}

// A null device context leaves the picture size at 0 x 0, which is still fitted into the drawable.
void PlatGetPictureViewport(PlatDeviceContext* dc, int* x, int* y, int* width, int* height)
{
    dbl::Record("GetPictureViewport");
    int pictureWidth = 0;
    int pictureHeight = 0;
    if (dc)
        PlatPictureSize(dc->window->width, dc->window->height, &pictureWidth, &pictureHeight);
    PlatFitPicture(shell.drawable[0], shell.drawable[1], pictureWidth, pictureHeight, x, y, width, height);
}

PlatGLProcedure PlatGetGLProcedure(const char*)
{
    // The double has no OpenGL library: the back end draws each polygon with the immediate calls.
    return nullptr;
}

int PlatIsGenericRenderer()
{
    dbl::Record("IsGenericRenderer");
    return shell.genericRenderer ? 1 : 0;
}

// Unlike PlatIsGenericRenderer, this call is not logged.
int PlatContextIsES2()
{
    return shell.contextIsES2 ? 1 : 0;
}

// Each successful load allocates a new record, so loading the same library twice gives two handles
// that must each be freed.
PlatLibrary* PlatLoadLibrary(const char* name)
{
    dbl::Record(std::string("LoadLibrary ") + name);
    for (const std::string& present : shell.libraries)
        if (present == name)
            return new PlatLibrary{name};
    return nullptr;
}

void PlatFreeLibrary(PlatLibrary* library)
{
    dbl::Record("FreeLibrary " + (library ? library->name : std::string("none")));
    delete library;
}

// The log line carries only the caption; the full "caption|text" goes into messageBoxes.
void PlatMessageBox(const char* text, const char* caption)
{
    dbl::Record(std::string("MessageBox ") + caption);
    shell.messageBoxes.push_back(std::string(caption) + "|" + text);
}
