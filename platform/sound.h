// Platform contract, sound device: static buffers of 8-bit mono samples with frequency control.
#pragma once

#include <cstdint>

#include "platform/window.h"

struct PlatSoundDevice;
struct PlatSoundBuffer;

// Sound device: static buffers of 8-bit unsigned mono samples.
enum PlatSoundCooperativeLevel { PLAT_DSSCL_NORMAL = 1 };

// Opens the default sound device; none when there is none.
PlatSoundDevice* PlatOpenSoundDevice();
void PlatCloseSoundDevice(PlatSoundDevice* device);
// Returns 0 on success.
int PlatSetSoundCooperativeLevel(PlatSoundDevice* device, PlatWindow* window, int level);
// Creates a static buffer of bytes samples, 8-bit unsigned mono at 11025 samples per second, with frequency control.
PlatSoundBuffer* PlatCreateSoundBuffer(PlatSoundDevice* device, uint32_t bytes);
void PlatReleaseSoundBuffer(PlatSoundBuffer* buffer);
// Locks bytes of the buffer from its write cursor; yields a first region and a second one that may be empty.
// Returns 0 on success.
int PlatLockSoundBuffer(PlatSoundBuffer* buffer, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                        uint32_t* secondBytes);
// Unlocks the regions of a lock, with the byte counts written. Returns 0 on success.
int PlatUnlockSoundBuffer(PlatSoundBuffer* buffer, void* first, uint32_t firstBytes, void* second,
                          uint32_t secondBytes);
// Plays a buffer once or looping. A playing buffer goes on from where it is; a stopped one resumes from its position;
// a one-shot buffer that played to its end plays from its start. Returns 0 on success.
int PlatPlaySoundBuffer(PlatSoundBuffer* buffer, int looping);
// Stops a buffer, keeping its position. Returns 0 on success.
int PlatStopSoundBuffer(PlatSoundBuffer* buffer);
// Sets the playback rate in samples per second. Returns 0 on success.
int PlatSetSoundBufferFrequency(PlatSoundBuffer* buffer, uint32_t hz);
