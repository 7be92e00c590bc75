// The platform contract: every service of the system (window, messages, display modes, GL context, input devices, sound device, clock) that the game reaches.
#pragma once

#include <cstdint>

// Opaque handles. None is the null pointer.
struct PlatInstance;
struct PlatWindow;
struct PlatDeviceContext;
struct PlatGLContext;
struct PlatLibrary;
struct PlatInputSystem;
struct PlatInputDevice;
struct PlatSoundDevice;
struct PlatSoundBuffer;

// ---------------------------------------------------------------------------
// Process exit: routines run last-registered-first after the entry point returns.
// Returns 0 when the routine was registered.
int PlatAtExit(void (*routine)());

// ---------------------------------------------------------------------------
// Messages. One message is taken per call, never waiting.
enum PlatMessageKind {
    PLAT_MSG_QUIT = 0,      // the quit message; exitCode holds the code it was posted with
    PLAT_MSG_DESTROY = 1,   // the system destroyed the window
    PLAT_MSG_ACTIVATE = 2,  // activation changed; see activating and otherWindow
    PLAT_MSG_OTHER = 3      // anything else, for the default procedure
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
// Translates a taken message (key messages to characters; nothing else changes).
void PlatTranslateMessage(const PlatMessage* message);
// Hands a message to the window procedure of its window's class; returns the procedure's result (0 for a message with no window).
long PlatDispatchMessage(const PlatMessage* message);
// The default handling of a message that the window procedure does not handle itself.
long PlatDefaultWindowProc(PlatWindow* window, const PlatMessage* message);
// Posts the quit message with an exit code to the end of the queue.
void PlatPostQuitMessage(int exitCode);

// ---------------------------------------------------------------------------
// Windows.
// Show commands.
enum PlatShowCommand {
    PLAT_SW_SHOWNORMAL = 1,
    PLAT_SW_MINIMIZE = 6,
    PLAT_SW_RESTORE = 9
};

// Looks for an existing window of this class and title, in this process or in another instance of the game.
PlatWindow* PlatFindWindow(const char* className, const char* title);
// Registers a window class with its window procedure. Returns 0 on success.
int PlatRegisterWindowClass(PlatInstance* instance, const char* className, PlatWindowProc windowProc);
// Creates a visible, borderless, top-most window of a registered class covering the display mode in force. None on failure.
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

// ---------------------------------------------------------------------------
// Display modes of the primary display.
enum PlatDisplayFields {
    PLAT_DM_BITSPERPEL = 0x40000,
    PLAT_DM_PELSWIDTH = 0x80000,
    PLAT_DM_PELSHEIGHT = 0x100000,
    PLAT_DM_DISPLAYFREQUENCY = 0x400000
};

struct PlatDisplayMode {
    uint16_t size;          // size of the record the caller claims (156 for a full record)
    uint16_t driverExtra;   // driver-private bytes following the record
    uint32_t fields;        // which of the fields below a request sets (PlatDisplayFields)
    uint32_t bitsPerPixel;
    uint32_t width;
    uint32_t height;
    uint32_t frequency;
};

// Fills the mode of the given index. Returns 1 when the mode exists, 0 past the last one.
int PlatEnumDisplayMode(int index, PlatDisplayMode* out);
// Requests a full-screen mode for this process (not written to the system's settings). Only the fields named in
// mode->fields are requested. Returns 0 when the mode is accepted and set.
int PlatChangeDisplayMode(const PlatDisplayMode* mode);
// Gives the display back the desktop's own mode.
void PlatRestoreDisplayMode();

// ---------------------------------------------------------------------------
// OpenGL context.
struct PlatPixelFormat {
    int doubleBuffer;   // 1: double-buffered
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
// 1 when the current context renders with the system's generic software renderer.
int PlatIsGenericRenderer();

// ---------------------------------------------------------------------------
// Miscellaneous system services.
// Loads a shared library by its base name ("glide3x"); none when it is not present.
PlatLibrary* PlatLoadLibrary(const char* name);
void PlatFreeLibrary(PlatLibrary* library);
// Shows a message box with one OK button, owned by no window, and waits until it is dismissed.
void PlatMessageBox(const char* text, const char* caption);
// Milliseconds since some fixed moment, as an unsigned 32-bit count that wraps.
uint32_t PlatGetTickCount();

// ---------------------------------------------------------------------------
// Input devices: polled snapshots.
enum PlatInputDeviceKind {
    PLAT_DEVICE_KEYBOARD = 0,
    PLAT_DEVICE_MOUSE = 1
};

enum PlatCooperativeLevel {
    PLAT_DISCL_NONEXCLUSIVE = 0x02,
    PLAT_DISCL_BACKGROUND = 0x08
};

enum PlatDataFormat {
    PLAT_FORMAT_KEYBOARD = 0,  // 256 key bytes indexed by key code (PC set-1 scan codes, extended keys 0x80 and up)
    PLAT_FORMAT_MOUSE = 1      // three signed 32-bit relative axes, then four button bytes (16 bytes)
};

// Results of input operations: 0 is success, negative values are failures.
enum PlatInputResult {
    PLAT_INPUT_OK = 0,
    PLAT_INPUT_LOST = -2147024866,         // 0x8007001E: the device's input was lost and it must be acquired again
    PLAT_INPUT_NOT_ACQUIRED = -2147024884, // 0x8007000C
    PLAT_INPUT_FAILED = -2147467259        // 0x80004005
};

// Creates the input system for a given interface version; none on failure.
PlatInputSystem* PlatCreateInputSystem(PlatInstance* instance, uint32_t version);
void PlatReleaseInputSystem(PlatInputSystem* system);
// Creates the system keyboard or mouse (PlatInputDeviceKind); none on failure.
PlatInputDevice* PlatCreateInputDevice(PlatInputSystem* system, int kind);
void PlatReleaseInputDevice(PlatInputDevice* device);
int PlatSetCooperativeLevel(PlatInputDevice* device, PlatWindow* window, uint32_t flags);
int PlatSetDataFormat(PlatInputDevice* device, int format);
int PlatAcquire(PlatInputDevice* device);
int PlatUnacquire(PlatInputDevice* device);
// Reads the device's state in its data format into out (bytes long). A mouse reports motion since its previous read.
int PlatGetDeviceState(PlatInputDevice* device, uint32_t bytes, void* out);

// ---------------------------------------------------------------------------
// Sound device: static buffers of 8-bit unsigned mono samples.
enum PlatSoundCooperativeLevel {
    PLAT_DSSCL_NORMAL = 1
};

// Opens the default sound device; none when there is none.
PlatSoundDevice* PlatOpenSoundDevice();
void PlatCloseSoundDevice(PlatSoundDevice* device);
// Returns 0 on success.
int PlatSetSoundCooperativeLevel(PlatSoundDevice* device, PlatWindow* window, int level);
// Creates a static buffer of bytes samples, 8-bit unsigned mono at 11025 samples per second, with frequency control.
PlatSoundBuffer* PlatCreateSoundBuffer(PlatSoundDevice* device, uint32_t bytes);
void PlatReleaseSoundBuffer(PlatSoundBuffer* buffer);
// Locks bytes of the buffer from its write cursor; yields a first region and a second one that may be empty.
// Returns 0 on success.
int PlatLockSoundBuffer(PlatSoundBuffer* buffer, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                        uint32_t* secondBytes);
// Unlocks the regions of a lock, with the byte counts written. Returns 0 on success.
int PlatUnlockSoundBuffer(PlatSoundBuffer* buffer, void* first, uint32_t firstBytes, void* second,
                          uint32_t secondBytes);
// Plays a buffer once or looping. A playing buffer goes on from where it is; a stopped one resumes from its position;
// a one-shot buffer that played to its end plays from its start. Returns 0 on success.
int PlatPlaySoundBuffer(PlatSoundBuffer* buffer, int looping);
// Stops a buffer, keeping its position. Returns 0 on success.
int PlatStopSoundBuffer(PlatSoundBuffer* buffer);
// Sets the playback rate in samples per second. Returns 0 on success.
int PlatSetSoundBufferFrequency(PlatSoundBuffer* buffer, uint32_t hz);
