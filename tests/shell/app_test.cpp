// Tests of the entry point through the double: start-up and release orders, exit codes and the frame loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/font.h"
#include "engine/matrix.h"
#include "files.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/display.h"
#include "platform/failure.h"
#include "platform/test/double.h"
#include "platform/test/double_input.h"
#include "platform/test/double_shell.h"
#include "platform/test/double_sound.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/display.h"
#include "sound/sound.h"

namespace {

using Lines = std::vector<std::string>;
// Drives GameMain against the platform double and checks what it leaves behind. Each test resets
// the double, writes a data set and the two data files, scripts the double (mode acceptance,
// queued messages, swap and wait hooks, failure flags), runs the entry point, then compares the
// call log in dbl::calls, the exit routines GameMain registered and the bytes on disk. Milestones
// reduces the call log to the order in which call kinds first appear. FrameLoop reaches its
// per-case screen action through the globals pass and passAction, since TestScreen is a plain
// function with no captures.
typedef void (*Routine)();

// The module handle the entry point receives; only its identity matters.
char moduleToken;
// Returns the same pointer on every call, so the test can compare it with the appInstance that
// GameMain stores.
PlatInstance* Module()
{
    return reinterpret_cast<PlatInstance*>(&moduleToken);
}

// Called from SetUp, TearDown and at the top of each table case, so a case starts from this reset
// state and not from whatever the previous case left in the double, the screen routine or the
// recorded failure.
void ResetAll()
{
    dbl::ResetCore();
    dbl::ResetShellDouble();
    dbl::ResetInputDouble();
    dbl::ResetSoundDouble();
    screenRoutine = nullptr;
    ClearFailure();
}

// Installed as the back end's clear-colour hook so the colour reaches the call log; %g prints zero
// as "0", giving "ClearColour 0 0 0".
void RecordClearColour(float red, float green, float blue)
{
    char line[64];
    std::snprintf(line, sizeof line, "ClearColour %g %g %g", red, green, blue);
    dbl::Record(line);
}

// The first word of each call that starts with one of the prefixes, repeats in a row folded into one.
Lines Milestones(const Lines& prefixes)
{
    // Folding compares only with the last prefix kept, so a prefix that returns after another is
    // kept again: lines "PeekMessage a", "PeekMessage b", "SwapBuffers", "PeekMessage c" with both
    // prefixes give PeekMessage, SwapBuffers, PeekMessage. A prefix matches the start of the whole
    // line, not just its first word.
    Lines seen;
    for (const std::string& line : dbl::calls)
        for (const std::string& prefix : prefixes)
            if (line.compare(0, prefix.size(), prefix) == 0 && (seen.empty() || seen.back() != prefix))
                seen.push_back(prefix);
    return seen;
}

class EntryPoint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAll();
        WriteDataSet();
        WriteFile("highscore.dat", Hex("07000000"));
        WriteFile("settings.dat", Hex("6666663f"));
    }
    // The swap hook is cleared before the exit routines run because a hook left set could still
    // refer to a finished test's locals, as FrameLoop's hook does.
    void TearDown() override
    {
        dbl::shell.onSwap = nullptr;
        dbl::RunAtExit();
        FreeLoadedModels();
        ResetAll();
    }
    WorkingFolder folder;
};

