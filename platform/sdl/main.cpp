// The program's entry: reads the command line, starts the SDL layer, runs the game and says why it stopped.
#include <cstdio>

#include "platform/failure.h"
#include "platform/sdl/system.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/demo.h"
#include "shell/options.h"

// The one line on stderr: the failure the failing step recorded, or what went wrong with the save at the end
// (the exit code stays as it is). A failed start that recorded nothing still gets a line.
static int Report(int exitCode)
{
    if (FailureLine()[0] != '\0')
        std::fprintf(stderr, "%s\n", FailureLine());
    else if (exitCode != 0)
        std::fprintf(stderr, "vollenbrak3d: start-up failed: exit code %d\n", exitCode);
    return exitCode;
}

int main(int argc, char* argv[])
{
    Options options;
    int action = ParseOptions(argc, argv, &options);
    if (action != OPTIONS_RUN)
        return AnswerOptions(action, &options, stdout, stderr);
    PlatSdlOnLostDisplay(SaveUnsavedGameData);
    if (ApplyOptions(&options) != 0 || PlatSdlInit() != 0)
        return Report(1);
    int code = GameMain(PlatSdlModuleInstance(), nullptr, "", PLAT_SW_SHOWNORMAL);
    if (code == 0 && (options.demoMode == DEMO_TIMEDEMO || options.demoMode == DEMO_RECORD))
        std::printf("%s\n", DemoLine().c_str());
    return Report(code);
}
