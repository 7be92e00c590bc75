// The player's controls: the actions, the keys and pad inputs bound to them, the controls.txt reader and writer,
// and the mapping that turns the physical keys and pads of one poll into the game's keyboard snapshot.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/input.h"

// What a player can do; each action is one of the game's own keys (ACTION_KEYS).
enum ControlAction {
    ACTION_ACCELERATE,
    ACTION_FIRE,
    ACTION_LEFT,
    ACTION_RIGHT,
    ACTION_TITLE,  // back to the title screen
    ACTION_LIGHT,
    ACTION_PAUSE,
    ACTION_QUIT,
    ACTION_COUNT
};

// The game's key code for each action: 9, Space, 1, 0, Escape, F11, Pause, F12.
extern const uint8_t ACTION_KEYS[ACTION_COUNT];
// The action's name in controls.txt.
extern const char* const ACTION_NAMES[ACTION_COUNT];

// What a pad offers: its buttons (numbered as PlatGamepadButton), then the triggers and the stick directions, each
// held while pushed more than half way.
enum PadInput {
    PAD_LEFT_TRIGGER = PLAT_PAD_BUTTON_COUNT,
    PAD_RIGHT_TRIGGER,
    PAD_LEFT_STICK_LEFT,
    PAD_LEFT_STICK_RIGHT,
    PAD_LEFT_STICK_UP,
    PAD_LEFT_STICK_DOWN,
    PAD_RIGHT_STICK_LEFT,
    PAD_RIGHT_STICK_RIGHT,
    PAD_RIGHT_STICK_UP,
    PAD_RIGHT_STICK_DOWN,
    PAD_INPUT_COUNT
};

// A pad axis is pushed past half way beyond this value.
constexpr int PAD_HALF_WAY = 16384;

enum ControlInputKind { INPUT_KEY, INPUT_PAD };
constexpr uint8_t NO_CHORD = 0xFF;

// One input an action is bound to: a key (by key code), a pad input, or a chord of two pad inputs held together.
struct ControlInput {
    uint8_t kind;   // ControlInputKind
    uint8_t code;   // the key code, or the PadInput
    uint8_t chord;  // a pad input's partner in a chord; NO_CHORD for none
};

// The inputs bound to each action.
struct Bindings {
    std::vector<ControlInput> inputs[ACTION_COUNT];
};

// The player's file, in the folder of the saves.
constexpr const char* CONTROLS_FILE = "controls.txt";

// The bindings in force; the defaults until LoadControls reads others.
extern Bindings bindings;

// The game's own keys, and the standard pad layout.
Bindings DefaultBindings();

// One line of controls.txt that could not be read.
struct ControlsProblem {
    int line;
    std::string what;
};

// Reads the text of controls.txt. An action named on readable lines is done by exactly the inputs they list; any
// other keeps its defaults, less the inputs that lines gave to other actions. A line that cannot be read is left out
// as a whole and reported in problems, in line order.
Bindings ReadBindings(const std::string& text, std::vector<ControlsProblem>* problems);
// The bindings as the text of controls.txt, with comments that say how to write it.
std::string WriteBindings(const Bindings& bindings);
// The name of one input as controls.txt writes it ("Up", "pad:south", "pad:start+back").
std::string InputName(const ControlInput& input);
// Sets the bindings in force from the file at path. A missing file gives the defaults and says nothing; each line
// that cannot be read, or a file that cannot be read, puts one line on err.
void LoadControls(const char* path, FILE* err);

// Which pad inputs a pad holds now: bit (1 << PadInput).
uint32_t PadInputsHeld(const PlatGamepad& pad);

// What the mapping keeps from one poll to the next for each connected pad.
struct PadTrack {
    uint32_t id;
    uint32_t held;     // pad inputs held at the previous poll
    uint32_t spoiled;  // held inputs that have been part of a chord during this press
};
struct PadTracker {
    PadTrack pads[PLAT_MAX_GAMEPADS];
    int count;
};

// One poll: the physical keys (256 bytes by key code) and the connected pads become the game's keyboard snapshot.
// A key bound to no action and whose code is no action's key stays itself; the actions' keys are down while one of
// their inputs is. A pad input held is one input for every pad at once. A pad input that is part of a chord acts
// only when pressed and let go on its own: for the one poll after it is let go.
void MapControls(const Bindings& bindings, const uint8_t keys[256], const PlatGamepad* pads, int padCount,
                 PadTracker* tracker, uint8_t out[256]);
