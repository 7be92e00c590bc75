// Tests of the command line: every option, a bad line and the answers with their exit codes; the options applied.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "platform/failure.h"
#include "platform/test/double.h"
#include "platform/test/double_shell.h"
#include "shell/demo.h"
#include "shell/folders.h"
#include "shell/options.h"

namespace {

// The exact usage text: on stdout for the help, and after the error line on stderr for a bad line.
// The program's text must match it character for character.
const char* const USAGE =
    "Usage: vollenbrak3d [OPTION]...\n"
    "Ride a motorbike through a dark forest and shoot the enemy bikes.\n"
    "\n"
    "  -h, --help           show this help and exit\n"
    "  -v, --version        show the version and exit\n"
    "  -w, --window         play in a 640x480 window that can be resized\n"
    "  -f, --fullscreen     play full screen (the default)\n"
    "      --data DIR       read the data set from DIR (also VOLLENBRAK3D_DATA)\n"
    "      --record FILE    play, and record the whole run as a demo in FILE\n"
    "      --play FILE      play the demo in FILE back at the game's pace\n"
    "      --timedemo FILE  play the demo in FILE back as fast as it draws, and time it\n"
    "      --controls       show the controls in force, as controls.txt writes them\n"
    "\n"
    "Keys and gamepad buttons of your choosing go in controls.txt, beside the saves: one line per\n"
    "action, \"accelerate = 9, Up, pad:south\". --controls shows the file of the controls in force.\n";

// The help: the usage, then the controls.
const std::string HELP = std::string(USAGE) +
                         "\n"
                         "Title screen:\n"
                         "  9 or the left mouse button       start the easy game (zone 1, 15 trees)\n"
                         "  Space or the right mouse button  start the hard game (zone 10, 150 trees, a\n"
                         "                                   3000-point bonus when its second zone begins)\n"
                         "  F12                              quit\n"
                         "The device you start with, keyboard or mouse, steers the game.\n"
                         "\n"
                         "In the game:                              keyboard game    mouse game\n"
                         "  accelerate                              9                left button\n"
                         "  fire                                    Space            right button\n"
                         "  steer                                   0 right, 1 left  move the mouse\n"
                         "  back to the title screen                Escape           Escape\n"
                         "  change the light and the fade distance  F11              F11\n"
                         "  pause, and resume                       P or Pause       P or Pause\n"
                         "  quit                                    F12              F12\n"
                         "\n"
                         "A gamepad plays the keyboard game: it presses the game's keys for you.\n"
                         "  A / cross, right trigger past half way  9\n"
                         "  X / square, B / circle                  Space\n"
                         "  d-pad, or the left stick past half way  1 and 0\n"
                         "  back / select (pressed and let go)      Escape\n"
                         "  Y / triangle                            F11\n"
                         "  start (pressed and let go)              Pause\n"
                         "  start and back held together            F12\n";

// AnswerOptions leaves the position at the end, so the file is rewound before being read. The file
// is closed here, which also removes a tmpfile, so the caller must not use it afterwards.
std::string ReadBack(FILE* file)
{
    std::string text;
    std::rewind(file);
    int c;
    while ((c = std::fgetc(file)) != EOF)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

// windowed and dataFolder are checked only for OPTIONS_RUN; out and err only for the answers.
struct OptionCase {
    std::vector<const char*> args;  // after the program's name
    int action;
    int exitCode;  // of the answer; -1 when the game starts
    int windowed;
    const char* dataFolder;
    std::string out;
    std::string err;
};

TEST(Options, EveryOptionAndABadLine)
{
    // Built from VB_VERSION, so the expected line follows the version the build was given.
    const std::string version = std::string("vollenbrak3d ") + VB_VERSION + "\n";
    const OptionCase cases[] = {
        {{}, OPTIONS_RUN, -1, 0, nullptr, "", ""},
        {{"-h"}, OPTIONS_HELP, 0, 0, nullptr, HELP, ""},
        {{"--help"}, OPTIONS_HELP, 0, 0, nullptr, HELP, ""},
        {{"-v"}, OPTIONS_VERSION, 0, 0, nullptr, version, ""},
        {{"--version"}, OPTIONS_VERSION, 0, 0, nullptr, version, ""},
        {{"-w"}, OPTIONS_RUN, -1, 1, nullptr, "", ""},
        {{"--window"}, OPTIONS_RUN, -1, 1, nullptr, "", ""},
        {{"-f"}, OPTIONS_RUN, -1, 0, nullptr, "", ""},
        {{"--fullscreen"}, OPTIONS_RUN, -1, 0, nullptr, "", ""},
        {{"-w", "-f"}, OPTIONS_RUN, -1, 0, nullptr, "", ""},
        {{"-f", "--window"}, OPTIONS_RUN, -1, 1, nullptr, "", ""},
        {{"--data", "/srv/data"}, OPTIONS_RUN, -1, 0, "/srv/data", "", ""},
        {{"--data=my data", "-w"}, OPTIONS_RUN, -1, 1, "my data", "", ""},
        {{"--data", "a", "--data", "b"}, OPTIONS_RUN, -1, 0, "b", "", ""},
        {{"-w", "-h", "-x"}, OPTIONS_HELP, 0, 0, nullptr, HELP, ""},
        {{"-x"}, OPTIONS_BAD, 2, 0, nullptr, "", std::string("vollenbrak3d: unknown option: -x\n") + USAGE},
        {{"-x", "-h"}, OPTIONS_BAD, 2, 0, nullptr, "", std::string("vollenbrak3d: unknown option: -x\n") + USAGE},
        {{"-wf"}, OPTIONS_BAD, 2, 0, nullptr, "", std::string("vollenbrak3d: unknown option: -wf\n") + USAGE},
        {{"--windowed"},
         OPTIONS_BAD,
         2,
         0,
         nullptr,
         "",
         std::string("vollenbrak3d: unknown option: --windowed\n") + USAGE},
        {{"--help=x"}, OPTIONS_BAD, 2, 0, nullptr, "", std::string("vollenbrak3d: unknown option: --help=x\n") + USAGE},
        {{"-w", "--data"},
         OPTIONS_BAD,
         2,
         0,
         nullptr,
         "",
         std::string("vollenbrak3d: missing argument: --data\n") + USAGE},
        {{"--data="}, OPTIONS_BAD, 2, 0, nullptr, "", std::string("vollenbrak3d: empty argument: --data\n") + USAGE},
        {{"--data", ""}, OPTIONS_BAD, 2, 0, nullptr, "", std::string("vollenbrak3d: empty argument: --data\n") + USAGE},
        {{"saves"}, OPTIONS_BAD, 2, 0, nullptr, "", std::string("vollenbrak3d: unexpected argument: saves\n") + USAGE},
        {{"-"}, OPTIONS_BAD, 2, 0, nullptr, "", std::string("vollenbrak3d: unknown option: -\n") + USAGE},
    };
    for (const OptionCase& c : cases) {
        // argv[0] is the program's name and counts in argc, as in a real start.
        std::vector<const char*> argv = {"vollenbrak3d"};
        std::string line;
        for (const char* arg : c.args) {
            argv.push_back(arg);
            line += std::string(" ") + arg;
        }
        SCOPED_TRACE("vollenbrak3d" + line);
        Options options;
        // Starts at 7, so a row expecting 0 shows that ParseOptions sets windowed itself rather
        // than keeping the caller's value.
        options.windowed = 7;
        int action = ParseOptions(static_cast<int>(argv.size()), argv.data(), &options);
        // A wrong action makes the other checks meaningless, so it ends the test.
        ASSERT_EQ(action, c.action);
        // A run prints nothing, so only the parsed fields are compared, and AnswerOptions is not
        // called.
        if (action == OPTIONS_RUN) {
            EXPECT_EQ(options.windowed, c.windowed);
            EXPECT_STREQ(options.dataFolder, c.dataFolder);
            continue;
        }
        // Temporary files stand in for stdout and stderr so that what AnswerOptions prints can be
        // read back.
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        ASSERT_TRUE(out && err);
        EXPECT_EQ(AnswerOptions(action, &options, out, err), c.exitCode);
        EXPECT_EQ(ReadBack(out), c.out);
        EXPECT_EQ(ReadBack(err), c.err);
    }
}

TEST(Options, OneDemoAtATime)
{
    // When two demo options are given, the line is bad, but the first one stays in demoMode and
    // demoFile. faultWhat names the conflict. A --timedemo without a file leaves the demo off with
    // "missing argument".
    struct Case {
        std::vector<const char*> args;
        int action;
        int demoMode;
        const char* demoFile;
        const char* fault;
    } cases[] = {
        {{}, OPTIONS_RUN, DEMO_OFF, nullptr, nullptr},
        {{"--record", "run.demo"}, OPTIONS_RUN, DEMO_RECORD, "run.demo", nullptr},
        {{"--play=zone 10.demo"}, OPTIONS_RUN, DEMO_PLAY, "zone 10.demo", nullptr},
        {{"-w", "--timedemo", "t.demo"}, OPTIONS_RUN, DEMO_TIMEDEMO, "t.demo", nullptr},
        {{"--play", "a", "--record", "b"}, OPTIONS_BAD, DEMO_PLAY, "a", "only one of --record, --play and --timedemo"},
        {{"--timedemo"}, OPTIONS_BAD, DEMO_OFF, nullptr, "missing argument"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"vollenbrak3d"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Options options;
        ASSERT_EQ(ParseOptions(static_cast<int>(argv.size()), argv.data(), &options), c.action);
        EXPECT_EQ(options.demoMode, c.demoMode);
        EXPECT_STREQ(options.demoFile, c.demoFile);
        // EXPECT_STREQ treats two null pointers as equal, so the rows without a fault expect
        // faultWhat to stay null.
        EXPECT_STREQ(options.faultWhat, c.fault);
    }
}

// The data folder comes from --data, else from VOLLENBRAK3D_DATA, else from the lookup; -w asks for a window.
struct ApplyCase {
    const char* name;
    // A null option means no --data.
    const char* option;       // --data, under the temporary root
    const char* environment;  // VOLLENBRAK3D_DATA, under the root; "" for empty; none for unset
    int windowed;
    const char* working;  // the working folder afterwards, under the root
};

TEST(Options, AppliedBeforeTheStart)
{
    WorkingFolder root;
    // Each of the three folders holds a whole data set, so only the order of the choices decides
    // which is entered.
    for (const char* folder : {"work", "optioned", "environment"}) {
        std::filesystem::create_directory(root.path() + "/" + folder);
        std::filesystem::current_path(root.path() + "/" + folder);
        WriteDataSet();
    }
    const ApplyCase cases[] = {
        {"neither: the working folder", nullptr, nullptr, 0, "work"},
        {"the environment alone", nullptr, "environment", 1, "environment"},
        {"the option wins over the environment", "optioned", "environment", 0, "optioned"},
        {"an empty environment variable counts as unset", nullptr, "", 1, "work"},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The doubles and the failure are reset per row, so the calls counted and the failure line
        // checked belong to this row alone.
        dbl::ResetCore();
        dbl::ResetShellDouble();
        ClearFailure();
        std::filesystem::current_path(root.path() + "/work");
        // Absolute under the root, so the result does not depend on the working folder.
        std::string option = c.option ? root.path() + "/" + c.option : "";
        // An empty variable stays empty rather than becoming the root, to check that it counts as
        // unset.
        std::string environment = c.environment && c.environment[0] ? root.path() + "/" + c.environment : "";
        SetVariable("VOLLENBRAK3D_DATA", c.environment ? environment.c_str() : nullptr);
        Options options = {c.windowed, c.option ? option.c_str() : nullptr, nullptr, nullptr};
        // Zeroed, so the check below shows that ApplyOptions sets the three flags of an ordinary
        // run itself.
        RunMode mode{};
        EXPECT_EQ(ApplyOptions(&options, &mode), 0);
        EXPECT_STREQ(FailureLine(), "");
        EXPECT_TRUE(mode.seedFromClock && mode.saveDataFiles && mode.framePacing);  // no demo: an ordinary run
        // There is exactly one SetWindowed call, carrying the option's value whether it is 0 or 1.
        EXPECT_EQ(dbl::CallsStartingWith("SetWindowed"),
                  std::vector<std::string>{"SetWindowed " + std::to_string(c.windowed)});
        // The folder where the data set was found is the one entered.
        EXPECT_EQ(std::filesystem::current_path(), root.path() + "/" + c.working);
    }
    // Unset and cleared so that later tests see neither the variable nor a save folder.
    SetVariable("VOLLENBRAK3D_DATA", nullptr);
    saveFolder.clear();
}

// --controls reads controls.txt from beside the saves of the data set it finds, and writes the controls in force.
TEST(Options, ControlsShowsTheBindingsInForce)
{
    WorkingFolder root;
    std::filesystem::create_directory(root.path() + "/data");
    std::filesystem::current_path(root.path() + "/data");
    WriteDataSet();
    const std::string text = "accelerate = Up, W\nfire Space\n";
    WriteFile("controls.txt", std::vector<uint8_t>(text.begin(), text.end()));
    // The root holds no data set, so the row without --data cannot find one.
    std::filesystem::current_path(root.path());
    struct Case {
        std::vector<const char*> args;
        int exitCode;
        std::string outStart;
        std::string err;
    };
    const std::string data = root.path() + "/data";
    // make_preferred gives the platform's separators, as the program prints the file's path.
    const std::string file = (std::filesystem::path(data) / "controls.txt").make_preferred().string();
    const Case cases[] = {
        {{"--controls", "--data", data.c_str()},
         0,
         "# The controls in force; their file: " + file + "\n# ",
         "vollenbrak3d: cannot read controls: controls.txt: line 2: missing \"=\"\n"},
        {{"--controls"}, 1, "", ""},  // no data set here
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"vollenbrak3d"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // The two rows differ in their number of arguments, which is enough to tell them apart.
        SCOPED_TRACE(argv.size());
        ClearFailure();
        std::filesystem::current_path(root.path());
        Options options;
        // Parsing only asks for the controls; the data set is looked for when AnswerOptions runs.
        ASSERT_EQ(ParseOptions(static_cast<int>(argv.size()), argv.data(), &options), OPTIONS_CONTROLS);
        FILE* out = std::tmpfile();
        FILE* err = std::tmpfile();
        ASSERT_TRUE(out && err);
        EXPECT_EQ(AnswerOptions(OPTIONS_CONTROLS, &options, out, err), c.exitCode);
        const std::string shown = ReadBack(out);
        const std::string said = ReadBack(err);
        // Only the header is compared exactly, since the rest lists every action's bindings.
        EXPECT_EQ(shown.substr(0, c.outStart.size()), c.outStart);
        if (c.exitCode == 0) {
            EXPECT_EQ(said, c.err);
            // accelerate takes the file's Up, W. The faulty fire line is not applied, so fire
            // shows Space with the two pad buttons.
            EXPECT_NE(shown.find("\naccelerate = Up, W\nfire = Space, pad:west, pad:east\n"), std::string::npos)
                << shown;
        } else {
            // rfind at position 0 is a starts-with test: the failure begins with the lookup's
            // message, whatever folders it then names.
            EXPECT_EQ(said.rfind("vollenbrak3d: cannot find the data set: ", 0), 0u) << said;
        }
    }
    // Finding the data set may set the global save folder; it is cleared for the tests that
    // follow.
    saveFolder.clear();
}

}  // namespace
