// The pause: a game held by the player's pause input, or a windowed game whose window lost the focus, runs no frame,
// as a minimised one does; its picture stays, marked "Paused".
#pragma once

struct PauseState {
    int byInput;       // 1 while the pause input holds the game
    int byFocus;       // 1 while a windowed game's window is without the focus
    int inputWasDown;  // the pause input at the latest read: pausing and resuming each take a new press
};

extern PauseState pauseState;

void ResetPause();
// Whether the game is held, by either.
int GamePaused();
// One read of the player's pause input (down: 1 while it is down). A new press pauses a game in progress (inGame:
// the game frame runs next) and resumes a held one; any other read only remembers the input. Returns 1 when the
// press paused or resumed the game.
int PauseInputRead(int down, int inGame);
// The game window gained (1) or lost (0) the focus while the game plays in a window of its own.
void PauseFocusChanged(int focused);

// The frame loop's part, one call each pass. After a pass's screen routine: its read of the pause input, and the
// held picture drawn when that paused the game.
void PauseAfterFrame();
// A pass in which the game is held and its window is shown: while the pause input holds the game and the window
// has the focus, the devices are read for the pause input alone.
void PausedPass();
// After a window message of a held game whose window is shown: its picture drawn again, since the window may have
// lost it.
void PauseAfterMessage(int kind);
// Draws the picture of a held game: the game's world as it stands, or nothing outside a game, with "Paused" over it.
void DrawPausedPicture();
