// The game's random number source: the portable linear congruential generator, range 0 to 32767.
#include "game/random.h"

static uint32_t randomState = 1;

void SeedRandom(uint32_t seed)
{
    randomState = seed;
}

int32_t Random()
{
    randomState = randomState * 1103515245u + 12345u;
    return static_cast<int32_t>((randomState / 65536u) % 32768u);
}
