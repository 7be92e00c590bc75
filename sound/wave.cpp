// The RIFF WAVE walk: finds the format and data chunks of a WAV file and reads its samples.
#include "sound/wave.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One chunk header as found in the file: its identifier, its stated size and where its data starts.
struct Chunk {
    char id[4];
    uint32_t size;
    long dataAt;
};

uint32_t ReadLe32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint16_t ReadLe16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | bytes[1] << 8);
}

// Walks the chunks that start at from and before end, skipping each chunk's data and its pad byte (chunks are
// word-aligned), until one with this identifier (and, for a RIFF chunk, this form type) turns up. Returns 0 and
// fills found when one does.
int FindChunk(FILE* file, long from, long end, const char* id, const char* formType, Chunk* found)
{
    long at = from;
    while (at < end) {
        uint8_t header[12];
        if (std::fseek(file, at, SEEK_SET) != 0)
            return 1;
        size_t got = std::fread(header, 1, sizeof header, file);
        if (got < 8)
            return 1;
        uint32_t size = ReadLe32(header + 4);
        if (std::memcmp(header, id, 4) == 0 &&
            (formType == nullptr || (got == 12 && std::memcmp(header + 8, formType, 4) == 0))) {
            std::memcpy(found->id, header, 4);
            found->size = size;
            found->dataAt = at + 8;
            return 0;
        }
        long long next = static_cast<long long>(at) + 8 + size + (size & 1);
        if (next > end)
            return 1;
        at = static_cast<long>(next);
    }
    return 1;
}

}  // namespace

int ReadWaveFile(const char* fileName, WaveFile* out)
{
    FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr)
        return 1;
    long fileBytes = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        fileBytes = std::ftell(file);
    Chunk riff;
    Chunk format;
    Chunk data;
    uint8_t fields[18];
    int failed = fileBytes < 0 || FindChunk(file, 0, fileBytes, "RIFF", "WAVE", &riff) != 0;
    long formEnd = 0;
    if (!failed) {
        // The form's chunks follow its type; they end where the form says it ends, or with the file.
        long long stated = static_cast<long long>(riff.dataAt) + riff.size + (riff.size & 1);
        formEnd = stated < fileBytes ? static_cast<long>(stated) : fileBytes;
        failed = FindChunk(file, riff.dataAt + 4, formEnd, "fmt ", nullptr, &format) != 0;
    }
    // The PCM format fields and the two bytes that follow them, whether or not the chunk holds them.
    if (!failed)
        failed = std::fseek(file, format.dataAt, SEEK_SET) != 0 || std::fread(fields, 1, 18, file) != 18 ||
                 ReadLe16(fields) != 1;
    // The data chunk is searched from the end of the format chunk.
    if (!failed) {
        long long after = static_cast<long long>(format.dataAt) + format.size + (format.size & 1);
        failed = after > formEnd || FindChunk(file, static_cast<long>(after), formEnd, "data", nullptr, &data) != 0;
    }
    if (failed) {
        std::fclose(file);
        return 1;
    }
    // A data chunk may state more bytes than the file holds: only those present are read and kept.
    long present = fileBytes > data.dataAt ? fileBytes - data.dataAt : 0;
    uint32_t bytesInFile = data.size;
    if (static_cast<unsigned long>(present) < bytesInFile)
        bytesInFile = static_cast<uint32_t>(present);
    uint8_t* samples = nullptr;
    if (bytesInFile > 0) {
        samples = static_cast<uint8_t*>(std::malloc(bytesInFile));
        if (samples == nullptr || std::fseek(file, data.dataAt, SEEK_SET) != 0) {
            std::free(samples);
            std::fclose(file);
            return 1;
        }
        bytesInFile = static_cast<uint32_t>(std::fread(samples, 1, bytesInFile, file));
    }
    std::fclose(file);
    out->formatTag = ReadLe16(fields);
    out->channels = ReadLe16(fields + 2);
    out->fileRate = ReadLe32(fields + 4);
    out->bytesPerSecond = ReadLe32(fields + 8);
    out->blockAlign = ReadLe16(fields + 12);
    out->bitsPerSample = ReadLe16(fields + 14);
    out->dataBytes = data.size;
    out->bytesInFile = bytesInFile;
    out->data = samples;
    return 0;
}

void FreeWaveFile(WaveFile* wave)
{
    std::free(wave->data);
    wave->data = nullptr;
    wave->bytesInFile = 0;
}
