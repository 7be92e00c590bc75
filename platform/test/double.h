// The scripted double of the platform layer: shared call log, process-exit registry, fake clock and folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system.h"

namespace dbl {

// Every contract call that a test may want to see, in order, as one short line each ("CreateWindow Vollenbrak 3d").
extern std::vector<std::string> calls;
void Record(const std::string& line);
// The recorded lines that start with prefix, in order.
std::vector<std::string> CallsStartingWith(const std::string& prefix);

// Routines registered with PlatAtExit and not yet run.
extern std::vector<void (*)()> exitRoutines;
// Runs the registered routines last-registered-first, as the process exit does, and forgets them.
void RunAtExit();

// The fake clock read by PlatGetTickCount. Each read returns now and then adds step. PlatGetMicroseconds reads
// now and the microseconds past it (tickFraction, 0..999) without moving the clock. PlatSleepUntil records
// "SleepUntil <moment> at <microseconds now>" and, when the moment lies ahead, moves the clock on to it, later by
// the next of sleepLateness (microseconds, taken from the front) while any is left.
extern uint32_t tickNow;
extern uint32_t tickStep;
extern uint32_t tickFraction;
extern std::vector<uint32_t> sleepLateness;

// The folders the system names, and what it allows there.
struct FolderScript {
    std::string executableFolder;         // PlatExecutableFolder
    std::string installedDataFolder;      // PlatInstalledDataFolder
    std::string userDataFolder;           // PlatUserDataFolder
    std::vector<std::string> unwritable;  // folders PlatFolderWritable refuses, as asked for
    bool createFolderFails;               // PlatCreatePrivateFolder makes nothing and fails
};
extern FolderScript folders;

// The error number that PlatSyncFile gives (0: it succeeds).
extern int syncFileError;

// The program's start: the routine given to PlatOnSessionEnd (a test calls it as the system would), whether
// PlatStartSystem fails (without recording why), and the show command the program was started with. PlatReadyProcess,
// PlatStartSystem and PlatConnectStreams record their calls.
struct StartScript {
    void (*sessionEnd)();
    bool startFails;
    int showCommand;
};
extern StartScript start;

// Clears the call log, the exit registry, the clock, the folder script, the file error and the start script.
void ResetCore();

}  // namespace dbl
