// The OpenAL layer's buffers, mixed in-process through a loopback device: play, stop, loop, frequency, lock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/sound.h"
#include "platform/openal/loopback.h"
#include "sound/sound.h"
#include "tests/sound/wave_bytes.h"

namespace {

// Rendering takes frames at this rate, so 4410 frames are a tenth of a second.
const uint32_t MIX_RATE = 44100;  // four mixed frames to each sample of a buffer at 11025

// One int16 per frame, so the mix is read as a single channel. A failed render is reported, but
// the vector, zero-filled when it was built, is still returned.
std::vector<int16_t> Render(uint32_t frames)
{
    std::vector<int16_t> mix(frames);
    EXPECT_EQ(PlatLoopbackRender(mix.data(), frames), 0);
    return mix;
}

// Zero-initialised, so after a failed query the fields read as stopped at position 0, and the
// caller's checks go on.
PlatSoundBufferStatus Status(PlatSoundBuffer* buffer)
{
    PlatSoundBufferStatus status{};
    EXPECT_EQ(PlatGetSoundBufferStatus(buffer, &status), 0);
    return status;
}

// Fills a buffer through a lock of all of it.
void Fill(PlatSoundBuffer* buffer, const std::vector<uint8_t>& samples)
{
    void* first;
    void* second;
    uint32_t firstBytes;
    uint32_t secondBytes;
    // A lock of the whole size on a new buffer must come back as one region, with nothing in the
    // second.
    ASSERT_EQ(PlatLockSoundBuffer(buffer, uint32_t(samples.size()), &first, &firstBytes, &second, &secondBytes), 0);
    ASSERT_EQ(firstBytes, samples.size());
    ASSERT_EQ(secondBytes, 0u);
    std::copy(samples.begin(), samples.end(), static_cast<uint8_t*>(first));
    ASSERT_EQ(PlatUnlockSoundBuffer(buffer, first, firstBytes, second, secondBytes), 0);
}

// Each test runs against a fresh loopback at MIX_RATE. TearDown releases the buffers still listed,
// then closes the device, then ends the loopback, in that order.
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(PlatLoopbackBegin(MIX_RATE), 0);
        device = PlatOpenSoundDevice();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        for (PlatSoundBuffer* buffer : buffers)
            PlatReleaseSoundBuffer(buffer);
        buffers.clear();
        PlatCloseSoundDevice(device);
        PlatLoopbackEnd();
    }
    // Makes a buffer, lists it for TearDown and fills every byte with level, where 0x80 is
    // silence. On failure it returns nullptr after a non-fatal check, so callers assert on the
    // result.
    PlatSoundBuffer* Buffer(uint32_t bytes, uint8_t level = 0x80)
    {
        PlatSoundBuffer* buffer = PlatCreateSoundBuffer(device, bytes);
        EXPECT_NE(buffer, nullptr);
        if (buffer != nullptr) {
            buffers.push_back(buffer);
            Fill(buffer, std::vector<uint8_t>(bytes, level));
        }
        return buffer;
    }
    PlatSoundDevice* device = nullptr;
    std::vector<PlatSoundBuffer*> buffers;
};

// Scripts of requests on one buffer of 11025 samples (one second), or of 1000 samples for the short cases, with the
// state expected after each step. Positions are in samples of the buffer; rendering 4410 frames plays 1102.5.
enum Op { PLAY_ONCE, PLAY_LOOPING, STOP, RENDER, FREQUENCY };
struct Step {
    Op op;
    uint32_t argument;  // frames to render, or hertz
    // Compared with the status's playing flag, so it is 1 or 0.
    int playing;
    uint32_t minPosition;  // expected position range after the step
    uint32_t maxPosition;
};
struct Script {
    const char* name;
    uint32_t bytes;
    std::vector<Step> steps;
};

