// Demos: recording each pass's input, playing it back, and timing a playback.
#include "shell/demo.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/frame.h"
#include "game/screen.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/failure.h"
#include "platform/system.h"
#include "platform/window.h"
#include "shell/data.h"
#include "shell/sha256.h"

Demo demo;

namespace {

const char* const DEMO_HEADER = "vollenbrak3d demo";
const int DEMO_VERSION = 1;
const char* const MODEL_FILES[] = {"tree1.wfm", "project.wfm", "bike.wfm", "alphabet.wfm"};

bool SameInput(const DemoInput& a, const DemoInput& b)
{
    return std::memcmp(a.keys, b.keys, sizeof a.keys) == 0 && a.lX == b.lX && a.buttons == b.buttons;
}

// The input that the snapshots hold now.
DemoInput SnapshotInput()
{
    DemoInput input = {};
    for (int key = 0; key < 256; ++key)
        if (keyboardState[key] & INPUT_DOWN)
            input.keys[key / 8] |= static_cast<uint8_t>(1u << (key % 8));
    input.lX = mouseState.lX;
    for (int button = 0; button < 4; ++button)
        if (mouseState.rgbButtons[button] & INPUT_DOWN)
            input.buttons |= static_cast<uint8_t>(1u << button);
    return input;
}

// A recording keeps what each read returned.
void RecordRead()
{
    demo.current = SnapshotInput();
    demo.readThisPass = 1;
}

// A playback answers the read from the current record; of the live input only F12 counts, and ends the playback.
void ReplayRead()
{
    if (keyboardState[DIK_F12] & INPUT_DOWN)
        PlatPostQuitMessage(0);
    const DemoInput& input = demo.runs[demo.run].input;
    for (int key = 0; key < 256; ++key)
        keyboardState[key] = (input.keys[key / 8] >> (key % 8)) & 1 ? INPUT_DOWN : 0;
    mouseState = MouseState{};
    mouseState.lX = input.lX;
    for (int button = 0; button < 4; ++button)
        mouseState.rgbButtons[button] = (input.buttons >> button) & 1 ? INPUT_DOWN : 0;
}

void AppendRun(const DemoInput& input)
{
    if (!demo.runs.empty() && SameInput(demo.runs.back().input, input))
        ++demo.runs.back().count;
    else
        demo.runs.push_back(DemoRun{1, input});
}

bool ReadWholeFile(const char* path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return false;
    *text = bytes.str();
    return true;
}

bool Fail(std::string* error, int line, const std::string& problem)
{
    *error = "line " + std::to_string(line) + ": " + problem;
    return false;
}

// Parses an unsigned number of the given base that fills the whole field.
bool ParseNumber(const std::string& field, int base, uint64_t limit, uint64_t* out)
{
    if (field.empty() || field.size() > 20)
        return false;
    uint64_t value = 0;
    for (char c : field) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
        if (digit >= base)
            return false;
        value = value * base + digit;
        if (value > limit)
            return false;
    }
    *out = value;
    return true;
}

bool ParseRun(const std::string& line, int number, DemoRun* run, std::string* error)
{
    std::istringstream fields(line);
    std::string count, keys, lX, buttons, more;
    if (!(fields >> count >> keys >> lX >> buttons) || (fields >> more))
        return Fail(error, number, "expected \"<count> <keys> <lX> <buttons>\"");
    uint64_t value = 0;
    if (!ParseNumber(count, 10, UINT32_MAX, &value))
        return Fail(error, number, "bad count \"" + count + "\"");
    if (value == 0)
        return Fail(error, number, "a count of 0");
    *run = DemoRun{static_cast<uint32_t>(value), {}};
    if (keys != "-") {
        std::istringstream codes(keys);
        std::string code;
        while (std::getline(codes, code, ',')) {
            if (!ParseNumber(code, 16, UINT32_MAX, &value))
                return Fail(error, number, "bad key code \"" + code + "\"");
            if (value > 0xff)
                return Fail(error, number, "key code " + code + " is over ff");
            run->input.keys[value / 8] |= static_cast<uint8_t>(1u << (value % 8));
        }
        if (keys.back() == ',')
            return Fail(error, number, "bad key list \"" + keys + "\"");
    }
    const bool negative = lX[0] == '-';
    if (!ParseNumber(negative ? lX.substr(1) : lX, 10, negative ? 2147483648u : 2147483647u, &value))
        return Fail(error, number, "bad mouse motion \"" + lX + "\"");
    run->input.lX = negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
    if (!ParseNumber(buttons, 16, 0xf, &value))
        return Fail(error, number, "bad buttons \"" + buttons + "\"");
    run->input.buttons = static_cast<uint8_t>(value);
    return true;
}

}  // namespace

