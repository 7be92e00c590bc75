// Tests of the deterministic maths: correctly rounded values, signed zeros, quadrants and the edges of the domains.
#include <cstdint>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "engine/detmath.h"

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

// The angle of entry i of the angle tables, computed as the tables compute it.
double TableAngle(int i)
{
    return i * 0.001953125 * 3.141592654;
}

// Same bits, so that -0 and 0 differ; any NaN matches any NaN.
testing::AssertionResult SameBits(double actual, double expected)
{
    uint64_t a, e;
    std::memcpy(&a, &actual, sizeof a);
    std::memcpy(&e, &expected, sizeof e);
    if (a == e || (actual != actual && expected != expected))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << std::hexfloat << actual << ", want " << expected;
}

// The expected values below are the exact results rounded to the nearest double. Several are where the GNU C
// library is one unit off: the cosines of table angles 737 and 868, exp(-0x1.7b5c038e64068p+4), tanh of
// 0x1.66244c8323879p-1 and the three float-valued atan2 cases.

TEST(DetMathTest, SineAndCosine)
{
    struct Case {
        double x, sine, cosine;
    } cases[] = {
        {0.0, 0.0, 1.0},
        {-0.0, -0.0, 1.0},
        {1e-300, 1e-300, 1.0},
        {0x1p-30, 0x1p-30, 1.0},
        {0.5, 0x1.eaee8744b05fp-2, 0x1.c1528065b7d5p-1},
        {0x1.921fb54442d18p-1, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},  // pi / 4
        {1.0, 0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1},
        {0x1.921fb54442d18p+0, 1.0, 0x1.1a62633145c07p-54},   // pi / 2
        {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -1.0},  // pi
        // Both sides of the odd multiples of pi / 4, where the reduced argument is largest.
        {0.785, 0x1.69e4fd79ac743p-1, 0x1.6a2ecb934b59ap-1},
        {0.786, 0x1.6a41a99fd55b2p-1, 0x1.69d21a9805fb3p-1},
        {2.356, 0x1.6a1bec8ab043dp-1, -0x1.69f7df5f75366p-1},
        {2.357, 0x1.69bf36ba8ef06p-1, -0x1.6a5486b04126dp-1},
        {3.926, -0x1.69ae061416383p-1, -0x1.6a65af70dc253p-1},
        {3.927, -0x1.6a0ac049531dcp-1, -0x1.6a090c86113bdp-1},
        {5.497, -0x1.6a52d345ddf03p-1, 0x1.69c0ead69d619p-1},
        {5.498, -0x1.69f62b857b64ap-1, 0x1.6a1da0373906bp-1},
        {TableAngle(256), 1.0, -0x1.c306f72cece67p-33},
        {TableAngle(512), -0x1.c306f72cece67p-32, -1.0},
        {TableAngle(737), -0x1.f6c3f7e0513b4p-1, -0x1.83366e75da1d3p-3},
        {TableAngle(868), -0x1.a29a7a00f1e8p-1, 0x1.26d054d2b37b9p-1},
        {TableAngle(1023), -0x1.921f0c6147dfp-8, 0x1.fffd8858f3b84p-1},
        {100.0, -0x1.03425b78c4db8p-1, 0x1.b981dbf665fdfp-1},
        {-100.0, 0x1.03425b78c4db8p-1, 0x1.b981dbf665fdfp-1},
        {12345.678, -0x1.687d5890974a5p-1, 0x1.6b94c3bbe24b8p-1},
        {17956.1, -0x1.e4d696a5343bep-1, 0x1.491853e8e6164p-2},
        {0x1p20, 0x1.526ccb2fc8656p-2, 0x1.e33ada92fe2aep-1},
        {-0x1p29, -0x1.4e67c0e2622dep-2, -0x1.e3edd2dfeef9p-1},
        // Outside the domain.
        {0x1p31, NAN_VALUE, NAN_VALUE},
        {-INF, NAN_VALUE, NAN_VALUE},
        {NAN_VALUE, NAN_VALUE, NAN_VALUE},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameBits(DetSin(c.x), c.sine)) << "sin " << std::hexfloat << c.x;
        EXPECT_TRUE(SameBits(DetCos(c.x), c.cosine)) << "cos " << std::hexfloat << c.x;
    }
}

