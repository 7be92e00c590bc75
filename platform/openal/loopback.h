// Test hooks of the OpenAL sound layer: an in-process loopback device whose mix a test renders and measures.
#pragma once

#include <cstdint>

#include "platform/sound.h"

// Makes every later PlatOpenSoundDevice open a loopback device mixing 16-bit signed mono at sampleRate frames
// a second, instead of the default device, until PlatLoopbackEnd. Returns 0 when OpenAL offers that.
int PlatLoopbackBegin(uint32_t sampleRate);
// Later opens take the default device again (a loopback device already open stays open).
void PlatLoopbackEnd();
// Mixes the next frames of the open loopback device into out. Returns 0 on success, 1 when none is open.
int PlatLoopbackRender(int16_t* out, uint32_t frames);

// How far a buffer has played, in samples from its start, and whether it is playing now.
struct PlatSoundBufferStatus {
    uint32_t position;
    int playing;
    int looping;
    float pitch;
};
// Returns 0 and fills status when the buffer's state could be read.
int PlatGetSoundBufferStatus(PlatSoundBuffer* buffer, PlatSoundBufferStatus* status);