int DataChecksum(char hex[65])
{
    Sha256 hash;
    Sha256Begin(&hash);
    for (const char* name : MODEL_FILES) {
        std::string bytes;
        if (!ReadWholeFile(name, &bytes))
            return 1;
        Sha256Add(&hash, bytes.data(), bytes.size());
    }
    Sha256End(&hash, hex);
    return 0;
}

int ParseDemo(const std::string& text, Demo* out, std::string* error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    int headerLines = 0;
    out->runs.clear();
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (headerLines == 0) {
            const std::string header = DEMO_HEADER + std::string(" ");
            if (line.compare(0, header.size(), header) != 0)
                return Fail(error, number, "not a demo: the first line is not \"vollenbrak3d demo 1\""), 1;
            if (line != header + std::to_string(DEMO_VERSION))
                return Fail(error, number, "unknown version \"" + line.substr(header.size()) + "\""), 1;
            ++headerLines;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string word, value, more;
        fields >> word >> value;
        const bool extra = static_cast<bool>(fields >> more);
        if (headerLines == 1) {
            uint64_t seed = 0;
            if (word != "seed" || extra || !ParseNumber(value, 10, UINT32_MAX, &seed))
                return Fail(error, number, "expected \"seed <number>\""), 1;
            out->seed = static_cast<uint32_t>(seed);
            ++headerLines;
        } else if (headerLines == 2) {
            uint64_t ignored = 0;
            bool hex = value.size() == 64;
            for (size_t i = 0; hex && i < 64; i += 8)
                hex = ParseNumber(value.substr(i, 8), 16, UINT32_MAX, &ignored);
            if (word != "data" || extra || !hex)
                return Fail(error, number, "expected \"data <64 hex digits>\""), 1;
            for (size_t i = 0; i < 64; ++i)
                out->data[i] = static_cast<char>(value[i] >= 'A' && value[i] <= 'F' ? value[i] - 'A' + 'a' : value[i]);
            out->data[64] = '\0';
            ++headerLines;
        } else {
            DemoRun run;
            if (!ParseRun(line, number, &run, error))
                return 1;
            out->runs.push_back(run);
        }
    }
    if (headerLines < 3)
        return Fail(error, number, headerLines == 0 ? "empty file" : "the file ends inside its header"), 1;
    if (out->runs.empty())
        return Fail(error, number, "no input records"), 1;
    return 0;
}

std::string FormatDemo(const Demo& d)
{
    std::string text = std::string(DEMO_HEADER) + " " + std::to_string(DEMO_VERSION) + "\n";
    text += "seed " + std::to_string(d.seed) + "\n";
    text += std::string("data ") + d.data + "\n";
    char line[1024];
    for (const DemoRun& run : d.runs) {
        std::string keys;
        for (int key = 0; key < 256; ++key) {
            if ((run.input.keys[key / 8] >> (key % 8)) & 1) {
                std::snprintf(line, sizeof line, "%s%02x", keys.empty() ? "" : ",", key);
                keys += line;
            }
        }
        std::snprintf(line, sizeof line, "%" PRIu32 " %s %" PRId32 " %x\n", run.count, keys.empty() ? "-" : keys.c_str(),
                      run.input.lX, run.input.buttons);
        text += line;
    }
    return text;
}

