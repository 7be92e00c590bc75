// Fuzz target for the WAV loader: the RIFF walk of ReadWaveFile, then LoadSound filling a buffer of the double.
#include <cstring>

#include "platform/test/double.h"
#include "platform/test/double_sound.h"
#include "scratch.h"
#include "sound/sound.h"
#include "sound/wave.h"

namespace {

uint32_t FileUint32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The samples are bytes of the file that follow a "data" chunk header of the stated size; they run to the stated
// end, or to the end of the file when it comes first.
bool SamplesFromDataChunk(const WaveFile& wave, const uint8_t* data, size_t size)
{
    for (size_t at = 8; at <= size; ++at) {
        if (std::memcmp(data + at - 8, "data", 4) != 0 || FileUint32(data + at - 4) != wave.dataBytes)
            continue;
        const size_t present = size - at;
        const size_t expected = wave.dataBytes < present ? wave.dataBytes : present;
        if (wave.bytesInFile == expected && (expected == 0 || std::memcmp(wave.data, data + at, expected) == 0))
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int windowStandIn;
    static const bool ready = (dbl::ResetSoundDouble(), InitSound(reinterpret_cast<PlatWindow*>(&windowStandIn)), true);
    (void)ready;
    const std::string path = WriteScratchFile("sound.wav", data, size);

    WaveFile wave{};
    const int failed = ReadWaveFile(path.c_str(), &wave);
    FUZZ_REQUIRE(failed == 0 || failed == 1);
    if (failed == 0) {
        FUZZ_REQUIRE(size >= 12 + 8 + 18);  // the form header, a chunk header and the 18 format bytes
        FUZZ_REQUIRE(wave.formatTag == 1);
        FUZZ_REQUIRE(wave.bytesInFile <= wave.dataBytes && wave.bytesInFile <= size);
        FUZZ_REQUIRE((wave.data != nullptr) == (wave.bytesInFile > 0));
        FUZZ_REQUIRE(SamplesFromDataChunk(wave, data, size));
    }

    // The same file through the sound loader, with the buffer's write cursor a few bytes before its end. The device
    // makes no buffer of fewer than 4 bytes.
    dbl::sound.lockSplit = static_cast<uint32_t>(size % 5);
    SoundSlot& slot = soundSlots[SOUND_CRASH];
    LoadSound(path.c_str(), SOUND_CRASH);
    if (failed == 0 && wave.bytesInFile >= 4)
        FUZZ_REQUIRE(slot.buffer != nullptr);
    if (slot.buffer != nullptr) {
        FUZZ_REQUIRE(failed == 0);
        const std::vector<uint8_t>& samples = slot.buffer->samples;
        FUZZ_REQUIRE(samples.size() == wave.bytesInFile);
        const size_t split = dbl::sound.lockSplit;
        const size_t start = split != 0 && split < samples.size() ? samples.size() - split : 0;
        for (size_t i = 0; i < samples.size(); ++i)
            FUZZ_REQUIRE(samples[(start + i) % samples.size()] == wave.data[i]);
    }
    if (slot.buffer != nullptr) {
        PlatReleaseSoundBuffer(slot.buffer);
        slot.buffer = nullptr;
    }
    FreeWaveFile(&wave);
    dbl::calls.clear();
    return 0;
}
