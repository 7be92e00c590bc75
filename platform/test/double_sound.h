// The double's sound device: scripted failures, buffers whose samples and play state a test can read, recorded calls.
//
// What a test scripts (dbl::sound, cleared by ResetSoundDouble):
//   failOpen                 PlatOpenSoundDevice returns none
//   cooperativeResult        result of PlatSetSoundCooperativeLevel (0 = success)
//   createFails, lockFails,  one entry per call, front first: true makes that call fail; once a queue is empty
//   unlockFails              the calls succeed
//   lockSplit                when nonzero, a lock of more bytes wraps: its first region holds lockSplit bytes and the
//                            second region the rest (as a lock from a write cursor near the buffer's end does)
// What a test sees: dbl::calls, one line per call, buffers named by their creation number (#1, #2, ...):
//   "OpenSoundDevice"  "CloseSoundDevice"  "SetSoundCooperativeLevel window=set level=1" (window=none without one)
//   "CreateSoundBuffer 1234 #1" ("CreateSoundBuffer 1234 failed")  "ReleaseSoundBuffer #1"
//   "LockSoundBuffer #1 1234"  "UnlockSoundBuffer #1 1000+234"
//   "PlaySoundBuffer #1 once" / "PlaySoundBuffer #1 looping"  "StopSoundBuffer #1"  "SetSoundBufferFrequency #1 12025"
// and each live buffer's record below. A new buffer holds 0xEE bytes until a lock is written and unlocked, so a
// sample left uncopied shows. The double plays nothing and keeps no time: a buffer is playing from a play request
// until a stop request. A handle used after its release (or after ResetSoundDouble) is stale: it is named "stale" in
// the log and the call fails.
//
// A game test that wants the seven slots filled without WAV files can create the buffers itself after InitSound():
//     for (SoundSlot& slot : soundSlots) slot.buffer = PlatCreateSoundBuffer(directSound, 100);
// and then read dbl::SoundBuffers() or soundSlots[SOUND_FIRE].buffer->plays.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/sound.h"
#include "platform/window.h"

struct PlatSoundBuffer {
    int id;                        // creation number, 1 and up
    std::vector<uint8_t> samples;  // what the last unlock wrote into the buffer
    bool locked;
    bool playing;
    bool looping;        // the flag of the last play request
    uint32_t frequency;  // the last frequency set; 11025 until then
    int plays;           // play requests so far
};

namespace dbl {

struct SoundScript {
    bool failOpen;
    int cooperativeResult;
    std::deque<bool> createFails;
    std::deque<bool> lockFails;
    std::deque<bool> unlockFails;
    uint32_t lockSplit;
    PlatWindow* cooperativeWindow;  // the window of the last cooperative-level call (read it, do not script it)
};

extern SoundScript sound;

// Whether a device is open, and the buffers alive, oldest first.
bool SoundDeviceOpen();
std::vector<PlatSoundBuffer*> SoundBuffers();

// Clears the script and frees the device and every buffer still alive.
void ResetSoundDouble();

}  // namespace dbl
