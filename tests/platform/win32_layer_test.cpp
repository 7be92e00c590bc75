// Tests of the Win32 layer in this process, under Wine on an X display: display modes, the game's window and
// context, the message queue, the input devices and the sound buffers.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/display.h"
#include "platform/failure.h"
#include "platform/glcontext.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/display.h"

namespace {

class Win32Layer : public ::testing::Test {
protected:
    // The game's display is set up once per process; every test fails when that failed.
    static void SetUpTestSuite()
    {
        appInstance = PlatModuleInstance();
        showCommand = PLAT_SW_SHOWNORMAL;
        started = PlatReadyProcess() == 0 && InitDisplay(640, 480) == 0;
    }
    void SetUp() override { ASSERT_TRUE(started) << "the display did not start: " << FailureLine(); }
    static bool started;
};
bool Win32Layer::started;

TEST_F(Win32Layer, TheDisplaysModesAnswerTheRequests)
{
    PlatDisplayMode mode;
    PlatDisplayMode picture = {};
    int count = 0;
    for (; PlatEnumDisplayMode(count, &mode); ++count) {
        EXPECT_EQ(mode.size, 156u);
        EXPECT_EQ(mode.fields, static_cast<uint32_t>(PLAT_DM_BITSPERPEL | PLAT_DM_PELSWIDTH | PLAT_DM_PELSHEIGHT |
                                                     PLAT_DM_DISPLAYFREQUENCY));
        if (mode.width == 640 && mode.height == 480)
            picture = mode;
    }
    ASSERT_GT(count, 0);
    // The game's size is always offered, if need be at the desktop's depth.
    ASSERT_EQ(picture.width, 640u);

    PlatDisplayMode request = picture;
    EXPECT_EQ(PlatChangeDisplayMode(&request), 0);  // a listed mode as listed
    request.fields = PLAT_DM_PELSWIDTH | PLAT_DM_PELSHEIGHT;
    request.frequency = 12345;  // not asked for
    EXPECT_EQ(PlatChangeDisplayMode(&request), 0);
    request.fields |= PLAT_DM_DISPLAYFREQUENCY;
    EXPECT_NE(PlatChangeDisplayMode(&request), 0);
    request = picture;
    request.height = 481;
    EXPECT_NE(PlatChangeDisplayMode(&request), 0);
    request.bitsPerPixel = 7;
    request.fields = PLAT_DM_BITSPERPEL;
    EXPECT_NE(PlatChangeDisplayMode(&request), 0);
}

TEST_F(Win32Layer, TheWindowHasADepthBufferedDoubleBufferedContextAndA43Picture)
{
    ASSERT_NE(gameWindow, nullptr);
    ASSERT_NE(deviceContext, nullptr);
    ASSERT_NE(glContext, nullptr);
    EXPECT_EQ(PlatGetWindowShowState(gameWindow), PLAT_SW_SHOWNORMAL);
    EXPECT_EQ(PlatFindWindow("Vollenbrak 3d", "Vollenbrak 3d"), gameWindow);
    EXPECT_EQ(PlatFindWindow("Vollenbrak 3d", "another title"), nullptr);

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(PlatIsGenericRenderer(), std::string(renderer) == "GDI Generic" ? 1 : 0) << renderer;
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, GL_TRUE);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);

    // The picture keeps the mode's 4:3 and is centred: full height between bars, or full width.
    int x, y, width, height;
    PlatGetPictureViewport(deviceContext, &x, &y, &width, &height);
    EXPECT_GT(width, 0);
    EXPECT_EQ(width * 3 / 4, height);
    EXPECT_TRUE(x == 0 || y == 0) << x << "," << y;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], x);
    EXPECT_EQ(viewport[1], y);
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
}

TEST_F(Win32Layer, TheQuitMessageCarriesItsCodeAndNoWindow)
{
    PlatPostQuitMessage(3);
    PlatMessage message;
    bool quit = false;
    for (int taken = 0; !quit && taken < 1000 && PlatPeekMessage(&message); ++taken) {
        PlatTranslateMessage(&message);
        PlatDispatchMessage(&message);
        quit = message.kind == PLAT_MSG_QUIT;
    }
    ASSERT_TRUE(quit);
    EXPECT_EQ(message.exitCode, 3);
    EXPECT_EQ(message.window, nullptr);
    // A message that no window procedure is handling has no default handling to give.
    EXPECT_EQ(PlatDefaultWindowProc(gameWindow, &message), 0);
}

TEST_F(Win32Layer, AWindowOfAnUnknownClassIsNotMade)
{
    EXPECT_EQ(PlatCreateWindow(appInstance, "no such class", "title", 640, 480), nullptr);
}

TEST_F(Win32Layer, KeyboardAndMouseWorkWithoutAWindow)
{
    PlatInputSystem* input = PlatCreateInputSystem(appInstance, 0x0500);
    ASSERT_NE(input, nullptr);
    const int kinds[] = {PLAT_DEVICE_KEYBOARD, PLAT_DEVICE_MOUSE};
    const int formats[] = {PLAT_FORMAT_KEYBOARD, PLAT_FORMAT_MOUSE};
    const uint32_t sizes[] = {256, 16};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        PlatInputDevice* device = PlatCreateInputDevice(input, kinds[i]);
        ASSERT_NE(device, nullptr);
        uint8_t state[256];
        EXPECT_EQ(PlatGetDeviceState(device, sizes[i], state), PLAT_INPUT_NOT_ACQUIRED);
        EXPECT_GE(PlatSetCooperativeLevel(device, nullptr, PLAT_DISCL_NONEXCLUSIVE | PLAT_DISCL_BACKGROUND), 0);
        EXPECT_GE(PlatSetDataFormat(device, formats[i]), 0);
        EXPECT_GE(PlatAcquire(device), 0);
        EXPECT_GE(PlatGetDeviceState(device, sizes[i], state), 0);
        EXPECT_LT(PlatGetDeviceState(device, sizes[i] - 1, state), 0);  // the wrong size for the format
        EXPECT_GE(PlatUnacquire(device), 0);
        PlatReleaseInputDevice(device);
    }
    // XInput, where Wine or Windows has it, finds no pad here: none is reported and nothing fails.
    PlatGamepad pads[PLAT_MAX_GAMEPADS];
    EXPECT_EQ(PlatReadGamepads(input, pads, PLAT_MAX_GAMEPADS), 0);
    PlatReleaseInputSystem(input);
}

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
