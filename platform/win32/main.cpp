// The program's entry on Windows: reads the command line, readies the Win32 layer and runs the game.
#include <cstdio>

#include "platform/failure.h"
#include "platform/win32/system.h"
#include "shell/app.h"
#include "shell/demo.h"
#include "shell/options.h"

// A window program: no console opens with it. What it has to say (the answers to -h and -v, a bad command line,
// a demo's timing, why it stopped) goes to the standard streams, or to the console of the command prompt it was
// started from.
int main(int argc, char* argv[])
{
    Options options;
    int action = ParseOptions(argc, argv, &options);
    if (action != OPTIONS_RUN) {
        PlatWin32ConnectStreams();
        return AnswerOptions(action, &options, stdout, stderr);
    }
    int code = 1;
    if (PlatWin32Init() == 0 && ApplyOptions(&options) == 0)
        code = GameMain(PlatWin32ModuleInstance(), nullptr, "", PlatWin32ShowCommand());
    if (code == 0 && (options.demoMode == DEMO_TIMEDEMO || options.demoMode == DEMO_RECORD)) {
        PlatWin32ConnectStreams();
        std::printf("%s\n", DemoLine().c_str());
    }
    // Why it stopped, or why a save failed at a normal end.
    if (FailureLine()[0] != '\0') {
        PlatWin32ConnectStreams();
        std::fprintf(stderr, "%s\n", FailureLine());
    }
    return code;
}
