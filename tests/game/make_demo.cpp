// Writes the committed demos: scripted riders play from fixed seeds, best scores and light settings through the real
// screen routines and the real data set, and each pass's input is recorded as the game records a demo. Prints each
// demo's end state.
//   make_demo <folder to write the demos into>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "autopilot.h"
#include "game/frame.h"
#include "game/world.h"
#include "input/input.h"
#include "session.h"
#include "shell/data.h"
#include "shell/demo.h"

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
    RunUntil(session, frames, [] { return KeysDown({DIK_F12}); }, never, 3);
}

// The easy game with the keyboard, hunting until its third zone begins.
bool EasyTwoZones(Session& session, std::vector<InputFrame>* frames)
{
    Autopilot pilot;
    RunUntil(session, frames, Idle, never, 40);
    RunUntil(session, frames, [] { return KeysDown({DIK_9}); }, never, 2);
    const bool ok = RunUntil(session, frames, [&] { return pilot.Hunt(); }, [] { return zone == 3; }, 12000);
    RunUntil(session, frames, [&] { return pilot.Hunt(); }, never, 45);
    Quit(session, frames);
    return ok;
}

// The hard game with the keyboard: straight into a tree, then hunting on.
bool HardCrash(Session& session, std::vector<InputFrame>* frames)
{
    Autopilot pilot;
    const SessionEvents& events = session.events();
    RunUntil(session, frames, Idle, never, 40);
    RunUntil(session, frames, [] { return KeysDown({DIK_SPACE}); }, never, 2);
    const bool ok =
        RunUntil(session, frames, [&] { return pilot.RamTree(); }, [&] { return events.crashes == 1; }, 3000);
    RunUntil(session, frames, Idle, never, 35);
    RunUntil(session, frames, [&] { return pilot.Hunt(); }, never, 300);
    Quit(session, frames);
    return ok;
}

// The easy game with the mouse, until an enemy is shot.
bool MouseGame(Session& session, std::vector<InputFrame>* frames)
{
    Autopilot pilot;
    const SessionEvents& events = session.events();
    RunUntil(session, frames, Idle, never, 30);
    RunUntil(session, frames, [] { return ButtonsDown(1); }, never, 2);
    const bool ok = RunUntil(session, frames, [&] { return pilot.Hunt(); },
                             [&] { return events.enemiesShot[1] + events.enemiesShot[2] >= 1; }, 6000);
    RunUntil(session, frames, [&] { return pilot.Hunt(); }, never, 60);
    Quit(session, frames);
    return ok;
}

const Script scripts[] = {
    {"easy-two-zones.demo", 1101, DEFAULT_START, EasyTwoZones},
    {"zone10.demo", 2202, DEFAULT_START, HardCrash},
    // A player's best score and one step of F11: the start a demo carries, whatever the playing machine holds.
    {"mouse.demo", 3303, {250, 0.2f, 30.0f}, MouseGame},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder to write the demos into>\n", argv[0]);
        return 2;
    }
    char here[PATH_MAX];
    if (!getcwd(here, sizeof here)) return 1;
    const std::string folder = argv[1][0] == '/' ? argv[1] : std::string(here) + "/" + argv[1];
    for (const Script& script : scripts) {
        // Each session starts from the script's best score and light instead of its (empty) folder's files.
        runMode.startFromFiles = 0;
        runMode.start = script.start;
        std::vector<InputFrame> frames;
        {
            Session session(script.seed);
            if (!script.play(session, &frames)) {
                std::fprintf(stderr, "%s: the scripted rider did not reach its milestone\n", script.file);
                return 1;
            }
        }
        // The same passes again, recorded as the game records them.
        const std::string path = folder + "/" + script.file;
        std::remove(path.c_str());
        if (chdir(VB_DATA_DIR) != 0 || OpenDemo(DEMO_RECORD, path.c_str()) != 0 || chdir(here) != 0) {
            std::fprintf(stderr, "%s: cannot record\n", script.file);
            return 1;
        }
        {
            Session session(script.seed);
            for (const InputFrame& input : frames) {
                DemoPassBegins();
                const bool going = session.Frame(input);
                DemoPassEnds();
                if (!going) break;
            }
            runMode.seed = script.seed;
            if (CloseDemo() != 0) {
                std::fprintf(stderr, "%s: cannot write\n", script.file);
                return 1;
            }
            const std::string line = DemoLine();
            std::printf("%s %s\n", script.file, line.substr(line.find("; ") + 2).c_str());
        }
    }
    return 0;
}
