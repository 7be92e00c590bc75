// The program's entry on Windows: readies the Win32 layer and runs the game.
#include "platform/failure.h"
#include "platform/win32/system.h"
#include "shell/app.h"

// A window program: no console opens with it. A failed start-up writes its one line to the standard error stream,
// or to the console it was started from.
int main()
{
    if (PlatWin32Init() != 0)
        return 1;
    int code = GameMain(PlatWin32ModuleInstance(), nullptr, "", PlatWin32ShowCommand());
    if (code != 0 && FailureLine()[0] != '\0')
        PlatWin32ReportLine(FailureLine());
    return code;
}