TEST_F(LoopbackTest, BuffersPlayStopAndLoopAsTheGameExpects)
{
    // At 44100 frames a second and 11025 samples, 4410 frames play 1102.5 samples, hence 1100 to
    // 1105, and two renders play 2205. A 1000-sample buffer lasts 4000 frames, so 8000 frames run
    // it out and it rests at 0. When looping, 2000 frames reach 500, 1980 more reach 995, and 400
    // more run past the end. At 22050 Hz, 4410 frames play 2205; at 5512 Hz they add about 551.
    const Script scripts[] = {
        {"a play request on a playing buffer does not restart it",
         11025,
         {{PLAY_ONCE, 0, 1, 0, 0},
          {RENDER, 4410, 1, 1100, 1105},
          {PLAY_ONCE, 0, 1, 1100, 1105},
          {RENDER, 4410, 1, 2202, 2208}}},
        {"stop keeps the position and the next play resumes from it",
         11025,
         {{PLAY_ONCE, 0, 1, 0, 0},
          {RENDER, 4410, 1, 1100, 1105},
          {STOP, 0, 0, 1100, 1105},
          {RENDER, 4410, 0, 1100, 1105},
          {PLAY_ONCE, 0, 1, 1100, 1105},
          {RENDER, 4410, 1, 2202, 2208}}},
        {"a one-shot buffer that played to its end plays from its start",
         1000,
         {{PLAY_ONCE, 0, 1, 0, 0}, {RENDER, 8000, 0, 0, 0}, {PLAY_ONCE, 0, 1, 0, 0}, {RENDER, 400, 1, 99, 101}}},
        {"a looping buffer goes round past its end",
         1000,
         {{PLAY_LOOPING, 0, 1, 0, 0}, {RENDER, 8000, 1, 0, 999}, {RENDER, 4400, 1, 0, 999}}},
        {"a one-shot request on a looping buffer lets it run out",
         1000,
         {{PLAY_LOOPING, 0, 1, 0, 0},
          {RENDER, 2000, 1, 498, 502},
          {PLAY_ONCE, 0, 1, 498, 502},
          {RENDER, 1980, 1, 993, 997},
          {RENDER, 400, 0, 0, 0}}},
        {"stopping a stopped buffer changes nothing",
         11025,
         {{STOP, 0, 0, 0, 0}, {PLAY_ONCE, 0, 1, 0, 0}, {RENDER, 400, 1, 99, 101}}},
        {"the frequency sets the speed of play",
         11025,
         {{FREQUENCY, 22050, 0, 0, 0},
          {PLAY_ONCE, 0, 1, 0, 0},
          {RENDER, 4410, 1, 2202, 2208},
          {FREQUENCY, 5512, 1, 2202, 2208},
          {RENDER, 4410, 1, 2752, 2760}}},
    };
    // Each script runs on a fresh buffer, and the state is checked after every step, not only at
    // the end.
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        PlatSoundBuffer* buffer = Buffer(script.bytes);
        ASSERT_NE(buffer, nullptr);
        int index = 0;
        for (const Step& step : script.steps) {
            SCOPED_TRACE("step " + std::to_string(index++));
            switch (step.op) {
                case PLAY_ONCE:
                case PLAY_LOOPING:
                    // The second argument is the looping flag. The status follows the latest
                    // request, so a one-shot request clears looping on a buffer that was looping.
                    EXPECT_EQ(PlatPlaySoundBuffer(buffer, step.op == PLAY_LOOPING), 0);
                    EXPECT_EQ(Status(buffer).looping, step.op == PLAY_LOOPING);
                    break;
                case STOP:
                    EXPECT_EQ(PlatStopSoundBuffer(buffer), 0);
                    break;
                case RENDER:
                    Render(step.argument);
                    break;
                case FREQUENCY:
                    EXPECT_EQ(PlatSetSoundBufferFrequency(buffer, step.argument), 0);
                    break;
            }
            PlatSoundBufferStatus status = Status(buffer);
            EXPECT_EQ(status.playing, step.playing);
            EXPECT_GE(status.position, step.minPosition);
            EXPECT_LE(status.position, step.maxPosition);
        }
        // Buffer pushed this one last, so pop_back drops it from the list and TearDown does not
        // release it a second time.
        PlatReleaseSoundBuffer(buffer);
        buffers.pop_back();
    }
}

