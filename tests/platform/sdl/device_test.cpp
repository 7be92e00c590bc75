// The SDL input layer's device rules: what set-up it accepts, and when a read fails.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/input.h"
#include "platform/system.h"

namespace {

// The level used by every case that accepts a level: shared and background together.
const uint32_t SHARED_BACKGROUND = PLAT_DISCL_NONEXCLUSIVE | PLAT_DISCL_BACKGROUND;

// Each test starts the platform system and gets a fresh input system, which TearDown releases;
// devices are released inside each test.
class SdlDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(PlatStartSystem(), 0);
        system = PlatCreateInputSystem(PlatModuleInstance(), 0x500);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override
    {
        PlatReleaseInputSystem(system);
    }
    PlatInputSystem* system = nullptr;
};

TEST_F(SdlDevice, SetUpIsCheckedAndOnlyASetUpDeviceIsAcquired)
{
    // Kind 2 and a null system are both refused before any device exists.
    EXPECT_EQ(PlatCreateInputDevice(system, 2), nullptr);
    EXPECT_EQ(PlatCreateInputDevice(nullptr, PLAT_DEVICE_KEYBOARD), nullptr);
    struct Case {
        const char* name;
        int kind;
        uint32_t level;
        int format;
        int levelResult, formatResult, acquireResult;
    };
    const int OK = PLAT_INPUT_OK;
    const int FAILED = PLAT_INPUT_FAILED;
    // Acquisition fails whenever either the level or the format was refused, so a device needs
    // both to have succeeded; a refused level does not stop the format from being set.
    const Case cases[] = {
        {"keyboard, shared, background", PLAT_DEVICE_KEYBOARD, SHARED_BACKGROUND, PLAT_FORMAT_KEYBOARD, OK, OK, OK},
        {"mouse, shared, background", PLAT_DEVICE_MOUSE, SHARED_BACKGROUND, PLAT_FORMAT_MOUSE, OK, OK, OK},
        {"exclusive access is not offered", PLAT_DEVICE_KEYBOARD, 0x01 | PLAT_DISCL_BACKGROUND, PLAT_FORMAT_KEYBOARD,
         FAILED, OK, FAILED},
        {"foreground access is not offered", PLAT_DEVICE_MOUSE, PLAT_DISCL_NONEXCLUSIVE | 0x04, PLAT_FORMAT_MOUSE,
         FAILED, OK, FAILED},
        {"no level at all", PLAT_DEVICE_KEYBOARD, 0, PLAT_FORMAT_KEYBOARD, FAILED, OK, FAILED},
        {"the mouse format on the keyboard", PLAT_DEVICE_KEYBOARD, SHARED_BACKGROUND, PLAT_FORMAT_MOUSE, OK, FAILED,
         FAILED},
        {"the keyboard format on the mouse", PLAT_DEVICE_MOUSE, SHARED_BACKGROUND, PLAT_FORMAT_KEYBOARD, OK, FAILED,
         FAILED},
        {"an unknown format", PLAT_DEVICE_MOUSE, SHARED_BACKGROUND, 7, OK, FAILED, FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatInputDevice* device = PlatCreateInputDevice(system, c.kind);
        ASSERT_NE(device, nullptr);
        // No window is passed; the level alone decides the result.
        EXPECT_EQ(PlatSetCooperativeLevel(device, nullptr, c.level), c.levelResult);
        EXPECT_EQ(PlatSetDataFormat(device, c.format), c.formatResult);
        EXPECT_EQ(PlatAcquire(device), c.acquireResult);
        PlatReleaseInputDevice(device);
    }
}

TEST_F(SdlDevice, ReadsNeedAnAcquiredDeviceAndTheFormatsSize)
{
    struct Case {
        int kind;
        int format;
        uint32_t size;
    };
    // The size a read must give exactly: 256 bytes for the keyboard format, 16 for the mouse
    // format.
    const Case cases[] = {{PLAT_DEVICE_KEYBOARD, PLAT_FORMAT_KEYBOARD, 256},
                          {PLAT_DEVICE_MOUSE, PLAT_FORMAT_MOUSE, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        PlatInputDevice* device = PlatCreateInputDevice(system, c.kind);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(PlatSetCooperativeLevel(device, nullptr, SHARED_BACKGROUND), PLAT_INPUT_OK);
        ASSERT_EQ(PlatSetDataFormat(device, c.format), PLAT_INPUT_OK);
        // 260 bytes leave room past the 256-byte keyboard read, so a write past the end shows in a
        // spare byte.
        uint8_t state[260];
        // 0xEE is not a value a read produces here, so any byte a call writes is visible.
        std::memset(state, 0xEE, sizeof state);
        // A read before acquisition reports not-acquired rather than plain failure.
        EXPECT_EQ(PlatGetDeviceState(device, c.size, state), PLAT_INPUT_NOT_ACQUIRED);
        ASSERT_EQ(PlatAcquire(device), PLAT_INPUT_OK);
        EXPECT_EQ(PlatAcquire(device), PLAT_INPUT_OK);  // already acquired
        // Set-up is fixed while the device is acquired.
        EXPECT_EQ(PlatSetCooperativeLevel(device, nullptr, SHARED_BACKGROUND), PLAT_INPUT_FAILED);
        EXPECT_EQ(PlatSetDataFormat(device, c.format), PLAT_INPUT_FAILED);
        // A size one byte short or one byte long is refused; only the exact size is read.
        EXPECT_EQ(PlatGetDeviceState(device, c.size - 1, state), PLAT_INPUT_FAILED);
        EXPECT_EQ(PlatGetDeviceState(device, c.size + 1, state), PLAT_INPUT_FAILED);
        EXPECT_EQ(state[0], 0xEE);  // a failed read writes nothing
        ASSERT_EQ(PlatGetDeviceState(device, c.size, state), PLAT_INPUT_OK);
        // Without a window nothing is down and nothing moves.
        for (uint32_t i = 0; i < c.size; i++)
            EXPECT_EQ(state[i], 0) << i;
        EXPECT_EQ(state[c.size], 0xEE);  // nothing written past the format's size
        EXPECT_EQ(PlatUnacquire(device), PLAT_INPUT_OK);
        // Unacquiring returns the device to its earlier state, in which reads report not-acquired.
        EXPECT_EQ(PlatGetDeviceState(device, c.size, state), PLAT_INPUT_NOT_ACQUIRED);
        PlatReleaseInputDevice(device);
    }
}

}  // namespace
