// Fuzz target for the controls.txt reader: whatever the file holds, no input does two actions, the problems name
// lines of the file in order, the bindings written out read back the same without a problem, and a poll with
// them gives the game's keys as plain down or up bytes.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/controls.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ControlsProblem> problems;
    const Bindings read = ReadBindings(text, &problems);

    int lines = 1;
    for (char c : text)
        lines += c == '\n';
    int previous = 0;
    for (const ControlsProblem& problem : problems) {
        FUZZ_REQUIRE(problem.line > previous && problem.line <= lines);
        FUZZ_REQUIRE(!problem.what.empty() && problem.what.find('\n') == std::string::npos);
        previous = problem.line;
    }

    for (int action = 0; action < ACTION_COUNT; ++action)
        for (const ControlInput& input : read.inputs[action])
            for (int other = action + 1; other < ACTION_COUNT; ++other)
                for (const ControlInput& theirs : read.inputs[other])
                    FUZZ_REQUIRE(InputName(input) != InputName(theirs));

    const std::string written = WriteBindings(read);
    const Bindings again = ReadBindings(written, &problems);
    FUZZ_REQUIRE(problems.empty());
    FUZZ_REQUIRE(WriteBindings(again) == written);

    // Every key and every pad input held at once, twice, then let go.
    uint8_t keys[256];
    std::memset(keys, 0x80, sizeof keys);
    PlatGamepad pad = {};
    pad.buttons = ~0u;
    for (int16_t& axis : pad.axes)
        axis = 32767;
    PadTracker tracker = {};
    uint8_t out[256];
    for (int poll = 0; poll < 3; ++poll) {
        if (poll == 2) {
            std::memset(keys, 0, sizeof keys);
            pad = PlatGamepad{};
        }
        MapControls(read, keys, &pad, 1, &tracker, out);
        for (uint8_t byte : out)
            FUZZ_REQUIRE(byte == 0 || byte == 0x80);
    }
    return 0;
}
