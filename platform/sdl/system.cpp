// The SDL layer's start-up and its small system services: exit routines, the clock and sleeps, shared libraries,
// message box.
#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/failure.h"
#include "platform/sdl/window.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// The video drivers SDL may choose from when the user names none: every one that shows the player a picture.
// Left to itself SDL falls back to its offscreen or dummy driver when no display can be reached, and the game
// would run unseen. Wayland is left out where it cannot be found (no WAYLAND_DISPLAY and no XDG_RUNTIME_DIR):
// trying it there only makes its library complain on stderr.
std::string VisibleDrivers()
{
    static const char* const unseen[] = {"offscreen", "dummy", "evdev"};
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        bool shown = true;
        for (const char* name : unseen)
            shown = shown && SDL_strcasecmp(driver, name) != 0;
        if (SDL_strcasecmp(driver, "wayland") == 0 && !IsSet("WAYLAND_DISPLAY") && !IsSet("XDG_RUNTIME_DIR"))
            shown = false;
        if (shown)
            drivers += (drivers.empty() ? "" : ",") + std::string(driver);
    }
    return drivers;
}

// Why no video driver started, in the terms the user set up.
void RecordNoDisplay()
{
    if (IsSet("DISPLAY"))
        RecordFailure("no display", std::getenv("DISPLAY"), "cannot connect to it");
    else if (IsSet("WAYLAND_DISPLAY"))
        RecordFailure("no display", std::getenv("WAYLAND_DISPLAY"), "cannot connect to it");
    else if (IsSet("SDL_VIDEODRIVER"))
        RecordFailure("no display", std::getenv("SDL_VIDEODRIVER"), "the video driver cannot start");
    else
        RecordFailure("no display", nullptr, "DISPLAY is not set");
}

// The routine that saves the game's data when the connection to the X display is lost.
void (*saveOnLostDisplay)();

// Xlib calls this when the connection to the display breaks, from inside whatever call found it broken (a buffer
// swap, the event pump). Its own handler would end the process through exit(), whose exit routines then spin in
// SDL's X11 clean-up for ever, and the data would never be saved.
int LostDisplay(Display* display)
{
    if (void (*save)() = saveOnLostDisplay) {
        saveOnLostDisplay = nullptr;
        save();
    }
    char line[512];
    // errno says nothing here: it is whatever the last read of the broken connection left (most often EAGAIN).
    std::snprintf(line, sizeof line, "vollenbrak3d: lost the display: %s: the connection to it broke\n",
                  DisplayString(display));
    ssize_t written = write(STDERR_FILENO, line, std::strlen(line));
    (void)written;  // nothing is left to tell of a failed write
    _exit(1);
}

}  // namespace

// On a lost display the layer saves, prints "vollenbrak3d: lost the display: <display>: <reason>" and ends the
// process at once with exit code 1: the way back through the frame loop and the exit routines runs into the lost
// connection and never ends.
void PlatOnSessionEnd(void (*save)())
{
    saveOnLostDisplay = save;
}

// Nothing to ready on Linux: a failed file access comes back as a result.
int PlatReadyProcess()
{
    return 0;
}

// Initialises SDL's video and event subsystems once and registers SDL's shutdown to run after every exit routine
// registered later.
int PlatStartSystem()
{
    static bool started = false;
    if (started)
        return 0;
    // The game minimises its own window when it loses the focus; SDL must not do it behind its back.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A driver named in SDL_VIDEODRIVER is used as asked, the offscreen one included.
    if (!IsSet("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, VisibleDrivers().c_str());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        RecordNoDisplay();
        return 1;
    }
    // SDL reaches X through the same Xlib, so the handler set here is the one its calls run into.
    XSetIOErrorHandler(LostDisplay);
    // SDL has made SIGTERM and SIGINT requests to end; a hang-up (the terminal or the session gone) is one too.
    PlatSdlWatchHangUp();
    // Registered before anything that uses SDL, so it runs after all of their release routines.
    if (std::atexit(SDL_Quit) != 0) {
        SDL_Quit();
        RecordFailure("cannot start SDL", nullptr, "its shutdown cannot be registered");
        return 1;
    }
    started = true;
    return 0;
}

// The program's one module; the handle only has to be distinct from none.
struct PlatInstance {
    int unused;
};

PlatInstance* PlatModuleInstance()
{
    static PlatInstance module;
    return &module;
}

// A window of its own on Linux starts shown.
int PlatStartupShowCommand()
{
    return PLAT_SW_SHOWNORMAL;
}

// A program started from a terminal has its streams already.
void PlatConnectStreams() {}

int PlatAtExit(void (*routine)())
{
    return std::atexit(routine) == 0 ? 0 : 1;
}

uint32_t PlatGetTickCount()
{
    // Whole milliseconds of the monotonic clock, the clock that sleeps are measured on. SDL_GetTicks is not used:
    // it counts from its start by truncating a difference of seconds and nanoseconds, so that once a second one of
    // its milliseconds lasts two and the 33 ms of a game frame last 32 or 34.
    return static_cast<uint32_t>(PlatGetMicroseconds() / 1000u);
}

uint64_t PlatGetMicroseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

void PlatSleepUntil(uint64_t microseconds)
{
    // A sleep to a moment rather than for a while: time lost to a signal or to being scheduled late is not added to
    // the next sleep. The moment is on the clock that the tick count reads.
    timespec until;
    until.tv_sec = static_cast<time_t>(microseconds / 1000000u);
    until.tv_nsec = static_cast<long>(microseconds % 1000000u) * 1000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

PlatLibrary* PlatLoadLibrary(const char* name)
{
    std::string file = std::string("lib") + name + ".so";
    return static_cast<PlatLibrary*>(dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void PlatFreeLibrary(PlatLibrary* library)
{
    if (library)
        dlclose(library);
}

int PlatSyncFile(FILE* file)
{
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0)
        return errno;
    return 0;
}

int PlatReplaceFile(const char* from, const char* to)
{
    if (std::rename(from, to) != 0)
        return errno;
    // The new name lives in the folder's own data, which is written out on its own. Some file systems refuse to
    // sync a folder; the rename stands all the same.
    const char* slash = std::strrchr(to, '/');
    std::string folder = slash == nullptr ? "." : slash == to ? "/" : std::string(to, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return 0;
}

void PlatMessageBox(const char* text, const char* caption)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption, text, nullptr);
}
