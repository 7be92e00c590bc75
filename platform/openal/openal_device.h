// The sound device and buffer records of the OpenAL layer, shared by the layer and the test library.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <vector>

#include "platform/sound.h"

struct PlatSoundDevice {
    ALCdevice* device;
    ALCcontext* context;
};

struct PlatSoundBuffer {
    ALuint buffer;
    ALuint source;
    std::vector<uint8_t> samples;  // the buffer's samples on our side: locks hand out regions of these
    bool locked;
    uint32_t lockAt;  // where the current lock starts
};

// Another way of opening the device, in place of the default one: set only by the test library that renders the
// mix in-process, never in the game.
struct OpenalDeviceHooks {
    // Opens a device and gives the context attributes its mix needs; none to take the default device.
    ALCdevice* (*open)(const ALCint** contextAttributes);
    // The layer closed a device; the hooks forget it if it was theirs.
    void (*closed)(ALCdevice* device);
};

extern OpenalDeviceHooks openalDeviceHooks;

// Silences what the system's sound libraries would print as the device is looked for; called before each open.
// Each platform that links this module defines it (Linux: OpenAL Soft's log and alsa-lib's messages).
void PlatOpenalQuietLibraries();