TEST(DetMathTest, Atan2)
{
    const double PI = 0x1.921fb54442d18p+1;
    const double HALF_PI = 0x1.921fb54442d18p+0;
    const double QUARTER_PI = 0x1.921fb54442d18p-1;
    const double THREE_QUARTER_PI = 0x1.2d97c7f3321d2p+1;
    struct Case {
        double y, x, angle;
    } cases[] = {
        // Zeros: the signs choose the half-turn and the side.
        {0.0, 0.0, 0.0},
        {-0.0, 0.0, -0.0},
        {0.0, -0.0, PI},
        {-0.0, -0.0, -PI},
        {0.0, 5.0, 0.0},
        {-0.0, 5.0, -0.0},
        {0.0, -5.0, PI},
        {-0.0, -5.0, -PI},
        {5.0, 0.0, HALF_PI},
        {5.0, -0.0, HALF_PI},
        {-5.0, 0.0, -HALF_PI},
        // The four quadrants, the diagonals and both sides of them.
        {1.0, 1.0, QUARTER_PI},
        {1.0, -1.0, THREE_QUARTER_PI},
        {-1.0, -1.0, -THREE_QUARTER_PI},
        {-1.0, 1.0, -QUARTER_PI},
        {6.5, -6.5, THREE_QUARTER_PI},
        {3.0, -4.0, 0x1.3fc176b7a856p+1},
        {-3.0, 4.0, -0x1.4978fa3269ee1p-1},
        // Float-valued velocities as the enemies pass them.
        {0x1.8c5202p+2, 0x1.5c02f4p+2, 0x1.b34ea90810267p-1},
        {0x1.924adp+0, -0x1.61b6cap-1, 0x1.fc2823f160619p+0},
        {0x1.e1d48cp-2, 0x1.86b7b6p+2, 0x1.3b131330e7fafp-4},
        {-7.1, 0x1p-149, -HALF_PI},
        // A ratio in each sixteenth of 0 .. 1 (the last one steep), for each stored arctangent.
        {0.4, 16.0, 0x1.9983c34a774d2p-6},
        {1.4, 16.0, 0x1.657d50ac9a0fbp-4},
        {2.4, 16.0, 0x1.30ed367d7cd04p-3},
        {3.4, 16.0, 0x1.acd23fb7f6859p-3},
        {4.4, 16.0, 0x1.12ce978cc4ec9p-2},
        {5.4, 16.0, 0x1.4d4ec914e59aep-2},
        {6.4, 16.0, 0x1.85a376b677dcp-2},
        {7.4, 16.0, 0x1.bb98d330246adp-2},
        {8.4, 16.0, 0x1.ef0cbb14524f4p-2},
        {9.4, 16.0, 0x1.0ff6834de233ap-1},
        {10.4, 16.0, 0x1.271aa72553ed5p-1},
        {11.4, 16.0, 0x1.3cf639d4fe05fp-1},
        {12.4, 16.0, 0x1.519116dad3886p-1},
        {13.4, 16.0, 0x1.64f6623edd842p-1},
        {14.4, 16.0, 0x1.77338a80603bep-1},
        {15.4, 16.0, 0x1.885773cb79d59p-1},
        {16.4, 16.0, 0x1.9871cc7823436p-1},
        // Extreme ratios.
        {1e-200, 1e100, 0x1.56e1fc2f8f359p-997},
        {1e300, 1e-300, HALF_PI},
        {-1e-300, -1e300, -PI},
        // Infinities.
        {INF, INF, QUARTER_PI},
        {INF, -INF, THREE_QUARTER_PI},
        {-INF, -INF, -THREE_QUARTER_PI},
        {-INF, 1.0, -HALF_PI},
        {1.0, INF, 0.0},
        {-1.0, -INF, -PI},
        {NAN_VALUE, 1.0, NAN_VALUE},
        {1.0, NAN_VALUE, NAN_VALUE},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameBits(DetAtan2(c.y, c.x), c.angle)) << "atan2 " << std::hexfloat << c.y << ", " << c.x;
}

