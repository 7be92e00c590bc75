// Tests of the light direction and per-vertex brightness.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/light.h"
#include "tests/engine/support.h"

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

// Each test starts with no light direction and zero ambient; the six normals are written straight
// into worldNormal, so the model needs no placement before LightModel.
class LightTest : public testing::Test {
protected:
    void SetUp() override
    {
        lightDir = Vec3{0, 0, 0};
        ambient = 0;
        // One vertex per normal of interest; lighting reads the turned normals.
        model = eng::BuildModel({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {});
        ASSERT_NE(model, nullptr);
        // The half-length normal shows normals are not renormalised: light from above with ambient
        // 0.1 gives 0.1 + 0.5 = 0.6.
        const Vec3 normals[6] = {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 0}, {NaN, 0, 0}, {0, 0.5f, 0}};
        for (int i = 0; i < 6; ++i)
            model->normals[i].worldNormal = normals[i];
    }
    void TearDown() override
    {
        FreeModel(model);
    }
    Model* model = nullptr;
};

TEST_F(LightTest, DirectionIsNormalisedAndReversed)
{
    struct Case {
        Vec3 travel, expected;
    } cases[] = {
        {{0, -2, 0}, {0, 1, 0}},
        {{3, 0, -4}, {-0.6f, 0, 0.8f}},
        {{0, 0, 0}, {-0.6f, 0, 0.8f}},  // the zero vector leaves the direction as it was
    };
    // Cases run in order on shared state: (3,0,-4) has length 5, so the stored direction is
    // -(3,0,-4)/5 = (-0.6,0,0.8), and the zero case expects that earlier value to remain.
    for (const Case& c : cases) {
        SetLightDirection(c.travel.x, c.travel.y, c.travel.z);
        EXPECT_FLOAT_EQ(lightDir.x, c.expected.x);
        EXPECT_FLOAT_EQ(lightDir.y, c.expected.y);
        EXPECT_FLOAT_EQ(lightDir.z, c.expected.z);
    }
}

TEST_F(LightTest, BrightnessIsAmbientPlusTheLitSideClampedAtOne)
{
    // Normals: up, horizontal, down, zero, not a number, half up.
    struct Case {
        const char* name;
        bool lightFromAbove;
        float ambient;
        float expected[6];
    } cases[] = {
        {"light from above, ambient 0.1", true, 0.1f, {1, 0.1f, 0.1f, 0.1f, 0.1f, 0.6f}},
        {"no direction set yet", false, 0.3f, {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f}},
        {"no direction, ambient above 1", false, 1.5f, {1, 1, 1, 1, 1, 1}},
        {"ambient 1 lights everything fully", true, 1, {1, 1, 1, 1, 1, 1}},
        {"negative ambient has no lower limit", true, -0.25f, {0.75f, -0.25f, -0.25f, -0.25f, -0.25f, 0.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset a case with no light set would inherit the previous case's direction.
        lightDir = Vec3{0, 0, 0};
        if (c.lightFromAbove)
            SetLightDirection(0, -1, 0);
        // With ambient -0.25 the up normal gives -0.25 + 1 = 0.75; the sum is only clamped at the
        // top.
        SetAmbient(c.ambient);
        LightModel(model);
        for (int i = 0; i < 6; ++i)
            EXPECT_FLOAT_EQ(model->vertices[i].light, c.expected[i]) << "vertex " << i;
    }
}

}  // namespace
