// Tests of demos through the double: a recorded run played back to the same end from the start it recorded, the text
// of both versions, and the files it refuses.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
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

// Only its address is used, as a distinct non-null handle passed to GameMain.
char moduleToken;
PlatInstance* Module()
{
    return reinterpret_cast<PlatInstance*>(&moduleToken);
}

void ExpectRunMode(uint32_t seed, int32_t seedFromClock, int32_t saveDataFiles, int32_t framePacing)
{
    // The run mode that ApplyOptions or OpenDemo left in the global runMode.
    EXPECT_EQ(runMode.seed, seed);
    EXPECT_EQ(runMode.seedFromClock, seedFromClock);
    EXPECT_EQ(runMode.saveDataFiles, saveDataFiles);
    EXPECT_EQ(runMode.framePacing, framePacing);
}

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The start as the game holds it at its first pass.
struct SeenStart {
    int32_t highScore;
    // Bits, so that -0 and subnormal starts compare exactly.
    uint32_t ambient, fade;  // bits
};

// Read at the first buffer swap, before play can change the score or the light.
SeenStart CurrentStart()
{
    return {highScore, Bits(ambientLevel), Bits(fadeDistance)};
}

void ExpectStart(const SeenStart& seen, const RunStart& start)
{
    EXPECT_EQ(seen.highScore, start.highScore);
    EXPECT_EQ(seen.ambient, Bits(start.ambientLevel));
    EXPECT_EQ(seen.fade, Bits(start.fadeDistance));
}

// The part of the timed playback's line that describes where the run ended.
std::string StatePart(const std::string& line)
{
    const size_t at = line.find("; ");
    return at == std::string::npos ? line : line.substr(at + 2);
}

class DemoTest : public ::testing::Test {
protected:
    // The fixture's WorkingFolder member is built before SetUp runs, so WriteDataSet writes into
    // that folder.
    void SetUp() override
    {
        ResetRun();
        WriteDataSet();
    }
    void TearDown() override
    {
        // Cleared before ResetRun, so a test stopped mid-run leaves no hook holding references to
        // its dead locals.
        dbl::shell.onSwap = nullptr;
        ResetRun();
    }
    // Runs the game once, with the player's input scripted by the number of the frame drawn.
    void Run(void (*script)(int frame))
    {
        int swaps = 0;
        // Called at each swap: all keys and the mouse are released, then the script holds this
        // frame's input, with frames counted from 1.
        dbl::shell.onSwap = [&] {
            ++swaps;
            dbl::heldKeys.fill(0);
            dbl::heldMouse = dbl::Mouse(0);
            script(swaps);
        };
        EXPECT_EQ(GameMain(Module(), PLAT_SW_SHOWNORMAL), 0);
        // Cleared before swaps, which the hook captures by reference, goes out of scope.
        dbl::shell.onSwap = nullptr;
        // Runs what the double collected to run at exit, finishing the run as a real exit would;
        // the models are freed as well.
        dbl::RunAtExit();
        FreeLoadedModels();
    }
    WorkingFolder folder;
};

