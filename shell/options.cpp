// The command line: a table of the options, the parser, the usage, help and version answers, and applying them.
#include "shell/options.h"

#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <string>
#include <system_error>

#include "input/controls.h"
#include "platform/failure.h"
#include "shell/demo.h"
#include "shell/display.h"
#include "shell/folders.h"

namespace {

// Tags each row of OPTIONS, so the switch in ParseOptions acts on a row rather than on its name.
enum OptionId {
    OPTION_HELP,
    OPTION_VERSION,
    OPTION_WINDOW,
    OPTION_FULLSCREEN,
    OPTION_DATA,
    OPTION_RECORD,
    OPTION_PLAY,
    OPTION_TIMEDEMO,
    OPTION_CONTROLS
};

// One row of the table that both FindOption and PrintUsage walk.
struct OptionRow {
    OptionId id;
    const char* shortName;  // none for a long option alone
    const char* longName;
    const char* argument;  // the name of its argument in the usage; none when it takes none
    const char* help;
};

// Every option, in the order of the usage.
const OptionRow OPTIONS[] = {
    {OPTION_HELP, "-h", "--help", nullptr, "show this help and exit"},
    {OPTION_VERSION, "-v", "--version", nullptr, "show the version and exit"},
    {OPTION_WINDOW, "-w", "--window", nullptr, "play in a 640x480 window that can be resized"},
    {OPTION_FULLSCREEN, "-f", "--fullscreen", nullptr, "play full screen (the default)"},
    {OPTION_DATA, nullptr, "--data", "DIR", "read the data set from DIR (also VOLLENBRAK3D_DATA)"},
    {OPTION_RECORD, nullptr, "--record", "FILE", "play, and record the whole run as a demo in FILE"},
    {OPTION_PLAY, nullptr, "--play", "FILE", "play the demo in FILE back at the game's pace"},
    {OPTION_TIMEDEMO, nullptr, "--timedemo", "FILE", "play the demo in FILE back as fast as it draws, and time it"},
    {OPTION_CONTROLS, nullptr, "--controls", nullptr, "show the controls in force, as controls.txt writes them"},
};

// The environment variable that names the data folder when --data does not.
const char* const DATA_VARIABLE = "VOLLENBRAK3D_DATA";

// The row an argument names, and where its argument starts when given as "--name=value".
const OptionRow* FindOption(const char* arg, const char** inlineValue)
{
    *inlineValue = nullptr;
    // Rows are tried in table order. An exact short or long name matches any row, while
    // "--name=value" matches only a row that takes an argument, so "--window=1" is refused.
    for (const OptionRow& row : OPTIONS) {
        if ((row.shortName && std::strcmp(arg, row.shortName) == 0) || std::strcmp(arg, row.longName) == 0)
            return &row;
        // The '=' test after the prefix keeps "--datafoo" from matching "--data".
        size_t length = std::strlen(row.longName);
        if (row.argument && std::strncmp(arg, row.longName, length) == 0 && arg[length] == '=') {
            *inlineValue = arg + length + 1;
            return &row;
        }
    }
    // Null makes ParseOptions report an unknown option or an unexpected argument.
    return nullptr;
}

// Stores the pointers to the argument and to the problem for AnswerOptions, and returns
// OPTIONS_BAD so the caller can return it directly.
int Fault(Options* options, const char* arg, const char* what)
{
    options->fault = arg;
    options->faultWhat = what;
    return OPTIONS_BAD;
}

void PrintUsage(FILE* to)
{
    std::fputs("Usage: vollenbrak3d [OPTION]...\nRide a motorbike through a dark forest and shoot the enemy bikes.\n\n",
               to);
    for (const OptionRow& row : OPTIONS) {
        char names[40];
        // A row with no short name is padded by four spaces so the long names line up, as in "-h,
        // --help" and "    --data DIR"; the longest entry, "    --timedemo FILE", fits the
        // 20-column field.
        std::snprintf(names, sizeof names, "%s%s%s%s%s", row.shortName ? row.shortName : "  ",
                      row.shortName ? ", " : "  ", row.longName, row.argument ? " " : "",
                      row.argument ? row.argument : "");
        std::fprintf(to, "  %-20s %s\n", names, row.help);
    }
    std::fputs(
        "\nKeys and gamepad buttons of your choosing go in controls.txt, beside the saves: one line per\n"
        "action, \"accelerate = 9, Up, pad:south\". --controls shows the file of the controls in force.\n",
        to);
}

// The data folder that --data or the environment names; none for the usual search.
const char* RequestedDataFolder(const Options* options)
{
    // --data comes before the environment. An empty VOLLENBRAK3D_DATA counts as unset, and an
    // empty --data never gets here because ParseOptions refuses it.
    const char* dataFolder = options->dataFolder ? options->dataFolder : std::getenv(DATA_VARIABLE);
    return dataFolder && dataFolder[0] != '\0' ? dataFolder : nullptr;
}

// The controls in force: the player's controls.txt read as at start-up, then written out whole, so that a player can
// start a file of their own from it.
int PrintControls(const Options* options, FILE* out, FILE* err)
{
    // SavePath depends on the saveFolder chosen here, so the folders are set up first; a failure
    // prints its recorded line.
    if (SetUpFolders(RequestedDataFolder(options)) != 0) {
        std::fprintf(err, "%s\n", FailureLine());
        return 1;
    }
    const std::string path = SavePath(CONTROLS_FILE);
    // Problems in the player's file are reported on err while the bindings are loaded; whatever
    // results is written out below.
    LoadControls(path.c_str(), err);
    std::error_code error;
    // The file's absolute path tells the player where it lives; if that cannot be formed, the
    // relative path is printed instead.
    const std::filesystem::path where = std::filesystem::absolute(path, error);
    std::fprintf(out, "# The controls in force; their file: %s\n%s", error ? path.c_str() : where.string().c_str(),
                 WriteBindings(bindings).c_str());
    return 0;
}

// The controls, after the options in the help: players look for them there.
const char* const CONTROLS =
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

}  // namespace

