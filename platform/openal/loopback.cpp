// Test hooks of the OpenAL sound layer: an in-process loopback device whose mix a test renders and measures.
#include "platform/openal/loopback.h"

#include <AL/alext.h>

#include "platform/openal/openal_device.h"
#include "platform/sound.h"

// Zero means no loopback is requested. PlatLoopbackBegin sets it only after a probe device has
// confirmed the format. PlatLoopbackEnd clears it, so OpenRequestedLoopback declines and the layer
// opens the default device.
static uint32_t requestedRate;  // 0: no loopback requested
// The one loopback device the hooks have handed out. ForgetLoopback clears it once the layer
// closes that device, and PlatLoopbackRender mixes from it.
static ALCdevice* loopbackDevice;
// The context attributes of a loopback device: the format its mix is rendered in (the rate is filled in).
static ALCint attributes[] = {
    ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_FREQUENCY, 0, 0};

// Entry points of the ALC_SOFT_loopback extension, looked up again on each successful
// PlatLoopbackBegin.
static LPALCLOOPBACKOPENDEVICESOFT loopbackOpen;
static LPALCISRENDERFORMATSUPPORTEDSOFT renderFormatSupported;
static LPALCRENDERSAMPLESSOFT renderSamples;

// Installed as openalDeviceHooks, so the layer's open and close reach them.
static ALCdevice* OpenRequestedLoopback(const ALCint** contextAttributes);
static void ForgetLoopback(ALCdevice* device);

int PlatLoopbackBegin(uint32_t sampleRate)
{
    // A rate of 0 is refused because 0 in requestedRate means no request.
    if (sampleRate == 0 || alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE)
        return 1;
    loopbackOpen =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (loopbackOpen == nullptr || renderFormatSupported == nullptr || renderSamples == nullptr)
        return 1;
    // Ask a device whether it mixes this format; only an open loopback device can say.
    ALCdevice* probe = loopbackOpen(nullptr);
    if (probe == nullptr)
        return 1;
    ALCboolean supported =
        renderFormatSupported(probe, static_cast<ALCsizei>(sampleRate), ALC_MONO_SOFT, ALC_SHORT_SOFT);
    alcCloseDevice(probe);
    if (supported != ALC_TRUE)
        return 1;
    requestedRate = sampleRate;
    // The hooks stay installed after PlatLoopbackEnd. They return none while no rate is requested,
    // which sends the layer to alcOpenDevice.
    openalDeviceHooks = {OpenRequestedLoopback, ForgetLoopback};
    return 0;
}

void PlatLoopbackEnd()
{
    requestedRate = 0;
}

static ALCdevice* OpenRequestedLoopback(const ALCint** contextAttributes)
{
    // A second open while a loopback device is held gets none, so the layer falls back to the
    // default device.
    if (requestedRate == 0 || loopbackDevice != nullptr)
        return nullptr;
    loopbackDevice = loopbackOpen(nullptr);
    if (loopbackDevice == nullptr)
        return nullptr;
    // Index 5 is the value slot after ALC_FREQUENCY, and the trailing 0 ends the list. For 22050
    // the list ends ALC_FREQUENCY, 22050, 0.
    attributes[5] = static_cast<ALCint>(requestedRate);
    *contextAttributes = attributes;
    return loopbackDevice;
}

static void ForgetLoopback(ALCdevice* device)
{
    // The default device closes through here too; only our own device is forgotten.
    if (device == loopbackDevice)
        loopbackDevice = nullptr;
}

int PlatLoopbackRender(int16_t* out, uint32_t frames)
{
    if (loopbackDevice == nullptr)
        return 1;
    // The mix is mono 16-bit, so out must hold frames values: 512 frames fill 1024 bytes.
    renderSamples(loopbackDevice, out, static_cast<ALCsizei>(frames));
    return 0;
}

int PlatGetSoundBufferStatus(PlatSoundBuffer* buffer, PlatSoundBufferStatus* status)
{
    if (buffer == nullptr)
        return 1;
    // Clears any pending error so that the check below covers only these four queries.
    alGetError();
    ALint offset = 0;
    ALint state = AL_INITIAL;
    ALint looping = AL_FALSE;
    ALfloat pitch = 0.0f;
    alGetSourcei(buffer->source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(buffer->source, AL_SOURCE_STATE, &state);
    alGetSourcei(buffer->source, AL_LOOPING, &looping);
    alGetSourcef(buffer->source, AL_PITCH, &pitch);
    if (alGetError() != AL_NO_ERROR)
        return 1;
    status->position = static_cast<uint32_t>(offset);
    status->playing = state == AL_PLAYING;
    status->looping = looping == AL_TRUE;
    status->pitch = pitch;
    return 0;
}
