// The title screen, its animation state, and the preparation of a game.
#pragma once

#include <cstdint>

extern float titleDepth, titleDepthStep;
extern float promptDepth, promptDepthStep;
extern float creditDepth, creditDepthStep;
extern float glowA, glowAStep;
extern float glowB, glowBStep;
extern float glowC, glowCStep;

// Gives the title animation values and steps their start values.
void ResetTitleAnimation();
void TitleScreen();
void SetStartZone(int32_t zoneBase, int32_t bonusPoints);
