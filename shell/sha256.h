// SHA-256 (FIPS 180-4), for the checksum of the data set that a demo was recorded against.
#pragma once

#include <cstddef>
#include <cstdint>

struct Sha256 {
    uint32_t state[8];
    uint64_t length;  // bytes hashed so far
    uint8_t block[64];
    size_t blockBytes;
};

void Sha256Begin(Sha256* hash);
void Sha256Add(Sha256* hash, const void* bytes, size_t count);
// Writes the 32-byte digest as 64 lower-case hex digits and a terminating zero.
void Sha256End(Sha256* hash, char hex[65]);
