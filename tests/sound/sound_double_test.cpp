// Opening the sound device, loading the seven effects and releasing them, through the platform double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>

#include "platform/test/double.h"
#include "platform/sound.h"
#include "platform/test/double_sound.h"
#include "platform/window.h"
#include "sound/sound.h"
#include "tests/sound/wave_bytes.h"
#include "tests/support/temp_folder.h"

using namespace wavetest;
using Lines = std::vector<std::string>;

namespace {

// Only its address is used: Reset casts it to the window handed to InitSound, and one case fills
// the slots with it to see InitSound empty them.
int windowStandIn;
PlatWindow* testWindow;

// A WAV file of 8-bit mono samples.
Bytes Wave(const Bytes& samples, uint32_t rate = 11025)
{
    // The RIFF body is the fmt chunk and then a data chunk holding the samples as given; the rate
    // lets a case tell files apart, as LoadSoundsFillsTheSlotsFromSevenDownToOne does with 8000 +
    // n.
    return Riff("WAVE", Cat({Fmt(1, 1, rate, 8), Chunk("data", samples)}));
}

class SoundTest : public ::testing::Test {
protected:
    // Each test works in its own temporary folder, because the loader opens effects by bare names
    // such as "1.wav" relative to the working directory.
    void SetUp() override
    {
        dir = MakeTemporaryFolder("vbsound");
        ASSERT_NE(dir, "");
        home = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        Reset();
    }
    // Reset comes before removing the folder: it runs the registered release and deletes the seven
    // files, and std::filesystem::remove only takes away a folder that is empty.
    void TearDown() override
    {
        Reset();
        testWindow = nullptr;
        std::filesystem::current_path(home);
        std::filesystem::remove(dir);
    }
    // Releases what a case made and starts the next one afresh: no device, empty slots, no files.
    void Reset()
    {
        // The exit routines run first, while the device and slots a case left are still set, so a
        // registered ReleaseSound acts on them before the double is wiped.
        dbl::RunAtExit();
        dbl::ResetCore();
        dbl::ResetSoundDouble();
        // The sound module's own globals are cleared by hand, so the next InitSound starts with no
        // device and empty slots.
        directSound = nullptr;
        for (SoundSlot& slot : soundSlots)
            slot = SoundSlot{};
        testWindow = reinterpret_cast<PlatWindow*>(&windowStandIn);
        // Removing a file that is not there just fails, so this also works in a fresh folder.
        for (const char* name : {"1.wav", "2.wav", "3.wav", "4.wav", "5.wav", "6.wav", "7.wav"})
            std::remove(name);
    }
    // Opens the device and forgets the calls so far.
    void Open()
    {
        ASSERT_EQ(InitSound(testWindow), 0);
        // Clearing the log here means a case's expected calls start after the device is open.
        dbl::calls.clear();
    }
    std::string dir;
    std::filesystem::path home;
};

TEST_F(SoundTest, InitSoundEmptiesTheSlotsRegistersTheReleaseAndOpensTheDevice)
{
    for (SoundSlot& slot : soundSlots)
        slot.buffer = reinterpret_cast<PlatSoundBuffer*>(&windowStandIn);
    EXPECT_EQ(InitSound(testWindow), 0);
    for (const SoundSlot& slot : soundSlots)
        EXPECT_EQ(slot.buffer, nullptr);
    // No release appears among the calls, so the pointers planted in the slots are dropped, not
    // released.
    EXPECT_EQ(dbl::calls, (Lines{"OpenSoundDevice", "SetSoundCooperativeLevel window=set level=1"}));
    EXPECT_EQ(dbl::sound.cooperativeWindow, testWindow);
    EXPECT_NE(directSound, nullptr);
    ASSERT_EQ(dbl::exitRoutines.size(), 1u);
    EXPECT_EQ(dbl::exitRoutines[0], &ReleaseSound);
}

TEST_F(SoundTest, InitSoundFailures)
{
    struct Case {
        const char* name;
        bool failOpen;
        int cooperativeResult;
        bool deviceKept;
        size_t buffersLoaded;  // by LoadSounds afterwards, with all seven files present
    };
    // A failed open leaves no device and nothing to load; a refused cooperative level still makes
    // InitSound return 1 but keeps the device, so all seven files load.
    const Case cases[] = {
        {"no sound device", true, 0, false, 0},
        {"cooperative level refused", false, 1, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        for (int n = 1; n <= 7; n++)
            ASSERT_TRUE(WriteFile(std::to_string(n) + ".wav", Wave(Bytes(16, uint8_t(n)))));
        dbl::sound.failOpen = c.failOpen;
        dbl::sound.cooperativeResult = c.cooperativeResult;
        EXPECT_EQ(InitSound(testWindow), 1);
        EXPECT_EQ(directSound != nullptr, c.deviceKept);
        ASSERT_EQ(dbl::exitRoutines.size(), 1u);  // registered before the device is opened
        LoadSounds();
        EXPECT_EQ(dbl::SoundBuffers().size(), c.buffersLoaded);
        // The effects are asked for as always; without a device they do nothing.
        PlayEffect(SOUND_ENGINE, 1);
        SetEffectFrequency(SOUND_ENGINE, 12025);
        StopEffect(SOUND_ENGINE);
        // The engine effect reaches the double as one PlaySoundBuffer only when a buffer was
        // loaded.
        EXPECT_EQ(dbl::CallsStartingWith("PlaySoundBuffer").size(), c.buffersLoaded ? 1u : 0u);
    }
}

TEST_F(SoundTest, LoadSoundsFillsTheSlotsFromSevenDownToOne)
{
    for (int n = 1; n <= 7; n++)
        ASSERT_TRUE(WriteFile(std::to_string(n) + ".wav", Wave(Bytes(size_t(10 * n), uint8_t(n)), 8000u + n)));
    Open();
    LoadSounds();
    Lines created = dbl::CallsStartingWith("CreateSoundBuffer");
    // Creation runs from 7.wav down to 1.wav: 7.wav, 70 bytes, becomes #1, and 1.wav, 10 bytes,
    // becomes #7, yet file n still lands in slot n - 1.
    EXPECT_EQ(created, (Lines{"CreateSoundBuffer 70 #1", "CreateSoundBuffer 60 #2", "CreateSoundBuffer 50 #3",
                              "CreateSoundBuffer 40 #4", "CreateSoundBuffer 30 #5", "CreateSoundBuffer 20 #6",
                              "CreateSoundBuffer 10 #7"}));
    for (int n = 1; n <= 7; n++) {
        const SoundSlot& slot = soundSlots[n - 1];
        ASSERT_NE(slot.buffer, nullptr);
        EXPECT_EQ(slot.buffer->samples, Bytes(size_t(10 * n), uint8_t(n)));
    }
}

TEST_F(SoundTest, LoadSoundStepsAndFailures)
{
    const Bytes samples = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* name;
        std::function<void()> script;
        const char* fileName;
        unsigned slot;
        Lines calls;   // after a first good load into slot 2
        bool loaded;   // slot 2 holds a new buffer with the samples, from where the lock starts
        bool keptOld;  // slot 2 still holds the first buffer
    };
    // Each case that reads a real WAV releases the first buffer, #1, before creating the new one,
    // so a later failure leaves slot 2 empty rather than holding the old buffer; a bad slot, a
    // missing file or a non-WAV file records no calls at all.
    const std::vector<Case> cases = {
        {"loads",
         [] {},
         "1.wav",
         2,
         {"ReleaseSoundBuffer #1", "CreateSoundBuffer 8 #2", "LockSoundBuffer #2 8", "UnlockSoundBuffer #2 8+0"},
         true,
         false},
        // The write cursor 3 bytes before the end: the samples start there and go on at the buffer's start.
        {"the lock wraps round the buffer's end",
         [] { dbl::sound.lockSplit = 3; },
         "1.wav",
         2,
         {"ReleaseSoundBuffer #1", "CreateSoundBuffer 8 #2", "LockSoundBuffer #2 8", "UnlockSoundBuffer #2 3+5"},
         true,
         false},
        {"slot 7 is ignored", [] {}, "1.wav", 7, {}, false, true},
        {"missing file keeps the slot as it was", [] {}, "missing.wav", 2, {}, false, true},
        {"not a WAV file keeps the slot as it was", [] {}, "2.wav", 2, {}, false, true},
        {"buffer not created",
         [] { dbl::sound.createFails = {true}; },
         "1.wav",
         2,
         {"ReleaseSoundBuffer #1", "CreateSoundBuffer 8 failed"},
         false,
         false},
        {"lock refused",
         [] { dbl::sound.lockFails = {true}; },
         "1.wav",
         2,
         {"ReleaseSoundBuffer #1", "CreateSoundBuffer 8 #2", "LockSoundBuffer #2 8", "ReleaseSoundBuffer #2"},
         false,
         false},
        {"unlock refused",
         [] { dbl::sound.unlockFails = {true}; },
         "1.wav",
         2,
         {"ReleaseSoundBuffer #1", "CreateSoundBuffer 8 #2", "LockSoundBuffer #2 8", "UnlockSoundBuffer #2 8+0",
          "ReleaseSoundBuffer #2"},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ASSERT_TRUE(WriteFile("1.wav", Wave(samples)));
        // A RIFF file whose form is not WAVE, for the case that expects it to be refused.
        ASSERT_TRUE(WriteFile("2.wav", Text("RIFF....AVI ")));
        Open();
        LoadSound("1.wav", 2);
        PlatSoundBuffer* first = soundSlots[2].buffer;
        ASSERT_NE(first, nullptr);
        dbl::calls.clear();
        c.script();
        LoadSound(c.fileName, c.slot);
        EXPECT_EQ(dbl::calls, c.calls);
        if (c.keptOld) {
            EXPECT_EQ(soundSlots[2].buffer, first);
        } else if (c.loaded) {
            ASSERT_NE(soundSlots[2].buffer, nullptr);
            Bytes expected = samples;
            // With lockSplit 3, the first 3 samples fill the buffer's last 3 bytes and the other 5
            // fill its start, so {1..8} reads {4,5,6,7,8,1,2,3}; with lockSplit 0 the rotation
            // changes nothing.
            std::rotate(expected.begin(), expected.begin() + dbl::sound.lockSplit, expected.end());
            EXPECT_EQ(soundSlots[2].buffer->samples, expected);
        } else {
            EXPECT_EQ(soundSlots[2].buffer, nullptr);
        }
        // The double holds one live buffer exactly when slot 2 has one, so no failed step leaves a
        // buffer behind.
        EXPECT_EQ(dbl::SoundBuffers().size(), soundSlots[2].buffer ? 1u : 0u);
    }
}

TEST_F(SoundTest, LoadSoundWithoutDeviceDoesNothing)
{
    ASSERT_TRUE(WriteFile("1.wav", Wave({1, 2, 3, 4})));
    // With no device opened, LoadSound records no calls on the double and leaves the slot empty.
    LoadSound("1.wav", 0);
    EXPECT_TRUE(dbl::calls.empty());
    EXPECT_EQ(soundSlots[0].buffer, nullptr);
}

TEST_F(SoundTest, DataChunkLongerThanTheFileLoadsTheSamplesPresent)
{
    // The data chunk claims 0x7FFFFFF0 bytes but only 6 follow; the buffer is sized to the 6
    // present.
    Bytes file = Riff("WAVE", Cat({Fmt(), Text("data"), Le32(0x7FFFFFF0u), {1, 2, 3, 4, 5, 6}}));
    ASSERT_TRUE(WriteFile("1.wav", file));
    Open();
    LoadSound("1.wav", 0);
    EXPECT_EQ(dbl::CallsStartingWith("CreateSoundBuffer"), Lines{"CreateSoundBuffer 6 #1"});
    ASSERT_NE(soundSlots[0].buffer, nullptr);
    EXPECT_EQ(soundSlots[0].buffer->samples, (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST_F(SoundTest, ReleaseSoundReleasesSixDownToZeroThenTheDevice)
{
    for (int n = 1; n <= 7; n++)
        ASSERT_TRUE(WriteFile(std::to_string(n) + ".wav", Wave(Bytes(8, 0x80))));
    Open();
    LoadSounds();
    // Deleting a file after loading shows that the release works from the slots and does not read
    // the files again.
    std::remove("4.wav");
    dbl::calls.clear();
    // Slots go from 6 down to 0, so the buffers come back in creation order, #1 to #7, and the
    // device closes last.
    ReleaseSound();
    // 7.wav was loaded first, as #1, into slot 6.
    EXPECT_EQ(dbl::calls,
              (Lines{"ReleaseSoundBuffer #1", "ReleaseSoundBuffer #2", "ReleaseSoundBuffer #3", "ReleaseSoundBuffer #4",
                     "ReleaseSoundBuffer #5", "ReleaseSoundBuffer #6", "ReleaseSoundBuffer #7", "CloseSoundDevice"}));
    for (const SoundSlot& slot : soundSlots)
        EXPECT_EQ(slot.buffer, nullptr);
    EXPECT_EQ(directSound, nullptr);
    dbl::calls.clear();
    // A second release finds no device and no buffers and records nothing.
    ReleaseSound();
    EXPECT_TRUE(dbl::calls.empty());
}

TEST_F(SoundTest, EffectsReachTheSlotsBufferAndNothingElse)
{
    // Only 7.wav exists, so slot 6 alone gets a buffer, #1; the engine effect reaching #1 places
    // SOUND_ENGINE in that slot.
    ASSERT_TRUE(WriteFile("7.wav", Wave(Bytes(8, 0x80))));
    Open();
    LoadSounds();
    dbl::calls.clear();
    // A second argument of 1 shows up as a looping play.
    PlayEffect(SOUND_ENGINE, 1);
    SetEffectFrequency(SOUND_ENGINE, 12025);
    StopEffect(SOUND_ENGINE);
    // An empty slot and the slot numbers 7, 99 and 1000, which lie past the seven slots, add
    // nothing to the log.
    PlayEffect(SOUND_FIRE, 0);  // empty slot
    StopEffect(SOUND_FIRE);
    SetEffectFrequency(SOUND_FIRE, 11025);
    PlayEffect(7, 0);  // no such slot
    StopEffect(99);
    SetEffectFrequency(1000, 11025);
    EXPECT_EQ(dbl::calls,
              (Lines{"PlaySoundBuffer #1 looping", "SetSoundBufferFrequency #1 12025", "StopSoundBuffer #1"}));
}

}  // namespace
