// Tests of placement, the camera and drawing instances through the recording back end.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/clip.h"
#include "engine/instance.h"
#include "engine/light.h"
#include "engine/matrix.h"
#include "tests/engine/shapes.h"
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
        int plane;         // the plane that sets the radius
        float radiusUlps;  // radius = -(plane value), moved by this many steps of float precision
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
    } cases[] = {{20, 10, 1},
                 {20, 20, 1},
                 {20, 40, 0.5f},
                 {20, -40, -0.5f},
                 // A centre at depth 0 is at full brightness whatever the fade depth.
                 {20, 0, 1},
                 {20, -0.0f, 1},
                 {0, 0, 1},
                 {-5, 0, 1}};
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

// A back end that clips every face it is handed again with the full passes and counts those whose polygon differs
// (another working polygon, other corners or another order; new corners are pool records, so other pool use too).
int reclipped;
int differing;

void ReclipInFull(Model*, Face* face)
{
    const ClipPolygon* drawnPolygon = clipResult;
    const ClipPolygon drawn = *clipResult;
    ClipFace(face);
    ++reclipped;
    if (clipResult != drawnPolygon || clipResult->cornerCount != drawn.cornerCount ||
        !std::equal(drawn.vertexRefs, drawn.vertexRefs + drawn.cornerCount, clipResult->vertexRefs))
        ++differing;
}

TEST_F(InstanceTest, InstancesInsideEveryPlaneDrawAsClippedInFull)
{
    // Camera space is world space here; the unit box reaches sqrt(3) from its centre.
    SetViewMatrix(&identityMatrix);
    Model* box = shapes::ModelFromBytes(shapes::BoxBytes());
    ASSERT_NE(box, nullptr);
    models.push_back(box);
    PrepareModel(box);
    LightModel(box);
    renderBackend.shadedPolygon = ReclipInFull;
    struct Case {
        const char* name;
        Vec3 pos;
        int32_t angle;
        bool inside;
        bool drawn;
    } cases[] = {
        {"wholly inside", {0, 0, 10}, 0, true, true},
        {"wholly inside, turned", {-2, 1, 8}, 77, true, true},
        {"a corner touching the left edge", {3, 0, 5}, 0, false, true},
        {"crossing the left edge", {4.5f, 0, 5}, 0, false, true},
        {"crossing the near plane", {1.2f, 0, 1.3f}, 0, false, true},
        {"outside, rejected", {0, 0, -10}, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Instance instance = Place(box, c.pos, c.angle);
        Matrix local;
        MatrixMultiply(&instance.world, cameraView, &local);
        EXPECT_EQ(SphereInsidePlanes(&local, box->radius), c.inside);
        reclipped = differing = 0;
        DrawInstance(&instance);
        EXPECT_EQ(reclipped > 0, c.drawn);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(InstanceTest, InsideTestHoldsUpToItsEdge)
{
    // An instance stands a little inside one plane; its model's farthest vertex points straight at that plane (the
    // first to leave it) and grows until the inside test fails. At the longest reach that passes the test the
    // clipper finds every vertex inside by its own float arithmetic, and the farthest vertex is close to the plane:
    // the margin is safe and small. Cameras near and far from the origin, turned; the near plane is probed close
    // to the viewer, where it binds before the side planes do.
    uint32_t seed = 7;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed / 65536) % 32768);
    };
    double farthestGap = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const int spread = trial % 2 ? 4000 : 40;
        const float px = static_cast<float>(next() % spread - spread / 2);
        const float pz = static_cast<float>(next() % spread - spread / 2);
        const int32_t heading = next() & 1023;
        const float dx = -sinTable[heading], dz = cosTable[heading];
        BuildViewMatrix(&view, px, 0, pz, dx, 0, dz);
        SetViewMatrix(&view);
        const int32_t angle = next() & 1023;
        for (int k = 0; k < planeCount; ++k) {
            SCOPED_TRACE(testing::Message() << "trial " << trial << ", plane " << k);
            const Plane& plane = clipPlanes[k];
            const float* v = view.m;
            auto value = [&](const Vec3& pos) {
                Vec3 c;
                TransformPoint(&view, pos.x, pos.y, pos.z, c.x, c.y, c.z);
                return plane.a * c.x + plane.b * c.y + plane.c * c.z + plane.d;
            };
            // From straight ahead, along the world direction in which the centre's value for the plane falls
            // fastest, to a value of a few units (a tenth or two for the near plane).
            const float ahead = k == 4 ? 0.7f : 60;
            const float wanted = k == 4 ? 0.05f + (next() % 100) / 1000.0f : 0.5f + (next() % 300) / 100.0f;
            const Vec3 start{px + ahead * dx, 0, pz + ahead * dz};
            const Vec3 away{-(plane.a * v[0] + plane.b * v[1] + plane.c * v[2]),
                            -(plane.a * v[3] + plane.b * v[4] + plane.c * v[5]),
                            -(plane.a * v[6] + plane.b * v[7] + plane.c * v[8])};
            const float s = (value(start) - wanted) / (away.x * away.x + away.y * away.y + away.z * away.z);
            Model* model = Build({{0, 0, 0}, {0, 0.01f, 0}, {0.01f, 0, 0}}, {{RED, {0, 1, 2}}});
            Instance instance = Place(model, {start.x + s * away.x, start.y + s * away.y, start.z + s * away.z}, angle);
            Matrix local;
            MatrixMultiply(&instance.world, &view, &local);

            // The farthest vertex lies along -(A^T n), for the local matrix's linear part A.
            const float* m = local.m;
            double g[3];
            for (int j = 0; j < 3; ++j)
                g[j] = plane.a * m[3 * j] + plane.b * m[3 * j + 1] + plane.c * m[3 * j + 2];
            const double length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
            auto inside = [&](double reach) {
                model->vertices[0].pos =
                    Vec3{static_cast<float>(-reach * g[0] / length), static_cast<float>(-reach * g[1] / length),
                         static_cast<float>(-reach * g[2] / length)};
                PrepareModel(model);
                return SphereInsidePlanes(&local, model->radius);
            };
            double in = 0.02, out = 4 * wanted;
            ASSERT_TRUE(inside(in));
            ASSERT_FALSE(inside(out));
            for (int step = 0; step < 60; ++step) {
                const double middle = (in + out) / 2;
                (inside(middle) ? in : out) = middle;
            }
            ASSERT_TRUE(inside(in));
            DrawInstance(&instance);

            Vertex* corners[3] = {&model->vertices[0], &model->vertices[1], &model->vertices[2]};
            Face all{};
            all.vertexRefs = corners;
            all.cornerCount = 3;
            ClipFace(&all);
            ASSERT_EQ(clipResult->cornerCount, 3);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(clipResult->vertexRefs[i], corners[i]);
            const Vec3& e = model->vertices[0].eye;
            const double gap = static_cast<double>(plane.a) * e.x + static_cast<double>(plane.b) * e.y +
                               static_cast<double>(plane.c) * e.z + plane.d;
            EXPECT_LT(gap, 0.01);
            farthestGap = std::max(farthestGap, gap);
        }
    }
    RecordProperty("farthest_gap", std::to_string(farthestGap));
}

}  // namespace
