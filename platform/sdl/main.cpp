// The program's entry: starts the SDL layer, runs the game and says why it stopped.
#include <cstdio>

#include "platform/failure.h"
#include "platform/sdl/system.h"
#include "platform/window.h"
#include "shell/app.h"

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

int main()
{
    PlatSdlOnLostDisplay(SaveUnsavedGameData);
    if (PlatSdlInit() != 0)
        return Report(1);
    return Report(GameMain(PlatSdlModuleInstance(), nullptr, "", PLAT_SW_SHOWNORMAL));
}