TEST_F(EntryPoint, StartsUpInOrderAndReleasesInReverse)
{
    // A look at the program's state at the moment the display mode is requested, inside InitDisplay.
    bool inputReady = false, clipperReady = false, tablesReady = false, dataLoaded = false, soundOpen = true;
    // Called while InitDisplay requests the mode, so each flag records which start-up steps have
    // already run at that point; soundOpen starts true so that a hook that never runs fails the
    // check at 567.
    dbl::shell.acceptMode = [&](const PlatDisplayMode&) {
        inputReady = directInput != nullptr && keyboardDevice != nullptr;
        clipperReady = clipPlanes != nullptr;
        tablesReady = cosTable != nullptr;
        dataLoaded = treeModel != nullptr && bikeModel2 != nullptr && glyphCount == 62;
        soundOpen = dbl::SoundDeviceOpen();
        renderBackend.clearColour = RecordClearColour;  // the back end is chosen by now
        return true;
    };
    // The queued quit is taken on the loop's first peek, so GameMain returns after one pass.
    dbl::shell.messages.push_back(dbl::Message(PLAT_MSG_QUIT));

    EXPECT_EQ(GameMain(Module(), PLAT_SW_SHOWNORMAL), 0);

    EXPECT_TRUE(inputReady);
    EXPECT_TRUE(clipperReady);
    EXPECT_TRUE(tablesReady);
    EXPECT_TRUE(dataLoaded);
    // Sound is opened only after the display mode is set.
    EXPECT_FALSE(soundOpen);
    EXPECT_EQ(
        Milestones({"CreateInputSystem", "LoadLibrary", "SetFocus", "ClearColour", "OpenSoundDevice",
                    "SetSoundCooperativeLevel", "CreateSoundBuffer", "GetWindowShowState", "SwapBuffers",
                    "PeekMessage"}),
        (Lines{"CreateInputSystem", "LoadLibrary", "SetFocus", "ClearColour", "OpenSoundDevice",
               "SetSoundCooperativeLevel", "CreateSoundBuffer", "GetWindowShowState", "SwapBuffers", "PeekMessage"}));
    EXPECT_EQ(dbl::CallsStartingWith("ClearColour"), Lines{"ClearColour 0 0 0"});
    EXPECT_EQ(dbl::CallsStartingWith("SetSoundCooperativeLevel"), Lines{"SetSoundCooperativeLevel window=set level=1"});
    EXPECT_EQ(appInstance, Module());

    // The data files were saved and the models freed before any release routine runs.
    EXPECT_EQ(FileHex("highscore.dat"), "07000000");
    // A run that reaches the loop rewrites settings.dat four bytes longer; a start that fails
    // keeps the original four bytes, as the table test checks.
    EXPECT_EQ(FileHex("settings.dat"), "6666663f0000a041");
    EXPECT_EQ(treeModel, nullptr);
    // Routines are registered in start-up order; RunAtExit calls them in reverse, which is why the
    // release milestones below begin with sound and end with input.
    const std::vector<Routine> registered = {ReleaseInput, FreeClipper, FreeTrigTables, ReleaseDisplay, ReleaseSound};
    EXPECT_EQ(dbl::exitRoutines, registered);

    // The log is cleared so the milestones below see only the release calls.
    dbl::calls.clear();
    dbl::RunAtExit();
    EXPECT_EQ(Milestones({"ReleaseSoundBuffer", "CloseSoundDevice", "DeleteGLContext", "RestoreDisplayMode",
                          "ReleaseInputSystem"}),
              (Lines{"ReleaseSoundBuffer", "CloseSoundDevice", "DeleteGLContext", "RestoreDisplayMode",
                     "ReleaseInputSystem"}));
    EXPECT_EQ(cosTable, nullptr);
    EXPECT_EQ(clipPlanes, nullptr);
}

// One start-up failure: how to provoke it, the exit code, the exit routines registered by then and
// the failure line, which is empty on success.
struct StartCase {
    const char* name;
    std::function<void()> prepare;
    int exitCode;
    std::vector<Routine> registered;
    const char* line;  // the failure recorded for the entry to print
};

