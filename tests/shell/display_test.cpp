// Tests of the display mode requests, the window procedure and the display set-up, through the double.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend.h"
#include "platform/display.h"
#include "platform/test/double.h"
#include "platform/test/double_shell.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/display.h"
#include "shell/pause.h"

namespace {

using Lines = std::vector<std::string>;

// Clears the double's core and shell state and empties the three handles, so each case starts with
// no game window, device context or OpenGL context. It also puts the show command back to normal,
// because a case that changes it would otherwise affect the cases after it.
void ResetShell()
{
    dbl::ResetCore();
    dbl::ResetShellDouble();
    gameWindow = nullptr;
    deviceContext = nullptr;
    glContext = nullptr;
    showCommand = PLAT_SW_SHOWNORMAL;
}

// The calls from the first one that starts with prefix to the end of the log.
Lines CallsFrom(const std::string& prefix)
{
    // Once the first matching line is copied, the tail is no longer empty, so every later line is
    // kept whatever its prefix. With a log of {A, CreateGLContext x, B} and the prefix
    // "CreateGLContext", the result is {CreateGLContext x, B}. If no line matches, the result is
    // empty.
    Lines tail;
    for (const std::string& line : dbl::calls)
        if (!tail.empty() || line.compare(0, prefix.size(), prefix) == 0)
            tail.push_back(line);
    return tail;
}

// Keeps only the mode requests and restores, in the order they were logged, so the other platform
// calls made around them do not affect the comparison.
Lines ModeRequests()
{
    Lines requests;
    for (const std::string& line : dbl::calls)
        if (line.rfind("ChangeDisplayMode", 0) == 0 || line == "RestoreDisplayMode")
            requests.push_back(line);
    return requests;
}

// One scripted display for SetDisplayMode: the modes the double lists, how it answers requests,
// the return value expected (0 or 255) and the exact requests expected.
struct ModeCase {
    const char* name;
    std::vector<PlatDisplayMode> modes;
    std::function<bool(const PlatDisplayMode&)> accept;  // unset: a listed mode matching the field mask
    int result;
    Lines requests;
};

// Refuses every mode request, which drives SetDisplayMode through its whole fallback and into the
// restore.
bool Never(const PlatDisplayMode&)
{
    return false;
}

// Back-end entries that log themselves among the platform's calls.
void RecordStartContext()
{
    // Logs into the same list as the platform calls, so a test can tell where the back end's start
    // falls among them.
    dbl::Record("StartContext");
}
void RecordViewport(int x, int y, int width, int height)
{
    // Logs the four arguments separated by spaces, so the size case can expect "Viewport 112 0 800
    // 600".
    dbl::Record("Viewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                std::to_string(height));
}

TEST(SetDisplayMode, RequestSequences)
{
    // Captured by reference by the fifth case. The increment only runs for a size-only request,
    // because the || stops at a depth-only match. The first size request therefore counts 1 and is
    // refused, and the second counts 2 and is accepted. The array is built once, so the counter
    // starts at 0 for that case.
    int bppAloneThenSecondSize = 0;
    const ModeCase cases[] = {
        {"one listed mode, accepted as listed",
         {dbl::Mode(32, 640, 480, 60), dbl::Mode(16, 640, 480, 60)},
         nullptr,
         0,
         {"ChangeDisplayMode 16 640x480@60 fields=5c0000 size=156 extra=0"}},
        {"listed three times: tried in order until one is accepted",
         {dbl::Mode(16, 640, 480, 60), dbl::Mode(16, 800, 600, 72), dbl::Mode(16, 640, 480, 72),
          dbl::Mode(16, 640, 480, 85), dbl::Mode(16, 640, 480, 100)},
         [](const PlatDisplayMode& m) { return m.frequency == 85; },
         0,
         {"ChangeDisplayMode 16 640x480@60 fields=5c0000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@72 fields=5c0000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@85 fields=5c0000 size=156 extra=0"}},
        {"none listed: mode 0 with depth, size and record size forced, full mask accepted",
         {{148, 12, 0x5c0000, 32, 1024, 768, 75}, dbl::Mode(24, 800, 600, 60)},
         [](const PlatDisplayMode& m) { return m.fields == 0x1c0000; },
         0,
         {"ChangeDisplayMode 16 640x480@75 fields=1c0000 size=156 extra=0"}},
        {"none listed: depth refused, size alone accepted",
         {dbl::Mode(24, 640, 480, 60)},
         nullptr,
         0,
         {"ChangeDisplayMode 16 640x480@60 fields=1c0000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@60 fields=40000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@60 fields=180000 size=156 extra=0"}},
        {"depth alone accepted, first size request refused, second accepted",
         {dbl::Mode(32, 1024, 768, 60)},
         [&bppAloneThenSecondSize](const PlatDisplayMode& m) {
             // Depth alone (40000) is accepted at once, and size alone (180000) is accepted only
             // on its second attempt.
             return m.fields == 0x40000 || (m.fields == 0x180000 && ++bppAloneThenSecondSize == 2);
         },
         0,
         {"ChangeDisplayMode 16 640x480@60 fields=1c0000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@60 fields=40000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@60 fields=180000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@60 fields=180000 size=156 extra=0"}},
        {"depth alone accepted, size always refused",
         {dbl::Mode(32, 1024, 768, 60)},
         [](const PlatDisplayMode& m) { return m.fields == 0x40000; },
         255,
         {"ChangeDisplayMode 16 640x480@60 fields=1c0000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@60 fields=40000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@60 fields=180000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@60 fields=180000 size=156 extra=0", "RestoreDisplayMode"}},
        {"every request refused; the fallback starts from the last refused listed mode",
         {dbl::Mode(16, 640, 480, 60), dbl::Mode(16, 640, 480, 72), dbl::Mode(32, 640, 480, 85)},
         Never,
         255,
         {"ChangeDisplayMode 16 640x480@60 fields=5c0000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@72 fields=5c0000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@72 fields=1c0000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@72 fields=40000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@72 fields=180000 size=156 extra=0", "RestoreDisplayMode"}},
        {"a display that lists nothing and refuses everything",
         {},
         nullptr,
         255,
         {"ChangeDisplayMode 16 640x480@0 fields=1c0000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@0 fields=40000 size=156 extra=0",
          "ChangeDisplayMode 16 640x480@0 fields=180000 size=156 extra=0", "RestoreDisplayMode"}},
    };
    // Each case after the first two is traced through the fallback. Listed modes of another depth,
    // such as the 32-bit ones, are never requested. With nothing at 16 bits, mode 0 is sent with
    // 16 bits, 640x480 and size 156 but keeps its own 75 Hz. The full mask 1c0000 comes first,
    // then depth alone (40000), then size alone (180000). A second size request comes only after
    // depth alone was accepted. The cases expect the failure to end with RestoreDisplayMode and
    // 255.
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is reset before every case, so no mode change, log or window from an earlier
        // case carries over.
        ResetShell();
        dbl::shell.modes = c.modes;
        // A null acceptor leaves the double's own rule: a request succeeds when a listed mode
        // matches it under the field mask.
        dbl::shell.acceptMode = c.accept;
        EXPECT_EQ(SetDisplayMode(640, 480), c.result);
        EXPECT_EQ(ModeRequests(), c.requests);
        // The requested size and 16-bit depth are recorded even when every request fails.
        EXPECT_EQ(displayWidth, 640);
        EXPECT_EQ(displayHeight, 480);
        EXPECT_EQ(displayBits, 16);
        // The double counts a changed mode only on success. A failure must leave it at 0, because
        // the restore undoes any depth change that was accepted.
        EXPECT_EQ(dbl::shell.modeChanged, c.result == 0 ? 1 : 0);
    }
}

// One message to WindowProc and the state around it. gameWindowSet decides whether the gameWindow
// global is known. calls is the whole log the message may cause, and held is what GamePaused()
// must report afterwards.
struct WindowProcCase {
    const char* name;
    PlatMessage message;
    bool gameWindowSet;
    long result;
    Lines calls;
    int windowed = 0;  // the game plays in a window of its own
    bool minimised = false;
    int held = 0;  // the game is held for the lost focus afterwards
};

TEST(WindowProc, ActsOnTheGameWindow)
{
    ResetShell();
    // Registering WindowProc under the game's class makes the window created next the game's own
    // window.
    PlatRegisterWindowClass(nullptr, "Vollenbrak 3d", WindowProc);
    PlatWindow* game = PlatCreateWindow(nullptr, "Vollenbrak 3d", "Vollenbrak 3d", 640, 480);
    PlatWindow* foreign = dbl::ForeignWindow();
    deviceContext = PlatGetDeviceContext(game);
    // A 1024x600 drawable gives an 800x600 picture at 4:3 of the full height. It is centred with
    // (1024 - 800) / 2 = 112 on the left, which is the expected viewport.
    dbl::shell.drawable[0] = 1024;
    dbl::shell.drawable[1] = 600;
    // The back end's viewport entry is replaced with the recorder, so the size case can see the
    // rectangle that WindowProc passes on.
    renderBackend.viewport = RecordViewport;
    const WindowProcCase cases[] = {
        {"destroy posts the quit message", dbl::Message(PLAT_MSG_DESTROY, game), true, 0, {"PostQuitMessage 0"}},
        {"activated with no window losing activation: focus, restore, foreground",
         dbl::Message(PLAT_MSG_ACTIVATE, game, 1, nullptr),
         true,
         0,
         {"SetFocus window", "ShowWindow window 9", "SetForegroundWindow window"}},
        {"activated while another window loses activation: minimised",
         dbl::Message(PLAT_MSG_ACTIVATE, game, 1, foreign),
         true,
         0,
         {"ShowWindow window 6"}},
        {"losing activation: minimised",
         dbl::Message(PLAT_MSG_ACTIVATE, game, 0, nullptr),
         true,
         0,
         {"ShowWindow window 6"}},
        {"the actions work on the game window, whatever window the message names",
         dbl::Message(PLAT_MSG_ACTIVATE, foreign, 0, nullptr),
         true,
         0,
         {"ShowWindow window 6"}},
        {"activation before the game window is known acts on no window",
         dbl::Message(PLAT_MSG_ACTIVATE, game, 1, nullptr),
         false,
         0,
         {"SetFocus none", "ShowWindow none 9", "SetForegroundWindow none"}},
        {"a new size: the back end draws into the picture's rectangle, asked afresh",
         dbl::Message(PLAT_MSG_SIZE, game),
         true,
         0,
         {"GetPictureViewport", "Viewport 112 0 800 600"}},
        {"anything else goes to the default procedure",
         dbl::Message(PLAT_MSG_OTHER, game),
         true,
         7,
         {"DefaultWindowProc window other"}},
        {"windowed, losing activation: held where it is",
         dbl::Message(PLAT_MSG_ACTIVATE, game, 0, nullptr),
         true,
         0,
         {},
         1,
         false,
         1},
        {"windowed, activated while another window loses activation: held",
         dbl::Message(PLAT_MSG_ACTIVATE, game, 1, foreign),
         true,
         0,
         {},
         1,
         false,
         1},
        {"windowed, activated: focus and foreground, the window left as the player left it",
         dbl::Message(PLAT_MSG_ACTIVATE, game, 1, nullptr),
         true,
         0,
         {"SetFocus window", "GetWindowShowState window", "SetForegroundWindow window"},
         1,
         false,
         0},
        {"windowed, activated when iconified: restored too",
         dbl::Message(PLAT_MSG_ACTIVATE, game, 1, nullptr),
         true,
         0,
         {"SetFocus window", "GetWindowShowState window", "ShowWindow window 9", "SetForegroundWindow window"},
         1,
         true,
         0},
        {"full screen, losing activation: minimised, not held",
         dbl::Message(PLAT_MSG_ACTIVATE, game, 0, nullptr),
         true,
         0,
         {"ShowWindow window 6"},
         0,
         false,
         0},
    };
    for (const WindowProcCase& c : cases) {
        SCOPED_TRACE(c.name);
        // gameWindow is set per case so one case can check that activation before the window is
        // known acts on no window at all.
        gameWindow = c.gameWindowSet ? game : nullptr;
        SetWindowedDisplay(c.windowed);
        dbl::shell.minimised = c.minimised;
        // The pause is cleared and the log emptied before each message, so held and calls reflect
        // only this message.
        ResetPause();
        dbl::calls.clear();
        // The message's own window is passed, which the foreign-window case uses to show that the
        // actions still go to the game window.
        EXPECT_EQ(WindowProc(c.message.window, &c.message), c.result);
        EXPECT_EQ(dbl::calls, c.calls);
        EXPECT_EQ(GamePaused(), c.held);
    }
    // The loop leaves windowed mode or a minimised state behind, so both are undone before the
    // destroy check.
    SetWindowedDisplay(0);
    dbl::shell.minimised = false;
    gameWindow = game;
    // Emptied first so the single queued message checked below can only come from this destroy.
    dbl::shell.messages.clear();
    PlatMessage destroy = dbl::Message(PLAT_MSG_DESTROY, game);
    WindowProc(game, &destroy);
    // Beyond the logged PostQuitMessage call, the double must really hold one quit message
    // carrying exit code 0.
    ASSERT_EQ(dbl::shell.messages.size(), 1u);
    EXPECT_EQ(dbl::shell.messages.front().kind, PLAT_MSG_QUIT);
    EXPECT_EQ(dbl::shell.messages.front().exitCode, 0);
}

// The full order of a start that succeeds. The display mode is set before any window is looked
// for, and the pixel format is set before the context is created. The context is made current
// before the cursor is hidden and the picture viewport is asked for, and the window is shown only
// after all of these.
const Lines SUCCESSFUL_SETUP = {
    "LoadLibrary glide3x",
    "EnumDisplayMode 0",
    "ChangeDisplayMode 16 640x480@60 fields=5c0000 size=156 extra=0",
    "FindWindow Vollenbrak 3d|Vollenbrak 3d",
    "RegisterWindowClass Vollenbrak 3d",
    "CreateWindow Vollenbrak 3d|Vollenbrak 3d 640x480",
    "GetDeviceContext window",
    "ChoosePixelFormat double=1 colour=24 depth=32 stencil=0",
    "SetPixelFormat 3",
    "CreateGLContext",
    "MakeCurrent context",
    "ShowCursor 0",
    "GetPictureViewport",
    "ShowWindow window 1",
    "UpdateWindow window",
    "SetForegroundWindow window",
    "SetFocus window",
};

TEST(InitDisplay, SetsUpInOrderAndRegistersItsReleaseFirst)
{
    ResetShell();
    // The table of the empty back end is kept, so a different endFrame afterwards proves that
    // InitDisplay installed the OpenGL back end itself.
    SelectBackend(BACKEND_NONE);
    const RenderBackend none = renderBackend;
    EXPECT_EQ(InitDisplay(640, 480), 0);
    EXPECT_EQ(dbl::calls, SUCCESSFUL_SETUP);
    EXPECT_NE(gameWindow, nullptr);
    EXPECT_NE(deviceContext, nullptr);
    EXPECT_NE(glContext, nullptr);
    EXPECT_NE(renderBackend.endFrame, none.endFrame);  // the OpenGL back end
    // After the single ShowCursor 0 in the log, the double's cursor count stands at -1.
    EXPECT_EQ(dbl::shell.cursorShown, -1);
    EXPECT_EQ(dbl::shell.modeChanged, 1);

    // Registered once, and it takes everything down.
    ASSERT_EQ(dbl::exitRoutines.size(), 1u);
    dbl::calls.clear();
    dbl::RunAtExit();
    EXPECT_EQ(dbl::calls,
              (Lines{"MakeCurrent none", "DeleteGLContext", "ReleaseDeviceContext window", "RestoreDisplayMode"}));
    EXPECT_EQ(glContext, nullptr);
    EXPECT_EQ(deviceContext, nullptr);
    EXPECT_EQ(dbl::shell.modeChanged, 0);
}

TEST(CreateGLContext, TheBackEndSetsUpTheContextOnceItIsCurrent)
{
    struct {
        const char* name;
        // A pointer to the double flag that makes one step fail. Null means nothing fails.
        bool dbl::ShellScript::*failure;
        Lines tail;  // the calls from CreateGLContext on
    } const cases[] = {
        {"made current: set up", nullptr, {"CreateGLContext", "MakeCurrent context", "StartContext"}},
        {"not made current: left alone",
         &dbl::ShellScript::makeCurrentFails,
         {"CreateGLContext", "MakeCurrent context", "RestoreDisplayMode", "MakeCurrent none", "DeleteGLContext",
          "ReleaseDeviceContext window"}},
        {"not created: left alone",
         &dbl::ShellScript::createContextFails,
         {"CreateGLContext", "RestoreDisplayMode", "ReleaseDeviceContext window"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetShell();
        // The mode and window are set up first, so CreateGLContext has a device context to work
        // on.
        ASSERT_EQ(SetDisplayMode(640, 480), 0);
        ASSERT_EQ(CreateGameWindow(), 0);
        // A back end that is empty apart from startContext, so the only back-end call that can be
        // logged is StartContext. The cases expect it only after MakeCurrent succeeds.
        renderBackend = RenderBackend{};
        renderBackend.startContext = RecordStartContext;
        if (c.failure)
            dbl::shell.*c.failure = true;
        EXPECT_EQ(CreateGLContext(), c.failure ? 255 : 0);
        EXPECT_EQ(CallsFrom("CreateGLContext"), c.tail);
        // Releases whatever the case left, so the next reset does not start with a live context.
        ReleaseDisplay();
    }
}

// A system that gives an OpenGL ES 2 context gets the ES 2 back end, where the build has one, and a failed start with
// the reason where it has not.
TEST(CreateGLContext, AnES2ContextIsDrawnByTheES2BackEnd)
{
    ResetShell();
    ASSERT_EQ(SetDisplayMode(640, 480), 0);
    ASSERT_EQ(CreateGameWindow(), 0);
    // Whether the ES2 back end can be selected tells the test which outcome this build must give.
    // Its table is kept for comparison.
    const bool buildHasES2 = SelectBackend(BACKEND_OPENGL_ES2) == 0;
    const RenderBackend es2 = renderBackend;
    // The OpenGL back end is selected again, so a matching table afterwards can only come from
    // CreateGLContext switching to ES2.
    SelectBackend(BACKEND_OPENGL);
    dbl::shell.contextIsES2 = true;
    if (buildHasES2) {
        EXPECT_EQ(CreateGLContext(), 0);
        EXPECT_EQ(renderBackend.plainPolygon, es2.plainPolygon);
        EXPECT_EQ(renderBackend.endFrame, es2.endFrame);
    } else {
        EXPECT_EQ(CreateGLContext(), 255);
        EXPECT_EQ(glContext, nullptr);
    }
    ReleaseDisplay();
    // Leaves the OpenGL back end selected for the tests that follow.
    SelectBackend(BACKEND_OPENGL);
}

TEST(InitDisplay, ShowsWindowWithTheStartupShowCommand)
{
    ResetShell();
    // The startup show command must reach the one ShowWindow call of the set-up unchanged.
    showCommand = PLAT_SW_MINIMIZE;
    EXPECT_EQ(InitDisplay(640, 480), 0);
    EXPECT_EQ(dbl::CallsStartingWith("ShowWindow"), Lines{"ShowWindow window 6"});
    // Runs the release routine that InitDisplay registered, so the window and context do not
    // outlive the test.
    dbl::RunAtExit();
}

// The flag that makes one step fail, the log prefix of that step, and every call expected from it
// to the end.
struct FailureCase {
    const char* name;
    bool dbl::ShellScript::*failure;
    const char* failingCall;
    Lines tail;  // the calls from the failing one on
};

TEST(InitDisplay, FailingStepsUndoWhatTheyMust)
{
    const FailureCase cases[] = {
        {"class cannot be registered: the mode stays until exit",
         &dbl::ShellScript::registerClassFails,
         "RegisterWindowClass",
         {"RegisterWindowClass Vollenbrak 3d"}},
        {"window cannot be created",
         &dbl::ShellScript::createWindowFails,
         "CreateWindow",
         {"CreateWindow Vollenbrak 3d|Vollenbrak 3d 640x480", "RestoreDisplayMode"}},
        {"no device context",
         &dbl::ShellScript::getDeviceContextFails,
         "GetDeviceContext",
         {"GetDeviceContext window", "RestoreDisplayMode"}},
        {"no pixel format",
         &dbl::ShellScript::choosePixelFormatFails,
         "ChoosePixelFormat",
         {"ChoosePixelFormat double=1 colour=24 depth=32 stencil=0", "RestoreDisplayMode"}},
        {"format cannot be set",
         &dbl::ShellScript::setPixelFormatFails,
         "SetPixelFormat",
         {"SetPixelFormat 3", "RestoreDisplayMode"}},
        {"no rendering context: the device context is released",
         &dbl::ShellScript::createContextFails,
         "CreateGLContext",
         {"CreateGLContext", "RestoreDisplayMode", "ReleaseDeviceContext window"}},
        {"context cannot be made current: it is deleted",
         &dbl::ShellScript::makeCurrentFails,
         "MakeCurrent",
         {"MakeCurrent context", "RestoreDisplayMode", "MakeCurrent none", "DeleteGLContext",
          "ReleaseDeviceContext window"}},
        {"another instance runs: it is brought forward and this start gets no context",
         &dbl::ShellScript::anotherInstance,
         "FindWindow",
         {"FindWindow Vollenbrak 3d|Vollenbrak 3d", "SetForegroundWindow other", "GetDeviceContext none",
          "RestoreDisplayMode"}},
    };
    // Each failure must return 255 and leave no context. Exactly one exit routine must be
    // registered even then, and running it must restore the mode. This includes the class case,
    // whose own tail contains no restore.
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetShell();
        dbl::shell.*c.failure = true;
        EXPECT_EQ(InitDisplay(640, 480), 255);
        EXPECT_EQ(CallsFrom(c.failingCall), c.tail);
        EXPECT_EQ(glContext, nullptr);
        EXPECT_EQ(dbl::exitRoutines.size(), 1u);
        dbl::RunAtExit();
        EXPECT_EQ(dbl::shell.modeChanged, 0);
    }
}

TEST(InitDisplay, RefusedModeEndsBeforeAnyWindow)
{
    ResetShell();
    // Refusing every mode makes InitDisplay stop before any window is looked for or created, with
    // the restore as its last call.
    dbl::shell.acceptMode = Never;
    EXPECT_EQ(InitDisplay(640, 480), 255);
    EXPECT_EQ(dbl::CallsStartingWith("FindWindow"), Lines{});
    EXPECT_EQ(dbl::CallsStartingWith("CreateWindow"), Lines{});
    EXPECT_EQ(dbl::calls.back(), "RestoreDisplayMode");
    // The release routine is registered even though the start stopped at the mode.
    EXPECT_EQ(dbl::exitRoutines.size(), 1u);
    dbl::RunAtExit();
}

TEST(InitDisplay, TheNoteOn3dfxHardware)
{
    const std::string note =
        "Thought|It seems you have a 3dfx card.\n\nInstalling the correct OpenGL drivers would probably lead to a "
        "great speed improvement. See the readme file for more information.";
    struct {
        bool library;
        bool generic;
        bool shown;
    } const cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("library ") + (c.library ? "present" : "absent") + ", renderer " +
                     (c.generic ? "generic" : "hardware"));
        ResetShell();
        // Only when listed here does the double let glide3x load, which is how a card is present
        // or absent.
        if (c.library)
            dbl::shell.libraries = {"glide3x"};
        dbl::shell.genericRenderer = c.generic;
        EXPECT_EQ(InitDisplay(640, 480), 0);
        EXPECT_EQ(dbl::shell.messageBoxes, c.shown ? Lines{note} : Lines{});
        // The probe unloads the library at once, before the release routine is registered.
        EXPECT_EQ(dbl::CallsStartingWith("FreeLibrary"), c.library ? Lines{"FreeLibrary glide3x"} : Lines{});
        dbl::RunAtExit();
    }
}

