// Tests of the program's entry through the double: its one start-up order, the demo's line, the line that says why it
// stopped, and when it connects the standard streams.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "files.h"
#include "game/frame.h"
#include "input/input.h"
#include "platform/failure.h"
#include "platform/test/double.h"
#include "platform/test/double_input.h"
#include "platform/test/double_shell.h"
#include "platform/test/double_sound.h"
#include "platform/window.h"
#include "shell/app.h"
#include "shell/demo.h"
#include "shell/entry.h"

namespace {

using Lines = std::vector<std::string>;

std::string Contents(FILE* file)
{
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

// A demo of three passes without input, recorded against the data set in the working folder.
void WriteThreePassDemo()
{
    DemoRecording recording{};
    recording.seed = 1;
    ASSERT_EQ(DataChecksum(recording.data), 0);
    recording.runs.push_back(DemoRun{3, {}});
    const std::string text = FormatDemo(recording);
    WriteFile("three.demo", std::vector<uint8_t>(text.begin(), text.end()));
}

class Entry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetRun();
        WriteDataSet();
    }
    void TearDown() override
    {
        dbl::RunAtExit();
        FreeLoadedModels();
        ResetRun();
    }
    // Runs the program with the arguments after its name; what it prints is in out and err.
    int Run(std::vector<const char*> args)
    {
        args.insert(args.begin(), "vollenbrak3d");
        FILE* outFile = std::tmpfile();
        FILE* errFile = std::tmpfile();
        const int code = RunProgram(static_cast<int>(args.size()), args.data(), outFile, errFile);
        out = Contents(outFile);
        err = Contents(errFile);
        std::fclose(outFile);
        std::fclose(errFile);
        return code;
    }
    WorkingFolder folder;
    std::string out;
    std::string err;
};

TEST_F(Entry, StartsInOneOrderOnEveryPlatform)
{
    dbl::start.showCommand = PLAT_SW_MINIMIZE;
    dbl::shell.messages.push_back(dbl::Message(PLAT_MSG_QUIT));
    EXPECT_EQ(Run({"-w"}), 0);
    // The process readied before the data folder is looked at, the system started once it is found, then the game.
    Lines seen;
    for (const std::string& line : dbl::calls)
        for (const char* step : {"ReadyProcess", "FolderWritable", "StartSystem", "CreateInputSystem"})
            if (line.rfind(step, 0) == 0)
                seen.push_back(step);
    EXPECT_EQ(seen, (Lines{"ReadyProcess", "FolderWritable", "StartSystem", "CreateInputSystem"}));
    EXPECT_EQ(dbl::start.sessionEnd, SaveUnsavedGameData);
    EXPECT_EQ(appInstance, PlatModuleInstance());
    EXPECT_EQ(showCommand, PLAT_SW_MINIMIZE);
    // A quiet end prints nothing and connects no stream.
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_EQ(dbl::CallsStartingWith("ConnectStreams"), Lines{});
}

struct EntryCase {
    const char* name;
    std::vector<const char*> args;
    std::function<void()> prepare;
    int exitCode;
    std::string outBegins;  // out is this line, or one line that begins with it
    std::string err;        // all of err
    bool gameRan;
};

TEST_F(Entry, SaysWhatItHasToSayAndWhyItStopped)
{
    const auto quit = [] { dbl::shell.messages.push_back(dbl::Message(PLAT_MSG_QUIT)); };
    const EntryCase cases[] = {
        {"the version", {"-v"}, [] {}, 0, "vollenbrak3d " VB_VERSION, "", false},
        {"a bad command line", {"--bogus"}, [] {}, 2, "", "vollenbrak3d: unknown option: --bogus\nUsage: ", false},
        {"the system cannot start, and says nothing",
         {},
         [] { dbl::start.startFails = true; },
         1,
         "",
         "vollenbrak3d: start-up failed: exit code 1\n",
         false},
        {"no data set: told before the system is started",
         {"--data", "nowhere"},
         [] { dbl::start.startFails = true; },
         1,
         "",
         "vollenbrak3d: cannot find the data set: nowhere/tree1.wfm: No such file or directory\n",
         false},
        {"a step of the game's start fails",
         {},
         [] { dbl::failCreateInputSystem = true; },
         1,
         "",
         "vollenbrak3d: cannot open the input devices: the input system cannot be created\n",
         true},
        {"the save at the end fails: the line, and the exit code as it was",
         {},
         [quit] {
             quit();
             dbl::syncFileError = EIO;
         },
         0,
         "",
         std::string("vollenbrak3d: cannot save: highscore.dat: ") + std::strerror(EIO) + "\n",
         true},
        {"a recording prints its line",
         {"--record", "run.demo"},
         quit,
         0,
         "record: 1 passes, 0 game frames in ",
         "",
         true},
        {"a timed playback prints its line",
         {"--timedemo", "three.demo"},
         WriteThreePassDemo,
         0,
         "timedemo: 3 passes, 0 game frames in ",
         "",
         true},
        {"a playback at the game's pace prints nothing", {"--play", "three.demo"}, WriteThreePassDemo, 0, "", "", true},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRun();
        c.prepare();
        EXPECT_EQ(Run(c.args), c.exitCode);
        EXPECT_EQ(out.substr(0, c.outBegins.size()), c.outBegins);
        EXPECT_EQ(out.empty() ? 0 : out.find('\n'), out.empty() ? 0 : out.size() - 1);  // one line, or nothing
        if (c.exitCode == 2)
            EXPECT_EQ(err.substr(0, c.err.size()), c.err);
        else
            EXPECT_EQ(err, c.err);
        EXPECT_EQ(!dbl::CallsStartingWith("CreateInputSystem").empty(), c.gameRan);
        // Whatever is printed goes to streams connected first; nothing printed, nothing connected.
        const Lines connected = dbl::CallsStartingWith("ConnectStreams");
        EXPECT_EQ(connected.empty(), out.empty() && err.empty());
        dbl::RunAtExit();
        FreeLoadedModels();
    }
}

}  // namespace
