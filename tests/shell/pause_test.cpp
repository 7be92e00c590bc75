// Tests of the pause through the double: the decision, and whole runs held by the pause input and by a windowed
// game's lost focus, recorded and played back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "game/world.h"
#include "files.h"
#include "game/frame.h"
#include "game/screen.h"
#include "game/title.h"
#include "input/input.h"
#include "platform/failure.h"
#include "platform/test/double.h"
#include "platform/test/double_input.h"
#include "platform/test/double_shell.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/demo.h"
#include "shell/display.h"
#include "shell/options.h"
#include "shell/pause.h"

namespace {

const int KEY_P = 0x19;

char moduleToken;
PlatInstance* Module()
{
    return reinterpret_cast<PlatInstance*>(&moduleToken);
}

TEST(PauseDecision, ANewPressPausesAGameInProgressAndTheNextResumesIt)
{
    struct Read {
        int down;
        int inGame;
        int paused;   // held by the input after the read
        int changed;  // what the read returns
    };
    struct Case {
        const char* name;
        std::vector<Read> reads;
    };
    const Case cases[] = {
        {"pressed in a game: paused; held: still paused; let go and pressed again: resumed",
         {{1, 1, 1, 1}, {1, 1, 1, 0}, {0, 1, 1, 0}, {1, 1, 0, 1}, {1, 1, 0, 0}}},
        {"on the title a press does nothing, and a game that starts under it is not paused until a new press",
         {{1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}, {1, 1, 1, 1}}},
        {"a game that ends as the input is pressed is not paused", {{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}}},
        {"resuming needs no game in progress", {{1, 1, 1, 1}, {0, 0, 1, 0}, {1, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetPause();
        for (size_t i = 0; i < c.reads.size(); ++i) {
            SCOPED_TRACE("read " + std::to_string(i));
            const Read& r = c.reads[i];
            EXPECT_EQ(PauseInputRead(r.down, r.inGame), r.changed);
            EXPECT_EQ(pauseState.byInput, r.paused);
            EXPECT_EQ(GamePaused(), r.paused);
        }
    }
    // The focus holds the game on its own, and with the input.
    ResetPause();
    PauseFocusChanged(0);
    EXPECT_EQ(GamePaused(), 1);
    EXPECT_EQ(PauseInputRead(1, 1), 1);
    PauseFocusChanged(1);
    EXPECT_EQ(GamePaused(), 1);
    EXPECT_EQ(PauseInputRead(0, 1), 0);
    EXPECT_EQ(PauseInputRead(1, 1), 1);
    EXPECT_EQ(GamePaused(), 0);
}

// What a run went through, counted by the double's hooks.
struct RunLog {
    int titleFrames = 0;
    int gameFrames = 0;    // game frames drawn while the game was not held
    int heldPictures = 0;  // pictures presented while the game was held
    int heldWorld = 0;     // of those, the ones that showed the forest
    int heldText = 0;      // and the ones with white text
    int waits = 0;         // message waits while the game was held or minimised
};

RunLog* log;
int shadedThisPicture;
int whiteThisPicture;

void CountShaded(Model*, Face*)
{
    ++shadedThisPicture;
}
void CountWhite(float red, float green, float blue)
{
    if (red == 1.0f && green == 1.0f && blue == 1.0f)
        ++whiteThisPicture;
}

class PauseRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRun();
        WriteDataSet();
        SetWindowedDisplay(0);
    }
    void TearDown() override
    {
        dbl::shell.onSwap = nullptr;
        dbl::shell.onWait = nullptr;
        SetWindowedDisplay(0);
        ResetRun();
    }
    // Runs the game with the title's first frames starting an easy game; onFrame(n) runs at the swap of the nth game
    // frame that ran (the frame's poll follows), onWait(n) in the nth wait of a held or minimised game.
    RunLog Run(std::function<void(int)> onFrame, std::function<void(int)> onWait)
    {
        RunLog run;
        log = &run;
        dbl::HoldKeys({DIK_9});
        dbl::shell.onSwap = [&] {
            if (run.titleFrames == 0 && run.gameFrames == 0 && run.heldPictures == 0) {
                renderBackend.shadedPolygon = CountShaded;
                renderBackend.plainColour = CountWhite;
            }
            if (GamePaused()) {
                ++run.heldPictures;
                run.heldWorld += shadedThisPicture > 0;
                run.heldText += whiteThisPicture > 0;
            } else if (screenRoutine == GameFrame) {
                onFrame(++run.gameFrames);
            } else {
                ++run.titleFrames;
            }
            shadedThisPicture = 0;
            whiteThisPicture = 0;
        };
        // A run held for good is ended, for its checks to say so.
        dbl::shell.onWait = [&] {
            onWait(++run.waits);
            if (run.waits == 100)
                PlatPostQuitMessage(0);
        };
        EXPECT_EQ(GameMain(Module(), PLAT_SW_SHOWNORMAL), 0);
        dbl::shell.onSwap = nullptr;
        dbl::shell.onWait = nullptr;
        dbl::RunAtExit();
        FreeLoadedModels();
        log = nullptr;
        return run;
    }
    WorkingFolder folder;
};

// The calls that start with prefix.
int Count(const std::string& prefix)
{
    return static_cast<int>(dbl::CallsStartingWith(prefix).size());
}

TEST_F(PauseRun, APausedGameRunsNoFrameReadsOnlyThePauseInputAndRecordsNothing)
{
    ASSERT_EQ(OpenDemo(DEMO_RECORD, "run.demo"), 0) << FailureLine();
    // A forest with trees in view when the game pauses, whatever the clock says: a recording seeds from the clock.
    runMode.seedFromClock = 0;
    runMode.seed = 5;
    float light = -1.0f;
    int f11Seen = 0;
    const RunLog run = Run(
        [&](int frame) {
            if (frame == 1)
                light = ambientLevel;
            f11Seen |= f11WasDown;
            dbl::HoldKeys({});
            if (frame == 3)
                dbl::HoldKeys({KEY_P});  // this frame's read pauses
            if (frame == 4)
                dbl::HoldKeys({KEY_P});  // still held from the resuming press: no new pause
            if (frame == 6)
                dbl::HoldKeys({DIK_F12});
        },
        [&](int wait) {
            // F11 pressed and let go while paused; the pause input let go, then pressed again.
            if (wait == 1)
                dbl::HoldKeys({KEY_P, DIK_F11});
            if (wait == 2) {
                dbl::HoldKeys({DIK_F11});
                dbl::shell.messages.push_back(dbl::Message(PLAT_MSG_OTHER, gameWindow));
            }
            if (wait == 3)
                dbl::HoldKeys({});
            if (wait == 4)
                dbl::HoldKeys({KEY_P});
        });
    EXPECT_EQ(run.gameFrames, 6);
    // One wait per held pass; the pass whose read resumes the game goes on to the next frame without waiting.
    EXPECT_EQ(run.waits, 4);
    // The picture when the game paused, and again after the window's message; both the forest with "Paused" on it.
    EXPECT_EQ(run.heldPictures, 2);
    EXPECT_EQ(run.heldWorld, 2);
    EXPECT_EQ(run.heldText, 2);
    // The game never saw F11, and its light is as it was.
    EXPECT_EQ(f11Seen, 0);
    EXPECT_EQ(f11WasDown, 0);
    EXPECT_EQ(ambientLevel, light);
    EXPECT_EQ(dbl::CallsStartingWith("WaitMessage"), std::vector<std::string>(4, "WaitMessage 50"));
    EXPECT_EQ(Count("ShowWindow window 6"), 0);
    // Each frame read the devices once, and each held pass read them for the pause input.
    EXPECT_EQ(Count("GetDeviceState keyboard"), run.titleFrames + run.gameFrames + 5);

    // The recording holds the passes that ran, and none of the held ones: F11 never, the pause key in the pass
    // that paused and the first one after.
    ASSERT_EQ(CloseDemo(), 0);
    uint32_t passes = 0;
    std::string keys;
    for (const DemoRun& r : demo.recording.runs) {
        passes += r.count;
        EXPECT_EQ((r.input.keys[DIK_F11 / 8] >> (DIK_F11 % 8)) & 1, 0);
        for (uint32_t i = 0; i < r.count; ++i)
            keys += (r.input.keys[DIK_PAUSE / 8] >> (DIK_PAUSE % 8)) & 1 ? "P" : "-";
    }
    EXPECT_EQ(passes, static_cast<uint32_t>(run.titleFrames + 1 + run.gameFrames));
    EXPECT_EQ(passes, demo.passes);
    EXPECT_EQ(keys.substr(keys.size() - 6), "--PP--");
}

// A playback with the pause key pressed and let go in its records, in the game and on the title.
std::string PlaybackWithPauseBytes()
{
    DemoRecording recording{};
    char data[65];
    EXPECT_EQ(DataChecksum(data), 0);
    std::copy(data, data + 65, recording.data);
    recording.seed = 5;
    auto input = [](std::initializer_list<int> codes) {
        DemoInput in{};
        for (int code : codes)
            in.keys[code / 8] |= static_cast<uint8_t>(1u << (code % 8));
        return in;
    };
    recording.runs = {{2, input({DIK_PAUSE})}, {1, input({DIK_9})}, {1, input({})},          {3, input({DIK_9})},
                      {1, input({DIK_PAUSE})}, {2, input({DIK_1})}, {1, input({DIK_PAUSE})}, {4, input({DIK_0})}};
    const std::string text = FormatDemo(recording);
    WriteFile("pause.demo", std::vector<uint8_t>(text.begin(), text.end()));
    return text;
}

TEST_F(PauseRun, OnlyThePlayersOwnPauseInputHoldsAPlayback)
{
    PlaybackWithPauseBytes();
    struct Case {
        const char* name;
        int pauseAtFrame;  // the game frame whose read finds the player pressing P; 0: never
        int waits;
    };
    const Case cases[] = {
        {"the records' pause key holds nothing", 0, 0},
        {"the player's own press holds the playback until the next", 2, 3},
    };
    std::string endState;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRun();
        Options options{};
        options.demoMode = DEMO_TIMEDEMO;
        options.demoFile = "pause.demo";
        ASSERT_EQ(ApplyOptions(&options, &runMode), 0) << FailureLine();
        const RunLog run = Run(
            [&](int frame) {
                dbl::HoldKeys({});
                if (frame == c.pauseAtFrame)
                    dbl::HoldKeys({KEY_P});
            },
            [&](int wait) {
                dbl::HoldKeys({});
                if (wait == c.waits)
                    dbl::HoldKeys({KEY_P});
            });
        EXPECT_EQ(run.waits, c.waits);
        EXPECT_EQ(run.heldPictures, c.waits > 0 ? 1 : 0);
        // Every record played, to the same end.
        EXPECT_EQ(demo.passes, 15u);
        const std::string line = DemoLine();
        const std::string state = line.substr(line.find("; "));
        if (endState.empty())
            endState = state;
        EXPECT_EQ(state, endState);
        CloseDemo();
    }
}

TEST_F(PauseRun, AWindowedGameWithoutTheFocusIsHeldWhereItIsAndAFullScreenOneMinimised)
{
    struct Case {
        const char* name;
        int windowed;
        int minimisedAndRestored;
        int heldPictures;
    };
    const Case cases[] = {
        {"windowed: held, not minimised, its picture marked", 1, 0, 1},
        {"full screen: minimised, as ever", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRun();
        SetWindowedDisplay(c.windowed);
        int readsWhileAway = -1;
        size_t callsAtLoss = 0;
        const RunLog run = Run(
            [&](int frame) {
                dbl::HoldKeys({});
                if (frame == 2) {
                    dbl::shell.messages.push_back(dbl::Message(PLAT_MSG_ACTIVATE, gameWindow, 0));
                    callsAtLoss = dbl::calls.size();
                }
                if (frame == 4)
                    dbl::HoldKeys({DIK_F12});
            },
            [&](int wait) {
                // The pause input pressed while another window has the focus changes nothing.
                dbl::HoldKeys({});
                if (wait == 1)
                    dbl::HoldKeys({KEY_P});
                if (wait == 3) {
                    readsWhileAway = 0;
                    for (size_t i = callsAtLoss; i < dbl::calls.size(); ++i)
                        readsWhileAway += dbl::calls[i] == "GetDeviceState keyboard 256";
                    dbl::shell.messages.push_back(dbl::Message(PLAT_MSG_ACTIVATE, gameWindow, 1));
                }
            });
        EXPECT_EQ(run.gameFrames, 4);
        EXPECT_EQ(run.waits, 3);
        EXPECT_EQ(readsWhileAway, 1);  // the lost frame's own read
        EXPECT_EQ(run.heldPictures, c.heldPictures);
        EXPECT_EQ(run.heldText, c.heldPictures);
        EXPECT_EQ(Count("ShowWindow window 6"), c.minimisedAndRestored);
        EXPECT_EQ(Count("ShowWindow window 9"), c.minimisedAndRestored);
        EXPECT_EQ(pauseState.byFocus, 0);
    }
}

}  // namespace
