// The program's entry: starts the SDL layer and runs the game.
#include "platform/sdl/system.h"
#include "shell/app.h"
#include "platform/window.h"

int main()
{
    if (PlatSdlInit() != 0)
        return 1;
    return GameMain(PlatSdlModuleInstance(), nullptr, "", PLAT_SW_SHOWNORMAL);
}
