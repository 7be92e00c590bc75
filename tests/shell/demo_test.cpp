// Tests of demos through the double: a recorded run played back to the same end, and the files it refuses.
#include <gtest/gtest.h>

#include <string>

#include "files.h"
#include "game/frame.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/failure.h"
#include "platform/test/double.h"
#include "platform/test/double_input.h"
#include "platform/test/double_shell.h"
#include "platform/test/double_sound.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/data.h"
#include "shell/demo.h"
#include "shell/options.h"

namespace {

char moduleToken;
PlatInstance* Module() { return reinterpret_cast<PlatInstance*>(&moduleToken); }

void ExpectRunMode(uint32_t seed, int32_t seedFromClock, int32_t saveDataFiles, int32_t framePacing)
{
    EXPECT_EQ(runMode.seed, seed);
    EXPECT_EQ(runMode.seedFromClock, seedFromClock);
    EXPECT_EQ(runMode.saveDataFiles, saveDataFiles);
    EXPECT_EQ(runMode.framePacing, framePacing);
}

// The part of the timed playback's line that describes where the run ended.
std::string StatePart(const std::string& line)
{
    const size_t at = line.find("; ");
    return at == std::string::npos ? line : line.substr(at + 2);
}

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRun();
        WriteDataSet();
    }
    void TearDown() override
    {
        dbl::shell.onSwap = nullptr;
        ResetRun();
    }
    // Runs the game once, with the player's input scripted by the number of the frame drawn.
    void Run(void (*script)(int frame))
    {
        int swaps = 0;
        dbl::shell.onSwap = [&] {
            ++swaps;
            dbl::heldKeys.fill(0);
            dbl::heldMouse = dbl::Mouse(0);
            script(swaps);
        };
        EXPECT_EQ(GameMain(Module(), PLAT_SW_SHOWNORMAL), 0);
        dbl::shell.onSwap = nullptr;
        dbl::RunAtExit();
        FreeLoadedModels();
    }
    WorkingFolder folder;
};

// The title for a few frames, an easy game steered with the keyboard and shooting, then F12.
void KeyboardGame(int frame)
{
    if (frame >= 4 && frame < 6)
        dbl::heldKeys[DIK_9] = 0x80;
    if (frame >= 8) {
        dbl::heldKeys[DIK_9] = 0x80;
        dbl::heldKeys[frame % 40 < 20 ? DIK_0 : DIK_1] = 0x80;
        if (frame % 25 == 0)
            dbl::heldKeys[DIK_SPACE] = 0x80;
        dbl::heldMouse = dbl::Mouse(frame % 7 - 3);  // read, but not steering a keyboard game
    }
    if (frame >= 150)
        dbl::heldKeys[DIK_F12] = 0x80;
}

TEST_F(DemoTest, APlaybackEndsWhereTheRecordedRunEndedAndWritesNothing)
{
    ASSERT_EQ(OpenDemo(DEMO_RECORD, "run.demo"), 0) << FailureLine();
    Run(KeyboardGame);
    ASSERT_EQ(CloseDemo(), 0);
    demo.endTicks = demo.startTicks;
    const std::string recorded = StatePart(DemoLine());
    const uint32_t seed = runMode.seed;
    const std::string highscore = FileHex("highscore.dat");
    const std::string settings = FileHex("settings.dat");
    const std::string text = FormatDemo(demo.recording);
    ASSERT_NE(text.find("seed " + std::to_string(seed) + "\n"), std::string::npos);

    for (int mode : {DEMO_TIMEDEMO, DEMO_PLAY}) {
        SCOPED_TRACE(mode == DEMO_PLAY ? "play" : "timedemo");
        ResetRun();
        // The live input is ignored: a key held now would steer differently.
        Options options{};
        options.demoMode = mode;
        options.demoFile = "run.demo";
        ASSERT_EQ(ApplyOptions(&options, &runMode), 0) << FailureLine();
        ExpectRunMode(seed, 0, 0, mode == DEMO_PLAY ? 1 : 0);
        int swaps = 0;
        dbl::shell.onSwap = [&] {
            ++swaps;
            dbl::heldKeys.fill(0);
            dbl::heldKeys[DIK_1] = 0x80;
        };
        EXPECT_EQ(GameMain(Module(), PLAT_SW_SHOWNORMAL), 0);
        dbl::shell.onSwap = nullptr;
        dbl::RunAtExit();
        FreeLoadedModels();
        EXPECT_EQ(StatePart(DemoLine()), recorded);
        EXPECT_EQ(runMode.seed, seed);
        EXPECT_EQ(FileHex("highscore.dat"), highscore);
        EXPECT_EQ(FileHex("settings.dat"), settings);
        EXPECT_EQ(FormatDemo(demo.recording), text);
    }
}

