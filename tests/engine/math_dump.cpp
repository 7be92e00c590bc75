// Bit patterns of the angle tables, of enemy facings and of the generator's elementary functions, printed or
// checked against an expected file: every build of the game, on every system, must print the same text.
//   math_dump                  prints the text
//   math_dump <expected file>  compares with the file; exit 0 when they match, 1 otherwise
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/detmath.h"
#include "engine/matrix.h"

namespace {

std::string Hex(uint64_t value, int digits)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text(digits, '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[i] = DIGITS[value & 15];
    return text;
}

std::string Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return Hex(b, 8);
}

std::string Bits(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return Hex(b, 16);
}

// A fixed xorshift sequence: the same inputs on every system.
struct Sequence {
    uint32_t state;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // A double in [low, high), from 53 random bits.
    double Uniform(double low, double high)
    {
        const double a = Next() >> 5;
        const double b = Next() >> 6;
        return low + (high - low) * ((a * 67108864.0 + b) / 9007199254740992.0);
    }
    // A float of either sign with magnitude 2^-12 .. 16, any significand.
    float Component()
    {
        const uint32_t r = Next();
        const uint32_t bits = (r & 0x80000000u) | ((127u - 12u + (r >> 27) % 16u) << 23) | (Next() & 0x7FFFFFu);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

std::vector<std::string> Dump()
{
    std::vector<std::string> lines;
    // Each heading: its table entries and the atan2 of the velocity along its facing, (-sin, cos) at speed 6.5.
    for (int i = 0; i < ANGLE_STEPS; ++i) {
        const float x = -sinTable[i] * 6.5f;
        const float z = cosTable[i] * 6.5f;
        lines.push_back("heading " + std::to_string(i) + " " + Bits(cosTable[i]) + " " + Bits(sinTable[i]) + " " +
                        Bits(DetAtan2(x, z)));
    }
    const float zero = 0.0f;
    const float axes[][2] = {{zero, 6.5f}, {-zero, 6.5f}, {zero, -6.5f}, {-zero, -6.5f},
                             {6.5f, zero}, {6.5f, -zero}, {-6.5f, zero}, {1.0f, 1.0f}};
    Sequence sequence{0x9E3779B9u};
    std::vector<std::pair<float, float>> pairs;
    for (const auto& a : axes)
        pairs.push_back({a[0], a[1]});
    for (int i = 0; i < 256; ++i) {
        const float x = sequence.Component();
        pairs.push_back({x, sequence.Component()});
    }
    for (const auto& p : pairs)
        lines.push_back("atan2 " + Bits(p.first) + " " + Bits(p.second) + " " + Bits(DetAtan2(p.first, p.second)));
    // The generator's functions over the ranges it uses.
    for (int i = 0; i < 32; ++i) {
        const double x = sequence.Uniform(0.0, 20000.0);
        lines.push_back("sincos " + Bits(x) + " " + Bits(DetSin(x)) + " " + Bits(DetCos(x)));
    }
    for (int i = 0; i < 32; ++i) {
        const double x = sequence.Uniform(-130.0, 1.0);
        lines.push_back("exp " + Bits(x) + " " + Bits(DetExp(x)));
    }
    for (int i = 0; i < 32; ++i) {
        const double x = sequence.Uniform(-2.5, 2.5);
        lines.push_back("tanh " + Bits(x) + " " + Bits(DetTanh(x)));
    }
    for (int i = 0; i < 32; ++i) {
        const double y = sequence.Uniform(-1.0 / 12, 0.0);
        lines.push_back("pow " + Bits(2.0) + " " + Bits(y) + " " + Bits(DetPow(2.0, y)));
    }
    for (int k = 1; k <= 36; ++k)
        lines.push_back("pow " + Bits(static_cast<double>(k)) + " " + Bits(0.8) + " " + Bits(DetPow(k, 0.8)));
    return lines;
}

int Compare(const std::vector<std::string>& lines, const char* path)
{
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        std::fprintf(stderr, "math_dump: cannot open %s\n", path);
        return 1;
    }
    std::vector<std::string> expected;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        expected.push_back(line);
    }
    std::fclose(file);
    int differences = 0;
    for (size_t i = 0; i < lines.size() || i < expected.size(); ++i) {
        const std::string got = i < lines.size() ? lines[i] : "(none)";
        const std::string want = i < expected.size() ? expected[i] : "(none)";
        if (got != want && ++differences <= 10)
            std::fprintf(stderr, "line %lu\n  got  %s\n  want %s\n", static_cast<unsigned long>(i + 1), got.c_str(),
                         want.c_str());
    }
    std::printf("%lu lines, %d differ\n", static_cast<unsigned long>(lines.size()), differences);
    return differences == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    BuildTrigTables();
    if (cosTable == nullptr)
        return 1;
    const std::vector<std::string> lines = Dump();
    FreeTrigTables();
    if (argc > 1)
        return Compare(lines, argv[1]);
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    return 0;
}
