// The player's shot: flight and hits on enemies.
#pragma once

#include "game/world.h"

void MoveShot(Bike* bike);
void TestShotHit(Bike* enemy);
