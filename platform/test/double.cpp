// The double's shared parts: the call log, the process-exit registry, the program's start, the fake clock and the
// scripted folders.
#include "platform/test/double.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/system.h"
#include "platform/window.h"

namespace dbl {

std::vector<std::string> calls;
std::vector<void (*)()> exitRoutines;
uint32_t tickNow;
uint32_t tickStep;
uint32_t tickFraction;
std::vector<uint32_t> sleepLateness;
FolderScript folders;
int syncFileError;
StartScript start;

void Record(const std::string& line)
{
    calls.push_back(line);
}

std::vector<std::string> CallsStartingWith(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : calls)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

void RunAtExit()
{
    while (!exitRoutines.empty()) {
        void (*routine)() = exitRoutines.back();
        exitRoutines.pop_back();
        routine();
    }
}

void ResetCore()
{
    calls.clear();
    exitRoutines.clear();
    tickNow = 0;
    tickStep = 0;
    tickFraction = 0;
    sleepLateness.clear();
    folders = FolderScript();
    syncFileError = 0;
    start = StartScript{nullptr, false, PLAT_SW_SHOWNORMAL};
}

}  // namespace dbl

void PlatOnSessionEnd(void (*save)())
{
    dbl::start.sessionEnd = save;
}

int PlatReadyProcess()
{
    dbl::Record("ReadyProcess");
    return 0;
}

int PlatStartSystem()
{
    dbl::Record("StartSystem");
    return dbl::start.startFails ? 1 : 0;
}

// The program's one module; only its identity matters.
PlatInstance* PlatModuleInstance()
{
    static char module;
    return reinterpret_cast<PlatInstance*>(&module);
}

int PlatStartupShowCommand()
{
    return dbl::start.showCommand;
}

void PlatConnectStreams()
{
    dbl::Record("ConnectStreams");
}

int PlatAtExit(void (*routine)())
{
    dbl::exitRoutines.push_back(routine);
    return 0;
}

uint32_t PlatGetTickCount()
{
    uint32_t now = dbl::tickNow;
    dbl::tickNow += dbl::tickStep;
    return now;
}

std::string PlatExecutableFolder()
{
    return dbl::folders.executableFolder;
}

std::string PlatInstalledDataFolder()
{
    return dbl::folders.installedDataFolder;
}

std::string PlatUserDataFolder()
{
    return dbl::folders.userDataFolder;
}

int PlatFolderWritable(const char* folder)
{
    dbl::Record(std::string("FolderWritable ") + folder);
    for (const std::string& refused : dbl::folders.unwritable)
        if (refused == folder)
            return 0;
    return 1;
}

// Makes the folder for real, so that a test's files can be written into it.
int PlatCreatePrivateFolder(const char* folder)
{
    dbl::Record(std::string("CreatePrivateFolder ") + folder);
    if (dbl::folders.createFolderFails)
        return 1;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error) ? 0 : 1;
}

// The files are real: the shell's tests read what was saved. Only the order of the calls and a failing sync are
// the double's own.
int PlatSyncFile(FILE* file)
{
    dbl::Record("SyncFile");
    if (std::fflush(file) != 0)
        return errno;
    return dbl::syncFileError;
}

int PlatReplaceFile(const char* from, const char* to)
{
    dbl::Record(std::string("ReplaceFile ") + from + " " + to);
    // The C library's rename replaces a file on POSIX systems only; this one does on Windows as well.
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (!error)
        return 0;
    return error.category() == std::generic_category() ? error.value() : EIO;
}

uint64_t PlatGetMicroseconds()
{
    return static_cast<uint64_t>(dbl::tickNow) * 1000u + dbl::tickFraction;
}

void PlatSleepUntil(uint64_t microseconds)
{
    const uint64_t now = PlatGetMicroseconds();
    dbl::Record("SleepUntil " + std::to_string(microseconds) + " at " + std::to_string(now));
    if (microseconds <= now)
        return;
    uint64_t wake = microseconds;
    if (!dbl::sleepLateness.empty()) {
        wake += dbl::sleepLateness.front();
        dbl::sleepLateness.erase(dbl::sleepLateness.begin());
    }
    dbl::tickNow = static_cast<uint32_t>(wake / 1000u);
    dbl::tickFraction = static_cast<uint32_t>(wake % 1000u);
}