// The title for a few frames, an easy game steered with the keyboard and shooting, then F12.
void KeyboardGame(int frame)
{
    // 9 is held at frames 4 and 5 only. From frame 8 it is held again with 0 and 1 alternating
    // every 20 frames, space on each 25th frame and F12 from frame 150.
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

TEST_F(DemoTest, APlaybackStartsFromTheRecordedStartEndsWhereTheRunEndedAndWritesNothing)
{
    // The recording machine's best score 64 and light 0.3 / 40.
    WriteFile("highscore.dat", Hex("40000000"));
    WriteFile("settings.dat", Hex("9a99993e00002042"));
    const RunStart recordedStart = {64, 0.3f, 40.0f};
    ASSERT_EQ(OpenDemo(DEMO_RECORD, "run.demo"), 0) << FailureLine();
    Run(KeyboardGame);
    ASSERT_EQ(CloseDemo(), 0);
    // The run's end ticks are set to its start before DemoLine is formed.
    demo.endTicks = demo.startTicks;
    const std::string recorded = StatePart(DemoLine());
    const uint32_t seed = runMode.seed;
    const std::string text = FormatDemo(demo.recording);
    // The header is the first two lines, up to the newline before "data ". The seed is the one the
    // recording used.
    ASSERT_EQ(text.substr(0, text.find("\ndata ") + 1), "vollenbrak3d demo 2\nseed " + std::to_string(seed) + "\n");
    const std::string startLines = "highscore 64\nlight 0.300000012 40\n";
    // The start lines follow the data line at once. 0.3f is written with nine significant digits,
    // 0.300000012, enough to read back the same float.
    ASSERT_EQ(text.substr(text.find('\n', text.find("\ndata ") + 1) + 1, startLines.size()), startLines);
    // A version 1 demo of the same run: no start lines.
    std::string textV1 = text;
    // Renames the header and drops the start lines, keeping seed, data and records unchanged.
    textV1.replace(0, textV1.find('\n'), "vollenbrak3d demo 1");
    textV1.erase(textV1.find(startLines), startLines.size());
    WriteFile("v1.demo", std::vector<uint8_t>(textV1.begin(), textV1.end()));

    // The playing machine has a best score and light of its own, which the playback neither uses nor changes.
    WriteFile("highscore.dat", Hex("07000000"));
    WriteFile("settings.dat", Hex("cdcc4c3e0000f041"));
    struct Case {
        const char* name;
        int mode;
        const char* file;
        RunStart start;
        std::string end;
    } cases[] = {
        {"timedemo", DEMO_TIMEDEMO, "run.demo", recordedStart, recorded},
        {"play", DEMO_PLAY, "run.demo", recordedStart, recorded},
        // The run ends with F12, not with a lost game: its best score stays the one it started from.
        {"version 1", DEMO_TIMEDEMO, "v1.demo", DEFAULT_START,
         recorded.substr(0, recorded.rfind("highscore 64")) + "highscore 0"},
    };
    // The recorded end state finishes with the best score, still 64.
    ASSERT_EQ(recorded.substr(recorded.rfind(' ')), " 64");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset run and opens its demo afresh through the options.
        ResetRun();
        // The live input is ignored: a key held now would steer differently.
        Options options{};
        options.demoMode = c.mode;
        options.demoFile = c.file;
        ASSERT_EQ(ApplyOptions(&options, &runMode), 0) << FailureLine();
        // Seed from the file, not the clock, no saving, and frame pacing only when playing.
        ExpectRunMode(seed, 0, 0, c.mode == DEMO_PLAY ? 1 : 0);
        // The start comes from the demo, not from the data files.
        EXPECT_EQ(runMode.startFromFiles, 0);
        int swaps = 0;
        SeenStart first{};
        // 1 is held at every frame, which would steer a live run differently; the end must still
        // match the recording.
        dbl::shell.onSwap = [&] {
            if (++swaps == 1)
                first = CurrentStart();
            dbl::heldKeys.fill(0);
            dbl::heldKeys[DIK_1] = 0x80;
        };
        EXPECT_EQ(GameMain(Module(), PLAT_SW_SHOWNORMAL), 0);
        dbl::shell.onSwap = nullptr;
        dbl::RunAtExit();
        FreeLoadedModels();
        ExpectStart(first, c.start);
        EXPECT_EQ(StatePart(DemoLine()), c.end);
        EXPECT_EQ(runMode.seed, seed);
        // Unchanged files show the playback neither read nor wrote them.
        EXPECT_EQ(FileHex("highscore.dat"), "07000000");
        EXPECT_EQ(FileHex("settings.dat"), "cdcc4c3e0000f041");
    }
}

TEST(DemoFormat, TheStartLinesOfBothVersions)
{
    // ParseDemo accepts these 64 arbitrary hex digits; the comparison with the data set is made
    // through OpenDemo.
    const std::string data = "data " + std::string(64, 'a') + "\n";
    const std::string v2 = "vollenbrak3d demo 2\nseed 9\n" + data;
    struct Case {
        const char* name;
        std::string text;
        RunStart start;
    } cases[] = {
        {"version 2", v2 + "highscore 64\nlight 0.300000012 40\n1 - 0 0\n", {64, 0.3f, 40.0f}},
        {"extremes, comments between",
         v2 + "# best\nhighscore -2147483648\n\nlight -0 3.40282347e+38\n1 - 0 0\n",
         {INT32_MIN, -0.0f, FLT_MAX}},
        {"other spellings of a float",
         v2 + "highscore 2147483647\nlight +.5E-1 1e-45\n1 - 0 0\n",
         {INT32_MAX, 0.05f, std::numeric_limits<float>::denorm_min()}},
        {"version 1: no best score, the darkest light", "vollenbrak3d demo 1\nseed 9\n" + data + "1 - 0 0\n",
         DEFAULT_START},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DemoRecording parsed{};
        // Pre-filled values, so a version 1 parse is seen to set DEFAULT_START rather than keep
        // them.
        parsed.start = {5, 1.0f, 2.0f};  // left by an earlier parse
        std::string error;
        ASSERT_EQ(ParseDemo(c.text, &parsed, &error), 0) << error;
        EXPECT_EQ(parsed.seed, 9u);
        ExpectStart({parsed.start.highScore, Bits(parsed.start.ambientLevel), Bits(parsed.start.fadeDistance)},
                    c.start);
    }
}