TEST_F(EntryPoint, ExitCodesAndWhatIsReleasedAfterEachFailingStep)
{
    // A failing step registers only the routines of the steps before it; a missing sound device is
    // not a failure and registers all five.
    const std::vector<Routine> all = {ReleaseInput, FreeClipper, FreeTrigTables, ReleaseDisplay, ReleaseSound};
    const StartCase cases[] = {
        {"input fails",
         [] { dbl::failCreateInputSystem = true; },
         1,
         {ReleaseInput},
         "vollenbrak3d: cannot open the input devices: the input system cannot be created"},
        {"a model is missing",
         [] { std::remove("bike.wfm"); },
         1,
         {ReleaseInput, FreeClipper, FreeTrigTables},
         "vollenbrak3d: cannot read model: bike.wfm: No such file or directory"},
        {"the glyph file holds 61 glyphs",
         [] { WriteDataSet(61); },
         1,
         {ReleaseInput, FreeClipper, FreeTrigTables},
         "vollenbrak3d: cannot read glyph file: alphabet.wfm: it holds 61 glyphs, 62 needed"},
        {"every display mode refused",
         [] { dbl::shell.acceptMode = [](const PlatDisplayMode&) { return false; }; },
         1,
         {ReleaseInput, FreeClipper, FreeTrigTables, ReleaseDisplay},
         "vollenbrak3d: cannot set the display mode: 640x480, 16 bits: the display refused every request"},
        {"the window cannot be created",
         [] { dbl::shell.createWindowFails = true; },
         1,
         {ReleaseInput, FreeClipper, FreeTrigTables, ReleaseDisplay},
         "vollenbrak3d: cannot create the window: Vollenbrak 3d: the window system refused it"},
        {"the GL context cannot be made",
         [] { dbl::shell.createContextFails = true; },
         1,
         {ReleaseInput, FreeClipper, FreeTrigTables, ReleaseDisplay},
         "vollenbrak3d: cannot create the OpenGL context: Vollenbrak 3d: the context cannot be created"},
        {"another instance runs",
         [] { dbl::shell.anotherInstance = true; },
         1,
         {ReleaseInput, FreeClipper, FreeTrigTables, ReleaseDisplay},
         "vollenbrak3d: already running: brought the running game forward"},
        {"no sound device: the game runs silent", [] { dbl::sound.failOpen = true; }, 0, all, ""},
        {"everything there", [] {}, 0, all, ""},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the data set and files because an earlier case may have removed
        // bike.wfm or written a 61-glyph alphabet.
        ResetAll();
        WriteDataSet();
        WriteFile("highscore.dat", Hex("07000000"));
        WriteFile("settings.dat", Hex("6666663f"));
        c.prepare();
        dbl::shell.messages.push_back(dbl::Message(PLAT_MSG_QUIT));
        EXPECT_EQ(GameMain(Module(), PLAT_SW_SHOWNORMAL), c.exitCode);
        EXPECT_STREQ(FailureLine(), c.line);
        EXPECT_EQ(dbl::exitRoutines, c.registered);
        EXPECT_EQ(FileHex("highscore.dat"), "07000000");
        // Only runs that reached the loop save the settings.
        EXPECT_EQ(FileHex("settings.dat"), c.exitCode == 0 ? "6666663f0000a041" : "6666663f");
        if (c.exitCode != 0) {
            EXPECT_EQ(dbl::CallsStartingWith("PeekMessage"), Lines{});  // no pass of the loop
            EXPECT_EQ(dbl::CallsStartingWith("OpenSoundDevice"), Lines{});
        }
        // Fewer than four routines means ReleaseDisplay was never registered: start-up failed
        // before InitDisplay.
        if (c.registered.size() < 4) {
            EXPECT_EQ(dbl::CallsStartingWith("ChangeDisplayMode"), Lines{});  // the display was never touched
        }
        // Whatever step failed, running the registered routines must restore the mode and leave no
        // input objects and no sound device open.
        dbl::RunAtExit();
        EXPECT_EQ(dbl::shell.modeChanged, 0);
        EXPECT_EQ(dbl::LiveInputObjects(), 0);
        EXPECT_FALSE(dbl::SoundDeviceOpen());
        // Models loaded before a failing step are freed so the next case loads from scratch.
        FreeLoadedModels();
    }
}

// One scripted frame loop: messages set up during the first frame, an action for later passes and
// the expected calls.
struct LoopCase {
    const char* name;
    // Run during the first frame, when the window exists: the messages waiting, the minimised flag.
    std::function<void(PlatWindow* game)> script;
    // Run by the screen routine of every later pass (1 is the second pass).
    std::function<void(int pass)> onPass;
    Lines passes;  // the loop's calls from its first pass on
};

// pass counts the calls of TestScreen, starting from 0 for each case.
int pass;
std::function<void(int)> passAction;

// pass is raised before the action, so the first call gets 1; that call is the loop's second pass,
// since the title screen drew the first.
void TestScreen()
{
    dbl::Record("Screen");
    passAction(++pass);
}

