// The player's controls: default bindings, the controls.txt reader and writer, and the per-poll mapping of keys and
// pads onto the game's own keys.
#include "input/controls.h"

#include <cerrno>
#include <cstring>

#include "input/input.h"
#include "input/keynames.h"

// Indexed by ControlAction, so the order must follow the enum; MapControls writes each action's
// state to the code found here, and a physical press of any code in this table never passes
// through as itself.
const uint8_t ACTION_KEYS[ACTION_COUNT] = {DIK_9, DIK_SPACE, DIK_1, DIK_0, DIK_ESCAPE, DIK_F11, DIK_PAUSE, DIK_F12};
// Indexed by ControlAction as well: ParseLine matches a line's action against these, and
// WriteBindings writes one line per entry in this order.
const char* const ACTION_NAMES[ACTION_COUNT] = {"accelerate", "fire",  "left",  "right",
                                                "title",      "light", "pause", "quit"};

// LoadControls sets this again, first to the defaults and then to what the file gives.
Bindings bindings = DefaultBindings();

namespace {

// Indexed by PadInput value: InputName looks a code up here directly and PadInputOfName searches
// it, so the entries must keep the order of the pad's button numbers followed by the rest of the
// PadInput enum.
const char* const PAD_NAMES[PAD_INPUT_COUNT] = {
    "south",
    "east",
    "west",
    "north",
    "back",
    "guide",
    "start",
    "leftstickclick",
    "rightstickclick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
    "lefttrigger",
    "righttrigger",
    "leftstickleft",
    "leftstickright",
    "leftstickup",
    "leftstickdown",
    "rightstickleft",
    "rightstickright",
    "rightstickup",
    "rightstickdown",
};

// ParseInput needs at least one character after this prefix before it treats a name as a pad
// input, so "pad:" on its own is looked up as a key name.
const char* const PAD_PREFIX = "pad:";
// P, the pause action's second key.
constexpr uint8_t KEY_P = 0x19;
// A name shown in a problem is cut to this length.
const size_t SHOWN_NAME = 40;

// A key never has a partner, so SameInput compares keys by code alone.
ControlInput Key(uint8_t code)
{
    return ControlInput{INPUT_KEY, code, NO_CHORD};
}
// Pad(PLAT_PAD_START, PLAT_PAD_BACK) makes a chord; the input and its partner must fit in a byte,
// and NO_CHORD is never a real partner.
ControlInput Pad(int input, int chord = NO_CHORD)
{
    return ControlInput{INPUT_PAD, static_cast<uint8_t>(input), static_cast<uint8_t>(chord)};
}

// Two inputs are the same input; a chord is the same whichever of its two is named first.
bool SameInput(const ControlInput& a, const ControlInput& b)
{
    if (a.kind != b.kind)
        return false;
    // For example, pad:start+back equals pad:back+start. A plain input has chord NO_CHORD, so the
    // swapped test never runs for it, and a plain pad input never equals a chord it belongs to.
    return (a.code == b.code && a.chord == b.chord) || (a.chord != NO_CHORD && a.code == b.chord && a.chord == b.code);
}

// A linear search; callers use it to keep each input once in a list.
bool Contains(const std::vector<ControlInput>& inputs, const ControlInput& input)
{
    for (const ControlInput& other : inputs)
        if (SameInput(other, input))
            return true;
    return false;
}

// Pad inputs are kept as bits of a uint32_t, so input must be below 32.
uint32_t Bit(int input)
{
    return uint32_t(1) << input;
}

// Newlines are not in the set because ReadBindings has already split on them; a trailing '\r' from
// a CRLF file goes here. A string of only blanks gives an empty string.
std::string Trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r\f\v");
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t\r\f\v");
    return text.substr(first, last - first + 1);
}