// Each case fails one step of the release and expects the calls to stop there, leaving the handles
// it could not free.
TEST(ReleaseGLContext, StopsAtTheFirstFailure)
{
    struct {
        const char* name;
        bool dbl::ShellScript::*failure;
        int result;
        Lines calls;
        bool contextLeft;
        bool deviceContextLeft;
    } const cases[] = {
        {"all released",
         nullptr,
         0,
         {"MakeCurrent none", "DeleteGLContext", "ReleaseDeviceContext window"},
         false,
         false},
        {"no context can be made current",
         &dbl::ShellScript::makeNoneCurrentFails,
         255,
         {"MakeCurrent none"},
         true,
         true},
        {"context cannot be deleted",
         &dbl::ShellScript::deleteContextFails,
         255,
         {"MakeCurrent none", "DeleteGLContext"},
         true,
         true},
        {"device context cannot be released",
         &dbl::ShellScript::releaseDeviceContextFails,
         255,
         {"MakeCurrent none", "DeleteGLContext", "ReleaseDeviceContext window"},
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetShell();
        // The release is tested on a fully set-up display, so all three steps have something to
        // free.
        ASSERT_EQ(InitDisplay(640, 480), 0);
        if (c.failure)
            dbl::shell.*c.failure = true;
        dbl::calls.clear();
        EXPECT_EQ(ReleaseGLContext(), c.result);
        EXPECT_EQ(dbl::calls, c.calls);
        // The context handle is emptied only once the delete succeeds, and the device context only
        // once its release succeeds.
        EXPECT_EQ(glContext != nullptr, c.contextLeft);
        EXPECT_EQ(deviceContext != nullptr, c.deviceContextLeft);
        // The failure flag is cleared before the exit routine runs, so what was left can still be
        // taken down.
        if (c.failure)
            dbl::shell.*c.failure = false;
        dbl::RunAtExit();
    }
}

}  // namespace
