// Writes the committed demos: scripted riders play from fixed seeds, best scores and light settings through the real
// screen routines and the real data set, and each pass's input is recorded as the game records a demo.
//   make_demo <folder to write the demos into>   the demos of demos/, printing each one's end state
//   make_demo --replay <demo file>                the replay test's two games (tests/game/replay.demo)
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/frame.h"
#include "game/world.h"
#include "input/input.h"
#include "shell/data.h"
#include "shell/demo.h"
#include "tests/game/autopilot.h"
#include "tests/game/session.h"

namespace {

struct Script {
    const char* file;
    uint32_t seed;
    RunStart start;
    bool (*play)(Session& session, std::vector<InputFrame>* frames);
};

auto never = [] { return false; };

void Quit(Session& session, std::vector<InputFrame>* frames)
{
    RunUntil(
        session, frames, [] { return KeysDown({DIK_F12}); }, never, 3);
}

// The easy game with the keyboard, hunting until its third zone begins.
bool EasyTwoZones(Session& session, std::vector<InputFrame>* frames)
{
    Autopilot pilot;
    RunUntil(session, frames, Idle, never, 40);
    RunUntil(
        session, frames, [] { return KeysDown({DIK_9}); }, never, 2);
    const bool ok = RunUntil(
        session, frames, [&] { return pilot.Hunt(); }, [] { return zone == 3; }, 12000);
    RunUntil(
        session, frames, [&] { return pilot.Hunt(); }, never, 45);
    Quit(session, frames);
    return ok;
}

// The hard game with the keyboard: straight into a tree, then hunting on.
bool HardCrash(Session& session, std::vector<InputFrame>* frames)
{
    Autopilot pilot;
    const SessionEvents& events = session.events();
    RunUntil(session, frames, Idle, never, 40);
    RunUntil(
        session, frames, [] { return KeysDown({DIK_SPACE}); }, never, 2);
    const bool ok = RunUntil(
        session, frames, [&] { return pilot.RamTree(); }, [&] { return events.crashes == 1; }, 3000);
    RunUntil(session, frames, Idle, never, 35);
    RunUntil(
        session, frames, [&] { return pilot.Hunt(); }, never, 300);
    Quit(session, frames);
    return ok;
}

// The easy game with the mouse, until an enemy is shot.
bool MouseGame(Session& session, std::vector<InputFrame>* frames)
{
    Autopilot pilot;
    const SessionEvents& events = session.events();
    RunUntil(session, frames, Idle, never, 30);
    RunUntil(
        session, frames, [] { return ButtonsDown(1); }, never, 2);
    const bool ok = RunUntil(
        session, frames, [&] { return pilot.Hunt(); },
        [&] { return events.enemiesShot[1] + events.enemiesShot[2] >= 1; }, 6000);
    RunUntil(
        session, frames, [&] { return pilot.Hunt(); }, never, 60);
    Quit(session, frames);
    return ok;
}

// The replay test's recording: the easy game with the keyboard (clear a zone, step the light once, crash, hunt, crash
// to the end), then the hard game with the mouse (into its second zone for the bonus, then Escape).
bool ReplayGames(Session& session, std::vector<InputFrame>* frames)
{
    Autopilot pilot;
    const SessionEvents& events = session.events();
    auto hunt = [&] { return pilot.Hunt(); };
    auto ram = [&] { return pilot.RamTree(); };
    bool ok = true;
    RunUntil(session, frames, Idle, never, 40);
    RunUntil(
        session, frames, [] { return KeysDown({DIK_9}); }, never, 2);
    ok = ok && RunUntil(
                   session, frames, hunt, [] { return zone == 2; }, 6000);
    RunUntil(session, frames, hunt, never, 60);
    RunUntil(
        session, frames,
        [] {
            return KeysDown({DIK_9, DIK_F11});
        },
        never, 3);
    ok = ok && RunUntil(
                   session, frames, ram, [&] { return events.crashes == 1; }, 3000);
    RunUntil(session, frames, Idle, never, 35);
    RunUntil(session, frames, hunt, never, 150);
    ok = ok && RunUntil(
                   session, frames, ram, [&] { return events.gamesOver == 1; }, 6000);

    RunUntil(session, frames, Idle, never, 40);
    RunUntil(
        session, frames, [] { return ButtonsDown(2); }, never, 2);
    ok = ok && RunUntil(
                   session, frames, hunt, [] { return zone == 11; }, 6000);
    RunUntil(session, frames, hunt, never, 60);
    RunUntil(
        session, frames, [] { return KeysDown({DIK_ESCAPE}); }, never, 2);
    RunUntil(session, frames, Idle, never, 20);
    return ok;
}

const Script replay = {"replay.demo", 12, DEFAULT_START, ReplayGames};

const Script scripts[] = {
    {"easy-two-zones.demo", 1101, DEFAULT_START, EasyTwoZones},
    {"zone10.demo", 2202, DEFAULT_START, HardCrash},
    // A player's best score and one step of F11: the start a demo carries, whatever the playing machine holds.
    {"mouse.demo", 3303, {250, 0.2f, 30.0f}, MouseGame},
};

// Plays the script, then plays its passes again recorded as the game records a demo, into path. Returns the line
// that the recording ends with, or an empty string after saying what failed.
std::string Record(const Script& script, const std::string& path, const char* here)
{
    // Each session starts from the script's best score and light instead of its (empty) folder's files.
    runMode.startFromFiles = 0;
    runMode.start = script.start;
    std::vector<InputFrame> frames;
    {
        Session session(script.seed);
        if (!script.play(session, &frames)) {
            std::fprintf(stderr, "%s: the scripted rider did not reach its milestone\n", script.file);
            return "";
        }
    }
    std::remove(path.c_str());
    if (chdir(VB_DATA_DIR) != 0 || OpenDemo(DEMO_RECORD, path.c_str()) != 0 || chdir(here) != 0) {
        std::fprintf(stderr, "%s: cannot record\n", script.file);
        return "";
    }
    Session session(script.seed);
    for (const InputFrame& input : frames) {
        DemoPassBegins();
        const bool going = session.Frame(input);
        DemoPassEnds();
        if (!going)
            break;
    }
    runMode.seed = script.seed;
    if (CloseDemo() != 0) {
        std::fprintf(stderr, "%s: cannot write\n", script.file);
        return "";
    }
    return DemoLine();
}

}  // namespace

int main(int argc, char** argv)
{
    const bool replayOnly = argc == 3 && std::string(argv[1]) == "--replay";
    if (argc != 2 && !replayOnly) {
        std::fprintf(stderr, "usage: %s <folder to write the demos into>\n       %s --replay <demo file>\n", argv[0],
                     argv[0]);
        return 2;
    }
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here))
        return 1;
    const char* const target = argv[argc - 1];
    const std::string path = target[0] == '/' ? target : std::string(here) + "/" + target;
    if (replayOnly)
        return Record(replay, path, here).empty() ? 1 : 0;
    for (const Script& script : scripts) {
        const std::string line = Record(script, path + "/" + script.file, here);
        if (line.empty())
            return 1;
        std::printf("%s %s\n", script.file, line.substr(line.find("; ") + 2).c_str());
    }
    return 0;
}
