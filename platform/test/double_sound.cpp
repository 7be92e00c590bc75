// The double's sound device: scripted failures, buffers whose samples and play state a test can read, recorded calls.
#include "platform/test/double_sound.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/test/double.h"
#include "platform/sound.h"
#include "platform/window.h"

// At most one device is alive at a time, and liveDevice holds it.
struct PlatSoundDevice {
    int unused;
};

namespace dbl {

SoundScript sound;

// A handle is live only while it is in these; any other handle logs as "stale" and is refused.
static PlatSoundDevice* liveDevice;
static std::vector<PlatSoundBuffer*> liveBuffers;
// Buffer ids count from 1 and are not reused after a release until ResetSoundDouble sets this back
// to 0.
static int buffersMade;

static const uint32_t BUFFER_RATE = 11025;

bool SoundDeviceOpen()
{
    return liveDevice != nullptr;
}

std::vector<PlatSoundBuffer*> SoundBuffers()
{
    return liveBuffers;
}

// Frees the device and every buffer still alive and clears all scripted failures.
void ResetSoundDouble()
{
    sound = SoundScript{};
    delete liveDevice;
    liveDevice = nullptr;
    for (PlatSoundBuffer* buffer : liveBuffers)
        delete buffer;
    liveBuffers.clear();
    buffersMade = 0;
}

// A linear search, and null is never live.
static bool IsLive(const PlatSoundBuffer* buffer)
{
    return buffer != nullptr && std::find(liveBuffers.begin(), liveBuffers.end(), buffer) != liveBuffers.end();
}

static std::string Name(const PlatSoundBuffer* buffer)
{
    if (buffer == nullptr)
        return "none";
    return IsLive(buffer) ? "#" + std::to_string(buffer->id) : "stale";
}

// Each call consumes one scripted entry and an empty queue means success: with {false, true} the
// first call succeeds, the second fails and every later one succeeds.
static bool TakeFailure(std::deque<bool>& fails)
{
    if (fails.empty())
        return false;
    bool fail = fails.front();
    fails.pop_front();
    return fail;
}

}  // namespace dbl

using namespace dbl;

// Opening fails on failOpen, and also while a device is already open.
PlatSoundDevice* PlatOpenSoundDevice()
{
    Record("OpenSoundDevice");
    if (sound.failOpen || liveDevice != nullptr)
        return nullptr;
    liveDevice = new PlatSoundDevice{0};
    return liveDevice;
}

void PlatCloseSoundDevice(PlatSoundDevice* device)
{
    bool live = device != nullptr && device == liveDevice;
    Record(live ? "CloseSoundDevice" : "CloseSoundDevice stale");
    if (!live)
        return;
    delete liveDevice;
    liveDevice = nullptr;
}

// The window is recorded even for a stale device, which then gets 1 instead of the scripted
// result.
int PlatSetSoundCooperativeLevel(PlatSoundDevice* device, PlatWindow* window, int level)
{
    Record(std::string("SetSoundCooperativeLevel window=") + (window ? "set" : "none") +
           " level=" + std::to_string(level) + (device != nullptr && device == liveDevice ? "" : " stale"));
    sound.cooperativeWindow = window;
    if (device == nullptr || device != liveDevice)
        return 1;
    return sound.cooperativeResult;
}

PlatSoundBuffer* PlatCreateSoundBuffer(PlatSoundDevice* device, uint32_t bytes)
{
    // The sizes a static buffer may have: 4 bytes to 0x0FFFFFFF.
    bool fails =
        TakeFailure(sound.createFails) || device == nullptr || device != liveDevice || bytes < 4 || bytes > 0x0FFFFFFF;
    if (fails) {
        Record("CreateSoundBuffer " + std::to_string(bytes) + " failed");
        return nullptr;
    }
    // Every byte starts as 0xEE, so bytes that no unlock ever wrote stay visible to a test.
    PlatSoundBuffer* buffer =
        new PlatSoundBuffer{++buffersMade, std::vector<uint8_t>(bytes, 0xEE), false, false, false, BUFFER_RATE, 0};
    liveBuffers.push_back(buffer);
    Record("CreateSoundBuffer " + std::to_string(bytes) + " " + Name(buffer));
    return buffer;
}

