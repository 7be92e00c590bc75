// The program's entry on Windows: reads the command line, readies the Win32 layer, runs the game and says why it
// stopped.
#include <cstdio>

#include "platform/failure.h"
#include "platform/win32/system.h"
#include "shell/app.h"
#include "shell/demo.h"
#include "shell/options.h"

// A window program: no console opens with it. What it has to say (the answers to -h and -v, a bad command line,
// a demo's timing, why it stopped) goes to the standard streams, or to the console of the command prompt it was
// started from.

// The one line on stderr: the failure the failing step recorded, or what went wrong with the save at the end
// (the exit code stays as it is). A failed start that recorded nothing still gets a line.
static int Report(int exitCode)
{
    if (FailureLine()[0] == '\0' && exitCode == 0)
        return exitCode;
    PlatWin32ConnectStreams();
    if (FailureLine()[0] != '\0')
        std::fprintf(stderr, "%s\n", FailureLine());
    else
        std::fprintf(stderr, "vollenbrak3d: start-up failed: exit code %d\n", exitCode);
    return exitCode;
}

int main(int argc, char* argv[])
{
    Options options;
    int action = ParseOptions(argc, argv, &options);
    if (action != OPTIONS_RUN) {
        PlatWin32ConnectStreams();
        return AnswerOptions(action, &options, stdout, stderr);
    }
    PlatWin32OnEndOfSession(SaveUnsavedGameData);
    if (PlatWin32Init() != 0 || ApplyOptions(&options) != 0)
        return Report(1);
    int code = GameMain(PlatWin32ModuleInstance(), nullptr, "", PlatWin32ShowCommand());
    if (code == 0 && (options.demoMode == DEMO_TIMEDEMO || options.demoMode == DEMO_RECORD)) {
        PlatWin32ConnectStreams();
        std::printf("%s\n", DemoLine().c_str());
    }
    return Report(code);
}
