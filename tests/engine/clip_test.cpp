// Tests of the view planes and the polygon clipper.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "engine/clip.h"
#include "platform/test/double.h"
#include "tests/engine/support.h"

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

struct Corner {
    float x, y, z, light;
};

// A face over its own vertices, with eye positions already in camera space.
struct TestFace {
    explicit TestFace(const std::vector<Corner>& corners) : vertices(corners.size()), refs(corners.size())
    {
        for (size_t i = 0; i < corners.size(); ++i) {
            vertices[i].eye = Vec3{corners[i].x, corners[i].y, corners[i].z};
            vertices[i].light = corners[i].light;
            vertices[i].projected = 1;
            refs[i] = &vertices[i];
        }
        face.vertexRefs = refs.data();
        face.cornerCount = static_cast<int32_t>(corners.size());
    }
    bool Owns(const Vertex* v) const
    {
        return v >= vertices.data() && v < vertices.data() + vertices.size();
    }
    std::vector<Vertex> vertices;
    std::vector<Vertex*> refs;
    Face face{};
};

class ClipTest : public testing::Test {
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

TEST_F(ClipTest, PlanesFromThreePoints)
{
    ASSERT_EQ(planeCount, 5);
    ASSERT_EQ(dbl::exitRoutines.size(), 2u);
    EXPECT_EQ(dbl::exitRoutines[0], &FreeClipper);
    const float k = 0.7071068f;
    const Plane expected[5] = {
        {0, -k, k, 0}, {k, 0, k, 0}, {0, k, k, 0}, {-k, 0, k, 0}, {0, 0, 0.8944272f, -0.4472136f}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(clipPlanes[i].a, expected[i].a) << i;
        EXPECT_FLOAT_EQ(clipPlanes[i].b, expected[i].b) << i;
        EXPECT_FLOAT_EQ(clipPlanes[i].c, expected[i].c) << i;
        EXPECT_FLOAT_EQ(clipPlanes[i].d, expected[i].d) << i;
    }
    // The length includes d; three points on a line leave the zero coefficients alone.
    Plane p;
    MakePlane(0, 0, 1, 1, 0, 1, 0, 1, 1, &p);
    EXPECT_FLOAT_EQ(p.c, 1 / std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(p.d, -1 / std::sqrt(2.0f));
    MakePlane(0, 0, 0, 1, 1, 1, 2, 2, 2, &p);
    EXPECT_EQ(p.a, 0);
    EXPECT_EQ(p.d, 0);

    FreeClipper();
    EXPECT_EQ(clipPlanes, nullptr);
    EXPECT_EQ(clipResult, nullptr);
    FreeClipper();
}

TEST_F(ClipTest, InsideTriangleKeepsItsCorners)
{
    TestFace t({{0, 0, 5, 1}, {1, 1, 5, 1}, {-1, 2, 6, 1}});
    ClipFace(&t.face);
    ASSERT_EQ(clipResult->cornerCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(clipResult->vertexRefs[i], &t.vertices[i]);
    EXPECT_EQ(t.face.cornerCount, 3);
    EXPECT_EQ(t.face.vertexRefs, t.refs.data());
}

TEST_F(ClipTest, OutsideFacesVanish)
{
    struct Case {
        const char* name;
        std::vector<Corner> corners;
    } cases[] = {
        {"behind the near plane", {{0, 0, 0.4f, 1}, {0.1f, 0, 0.2f, 1}, {0, 0.1f, -3, 1}}},
        {"beyond the right edge", {{-6, 0, 5, 1}, {-7, 1, 5, 1}, {-8, 0, 5, 1}}},
        {"below the bottom edge", {{0, 6, 5, 1}, {1, 7, 5, 1}, {0, 8, 5, 1}}},
        {"a corner that is not a number and two behind", {{NaN, 0, 5, 1}, {0, 0, 0.1f, 1}, {0, 1, 0.1f, 1}}},
    };
    for (const Case& c : cases) {
        TestFace t(c.corners);
        ClipFace(&t.face);
        EXPECT_EQ(clipResult->cornerCount, 0) << c.name;
    }
}

TEST_F(ClipTest, CutCornersLieOnThePlaneAndAreInterpolated)
{
    // One corner beyond the left edge (x > z): a quadrilateral with two new corners on x = z, kept corners in place.
    TestFace t({{0, 0, 5, 1}, {8, 0, 5, 0}, {0, 2, 5, 1}});
    ClipFace(&t.face);
    ASSERT_EQ(clipResult->cornerCount, 4);
    EXPECT_EQ(clipResult->vertexRefs[0], &t.vertices[0]);
    EXPECT_EQ(clipResult->vertexRefs[3], &t.vertices[2]);
    for (int i : {1, 2}) {
        const Vertex* v = clipResult->vertexRefs[i];
        EXPECT_FALSE(t.Owns(v));
        EXPECT_NEAR(v->eye.x, v->eye.z, 1e-5) << i;
        EXPECT_EQ(v->projected, 0);
    }
    // Edge (0,0,5)-(8,0,5) meets x = 5 at 5/8 of its length; brightness falls from 1 to 0 along it.
    EXPECT_FLOAT_EQ(clipResult->vertexRefs[1]->light, 0.375f);
}

TEST_F(ClipTest, NewCornersGoFromTheOutsideCornerTowardsTheInsideOne)
{
    // Edge from inside (brightness 1) to outside (0) across the near plane, cut at its middle, in both directions.
    for (bool reversed : {false, true}) {
        std::vector<Corner> corners = {{0, 0, 1, 1}, {0, 0, 0, 0}, {0.1f, 0.1f, 1, 1}};
        if (reversed)
            corners = {{0.1f, 0.1f, 1, 1}, {0, 0, 0, 0}, {0, 0, 1, 1}};
        TestFace t(corners);
        ClipFace(&t.face);
        ASSERT_EQ(clipResult->cornerCount, 4);
        int cuts = 0;
        for (int i = 0; i < 4; ++i) {
            const Vertex* v = clipResult->vertexRefs[i];
            EXPECT_GE(v->eye.z, 0.5f - 1e-6f);
            if (t.Owns(v))
                continue;
            ++cuts;
            EXPECT_EQ(v->eye.z, 0.5f);
            EXPECT_EQ(v->light, 0.5f);
        }
        EXPECT_EQ(cuts, 2);
    }
}

TEST_F(ClipTest, CutCornerIsComputedFromTheOutsideCorner)
{
    // Numbers for which "outside + (inside - outside) t" and "inside + (outside - inside) t'" round differently.
    const Corner outside{-0.0598559231f, 0.0746679455f, 0.430410683f, 0.588640153f};
    const Corner inside{0.0629216284f, 0.143470541f, 2.31867981f, 0.923969805f};
    const Plane& p = clipPlanes[4];
    float dOut = p.a * outside.x + p.b * outside.y + p.c * outside.z + p.d;
    float dIn = p.a * inside.x + p.b * inside.y + p.c * inside.z + p.d;
    float t = dOut / (dOut - dIn);
    const float expected[4] = {outside.x + (inside.x - outside.x) * t, outside.y + (inside.y - outside.y) * t,
                               outside.z + (inside.z - outside.z) * t,
                               outside.light + (inside.light - outside.light) * t};
    float tReversed = dIn / (dIn - dOut);
    ASSERT_NE(expected[2], inside.z + (outside.z - inside.z) * tReversed);

    // The edge runs inside -> outside here, and outside -> inside in the reversed face.
    for (bool reversed : {false, true}) {
        TestFace t3(reversed ? std::vector<Corner>{outside, inside, {0, 0.1f, 2, 1}}
                             : std::vector<Corner>{inside, outside, {0, 0.1f, 2, 1}});
        ClipFace(&t3.face);
        ASSERT_EQ(clipResult->cornerCount, 4);
        const Vertex* cut = clipResult->vertexRefs[reversed ? 0 : 1];
        ASSERT_FALSE(t3.Owns(cut));
        EXPECT_EQ(cut->eye.x, expected[0]);
        EXPECT_EQ(cut->eye.y, expected[1]);
        EXPECT_EQ(cut->eye.z, expected[2]);
        EXPECT_EQ(cut->light, expected[3]);
    }
}

TEST_F(ClipTest, CornerOnAPlaneIsInside)
{
    // (5,0,5) lies exactly on the left-edge plane x = z; the edge from it to an outside corner still yields a new
    // corner, at its own position.
    TestFace t({{5, 0, 5, 1}, {8, 1, 5, 1}, {0, 0, 5, 1}});
    ClipFace(&t.face);
    ASSERT_EQ(clipResult->cornerCount, 4);
    EXPECT_EQ(clipResult->vertexRefs[0], &t.vertices[0]);
    const Vertex* cut = clipResult->vertexRefs[1];
    EXPECT_FALSE(t.Owns(cut));
    EXPECT_FLOAT_EQ(cut->eye.x, 5);
    EXPECT_FLOAT_EQ(cut->eye.y, 0);
    EXPECT_FLOAT_EQ(cut->eye.z, 5);
}

TEST_F(ClipTest, NearPlaneCutLeavesNothingNearer)
{
    TestFace t({{-0.2f, -0.2f, 0.1f, 1}, {0.2f, -0.2f, 3, 1}, {0.2f, 0.2f, 3, 1}, {-0.2f, 0.2f, 0.1f, 1}});
    ClipFace(&t.face);
    ASSERT_EQ(clipResult->cornerCount, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(clipResult->vertexRefs[i]->eye.z, 0.5f - 1e-6f);
}

TEST_F(ClipTest, NotANumberCountsAsOutside)
{
    TestFace t({{0, 0, 5, 1}, {NaN, 0, 5, 1}, {0, 1, 5, 1}});
    ClipFace(&t.face);
    for (int i = 0; i < clipResult->cornerCount; ++i)
        EXPECT_NE(clipResult->vertexRefs[i], &t.vertices[1]);
}

TEST_F(ClipTest, PolygonsKeepWhatFitsTheirStorage)
{
    struct Case {
        const char* name;
        std::vector<Corner> corners;
    } cases[] = {{"twenty corners, all inside", {}}, {"a star crossing the planes again and again", {}}};
    for (int i = 0; i < 20; ++i) {
        float a = i * 2 * 3.14159265f / 20;
        cases[0].corners.push_back({std::cos(a), std::sin(a), 5, 1});
    }
    // Fifteen spikes reaching beyond every side plane and in front of the near plane.
    for (int i = 0; i < 30; ++i) {
        float a = i * 2 * 3.14159265f / 30;
        float r = i % 2 ? 9.0f : 0.5f;
        cases[1].corners.push_back({r * std::cos(a), r * std::sin(a), i % 4 == 1 ? 0.2f : 3, 1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFace t(c.corners);
        ClipFace(&t.face);
        ASSERT_LE(clipResult->cornerCount, MAX_CLIP_VERTICES);
        ASSERT_GT(clipResult->cornerCount, 2);
        std::set<const Vertex*> created;
        for (int i = 0; i < clipResult->cornerCount; ++i)
            if (!t.Owns(clipResult->vertexRefs[i]))
                created.insert(clipResult->vertexRefs[i]);
        EXPECT_LE(created.size(), static_cast<size_t>(MAX_CLIP_VERTICES));
        // The clipper's storage is still sound and its pool starts afresh: a face clipped next that needs two new
        // corners gets them.
        TestFace next({{0, 0, 5, 1}, {8, 0, 5, 0}, {0, 2, 5, 1}});
        ClipFace(&next.face);
        EXPECT_EQ(clipResult->cornerCount, 4);
        EXPECT_EQ(planeCount, 5);
    }
    // All inside: the first fifteen corners in order.
    TestFace t(cases[0].corners);
    ClipFace(&t.face);
    ASSERT_EQ(clipResult->cornerCount, 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(clipResult->vertexRefs[i], &t.vertices[i]);
}

TEST_F(ClipTest, FacesInsideEveryPlaneSkipThePassesWithTheSameResult)
{
    struct Case {
        const char* name;
        std::vector<Corner> corners;
    } cases[] = {
        {"a triangle well inside", {{0, 0, 5, 1}, {1, 1, 5, 0.5f}, {-1, 2, 6, 0}}},
        {"a corner on the left edge", {{5, 0, 5, 1}, {0, 0, 5, 1}, {0, 1, 5, 1}}},
        {"a corner on the near plane", {{0, 0, 0.5f, 1}, {0, 1, 3, 1}, {1, 0, 3, 1}}},
        {"an edge along the top edge", {{0, -4, 4, 1}, {1, -4, 4, 1}, {0, 0, 4, 1}}},
        {"sixteen corners, one more than a polygon holds", {}},
    };
    for (int i = 0; i < 16; ++i) {
        float a = i * 2 * 3.14159265f / 16;
        cases[4].corners.push_back({std::cos(a), std::sin(a), 5, 1});
    }
    // A crossing face leaves two new corners in the pool before each clipping.
    TestFace crossing({{0, 0, 5, 1}, {8, 0, 5, 0}, {0, 2, 5, 1}});
    ClipFace(&crossing.face);
    ASSERT_EQ(clipResult->cornerCount, 4);
    const Vertex* pooled[2] = {clipResult->vertexRefs[1], clipResult->vertexRefs[2]};
    const Vertex poolBefore[2] = {*pooled[0], *pooled[1]};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFace t(c.corners);
        ClipFace(&crossing.face);
        ClipFace(&t.face);
        const ClipPolygon* fullResult = clipResult;
        const ClipPolygon full = *clipResult;
        ClipFace(&crossing.face);
        ClipFaceInside(&t.face);

        // The same polygon with the same corners in the same order: the face's own, up to the polygon's capacity.
        EXPECT_EQ(clipResult, fullResult);
        ASSERT_EQ(clipResult->cornerCount, full.cornerCount);
        ASSERT_EQ(full.cornerCount, std::min<int>(static_cast<int>(c.corners.size()), MAX_CLIP_VERTICES));
        for (int i = 0; i < full.cornerCount; ++i) {
            EXPECT_EQ(full.vertexRefs[i], &t.vertices[i]) << i;
            EXPECT_EQ(clipResult->vertexRefs[i], full.vertexRefs[i]) << i;
        }
        // Neither wrote a record of the pool.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(std::memcmp(pooled[i], &poolBefore[i], sizeof(Vertex)), 0) << i;
        }
    }
}

}  // namespace
