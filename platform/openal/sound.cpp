// The sound device on OpenAL (OpenAL Soft on Linux, Emscripten's on Web Audio in browsers): static buffers of 8-bit
// mono samples, each played by a source of its own.
#include <algorithm>
#include <new>

#include "platform/sound.h"
#include "platform/window.h"
#include "platform/openal/openal_device.h"

static const ALsizei BUFFER_RATE = 11025;
// The sizes a static buffer may have, and the playback rates it may be set to; 0 restores the buffer's own rate.
static const uint32_t MIN_BUFFER_BYTES = 4;
static const uint32_t MAX_BUFFER_BYTES = 0x0FFFFFFF;
static const uint32_t MIN_FREQUENCY = 100;
static const uint32_t MAX_FREQUENCY = 200000;

// OpenAL keeps one current context for the process: the layer drives one device at a time.
static PlatSoundDevice* openDevice;

OpenalDeviceHooks openalDeviceHooks;

PlatSoundDevice* PlatOpenSoundDevice()
{
    if (openDevice != nullptr)
        return nullptr;
    PlatOpenalQuietLibraries();
    const ALCint* attributes = nullptr;
    ALCdevice* device = openalDeviceHooks.open ? openalDeviceHooks.open(&attributes) : nullptr;
    if (device == nullptr)
        device = alcOpenDevice(nullptr);
    if (device == nullptr)
        return nullptr;
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr)
            alcDestroyContext(context);
        if (openalDeviceHooks.closed)
            openalDeviceHooks.closed(device);
        alcCloseDevice(device);
        return nullptr;
    }
    openDevice = new PlatSoundDevice{device, context};
    return openDevice;
}

void PlatCloseSoundDevice(PlatSoundDevice* device)
{
    if (device == nullptr || device != openDevice)
        return;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(device->context);
    if (openalDeviceHooks.closed)
        openalDeviceHooks.closed(device->device);
    alcCloseDevice(device->device);
    delete device;
    openDevice = nullptr;
}

int PlatSetSoundCooperativeLevel(PlatSoundDevice* device, PlatWindow* window, int level)
{
    // Every program mixes into the device alongside the others; the level belongs to a window.
    if (device == nullptr || window == nullptr || level != PLAT_DSSCL_NORMAL)
        return 1;
    return 0;
}

// Hands the buffer's samples to OpenAL. A buffer attached to a source cannot take new data, so the source lets go
// of it for the upload and takes it back, at the same position and in the same state.
static int Upload(PlatSoundBuffer* buffer)
{
    ALint state = AL_INITIAL;
    ALint offset = 0;
    alGetSourcei(buffer->source, AL_SOURCE_STATE, &state);
    alGetSourcei(buffer->source, AL_SAMPLE_OFFSET, &offset);
    bool running = state == AL_PLAYING || state == AL_PAUSED;
    if (running)
        alSourceStop(buffer->source);
    alSourcei(buffer->source, AL_BUFFER, 0);
    alGetError();
    alBufferData(buffer->buffer, AL_FORMAT_MONO8, buffer->samples.data(), static_cast<ALsizei>(buffer->samples.size()),
                 BUFFER_RATE);
    ALenum uploaded = alGetError();
    alSourcei(buffer->source, AL_BUFFER, static_cast<ALint>(buffer->buffer));
    if (running) {
        alSourcei(buffer->source, AL_SAMPLE_OFFSET, offset);
        alSourcePlay(buffer->source);
        if (state == AL_PAUSED)
            alSourcePause(buffer->source);
    }
    return uploaded == AL_NO_ERROR && alGetError() == AL_NO_ERROR ? 0 : 1;
}

