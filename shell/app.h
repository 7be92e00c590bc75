// The entry point, the start-up order, the frame loop and the current screen routine.
#pragma once

#include "game/screen.h"
#include "platform/window.h"

extern PlatInstance* appInstance;
extern int showCommand;

// Starts the game in its fixed order, runs the frame loop until the quit message, saves the data files and frees the
// models. Returns the exit code: 0, or 1 when a step of the start failed (with the failure recorded).
int GameMain(PlatInstance* moduleInstance, int showCommand);
// Saves the data files once the frame loop has started, unless they are saved already: the end of the loop, and an
// end the loop never sees (the display lost, the session ended), go through here.
void SaveUnsavedGameData();
