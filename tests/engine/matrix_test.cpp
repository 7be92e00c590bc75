// Tests of the angle tables and the matrix routines.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include <gtest/gtest.h>

#include "engine/matrix.h"
#include "platform/test/double.h"
#include "tests/engine/support.h"

namespace {

class MatrixTest : public testing::Test {
protected:
    void SetUp() override
    {
        eng::StartEngine();
    }
    void TearDown() override
    {
        eng::StopEngine();
    }
};

void ExpectMatrix(const Matrix& actual, const float (&expected)[12], float tolerance = 0)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(actual.m[i], expected[i], tolerance) << "entry m" << i;
}

TEST_F(MatrixTest, TablesHoldTheTenDigitAngleConstant)
{
    // Entries with what the table must hold exactly; the quarter and half turns are off zero because
    // 3.141592654 lies just above pi.
    struct Case {
        int index;
        float cosine, sine;
    } cases[] = {
        {0, 1.0f, 0.0f},
        {128, 0.70710677f, 0.70710677f},
        {256, static_cast<float>(-2.0510343e-10), 1.0f},
        {512, -1.0f, static_cast<float>(-4.1020687e-10)},
        {768, static_cast<float>(6.1531030e-10), -1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(cosTable[c.index], c.cosine, std::fabs(c.cosine) * 1e-6f) << "cos " << c.index;
        EXPECT_NEAR(sinTable[c.index], c.sine, std::fabs(c.sine) * 1e-6f) << "sin " << c.index;
    }
    EXPECT_EQ(cosTable[128], 0.70710677f);
    EXPECT_EQ(sinTable[128], 0.70710677f);
    EXPECT_LT(cosTable[256], 0.0f);
    EXPECT_LT(sinTable[512], 0.0f);
}

TEST_F(MatrixTest, TablesKeepTheirBitPatterns)
{
    // Every rotation in the game comes from these bits: all 2048 are pinned by a hash (FNV-1a over the bytes of
    // cosTable, then sinTable), and a few entries show where a change lies. Entries 737 and 868 are angles whose
    // double cosine some C libraries round the wrong way; the float must not move.
    struct Case {
        int index;
        uint32_t cosine, sine;
    } cases[] = {
        {1, 0x3F7FFEC4, 0x3BC90F88},   {128, 0x3F3504F3, 0x3F3504F3}, {256, 0xAF61837C, 0x3F800000},
        {511, 0xBF7FFEC4, 0x3BC90F87}, {512, 0xBF800000, 0xAFE1837C}, {737, 0xBE419B37, 0xBF7B61FC},
        {768, 0x3029229D, 0xBF800000}, {868, 0x3F13682A, 0xBF514D3D}, {1023, 0x3F7FFEC4, 0xBBC90F86},
    };
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bits(cosTable[c.index]), c.cosine) << "cos " << c.index;
        EXPECT_EQ(bits(sinTable[c.index]), c.sine) << "sin " << c.index;
    }
    uint64_t hash = 14695981039346656037ull;
    for (const float* table : {cosTable, sinTable}) {
        for (int i = 0; i < ANGLE_STEPS; ++i) {
            const uint32_t b = bits(table[i]);
            for (int k = 0; k < 4; ++k) {
                hash ^= (b >> (8 * k)) & 0xFF;
                hash *= 1099511628211ull;
            }
        }
    }
    EXPECT_EQ(hash, 0x26ff859a71888490ull);
}

TEST_F(MatrixTest, TablesAndIdentityComeWithTheirReleaseRegistered)
{
    ASSERT_EQ(dbl::exitRoutines.size(), 2u);
    EXPECT_EQ(dbl::exitRoutines[1], &FreeTrigTables);
    const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    ExpectMatrix(identityMatrix, identity);

    FreeTrigTables();
    EXPECT_EQ(cosTable, nullptr);
    EXPECT_EQ(sinTable, nullptr);
    FreeTrigTables();  // a second release finds nothing to release
}

