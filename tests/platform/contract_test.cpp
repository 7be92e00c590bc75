// The platform contract, the same tests on every real layer: display modes, the game's window and GL context, the
// message queue, input devices and pads, ticks and libraries. Each implementation's folder adds its own tests.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/display.h"
#include "platform/failure.h"
#include "platform/glcontext.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/display.h"
#include "tests/platform/contract.h"

namespace {

// Process-wide. tried makes the setup run at most once across every suite derived from LayerTest,
// and started records whether all of it succeeded.
bool tried;
bool started;

}  // namespace

void LayerTest::SetUpTestSuite()
{
    if (tried)
        return;
    tried = true;
    // Set before InitDisplay so the window is shown normally; the window test checks for this.
    showCommand = PLAT_SW_SHOWNORMAL;
    // Starting the system a second time changes nothing.
    started = PlatReadyProcess() == 0 && PlatStartSystem() == 0 && PlatStartSystem() == 0;
    // Kept for the window and input tests, which pass it to PlatCreateWindow and
    // PlatCreateInputSystem.
    appInstance = PlatModuleInstance();
    // The && skips InitDisplay when starting the platform already failed.
    started = started && InitDisplay(640, 480) == 0;
}

void LayerTest::SetUp()
{
    // Every test fails at once if setup failed, and the platform's failure line is reported with
    // it.
    ASSERT_TRUE(started) << "the display did not start: " << FailureLine();
}

