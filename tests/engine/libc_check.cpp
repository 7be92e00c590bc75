// Compares the deterministic maths with the GNU C library, which the game and the generator used before: the angle
// tables and the enemies' facing angles must come out the same. Differences in the doubles themselves are counted
// and the first few shown; the C library does not round every result correctly, so some are expected.
//   detmath_libc_check [count]   count: random inputs of each kind (default 1000000)
// Exits 0 when the game's results agree, 1 when they do not, 77 where the C library is not the GNU one.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/detmath.h"
#include "engine/matrix.h"

#ifdef __GLIBC__
#include <gnu/libc-version.h>

namespace {

constexpr double INVERSE_PI = 0.31830988614222805;  // as the enemies use it

bool Same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Mismatch counts of one kind of input: of the doubles, and of what the game keeps of them.
struct Tally {
    const char* name;
    bool game;  // the game keeps a result derived from these doubles (a float, a facing angle)
    long inputs = 0;
    long doubles = 0;
    long kept = 0;
    void Report() const
    {
        std::printf("%-34s %10ld inputs %7ld doubles differ", name, inputs, doubles);
        if (game)
            std::printf(" %4ld kept results differ", kept);
        std::printf("\n");
    }
};

int Facing(double atan2Result)
{
    return static_cast<int32_t>(atan2Result * -512.0 * INVERSE_PI);
}

void CheckAtan2(Tally& tally, float y, float x)
{
    const double mine = DetAtan2(y, x);
    const double theirs = std::atan2(static_cast<double>(y), static_cast<double>(x));
    ++tally.inputs;
    if (!Same(mine, theirs) && ++tally.doubles <= 3)
        std::printf("  %s: atan2(%a, %a) = %a, C library %a\n", tally.name, y, x, mine, theirs);
    if (Facing(mine) != Facing(theirs) && ++tally.kept <= 10)
        std::printf("  %s: FACING atan2(%a, %a): %d, C library %d\n", tally.name, y, x, Facing(mine), Facing(theirs));
}

void CheckOne(Tally& tally, const char* what, double x, double mine, double theirs)
{
    ++tally.inputs;
    if (!Same(mine, theirs) && ++tally.doubles <= 3)
        std::printf("  %s(%a) = %a, C library %a\n", what, x, mine, theirs);
}

}  // namespace

