// The player's controls through the double: pads and bound keys as the game's keys in the keyboard snapshot, the
// controls.txt reader and writer, and loading the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/controls.h"
#include "input/input.h"
#include "input/keynames.h"
#include "platform/input.h"
#include "platform/test/double.h"
#include "platform/test/double_input.h"
#include "tests/support/temp_folder.h"

namespace {

// Scan codes, in keyboardState's indexing, of the keys these tests press that have no DIK_ name
// here.
const int KEY_P = 0x19;
const int KEY_Q = 0x10;
const int KEY_W = 0x11;
const int KEY_A = 0x1E;
const int KEY_D = 0x20;
const int KEY_UP = 0xC8;
const int KEY_LEFT = 0xCB;
const int KEY_RIGHT = 0xCD;

// The README's example: arrows and WASD beside the game's own keys' places taken over.
const char* const ARROWS_AND_WASD =
    "# Arrow keys and WASD\n"
    "accelerate = Up, W, pad:south, pad:righttrigger\n"
    "left = Left, A, pad:dpleft, pad:leftstickleft\n"
    "right = Right, D, pad:dpright, pad:leftstickright\n";

// The codes down in the keyboard snapshot, as text: "9 57".
std::string Down()
{
    // Walks the codes upward, so the text is in ascending code order. A byte that is neither 0 nor
    // INPUT_DOWN is marked with "?": such a byte at 57 gives "57?".
    std::string codes;
    for (int code = 0; code < 256; ++code)
        if (keyboardState[code] != 0)
            codes += (codes.empty() ? "" : " ") + std::to_string(code) + (keyboardState[code] != INPUT_DOWN ? "?" : "");
    return codes;
}

// The lines of WriteBindings without its comments.
std::string Lines(const Bindings& read)
{
    std::string text = WriteBindings(read);
    std::string lines;
    size_t start = 0;
    // Each kept line keeps its newline, and a line starting with '#' is dropped whole.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (text[start] != '#')
            lines += text.substr(start, end - start + 1);
        start = end + 1;
    }
    return lines;
}

// The text WriteBindings gives for DefaultBindings without its comments, in action order. The
// reader test counts a line as changed when it is not found in this text.
const char* const DEFAULT_LINES =
    "accelerate = 9, pad:south, pad:righttrigger\n"
    "fire = Space, pad:west, pad:east\n"
    "left = 1, pad:dpleft, pad:leftstickleft\n"
    "right = 0, pad:dpright, pad:leftstickright\n"
    "title = Escape, pad:back\n"
    "light = F11, pad:north\n"
    "pause = Pause, P, pad:start\n"
    "quit = F12, pad:start+back\n";

class Controls : public ::testing::Test {
protected:
    // Bindings are reset to the defaults before InitInput runs and again in TearDown, so a test's
    // Bind never carries into the next test.
    void SetUp() override
    {
        dbl::ResetCore();
        dbl::ResetInputDouble();
        bindings = DefaultBindings();
        ASSERT_EQ(InitInput(nullptr), 0);
    }
    void TearDown() override
    {
        dbl::RunAtExit();
        bindings = DefaultBindings();
    }
    void Bind(const char* text)
    {
        // The streamed problems[0] is evaluated only when the assertion fails, that is, only when
        // problems is not empty.
        std::vector<ControlsProblem> problems;
        bindings = ReadBindings(text, &problems);
        ASSERT_TRUE(problems.empty()) << problems[0].what;
    }
};

TEST_F(Controls, WithTheDefaultsEveryKeyIsItselfButP)
{
    // P pauses, as the Pause key does; the game reads neither byte.
    for (int code = 1; code < 256; ++code) {
        // Each code from 1 to 255 is held alone and polled. Every code comes back as itself,
        // except P, which comes back as DIK_PAUSE.
        dbl::HoldKeys({code});
        ASSERT_EQ(PollInput(), 0);
        EXPECT_EQ(Down(), std::to_string(code == KEY_P ? DIK_PAUSE : code));
    }
    // DIK_1 is 2 and DIK_9 is 10, so with Space at 57, F12 at 88 and P as pause at 197, the
    // ascending text is "2 10 57 88 197".
    dbl::HoldKeys({DIK_9, DIK_1, DIK_SPACE, DIK_F12, KEY_P});
    ASSERT_EQ(PollInput(), 0);
    EXPECT_EQ(Down(), "2 10 57 88 197");
}

