// The entry point, the start-up order, the frame loop and the current screen routine.
#pragma once

#include "platform/platform.h"

typedef void (*ScreenRoutine)();

extern ScreenRoutine screenRoutine;
extern PlatInstance* appInstance;
extern int showCommand;

int WinMain(PlatInstance* moduleInstance, PlatInstance* previousInstance, const char* commandLine, int showCommand);
