// The crash sequence and the loss of a life.
#pragma once

#include "game/world.h"

void CrashUpdate(Bike* bike);
