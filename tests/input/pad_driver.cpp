// A virtual gamepad for the real program, linked in with --wrap=PlatReadGamepads: it attaches one of SDL's virtual
// game controllers at the game's first pad read and, before each read, applies the next line of a command file that
// the test appends to as it goes (VB_PAD_COMMANDS names it):
//   press <button> | release <button>   SDL's names: a, b, x, y, back, start, dpleft, ...
//   axis <axis> <value>                 SDL's names: leftx, lefty, righttrigger, ...; -32768..32767
//   polls <n>                           n more reads with the pad as it is
// One line per read, so a press and its release are seen by two reads. After each read the count of lines applied
// is written to <file>.applied, for the test to wait on.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/input.h"
#include "tests/platform/sdl/virtual_pad.h"

extern "C" int __real__Z16PlatReadGamepadsP15PlatInputSystemP11PlatGamepadi(PlatInputSystem* system, PlatGamepad* pads,
                                                                            int capacity);

namespace {

SDL_Joystick* pad;
std::string commandFile;
std::streamoff readUpTo;  // the bytes of the command file taken so far
int applied;
int pollsLeft;

void Attach()
{
    pad = AttachVirtualPad();
    if (!pad) {
        std::fprintf(stderr, "pad driver: no virtual pad: %s\n", SDL_GetError());
        std::exit(3);
    }
}

// The next whole line of the command file, if one has been written.
bool NextLine(std::string* line)
{
    std::ifstream in(commandFile, std::ios::binary);
    if (!in || !in.seekg(readUpTo))
        return false;
    if (!std::getline(in, *line) || in.eof())
        return false;  // nothing, or a line still being written
    readUpTo = in.tellg();
    return true;
}

void Apply(const std::string& line)
{
    std::istringstream words(line);
    std::string verb, name;
    long value = 0;
    words >> verb >> name >> value;
    bool known = true;
    if (verb == "press" || verb == "release") {
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
        known = button != SDL_CONTROLLER_BUTTON_INVALID;
        if (known)
            SDL_JoystickSetVirtualButton(pad, button, verb == "press" ? SDL_PRESSED : SDL_RELEASED);
    } else if (verb == "axis") {
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
        words.clear();
        words.str(line);
        words >> verb >> name >> value;
        known = axis != SDL_CONTROLLER_AXIS_INVALID && !words.fail();
        if (known)
            SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value));
    } else if (verb == "polls") {
        pollsLeft = std::atoi(name.c_str());
    } else {
        known = false;
    }
    if (!known) {
        std::fprintf(stderr, "pad driver: cannot read \"%s\"\n", line.c_str());
        std::exit(3);
    }
}

}  // namespace

extern "C" int __wrap__Z16PlatReadGamepadsP15PlatInputSystemP11PlatGamepadi(PlatInputSystem* system, PlatGamepad* pads,
                                                                            int capacity)
{
    if (!pad) {
        const char* file = std::getenv("VB_PAD_COMMANDS");
        commandFile = file ? file : "";
        Attach();
    }
    std::string line;
    if (pollsLeft > 0) {
        --pollsLeft;
    } else if (NextLine(&line)) {
        Apply(line);
        ++applied;
        std::ofstream((commandFile + ".applied").c_str(), std::ios::trunc) << applied << "\n";
    }
    return __real__Z16PlatReadGamepadsP15PlatInputSystemP11PlatGamepadi(system, pads, capacity);
}
