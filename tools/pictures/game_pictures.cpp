// Pictures of a scripted game on the real SDL layer and OpenGL back end: the title screen, riding among the trees
// with both enemies ahead, the zone message while the bike coasts, and the flicker of a crash.
//
// Run it in a copy of the run folder, under an X server (ImageMagick's import takes the pictures):
//     xvfb-run -a -s "-screen 0 640x480x24 -noreset" game_pictures <picture folder>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/crash.h"
#include "game/frame.h"
#include "game/random.h"
#include "game/title.h"
#include "game/world.h"
#include "input/input.h"
#include "shell/app.h"
#include "shell/data.h"
#include "tests/game/autopilot.h"
#include "tests/game/real_game.h"

namespace {

std::string folder;

bool Snap(const char* name)
{
    const std::string command = "import -window root '" + folder + "/" + name + ".png'";
    const bool taken = std::system(command.c_str()) == 0;
    std::printf("%s %s\n", taken ? "took" : "could not take", name);
    return taken;
}

void Hold(const InputFrame& input)
{
    std::memset(scriptedKeys, 0, sizeof scriptedKeys);
    for (int key : input.keys)
        scriptedKeys[key & 0xFF] = 0x80;
}

// The distance of the nearest live enemy within 20 degrees of the player's facing; far when there is none.
float NearestEnemyAhead()
{
    float nearest = 1e9f;
    for (int slot = 1; slot <= 2; ++slot) {
        const Instance& body = bikes[slot].instance;
        if (!body.model)
            continue;
        const float dx = body.pos.x - player->pos.x, dz = body.pos.z - player->pos.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if ((dx * player->dir.x + dz * player->dir.z) > 0.94f * d && d < nearest)
            nearest = d;
    }
    return nearest;
}

// One pass of the frame loop.
void Pass()
{
    screenRoutine();
    TakeOneMessage();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <picture folder>\n", argv[0]);
        return 2;
    }
    folder = argv[1];
    if (StartRealGame() != 0) {
        std::fprintf(stderr, "the game did not start: run in a copy of the run folder, under X\n");
        return 1;
    }
    SeedRandom(7);

    screenRoutine = TitleScreen;
    for (int i = 0; i < 40; ++i)
        Pass();
    bool ok = Snap("title");

    // Space on the title screen: the hard game, among 150 trees, with the keyboard.
    Hold(KeysDown({DIK_SPACE}));
    Pass();
    Pass();
    Autopilot pilot;
    int frame = 0, coasting = 0;
    bool rode = false, zoned = false, crashed = false;
    while (screenRoutine == GameFrame && frame < 20000 && !crashed) {
        Hold(zoned ? pilot.RamTree() : pilot.Hunt());
        Pass();
        ++frame;
        // Riding: an enemy close ahead.
        if (!rode && frame > 4 && NearestEnemyAhead() < 62.0f)
            rode = Snap("riding");
        coasting = zoneClear ? coasting + 1 : 0;
        if (!zoned && coasting == 6)
            zoned = Snap("zone");
        if (zoned && player->update == CrashUpdate && crashTimer == 22)
            crashed = Snap("crash");
    }
    SaveGameData();
    FreeGameModels();
    ok = ok && rode && zoned && crashed;
    if (!ok)
        std::fprintf(stderr, "not every picture was taken\n");
    return ok ? 0 : 1;
}