int OpenDemo(int mode, const char* path)
{
    demo = Demo{};
    demo.mode = mode;
    demo.path = path;
    if (mode == DEMO_RECORD) {
        // Find out now, before anything starts, whether the demo can be written; a file made only to find out goes.
        std::FILE* existing = std::fopen(path, "rb");
        if (existing)
            std::fclose(existing);
        std::FILE* file = std::fopen(path, "ab");
        if (!file) {
            RecordFailure("cannot record a demo", path, std::strerror(errno));
            return 1;
        }
        std::fclose(file);
        if (!existing)
            std::remove(path);
        if (DataChecksum(demo.data) != 0) {
            RecordFailure("cannot record a demo", path, "the data set cannot be read");
            return 1;
        }
        inputReadHook = RecordRead;
        return 0;
    }
    std::string text;
    if (!ReadWholeFile(path, &text)) {
        RecordFailure("cannot play demo", path, std::strerror(errno));
        return 1;
    }
    std::string error;
    if (ParseDemo(text, &demo, &error) != 0) {
        RecordFailure("cannot play demo", path, error.c_str());
        return 1;
    }
    char data[65];
    if (DataChecksum(data) != 0 || std::strcmp(data, demo.data) != 0) {
        RecordFailure("cannot play demo", path, "line 3: recorded with another data set");
        return 1;
    }
    demo.mode = mode;
    demo.path = path;
    randomSeed = demo.seed;
    seedFromClock = 0;
    saveDataFiles = 0;
    framePacing = mode == DEMO_PLAY;
    inputReadHook = ReplayRead;
    return 0;
}

int DemoPassBegins()
{
    if (demo.mode == DEMO_OFF)
        return 1;
    if (demo.mode == DEMO_RECORD) {
        demo.readThisPass = 0;
    } else {
        if (demo.passes > 0 && ++demo.used == demo.runs[demo.run].count) {
            ++demo.run;
            demo.used = 0;
        }
        if (demo.run == demo.runs.size()) {
            PlatPostQuitMessage(0);
            return 0;
        }
    }
    if (demo.passes == 0)
        demo.startTicks = PlatGetTickCount();
    ++demo.passes;
    if (screenRoutine == GameFrame)
        ++demo.gameFrames;
    return 1;
}

void DemoPassEnds()
{
    if (demo.mode == DEMO_RECORD) {
        // A pass that read nothing holds the previous keys and buttons, without motion.
        if (!demo.readThisPass) {
            demo.current = demo.previous;
            demo.current.lX = 0;
        }
        AppendRun(demo.current);
        demo.previous = demo.current;
    }
    if (demo.mode != DEMO_OFF)
        demo.endTicks = PlatGetTickCount();
}

int CloseDemo()
{
    inputReadHook = nullptr;
    if (demo.mode != DEMO_RECORD)
        return 0;
    demo.seed = randomSeed;
    const std::string text = FormatDemo(demo);
    std::FILE* file = std::fopen(demo.path.c_str(), "wb");
    if (!file) {
        RecordFailure("cannot write the demo", demo.path.c_str(), std::strerror(errno));
        return 1;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = std::fclose(file) == 0 && written;
    if (!written) {
        RecordFailure("cannot write the demo", demo.path.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

std::string DemoLine()
{
    const Bike& rider = bikes[0];
    // A lost game has turned the score into whole points; a running or abandoned one still counts 1/32 points.
    const int32_t points = rider.lives == 0 ? rider.score : rider.score >> 5;
    const double seconds = (demo.endTicks - demo.startTicks) / 1000.0;
    const double rate = seconds > 0 ? demo.passes / seconds : 0.0;
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s: %" PRIu32 " passes, %" PRIu32 " game frames in %.3f s, %.1f frames/s; score %" PRId32
                  " zone %" PRId32 " lives %" PRId32 " trees %" PRId32 " highscore %" PRId32,
                  demo.mode == DEMO_RECORD ? "record" : "timedemo", demo.passes, demo.gameFrames, seconds, rate, points, zone, rider.lives, treeCount, highScore);
    return line;
}
