// The entry point, the start-up order, the frame loop and the current screen routine.
#pragma once

#include "game/screen.h"
#include "platform/window.h"

extern PlatInstance* appInstance;
extern int showCommand;

int GameMain(PlatInstance* moduleInstance, PlatInstance* previousInstance, const char* commandLine, int showCommand);
// Saves the data files once the frame loop has started, unless they are saved already: the end of the loop, and an
// end the loop never sees (the display lost), go through here.
void SaveUnsavedGameData();
