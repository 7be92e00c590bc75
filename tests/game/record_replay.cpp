// Records the replay's input: a scripted rider plays two games from the replay seed and every frame's input is
// written to the file named on the command line. The replay test then plays that file back.
#include <cstdio>
#include <cstdlib>

#include "autopilot.h"
#include "game/crash.h"
#include "game/world.h"
#include "input/input.h"
#include "session.h"
#include "shell/app.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <input file to write> [seed]\n", argv[0]);
        return 2;
    }
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : REPLAY_SEED;
    std::vector<InputFrame> frames;
    bool ok = true;
    {
        Session session(seed);
        Autopilot pilot;
        const SessionEvents& events = session.events();
        auto never = [] { return false; };
        auto hunt = [&] { return pilot.Hunt(); };
        auto ram = [&] { return pilot.RamTree(); };

        // The easy game with the keyboard: clear a zone, step the light once, crash, hunt, crash to the end.
        RunUntil(session, &frames, Idle, never, 40);
        RunUntil(session, &frames, [] { return KeysDown({DIK_9}); }, never, 2);
        ok = ok && RunUntil(session, &frames, hunt, [] { return zone == 2; }, 6000);
        RunUntil(session, &frames, hunt, never, 60);
        RunUntil(session, &frames, [] { return KeysDown({DIK_9, DIK_F11}); }, never, 3);
        ok = ok && RunUntil(session, &frames, ram, [&] { return events.crashes == 1; }, 3000);
        RunUntil(session, &frames, Idle, never, 35);
        RunUntil(session, &frames, hunt, never, 150);
        ok = ok && RunUntil(session, &frames, ram, [&] { return events.gamesOver == 1; }, 6000);

        // The hard game with the mouse: into its second zone for the bonus, then Escape.
        RunUntil(session, &frames, Idle, never, 40);
        RunUntil(session, &frames, [] { return ButtonsDown(2); }, never, 2);
        ok = ok && RunUntil(session, &frames, hunt, [] { return zone == 11; }, 6000);
        RunUntil(session, &frames, hunt, never, 60);
        RunUntil(session, &frames, [] { return KeysDown({DIK_ESCAPE}); }, never, 2);
        RunUntil(session, &frames, Idle, never, 20);
        std::fputs(session.dump().c_str(), stdout);
    }
    if (!ok) {
        std::fprintf(stderr, "the scripted rider did not reach every milestone\n");
        return 1;
    }
    if (!WriteInputFile(argv[1], frames)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%zu frames recorded\n", frames.size());
    return 0;
}