// A name from the file as a problem shows it: printable, and not too long.
std::string Shown(const std::string& name)
{
    std::string shown;
    for (char c : name.substr(0, SHOWN_NAME))
        shown += c >= ' ' && c <= '~' ? c : '?';
    // Bytes outside printable ASCII become '?'; a 45-character name shows its first 40 characters
    // followed by ... inside the quotes.
    return "\"" + shown + (name.size() > SHOWN_NAME ? "...\"" : "\"");
}

int PadInputOfName(const std::string& name)
{
    for (int input = 0; input < PAD_INPUT_COUNT; ++input)
        if (SameName(name, PAD_NAMES[input]))
            return input;
    return -1;
}

// Reads one input name; returns false with the problem when it names none.
bool ParseInput(const std::string& name, ControlInput* input, std::string* problem)
{
    // An empty name comes from a stray comma, as in "fire = Space,", and makes the whole line
    // unreadable.
    if (name.empty()) {
        *problem = "an empty input name";
        return false;
    }
    // For "pad:start+back" the rest is "start+back", plus is 5, and first and second name start
    // and back. Without '+', substr(0, npos) takes the whole rest. "pad:start+" or a second '+'
    // leaves a name that matches nothing, so the pad input is reported as unknown.
    if (name.size() > std::strlen(PAD_PREFIX) && SameName(name.substr(0, std::strlen(PAD_PREFIX)), PAD_PREFIX)) {
        const std::string rest = name.substr(std::strlen(PAD_PREFIX));
        const size_t plus = rest.find('+');
        const int first = PadInputOfName(rest.substr(0, plus));
        const int second = plus == std::string::npos ? NO_CHORD : PadInputOfName(rest.substr(plus + 1));
        if (first < 0 || second < 0) {
            *problem = "unknown pad input " + Shown(name);
            return false;
        }
        // For example, pad:start+start.
        if (first == second) {
            *problem = "a chord of one pad input twice: " + Shown(name);
            return false;
        }
        *input = Pad(first, second);
        return true;
    }
    // Any name not starting with the pad prefix is read as a key name; a negative code means no
    // key has that name.
    const int code = KeyCodeOfName(name);
    if (code < 0) {
        *problem = "unknown key " + Shown(name);
        return false;
    }
    *input = Key(static_cast<uint8_t>(code));
    return true;
}

// Reads one line that holds more than a comment: the action and its inputs, or the problem.
bool ParseLine(const std::string& line, int* action, std::vector<ControlInput>* inputs, std::string* problem)
{
    // The line comes already trimmed and with its comment removed.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
        *problem = "missing \"=\"";
        return false;
    }
    const std::string name = Trim(line.substr(0, equals));
    *action = -1;
    // The loop has no break, but at most one name matches, as long as the entries of ACTION_NAMES
    // stay distinct.
    for (int a = 0; a < ACTION_COUNT; ++a)
        if (SameName(name, ACTION_NAMES[a]))
            *action = a;
    if (*action < 0) {
        *problem = "unknown action " + Shown(name);
        return false;
    }
    const std::string list = line.substr(equals + 1);
    // "pause =" names the action with no inputs: ReadBindings then marks it named and drops its
    // defaults, so nothing does it.
    if (Trim(list).empty())
        return true;  // an action done by nothing
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        ControlInput input;
        // When there is no further comma, comma - start is huge and substr takes the rest of the
        // list. An input given twice on one line is kept once.
        if (!ParseInput(Trim(list.substr(start, comma - start)), &input, problem))
            return false;
        if (!Contains(*inputs, input))
            inputs->push_back(input);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

}  // namespace