// Reads from argv[1] on. The first bad argument stops the parse, and -h or -v returns at once,
// ignoring what follows. A later -w or -f overrides an earlier one, and a repeated --data keeps
// the last.
int ParseOptions(int argc, const char* const argv[], Options* options)
{
    *options = Options{};
    for (int i = 1; i < argc; ++i) {
        const char* value;
        const OptionRow* row = FindOption(argv[i], &value);
        if (!row)
            return Fault(options, argv[i], argv[i][0] == '-' ? "unknown option" : "unexpected argument");
        // Without "=value", the next argument is taken whole even when it starts with '-':
        // "--record -w" records into a file named "-w".
        if (row->argument && !value) {
            if (i + 1 >= argc)
                return Fault(options, argv[i], "missing argument");
            value = argv[++i];
        }
        // "--data=" and an empty next argument are both reported under the long name.
        if (row->argument && value[0] == '\0')
            return Fault(options, row->longName, "empty argument");
        switch (row->id) {
            case OPTION_HELP:
                return OPTIONS_HELP;
            case OPTION_VERSION:
                return OPTIONS_VERSION;
            case OPTION_WINDOW:
                options->windowed = 1;
                break;
            case OPTION_FULLSCREEN:
                options->windowed = 0;
                break;
            case OPTION_DATA:
                options->dataFolder = value;
                break;
            case OPTION_RECORD:
            case OPTION_PLAY:
            case OPTION_TIMEDEMO:
                // Any second demo option is refused, even a repeat of the same one.
                if (options->demoMode != DEMO_OFF)
                    return Fault(options, argv[i], "only one of --record, --play and --timedemo");
                options->demoMode = row->id == OPTION_RECORD ? DEMO_RECORD
                                    : row->id == OPTION_PLAY ? DEMO_PLAY
                                                             : DEMO_TIMEDEMO;
                options->demoFile = value;
                break;
            case OPTION_CONTROLS:
                options->showControls = 1;
                break;
        }
    }
    // --controls takes effect only once the whole line has parsed, so a later bad argument still
    // faults.
    return options->showControls ? OPTIONS_CONTROLS : OPTIONS_RUN;
}

// Returns the exit code: 0 for help and version, PrintControls' result for --controls, 2 for a bad
// line.
int AnswerOptions(int action, const Options* options, FILE* out, FILE* err)
{
    switch (action) {
        case OPTIONS_HELP:
            PrintUsage(out);
            std::fputs(CONTROLS, out);
            return 0;
        case OPTIONS_VERSION:
            std::fputs("vollenbrak3d " VB_VERSION "\n", out);
            return 0;
        case OPTIONS_CONTROLS:
            return PrintControls(options, out, err);
        // OPTIONS_BAD lands here, with the problem, the argument and the usage on err.
        default:
            std::fprintf(err, "vollenbrak3d: %s: %s\n", options->faultWhat, options->fault);
            PrintUsage(err);
            return 2;
    }
}

// Returns 0, or 1 with the failure recorded. A recording leaves the mode ORDINARY_RUN.
int ApplyOptions(const Options* options, RunMode* mode)
{
    *mode = ORDINARY_RUN;
    SetWindowedDisplay(options->windowed);
    const char* dataFolder = RequestedDataFolder(options);
    // The demo is named from where the game was started, before it moves into the data folder.
    std::string demoPath;
    if (options->demoMode != DEMO_OFF) {
        std::error_code error;
        // SetUpFolders may change the working folder, so a relative demo path is resolved first,
        // against the folder the game started in.
        demoPath = std::filesystem::absolute(options->demoFile, error).string();
        if (error) {
            RecordFailure("cannot find the demo", options->demoFile, error.message().c_str());
            return 1;
        }
    }
    if (SetUpFolders(dataFolder) != 0)
        return 1;
    if (options->demoMode == DEMO_OFF)
        return 0;
    if (OpenDemo(options->demoMode, demoPath.c_str()) != 0)
        return 1;
    // A playback takes its seed and start from the recording and saves no data files. Only --play
    // paces frames; --timedemo runs as fast as it draws.
    if (options->demoMode != DEMO_RECORD) {
        mode->seed = demo.recording.seed;
        mode->seedFromClock = 0;
        mode->start = demo.recording.start;
        mode->startFromFiles = 0;
        mode->saveDataFiles = 0;
        mode->framePacing = options->demoMode == DEMO_PLAY;
    }
    return 0;
}
