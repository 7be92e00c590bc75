// Tests of placement, the camera and drawing instances through the recording back end.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/clip.h"
#include "engine/instance.h"
#include "engine/light.h"
#include "engine/matrix.h"
#include "tests/engine/support.h"

namespace {

using eng::recorded;

const float NaN = std::numeric_limits<float>::quiet_NaN();
const Colour RED{1, 0, 0};
const Colour GREEN{0, 1, 0};

// Seen from a viewer looking along +z, (0,1) -> (1,-1) -> (-1,-1) runs clockwise on the screen: the front.
const std::vector<Vec3> TRIANGLE = {{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}};

class InstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        eng::StartEngine();
        BuildViewMatrix(&view, 0, 0, 0, 0, 0, 1);
        SetViewMatrix(&view);
        SetFadeDistance(20);
        SetAmbient(1);
        lightDir = Vec3{0, 0, 0};
    }
    void TearDown() override
    {
        for (Model* m : models)
            FreeModel(m);
        SetViewMatrix(nullptr);
        eng::StopEngine();
    }
    Model* Build(const std::vector<Vec3>& vertices, const std::vector<eng::FaceDef>& faces)
    {
        Model* m = eng::BuildModel(vertices, faces);
        models.push_back(m);
        LightModel(m);
        return m;
    }
    Instance Place(Model* m, Vec3 pos, int32_t angle = 0)
    {
        Instance instance{};
        instance.model = m;
        instance.pos = pos;
        instance.angle = angle;
        PlaceInstance(&instance);
        return instance;
    }
    Matrix view;
    std::vector<Model*> models;
};

TEST_F(InstanceTest, PlacementTurnsPointsAndNormalsOppositeWays)
{
    Model* m = Build({{1, 0, 0}}, {});
    m->normals[0].normal = Vec3{1, 0, 0};
    Instance instance = Place(m, {10, 2, -3}, 256);
    float c = cosTable[256], s = sinTable[256];
    const float expected[12] = {c, 0, -s, 0, 1, 0, s, 0, c, 10, 2, -3};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(instance.world.m[i], expected[i]) << "entry " << i;
    float x, y, z;
    TransformPoint(&instance.world, 1, 0, 0, x, y, z);
    EXPECT_NEAR(x, 10, 1e-6);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, -4);
    const Vec3& n = m->normals[0].worldNormal;
    EXPECT_NEAR(n.x, 0, 1e-6);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(n.z, 1);
}

TEST_F(InstanceTest, ModelFrontIsDrawnAlongTheHeading)
{
    // Through an unscaled camera the model's +z axis lands on (-s, 0, c) of the heading.
    SetViewMatrix(&identityMatrix);
    Model* m = Build({{0, 0, 1}}, {});
    m->radius = 1000;
    for (int32_t angle : {0, 100, 256, -300}) {
        Instance instance = Place(m, {1, 2, 50}, angle);
        DrawInstance(&instance);
        EXPECT_FLOAT_EQ(m->vertices[0].eye.x, 1 - sinTable[angle & 1023]) << angle;
        EXPECT_FLOAT_EQ(m->vertices[0].eye.y, 2) << angle;
        EXPECT_FLOAT_EQ(m->vertices[0].eye.z, 50 + cosTable[angle & 1023]) << angle;
    }
}

TEST_F(InstanceTest, SphereRejectionPlaneByPlane)
{
    // Through an unscaled camera the centre's camera position is its world position.
    SetViewMatrix(&identityMatrix);
    Model* m = Build(TRIANGLE, {{RED, {0, 1, 2}}});
    struct Case {
        const char* name;
        Vec3 pos;
        int plane;        // the plane that sets the radius
        float radiusUlps; // radius = -(plane value), moved by this many steps of float precision
        bool drawn;
    } cases[] = {
        {"near plane, value equals -radius", {0, 0, 0}, 4, 0, true},
        {"near plane, value just below -radius", {0, 0, 0}, 4, -1, false},
        {"left edge, value equals -radius", {10, 0, 5}, 3, 0, true},
        {"left edge, value just below -radius", {10, 0, 5}, 3, -1, false},
        {"bottom edge, just below", {0, 9, 3}, 0, -1, false},
        {"right edge, just below", {-9, 0, 3}, 1, -1, false},
        {"top edge, just below", {0, -9, 3}, 2, -1, false},
        {"well inside", {0, 0, 5}, -1, 0, true},
        {"centre not a number", {NaN, 0, 5}, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plane >= 0) {
            const Plane& p = clipPlanes[c.plane];
            float value = p.a * c.pos.x + p.b * c.pos.y + p.c * c.pos.z + p.d;
            m->radius = -value;
            if (c.radiusUlps < 0)
                m->radius = std::nextafter(m->radius, 0.0f);
        } else {
            m->radius = 1e6f;
        }
        m->fade = 123;
        for (int i = 0; i < m->vertexCount; ++i)
            m->vertices[i].projected = 7;
        Instance instance = Place(m, c.pos);
        DrawInstance(&instance);
        EXPECT_EQ(m->fade != 123, c.drawn);
        EXPECT_EQ(m->vertices[0].projected != 7, c.drawn);
    }
}

