// Platform contract, system services: the program's start, process exit, the millisecond clock and sleep, the
// library probe, the message box, the folders the game's files live in and durable files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct PlatInstance;
struct PlatLibrary;

// The program's start, in the entry's order: the routine for the end of the session, the process readied, the
// command line carried out (the data folder found, a demo read), the system started, then the game.
// The routine that saves the game's data when the session ends under the running game, unseen by the frame loop:
// the display lost (X), the user logging off or shutting the system down (Windows). The process ends right after.
void PlatOnSessionEnd(void (*save)());
// Readies the process before it touches a file: on Windows, no system error boxes and the finest timer. Returns 0,
// or 1 with the failure recorded.
int PlatReadyProcess();
// Starts the system services that the game's window, input and sound are made with: on Linux the connection to the
// display, so a missing data set is told on a machine without one too. Safe to call again. Returns 0, or 1 with the
// failure recorded.
int PlatStartSystem();
// The handle of the running program, which the entry point receives.
PlatInstance* PlatModuleInstance();
// How the program was asked to show its window when it was started (a PlatShowCommand or the system's own value).
int PlatStartupShowCommand();
// Connects the standard output and error streams to where the program was started from, before the first thing
// is printed: a Windows program started from a command prompt has none. Streams that lead somewhere already stay
// as they are.
void PlatConnectStreams();

// Process exit: routines run last-registered-first after the entry point returns.
// Returns 0 when the routine was registered.
int PlatAtExit(void (*routine)());

// Miscellaneous system services.
// Loads a shared library by its base name ("glide3x"); none when it is not present.
PlatLibrary* PlatLoadLibrary(const char* name);
void PlatFreeLibrary(PlatLibrary* library);
// Shows a message box with one OK button, owned by no window, and waits until it is dismissed.
void PlatMessageBox(const char* text, const char* caption);
// Milliseconds since some fixed moment, as an unsigned 32-bit count that wraps.
uint32_t PlatGetTickCount();
// The tick count's clock in microseconds, from the same moment: the tick count is this count divided by 1000, cut
// to 32 bits.
uint64_t PlatGetMicroseconds();
// Suspends the calling thread until the microsecond count reaches the moment, at once when it already has; it may
// wake later when the system is busy, never earlier.
void PlatSleepUntil(uint64_t microseconds);

// Folders. Paths are returned without a trailing separator; "/" joins a file name to them on every system.
// The folder that holds the running program; empty when the system does not say.
std::string PlatExecutableFolder();
// The folder in which an installed copy of the game keeps its data set; empty where there is none.
std::string PlatInstalledDataFolder();
// The user's own folder for the game's saves, for when they cannot live beside the data set; empty when the
// system names none.
std::string PlatUserDataFolder();
// 1 when this program may create, replace and remove files in the folder; 0 when it may not.
int PlatFolderWritable(const char* folder);
// Creates the folder and any missing parents, open to this user alone where the system has such modes.
// Returns 0 when the folder exists afterwards.
int PlatCreatePrivateFolder(const char* folder);

// Durable files.
// Flushes a stream and has the system write its data through to the disk. Returns 0, or the error number.
int PlatSyncFile(FILE* file);
// Renames a file over another, replacing it where it exists, and has the system write the change of names through
// to the disk. Returns 0, or the error number (nothing is renamed then).
int PlatReplaceFile(const char* from, const char* to);