Bindings DefaultBindings()
{
    Bindings defaults;
    defaults.inputs[ACTION_ACCELERATE] = {Key(DIK_9), Pad(PLAT_PAD_SOUTH), Pad(PAD_RIGHT_TRIGGER)};
    defaults.inputs[ACTION_FIRE] = {Key(DIK_SPACE), Pad(PLAT_PAD_WEST), Pad(PLAT_PAD_EAST)};
    defaults.inputs[ACTION_LEFT] = {Key(DIK_1), Pad(PLAT_PAD_DPAD_LEFT), Pad(PAD_LEFT_STICK_LEFT)};
    defaults.inputs[ACTION_RIGHT] = {Key(DIK_0), Pad(PLAT_PAD_DPAD_RIGHT), Pad(PAD_LEFT_STICK_RIGHT)};
    defaults.inputs[ACTION_TITLE] = {Key(DIK_ESCAPE), Pad(PLAT_PAD_BACK)};
    defaults.inputs[ACTION_LIGHT] = {Key(DIK_F11), Pad(PLAT_PAD_NORTH)};
    // P is not an action's key, but binding it here means that a physical P no longer reaches the
    // game as itself.
    defaults.inputs[ACTION_PAUSE] = {Key(DIK_PAUSE), Key(KEY_P), Pad(PLAT_PAD_START)};
    // Quitting takes both hands on purpose, so that it cannot be hit by accident.
    defaults.inputs[ACTION_QUIT] = {Key(DIK_F12), Pad(PLAT_PAD_START, PLAT_PAD_BACK)};
    return defaults;
}

std::string InputName(const ControlInput& input)
{
    if (input.kind == INPUT_KEY) {
        const char* name = KeyName(input.code);
        return name ? name : "?";
    }
    // Pad codes and partners index PAD_NAMES directly, so both must be below PAD_INPUT_COUNT.
    std::string name = std::string(PAD_PREFIX) + PAD_NAMES[input.code];
    if (input.chord != NO_CHORD)
        name += std::string("+") + PAD_NAMES[input.chord];
    return name;
}

Bindings ReadBindings(const std::string& text, std::vector<ControlsProblem>* problems)
{
    problems->clear();
    Bindings read;
    // Marks each action that at least one readable line named; only these lose their defaults.
    bool named[ACTION_COUNT] = {};
    size_t start = 0;
    // A byte-order mark that an editor may have put first is no part of the first line.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    // The test is start <= size, so a last line without '\n' is still read; text that ends in '\n'
    // gives one more empty line, which is skipped. number counts every line from 1, blank and
    // comment lines too.
    for (int number = 1; start <= text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // '#' ends a line wherever it stands.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        int action;
        std::vector<ControlInput> inputs;
        std::string problem;
        bool readable = ParseLine(line, &action, &inputs, &problem);
        // An input does one action: one that an earlier line gave to another action makes this line unreadable.
        for (size_t i = 0; readable && i < inputs.size(); ++i)
            for (int other = 0; other < ACTION_COUNT; ++other)
                if (other != action && Contains(read.inputs[other], inputs[i])) {
                    // Only lines read earlier are checked here, because defaults are added after
                    // the loop. Two lines that name the same action merge their inputs.
                    problem = InputName(inputs[i]) + " is bound to " + ACTION_NAMES[other] + " already";
                    readable = false;
                    break;
                }
        if (!readable) {
            problems->push_back(ControlsProblem{number, problem});
            continue;
        }
        named[action] = true;
        for (const ControlInput& input : inputs)
            if (!Contains(read.inputs[action], input))
                read.inputs[action].push_back(input);
    }
    // Actions that no readable line named keep their defaults, except for the inputs now bound elsewhere.
    const Bindings defaults = DefaultBindings();
    // For example, a file holding only "fire = 9": accelerate is not named, but its default 9 now
    // belongs to fire, so accelerate keeps just its two pad inputs. Only named actions take inputs
    // away, so default lists never take from one another.
    for (int action = 0; action < ACTION_COUNT; ++action) {
        if (named[action])
            continue;
        for (const ControlInput& input : defaults.inputs[action]) {
            bool taken = false;
            for (int other = 0; other < ACTION_COUNT; ++other)
                taken = taken || (named[other] && Contains(read.inputs[other], input));
            if (!taken)
                read.inputs[action].push_back(input);
        }
    }
    return read;
}

