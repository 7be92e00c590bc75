// The sound device and buffer records of the OpenAL layer, shared by the layer and its loopback test hooks.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <vector>

struct PlatSoundDevice {
    ALCdevice* device;
    ALCcontext* context;
};

struct PlatSoundBuffer {
    ALuint buffer;
    ALuint source;
    std::vector<uint8_t> samples;  // the buffer's samples on our side: locks hand out regions of these
    bool locked;
    uint32_t lockAt;               // where the current lock starts
};

// Opens the loopback device that the test hooks asked for and gives the context attributes its mix needs;
// none when the hooks asked for none.
ALCdevice* OpenRequestedLoopback(const ALCint** contextAttributes);
// The layer closed a device; the hooks forget it if it was theirs.
void ForgetLoopback(ALCdevice* device);
