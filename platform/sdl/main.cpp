// The program's entry: reads the command line, starts the SDL layer and runs the game.
#include <cstdio>

#include "platform/failure.h"
#include "platform/sdl/system.h"
#include "shell/app.h"
#include "shell/demo.h"
#include "shell/options.h"
#include "platform/window.h"

int main(int argc, char* argv[])
{
    Options options;
    int action = ParseOptions(argc, argv, &options);
    if (action != OPTIONS_RUN)
        return AnswerOptions(action, &options, stdout, stderr);
    int code = 1;
    if (ApplyOptions(&options) == 0 && PlatSdlInit() == 0)
        code = GameMain(PlatSdlModuleInstance(), nullptr, "", PLAT_SW_SHOWNORMAL);
    if (code == 0 && (options.demoMode == DEMO_TIMEDEMO || options.demoMode == DEMO_RECORD))
        std::printf("%s\n", DemoLine().c_str());
    // Why it stopped, or why a save failed at a normal end.
    if (FailureLine()[0] != '\0')
        std::fprintf(stderr, "%s\n", FailureLine());
    return code;
}