// Every action gets a line, an empty one as "pause =", which ReadBindings reads back as an action
// done by nothing.
std::string WriteBindings(const Bindings& bindings)
{
    std::string text =
        "# Vollenbrak 3d controls: one line per action, \"action = input, input, ...\"; # starts a comment.\n"
        "# Actions: accelerate, fire, left, right, title (back to the title screen), light, pause, quit.\n"
        "# Keys by the name of the key's place on a US keyboard: A to Z, 0 to 9, F1 to F24, Space, Enter, Escape,\n"
        "# Up, Down, Left, Right, LeftShift, LeftCtrl, Keypad0, ... Pad inputs: pad:south, pad:east, pad:west,\n"
        "# pad:north, pad:back, pad:start, pad:guide, pad:leftshoulder, pad:rightshoulder, pad:lefttrigger,\n"
        "# pad:righttrigger, pad:dpup (dpdown, dpleft, dpright), pad:leftstickleft (right, up, down; rightstick...),\n"
        "# pad:leftstickclick, pad:rightstickclick; two held together as pad:start+back, whose buttons then act\n"
        "# when let go on their own. An action named here is done by exactly the inputs listed, and a key bound\n"
        "# here no longer acts as itself; an action left out keeps its defaults. One input does one action.\n";
    for (int action = 0; action < ACTION_COUNT; ++action) {
        text += ACTION_NAMES[action];
        text += " =";
        for (size_t i = 0; i < bindings.inputs[action].size(); ++i)
            text += (i == 0 ? " " : ", ") + InputName(bindings.inputs[action][i]);
        text += "\n";
    }
    return text;
}

void LoadControls(const char* path, FILE* err)
{
    // Set first, so that any failure below leaves the defaults in force.
    bindings = DefaultBindings();
    // Cleared so that the test below sees the error from this fopen alone.
    errno = 0;
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        // No file is the usual case: the game's own controls, silently.
        if (errno != ENOENT && errno != ENOTDIR)
            std::fprintf(err, "vollenbrak3d: cannot read controls: %s: %s\n", path, std::strerror(errno));
        return;
    }
    std::string text;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, count);
    const bool failed = std::ferror(file) != 0;
    // Taken before fclose, which may change errno.
    const int error = errno;
    std::fclose(file);
    if (failed) {
        std::fprintf(err, "vollenbrak3d: cannot read controls: %s: %s\n", path,
                     error != 0 ? std::strerror(error) : "a read error");
        return;
    }
    std::vector<ControlsProblem> problems;
    // Problems do not stop the load: the readable lines still take effect.
    bindings = ReadBindings(text, &problems);
    for (const ControlsProblem& problem : problems)
        std::fprintf(err, "vollenbrak3d: cannot read controls: %s: line %d: %s\n", path, problem.line,
                     problem.what.c_str());
}

uint32_t PadInputsHeld(const PlatGamepad& pad)
{
    // Only the button bits are kept, so higher bits in buttons cannot stand for trigger or stick
    // inputs.
    uint32_t held = pad.buttons & (Bit(PLAT_PAD_BUTTON_COUNT) - 1);
    struct Direction {
        int axis;
        int sign;  // -1: pushed below minus half way; +1: above half way
        int input;
    };
    static const Direction DIRECTIONS[] = {
        {PLAT_PAD_LEFT_TRIGGER, 1, PAD_LEFT_TRIGGER}, {PLAT_PAD_RIGHT_TRIGGER, 1, PAD_RIGHT_TRIGGER},
        {PLAT_PAD_LEFT_X, -1, PAD_LEFT_STICK_LEFT},   {PLAT_PAD_LEFT_X, 1, PAD_LEFT_STICK_RIGHT},
        {PLAT_PAD_LEFT_Y, -1, PAD_LEFT_STICK_UP},     {PLAT_PAD_LEFT_Y, 1, PAD_LEFT_STICK_DOWN},
        {PLAT_PAD_RIGHT_X, -1, PAD_RIGHT_STICK_LEFT}, {PLAT_PAD_RIGHT_X, 1, PAD_RIGHT_STICK_RIGHT},
        {PLAT_PAD_RIGHT_Y, -1, PAD_RIGHT_STICK_UP},   {PLAT_PAD_RIGHT_Y, 1, PAD_RIGHT_STICK_DOWN},
    };
    // Multiplying by the sign turns "below minus half way" into "above half way": a left x of
    // -20000 with sign -1 gives 20000, which is above 16384. A value of exactly 16384 does not
    // count.
    for (const Direction& d : DIRECTIONS)
        if (d.sign * pad.axes[d.axis] > PAD_HALF_WAY)
            held |= Bit(d.input);
    return held;
}

