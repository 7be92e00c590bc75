// The Win32 layer's start-up and its small system services: exit routines, the clock and sleeps, libraries, message
// box, files.
#include "platform/win32/system.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>

#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system.h"
#include "platform/window.h"

namespace {

// The finest resolution of the system timer, asked for while the program runs: game frames are timed to the
// millisecond, and the default tick of about 15.6 ms would round each sleep to a whole number of ticks.
constexpr UINT TIMER_PERIOD_MS = 1;

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

void EndTimerPeriod()
{
    timeEndPeriod(TIMER_PERIOD_MS);
}

// Whether a standard stream's handle leads to a file, a pipe or a console.
bool StreamLeadsSomewhere(HANDLE stream)
{
    return stream != nullptr && stream != INVALID_HANDLE_VALUE && GetFileType(stream) != FILE_TYPE_UNKNOWN;
}

}  // namespace

// No system error boxes, the timer at its finest. (The program's manifest, packaging/windows/, asks for drawing at
// the display's real pixels.)
int PlatReadyProcess()
{
    static bool started = false;
    if (started)
        return 0;
    // Failures to load a library or open a file come back as results, never as a system dialog.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    if (timeBeginPeriod(TIMER_PERIOD_MS) == TIMERR_NOERROR)
        std::atexit(EndTimerPeriod);
    started = true;
    return 0;
}

// Everything the window, input and sound need comes with the system.
int PlatStartSystem()
{
    return 0;
}

PlatInstance* PlatModuleInstance()
{
    return reinterpret_cast<PlatInstance*>(GetModuleHandleA(nullptr));
}

// As the system hands it to a Windows program's entry point.
int PlatStartupShowCommand()
{
    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWDEFAULT;
}

// A window program is started without streams of its own; from a command prompt they are connected to its console.
// Without a console to attach to nothing changes.
void PlatConnectStreams()
{
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    bool outputLeads = StreamLeadsSomewhere(GetStdHandle(STD_OUTPUT_HANDLE));
    bool errorLeads = StreamLeadsSomewhere(GetStdHandle(STD_ERROR_HANDLE));
    if ((outputLeads && errorLeads) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!outputLeads)
        std::freopen("CONOUT$", "w", stdout);
    if (!errorLeads)
        std::freopen("CONOUT$", "w", stderr);
}

const char* Win32ErrorText(unsigned long code)
{
    static char text[256];
    if (code == 0)
        return "the system gave no reason";
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                  MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
    while (length > 0 &&
           (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ' || text[length - 1] == '.'))
        --length;
    if (length == 0)
        return std::snprintf(text, sizeof text, "system error %lu", code) > 0 ? text : "system error";
    text[length] = '\0';
    return text;
}

int PlatAtExit(void (*routine)())
{
    return std::atexit(routine) == 0 ? 0 : 1;
}

uint32_t PlatGetTickCount()
{
    // Milliseconds of the performance counter, like GetTickCount since the system started, and the same clock as
    // the microseconds that sleeps are timed on.
    return static_cast<uint32_t>(PlatGetMicroseconds() / 1000u);
}

uint64_t PlatGetMicroseconds()
{
    static const uint64_t frequency = [] {
        LARGE_INTEGER f;
        return QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? static_cast<uint64_t>(f.QuadPart) : 1000u;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    const uint64_t counts = static_cast<uint64_t>(count.QuadPart);
    // In two parts, so that the product cannot overflow however long the system has run.
    return counts / frequency * 1000000u + counts % frequency * 1000000u / frequency;
}

void PlatSleepUntil(uint64_t microseconds)
{
    // A high-resolution waitable timer wakes within a fraction of a millisecond where the system has one (Windows
    // 10 1803 and later); elsewhere an ordinary one, at the 1 ms timer period asked for at start. Its due time is
    // relative, for an absolute one would be on the wall clock. A timer that cannot be had leaves Sleep, rounded up.
    static const HANDLE timer = [] {
        HANDLE fine = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        return fine ? fine : CreateWaitableTimerW(nullptr, FALSE, nullptr);
    }();
    for (uint64_t now = PlatGetMicroseconds(); now < microseconds; now = PlatGetMicroseconds()) {
        const uint64_t left = microseconds - now;
        LARGE_INTEGER due;
        due.QuadPart = -static_cast<LONGLONG>(left * 10u);  // in 100 ns units, negative for "from now"
        if (!timer || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE) ||
            WaitForSingleObject(timer, INFINITE) != WAIT_OBJECT_0)
            Sleep(static_cast<DWORD>((left + 999u) / 1000u));
    }
}

PlatLibrary* PlatLoadLibrary(const char* name)
{
    return reinterpret_cast<PlatLibrary*>(LoadLibraryA(name));
}

void PlatFreeLibrary(PlatLibrary* library)
{
    if (library)
        FreeLibrary(reinterpret_cast<HMODULE>(library));
}

void PlatMessageBox(const char* text, const char* caption)
{
    MessageBoxA(nullptr, text, caption, MB_OK);
}

// The C library's error number for a system error code.
static int ErrorNumber(DWORD code)
{
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

int PlatSyncFile(FILE* file)
{
    if (std::fflush(file) != 0)
        return errno != 0 ? errno : EIO;
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    if (handle == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle))
        return ErrorNumber(GetLastError());
    return 0;
}

int PlatReplaceFile(const char* from, const char* to)
{
    // The C library's rename refuses to replace an existing file on Windows; this move does it in one step, and
    // returns once the change of names is on the disk.
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    return ErrorNumber(GetLastError());
}
