// The enemy bikes' per-frame step.
#pragma once

#include "game/world.h"

void EnemyUpdate(Bike* enemy);