void MapControls(const Bindings& bindings, const uint8_t keys[256], const PlatGamepad* pads, int padCount,
                 PadTracker* tracker, uint8_t out[256])
{
    // A key bound to any action stops acting as itself; chordMembers gathers the inputs used by
    // any chord of any action.
    bool boundKey[256] = {};
    uint32_t chordMembers = 0;
    for (const std::vector<ControlInput>& inputs : bindings.inputs)
        for (const ControlInput& input : inputs) {
            if (input.kind == INPUT_KEY)
                boundKey[input.code] = true;
            else if (input.chord != NO_CHORD)
                chordMembers |= Bit(input.code) | Bit(input.chord);
        }

    // Which pad inputs act in this poll, on any pad; which chords are held, on any pad.
    uint32_t acting = 0;
    std::vector<ControlInput> chordsHeld;
    // Rebuilt from the pads connected now, so a pad that is gone loses its track; a pad not found
    // by id starts with nothing held and nothing spoiled.
    PadTracker next{};
    for (int p = 0; p < padCount && p < PLAT_MAX_GAMEPADS; ++p) {
        const uint32_t held = PadInputsHeld(pads[p]);
        PadTrack track = {pads[p].id, 0, 0};
        for (int t = 0; t < tracker->count; ++t)
            if (tracker->pads[t].id == pads[p].id)
                track = tracker->pads[t];
        for (const std::vector<ControlInput>& inputs : bindings.inputs)
            for (const ControlInput& input : inputs)
                if (input.kind == INPUT_PAD && input.chord != NO_CHORD) {
                    const uint32_t both = Bit(input.code) | Bit(input.chord);
                    // Both inputs must be held on the same pad. They are marked spoiled so that
                    // letting them go later does not fire their own actions.
                    if ((held & both) == both) {
                        chordsHeld.push_back(input);
                        track.spoiled |= both;
                    }
                }
        // Inputs that no chord uses act while held; a chord's own inputs act once, when let go after a press
        // that no chord took part in.
        acting |= (held & ~chordMembers) | (track.held & ~held & chordMembers & ~track.spoiled);
        // Must come after the line above: the spoiled marks of inputs now let go are cleared, so
        // their next press begins fresh.
        track.spoiled &= held;
        track.held = held;
        next.pads[next.count++] = track;
    }
    *tracker = next;

    uint8_t result[256] = {};
    bool actionKey[256] = {};
    for (uint8_t code : ACTION_KEYS)
        actionKey[code] = true;
    // Keys that are neither bound nor an action's key pass through unchanged.
    for (int code = 0; code < 256; ++code)
        if ((keys[code] & INPUT_DOWN) && !boundKey[code] && !actionKey[code])
            result[code] = INPUT_DOWN;
    for (int action = 0; action < ACTION_COUNT; ++action)
        for (const ControlInput& input : bindings.inputs[action]) {
            // An action's key is down while any of its inputs is on; a held chord counts on
            // whichever pad holds it.
            bool on = input.kind == INPUT_KEY   ? (keys[input.code] & INPUT_DOWN) != 0
                      : input.chord == NO_CHORD ? (acting & Bit(input.code)) != 0
                                                : Contains(chordsHeld, input);
            if (on)
                result[ACTION_KEYS[action]] = INPUT_DOWN;
        }
    // The result is built in a local buffer and copied at the end, so out may be the same buffer
    // as keys.
    std::memcpy(out, result, sizeof result);
}
