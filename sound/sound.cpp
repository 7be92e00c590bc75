// The seven sound effects: the sound device, loading each effect into a buffer of its own, and playing them.
#include "sound/sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sound.h"
#include "platform/system.h"
#include "sound/wave.h"

PlatSoundDevice* directSound;
SoundSlot soundSlots[SOUND_SLOT_COUNT];

int InitSound(PlatWindow* window)
{
    for (SoundSlot& slot : soundSlots)
        slot.buffer = nullptr;
    PlatAtExit(ReleaseSound);
    directSound = PlatOpenSoundDevice();
    if (directSound == nullptr)
        return 1;
    if (PlatSetSoundCooperativeLevel(directSound, window, PLAT_DSSCL_NORMAL) != 0)
        return 1;
    return 0;
}

void LoadSounds()
{
    // 7.wav first, into the last slot; 1.wav last, into the first.
    for (int n = SOUND_SLOT_COUNT; n >= 1; n--) {
        char fileName[16];
        std::snprintf(fileName, sizeof fileName, "%d.wav", n);
        LoadSound(fileName, static_cast<unsigned>(n - 1));
    }
}

static void EmptySlot(SoundSlot* slot)
{
    if (slot->buffer != nullptr) {
        PlatReleaseSoundBuffer(slot->buffer);
        slot->buffer = nullptr;
    }
}

void LoadSound(const char* fileName, unsigned slotIndex)
{
    if (slotIndex >= SOUND_SLOT_COUNT || directSound == nullptr)
        return;
    WaveFile wave;
    if (ReadWaveFile(fileName, &wave) != 0)
        return;
    SoundSlot* slot = &soundSlots[slotIndex];
    // The buffer holds the samples the file holds: a data chunk that states more bytes than the file has ends
    // where the file ends, so a false size neither allocates nor plays anything beyond the file.
    uint32_t bytes = wave.bytesInFile;
    EmptySlot(slot);
    slot->buffer = PlatCreateSoundBuffer(directSound, bytes);
    if (slot->buffer == nullptr) {
        FreeWaveFile(&wave);
        return;
    }
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0;
    uint32_t secondBytes = 0;
    if (PlatLockSoundBuffer(slot->buffer, bytes, &first, &firstBytes, &second, &secondBytes) != 0) {
        FreeWaveFile(&wave);
        EmptySlot(slot);
        return;
    }
    // The lock may wrap around the buffer's end: the data continues in the second region.
    uint32_t intoFirst = std::min(firstBytes, bytes);
    uint32_t intoSecond = std::min(secondBytes, bytes - intoFirst);
    if (intoFirst > 0)
        std::memcpy(first, wave.data, intoFirst);
    if (intoSecond > 0)
        std::memcpy(second, wave.data + intoFirst, intoSecond);
    int unlocked = PlatUnlockSoundBuffer(slot->buffer, first, firstBytes, second, secondBytes);
    FreeWaveFile(&wave);
    if (unlocked != 0)
        EmptySlot(slot);
}

void ReleaseSound()
{
    for (int n = SOUND_SLOT_COUNT - 1; n >= 0; n--)
        EmptySlot(&soundSlots[n]);
    if (directSound != nullptr) {
        PlatCloseSoundDevice(directSound);
        directSound = nullptr;
    }
}

void PlayEffect(unsigned slot, int looping)
{
    if (slot < SOUND_SLOT_COUNT && soundSlots[slot].buffer != nullptr)
        PlatPlaySoundBuffer(soundSlots[slot].buffer, looping);
}

void StopEffect(unsigned slot)
{
    if (slot < SOUND_SLOT_COUNT && soundSlots[slot].buffer != nullptr)
        PlatStopSoundBuffer(soundSlots[slot].buffer);
}

void SetEffectFrequency(unsigned slot, int32_t hz)
{
    if (slot < SOUND_SLOT_COUNT && soundSlots[slot].buffer != nullptr)
        PlatSetSoundBufferFrequency(soundSlots[slot].buffer, static_cast<uint32_t>(hz));
}
