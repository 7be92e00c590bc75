// Start-up of the Win32 platform layer, for the program's entry.
#pragma once

#include "platform/window.h"

// Readies the process: no system error boxes, the timer at its finest. Returns 0 on success. (The program's
// manifest, packaging/windows/, asks for drawing at the display's real pixels.)
int PlatWin32Init();
// The routine that saves the game's data when the user's session ends while the game runs (log-off, shut-down):
// the system ends the process right after, without the frame loop seeing another message.
void PlatWin32OnEndOfSession(void (*save)());
// The handle of the running program, which the entry point receives.
PlatInstance* PlatWin32ModuleInstance();
// The show command the program was started with, as the system hands it to a Windows program's entry point.
int PlatWin32ShowCommand();
// Connects the standard output and error streams that the program was started without (a window program started
// from a command prompt) to the console of the program that started it. Streams that lead somewhere already, to a
// file, a pipe or a console, stay as they are; without a console to attach to nothing changes.
void PlatWin32ConnectStreams();

// The system's text for an error code, without a line break or final full stop.
const char* Win32ErrorText(unsigned long code);
