// The title screen, its animation state, and the preparation of a game.
#pragma once

#include <cstdint>

// The pulsing of the title screen: the depths of its three lines of text and three glowing colour values, each
// with the step it moves by per frame.
struct TitleAnimation {
    float titleDepth, titleDepthStep;
    float promptDepth, promptDepthStep;
    float creditDepth, creditDepthStep;
    float glowA, glowAStep;
    float glowB, glowBStep;
    float glowC, glowCStep;
};

extern TitleAnimation titleAnimation;

// Gives the title animation values and steps their start values.
void ResetTitleAnimation();
void TitleScreen();
void SetStartZone(int32_t zoneBase, int32_t bonusPoints);
