// The game's random number source: 0 to 32767, seeded once at start-up.
#pragma once

#include <cstdint>

constexpr int32_t RANDOM_MAX = 32767;

void SeedRandom(uint32_t seed);
// The next number of the sequence, 0 to 32767.
int32_t Random();
