// Start-up of the Win32 platform layer, for the program's entry.
#pragma once

#include "platform/window.h"

// Readies the process: pixel-exact drawing on scaled displays, no system error boxes. Returns 0 on success.
int PlatWin32Init();
// The handle of the running program, which the entry point receives.
PlatInstance* PlatWin32ModuleInstance();
// The show command the program was started with, as the system hands it to a Windows program's entry point.
int PlatWin32ShowCommand();
// Writes one line to the standard error stream: the one the program was given, or else the console of the
// program that started it. Nothing is shown anywhere when it has neither.
void PlatWin32ReportLine(const char* line);

// The system's text for an error code, without a line break or final full stop.
const char* Win32ErrorText(unsigned long code);