TEST_F(EntryPoint, FrameLoop)
{
    // Building blocks of the expected logs: state alone is a pass that draws nothing, frame is a
    // pass that draws.
    auto none = [](int) {};
    const Lines other = {"PeekMessage other", "TranslateMessage other", "DispatchMessage other",
                         "DefaultWindowProc window other"};
    const Lines quit = {"PeekMessage quit", "TranslateMessage quit", "DispatchMessage quit"};
    auto concat = [](std::initializer_list<Lines> parts) {
        Lines all;
        for (const Lines& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const Lines state = {"GetWindowShowState window"};
    const Lines frame = {"GetWindowShowState window", "Screen"};
    const LoopCase cases[] = {
        {"several messages waiting: one per pass, each after a frame",
         [](PlatWindow* game) {
             // Two ordinary messages then a quit: after the title frame each pass takes one
             // message and the next pass draws, so other, frame, other, frame, quit.
             dbl::shell.messages = {dbl::Message(PLAT_MSG_OTHER, game), dbl::Message(PLAT_MSG_OTHER, game),
                                    dbl::Message(PLAT_MSG_QUIT)};
         },
         none, concat({state, {"SwapBuffers"}, other, frame, other, frame, quit})},
        {"a quit posted by the screen routine is taken in the same pass; an empty queue never waits",
         [](PlatWindow*) {},
         [](int n) {
             // Posted in the third pass's screen routine; that pass's own peek then takes the
             // quit, with no further frame.
             if (n == 2)
                 PlatPostQuitMessage(0);
         },
         concat({state,
                 {"SwapBuffers", "PeekMessage none"},
                 frame,
                 {"PeekMessage none"},
                 frame,
                 {"PostQuitMessage 0"},
                 quit})},
        {"the window destroyed: the quit message it posts ends the loop",
         [](PlatWindow* game) { dbl::shell.messages = {dbl::Message(PLAT_MSG_DESTROY, game)}; }, none,
         concat({state,
                 {"SwapBuffers", "PeekMessage destroy", "TranslateMessage destroy", "DispatchMessage destroy",
                  "PostQuitMessage 0"},
                 frame,
                 quit})},
        {"losing activation minimises: no frame until activation restores it",
         [](PlatWindow* game) {
             // Deactivation minimises the window (ShowWindow 6), so the pass after it only checks
             // the state; reactivation restores it (ShowWindow 9) and the next pass draws again.
             dbl::shell.messages = {dbl::Message(PLAT_MSG_ACTIVATE, game, 0), dbl::Message(PLAT_MSG_OTHER, game),
                                    dbl::Message(PLAT_MSG_ACTIVATE, game, 1), dbl::Message(PLAT_MSG_QUIT)};
         },
         none,
         concat({state,
                 {"SwapBuffers", "PeekMessage activate", "TranslateMessage activate", "DispatchMessage activate",
                  "ShowWindow window 6"},
                 state,
                 other,
                 state,
                 {"PeekMessage activate", "TranslateMessage activate", "DispatchMessage activate", "SetFocus window",
                  "ShowWindow window 9", "SetForegroundWindow window"},
                 frame,
                 quit})},
        {"minimised with nothing waiting: a pass waits for a message and leaves it to the next pass",
         [](PlatWindow* game) {
             dbl::shell.messages = {dbl::Message(PLAT_MSG_ACTIVATE, game, 0)};
             // waits counts WaitMessage calls; only on the second is the reactivation queued, so
             // two passes wait before the window is restored.
             dbl::shell.onWait = [game, waits = 0]() mutable {
                 if (++waits == 2)
                     dbl::shell.messages.push_back(dbl::Message(PLAT_MSG_ACTIVATE, game, 1));
             };
         },
         [](int n) {
             // The first drawn pass after the restore posts the quit, which the same pass takes.
             if (n == 1)
                 PlatPostQuitMessage(0);
         },
         concat({state,
                 {"SwapBuffers", "PeekMessage activate", "TranslateMessage activate", "DispatchMessage activate",
                  "ShowWindow window 6"},
                 state,
                 {"PeekMessage none", "WaitMessage 50"},
                 state,
                 {"PeekMessage none", "WaitMessage 50"},
                 state,
                 {"PeekMessage activate", "TranslateMessage activate", "DispatchMessage activate", "SetFocus window",
                  "ShowWindow window 9", "SetForegroundWindow window"},
                 frame,
                 {"PostQuitMessage 0"},
                 quit})},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetAll();
        pass = 0;
        passAction = c.onPass;
        bool first = true;
        // The title screen draws the first frame; from its buffer swap on, the test's screen routine takes over.
        dbl::shell.onSwap = [&] {
            if (!first)
                return;
            first = false;
            screenRoutine = TestScreen;
            c.script(gameWindow);
        };
        EXPECT_EQ(GameMain(Module(), PLAT_SW_SHOWNORMAL), 0);
        Lines loop;
        bool started = false;
        for (const std::string& line : dbl::calls) {
            // The log is taken from the first window-state check on, dropping the input reads and
            // pacing sleeps that FrameLoop does not check.
            started = started || line.rfind("GetWindowShowState", 0) == 0;
            // Input reads and the title pass's pacing sleep are another test's concern.
            if (started && line.rfind("GetDeviceState", 0) != 0 && line.rfind("Acquire", 0) != 0 &&
                line.rfind("SleepUntil", 0) != 0)
                loop.push_back(line);
        }
        // The data files are saved after the loop, each written through before it replaces the old one.
        const Lines save = {"SyncFile", "ReplaceFile highscore.dat.tmp highscore.dat", "SyncFile",
                            "ReplaceFile settings.dat.tmp settings.dat"};
        // Every case ends with the same save sequence after the loop's last pass.
        EXPECT_EQ(loop, concat({c.passes, save}));
        EXPECT_EQ(FileHex("settings.dat"), "6666663f0000a041");
        dbl::shell.onSwap = nullptr;
        dbl::RunAtExit();
        FreeLoadedModels();
    }
}

TEST_F(EntryPoint, NoFrameRunsWhileMinimised)
{
    // Minimised before the first pass: the queue is worked through one message per pass, and no frame is drawn.
    dbl::shell.minimised = true;
    dbl::shell.acceptMode = [](const PlatDisplayMode&) { return true; };
    for (int i = 0; i < 5; ++i)
        dbl::shell.messages.push_back(dbl::Message(PLAT_MSG_OTHER));
    dbl::shell.messages.push_back(dbl::Message(PLAT_MSG_QUIT));
    // InitDisplay shows the window with the start-up command; a minimising one keeps it minimised.
    EXPECT_EQ(GameMain(Module(), PLAT_SW_MINIMIZE), 0);
    EXPECT_EQ(dbl::shell.swaps, 0);
    EXPECT_EQ(dbl::CallsStartingWith("GetWindowShowState").size(), 6u);
    EXPECT_EQ(dbl::CallsStartingWith("PeekMessage").size(), 6u);
    EXPECT_EQ(dbl::CallsStartingWith("GetDeviceState"), Lines{});  // no input read either
    // A message is waiting at every pass, so no pass has to wait for one.
    EXPECT_EQ(dbl::CallsStartingWith("WaitMessage"), Lines{});     // a message waited at every pass
}

TEST_F(EntryPoint, AnEndTheLoopNeverSeesSavesOnceAndOnlyOnceTheLoopRuns)
{
    // The display lost during start-up: nothing is saved.
    dbl::failCreateInputSystem = true;
    // Start-up fails before the loop, so a later call to SaveUnsavedGameData must not write
    // settings.dat.
    EXPECT_EQ(GameMain(Module(), PLAT_SW_SHOWNORMAL), 1);
    SaveUnsavedGameData();
    EXPECT_EQ(FileHex("settings.dat"), "6666663f");

    // Lost in the first frame: saved there; the values of later frames and the loop's own end change nothing.
    ResetAll();
    dbl::shell.onSwap = [] {
        if (dbl::shell.swaps != 1)
            return;
        // 1234 is 0x04D2, which highscore.dat holds as d2040000, low byte first; the later values
        // 99 and 0.5 must not reach either file, though the loop then ends normally.
        highScore = 1234;
        SaveUnsavedGameData();
        highScore = 99;
        ambientLevel = 0.5f;
        dbl::shell.messages.push_back(dbl::Message(PLAT_MSG_QUIT));
    };
    EXPECT_EQ(GameMain(Module(), PLAT_SW_SHOWNORMAL), 0);
    EXPECT_EQ(FileHex("highscore.dat"), "d2040000");
    EXPECT_EQ(FileHex("settings.dat"), "6666663f0000a041");
}

}  // namespace