// Pitch is the frequency in hertz over 11025. Requests from 100 to 200000 are taken, and 0 sets a
// pitch of 1. Any other request returns 1 and keeps the pitch of the row before: 99 keeps
// 100/11025, 200001 keeps 200000/11025, and 0xFFFFFFFF keeps the 1.0 that 0 set. The order of the
// rows is therefore part of the test.
TEST_F(LoopbackTest, FrequencyBecomesPitchWithinTheRatesABufferTakes)
{
    PlatSoundBuffer* buffer = Buffer(100);
    ASSERT_NE(buffer, nullptr);
    struct Case {
        uint32_t hz;
        int result;
        float pitch;  // afterwards
    };
    const Case cases[] = {
        {12025, 0, 12025.0f / 11025.0f},
        {11025, 0, 1.0f},
        {22050, 0, 2.0f},
        {100, 0, 100.0f / 11025.0f},
        {99, 1, 100.0f / 11025.0f},
        {200000, 0, 200000.0f / 11025.0f},
        {200001, 1, 200000.0f / 11025.0f},
        {0, 0, 1.0f},
        {0xFFFFFFFFu, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        EXPECT_EQ(PlatSetSoundBufferFrequency(buffer, c.hz), c.result);
        EXPECT_FLOAT_EQ(Status(buffer).pitch, c.pitch);
    }
}

// Buffers of 0, 3 and 0x10000000 bytes are refused with nullptr. On a 64-byte buffer, several
// things are refused: a lock of 0 or 65 bytes, an unlock with nothing locked, and a second lock
// while one is held. An unlock must give back the lock's own pointer and size.
TEST_F(LoopbackTest, SizesALockAndAnUnlockAccept)
{
    EXPECT_EQ(PlatCreateSoundBuffer(device, 0), nullptr);
    EXPECT_EQ(PlatCreateSoundBuffer(device, 3), nullptr);
    EXPECT_EQ(PlatCreateSoundBuffer(device, 0x10000000u), nullptr);
    PlatSoundBuffer* buffer = Buffer(64);
    ASSERT_NE(buffer, nullptr);
    void* first;
    void* second;
    uint32_t firstBytes;
    uint32_t secondBytes;
    EXPECT_EQ(PlatLockSoundBuffer(buffer, 0, &first, &firstBytes, &second, &secondBytes), 1);
    EXPECT_EQ(PlatLockSoundBuffer(buffer, 65, &first, &firstBytes, &second, &secondBytes), 1);
    EXPECT_EQ(PlatUnlockSoundBuffer(buffer, nullptr, 0, nullptr, 0), 1);  // nothing locked
    ASSERT_EQ(PlatLockSoundBuffer(buffer, 64, &first, &firstBytes, &second, &secondBytes), 0);
    void* again;
    EXPECT_EQ(PlatLockSoundBuffer(buffer, 64, &again, &firstBytes, &second, &secondBytes), 1);      // already locked
    EXPECT_EQ(PlatUnlockSoundBuffer(buffer, static_cast<uint8_t*>(first) + 1, 63, nullptr, 0), 1);  // not the lock's
    EXPECT_EQ(PlatUnlockSoundBuffer(buffer, first, 64, nullptr, 0), 0);
}

// The mix of a buffer of constant samples: 0x80 is silence, anything else a steady offset of the mix.
TEST_F(LoopbackTest, UnlockedSamplesAreWhatPlays)
{
    struct Case {
        uint8_t level;
        bool positive, negative;
    };
    // 0xC0 lies above silence and 0x40 below it, so their mixes must sit above +1000 and below
    // -1000. Silence must fall inside that band.
    const Case cases[] = {{0x80, false, false}, {0xC0, true, false}, {0x40, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.level));
        PlatSoundBuffer* buffer = Buffer(1000, c.level);
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(PlatPlaySoundBuffer(buffer, 1), 0);
        std::vector<int16_t> mix = Render(2000);
        double sum = 0;
        // Only the second half of the 2000 frames is averaged.
        for (size_t i = 1000; i < mix.size(); i++)
            sum += mix[i];
        double mean = sum / double(mix.size() - 1000);
        EXPECT_EQ(mean > 1000, c.positive) << mean;
        EXPECT_EQ(mean < -1000, c.negative) << mean;
        PlatReleaseSoundBuffer(buffer);
        buffers.pop_back();
    }
}

// Locking a paused buffer starts at its position and wraps round; the unlock leaves it paused where it was.
TEST_F(LoopbackTest, ALockRunsFromThePositionAndKeepsThePause)
{
    PlatSoundBuffer* buffer = Buffer(1000);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(PlatPlaySoundBuffer(buffer, 0), 0);
    Render(1600);  // 400 samples in
    ASSERT_EQ(PlatStopSoundBuffer(buffer), 0);
    uint32_t position = Status(buffer).position;
    ASSERT_EQ(position, 400u);
    void* first;
    void* second;
    uint32_t firstBytes;
    uint32_t secondBytes;
    // From position 400, a lock of all 1000 bytes gives 600 up to the end, then 400 from the
    // start. So second is the buffer's start, 400 bytes before first.
    ASSERT_EQ(PlatLockSoundBuffer(buffer, 1000, &first, &firstBytes, &second, &secondBytes), 0);
    EXPECT_EQ(firstBytes, 600u);
    EXPECT_EQ(secondBytes, 400u);
    EXPECT_EQ(static_cast<uint8_t*>(first) - static_cast<uint8_t*>(second), 400);
    ASSERT_EQ(PlatUnlockSoundBuffer(buffer, first, firstBytes, second, secondBytes), 0);
    PlatSoundBufferStatus status = Status(buffer);
    EXPECT_FALSE(status.playing);
    EXPECT_EQ(status.position, 400u);
    ASSERT_EQ(PlatPlaySoundBuffer(buffer, 0), 0);
    // 400 frames play 100 samples, so resuming from 400 reaches 500, showing that the unlock did
    // not move the position.
    Render(400);
    EXPECT_EQ(Status(buffer).position, 500u);
}