TEST_F(DemoTest, APassThatReadsNoInputRepeatsTheKeysWithoutMotion)
{
    // The pass that sets a game up reads no input: it holds the keys and buttons of the pass before, without motion.
    ASSERT_EQ(OpenDemo(DEMO_RECORD, "run.demo"), 0);
    Run([](int frame) {
        dbl::heldMouse = dbl::Mouse(5, 0, frame >= 3 ? 0x80 : 0);
        if (frame >= 5)
            dbl::heldKeys[DIK_F12] = 0x80;
    });
    ASSERT_EQ(CloseDemo(), 0);
    std::string text = FormatDemo(demo.recording);
    text = text.substr(text.find('\n', text.find("data ")) + 1);
    // Each pass reads what the frame before it left held: nothing before the first frame, then the motion; the
    // button starts a mouse game; the set-up pass reads nothing; the game's first frame reads F12.
    EXPECT_EQ(text, "1 - 0 0\n2 - 5 0\n1 - 5 1\n1 - 0 1\n1 58 5 1\n");
}

TEST_F(DemoTest, AFilePlayedBackTheWrongWayStopsBeforeAnythingStarts)
{
    char data[65];
    ASSERT_EQ(DataChecksum(data), 0);
    const std::string head = "vollenbrak3d demo 1\nseed 7\ndata " + std::string(data) + "\n";
    struct Case {
        const char* name;
        std::string text;
        const char* problem;  // the end of the failure line
    } cases[] = {
        {"empty", "", "line 0: empty file"},
        {"another kind of file", "RIFF\n", "line 1: not a demo: the first line is not \"vollenbrak3d demo 1\""},
        {"unknown version", "vollenbrak3d demo 2\n", "line 1: unknown version \"2\""},
        {"ends in the header", "vollenbrak3d demo 1\nseed 7\n", "line 2: the file ends inside its header"},
        {"bad seed", "vollenbrak3d demo 1\nseed x\n", "line 2: expected \"seed <number>\""},
        {"short checksum", "vollenbrak3d demo 1\nseed 7\ndata 12ab\n", "line 3: expected \"data <64 hex digits>\""},
        {"another data set", "vollenbrak3d demo 1\nseed 7\ndata " + std::string(64, '0') + "\n1 - 0 0\n",
         "line 3: recorded with another data set"},
        {"no records", head, "line 3: no input records"},
        {"a count of 0", head + "2 - 0 0\n0 0a 0 0\n", "line 5: a count of 0"},
        {"key code over ff", head + "1 0a,100 0 0\n", "line 4: key code 100 is over ff"},
        {"missing field", head + "1 0a 0\n", "line 4: expected \"<count> <keys> <lX> <buttons>\""},
        {"extra field", head + "1 0a 0 0 0\n", "line 4: expected \"<count> <keys> <lX> <buttons>\""},
        {"bad motion", head + "1 0a 1.5 0\n", "line 4: bad mouse motion \"1.5\""},
        {"buttons over f", head + "1 0a 0 10\n", "line 4: bad buttons \"10\""},
        {"negative count", head + "-1 0a 0 0\n", "line 4: bad count \"-1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRun();
        WriteFile("bad.demo", std::vector<uint8_t>(c.text.begin(), c.text.end()));
        EXPECT_EQ(OpenDemo(DEMO_TIMEDEMO, "bad.demo"), 1);
        EXPECT_EQ(FailureLine(), "vollenbrak3d: cannot play demo: bad.demo: " + std::string(c.problem));
        EXPECT_EQ(inputReadHook, nullptr);
    }
    // Through the options, a file refused leaves an ordinary run.
    Options options{};
    options.demoMode = DEMO_TIMEDEMO;
    options.demoFile = "bad.demo";
    runMode = RunMode{7, 0, 0, 0};
    EXPECT_EQ(ApplyOptions(&options, &runMode), 1);
    ExpectRunMode(0, 1, 1, 1);
    ResetRun();
    EXPECT_EQ(OpenDemo(DEMO_PLAY, "absent.demo"), 1);
    EXPECT_EQ(FailureLine(), std::string("vollenbrak3d: cannot play demo: absent.demo: No such file or directory"));
    EXPECT_FALSE(FileExists("absent.demo"));
}

}  // namespace