TEST(DemoFormat, TheStartRoundTripsBitForBit)
{
    // Includes -0, subnormals, 16777217.0f, which rounds to 2^24, and 0.1f plus FLT_EPSILON/16.
    // That addend is 2^-27, one step of a float between 2^-4 and 2^-3, so the sum is the float
    // just above 0.1f.
    const float floats[] = {0.1f,           20.0f,       0.3f,
                            -0.0f,          1.0f / 3.0f, FLT_MAX,
                            -FLT_MAX,       FLT_MIN,     std::numeric_limits<float>::denorm_min(),
                            FLT_MIN / 3.0f, 16777217.0f, 0.1f + FLT_EPSILON / 16};
    const int32_t scores[] = {0, 64, -1, INT32_MIN, INT32_MAX};
    int i = 0;
    for (float value : floats) {
        DemoRecording recording{};
        recording.seed = 1;
        std::memset(recording.data, 'f', 64);
        recording.data[64] = '\0';
        // Scores cycle through the five values, and the fade is the negated value, so both signs
        // of each float are written.
        recording.start = {scores[i % 5], value, -value};
        recording.runs.push_back(DemoRun{1, {}});
        const std::string text = FormatDemo(recording);
        SCOPED_TRACE(text.substr(0, text.find("\n1 ")));
        // 20 is the length of "vollenbrak3d demo 2\n", counting its newline.
        ASSERT_EQ(text.compare(0, 20, "vollenbrak3d demo 2\n"), 0);
        DemoRecording parsed{};
        std::string error;
        ASSERT_EQ(ParseDemo(text, &parsed, &error), 0) << error;
        EXPECT_EQ(parsed.start.highScore, scores[i % 5]);
        EXPECT_EQ(Bits(parsed.start.ambientLevel), Bits(value));
        EXPECT_EQ(Bits(parsed.start.fadeDistance), Bits(-value));
        // Formatting the parsed recording gives the same text, byte for byte.
        EXPECT_EQ(FormatDemo(parsed), text);
        ++i;
    }
}

TEST_F(DemoTest, APassThatReadsNoInputRepeatsTheKeysWithoutMotion)
{
    // The pass that sets a game up reads no input: it holds the keys and buttons of the pass before, without motion.
    ASSERT_EQ(OpenDemo(DEMO_RECORD, "run.demo"), 0);
    Run([](int frame) {
        // Mouse motion of 5 at every frame, the button held from frame 3 and F12 from frame 5.
        dbl::heldMouse = dbl::Mouse(5, 0, frame >= 3 ? 0x80 : 0);
        if (frame >= 5)
            dbl::heldKeys[DIK_F12] = 0x80;
    });
    ASSERT_EQ(CloseDemo(), 0);
    std::string text = FormatDemo(demo.recording);
    // Keeps only the input records after the light line. Each record is "<count> <keys> <lX>
    // <buttons>", with "-" for no keys, and 58 is F12's key code in hex.
    text = text.substr(text.find('\n', text.find("light ")) + 1);
    // Each pass reads what the frame before it left held: nothing before the first frame, then the motion; the
    // button starts a mouse game; the set-up pass reads nothing; the game's first frame reads F12.
    EXPECT_EQ(text, "1 - 0 0\n2 - 5 0\n1 - 5 1\n1 - 0 1\n1 58 5 1\n");
}