TEST(DetMathTest, ExpPowAndTanh)
{
    struct Case {
        const char* name;
        double result, expected;
    } cases[] = {
        {"exp 0", DetExp(0.0), 1.0},
        {"exp -0", DetExp(-0.0), 1.0},
        {"exp 1", DetExp(1.0), 0x1.5bf0a8b145769p+1},
        {"exp -1", DetExp(-1.0), 0x1.78b56362cef38p-2},
        {"exp 2^-30", DetExp(0x1p-30), 0x1.00000004p+0},
        {"exp 1e-20", DetExp(1e-20), 1.0},
        {"exp", DetExp(-0x1.7b5c038e64068p+4), 0x1.bbcbb64d6218ep-35},
        {"exp 0.3465", DetExp(0.3465), 0x1.6a03146cf6eadp+0},  // either side of half of log 2
        {"exp 0.3467", DetExp(0.3467), 0x1.6a159ddd3fdecp+0},
        {"exp -0.3465", DetExp(-0.3465), 0x1.6a10b883d5676p-1},
        {"exp -0.3467", DetExp(-0.3467), 0x1.69fe2f53b6b54p-1},
        {"exp 10", DetExp(10.0), 0x1.5829dcf95056p+14},
        {"exp -10", DetExp(-10.0), 0x1.7cd79b5647c9bp-15},
        {"exp -125", DetExp(-125.0), 0x1.9560792d19314p-181},
        {"exp -708", DetExp(-708.0), 0x1.7c8ab2288c9abp-1022},
        {"exp 709.7", DetExp(709.7), 0x1.d75ae7a50ee14p+1023},
        {"exp 710", DetExp(710.0), INF},
        {"exp -750", DetExp(-750.0), 0.0},
        {"exp -inf", DetExp(-INF), 0.0},
        {"pow 2 0.5", DetPow(2.0, 0.5), 0x1.6a09e667f3bcdp+0},
        {"pow 2 -1/12", DetPow(2.0, -1.0 / 12), 0x1.e3437e7101344p-1},
        {"pow 36 0.8", DetPow(36.0, 0.8), 0x1.194b83df25dc6p+4},
        {"pow 2 10", DetPow(2.0, 10.0), 1024.0},
        {"pow 10 -2", DetPow(10.0, -2.0), 0x1.47ae147ae147bp-7},
        {"pow 2 0", DetPow(2.0, 0.0), 1.0},
        {"pow 1 5", DetPow(1.0, 5.0), 1.0},
        {"pow 7.5 -3.25", DetPow(7.5, -3.25), 0x1.777bc44e42a56p-10},
        {"pow 0.99 -50", DetPow(0.99, -50.0), 0x1.a722e171f244fp+0},
        {"pow subnormal", DetPow(0x1p-1074 * 3, 0.5), 0x1.bb67ae8584caap-537},
        {"pow -2 2", DetPow(-2.0, 2.0), NAN_VALUE},
        {"pow 0 1", DetPow(0.0, 1.0), NAN_VALUE},
        {"tanh 0", DetTanh(0.0), 0.0},
        {"tanh -0", DetTanh(-0.0), -0.0},
        {"tanh 2^-30", DetTanh(0x1p-30), 0x1p-30},
        {"tanh 0.16999", DetTanh(0.16999), 0x1.58d3114a0a0e9p-3},  // either side of the switch to e^2x
        {"tanh 0.17", DetTanh(0.17), 0x1.58d8296a405bdp-3},
        {"tanh 0.17001", DetTanh(0.17001), 0x1.58dd418956d6ep-3},
        {"tanh 0.5", DetTanh(0.5), 0x1.d9353d7568af3p-2},
        {"tanh", DetTanh(0x1.66244c8323879p-1), 0x1.3545b936dfdfdp-1},
        {"tanh -2.5", DetTanh(-2.5), -0x1.f9258260a71c2p-1},
        {"tanh 19", DetTanh(19.0), 0x1.fffffffffffffp-1},
        {"tanh -20.5", DetTanh(-20.5), -1.0},
        {"tanh inf", DetTanh(INF), 1.0},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameBits(c.result, c.expected)) << c.name;
}

}  // namespace
