// The real keyboard and mouse under X: key presses and mouse actions made with xdotool reach the snapshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

#include "input/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/display.h"

namespace {

// Takes what the window system has queued (which also pumps SDL's input state), then polls.
void Frame()
{
    PlatMessage message;
    while (PlatPeekMessage(&message)) {
    }
    PollInput();
}

// Polls frame by frame, about 5 ms apart, until the condition holds; false after two seconds.
bool PollUntil(const std::function<bool()>& condition)
{
    for (int frame = 0; frame < 400; frame++) {
        Frame();
        if (condition())
            return true;
        usleep(5000);
    }
    return false;
}

int KeysDown()
{
    int down = 0;
    for (uint8_t key : keyboardState)
        down += key != 0;
    return down;
}

std::string DownCodes()
{
    std::string codes;
    for (int code = 0; code < 256; code++)
        if (keyboardState[code] != 0)
            codes += " " + std::to_string(code);
    return "down:" + codes;
}

void Xdotool(const std::string& arguments)
{
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

class SdlInput : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(PlatStartSystem(), 0);
        ASSERT_EQ(InitInput(PlatModuleInstance()), 0);  // first, before any window exists
        appInstance = PlatModuleInstance();
        showCommand = PLAT_SW_SHOWNORMAL;
        ASSERT_EQ(InitDisplay(640, 480), 0);
        // Let the window come up and take the focus.
        for (int frame = 0; frame < 20; frame++) {
            Frame();
            usleep(5000);
        }
    }
};

TEST_F(SdlInput, EachKeyHeldDownShowsAtItsCodeAloneAndGoesWhenLetGo)
{
    struct Key {
        // X key name for xdotool; a number is an X key code, for keys that xdotool would press with a modifier
        // (it adds the left key of a modifier pressed on its own, and types "<" as Shift and comma). P (0x19) shows
        // as the pause key it is bound to.
        const char* name;
        int code;
    };
    const Key keys[] = {
        {"Escape", DIK_ESCAPE},
        {"1", DIK_1},
        {"9", DIK_9},
        {"0", DIK_0},
        {"space", DIK_SPACE},
        {"F11", DIK_F11},
        {"F12", DIK_F12},
        {"2", 0x03},
        {"minus", 0x0C},
        {"equal", 0x0D},
        {"BackSpace", 0x0E},
        {"Tab", 0x0F},
        {"q", 0x10},
        {"p", DIK_PAUSE},
        {"bracketleft", 0x1A},
        {"bracketright", 0x1B},
        {"Return", 0x1C},
        {"Control_L", 0x1D},
        {"a", 0x1E},
        {"l", 0x26},
        {"semicolon", 0x27},
        {"apostrophe", 0x28},
        {"grave", 0x29},
        {"Shift_L", 0x2A},
        {"backslash", 0x2B},
        {"z", 0x2C},
        {"m", 0x32},
        {"comma", 0x33},
        {"period", 0x34},
        {"slash", 0x35},
        {"62", 0x36},
        {"KP_Multiply", 0x37},
        {"Alt_L", 0x38},
        {"F1", 0x3B},
        {"F10", 0x44},
        {"KP_Home", 0x47},
        {"KP_Up", 0x48},
        {"KP_Prior", 0x49},
        {"KP_Subtract", 0x4A},
        {"KP_Left", 0x4B},
        {"KP_Begin", 0x4C},
        {"KP_Right", 0x4D},
        {"KP_Add", 0x4E},
        {"KP_End", 0x4F},
        {"KP_Down", 0x50},
        {"KP_Next", 0x51},
        {"KP_Insert", 0x52},
        {"KP_Delete", 0x53},
        {"94", 0x56},
        {"KP_Enter", 0x9C},
        {"105", 0x9D},
        {"KP_Divide", 0xB5},
        {"Print", 0xB7},
        {"Pause", 0xC5},
        {"Home", 0xC7},
        {"Up", 0xC8},
        {"Prior", 0xC9},
        {"Left", 0xCB},
        {"Right", 0xCD},
        {"End", 0xCF},
        {"Down", 0xD0},
        {"Next", 0xD1},
        {"Insert", 0xD2},
        {"Delete", 0xD3},
        {"Super_L", 0xDB},
        {"Menu", 0xDD},
    };
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        Xdotool(std::string("keydown ") + key.name);
        EXPECT_TRUE(PollUntil([&] { return keyboardState[key.code] == 0x80; }));
        // Held for a few frames, alone.
        for (int frame = 0; frame < 3; frame++) {
            Frame();
            EXPECT_EQ(keyboardState[key.code], 0x80);
            EXPECT_EQ(KeysDown(), 1) << DownCodes();
        }
        Xdotool(std::string("keyup ") + key.name);
        EXPECT_TRUE(PollUntil([&] { return KeysDown() == 0; }));
    }
}

TEST_F(SdlInput, TwoKeysTogether)
{
    Xdotool("keydown 1 keydown 0");
    EXPECT_TRUE(PollUntil([] { return keyboardState[DIK_1] == 0x80 && keyboardState[DIK_0] == 0x80; }));
    Xdotool("keyup 0");
    EXPECT_TRUE(PollUntil([] { return keyboardState[DIK_0] == 0; }));
    EXPECT_EQ(keyboardState[DIK_1], 0x80);
    Xdotool("keyup 1");
    EXPECT_TRUE(PollUntil([] { return KeysDown() == 0; }));
}

TEST_F(SdlInput, MouseButtonsShowInTheirBytes)
{
    struct Button {
        int x;      // X button number
        int index;  // byte in the snapshot
    };
    const Button buttons[] = {{1, 0}, {3, 1}, {2, 2}, {8, 3}};
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.x);
        Xdotool("mousedown " + std::to_string(button.x));
        EXPECT_TRUE(PollUntil([&] { return mouseState.rgbButtons[button.index] == 0x80; }));
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(mouseState.rgbButtons[i], i == button.index ? 0x80 : 0) << "byte " << i;
        Xdotool("mouseup " + std::to_string(button.x));
        EXPECT_TRUE(PollUntil([&] { return mouseState.rgbButtons[button.index] == 0; }));
    }
}

TEST_F(SdlInput, MotionAddsUpOverTheReadsAndTheWheelStaysAtRest)
{
    struct Move {
        const char* arguments;
        int32_t x, y, z;
    };
    const Move moves[] = {
        {"mousemove_relative -- 10 0", 10, 0, 0},
        {"mousemove_relative -- -7 3", -7, 3, 0},
        {"mousemove_relative -- 0 -12", 0, -12, 0},
        {"click 4", 0, 0, 0},
        {"click 5 click 5", 0, 0, 0},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.arguments);
        for (int frame = 0; frame < 5; frame++)
            Frame();  // nothing left over from before
        int32_t x = 0, y = 0, z = 0;
        Xdotool(move.arguments);
        PollUntil([&] {
            x += mouseState.lX;
            y += mouseState.lY;
            z += mouseState.lZ;
            return x == move.x && y == move.y && z == move.z;
        });
        // Nothing more arrives.
        for (int frame = 0; frame < 10; frame++) {
            Frame();
            x += mouseState.lX;
            y += mouseState.lY;
            z += mouseState.lZ;
            usleep(2000);
        }
        EXPECT_EQ(x, move.x);
        EXPECT_EQ(y, move.y);
        EXPECT_EQ(z, move.z);
    }
    Frame();
    EXPECT_EQ(mouseState.lX, 0);
    EXPECT_EQ(mouseState.lY, 0);
}

}  // namespace
