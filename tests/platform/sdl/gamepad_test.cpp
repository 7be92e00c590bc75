// The real SDL layer's gamepads: SDL's virtual game controllers, plugged in and out as the game runs, show in the
// keyboard snapshot as the game's keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "input/controls.h"
#include "input/input.h"
#include "platform/system.h"
#include "tests/platform/sdl/virtual_pad.h"

namespace {

// Lists the codes of all 256 snapshot bytes that are non-zero, ascending and space-separated, such
// as "2 10"; an empty string means nothing is down.
std::string Down()
{
    std::string codes;
    for (int code = 0; code < 256; ++code)
        if (keyboardState[code] != 0)
            codes += (codes.empty() ? "" : " ") + std::to_string(code);
    return codes;
}

// A standard controller that exists only in SDL, with its triggers at rest.
class VirtualPad {
public:
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions that return
    // void, which a constructor is not.
    VirtualPad()
    {
        joystick_ = AttachVirtualPad();
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    }
    ~VirtualPad()
    {
        Unplug();
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void Button(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    // The raw value; SDL turns a trigger's -32768..32767 into 0..32767.
    void Axis(SDL_GameControllerAxis axis, int16_t value)
    {
        SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    }
    // Finds the device index with this joystick's instance id, detaches it, then closes the
    // handle; the handle is then cleared, so a second call, or the destructor after an explicit
    // Unplug, does nothing.
    void Unplug()
    {
        if (!joystick_)
            return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                SDL_JoystickDetachVirtual(index);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

class SdlGamepad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(PlatStartSystem(), 0);
        // No window: SDL hands pad input to a program without windows, as to one whose window has the focus.
        ASSERT_EQ(InitInput(PlatModuleInstance()), 0);
    }
    // Bindings go back to their defaults before each test, so one test's changes cannot affect
    // another's expected keys.
    void SetUp() override
    {
        bindings = DefaultBindings();
    }
};

TEST_F(SdlGamepad, ButtonsTriggersAndStickAreTheGamesKeys)
{
    VirtualPad pad;
    struct Case {
        const char* name;
        int button;  // held, or -1
        int axis;    // moved, or -1
        int16_t value;
        const char* down;
    };
    // Per SDL's mapping, raw 16384 lands at about three quarters of the trigger's range and is
    // down, while -16384 lands at about a quarter and is not; on the stick, -30000 counts as a
    // press and -10000 does not.
    const Case cases[] = {
        {"at rest", -1, -1, 0, ""},
        {"south", SDL_CONTROLLER_BUTTON_A, -1, 0, "10"},
        {"west", SDL_CONTROLLER_BUTTON_X, -1, 0, "57"},
        {"east", SDL_CONTROLLER_BUTTON_B, -1, 0, "57"},
        {"north", SDL_CONTROLLER_BUTTON_Y, -1, 0, "87"},
        {"d-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, -1, 0, "2"},
        {"d-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, -1, 0, "11"},
        {"right trigger all the way", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "10"},
        {"right trigger three quarters", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384, "10"},
        {"right trigger a quarter", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -16384, ""},
        {"stick left", -1, SDL_CONTROLLER_AXIS_LEFTX, -30000, "2"},
        {"stick a little left", -1, SDL_CONTROLLER_AXIS_LEFTX, -10000, ""},
        {"stick right", -1, SDL_CONTROLLER_AXIS_LEFTX, 30000, "11"},
        {"stick down", -1, SDL_CONTROLLER_AXIS_LEFTY, 30000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.button >= 0)
            pad.Button(static_cast<SDL_GameControllerButton>(c.button), true);
        if (c.axis >= 0)
            pad.Axis(static_cast<SDL_GameControllerAxis>(c.axis), c.value);
        ASSERT_EQ(PollInput(), 0);
        EXPECT_EQ(Down(), c.down);
        if (c.button >= 0)
            pad.Button(static_cast<SDL_GameControllerButton>(c.button), false);
        // Axes from TRIGGERLEFT onward in SDL's enum are triggers, whose rest position is raw
        // -32768; stick axes rest at 0.
        if (c.axis >= 0)
            pad.Axis(static_cast<SDL_GameControllerAxis>(c.axis),
                     c.axis >= SDL_CONTROLLER_AXIS_TRIGGERLEFT ? -32768 : 0);
        // Everything is released and polled before the next case, so each case starts with nothing
        // down.
        ASSERT_EQ(PollInput(), 0);
        EXPECT_EQ(Down(), "");
    }
}

TEST_F(SdlGamepad, PadsComeAndGoAsTheGameRuns)
{
    ASSERT_EQ(PollInput(), 0);
    EXPECT_EQ(Down(), "");
    VirtualPad first;
    first.Button(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_EQ(PollInput(), 0);
    // A newly plugged pad needs two polls: one to find it, the next to show its buttons.
    ASSERT_EQ(PollInput(), 0);  // a pad found in one poll shows its buttons by the next
    EXPECT_EQ(Down(), "10");
    {
        VirtualPad second;
        second.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
        ASSERT_EQ(PollInput(), 0);
        ASSERT_EQ(PollInput(), 0);
        EXPECT_EQ(Down(), "2 10");
    }
    // Unplugged with its button held: that button is let go.
    ASSERT_EQ(PollInput(), 0);
    // The second pad's destructor unplugged it with its d-pad still held, and its key is let go.
    EXPECT_EQ(Down(), "10");
    first.Unplug();
    ASSERT_EQ(PollInput(), 0);
    EXPECT_EQ(Down(), "");
}

TEST_F(SdlGamepad, StartWithBackQuitsAndStartAlonePauses)
{
    VirtualPad pad;
    ASSERT_EQ(PollInput(), 0);
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    ASSERT_EQ(PollInput(), 0);
    // Start alone shows nothing while it is held.
    EXPECT_EQ(Down(), "");
    pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
    ASSERT_EQ(PollInput(), 0);
    // Back pressed while Start is held shows code 88.
    EXPECT_EQ(Down(), "88");
    pad.Button(SDL_CONTROLLER_BUTTON_BACK, false);
    pad.Button(SDL_CONTROLLER_BUTTON_START, false);
    ASSERT_EQ(PollInput(), 0);
    EXPECT_EQ(Down(), "");

    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    ASSERT_EQ(PollInput(), 0);
    pad.Button(SDL_CONTROLLER_BUTTON_START, false);
    ASSERT_EQ(PollInput(), 0);
    // Start pressed and released on its own shows code 197 once released, for that one poll only;
    // the next poll clears it.
    EXPECT_EQ(Down(), "197");
    ASSERT_EQ(PollInput(), 0);
    EXPECT_EQ(Down(), "");
}

}  // namespace