TEST_F(MatrixTest, AnglesUseTheirLowTenBits)
{
    struct Case {
        int32_t angle;
        int32_t sameAs;
    } cases[] = {{1024, 0}, {-1024, 0}, {-1, 1023}, {1023 + 5 * 1024, 1023}, {-768, 256}, {INT32_MIN, 0}};
    for (const Case& c : cases) {
        Matrix a, b;
        MatrixRotateY(&a, c.angle);
        MatrixRotateY(&b, c.sameAs);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(a.m[i], b.m[i]) << "angle " << c.angle << " entry " << i;
    }
}

TEST_F(MatrixTest, RotationAndTranslationLayout)
{
    Matrix r;
    EXPECT_EQ(MatrixRotateY(&r, 100), &r);
    float c = cosTable[100], s = sinTable[100];
    const float rotation[12] = {c, 0, s, 0, 1, 0, -s, 0, c, 0, 0, 0};
    ExpectMatrix(r, rotation);

    Matrix t;
    EXPECT_EQ(MatrixTranslate(&t, 1.5f, -2, 7), &t);
    const float translation[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1.5f, -2, 7};
    ExpectMatrix(t, translation);

    // The z axis turns to (-s, 0, c): the forward direction of that heading.
    float x, y, z;
    TransformPoint(&r, 0, 0, 1, x, y, z);
    EXPECT_EQ(x, -s);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, c);
}

TEST_F(MatrixTest, MultiplyWritesTheTransposedLinearPart)
{
    struct Case {
        const char* name;
        Matrix a, b;
        float expected[12];
    } cases[] = {
        // A scale by (2, 3, 5) after a general matrix: the linear part comes out transposed.
        {"general then scale",
         {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
         {{2, 0, 0, 0, 3, 0, 0, 0, 5, 1, 1, 1}},
         {2, 12, 35, 4, 15, 40, 6, 18, 45, 21, 34, 61}},
        {"translation then quarter turn",
         {{1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3}},
         {{0, 0, 1, 0, 1, 0, -1, 0, 0, 0, 0, 0}},
         {0, 0, -1, 0, 1, 0, 1, 0, 0, -3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix out;
        MatrixMultiply(&c.a, &c.b, &out);
        ExpectMatrix(out, c.expected);
    }

    // Rotation then translation: m2 = -s and m6 = s, the opposite of the rotation's own layout.
    Matrix r, t, out;
    MatrixRotateY(&r, 300);
    MatrixTranslate(&t, 4, 5, 6);
    MatrixMultiply(&r, &t, &out);
    float c = cosTable[300], s = sinTable[300];
    const float expected[12] = {c, 0, -s, 0, 1, 0, s, 0, c, 4, 5, 6};
    ExpectMatrix(out, expected);
}

TEST_F(MatrixTest, TransformByIdentityKeepsThePoint)
{
    float x, y, z;
    TransformPoint(&identityMatrix, 1.25f, -3.5e7f, 1e-30f, x, y, z);
    EXPECT_EQ(x, 1.25f);
    EXPECT_EQ(y, -3.5e7f);
    EXPECT_EQ(z, 1e-30f);
}

TEST_F(MatrixTest, ViewMatrixMapsWorldToCamera)
{
    // Camera x grows to the viewer's left, camera y downwards, z is the depth along the view direction.
    struct Case {
        const char* name;
        Vec3 viewer, direction, world, camera;
    } cases[] = {
        {"ahead, right and up", {0, 0, 0}, {0, 0, 1}, {1, 2, 10}, {-1.1033605f, -2.9422133f, 10}},
        {"looking along +x, right is -z", {1, 0, 2}, {1, 0, 0}, {4, 0, 1}, {-1.1033605f, 0, 3}},
        {"looking along -z, behind", {0, 1, 0}, {0, 0, -1}, {2, 1, 5}, {2.206721f, 0, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix view;
        EXPECT_EQ(
            BuildViewMatrix(&view, c.viewer.x, c.viewer.y, c.viewer.z, c.direction.x, c.direction.y, c.direction.z),
            &view);
        float x, y, z;
        TransformPoint(&view, c.world.x, c.world.y, c.world.z, x, y, z);
        EXPECT_FLOAT_EQ(x, c.camera.x);
        EXPECT_FLOAT_EQ(y, c.camera.y);
        EXPECT_FLOAT_EQ(z, c.camera.z);
    }
    Matrix view;
    BuildViewMatrix(&view, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(view.m[4], -1.4711066f);
}

}  // namespace