TEST_F(Controls, APadHeldIsTheGamesKeys)
{
    struct Case {
        const char* name;
        PlatGamepad pad;
        const char* down;
    };
    // An axis counts only when strictly past half travel: 16385 presses and 16384 does not, on the
    // trigger and in both stick directions. The left trigger, the vertical and right-stick axes
    // and the listed buttons are bound to nothing by default.
    const Case cases[] = {
        {"at rest", dbl::Pad(1), ""},
        {"south: 9", dbl::Pad(1, {PLAT_PAD_SOUTH}), "10"},
        {"west: Space", dbl::Pad(1, {PLAT_PAD_WEST}), "57"},
        {"east: Space", dbl::Pad(1, {PLAT_PAD_EAST}), "57"},
        {"north: F11", dbl::Pad(1, {PLAT_PAD_NORTH}), "87"},
        {"d-pad left: 1", dbl::Pad(1, {PLAT_PAD_DPAD_LEFT}), "2"},
        {"d-pad right: 0", dbl::Pad(1, {PLAT_PAD_DPAD_RIGHT}), "11"},
        {"unbound buttons",
         dbl::Pad(1, {PLAT_PAD_DPAD_UP, PLAT_PAD_DPAD_DOWN, PLAT_PAD_GUIDE, PLAT_PAD_LEFT_SHOULDER,
                      PLAT_PAD_RIGHT_SHOULDER, PLAT_PAD_LEFT_STICK, PLAT_PAD_RIGHT_STICK}),
         ""},
        {"right trigger past half: 9", dbl::Pad(1, {}, {{PLAT_PAD_RIGHT_TRIGGER, 16385}}), "10"},
        {"right trigger at half", dbl::Pad(1, {}, {{PLAT_PAD_RIGHT_TRIGGER, 16384}}), ""},
        {"left trigger", dbl::Pad(1, {}, {{PLAT_PAD_LEFT_TRIGGER, 32767}}), ""},
        {"stick past half left: 1", dbl::Pad(1, {}, {{PLAT_PAD_LEFT_X, -16385}}), "2"},
        {"stick all the way left: 1", dbl::Pad(1, {}, {{PLAT_PAD_LEFT_X, -32768}}), "2"},
        {"stick half left", dbl::Pad(1, {}, {{PLAT_PAD_LEFT_X, -16384}}), ""},
        {"stick past half right: 0", dbl::Pad(1, {}, {{PLAT_PAD_LEFT_X, 16385}}), "11"},
        {"stick half right", dbl::Pad(1, {}, {{PLAT_PAD_LEFT_X, 16384}}), ""},
        {"stick up and down, right stick",
         dbl::Pad(1, {}, {{PLAT_PAD_LEFT_Y, 32767}, {PLAT_PAD_RIGHT_X, -32768}, {PLAT_PAD_RIGHT_Y, -32768}}), ""},
        {"accelerate, fire and steer together",
         dbl::Pad(1, {PLAT_PAD_SOUTH, PLAT_PAD_EAST}, {{PLAT_PAD_LEFT_X, 30000}}), "10 11 57"},
    };
    // Each case replaces the pad list with its one pad and polls once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dbl::pads = {c.pad};
        ASSERT_EQ(PollInput(), 0);
        EXPECT_EQ(Down(), c.down);
    }
}

