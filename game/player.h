// The player's bike: control schemes and the movement step.
#pragma once

#include "game/world.h"

void SelectControls(int32_t scheme);
void PlayerKeyboard(Bike* bike);
void PlayerMouse(Bike* bike);
void MovePlayer(Bike* bike);