PlatSoundBuffer* PlatCreateSoundBuffer(PlatSoundDevice* device, uint32_t bytes)
{
    if (device == nullptr || device != openDevice || bytes < MIN_BUFFER_BYTES || bytes > MAX_BUFFER_BYTES)
        return nullptr;
    PlatSoundBuffer* buffer = new (std::nothrow) PlatSoundBuffer{};
    if (buffer == nullptr)
        return nullptr;
    // Silence until the first lock fills it.
    buffer->samples.assign(bytes, 0x80);
    alGetError();
    alGenBuffers(1, &buffer->buffer);
    if (alGetError() != AL_NO_ERROR) {
        delete buffer;
        return nullptr;
    }
    alGenSources(1, &buffer->source);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer->buffer);
        delete buffer;
        return nullptr;
    }
    // Heard as it is: no position, no distance.
    alSourcei(buffer->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(buffer->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    if (Upload(buffer) != 0) {
        PlatReleaseSoundBuffer(buffer);
        return nullptr;
    }
    return buffer;
}

void PlatReleaseSoundBuffer(PlatSoundBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    alDeleteSources(1, &buffer->source);
    alDeleteBuffers(1, &buffer->buffer);
    delete buffer;
}

int PlatLockSoundBuffer(PlatSoundBuffer* buffer, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                        uint32_t* secondBytes)
{
    if (buffer == nullptr || buffer->locked || bytes == 0 || bytes > buffer->samples.size())
        return 1;
    // The write cursor is where playing has got to; the lock runs from there and wraps round to the start.
    ALint offset = 0;
    alGetSourcei(buffer->source, AL_SAMPLE_OFFSET, &offset);
    uint32_t size = static_cast<uint32_t>(buffer->samples.size());
    uint32_t at = offset > 0 ? static_cast<uint32_t>(offset) % size : 0;
    uint32_t toEnd = std::min(bytes, size - at);
    *first = buffer->samples.data() + at;
    *firstBytes = toEnd;
    *second = toEnd < bytes ? buffer->samples.data() : nullptr;
    *secondBytes = bytes - toEnd;
    buffer->locked = true;
    buffer->lockAt = at;
    return 0;
}

int PlatUnlockSoundBuffer(PlatSoundBuffer* buffer, void* first, uint32_t firstBytes, void* second, uint32_t secondBytes)
{
    if (buffer == nullptr || !buffer->locked)
        return 1;
    uint32_t size = static_cast<uint32_t>(buffer->samples.size());
    bool firstFits = first == buffer->samples.data() + buffer->lockAt && firstBytes <= size - buffer->lockAt;
    bool secondFits = secondBytes == 0 || (second == buffer->samples.data() && secondBytes <= buffer->lockAt);
    if (!firstFits || !secondFits)
        return 1;
    buffer->locked = false;
    return Upload(buffer);
}

int PlatPlaySoundBuffer(PlatSoundBuffer* buffer, int looping)
{
    if (buffer == nullptr)
        return 1;
    alGetError();
    alSourcei(buffer->source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    // OpenAL's play restarts a playing source: a playing buffer is left to go on. A paused one resumes where it
    // was; one that played to its end starts again.
    ALint state = AL_INITIAL;
    alGetSourcei(buffer->source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        alSourcePlay(buffer->source);
    return alGetError() == AL_NO_ERROR ? 0 : 1;
}

int PlatStopSoundBuffer(PlatSoundBuffer* buffer)
{
    if (buffer == nullptr)
        return 1;
    alGetError();
    ALint state = AL_INITIAL;
    alGetSourcei(buffer->source, AL_SOURCE_STATE, &state);
    // A pause keeps the position for the next play.
    if (state == AL_PLAYING)
        alSourcePause(buffer->source);
    return alGetError() == AL_NO_ERROR ? 0 : 1;
}

int PlatSetSoundBufferFrequency(PlatSoundBuffer* buffer, uint32_t hz)
{
    if (buffer == nullptr)
        return 1;
    if (hz == 0)
        hz = BUFFER_RATE;
    if (hz < MIN_FREQUENCY || hz > MAX_FREQUENCY)
        return 1;
    alGetError();
    alSourcef(buffer->source, AL_PITCH, static_cast<float>(hz) / static_cast<float>(BUFFER_RATE));
    return alGetError() == AL_NO_ERROR ? 0 : 1;
}
