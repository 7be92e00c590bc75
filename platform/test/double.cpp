// The double's shared parts: the call log, the process-exit registry and the fake clock.
#include "platform/test/double.h"

#include "platform/system.h"

namespace dbl {

std::vector<std::string> calls;
std::vector<void (*)()> exitRoutines;
uint32_t tickNow;
uint32_t tickStep;

void Record(const std::string& line) { calls.push_back(line); }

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
}

}  // namespace dbl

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

void PlatSleep(uint32_t milliseconds)
{
    dbl::Record("Sleep " + std::to_string(milliseconds) + " at " + std::to_string(dbl::tickNow));
    dbl::tickNow += milliseconds;
}