// The frequency of a tone in the mix: rising zero crossings, with their times interpolated between frames.
double MeasureFrequency(const std::vector<int16_t>& mix)
{
    // A rising crossing lies between a negative frame and a non-negative one, and its time is
    // interpolated: from -100 to 300 it lies a quarter of the way, at i - 0.75. The frequency is
    // the cycles between the first and last crossing over the time between them, in seconds at
    // MIX_RATE. Fewer than two crossings give 0.
    double firstCrossing = -1;
    double lastCrossing = -1;
    int crossings = 0;
    for (size_t i = 1; i < mix.size(); i++) {
        if (mix[i - 1] < 0 && mix[i] >= 0) {
            double at = double(i - 1) + double(-mix[i - 1]) / double(mix[i] - mix[i - 1]);
            if (firstCrossing < 0)
                firstCrossing = at;
            lastCrossing = at;
            crossings++;
        }
    }
    if (crossings < 2)
        return 0;
    return double(crossings - 1) * MIX_RATE / (lastCrossing - firstCrossing);
}

// The engine note through the game's own calls: a 441 Hz tone (25 samples a cycle at 11025) follows the frequency.
TEST_F(LoopbackTest, TheEngineNoteFollowsSetEffectFrequency)
{
    // An unsigned 8-bit tone, 128 plus 100 times the sine, so every sample stays within 28 to 228.
    std::vector<uint8_t> tone(11025);
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] =
            uint8_t(std::lround(128.0 + 100.0 * std::sin(2.0 * 3.14159265358979323846 * 441.0 * double(i) / 11025.0)));
    char fileName[] = "/tmp/vbtoneXXXXXX";
    // mkstemp makes and opens the file, but only its name is needed, since WriteFile is given the
    // path.
    int fd = mkstemp(fileName);
    ASSERT_GE(fd, 0);
    close(fd);
    using namespace wavetest;
    // A RIFF file of type WAVE, with a format chunk and the tone as its data chunk.
    ASSERT_TRUE(WriteFile(fileName, Riff("WAVE", Cat({Fmt(), Chunk("data", tone)}))));
    // Sets the game's global device to the loopback device before LoadSound. It is cleared at the
    // end, since TearDown closes this device.
    directSound = device;
    LoadSound(fileName, SOUND_ENGINE);
    unlink(fileName);
    ASSERT_NE(soundSlots[SOUND_ENGINE].buffer, nullptr);

    PlayEffect(SOUND_ENGINE, 1);
    Render(4410);  // past the start
    // One second of mix, 44100 frames, holds about 441 cycles at rest.
    double atRest = MeasureFrequency(Render(MIX_RATE));
    // 12025 over 11025 is about 1.0907, the ratio the raised tone must reach within 1%.
    SetEffectFrequency(SOUND_ENGINE, 12025);
    Render(4410);
    double raised = MeasureFrequency(Render(MIX_RATE));
    std::printf("441 Hz tone at 11025: %.2f Hz; at 12025: %.2f Hz; ratio %.5f (expected %.5f)\n", atRest, raised,
                raised / atRest, 12025.0 / 11025.0);
    // 1% of 441 Hz allows about 4.4 Hz either way.
    EXPECT_NEAR(atRest, 441.0, 441.0 * 0.01);
    EXPECT_NEAR(raised / atRest, 12025.0 / 11025.0, 12025.0 / 11025.0 * 0.01);

    // The slot's buffer is not in the fixture's list, so it is released here and the slot is
    // cleared for later tests.
    PlatReleaseSoundBuffer(soundSlots[SOUND_ENGINE].buffer);
    soundSlots[SOUND_ENGINE].buffer = nullptr;
    directSound = nullptr;
}

}  // namespace