// Only a live buffer is erased and deleted; a null or stale one is just logged.
void PlatReleaseSoundBuffer(PlatSoundBuffer* buffer)
{
    Record("ReleaseSoundBuffer " + Name(buffer));
    if (!IsLive(buffer))
        return;
    liveBuffers.erase(std::find(liveBuffers.begin(), liveBuffers.end(), buffer));
    delete buffer;
}

// A lock hands out regions of a scratch copy, which the unlock writes back: what the caller did not write into the
// regions keeps the buffer's old bytes.
static std::vector<uint8_t> lockCopy;
static uint32_t lockAt;

int PlatLockSoundBuffer(PlatSoundBuffer* buffer, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                        uint32_t* secondBytes)
{
    Record("LockSoundBuffer " + Name(buffer) + " " + std::to_string(bytes));
    // Locking fails on a scripted failure, a stale or already locked buffer, zero bytes, or more
    // bytes than the buffer holds.
    if (TakeFailure(sound.lockFails) || !IsLive(buffer) || buffer->locked || bytes == 0 ||
        bytes > buffer->samples.size())
        return 1;
    // The write cursor sits lockSplit bytes before the buffer's end (at its start without a split); the lock runs
    // from there and wraps round to the start.
    uint32_t size = static_cast<uint32_t>(buffer->samples.size());
    // With a size of 100 and lockSplit 30, lockAt is 70, so a 50-byte lock gives 30 bytes at 70
    // and 20 at the start; a lockSplit of 0 or at least the size gives lockAt 0 and no second
    // region.
    lockAt = sound.lockSplit != 0 && sound.lockSplit < size ? size - sound.lockSplit : 0;
    // The copy is taken at lock time, so writes reach the buffer only through a successful unlock.
    lockCopy = buffer->samples;
    *firstBytes = std::min(bytes, size - lockAt);
    *first = lockCopy.data() + lockAt;
    *secondBytes = bytes - *firstBytes;
    *second = *secondBytes > 0 ? lockCopy.data() : nullptr;
    // The flag makes a second lock fail until an unlock.
    buffer->locked = true;
    return 0;
}

int PlatUnlockSoundBuffer(PlatSoundBuffer* buffer, void* first, uint32_t firstBytes, void* second, uint32_t secondBytes)
{
    Record("UnlockSoundBuffer " + Name(buffer) + " " + std::to_string(firstBytes) + "+" + std::to_string(secondBytes));
    if (!IsLive(buffer) || !buffer->locked)
        return 1;
    // The flag clears before the scripted failure is taken, so a failing unlock still unlocks but
    // discards everything written.
    buffer->locked = false;
    if (TakeFailure(sound.unlockFails))
        return 1;
    uint32_t size = static_cast<uint32_t>(buffer->samples.size());
    // Regions must be exactly the pointers handed out: with lockAt 70 and a size of 100, first
    // must be the copy plus 70 with at most 30 bytes, and second the copy's start with at most 70.
    bool regionsFit = first == lockCopy.data() + lockAt && firstBytes <= size - lockAt &&
                      (secondBytes == 0 || (second == lockCopy.data() && secondBytes <= lockAt));
    if (!regionsFit)
        return 1;
    buffer->samples = lockCopy;
    return 0;
}

int PlatPlaySoundBuffer(PlatSoundBuffer* buffer, int looping)
{
    Record("PlaySoundBuffer " + Name(buffer) + (looping ? " looping" : " once"));
    if (!IsLive(buffer))
        return 1;
    buffer->playing = true;
    buffer->looping = looping != 0;
    // Every successful play counts, even on a buffer already playing, and the looping flag is
    // replaced each time.
    buffer->plays++;
    return 0;
}

int PlatStopSoundBuffer(PlatSoundBuffer* buffer)
{
    Record("StopSoundBuffer " + Name(buffer));
    if (!IsLive(buffer))
        return 1;
    buffer->playing = false;
    return 0;
}

int PlatSetSoundBufferFrequency(PlatSoundBuffer* buffer, uint32_t hz)
{
    Record("SetSoundBufferFrequency " + Name(buffer) + " " + std::to_string(hz));
    if (!IsLive(buffer))
        return 1;
    // Any rate is accepted, zero included.
    buffer->frequency = hz;
    return 0;
}
