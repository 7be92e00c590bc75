// Tests of corner projection and the back end's routine table.
#include <gtest/gtest.h>

#include "engine/backend.h"
#include "tests/engine/support.h"

namespace {

TEST(Projection, CornersGoToTheUnitScreen)
{
    struct Case {
        Vec3 eye;
        float sx, sy, depth;
    } cases[] = {
        {{0, 0, 4}, 0.5f, 0.5f, 0.25f},
        {{4, 4, 4}, 0, 0, 0.25f},     // camera +x is left and +y down: the bottom-left corner
        {{-4, -4, 4}, 1, 1, 0.25f},   // the top-right corner
        {{1, -2, 0.5f}, -0.5f, 2.5f, 2},  // off the screen, left and above; not limited
    };
    for (const Case& c : cases) {
        Vertex v{};
        v.eye = c.eye;
        ProjectCorner(&v);
        EXPECT_EQ(v.sx, c.sx);
        EXPECT_EQ(v.sy, c.sy);
        EXPECT_EQ(v.depth, c.depth);
        EXPECT_EQ(v.projected, 1);
    }
}

TEST(Projection, ACurrentProjectionIsKept)
{
    Vertex v{};
    v.eye = Vec3{0, 0, 4};
    v.sx = 0.125f;
    v.projected = 1;
    ProjectCorner(&v);
    EXPECT_EQ(v.sx, 0.125f);
    EXPECT_EQ(v.depth, 0);
}

TEST(BackendTable, SelectionOutcomes)
{
    eng::UseRecordingBackend();
    RenderBackend before = renderBackend;
    struct Case {
        int mode;
        int result;
    } refused[] = {{2, 1}, {7, 6}, {-1, -2}};
    for (const Case& c : refused) {
        EXPECT_EQ(SelectBackend(c.mode), c.result);
        EXPECT_EQ(renderBackend.plainPolygon, before.plainPolygon);
        EXPECT_EQ(renderBackend.clearColour, before.clearColour);
        EXPECT_EQ(renderBackend.endFrame, before.endFrame);
        EXPECT_EQ(renderBackend.shadedPolygon, before.shadedPolygon);
    }

    ASSERT_EQ(SelectBackend(BACKEND_OPENGL), 0);
    RenderBackend opengl = renderBackend;
    ASSERT_EQ(SelectBackend(BACKEND_NONE), 0);
    RenderBackend none = renderBackend;
    EXPECT_NE(opengl.plainPolygon, opengl.shadedPolygon);
    EXPECT_NE(none.plainPolygon, opengl.plainPolygon);
    EXPECT_NE(none.clearColour, opengl.clearColour);
    EXPECT_NE(none.endFrame, opengl.endFrame);
    EXPECT_NE(none.shadedPolygon, opengl.shadedPolygon);

    // The null routines draw, present and clear nothing, and touch no corner.
    Vertex v{};
    v.eye = Vec3{0, 0, 4};
    Vertex* refs[1] = {&v};
    Face face{};
    face.vertexRefs = refs;
    face.cornerCount = 1;
    Model model{};
    none.plainPolygon(&model, &face);
    none.shadedPolygon(&model, &face);
    none.clearColour(1, 0, 0);
    none.endFrame();
    EXPECT_EQ(v.projected, 0);
}

}  // namespace
