// The Win32 layer under Wine on an X display: its answers to the contract (contract_test.cpp), its sound buffers, and
// XInput's library kept loaded.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/input.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/display.h"
#include "tests/platform/contract.h"

// Windows' own OpenGL 1.1 rasteriser.
bool IsGenericRendererName(const std::string& renderer)
{
    return renderer == "GDI Generic";
}

const char* const SYSTEM_LIBRARY = "opengl32";

namespace {

class Win32Layer : public LayerTest {};

// Where the write cursor of a buffer stands: the start of a one-byte lock from it.
uint32_t WriteCursor(PlatSoundBuffer* buffer, uint8_t* start)
{
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    EXPECT_EQ(PlatLockSoundBuffer(buffer, 1, &first, &firstBytes, &second, &secondBytes), 0);
    EXPECT_EQ(PlatUnlockSoundBuffer(buffer, first, 0, second, 0), 0);
    return static_cast<uint32_t>(static_cast<uint8_t*>(first) - start);
}

bool XInputLoaded()
{
    return GetModuleHandleA("xinput1_4.dll") != nullptr || GetModuleHandleA("xinput9_1_0.dll") != nullptr;
}

// XInput may run a thread inside its library (Wine's does): unloaded under it when the input system was released,
// the game crashed on its way out. The library stays loaded, and a second input system uses it again.
TEST_F(Win32Layer, XInputStaysLoadedOnceTheInputSystemIsReleased)
{
    for (int round = 0; round < 2; ++round) {
        PlatInputSystem* input = PlatCreateInputSystem(appInstance, 0x0800);
        ASSERT_NE(input, nullptr);
        if (!XInputLoaded())
            GTEST_SKIP() << "the system has no XInput";
        PlatReleaseInputSystem(input);
        EXPECT_TRUE(XInputLoaded()) << "round " << round;
    }
}

TEST_F(Win32Layer, SoundBuffersPlayStopWhereTheyAreAndTakeAFrequency)
{
    PlatSoundDevice* device = PlatOpenSoundDevice();
    if (device == nullptr)
        GTEST_SKIP() << "no sound device";
    EXPECT_EQ(PlatSetSoundCooperativeLevel(device, gameWindow, PLAT_DSSCL_NORMAL), 0);
    const uint32_t bytes = 5 * 11025;  // five seconds: no wrap while the test looks
    PlatSoundBuffer* buffer = PlatCreateSoundBuffer(device, bytes);
    ASSERT_NE(buffer, nullptr);

    // A fresh buffer's lock of its whole length is one region from its start.
    void* first = nullptr;
    void* second = nullptr;
    uint32_t firstBytes = 0, secondBytes = 0;
    ASSERT_EQ(PlatLockSoundBuffer(buffer, bytes, &first, &firstBytes, &second, &secondBytes), 0);
    EXPECT_EQ(firstBytes, bytes);
    EXPECT_EQ(secondBytes, 0u);
    auto* start = static_cast<uint8_t*>(first);
    std::memset(start, 0x80, bytes);
    ASSERT_EQ(PlatUnlockSoundBuffer(buffer, first, firstBytes, second, secondBytes), 0);

    EXPECT_EQ(PlatSetSoundBufferFrequency(buffer, 22050), 0);
    EXPECT_EQ(PlatSetSoundBufferFrequency(buffer, 0), 0);  // the buffer's own rate
    EXPECT_NE(PlatSetSoundBufferFrequency(buffer, 50), 0);

    ASSERT_EQ(PlatPlaySoundBuffer(buffer, 1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    uint32_t playing = WriteCursor(buffer, start);
    EXPECT_GT(playing, 0u);
    EXPECT_EQ(PlatPlaySoundBuffer(buffer, 1), 0);
    EXPECT_GE(WriteCursor(buffer, start), playing);  // a play request does not rewind a playing buffer
    ASSERT_EQ(PlatStopSoundBuffer(buffer), 0);
    uint32_t stopped = WriteCursor(buffer, start);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(WriteCursor(buffer, start), stopped);  // a stopped buffer keeps its place

    PlatReleaseSoundBuffer(buffer);
    PlatCloseSoundDevice(device);
}

}  // namespace
