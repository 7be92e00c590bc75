// The SDL layer under X: its answers to the contract (contract_test.cpp), and what only it does: the one mode of the
// test screen, the picture on the screen, input that never queues, unbounded mouse motion, requests to come forward.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display.h"
#include "platform/glcontext.h"
#include "platform/input.h"
#include "platform/sdl/instance.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/display.h"
#include "tests/platform/contract.h"

// Mesa's software rasteriser.
bool IsGenericRendererName(const std::string& renderer)
{
    return renderer.rfind("llvmpipe", 0) == 0;
}

const char* const SYSTEM_LIBRARY = "GL";

namespace {

class SdlLayer : public LayerTest {};

// Takes messages until the queue is empty; returns the number of messages taken before the first quit message
// (or -1 when none came), and the quit message's code.
int MessagesBeforeQuit(int* exitCode)
{
    PlatMessage message;
    int taken = 0;
    int beforeQuit = -1;
    while (PlatPeekMessage(&message)) {
        if (message.kind == PLAT_MSG_QUIT && beforeQuit < 0) {
            beforeQuit = taken;
            *exitCode = message.exitCode;
            EXPECT_EQ(message.window, nullptr);
        }
        ++taken;
    }
    return beforeQuit;
}

TEST_F(SdlLayer, TheScreenOffersItsOwnModeOnly)
{
    // Xvfb has one mode, its 640 x 480 screen at 24 bits.
    PlatDisplayMode mode;
    ASSERT_EQ(PlatEnumDisplayMode(0, &mode), 1);
    EXPECT_EQ(mode.width, 640u);
    EXPECT_EQ(mode.height, 480u);
    EXPECT_EQ(mode.bitsPerPixel, 24u);
    EXPECT_EQ(mode.size, 156u);
    EXPECT_EQ(PlatEnumDisplayMode(1, &mode), 0);

    struct {
        uint32_t fields, bits, width, height;
        int accepted;
    } const requests[] = {
        {PLAT_DM_BITSPERPEL | PLAT_DM_PELSWIDTH | PLAT_DM_PELSHEIGHT, 16, 640, 480, 0},
        {PLAT_DM_BITSPERPEL, 16, 640, 480, 0},
        {PLAT_DM_PELSWIDTH | PLAT_DM_PELSHEIGHT, 16, 640, 480, 1},
        {PLAT_DM_BITSPERPEL | PLAT_DM_PELSWIDTH | PLAT_DM_PELSHEIGHT, 24, 640, 480, 1},
        {PLAT_DM_PELSWIDTH | PLAT_DM_PELSHEIGHT, 24, 800, 600, 0},
    };
    for (const auto& r : requests) {
        PlatDisplayMode request = {156, 0, r.fields, r.bits, r.width, r.height, 0};
        EXPECT_EQ(PlatChangeDisplayMode(&request) == 0, r.accepted == 1)
            << std::hex << r.fields << std::dec << " " << r.bits << " " << r.width << "x" << r.height;
    }
}

TEST_F(SdlLayer, ThePictureFillsTheScreen)
{
    // The unit square fills the picture, which fills the 640 x 480 screen.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
}

TEST_F(SdlLayer, SwappedFramesReachTheScreen)
{
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PlatSwapBuffers(deviceContext);
    glFinish();
    // The screen's middle pixel, as X shows it.
    FILE* grab = popen("import -window root -crop 1x1+320+240 -depth 8 txt:- | tail -n 1", "r");
    ASSERT_NE(grab, nullptr);
    char line[256] = {};
    ASSERT_NE(std::fgets(line, sizeof line, grab), nullptr);
    pclose(grab);
    EXPECT_NE(std::string(line).find("#00FF00"), std::string::npos) << line;
}

TEST_F(SdlLayer, InputNeverQueuesAheadOfTheQuitMessage)
{
    int exitCode = -1;
    MessagesBeforeQuit(&exitCode);  // whatever the window system had to say so far

    // Hundreds of input events, then the quit message: only window messages may stand before it.
    std::string command = "xdotool";
    for (int i = 0; i < 200; ++i)
        command += " mousemove_relative -- 1 1";
    for (int i = 0; i < 50; ++i)
        command += " keydown a keyup a";
    command += " keydown space";
    // Space is let go again however the test ends, so that no later test finds it held.
    struct ReleaseSpace {
        ~ReleaseSpace()
        {
            std::system("xdotool keyup space");
        }
    } releaseSpace;
    ASSERT_EQ(std::system(command.c_str()), 0);
    PlatPostQuitMessage(3);
    int before = MessagesBeforeQuit(&exitCode);
    EXPECT_GE(before, 0);
    EXPECT_LT(before, 10);
    EXPECT_EQ(exitCode, 3);

    // The keyboard state kept up with the events that the queue dropped.
    PlatInputSystem* input = PlatCreateInputSystem(appInstance, 0x500);
    ASSERT_NE(input, nullptr);
    PlatInputDevice* keyboard = PlatCreateInputDevice(input, PLAT_DEVICE_KEYBOARD);
    ASSERT_NE(keyboard, nullptr);
    PlatSetCooperativeLevel(keyboard, nullptr, PLAT_DISCL_NONEXCLUSIVE | PLAT_DISCL_BACKGROUND);
    PlatSetDataFormat(keyboard, PLAT_FORMAT_KEYBOARD);
    ASSERT_EQ(PlatAcquire(keyboard), 0);
    uint8_t keys[256] = {};
    ASSERT_EQ(PlatGetDeviceState(keyboard, sizeof keys, keys), 0);
    EXPECT_EQ(keys[0x39], 0x80);  // Space
    EXPECT_EQ(keys[0x1E], 0);     // A, pressed and let go
    PlatReleaseInputDevice(keyboard);
    PlatReleaseInputSystem(input);
}

TEST_F(SdlLayer, MouseMotionIsNotStoppedByTheScreenEdge)
{
    PlatInputSystem* input = PlatCreateInputSystem(appInstance, 0x500);
    ASSERT_NE(input, nullptr);
    PlatInputDevice* mouse = PlatCreateInputDevice(input, PLAT_DEVICE_MOUSE);
    ASSERT_NE(mouse, nullptr);
    PlatSetCooperativeLevel(mouse, nullptr, PLAT_DISCL_NONEXCLUSIVE | PLAT_DISCL_BACKGROUND);
    PlatSetDataFormat(mouse, PLAT_FORMAT_MOUSE);
    ASSERT_EQ(PlatAcquire(mouse), 0);
    struct {
        int32_t lX, lY, lZ;
        uint8_t buttons[4];
    } state;
    ASSERT_EQ(PlatGetDeviceState(mouse, sizeof state, &state), 0);
    // Three times the screen's width to the right, in steps, with messages taken in between as the loop does; each
    // step is read until it has arrived (for at most two seconds).
    int32_t total = 0;
    for (int i = 1; i <= 6; ++i) {
        ASSERT_EQ(std::system("xdotool mousemove_relative -- 320 0"), 0);
        for (int poll = 0; poll < 400 && total < 320 * i; ++poll) {
            usleep(5000);
            PlatMessage message;
            while (PlatPeekMessage(&message)) {
            }
            ASSERT_EQ(PlatGetDeviceState(mouse, sizeof state, &state), 0);
            total += state.lX;
        }
    }
    EXPECT_EQ(total, 1920);
    PlatReleaseInputDevice(mouse);
    PlatReleaseInputSystem(input);
}

// Sends requests to come forward to this process's own claim, as a second start would; returns how many went.
int SendRequests(const std::string& path, int count)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    int sent = 0;
    for (int i = 0; i < count; ++i)
        if (sendto(fd, "forward", 8, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), sizeof address) == 8)
            ++sent;
    close(fd);
    return sent;
}

