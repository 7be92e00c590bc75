// The current screen routine.
#include "game/screen.h"

ScreenRoutine screenRoutine;
