// A demo's text: reading it with the line and the problem of the first fault, and writing it.
#include "shell/demo_format.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// ParseDemo matches this text followed by a space and then a version, and FormatDemo writes it
// followed by a space and DEMO_VERSION.
const char* const DEMO_HEADER = "vollenbrak3d demo";
// Version 1 has no start line: its runs began from no best score and the darkest light.
const int DEMO_VERSION = 2;

// Sets error to "line N: problem" and returns false, so a caller can return Fail(...) directly, or
// Fail(...), 1 to return 1 through the comma operator.
bool Fail(std::string* error, int line, const std::string& problem)
{
    *error = "line " + std::to_string(line) + ": " + problem;
    return false;
}

// Parses an unsigned number of the given base that fills the whole field.
bool ParseNumber(const std::string& field, int base, uint64_t limit, uint64_t* out)
{
    // Every limit passed here is at most UINT32_MAX, so value stays within that before each
    // multiply and value * base + digit cannot overflow 64 bits; the 20-character cap only bounds
    // the loop, and leading zeros are allowed.
    if (field.empty() || field.size() > 20)
        return false;
    uint64_t value = 0;
    for (char c : field) {
        // Any other character maps to 99, which is at least any base, so signs, spaces and letters
        // past f reject the field; in base 10 an 'a' gives 10 and fails too.
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : 99;
        if (digit >= base)
            return false;
        value = value * base + digit;
        // Checked after every digit: a count of "4294967296" passes nine digits and fails on the
        // last one.
        if (value > limit)
            return false;
    }
    *out = value;
    return true;
}

// Parses a signed 32-bit decimal that fills the whole field.
bool ParseInt32(const std::string& field, int32_t* out)
{
    // Only a leading '-' is taken as a sign: "+5" hands '+' to ParseNumber and fails, and "-"
    // alone leaves an empty field, which fails.
    const bool negative = !field.empty() && field[0] == '-';
    uint64_t value = 0;
    // The negative limit of 2147483648 lets "-2147483648" through, and negating in 64 bits before
    // narrowing keeps that value from overflowing int32.
    if (!ParseNumber(negative ? field.substr(1) : field, 10, negative ? 2147483648u : 2147483647u, &value))
        return false;
    *out = negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
    return true;
}

