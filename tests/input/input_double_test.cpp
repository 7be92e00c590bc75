// Opening, polling and releasing the keyboard and mouse, through the platform double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "input/input.h"
#include "platform/input.h"
#include "platform/test/double.h"
#include "platform/test/double_input.h"

using Lines = std::vector<std::string>;

namespace {

// The exact calls InitInput makes through the double when every step succeeds, in order. The
// failure test compares against prefixes of this list, so entry n is the nth call: a failure
// scripted at it leaves n calls recorded.
const Lines kInitCalls = {
    "CreateInputSystem 0x500",
    "CreateInputDevice keyboard",
    "SetCooperativeLevel keyboard window=none flags=0xa",
    "SetDataFormat keyboard keyboard",
    "Acquire keyboard",
    "CreateInputDevice mouse",
    "SetCooperativeLevel mouse window=none flags=0xa",
    "SetDataFormat mouse mouse",
    "Acquire mouse",
};

// Each test, and each case inside the looping tests, starts from a reset double and from null
// device pointers and zeroed snapshots. Without this, state left by one case would leak into the
// next.
class InputTest : public ::testing::Test {
protected:
    // The looping tests call SetUp themselves between cases, so it must be safe to run it again
    // after InitInput has already run.
    void SetUp() override
    {
        dbl::ResetCore();
        dbl::ResetInputDouble();
        directInput = nullptr;
        keyboardDevice = nullptr;
        mouseDevice = nullptr;
        std::memset(keyboardState, 0, sizeof keyboardState);
        mouseState = MouseState{};
    }
    void TearDown() override
    {
        // Runs the routines registered for exit. After InitInput, that is ReleaseInput, so a test
        // leaves no device open.
        dbl::RunAtExit();
    }
};

TEST_F(InputTest, InitInputRegistersTheReleaseFirstThenOpensBothDevices)
{
    // 0 means both devices were opened and acquired.
    EXPECT_EQ(InitInput(nullptr), 0);
    EXPECT_EQ(dbl::calls, kInitCalls);
    // The release is registered exactly once, and before any device is made; the failure cases
    // below depend on that.
    ASSERT_EQ(dbl::exitRoutines.size(), 1u);
    EXPECT_EQ(dbl::exitRoutines[0], &ReleaseInput);
    EXPECT_TRUE(dbl::InputDeviceAcquired(PLAT_DEVICE_KEYBOARD));
    EXPECT_TRUE(dbl::InputDeviceAcquired(PLAT_DEVICE_MOUSE));
}

TEST_F(InputTest, EachFailingStepEndsInitInputAndTheReleaseFreesWhatWasMade)
{
    struct Case {
        std::function<void()> fail;
        size_t callsMade;  // of kInitCalls, the failing one included
    };
    // Each case fails one step of kInitCalls and gives how many calls are recorded up to and
    // including it. For example, 5 fails "Acquire keyboard", so the mouse is never created.
    const Case cases[] = {
        {[] { dbl::failCreateInputSystem = true; }, 1},
        {[] { dbl::keyboardScript.failCreate = true; }, 2},
        {[] { dbl::keyboardScript.cooperativeResult = PLAT_INPUT_FAILED; }, 3},
        {[] { dbl::keyboardScript.formatResult = PLAT_INPUT_FAILED; }, 4},
        {[] { dbl::keyboardScript.acquireResults = {PLAT_INPUT_FAILED}; }, 5},
        {[] { dbl::mouseScript.failCreate = true; }, 6},
        {[] { dbl::mouseScript.cooperativeResult = PLAT_INPUT_FAILED; }, 7},
        {[] { dbl::mouseScript.formatResult = PLAT_INPUT_FAILED; }, 8},
        {[] { dbl::mouseScript.acquireResults = {PLAT_INPUT_FAILED}; }, 9},
    };
    for (const Case& c : cases) {
        // The trace names the failing call. For callsMade 1 it is "CreateInputSystem 0x500".
        SCOPED_TRACE(kInitCalls[c.callsMade - 1]);
        SetUp();
        c.fail();
        // Any failing step makes InitInput return 1.
        EXPECT_EQ(InitInput(nullptr), 1);
        // No step after the failing one is attempted. For callsMade 3 the recorded calls end at
        // the keyboard's SetCooperativeLevel.
        EXPECT_EQ(dbl::calls, Lines(kInitCalls.begin(), kInitCalls.begin() + long(c.callsMade)));
        // The release is registered even when the very first step fails.
        ASSERT_EQ(dbl::exitRoutines.size(), 1u);
        // Running the release must free exactly what was made so far and clear all three pointers.
        // No release call may show up in the double's log as stale.
        dbl::RunAtExit();
        EXPECT_EQ(dbl::LiveInputObjects(), 0);
        EXPECT_EQ(dbl::CallsStartingWith("ReleaseInputDevice stale").size(), 0u);
        EXPECT_EQ(directInput, nullptr);
        EXPECT_EQ(keyboardDevice, nullptr);
        EXPECT_EQ(mouseDevice, nullptr);
    }
}

TEST_F(InputTest, ReleaseInputUnacquiresAndReleasesEachDeviceThenTheSystemOnce)
{
    ASSERT_EQ(InitInput(nullptr), 0);
    // Cleared so that only the release's own calls are compared.
    dbl::calls.clear();
    ReleaseInput();
    // Each device is unacquired before it is released, the keyboard before the mouse, and the
    // system last.
    EXPECT_EQ(dbl::calls, (Lines{"Unacquire keyboard", "ReleaseInputDevice keyboard", "Unacquire mouse",
                                 "ReleaseInputDevice mouse", "ReleaseInputSystem"}));
    EXPECT_EQ(dbl::LiveInputObjects(), 0);
    // A second release finds the pointers cleared and makes no calls.
    dbl::calls.clear();
    ReleaseInput();
    EXPECT_TRUE(dbl::calls.empty());
}

// One PollInput call on devices whose reads and re-acquisitions are scripted. The snapshots hold a previous frame
// (key 1 down, mouse moved 5) and the devices now deliver key 9 and a motion of -3 with button 1.
TEST_F(InputTest, PollInputReadsBothDevicesAndReacquiresALostKeyboard)
{
    const int LOST = PLAT_INPUT_LOST;
    const int FAILED = PLAT_INPUT_FAILED;
    // Each read and acquire list gives the results of successive calls, in order. An empty list
    // lets every call succeed and deliver the held state.
    struct Case {
        const char* name;
        std::vector<int> keyboardReads;
        std::vector<int> keyboardAcquires;
        std::vector<int> mouseReads;
        int result;
        Lines calls;
        bool keyboardNew;
        bool mouseNew;
    };
    // The acquires in "lost, acquired, lost, not acquired" give 0 and then FAILED. The first loss
    // is recovered, the second ends the poll with 1, and the mouse is not read.
    const Case cases[] = {
        {"both read", {}, {}, {}, 0, {"GetDeviceState keyboard 256", "GetDeviceState mouse 16"}, true, true},
        {"keyboard lost twice, acquired again each time",
         {LOST, LOST},
         {},
         {},
         0,
         {"GetDeviceState keyboard 256", "Acquire keyboard", "GetDeviceState keyboard 256", "Acquire keyboard",
          "GetDeviceState keyboard 256", "GetDeviceState mouse 16"},
         true,
         true},
        {"keyboard lost and not acquired again: the mouse is not read",
         {LOST},
         {FAILED},
         {},
         1,
         {"GetDeviceState keyboard 256", "Acquire keyboard"},
         false,
         false},
        {"lost, acquired, lost, not acquired",
         {LOST, LOST},
         {0, FAILED},
         {},
         1,
         {"GetDeviceState keyboard 256", "Acquire keyboard", "GetDeviceState keyboard 256", "Acquire keyboard"},
         false,
         false},
        {"keyboard read failing otherwise is passed over",
         {FAILED},
         {},
         {},
         0,
         {"GetDeviceState keyboard 256", "GetDeviceState mouse 16"},
         false,
         true},
        {"keyboard not acquired is passed over too",
         {PLAT_INPUT_NOT_ACQUIRED},
         {},
         {},
         0,
         {"GetDeviceState keyboard 256", "GetDeviceState mouse 16"},
         false,
         true},
        {"mouse read failing",
         {},
         {},
         {FAILED},
         1,
         {"GetDeviceState keyboard 256", "GetDeviceState mouse 16"},
         true,
         false},
        {"a read reporting success with a positive result counts",
         {1},
         {},
         {1},
         0,
         {"GetDeviceState keyboard 256", "GetDeviceState mouse 16"},
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_EQ(InitInput(nullptr), 0);
        // The previous frame, with key 1 down and mouse lX 5, is copied so the test can tell
        // whether a snapshot was left untouched.
        keyboardState[DIK_1] = 0x80;
        mouseState.lX = 5;
        uint8_t oldKeys[256];
        std::memcpy(oldKeys, keyboardState, sizeof oldKeys);
        // The state the devices deliver when a read succeeds: key 9 down, lX -3, button 1 down.
        dbl::HoldKeys({DIK_9});
        dbl::heldMouse = dbl::Mouse(-3, 0, 0, 0x80);
        dbl::keyboardScript.readResults.assign(c.keyboardReads.begin(), c.keyboardReads.end());
        dbl::keyboardScript.acquireResults.assign(c.keyboardAcquires.begin(), c.keyboardAcquires.end());
        dbl::mouseScript.readResults.assign(c.mouseReads.begin(), c.mouseReads.end());
        dbl::calls.clear();

        // The poll returns 1 only when the mouse read fails or a lost keyboard cannot be acquired
        // again. Other keyboard read failures leave the result at 0.
        EXPECT_EQ(PollInput(), c.result);
        EXPECT_EQ(dbl::calls, c.calls);
        // A keyboard read that succeeds replaces the whole snapshot: only key 9 is down and key 1
        // is cleared. A failed read leaves key 1 down.
        if (c.keyboardNew) {
            EXPECT_EQ(std::memcmp(keyboardState, dbl::Keys({DIK_9}).data(), 256), 0);
        } else {
            EXPECT_EQ(std::memcmp(keyboardState, oldKeys, 256), 0);
        }
        EXPECT_EQ(mouseState.lX, c.mouseNew ? -3 : 5);
        EXPECT_EQ(mouseState.rgbButtons[1], c.mouseNew ? 0x80 : 0);
        // Zero either way: neither the held motion nor the previous frame sets lY or lZ.
        EXPECT_EQ(mouseState.lY, 0);
        EXPECT_EQ(mouseState.lZ, 0);
        // Run by hand so the release closes this case's devices before the next SetUp.
        TearDown();
    }
}

TEST_F(InputTest, PollInputWithoutDevicesReadsNothing)
{
    // With no InitInput there are no devices, so the poll touches nothing and still returns 0.
    EXPECT_EQ(PollInput(), 0);
    EXPECT_TRUE(dbl::calls.empty());
}

TEST_F(InputTest, QueuedFramesArriveOnePerPollThenTheHeldState)
{
    ASSERT_EQ(InitInput(nullptr), 0);
    // The queued frames are delivered before the held state. The second frame gives lX -8, lY 2,
    // lZ 120, and buttons 0 and 3 down.
    dbl::QueueFrame({DIK_9, DIK_1});
    dbl::QueueFrame({DIK_SPACE}, dbl::Mouse(-8, 2, 0x80, 0, 0, 0x80, 120));
    dbl::HoldKeys({DIK_F12});
    struct Frame {
        std::vector<int> keys;
        int32_t lX, lY, lZ;
        uint8_t button0, button3;
    };
    // The held F12 is listed twice to show that it stays once the queue is empty. Frames without a
    // mouse part carry no motion and no buttons.
    const Frame frames[] = {
        {{DIK_9, DIK_1}, 0, 0, 0, 0, 0},
        {{DIK_SPACE}, -8, 2, 120, 0x80, 0x80},
        {{DIK_F12}, 0, 0, 0, 0, 0},
        {{DIK_F12}, 0, 0, 0, 0, 0},
    };
    for (const Frame& f : frames) {
        ASSERT_EQ(PollInput(), 0);
        // All 256 keys are checked: 0x80 for keys in the frame and 0 for every other key.
        for (int code = 0; code < 256; code++) {
            bool down = std::find(f.keys.begin(), f.keys.end(), code) != f.keys.end();
            EXPECT_EQ(keyboardState[code], down ? 0x80 : 0) << "key " << code;
        }
        EXPECT_EQ(mouseState.lX, f.lX);
        EXPECT_EQ(mouseState.lY, f.lY);
        EXPECT_EQ(mouseState.lZ, f.lZ);
        EXPECT_EQ(mouseState.rgbButtons[0], f.button0);
        EXPECT_EQ(mouseState.rgbButtons[3], f.button3);
    }
}

}  // namespace