namespace {

using PlatformContract = LayerTest;

TEST_F(PlatformContract, TheDisplaysModesAnswerTheRequests)
{
    PlatDisplayMode mode;
    PlatDisplayMode picture = {};
    int count = 0;
    // Modes are numbered from 0 until the enumeration returns false, so count ends as the number
    // of modes.
    for (; PlatEnumDisplayMode(count, &mode); ++count) {
        EXPECT_EQ(mode.size, 156u);
        EXPECT_EQ(mode.fields, static_cast<uint32_t>(PLAT_DM_BITSPERPEL | PLAT_DM_PELSWIDTH | PLAT_DM_PELSHEIGHT |
                                                     PLAT_DM_DISPLAYFREQUENCY));
        // The last 640 x 480 mode listed is the one used for the requests below.
        if (mode.width == 640 && mode.height == 480)
            picture = mode;
    }
    ASSERT_GT(count, 0);
    // The game's size is always offered, if need be at the desktop's depth.
    ASSERT_EQ(picture.width, 640u);

    PlatDisplayMode request = picture;
    EXPECT_EQ(PlatChangeDisplayMode(&request), 0);  // a listed mode as listed
    // The frequency is ignored when its field flag is clear, so 12345 is accepted. Once the flag
    // is set, the same request is refused.
    request.fields = PLAT_DM_PELSWIDTH | PLAT_DM_PELSHEIGHT;
    request.frequency = 12345;  // not asked for
    EXPECT_EQ(PlatChangeDisplayMode(&request), 0);
    request.fields |= PLAT_DM_DISPLAYFREQUENCY;
    EXPECT_NE(PlatChangeDisplayMode(&request), 0);
    request = picture;
    request.height = 481;
    EXPECT_NE(PlatChangeDisplayMode(&request), 0);
    // A depth of 7, asked for alone, is refused.
    request.bitsPerPixel = 7;
    request.fields = PLAT_DM_BITSPERPEL;
    EXPECT_NE(PlatChangeDisplayMode(&request), 0);
}

TEST_F(PlatformContract, TheWindowHasADepthBufferedDoubleBufferedContextAndA43Picture)
{
    // Set by InitDisplay during the suite's setup.
    ASSERT_NE(gameWindow, nullptr);
    ASSERT_NE(deviceContext, nullptr);
    ASSERT_NE(glContext, nullptr);
    EXPECT_EQ(PlatGetWindowShowState(gameWindow), PLAT_SW_SHOWNORMAL);
    EXPECT_EQ(PlatFindWindow("Vollenbrak 3d", "Vollenbrak 3d"), gameWindow);
    // The lookup matches on the title as well as the class.
    EXPECT_EQ(PlatFindWindow("Vollenbrak 3d", "another title"), nullptr);

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    // The platform's own answer must agree with the implementation's check of the renderer name.
    EXPECT_EQ(PlatIsGenericRenderer(), IsGenericRendererName(renderer) ? 1 : 0) << renderer;
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, GL_TRUE);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LEQUAL);

    // The picture keeps the mode's 4:3 and is centred: full height between bars, or full width.
    int x, y, width, height;
    PlatGetPictureViewport(deviceContext, &x, &y, &width, &height);
    EXPECT_GT(width, 0);
    // For example, a 640 x 480 picture gives 640 * 3 / 4 = 480. A zero x means full width, with
    // any bars above and below.
    EXPECT_EQ(width * 3 / 4, height);
    EXPECT_TRUE(x == 0 || y == 0) << x << "," << y;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], x);
    EXPECT_EQ(viewport[1], y);
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
    // The unit square fills the picture.
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // Column-major, mapping 0..1 onto -1..1 on both axes: x' = 2x - 1, so x 0 gives -1 and x 1
    // gives 1. Depth is negated.
    const GLfloat ortho[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(projection[i], ortho[i]) << i;
    GLint hint = 0;
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &hint);
    EXPECT_EQ(hint, GL_NICEST);
    // None of the setup or the queries above left a GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PlatformContract, TheQuitMessageCarriesItsCodeAndNoWindow)
{
    PlatPostQuitMessage(3);
    PlatMessage message;
    bool quit = false;
    // Messages already waiting are dispatched on the way to the quit message. The bound of 1000
    // stops the loop if the quit message never comes.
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

TEST_F(PlatformContract, AWindowOfAnUnknownClassIsNotMade)
{
    EXPECT_EQ(PlatCreateWindow(appInstance, "no such class", "title", 640, 480), nullptr);
}

TEST_F(PlatformContract, KeyboardAndMouseWorkWithoutAWindow)
{
    PlatInputSystem* input = PlatCreateInputSystem(appInstance, 0x0500);
    ASSERT_NE(input, nullptr);
    const int kinds[] = {PLAT_DEVICE_KEYBOARD, PLAT_DEVICE_MOUSE};
    const int formats[] = {PLAT_FORMAT_KEYBOARD, PLAT_FORMAT_MOUSE};
    // Each device is read with its format's size; the input test's calls use the same sizes.
    const uint32_t sizes[] = {256, 16};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        PlatInputDevice* device = PlatCreateInputDevice(input, kinds[i]);
        ASSERT_NE(device, nullptr);
        uint8_t state[256];
        // Reading before the device is acquired reports NOT_ACQUIRED rather than a general
        // failure.
        EXPECT_EQ(PlatGetDeviceState(device, sizes[i], state), PLAT_INPUT_NOT_ACQUIRED);
        // No window is given, so the devices must work in the background.
        EXPECT_GE(PlatSetCooperativeLevel(device, nullptr, PLAT_DISCL_NONEXCLUSIVE | PLAT_DISCL_BACKGROUND), 0);
        EXPECT_GE(PlatSetDataFormat(device, formats[i]), 0);
        EXPECT_GE(PlatAcquire(device), 0);
        EXPECT_GE(PlatGetDeviceState(device, sizes[i], state), 0);
        EXPECT_LT(PlatGetDeviceState(device, sizes[i] - 1, state), 0);  // the wrong size for the format
        EXPECT_GE(PlatUnacquire(device), 0);
        PlatReleaseInputDevice(device);
    }
    // No pad is plugged in here: none is reported and nothing fails.
    PlatGamepad pads[PLAT_MAX_GAMEPADS];
    EXPECT_EQ(PlatReadGamepads(input, pads, PLAT_MAX_GAMEPADS), 0);
    PlatReleaseInputSystem(input);
}

TEST_F(PlatformContract, TicksAdvanceInMilliseconds)
{
    // The upper bound leaves room for a busy machine while still catching a clock that runs too
    // fast.
    const uint32_t start = PlatGetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint32_t elapsed = PlatGetTickCount() - start;
    EXPECT_GE(elapsed, 50u);
    EXPECT_LT(elapsed, 2000u);
}

TEST_F(PlatformContract, TheProbedLibraryIsAbsentAndOthersLoad)
{
    // The probed library is expected to be missing, while the system library must load and free.
    EXPECT_EQ(PlatLoadLibrary("glide3x"), nullptr);
    PlatLibrary* library = PlatLoadLibrary(SYSTEM_LIBRARY);
    ASSERT_NE(library, nullptr) << SYSTEM_LIBRARY;
    PlatFreeLibrary(library);
}

}  // namespace
