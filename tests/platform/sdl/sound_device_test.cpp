// The game's sound start-up on OpenAL Soft's own back ends: none at all (a silent game) and the null device.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "platform/window.h"
#include "sound/sound.h"
#include "tests/sound/wave_bytes.h"

namespace {

int windowStandIn;
PlatWindow* testWindow;

using namespace wavetest;

// Runs in a folder holding the seven effects, as the game does.
class SoundStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vbeffectsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        for (int n = 1; n <= 7; n++)
            ASSERT_TRUE(WriteFile(std::to_string(n) + ".wav",
                                  Riff("WAVE", Cat({Fmt(), Chunk("data", Bytes(2000, uint8_t(0x80 + n)))}))));
        testWindow = reinterpret_cast<PlatWindow*>(&windowStandIn);
    }
    void TearDown() override
    {
        ReleaseSound();
        testWindow = nullptr;
        for (int n = 1; n <= 7; n++)
            unlink((std::to_string(n) + ".wav").c_str());
        ASSERT_EQ(chdir(home), 0);
        rmdir(dir.c_str());
    }
    std::string dir;
    char home[4096];
};

// Run with no back end that OpenAL can open.
TEST_F(SoundStart, NoDeviceLeavesTheGameSilent)
{
    EXPECT_EQ(InitSound(testWindow), 1);
    EXPECT_EQ(directSound, nullptr);
    LoadSounds();
    for (const SoundSlot& slot : soundSlots)
        EXPECT_EQ(slot.buffer, nullptr);
    for (unsigned slot = 0; slot < SOUND_SLOT_COUNT; slot++) {
        PlayEffect(slot, slot == SOUND_ENGINE);
        SetEffectFrequency(slot, 12025);
        StopEffect(slot);
    }
}

// Run with OpenAL's null back end: a real device that mixes to nowhere.
TEST_F(SoundStart, NullDeviceLoadsAndPlaysAllSeven)
{
    ASSERT_EQ(InitSound(testWindow), 0);
    ASSERT_NE(directSound, nullptr);
    LoadSounds();
    for (const SoundSlot& slot : soundSlots) {
        EXPECT_NE(slot.buffer, nullptr);
    }
    PlayEffect(SOUND_ENGINE, 1);
    SetEffectFrequency(SOUND_ENGINE, 12025);
    PlayEffect(SOUND_FIRE, 0);
    StopEffect(SOUND_ENGINE);
    ReleaseSound();
    EXPECT_EQ(directSound, nullptr);
    for (const SoundSlot& slot : soundSlots)
        EXPECT_EQ(slot.buffer, nullptr);
}

// The game's own seven effects, as the build writes them beside the executable.
TEST_F(SoundStart, NullDeviceLoadsTheDataSetsEffects)
{
    ASSERT_EQ(chdir(VB_RUN_DIR), 0);
    ASSERT_EQ(InitSound(testWindow), 0);
    LoadSounds();
    for (const SoundSlot& slot : soundSlots) {
        EXPECT_NE(slot.buffer, nullptr);
    }
    ASSERT_EQ(chdir(dir.c_str()), 0);
}

}  // namespace