int main(int argc, char** argv)
{
    const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
    std::printf("GNU C library %s, %ld random inputs of each kind\n", gnu_get_libc_version(), count);
    BuildTrigTables();
    if (cosTable == nullptr)
        return 1;

    // The angle tables: the doubles, and the floats the game stores.
    Tally tables{"angle tables", true};
    for (int i = 0; i < ANGLE_STEPS; ++i) {
        const double a = i * 0.001953125 * 3.141592654;
        const double both[2][2] = {{DetCos(a), std::cos(a)}, {DetSin(a), std::sin(a)}};
        const float* stored[2] = {cosTable, sinTable};
        for (int k = 0; k < 2; ++k) {
            ++tables.inputs;
            if (!Same(both[k][0], both[k][1])) {
                ++tables.doubles;
                std::printf("  %s entry %d: angle %a: %a, C library %a\n", k ? "sin" : "cos", i, a, both[k][0],
                            both[k][1]);
            }
            if (stored[k][i] != static_cast<float>(both[k][1]) && ++tables.kept <= 10)
                std::printf("  %s entry %d: TABLE %a, C library %a\n", k ? "sin" : "cos", i, stored[k][i],
                            static_cast<float>(both[k][1]));
        }
    }

    // Velocities exactly along each heading's facing, at the enemies' speeds.
    Tally headings{"atan2 along each heading", true};
    for (float speed : {7.1f, 6.5f, 1.0f, -6.5f})
        for (int i = 0; i < ANGLE_STEPS; ++i)
            CheckAtan2(headings, -sinTable[i] * speed, cosTable[i] * speed);

    // Velocities as the enemy step makes them, from random positions, in every band and after a swerve.
    std::mt19937_64 random(20240613);
    std::uniform_real_distribution<float> position(-400.0f, 400.0f);
    Tally steps{"atan2 of enemy velocities", true};
    for (long n = 0; n < count; ++n) {
        const float dx = position(random) - position(random);
        const float dy = 0.0f;
        const float dz = position(random) - position(random);
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        for (float speed : {7.1f, 6.5f, -6.5f})
            CheckAtan2(steps, speed * dx / d, speed * dz / d);
        CheckAtan2(steps, dz / d, -dx / d);
        Matrix turn;
        MatrixRotateY(&turn, static_cast<int32_t>(random() % 95) - 47);
        float x, y, z;
        TransformPoint(&turn, 6.5f * dx / d, 6.5f * dy / d, 6.5f * dz / d, x, y, z);
        CheckAtan2(steps, x, z);
    }

    // Any float pair: random signs, exponents and significands.
    Tally anyPairs{"atan2 of random float pairs", true};
    auto anyFloat = [&random]() {
        const uint64_t r = random();
        const uint32_t bits = static_cast<uint32_t>(r & 0x807FFFFFu) | static_cast<uint32_t>((r >> 32) % 255) << 23;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    };
    for (long n = 0; n < count; ++n)
        CheckAtan2(anyPairs, anyFloat(), anyFloat());

    // Structured pairs: every pair of float exponents with a few significands and all four sign pairs, the
    // diagonals, the axes and signed zeros.
    Tally grid{"atan2 of exponent grid and axes", true};
    const float significands[] = {1.0f, 1.5f, 1.99999988f, 1.1f};
    for (int ey = -149; ey <= 127; ++ey)
        for (int ex = -149; ex <= 127; ++ex)
            for (float my : significands)
                for (float mx : {1.0f, 1.3f})
                    for (int signs = 0; signs < 4; ++signs) {
                        const float y = std::ldexp(my, ey) * (signs & 1 ? -1.0f : 1.0f);
                        const float x = std::ldexp(mx, ex) * (signs & 2 ? -1.0f : 1.0f);
                        CheckAtan2(grid, y, x);
                    }
    for (int e = -149; e <= 127; ++e) {
        const float v = std::ldexp(1.0f, e);
        for (float y : {v, -v, 0.0f, -0.0f})
            for (float x : {v, -v, 0.0f, -0.0f})
                CheckAtan2(grid, y, x);
    }

    // The generator's functions over the ranges it uses (informational: the C library may be the one that is off).
    Tally sines{"sin and cos, 0 .. 20000", false};
    Tally exps{"exp, -130 .. 1", false};
    Tally tanhs{"tanh, -2.5 .. 2.5", false};
    Tally pows{"pow(2, -1/12 .. 0), pow(k, 0.8)", false};
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (long n = 0; n < count; ++n) {
        const double x = 20000.0 * unit(random);
        CheckOne(sines, "sin", x, DetSin(x), std::sin(x));
        CheckOne(sines, "cos", x, DetCos(x), std::cos(x));
        const double e = -130.0 + 131.0 * unit(random);
        CheckOne(exps, "exp", e, DetExp(e), std::exp(e));
        const double t = -2.5 + 5.0 * unit(random);
        CheckOne(tanhs, "tanh", t, DetTanh(t), std::tanh(t));
        const double p = -unit(random) / 12;
        CheckOne(pows, "pow 2", p, DetPow(2.0, p), std::pow(2.0, p));
    }
    for (int k = 1; k <= 1000; ++k)
        CheckOne(pows, "pow 0.8", k, DetPow(k, 0.8), std::pow(k, 0.8));

    for (const Tally* tally : {&tables, &headings, &steps, &anyPairs, &grid, &sines, &exps, &tanhs, &pows})
        tally->Report();
    FreeTrigTables();
    const bool kept = tables.kept == 0 && headings.kept == 0 && steps.kept == 0 && anyPairs.kept == 0 && grid.kept == 0;
    std::printf(kept ? "the game's results agree\n" : "THE GAME'S RESULTS DIFFER\n");
    return kept ? 0 : 1;
}

#else

int main()
{
    std::printf("not the GNU C library: nothing to compare with\n");
    return 77;
}

#endif
