// The pause: the pause input holds a game in progress and a windowed game's lost focus holds it too; a held game
// runs no frame, reads only its pause input, and keeps its picture, marked "Paused".
#include "shell/pause.h"

#include "engine/backend.h"
#include "engine/font.h"
#include "game/frame.h"
#include "game/screen.h"
#include "input/input.h"
#include "platform/window.h"
#include "shell/display.h"

PauseState pauseState;

namespace {

const char* const PAUSED_TEXT = "Paused";
// White, in front of the forest and the score display, its middle on the screen's.
constexpr float PAUSED_DEPTH = 4.0f;
constexpr float PAUSED_TOP = -0.5f;

}  // namespace

void ResetPause()
{
    pauseState = PauseState{};
}

int GamePaused()
{
    return pauseState.byInput || pauseState.byFocus;
}

int PauseInputRead(int down, int inGame)
{
    const int pressed = down && !pauseState.inputWasDown;
    pauseState.inputWasDown = down;
    if (!pressed)
        return 0;
    if (pauseState.byInput) {
        pauseState.byInput = 0;
        return 1;
    }
    pauseState.byInput = inGame;
    return inGame;
}

void PauseFocusChanged(int focused)
{
    pauseState.byFocus = !focused;
}

void PauseAfterFrame()
{
    // Only the player's own input pauses: a playback's records have replaced the snapshot, not livePauseKey.
    if (PauseInputRead(livePauseKey != 0, screenRoutine == GameFrame))
        DrawPausedPicture();
}

void PausedPass()
{
    if (!pauseState.byInput || pauseState.byFocus)
        return;
    // A failed read leaves livePauseKey as it was: no press.
    PeekInput();
    PauseInputRead(livePauseKey != 0, 1);
}

void PauseAfterMessage(int kind)
{
    if (kind != PLAT_MSG_QUIT && GamePaused() && PlatGetWindowShowState(gameWindow) != PLAT_SW_MINIMIZE)
        DrawPausedPicture();
}

void DrawPausedPicture()
{
    if (screenRoutine == GameFrame)
        DrawGamePicture();
    DrawText(PAUSED_TEXT, glyphs, -0.5f * TextWidth(PAUSED_TEXT, glyphs), PAUSED_TOP, PAUSED_DEPTH, 1.0f, 1.0f, 1.0f);
    renderBackend.endFrame();
}
