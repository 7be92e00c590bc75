// The seven sound effects: device set-up, loading from WAV files, and playing.
#pragma once

#include <cstdint>

#include "platform/sound.h"

enum {
    SOUND_CRASH = 0,
    SOUND_FIRE = 1,
    SOUND_SHOT_TREE = 2,
    SOUND_HIT = 3,
    SOUND_ZONE = 4,
    SOUND_GAME_OVER = 5,
    SOUND_ENGINE = 6,
    SOUND_SLOT_COUNT = 7
};

struct SoundSlot {
    PlatSoundBuffer* buffer;  // none: the slot is empty
};

extern PlatSoundDevice* directSound;
extern SoundSlot soundSlots[SOUND_SLOT_COUNT];

int InitSound(PlatWindow* window);
void LoadSounds();
void LoadSound(const char* fileName, unsigned slot);
void ReleaseSound();
void PlayEffect(unsigned slot, int looping);
void StopEffect(unsigned slot);
void SetEffectFrequency(unsigned slot, int32_t hz);
