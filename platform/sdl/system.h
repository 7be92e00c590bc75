// Start-up of the SDL platform layer.
#pragma once

#include "platform/window.h"

// Initialises SDL's video and event subsystems once and registers SDL's shutdown to run after every exit routine
// registered later. Safe to call again. Returns 0 on success, 1 when SDL cannot start.
int PlatSdlInit();

// The routine that saves the game's data when the connection to the X display is lost. The layer then prints the
// line "vollenbrak3d: lost the display: <display>: <reason>" and ends the process at once with exit code 1: the
// way back through the frame loop and the exit routines runs into the lost connection and never ends.
void PlatSdlOnLostDisplay(void (*save)());

// The handle of the running program, which the entry point receives.
PlatInstance* PlatSdlModuleInstance();