TEST_F(InstanceTest, FadeByCentreDepth)
{
    SetViewMatrix(&identityMatrix);
    Model* m = Build(TRIANGLE, {});
    m->radius = 100;
    struct Case {
        float fadeDepth, depth, fade;
    } cases[] = {{20, 10, 1}, {20, 20, 1}, {20, 40, 0.5f}, {20, -40, -0.5f},
                 // A centre at depth 0 is at full brightness whatever the fade depth.
                 {20, 0, 1}, {20, -0.0f, 1}, {0, 0, 1}, {-5, 0, 1}};
    for (const Case& c : cases) {
        SetFadeDistance(c.fadeDepth);
        Instance instance = Place(m, {0, 0, c.depth});
        DrawInstance(&instance);
        EXPECT_EQ(instance.viewPos.z, c.depth);
        EXPECT_EQ(m->fade, c.fade) << "fade depth " << c.fadeDepth << ", centre depth " << c.depth;
    }
}

TEST_F(InstanceTest, FrontFacesAreDrawnInOrderWithShadedCorners)
{
    // Faces: front (red), the same corners reversed (a back face), front again (green), and one seen edge-on.
    Model* m = Build({{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}},
                     {{RED, {0, 1, 2}}, {RED, {2, 1, 0}}, {GREEN, {1, 2, 0}}, {RED, {3, 4, 5}}});
    SetAmbient(0.5f);
    LightModel(m);
    Instance instance = Place(m, {0, 0, 40});
    DrawInstance(&instance);

    EXPECT_EQ(FaceOrientation(&m->faces[3]), 0);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].face, &m->faces[0]);
    EXPECT_EQ(recorded[1].face, &m->faces[2]);
    // Brightness 0.5 times fade 0.5.
    EXPECT_EQ(recorded[0].corners[0].red, 0.25f);
    EXPECT_EQ(recorded[0].corners[0].green, 0);
    EXPECT_EQ(recorded[1].corners[0].green, 0.25f);
    // The apex, one unit above the centre 40 ahead.
    EXPECT_FLOAT_EQ(recorded[0].corners[0].sx, 0.5f);
    EXPECT_FLOAT_EQ(recorded[0].corners[0].sy, 0.5f + 0.5f * VIEW_SCALE_Y / 40);
    EXPECT_FLOAT_EQ(recorded[0].corners[0].depth, 1 / 40.0f);
    EXPECT_TRUE(recorded[0].shaded);
}

TEST_F(InstanceTest, SharedCornersAreProjectedOncePerDrawing)
{
    // A square of two triangles sharing the diagonal 0-2.
    Model* m = Build({{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}, {{RED, {0, 1, 2}}, {RED, {0, 2, 3}}});
    Instance instance = Place(m, {0, 0, 5});
    DrawInstance(&instance);
    ASSERT_EQ(recorded.size(), 2u);
    int projections = 0;
    for (const eng::RecordedPolygon& p : recorded)
        for (const eng::RecordedCorner& c : p.corners)
            projections += c.wasProjected ? 0 : 1;
    EXPECT_EQ(projections, 4);
    EXPECT_EQ(recorded[1].corners[0].vertex, recorded[0].corners[0].vertex);
    EXPECT_EQ(recorded[1].corners[0].sx, recorded[0].corners[0].sx);
    EXPECT_EQ(recorded[1].corners[1].sy, recorded[0].corners[2].sy);

    // A second drawing projects again.
    eng::UseRecordingBackend();
    DrawInstance(&instance);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_FALSE(recorded[0].corners[0].wasProjected);
}

TEST_F(InstanceTest, InstancesOfOneModelAreDrawnOneAfterTheOther)
{
    Model* m = Build(TRIANGLE, {{RED, {0, 1, 2}}});
    Instance left = Place(m, {-2, 0, 10});
    Instance right = Place(m, {2, 0, 10});
    DrawInstance(&left);
    DrawInstance(&right);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_LT(recorded[0].corners[0].sx, 0.5f);
    EXPECT_GT(recorded[1].corners[0].sx, 0.5f);
}

TEST_F(InstanceTest, CameraFollowsTheViewMatrix)
{
    Matrix view{};
    SetViewMatrix(&view);
    EXPECT_EQ(cameraView, &view);

    // The view is read at drawing time: rebuilding it moves the picture.
    Model* m = Build(TRIANGLE, {{RED, {0, 1, 2}}});
    Instance instance = Place(m, {0, 0, 10});
    BuildViewMatrix(&view, 0, 0, 0, 0, 0, 1);
    DrawInstance(&instance);
    BuildViewMatrix(&view, 0, 0, 20, 0, 0, -1);
    DrawInstance(&instance);  // now seen from behind: a back face
    EXPECT_EQ(recorded.size(), 1u);
    SetViewMatrix(nullptr);
}

TEST_F(InstanceTest, NothingIsDrawnWithoutACamera)
{
    Model* m = Build(TRIANGLE, {{RED, {0, 1, 2}}});
    Instance instance = Place(m, {0, 0, 10});
    SetViewMatrix(nullptr);
    m->fade = 123;
    DrawInstance(&instance);
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(m->fade, 123);
}

TEST_F(InstanceTest, InstanceCutByTheNearPlane)
{
    // A large square right in front of the viewer's eye: kept, clipped at depth 0.5, drawn with depth 2 at most.
    Model* m = Build({{-3, 3, -3}, {3, 3, 3}, {3, -3, 3}, {-3, -3, -3}}, {{RED, {0, 1, 2, 3}}});
    Instance instance = Place(m, {0, 0, 0.6f});
    DrawInstance(&instance);
    ASSERT_EQ(recorded.size(), 1u);
    for (const eng::RecordedCorner& c : recorded[0].corners)
        EXPECT_LE(c.depth, 2.0f + 1e-5f);
}

}  // namespace