// Start and back make the quit chord: each acts on its own only when pressed and let go without the other.
TEST_F(Controls, StartAndBackActWhenLetGoAloneAndQuitTogether)
{
    struct Poll {
        std::vector<int> held;
        const char* down;
    };
    struct Case {
        const char* name;
        std::vector<Poll> polls;
    };
    const int START = PLAT_PAD_START;
    const int BACK = PLAT_PAD_BACK;
    // Each case is a run of polls of one pad, with the expected Down after each. Start alone shows
    // nothing while held and gives 197 only on the poll after it is let go.
    const Case cases[] = {
        {"start alone: pause for one poll on letting go", {{{START}, ""}, {{START}, ""}, {{}, "197"}, {{}, ""}}},
        {"back alone: Escape for one poll on letting go", {{{BACK}, ""}, {{}, "1"}, {{}, ""}}},
        {"the chord quits while held, and nothing follows",
         {{{START}, ""}, {{START, BACK}, "88"}, {{START, BACK}, "88"}, {{START}, ""}, {{}, ""}, {{}, ""}}},
        {"back first, let go last", {{{BACK}, ""}, {{BACK, START}, "88"}, {{BACK}, ""}, {{}, ""}}},
        {"pressed together", {{{START, BACK}, "88"}, {{}, ""}}},
        {"a chord spoils only that press", {{{START, BACK}, "88"}, {{}, ""}, {{START}, ""}, {{}, "197"}}},
        {"other buttons meanwhile do not spoil it", {{{START, PLAT_PAD_SOUTH}, "10"}, {{}, "197"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp and TearDown run for each case, so the pad's press history from the previous case
        // is gone.
        SetUp();
        for (size_t i = 0; i < c.polls.size(); ++i) {
            SCOPED_TRACE("poll " + std::to_string(i));
            // The same pad id 3 is used every poll, so its press history carries from poll to poll
            // within a case.
            dbl::pads = {dbl::Pad(3)};
            for (int button : c.polls[i].held)
                dbl::pads[0].buttons |= 1u << button;
            ASSERT_EQ(PollInput(), 0);
            EXPECT_EQ(Down(), c.polls[i].down);
        }
        TearDown();
    }
}

// A held game reads only for its pause input: the pause key as the player holds it, whatever a read hook puts in
// the snapshots, and the snapshots, the hook and the mouse's motion kept from the game.
int hookRuns;
void ReplaceKeys()
{
    // hookRuns counts how many times input reading ran this hook.
    ++hookRuns;
    std::memset(keyboardState, 0, sizeof keyboardState);
    keyboardState[DIK_PAUSE] = INPUT_DOWN;  // as a demo's record may hold it
}

TEST_F(Controls, APeekSeesOnlyThePauseInput)
{
    hookRuns = 0;
    inputReadHook = ReplaceKeys;
    dbl::QueueFrame({DIK_9, DIK_F11}, dbl::Mouse(8, 0, 0x80));
    // The poll runs the hook, and its DIK_PAUSE byte reaches keyboardState.
    ASSERT_EQ(PollInput(), 0);
    EXPECT_EQ(livePauseKey, 0);  // the hook's pause byte is not the player's
    EXPECT_EQ(Down(), "197");
    const MouseState before = mouseState;

    // Peeks: P, then start pressed and let go on its own; the mouse moves meanwhile.
    const std::vector<std::pair<std::vector<int>, std::vector<int>>> peeks = {
        {{KEY_P}, {}}, {{}, {}}, {{}, {PLAT_PAD_START}}, {{}, {}}, {{}, {}}};
    // P held gives INPUT_DOWN at once. Start gives nothing while held, then INPUT_DOWN on the peek
    // after it is let go, then 0 again.
    const std::vector<int> expected = {INPUT_DOWN, 0, 0, INPUT_DOWN, 0};
    for (size_t i = 0; i < peeks.size(); ++i) {
        SCOPED_TRACE("peek " + std::to_string(i));
        dbl::HoldKeys({});
        for (int key : peeks[i].first)
            dbl::heldKeys[key] = INPUT_DOWN;
        dbl::pads = {dbl::Pad(4)};
        for (int button : peeks[i].second)
            dbl::pads[0].buttons |= 1u << button;
        dbl::heldMouse = dbl::Mouse(-16);
        dbl::calls.clear();
        ASSERT_EQ(PeekInput(), 0);
        EXPECT_EQ(livePauseKey, expected[i]);
        // A peek reads the keyboard's 256 bytes and then the mouse's 16, and makes no other call
        // on the double.
        EXPECT_EQ(dbl::calls, (std::vector<std::string>{"GetDeviceState keyboard 256", "GetDeviceState mouse 16"}));
        // keyboardState still holds only the hook's pause byte from the poll.
        EXPECT_EQ(Down(), "197");
        // mouseState is compared byte for byte with its state after the poll, so no peek's -16
        // motion is applied.
        EXPECT_EQ(std::memcmp(&mouseState, &before, sizeof before), 0);
    }
    // Only the first PollInput ran the hook; none of the five peeks did.
    EXPECT_EQ(hookRuns, 1);
    inputReadHook = nullptr;

    // A failed peek says so and changes nothing.
    dbl::keyboardScript.readResults = {PLAT_INPUT_LOST};
    dbl::keyboardScript.acquireResults = {PLAT_INPUT_FAILED};
    dbl::HoldKeys({KEY_P});
    EXPECT_EQ(PeekInput(), 1);
    EXPECT_EQ(livePauseKey, 0);
}

TEST_F(Controls, EveryPadActsAtOnceAndEachKeepsItsOwnPresses)
{
    // Two pads and the keyboard together.
    dbl::pads = {dbl::Pad(1, {PLAT_PAD_SOUTH}), dbl::Pad(2, {PLAT_PAD_DPAD_LEFT})};
    dbl::HoldKeys({DIK_SPACE});
    // Each pad maps to the game's keys on its own, and the keyboard's Space adds to them: pad 1's
    // south gives 10 and pad 2's d-pad left gives 2.
    ASSERT_EQ(PollInput(), 0);
    EXPECT_EQ(Down(), "2 10 57");
    dbl::HoldKeys({});

    // Start on one pad and back on the other make no chord.
    dbl::pads = {dbl::Pad(1, {PLAT_PAD_START}), dbl::Pad(2, {PLAT_PAD_BACK})};
    // Start on pad 1 and back on pad 2 make no chord, so letting both go gives each its own
    // action: Escape as 1 and pause as 197.
    ASSERT_EQ(PollInput(), 0);
    EXPECT_EQ(Down(), "");
    dbl::pads = {dbl::Pad(1), dbl::Pad(2)};
    ASSERT_EQ(PollInput(), 0);
    EXPECT_EQ(Down(), "1 197");

    // A pad unplugged with start held never lets it go; the pad left keeps its own press going.
    dbl::pads = {dbl::Pad(1, {PLAT_PAD_START}), dbl::Pad(2, {PLAT_PAD_START})};
    // Both pads press start. Pad 1 then leaves the list still holding it, so its press is never
    // let go and gives nothing, while pad 2's release still gives 197.
    ASSERT_EQ(PollInput(), 0);
    dbl::pads = {dbl::Pad(2, {PLAT_PAD_START})};
    ASSERT_EQ(PollInput(), 0);
    EXPECT_EQ(Down(), "");
    dbl::pads = {dbl::Pad(2)};
    ASSERT_EQ(PollInput(), 0);
    EXPECT_EQ(Down(), "197");

    // Plugged in again with the same id, it starts afresh.
    dbl::pads = {dbl::Pad(2), dbl::Pad(1)};
    // Pad 1 comes back with nothing held and no earlier press to end, so nothing is down.
    ASSERT_EQ(PollInput(), 0);
    EXPECT_EQ(Down(), "");
}

TEST_F(Controls, BoundKeysBecomeTheirActionsAndNoLongerThemselves)
{
    struct Case {
        const char* file;
        std::vector<int> keys;
        const char* down;
    };
    // A key bound to an action stands for that action's game key, and the game key of a rebound
    // action no longer acts on its own: DIK_9 held under ARROWS_AND_WASD gives nothing.
    const Case cases[] = {
        {ARROWS_AND_WASD, {KEY_UP}, "10"},
        {ARROWS_AND_WASD, {KEY_W}, "10"},
        {ARROWS_AND_WASD, {KEY_LEFT, KEY_A}, "2"},
        {ARROWS_AND_WASD, {KEY_D, KEY_RIGHT}, "11"},
        {ARROWS_AND_WASD, {DIK_9}, ""},  // the game's own key of a rebound action does nothing
        {ARROWS_AND_WASD, {DIK_1, DIK_0}, ""},
        {ARROWS_AND_WASD, {DIK_SPACE, DIK_F12, DIK_ESCAPE}, "1 57 88"},  // actions not in the file keep theirs
        {ARROWS_AND_WASD, {KEY_Q}, "16"},                                // a key bound to nothing stays itself
        {ARROWS_AND_WASD, {KEY_P}, "197"},                               // P keeps its default: pause
        {"fire = 9\naccelerate = Space\n", {DIK_9}, "57"},
        {"fire = 9\naccelerate = Space\n", {DIK_SPACE}, "10"},
        {"fire = Space, 9\n", {DIK_9}, "57"},  // 9 fires, and accelerates no more
        {"light = L\n", {DIK_F11}, ""},
        {"light = L\n", {0x26}, "87"},
        {"pause = P\n", {KEY_P}, "197"},
        {"quit = F12, Escape\n", {DIK_ESCAPE}, "88"},  // Escape is taken from back to the title
    };
    for (const Case& c : cases) {
        // The trace names the file and the first key held, since several cases share one file.
        SCOPED_TRACE(std::string(c.file) + " keys " + std::to_string(c.keys[0]));
        // Each case binds its file afresh and holds only its own keys, so nothing carries over
        // from the previous case.
        Bind(c.file);
        dbl::heldKeys = dbl::KeySnapshot{};
        for (int key : c.keys)
            dbl::heldKeys[key] = 0x80;
        ASSERT_EQ(PollInput(), 0);
        EXPECT_EQ(Down(), c.down);
    }
}

TEST_F(Controls, BoundPadInputsAndChords)
{
    // Fire moves to the right shoulder and the stick pushed up, pause to guide, and quit to the
    // chord of left shoulder and north, which takes start and back out of any chord.
    Bind("fire = pad:rightshoulder, pad:leftstickup\npause = pad:guide\nquit = pad:leftshoulder+north\n");
    struct Poll {
        PlatGamepad pad;
        const char* down;
    };
    // The polls run in order on one pad id, so press history carries. North, now in a chord, acts
    // only on release without its partner, while back, now in no chord, gives Escape for as long
    // as it is held.
    const Poll polls[] = {
        {dbl::Pad(1, {PLAT_PAD_RIGHT_SHOULDER}), "57"},
        {dbl::Pad(1, {PLAT_PAD_WEST}), ""},  // no longer fire
        {dbl::Pad(1, {}, {{PLAT_PAD_LEFT_Y, -20000}}), "57"},
        {dbl::Pad(1, {PLAT_PAD_START}), ""},
        {dbl::Pad(1), ""},  // start is in no chord now, and bound to nothing
        {dbl::Pad(1, {PLAT_PAD_GUIDE}), "197"},
        {dbl::Pad(1, {PLAT_PAD_NORTH}), ""},
        {dbl::Pad(1, {PLAT_PAD_NORTH, PLAT_PAD_LEFT_SHOULDER}), "88"},
        {dbl::Pad(1), ""},
        {dbl::Pad(1, {PLAT_PAD_NORTH}), ""},
        {dbl::Pad(1), "87"},                  // north, in a chord now, lights on letting go
        {dbl::Pad(1, {PLAT_PAD_BACK}), "1"},  // back is in no chord now: Escape while held
    };
    for (size_t i = 0; i < sizeof polls / sizeof polls[0]; ++i) {
        SCOPED_TRACE("poll " + std::to_string(i));
        dbl::pads = {polls[i].pad};
        ASSERT_EQ(PollInput(), 0);
        EXPECT_EQ(Down(), polls[i].down);
    }
}

TEST_F(Controls, TheReaderTakesWhatItCanAndSaysWhyNot)
{
    struct Case {
        const char* text;
        const char* changed;  // the lines of the actions that differ from the defaults, in action order
        std::vector<std::string> problems;
    };
    // In these cases a later line for the same action adds its new inputs after the earlier ones.
    // An input taken by another action leaves its old one: "accelerate = Space" takes Space from
    // fire. A line with a problem is skipped whole, and the lines around it still count.
    const Case cases[] = {
        {"", "", {}},
        {"# a comment\n\n   \t\n", "", {}},
        {"accelerate = Up, W", "accelerate = Up, W\n", {}},
        {"  FIRE=space ,PAD:East  # spaces and letter case\r\n", "fire = Space, pad:east\n", {}},
        {"\xEF\xBB\xBFleft = A", "left = A\n", {}},
        {"fire =", "fire =\n", {}},
        {"left = A\nleft = Left, A", "left = A, Left\n", {}},
        {"accelerate = Space", "accelerate = Space\nfire = pad:west, pad:east\n", {}},
        {"quit = pad:back+start", "quit = pad:back+start\n", {}},
        {"title = pad:start+back", "title = pad:start+back\nquit = F12\n", {}},
        {"accelerate 9\nfire = 9", "accelerate = pad:south, pad:righttrigger\nfire = 9\n", {"line 1: missing \"=\""}},
        {"jump = Space", "", {"line 1: unknown action \"jump\""}},
        {"fire = Spacebar", "", {"line 1: unknown key \"Spacebar\""}},
        {"fire = pad:triangle", "", {"line 1: unknown pad input \"pad:triangle\""}},
        {"fire = pad:", "", {"line 1: unknown key \"pad:\""}},
        {"fire = pad:start+back+south", "", {"line 1: unknown pad input \"pad:start+back+south\""}},
        {"fire = pad:start+start", "", {"line 1: a chord of one pad input twice: \"pad:start+start\""}},
        {"fire = 9,,W", "", {"line 1: an empty input name"}},
        {"fire = W,", "", {"line 1: an empty input name"}},
        {"fire = \x01\xFF", "", {"line 1: unknown key \"??\""}},
        {"\n\naccelerate = W\nfire = W, E\nleft = A\nleft = B, Nope",
         "accelerate = W\nleft = A\n",
         {"line 4: W is bound to accelerate already", "line 6: unknown key \"Nope\""}},
        {"quit = pad:back+start\ntitle = pad:start+back",
         "quit = pad:back+start\n",
         {"line 2: pad:start+back is bound to quit already"}},
    };
    const std::string defaults = DEFAULT_LINES;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ControlsProblem> problems;
        const std::string lines = Lines(ReadBindings(c.text, &problems));
        std::string changed;
        // Every line from Lines ends with a newline, so end is one past it. A line counts as
        // unchanged when it appears anywhere in DEFAULT_LINES, newline included: after "title =
        // pad:start+back", quit is written "quit = F12", which is not in the defaults and so shows
        // as changed.
        for (size_t start = 0; start < lines.size();) {
            size_t end = lines.find('\n', start) + 1;
            const std::string line = lines.substr(start, end - start);
            if (defaults.find(line) == std::string::npos)
                changed += line;
            start = end;
        }
        EXPECT_EQ(changed, c.changed);
        std::vector<std::string> got;
        for (const ControlsProblem& problem : problems)
            got.push_back("line " + std::to_string(problem.line) + ": " + problem.what);
        // Problems come back in line order, one for each rejected line.
        EXPECT_EQ(got, c.problems);
    }
}

TEST_F(Controls, WhatIsWrittenReadsBackTheSame)
{
    // DefaultBindings writes exactly DEFAULT_LINES, and each text that is read, written and read
    // again gives the same lines with no problems.
    EXPECT_EQ(Lines(DefaultBindings()), DEFAULT_LINES);
    for (const char* text : {"", ARROWS_AND_WASD, "fire =\nquit = pad:back+start, KeypadEnter\npause = P"}) {
        SCOPED_TRACE(text);
        std::vector<ControlsProblem> problems;
        const Bindings read = ReadBindings(text, &problems);
        const std::string written = WriteBindings(read);
        EXPECT_EQ(Lines(ReadBindings(written, &problems)), Lines(read));
        EXPECT_TRUE(problems.empty());
    }
    // Every key name is read back as its own key, whatever its letter case.
    int named = 0;
    // Each code with a name must map back from that name and from its lower-case form, and more
    // than 100 codes must have names.
    for (int code = 0; code < 256; ++code)
        if (const char* name = KeyName(code)) {
            ++named;
            std::string lower = name;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(KeyCodeOfName(name), code) << name;
            EXPECT_EQ(KeyCodeOfName(lower), code) << lower;
        }
    EXPECT_GT(named, 100);
}

TEST_F(Controls, LoadingTheFile)
{
    // A fresh temporary folder holds the controls file and is removed at the end.
    const std::string folder = MakeTemporaryFolder("controls_test_");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/" + CONTROLS_FILE;
    struct Case {
        const char* name;
        const char* text;  // none: no file; "/": a folder in its place
        std::string err;
        const char* accelerate;
    };
    const Case cases[] = {
        {"no file: the defaults, silently", nullptr, "", "accelerate = 9, pad:south, pad:righttrigger\n"},
        {"read", "accelerate = Up\n", "", "accelerate = Up\n"},
        {"two lines that cannot be read", "accelerate = Up\nfire = Nope\n\njump = W\n",
         "vollenbrak3d: cannot read controls: " + path + ": line 2: unknown key \"Nope\"\n" +
             "vollenbrak3d: cannot read controls: " + path + ": line 4: unknown action \"jump\"\n",
         "accelerate = Up\n"},
        {"a folder in its place", "/", "", "accelerate = 9, pad:south, pad:righttrigger\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's file or folder is removed first; a text of "/" puts a folder where
        // the file should be.
        std::filesystem::remove_all(path);
        if (c.text && std::strcmp(c.text, "/") == 0)
            std::filesystem::create_directory(path);
        else if (c.text)
            std::ofstream(path) << c.text;
        // Clearing accelerate first shows that LoadControls sets the bindings itself: with no
        // file, or with a folder in its place, accelerate comes back as the default.
        bindings.inputs[ACTION_ACCELERATE].clear();
        // The messages go to a temporary file, which is read back from the start, up to 4096
        // bytes.
        FILE* err = std::tmpfile();
        ASSERT_NE(err, nullptr);
        LoadControls(path.c_str(), err);
        std::string written(4096, '\0');
        std::rewind(err);
        written.resize(std::fread(&written[0], 1, written.size(), err));
        std::fclose(err);
        // A folder in the file's place gives exactly one line: the fixed prefix with the path,
        // then the system's reason.
        if (c.text && std::strcmp(c.text, "/") == 0) {
            // The system's own reason follows.
            EXPECT_EQ(written.rfind("vollenbrak3d: cannot read controls: " + path + ": ", 0), 0u) << written;
            EXPECT_EQ(written.find('\n'), written.size() - 1) << written;
        } else {
            // Otherwise the text is exact: nothing when there is no file or no problem, and one
            // line per problem, each with the path and the line number.
            EXPECT_EQ(written, c.err);
        }
        const std::string lines = Lines(bindings);
        // Only the first written line, accelerate's, is compared.
        EXPECT_EQ(lines.substr(0, lines.find('\n') + 1), c.accelerate);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