TEST_F(DemoTest, AFilePlayedBackTheWrongWayStopsBeforeAnythingStarts)
{
    char data[65];
    // Fills data with the current data set's 64-digit checksum and a terminator, so head passes
    // the data check.
    ASSERT_EQ(DataChecksum(data), 0);
    const std::string head = "vollenbrak3d demo 1\nseed 7\ndata " + std::string(data) + "\n";
    const std::string head2 = "vollenbrak3d demo 2\nseed 7\ndata " + std::string(data) + "\n";
    const std::string light = "light 0.1 20\n";
    struct Case {
        const char* name;
        std::string text;
        const char* problem;  // the end of the failure line
    } cases[] = {
        {"empty", "", "line 0: empty file"},
        {"another kind of file", "RIFF\n", "line 1: not a demo: the first line is not \"vollenbrak3d demo <version>\""},
        {"unknown version", "vollenbrak3d demo 3\n", "line 1: unknown version \"3\""},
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
        {"version 1 with start lines", head + "highscore 0\n", "line 4: expected \"<count> <keys> <lX> <buttons>\""},
        {"version 2 ends in its start", head2 + "highscore 0\n", "line 4: the file ends inside its header"},
        {"version 2 without its start", head2 + "1 - 0 0\n", "line 4: expected \"highscore <number>\""},
        {"best score over 32 bits", head2 + "highscore 2147483648\n" + light + "1 - 0 0\n",
         "line 4: expected \"highscore <number>\""},
        {"best score not whole", head2 + "highscore 1.5\n" + light + "1 - 0 0\n",
         "line 4: expected \"highscore <number>\""},
        {"light without fade", head2 + "highscore 0\nlight 0.1\n1 - 0 0\n",
         "line 5: expected \"light <ambient> <fade>\""},
        {"light with more", head2 + "highscore 0\nlight 0.1 20 3\n1 - 0 0\n",
         "line 5: expected \"light <ambient> <fade>\""},
        {"light not a number", head2 + "highscore 0\nlight nan 20\n1 - 0 0\n",
         "line 5: expected \"light <ambient> <fade>\""},
        {"light infinite", head2 + "highscore 0\nlight 0.1 inf\n1 - 0 0\n",
         "line 5: expected \"light <ambient> <fade>\""},
        {"light beyond a float", head2 + "highscore 0\nlight 0.1 1e39\n1 - 0 0\n",
         "line 5: expected \"light <ambient> <fade>\""},
        {"light in hex", head2 + "highscore 0\nlight 0x1p-3 20\n1 - 0 0\n",
         "line 5: expected \"light <ambient> <fade>\""},
        {"light with a comma", head2 + "highscore 0\nlight 0,1 20\n1 - 0 0\n",
         "line 5: expected \"light <ambient> <fade>\""},
        {"light half a number", head2 + "highscore 0\nlight 0.1e 20\n1 - 0 0\n",
         "line 5: expected \"light <ambient> <fade>\""},
        {"version 2 against another data set",
         "vollenbrak3d demo 2\nseed 7\ndata " + std::string(64, '0') + "\nhighscore 0\n" + light + "1 - 0 0\n",
         "line 3: recorded with another data set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRun();
        WriteFile("bad.demo", std::vector<uint8_t>(c.text.begin(), c.text.end()));
        // A refused file returns 1 before any run starts, and installs no input hook.
        EXPECT_EQ(OpenDemo(DEMO_TIMEDEMO, "bad.demo"), 1);
        EXPECT_EQ(FailureLine(), "vollenbrak3d: cannot play demo: bad.demo: " + std::string(c.problem));
        EXPECT_EQ(inputReadHook, nullptr);
    }
    // Through the options, a file refused leaves an ordinary run.
    Options options{};
    options.demoMode = DEMO_TIMEDEMO;
    options.demoFile = "bad.demo";
    // Non-default values, so the check below shows a refused file resets the whole run mode: seed
    // 0, seeding from the clock, saving, pacing and starting from files.
    runMode = RunMode{7, 0, 0, 0, 0, {9, 1.0f, 1.0f}};
    EXPECT_EQ(ApplyOptions(&options, &runMode), 1);
    ExpectRunMode(0, 1, 1, 1);
    EXPECT_EQ(runMode.startFromFiles, 1);
    ResetRun();
    EXPECT_EQ(OpenDemo(DEMO_PLAY, "absent.demo"), 1);
    // A missing demo is reported with the system's reason and is not created.
    EXPECT_EQ(FailureLine(), std::string("vollenbrak3d: cannot play demo: absent.demo: No such file or directory"));
    EXPECT_FALSE(FileExists("absent.demo"));
}

}  // namespace
