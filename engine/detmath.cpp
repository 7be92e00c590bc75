// Sine, cosine, arctangent, exponential, power and hyperbolic tangent in double-double arithmetic.
#include "engine/detmath.h"

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>

// Every step below relies on each double operation being rounded once, to a double.
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
#error "double-double arithmetic needs doubles rounded as doubles: build with -msse2 -mfpmath=sse"
#endif

namespace {

// A value hi + lo with |lo| <= half a unit in the last place of hi: about 106 bits of significand.
struct DD {
    double hi, lo;
};

// a + b exactly, for any a and b (Knuth).
DD TwoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    const double e = (a - (s - bb)) + (b - bb);
    return {s, e};
}

// a + b exactly, when |a| >= |b| or a is zero (Dekker).
DD QuickTwoSum(double a, double b)
{
    const double s = a + b;
    const double e = b - (s - a);
    return {s, e};
}

// a = hi + lo with hi holding the upper 26 bits of the significand (Veltkamp). |a| stays far below 2^996 here.
DD Split(double a)
{
    const double c = 134217729.0 * a;  // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// a * b exactly, without a fused multiply-add (Dekker).
DD TwoProd(double a, double b)
{
    const double p = a * b;
    const DD sa = Split(a);
    const DD sb = Split(b);
    const double e = ((sa.hi * sb.hi - p) + sa.hi * sb.lo + sa.lo * sb.hi) + sa.lo * sb.lo;
    return {p, e};
}

DD Neg(DD a)
{
    return {-a.hi, -a.lo};
}

// The accurate double-double sums: relative error a few 2^-106 of the result, even under cancellation.
DD Add(DD a, DD b)
{
    DD s = TwoSum(a.hi, b.hi);
    const DD t = TwoSum(a.lo, b.lo);
    s = QuickTwoSum(s.hi, s.lo + t.hi);
    return QuickTwoSum(s.hi, s.lo + t.lo);
}

DD Add(DD a, double b)
{
    const DD s = TwoSum(a.hi, b);
    return QuickTwoSum(s.hi, s.lo + a.lo);
}

DD Mul(DD a, DD b)
{
    const DD p = TwoProd(a.hi, b.hi);
    return QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

DD Mul(DD a, double b)
{
    const DD p = TwoProd(a.hi, b);
    return QuickTwoSum(p.hi, p.lo + a.lo * b);
}

DD Div(DD a, double b)
{
    const double q1 = a.hi / b;
    const DD p = TwoProd(q1, b);
    const double q2 = (((a.hi - p.hi) - p.lo) + a.lo) / b;
    return QuickTwoSum(q1, q2);
}

DD Div(DD a, DD b)
{
    const double q1 = a.hi / b.hi;
    DD r = Add(a, Neg(Mul(b, q1)));
    const double q2 = r.hi / b.hi;
    r = Add(r, Neg(Mul(b, q2)));
    const double q3 = r.hi / b.hi;
    return Add(QuickTwoSum(q1, q2), q3);
}

// Rounds to the nearest integer, halves away from zero; |x| < 2^31.
int32_t NearestInt(double x)
{
    return static_cast<int32_t>(x < 0 ? x - 0.5 : x + 0.5);
}

// 2^n for -1022 <= n <= 1023, built from its bits.
double Pow2(int32_t n)
{
    const uint64_t bits = static_cast<uint64_t>(n + 1023) << 52;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

bool SignBit(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits >> 63) != 0;
}

double Abs(double x)
{
    return SignBit(x) ? -x : x;
}

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// pi / 2 as the sum of four doubles (about 217 bits), pi and 3 pi / 4 as double-doubles.
constexpr double PIO2_1 = 0x1.921fb54442d18p+0;
constexpr double PIO2_2 = 0x1.1a62633145c07p-54;
constexpr double PIO2_3 = -0x1.f1976b7ed8fbcp-110;
constexpr double PIO2_4 = 0x1.4cf98e804177dp-164;
constexpr DD PIO2 = {PIO2_1, PIO2_2};
constexpr DD PI = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr double PIO4 = 0x1.921fb54442d18p-1;
constexpr double THREE_PIO4 = 0x1.2d97c7f3321d2p+1;
constexpr double TWO_OVER_PI = 0x1.45f306dc9c883p-1;
constexpr double SIN_COS_LIMIT = 0x1p30;

// log 2 as the sum of three doubles (about 160 bits).
constexpr double LN2_1 = 0x1.62e42fefa39efp-1;
constexpr double LN2_2 = 0x1.abc9e3b39803fp-56;
constexpr double LN2_3 = 0x1.7b57a079a1934p-111;
constexpr double INV_LN2 = 0x1.71547652b82fep+0;
constexpr double SQRT2 = 0x1.6a09e667f3bcdp+0;

// exp overflows above this and rounds to zero below that.
constexpr double EXP_OVERFLOW = 709.8;
constexpr double EXP_UNDERFLOW = -745.2;

// atan(k / 16), k = 0 .. 16, as double-doubles.
constexpr DD ATAN_SIXTEENTHS[17] = {
    {0.0, 0.0},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// x = n pi / 2 + r with |r| <= pi / 4 (a hair more where n was rounded the other way); returns n. The products
// n * part are exact and the sums lose a few 2^-106 of r; for |x| <= 2^30 the parts of pi / 2 left out add less
// than 2^-180, while no double lies closer than about 2^-61 to a nonzero multiple of pi / 2.
int32_t ReduceQuarterTurns(double x, DD& r)
{
    if (x >= -PIO4 && x <= PIO4) {
        r = {x, 0.0};
        return 0;
    }
    const int32_t n = NearestInt(x * TWO_OVER_PI);
    const double nd = n;
    const DD p1 = TwoProd(nd, PIO2_1);
    // x and n pi / 2 lie within a factor of two of each other, so x - p1.hi is exact.
    DD s = TwoSum(x - p1.hi, -p1.lo);
    s = Add(s, Neg(TwoProd(nd, PIO2_2)));
    s = Add(s, Neg(TwoProd(nd, PIO2_3)));
    r = Add(s, -nd * PIO2_4);
    return n;
}

// sin r for |r| <= 0.79: r (1 - r^2/(2*3) (1 - r^2/(4*5) (1 - ...))), 13 terms, truncation below 2^-110.
DD SinKernel(DD r)
{
    if (r.hi == 0)
        return r;  // keeps the sign of a zero
    const DD s = Mul(r, r);
    DD t = {1.0, 0.0};
    for (int k = 13; k >= 1; --k)
        t = Add(Neg(Div(Mul(s, t), static_cast<double>((2 * k) * (2 * k + 1)))), 1.0);
    return Mul(r, t);
}

// cos r for |r| <= 0.79: 1 - r^2/(1*2) (1 - r^2/(3*4) (1 - ...)), 14 terms, truncation below 2^-115.
DD CosKernel(DD r)
{
    const DD s = Mul(r, r);
    DD t = {1.0, 0.0};
    for (int k = 14; k >= 1; --k)
        t = Add(Neg(Div(Mul(s, t), static_cast<double>((2 * k - 1) * (2 * k)))), 1.0);
    return t;
}

// atan q for 0 <= q <= 1: atan(c) + atan((q - c) / (1 + q c)) with c the nearest sixteenth, so that the
// second argument u is at most 1/32 in size; atan u = u (1 - u^2/3 + u^4/5 - ...), 11 terms.
DD AtanKernel(DD q)
{
    const int k = static_cast<int>(q.hi * 16.0 + 0.5);
    const double c = k * 0.0625;
    const DD u = Div(Add(q, -c), Add(Mul(q, c), 1.0));
    const DD s = Mul(u, u);
    DD t = Div(DD{1.0, 0.0}, 21.0);
    for (int m = 9; m >= 0; --m)
        t = Add(Div(DD{1.0, 0.0}, static_cast<double>(2 * m + 1)), Neg(Mul(s, t)));
    return Add(ATAN_SIXTEENTHS[k], Mul(u, t));
}

// e^r - 1 for |r| <= 0.35: r (1 + r/2 (1 + r/3 (1 + ...))), up to r^24 / 24!, truncation below 2^-115.
DD ExpM1Kernel(DD r)
{
    DD t = {1.0, 0.0};
    for (int k = 24; k >= 2; --k)
        t = Add(Div(Mul(r, t), static_cast<double>(k)), 1.0);
    return Mul(r, t);
}

// e^a = 2^n (1 + m) for |a| <= 746; returns m and sets n.
DD ExpReduced(DD a, int32_t& n)
{
    n = NearestInt(a.hi * INV_LN2);
    const double nd = n;
    const DD p1 = TwoProd(nd, LN2_1);
    // a.hi and n log 2 lie within a factor of two of each other (or n is 0), so a.hi - p1.hi is exact.
    DD r = Add(TwoSum(a.hi - p1.hi, -p1.lo), a.lo);
    r = Add(r, Neg(TwoProd(nd, LN2_2)));
    r = Add(r, -nd * LN2_3);
    return ExpM1Kernel(r);
}

// 2^n (1 + m) rounded to a double; n from -1075 to 1024.
double ScaleOnePlus(DD m, int32_t n)
{
    const double v = Add(m, 1.0).hi;  // 0.70 .. 1.42, rounded once here
    if (n > 1023)
        return (v * 2.0) * Pow2(n - 1);
    if (n < -1021)
        return (v * Pow2(n + 54)) * 0x1p-54;  // below the normal range: a second rounding
    return v * Pow2(n);
}

// log x for a positive finite x: x = 2^e m with m in [sqrt(1/2), sqrt(2)], log m = 2 atanh z with
// z = (m - 1) / (m + 1), |z| <= 0.172; 2 atanh z = 2 z (1 + z^2/3 + z^4/5 + ...), 23 terms.
DD LogKernel(double x)
{
    int32_t e = 0;
    if (x < 0x1p-1022) {
        x *= 0x1p54;
        e = -54;
    }
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    e += static_cast<int32_t>(bits >> 52) - 1023;
    bits = (bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull;
    double m;
    std::memcpy(&m, &bits, sizeof m);
    if (m > SQRT2) {
        m *= 0.5;
        e += 1;
    }
    const DD z = Div(DD{m - 1.0, 0.0}, TwoSum(m, 1.0));  // m - 1 is exact
    const DD s = Mul(z, z);
    DD t = Div(DD{1.0, 0.0}, 45.0);
    for (int k = 21; k >= 0; --k)
        t = Add(Div(DD{1.0, 0.0}, static_cast<double>(2 * k + 1)), Mul(s, t));
    const DD logM = Mul(z, t);
    const double ed = e;
    const DD eLog2 = Add(TwoProd(ed, LN2_1), Add(TwoProd(ed, LN2_2), ed * LN2_3));
    return Add(eLog2, DD{2.0 * logM.hi, 2.0 * logM.lo});
}

}  // namespace

double DetSin(double x)
{
    if (!(x >= -SIN_COS_LIMIT && x <= SIN_COS_LIMIT))
        return NOT_A_NUMBER;
    DD r;
    switch (ReduceQuarterTurns(x, r) & 3) {
        case 0:
            return SinKernel(r).hi;
        case 1:
            return CosKernel(r).hi;
        case 2:
            return -SinKernel(r).hi;
        default:
            return -CosKernel(r).hi;
    }
}

double DetCos(double x)
{
    if (!(x >= -SIN_COS_LIMIT && x <= SIN_COS_LIMIT))
        return NOT_A_NUMBER;
    DD r;
    switch (ReduceQuarterTurns(x, r) & 3) {
        case 0:
            return CosKernel(r).hi;
        case 1:
            return -SinKernel(r).hi;
        case 2:
            return -CosKernel(r).hi;
        default:
            return SinKernel(r).hi;
    }
}

double DetAtan2(double y, double x)
{
    if (y != y || x != x)
        return x + y;
    const bool negY = SignBit(y);
    const bool negX = SignBit(x);
    double ay = Abs(y);
    double ax = Abs(x);
    // The C library's conventions for zeros and infinities.
    if (ay == 0)
        return negX ? (negY ? -PI.hi : PI.hi) : y;
    if (ax == 0 || (ay == INF && ax != INF))
        return negY ? -PIO2.hi : PIO2.hi;
    if (ax == INF) {
        const double angle = ay == INF ? (negX ? THREE_PIO4 : PIO4) : (negX ? PI.hi : 0.0);
        return negY ? -angle : angle;
    }

    // The angle from the nearer axis: atan of a ratio q <= 1.
    const bool steep = ay > ax;
    double num = steep ? ax : ay;
    double den = steep ? ay : ax;
    DD angle;
    double q = num / den;
    if (q < 0x1p-500) {
        angle = {q, 0.0};  // atan q = q far beyond double-double precision
    } else {
        // Scale by a power of two, exactly, so that the remainder below neither underflows nor overflows.
        if (den > 0x1p300) {
            num *= 0x1p-600;
            den *= 0x1p-600;
        } else if (den < 0x1p-300) {
            num *= 0x1p600;
            den *= 0x1p600;
        }
        q = num / den;
        // The remainder num - q den is a double, and the two operations below find it exactly.
        const DD p = TwoProd(q, den);
        const double q2 = ((num - p.hi) - p.lo) / den;
        angle = AtanKernel(QuickTwoSum(q, q2));
    }
    if (steep)
        angle = Add(PIO2, Neg(angle));
    if (negX)
        angle = Add(PI, Neg(angle));
    return negY ? -angle.hi : angle.hi;
}

double DetExp(double x)
{
    if (x != x)
        return x;
    if (x > EXP_OVERFLOW)
        return INF;
    if (x < EXP_UNDERFLOW)
        return 0.0;
    int32_t n;
    const DD m = ExpReduced(DD{x, 0.0}, n);
    return ScaleOnePlus(m, n);
}

double DetPow(double x, double y)
{
    if (!(x > 0 && x < INF && y - y == 0))
        return NOT_A_NUMBER;
    if (y == 0 || x == 1)
        return 1.0;
    const DD a = Mul(LogKernel(x), y);
    if (a.hi > EXP_OVERFLOW)
        return INF;
    if (a.hi < EXP_UNDERFLOW)
        return 0.0;
    int32_t n;
    const DD m = ExpReduced(a, n);
    return ScaleOnePlus(m, n);
}

double DetTanh(double x)
{
    if (x != x)
        return x;
    const double ax = Abs(x);
    if (ax > 22.0)
        return x > 0 ? 1.0 : -1.0;  // 1 - tanh x < 2^-62
    if (ax < 0x1p-500)
        return x;  // tanh x = x far beyond double-double precision
    // tanh |x| = (e^2|x| - 1) / (e^2|x| + 1); near zero from e^2|x| - 1 itself, so nothing cancels.
    const DD a = {2.0 * ax, 0.0};
    DD t;
    if (a.hi <= 0.34) {
        const DD m = ExpM1Kernel(a);
        t = Div(m, Add(m, 2.0));
    } else {
        int32_t n;
        const DD m = ExpReduced(a, n);
        const double scale = Pow2(n);
        const DD e = Add(m, 1.0);
        const DD big = {e.hi * scale, e.lo * scale};
        t = Div(Add(big, -1.0), Add(big, 1.0));
    }
    return x < 0 ? -t.hi : t.hi;
}
