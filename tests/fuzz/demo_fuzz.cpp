// Fuzz target for the demo reader: any text either parses into runs that the writer gives back, line for line in
// meaning, or is refused with the line and the problem.
#include <cmath>
#include <cstring>
#include <string>

#include "scratch.h"
#include "shell/demo_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    DemoRecording parsed{};
    std::string error;
    const int failed = ParseDemo(text, &parsed, &error);
    FUZZ_REQUIRE(failed == 0 || failed == 1);
    if (failed) {
        FUZZ_REQUIRE(error.compare(0, 5, "line ") == 0);
        return 0;
    }
    FUZZ_REQUIRE(!parsed.runs.empty());
    for (const DemoRun& run : parsed.runs)
        FUZZ_REQUIRE(run.count > 0 && run.input.buttons <= 0xf);
    // What the writer makes of it reads back to the same demo, and writes the same text again.
    const std::string written = FormatDemo(parsed);
    DemoRecording again{};
    FUZZ_REQUIRE(ParseDemo(written, &again, &error) == 0);
    FUZZ_REQUIRE(FormatDemo(again) == written);
    FUZZ_REQUIRE(again.seed == parsed.seed && again.runs.size() == parsed.runs.size());
    // The start comes back bit for bit, and only finite settings are taken.
    FUZZ_REQUIRE(std::memcmp(&again.start, &parsed.start, sizeof again.start) == 0);
    FUZZ_REQUIRE(std::isfinite(parsed.start.ambientLevel) && std::isfinite(parsed.start.fadeDistance));
    return 0;
}
