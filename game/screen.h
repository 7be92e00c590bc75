// The current screen routine: the frame loop calls it once per pass, and each screen hands over by storing the next.
#pragma once

typedef void (*ScreenRoutine)();

extern ScreenRoutine screenRoutine;
