// Builds small RIFF files in memory and writes them out, for the WAV tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace wavetest {

typedef std::vector<uint8_t> Bytes;

inline Bytes Le32(uint32_t value)
{
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

inline Bytes Le16(uint16_t value)
{
    return {uint8_t(value), uint8_t(value >> 8)};
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes Text(const char* text)
{
    return Bytes(text, text + std::char_traits<char>::length(text));
}

// A chunk: identifier, size, payload and the pad byte of an odd size. statedSize overrides the size field.
inline Bytes Chunk(const char* id, const Bytes& payload, int64_t statedSize = -1)
{
    uint32_t size = statedSize < 0 ? uint32_t(payload.size()) : uint32_t(statedSize);
    Bytes chunk = Cat({Text(id), Le32(size), payload});
    if (payload.size() % 2 == 1)
        chunk.push_back(0);
    return chunk;
}

// A RIFF form of the given type holding the given chunks.
inline Bytes Riff(const char* form, const Bytes& chunks)
{
    return Chunk("RIFF", Cat({Text(form), chunks}));
}

// The 16 bytes of a PCM-style format.
inline Bytes Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    uint16_t align = uint16_t(channels * bits / 8);
    return Cat({Le16(tag), Le16(channels), Le32(rate), Le32(rate * align), Le16(align), Le16(bits)});
}

inline Bytes Fmt(uint16_t tag = 1, uint16_t channels = 1, uint32_t rate = 11025, uint16_t bits = 8)
{
    return Chunk("fmt ", Format(tag, channels, rate, bits));
}

inline bool WriteFile(const std::string& path, const Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace wavetest
