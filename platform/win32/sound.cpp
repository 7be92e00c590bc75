// The sound device through DirectSound: static buffers of 8-bit mono samples at 11025 Hz with frequency control.
#include "platform/win32/window.h"

#include <mmsystem.h>
#include <dsound.h>

#include <cstring>

#include "platform/sound.h"

namespace {

// One byte per sample in one channel, so the rate in samples is also the rate in bytes: a buffer
// of 22050 bytes holds two seconds.
constexpr DWORD BUFFER_RATE = 11025;

}  // namespace

struct PlatSoundDevice {
    IDirectSound8* directSound;
};

struct PlatSoundBuffer {
    IDirectSoundBuffer* buffer;
};

PlatSoundDevice* PlatOpenSoundDevice()
{
    IDirectSound8* directSound = nullptr;
    // A null device identifier opens the system's default playback device.
    if (FAILED(DirectSoundCreate8(nullptr, &directSound, nullptr)) || !directSound)
        return nullptr;
    return new PlatSoundDevice{directSound};
}

void PlatCloseSoundDevice(PlatSoundDevice* device)
{
    if (!device)
        return;
    device->directSound->Release();
    delete device;
}

int PlatSetSoundCooperativeLevel(PlatSoundDevice* device, PlatWindow* window, int level)
{
    if (!device)
        return 1;
    // The level is handed to DirectSound as it comes; any failure becomes 1.
    return SUCCEEDED(device->directSound->SetCooperativeLevel(Win32WindowHandle(window), static_cast<DWORD>(level)))
               ? 0
               : 1;
}

PlatSoundBuffer* PlatCreateSoundBuffer(PlatSoundDevice* device, uint32_t bytes)
{
    if (!device)
        return nullptr;
    WAVEFORMATEX format;
    std::memset(&format, 0, sizeof format);
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = BUFFER_RATE;
    // Average bytes per second is the rate times the block alignment, here 11025 times 1.
    format.nAvgBytesPerSec = BUFFER_RATE;
    format.nBlockAlign = 1;
    format.wBitsPerSample = 8;
    DSBUFFERDESC description;
    std::memset(&description, 0, sizeof description);
    description.dwSize = sizeof description;
    // Frequency control must be asked for here, or SetFrequency on the buffer fails later.
    description.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
    description.dwBufferBytes = bytes;
    description.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(device->directSound->CreateSoundBuffer(&description, &buffer, nullptr)) || !buffer)
        return nullptr;
    return new PlatSoundBuffer{buffer};
}

void PlatReleaseSoundBuffer(PlatSoundBuffer* buffer)
{
    if (!buffer)
        return;
    buffer->buffer->Release();
    delete buffer;
}

int PlatLockSoundBuffer(PlatSoundBuffer* buffer, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                        uint32_t* secondBytes)
{
    if (!buffer)
        return 1;
    DWORD firstCount = 0;
    DWORD secondCount = 0;
    // With DSBLOCK_FROMWRITECURSOR the offset 0 is ignored and the lock starts at the write
    // cursor; a region that wraps past the end comes back as two parts, the second possibly null
    // with 0 bytes.
    HRESULT result = buffer->buffer->Lock(0, bytes, first, &firstCount, second, &secondCount, DSBLOCK_FROMWRITECURSOR);
    *firstBytes = firstCount;
    *secondBytes = secondCount;
    return SUCCEEDED(result) ? 0 : 1;
}

// The pointers and byte counts must be those the lock returned, so that DirectSound knows which
// regions were written.
int PlatUnlockSoundBuffer(PlatSoundBuffer* buffer, void* first, uint32_t firstBytes, void* second, uint32_t secondBytes)
{
    if (!buffer)
        return 1;
    return SUCCEEDED(buffer->buffer->Unlock(first, firstBytes, second, secondBytes)) ? 0 : 1;
}

int PlatPlaySoundBuffer(PlatSoundBuffer* buffer, int looping)
{
    if (!buffer)
        return 1;
    // The first two arguments are reserved and the priority, both 0; without looping the buffer
    // plays once to its end.
    return SUCCEEDED(buffer->buffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0)) ? 0 : 1;
}

int PlatStopSoundBuffer(PlatSoundBuffer* buffer)
{
    if (!buffer)
        return 1;
    return SUCCEEDED(buffer->buffer->Stop()) ? 0 : 1;
}

int PlatSetSoundBufferFrequency(PlatSoundBuffer* buffer, uint32_t hz)
{
    if (!buffer)
        return 1;
    // The buffer's rate may differ from 11025: at 22050 its samples play twice as fast, an octave
    // higher.
    return SUCCEEDED(buffer->buffer->SetFrequency(hz)) ? 0 : 1;
}
