// The program's entry: the start-up order every platform shares, the demo's line and the one line that says why the
// program stopped.
#include "shell/entry.h"

#include "game/frame.h"
#include "platform/failure.h"
#include "platform/system.h"
#include "shell/app.h"
#include "shell/demo.h"
#include "shell/options.h"

namespace {

// The one line on err: the failure the failing step recorded, or what went wrong with the save at the end (the exit
// code stays as it is). A failed start that recorded nothing still gets a line. A quiet end connects no stream.
int Report(int exitCode, FILE* err)
{
    if (FailureLine()[0] == '\0' && exitCode == 0)
        return exitCode;
    PlatConnectStreams();
    if (FailureLine()[0] != '\0')
        std::fprintf(err, "%s\n", FailureLine());
    else
        std::fprintf(err, "vollenbrak3d: start-up failed: exit code %d\n", exitCode);
    return exitCode;
}

}  // namespace

int RunProgram(int argc, const char* const argv[], FILE* out, FILE* err)
{
    Options options;
    int action = ParseOptions(argc, argv, &options);
    if (action != OPTIONS_RUN) {
        PlatConnectStreams();
        return AnswerOptions(action, &options, out, err);
    }
    // The process is readied before the options touch a file; the system starts once the data set is found, so that
    // a missing data set is what a start without a display reports.
    PlatOnSessionEnd(SaveUnsavedGameData);
    if (PlatReadyProcess() != 0 || ApplyOptions(&options, &runMode) != 0 || PlatStartSystem() != 0)
        return Report(1, err);
    int code = GameMain(PlatModuleInstance(), PlatStartupShowCommand());
    if (code == 0 && (options.demoMode == DEMO_TIMEDEMO || options.demoMode == DEMO_RECORD)) {
        PlatConnectStreams();
        std::fprintf(out, "%s\n", DemoLine().c_str());
    }
    return Report(code, err);
}