// Takes messages until the queue is empty; returns how many asked the game's window to come forward.
int ForwardRequestsTaken()
{
    int taken = 0;
    PlatMessage message;
    while (PlatPeekMessage(&message))
        if (message.kind == PLAT_MSG_ACTIVATE && message.activating && message.window == gameWindow)
            ++taken;
    return taken;
}

TEST_F(SdlLayer, RequestsToComeForwardCoalesce)
{
    std::string path = InstanceSocketPath("Vollenbrak 3d", "Vollenbrak 3d");
    ASSERT_FALSE(path.empty());
    ForwardRequestsTaken();  // whatever the window system had to say so far

    // Several requests at once: one message.
    ASSERT_GT(SendRequests(path, 5), 1);
    EXPECT_EQ(ForwardRequestsTaken(), 1);

    // A flood while the loop turns with other messages ahead: never more than one request waits in the queue, so
    // none piles up ahead of what comes after it.
    for (int i = 0; i < 100; ++i)
        PlatPostQuitMessage(7);
    int sent = 0;
    PlatMessage message;
    for (int pass = 0; pass < 300; ++pass) {
        sent += SendRequests(path, 8);
        PlatPeekMessage(&message);
    }
    EXPECT_GT(sent, 300);
    EXPECT_LE(ForwardRequestsTaken(), 1);

    // Once taken, a later request is heard again.
    ASSERT_EQ(SendRequests(path, 1), 1);
    EXPECT_EQ(ForwardRequestsTaken(), 1);
}

}  // namespace