// Parses a finite decimal number that fills the whole field, rounded to the nearest float: what "%.9g" writes of a
// float reads back to the same bits.
bool ParseSetting(const std::string& field, float* out)
{
    // The character filter turns away what strtof would otherwise accept, such as leading spaces,
    // "inf", "nan" and hex floats.
    if (field.empty() || field.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    char* end = nullptr;
    const float value = std::strtof(field.c_str(), &end);
    // The end pointer must reach the end of the field, so "1e" (strtof stops before the 'e') and
    // "1.5.2" fail; "1e40" overflows to infinity and fails isfinite.
    if (end != field.c_str() + field.size() || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

// A run line is exactly four whitespace-separated words; on failure, error names the line and *run
// may be partly filled.
bool ParseRun(const std::string& line, int number, DemoRun* run, std::string* error)
{
    std::istringstream fields(line);
    std::string count, keys, lX, buttons, more;
    // A fifth word can only be read when extra text follows, so "5 - 0 0 x" is refused.
    if (!(fields >> count >> keys >> lX >> buttons) || (fields >> more))
        return Fail(error, number, "expected \"<count> <keys> <lX> <buttons>\"");
    uint64_t value = 0;
    if (!ParseNumber(count, 10, UINT32_MAX, &value))
        return Fail(error, number, "bad count \"" + count + "\"");
    if (value == 0)
        return Fail(error, number, "a count of 0");
    *run = DemoRun{static_cast<uint32_t>(value), {}};
    // "-" is the empty key set, which is what FormatDemo writes when no key is down.
    if (keys != "-") {
        std::istringstream codes(keys);
        std::string code;
        // "1e,c8" sets two bits. An empty item at the start or between commas fails ParseNumber,
        // but getline yields no item for a trailing comma, so that case is caught after the loop.
        // A repeated code just sets the same bit again.
        while (std::getline(codes, code, ',')) {
            if (!ParseNumber(code, 16, UINT32_MAX, &value))
                return Fail(error, number, "bad key code \"" + code + "\"");
            if (value > 0xff)
                return Fail(error, number, "key code " + code + " is over ff");
            // Code 0xc8 (200) lands in byte 25, bit 0.
            run->input.keys[value / 8] |= static_cast<uint8_t>(1u << (value % 8));
        }
        if (keys.back() == ',')
            return Fail(error, number, "bad key list \"" + keys + "\"");
    }
    if (!ParseInt32(lX, &run->input.lX))
        return Fail(error, number, "bad mouse motion \"" + lX + "\"");
    // Buttons are at most one hex digit, the four button bits; "10" is over the limit.
    if (!ParseNumber(buttons, 16, 0xf, &value))
        return Fail(error, number, "bad buttons \"" + buttons + "\"");
    run->input.buttons = static_cast<uint8_t>(value);
    return true;
}

}  // namespace

// Returns 0 with out filled, or 1 with error set and out perhaps half filled. The header lines
// come in a fixed order after the first line: seed, data, then in version 2 highscore and light.
// Every later line is a run.
int ParseDemo(const std::string& text, DemoRecording* out, std::string* error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    int headerLines = 0;
    int headerSize = 0;  // the first line, seed and data, and in version 2 the best score and the light
    // Version 1 has no highscore or light line, so start keeps DEFAULT_START; resetting it here
    // also drops values from an earlier parse into the same out.
    out->start = DEFAULT_START;
    out->runs.clear();
    while (std::getline(in, line)) {
        ++number;
        // Dropping a trailing CR lets CRLF files parse.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The first line is checked before blank and '#' lines are skipped, so an empty or
        // commented first line is "not a demo".
        if (headerLines == 0) {
            const std::string header = DEMO_HEADER + std::string(" ");
            if (line.compare(0, header.size(), header) != 0)
                return Fail(error, number, "not a demo: the first line is not \"vollenbrak3d demo <version>\""), 1;
            const std::string version = line.substr(header.size());
            if (version != "1" && version != "2")
                return Fail(error, number, "unknown version \"" + version + "\""), 1;
            // headerSize counts the first line too: 3 lines for version 1, 5 for version 2.
            headerSize = version == "1" ? 3 : 5;
            ++headerLines;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        if (headerLines == headerSize) {
            DemoRun run;
            if (!ParseRun(line, number, &run, error))
                return 1;
            out->runs.push_back(run);
            continue;
        }
        std::istringstream fields(line);
        std::string word, value, second, more;
        fields >> word >> value;
        // extra means a second word follows and extra2 a third; a missing value leaves value
        // empty, which every parser below refuses.
        const bool extra = static_cast<bool>(fields >> second);
        const bool extra2 = static_cast<bool>(fields >> more);
        if (headerLines == 1) {
            uint64_t seed = 0;
            if (word != "seed" || extra || !ParseNumber(value, 10, UINT32_MAX, &seed))
                return Fail(error, number, "expected \"seed <number>\""), 1;
            out->seed = static_cast<uint32_t>(seed);
        } else if (headerLines == 2) {
            uint64_t ignored = 0;
            // The 64 characters are checked as eight 8-digit hex pieces, so each piece fits
            // ParseNumber's UINT32_MAX limit; the parsed values are thrown away.
            bool hex = value.size() == 64;
            for (size_t i = 0; hex && i < 64; i += 8)
                hex = ParseNumber(value.substr(i, 8), 16, UINT32_MAX, &ignored);
            if (word != "data" || extra || !hex)
                return Fail(error, number, "expected \"data <64 hex digits>\""), 1;
            for (size_t i = 0; i < 64; ++i)
                out->data[i] = static_cast<char>(value[i] >= 'A' && value[i] <= 'F' ? value[i] - 'A' + 'a' : value[i]);
            out->data[64] = '\0';
        } else if (headerLines == 3) {
            if (word != "highscore" || extra || !ParseInt32(value, &out->start.highScore))
                return Fail(error, number, "expected \"highscore <number>\""), 1;
        } else {
            if (word != "light" || !extra || extra2 || !ParseSetting(value, &out->start.ambientLevel) ||
                !ParseSetting(second, &out->start.fadeDistance))
                return Fail(error, number, "expected \"light <ambient> <fade>\""), 1;
        }
        ++headerLines;
    }
    // With no line at all, headerSize is still 0, so the first test alone would miss it; number is
    // the last line read, or 0 for an empty text.
    if (headerLines < headerSize || headerLines == 0)
        return Fail(error, number, headerLines == 0 ? "empty file" : "the file ends inside its header"), 1;
    if (out->runs.empty())
        return Fail(error, number, "no input records"), 1;
    return 0;
}

// Always writes version 2 with all five header lines, so a version 1 demo that is read and written
// again gains its default start.
std::string FormatDemo(const DemoRecording& d)
{
    std::string text = std::string(DEMO_HEADER) + " " + std::to_string(DEMO_VERSION) + "\n";
    text += "seed " + std::to_string(d.seed) + "\n";
    text += std::string("data ") + d.data + "\n";
    // 1024 bytes covers the longest run line: all 256 keys take 767 characters, and the count,
    // motion and buttons add under 30.
    char line[1024];
    // Nine significant digits tell every float from its neighbours.
    std::snprintf(line, sizeof line, "highscore %" PRId32 "\nlight %.9g %.9g\n", d.start.highScore,
                  static_cast<double>(d.start.ambientLevel), static_cast<double>(d.start.fadeDistance));
    text += line;
    for (const DemoRun& run : d.runs) {
        std::string keys;
        // Keys come out in ascending order as two lower-case hex digits each, so parsing and
        // formatting give one form of each key set.
        for (int key = 0; key < 256; ++key) {
            if ((run.input.keys[key / 8] >> (key % 8)) & 1) {
                std::snprintf(line, sizeof line, "%s%02x", keys.empty() ? "" : ",", key);
                keys += line;
            }
        }
        std::snprintf(line, sizeof line, "%" PRIu32 " %s %" PRId32 " %x\n", run.count,
                      keys.empty() ? "-" : keys.c_str(), run.input.lX, run.input.buttons);
        text += line;
    }
    return text;
}
