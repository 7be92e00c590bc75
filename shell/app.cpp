// The entry point: start-up in its fixed order, the frame loop, and the current screen routine.
#include "shell/app.h"

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/matrix.h"
#include "game/title.h"
#include "input/controls.h"
#include "input/input.h"
#include "platform/window.h"
#include "shell/data.h"
#include "shell/demo.h"
#include "shell/display.h"
#include "shell/folders.h"
#include "shell/pause.h"
#include "sound/sound.h"

PlatInstance* appInstance;
int showCommand;

// Set when the frame loop starts: from then on the data files are to be saved, once.
static bool unsaved;

void SaveUnsavedGameData()
{
    if (!unsaved)
        return;
    unsaved = false;
    SaveGameData();
}

// How long a pass of a minimised or held game waits for a message before it looks again.
static constexpr uint32_t HELD_WAIT_MILLISECONDS = 50;

int GameMain(PlatInstance* moduleInstance, int show)
{
    appInstance = moduleInstance;
    showCommand = show;
    gameWindow = nullptr;
    deviceContext = nullptr;
    glContext = nullptr;

    // Each step registers its own release routine for process exit; a failing step ends the program at once.
    if (InitInput(appInstance) != 0)
        return 1;
    // The player's own controls, beside the saves; a line that cannot be read says so and keeps its default.
    LoadControls(SavePath(CONTROLS_FILE).c_str(), stderr);
    InitClipper();
    BuildTrigTables();
    if (LoadGameData() != 0)
        return 1;
    if (InitDisplay(SCREEN_WIDTH, SCREEN_HEIGHT) != 0)
        return 1;
    renderBackend.clearColour(0.0f, 0.0f, 0.0f);
    InitSound(gameWindow);  // without sound the game runs silent
    LoadSounds();
    screenRoutine = TitleScreen;

    // One frame and at most one message per pass; no frame while the window is minimised or the game is held.
    bool running = true;
    unsaved = true;
    ResetPause();
    while (running) {
        const bool minimised = PlatGetWindowShowState(gameWindow) == PLAT_SW_MINIMIZE;
        if (!minimised && !GamePaused()) {
            if (DemoPassBegins()) {
                screenRoutine();
                DemoPassEnds();
                PauseAfterFrame();
            }
        } else if (!minimised) {
            PausedPass();
        }
        PlatMessage message;
        if (PlatPeekMessage(&message)) {
            if (message.kind == PLAT_MSG_QUIT)
                running = false;
            PlatTranslateMessage(&message);
            PlatDispatchMessage(&message);
            PauseAfterMessage(message.kind);
        } else if (minimised || GamePaused()) {
            // Nothing to draw and nothing to handle: wait for a message rather than turn the loop in vain.
            PlatWaitMessage(HELD_WAIT_MILLISECONDS);
        }
    }
    CloseDemo();
    SaveUnsavedGameData();
    FreeGameModels();
    return 0;
}
