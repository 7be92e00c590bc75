// Start-up of the SDL platform layer.
#pragma once

#include "platform/window.h"

// Initialises SDL's video and event subsystems once and registers SDL's shutdown to run after every exit routine
// registered later. Safe to call again. Returns 0 on success, 1 when SDL cannot start.
int PlatSdlInit();

// The handle of the running program, which the entry point receives.
PlatInstance* PlatSdlModuleInstance();
