// Tests of corner projection and the back end's routine table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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
        {{4, 4, 4}, 0, 0, 0.25f},         // camera +x is left and +y down: the bottom-left corner
        {{-4, -4, 4}, 1, 1, 0.25f},       // the top-right corner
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

// Every entry of a table, as addresses, in the order of the table.
std::vector<uintptr_t> Entries(const RenderBackend& b)
{
    auto address = [](auto routine) { return reinterpret_cast<uintptr_t>(routine); };
    return {address(b.plainPolygon), address(b.clearColour), address(b.endFrame),    address(b.shadedPolygon),
            address(b.startContext), address(b.viewport),    address(b.plainColour), address(b.flush)};
}

TEST(BackendTable, SelectionOutcomes)
{
    eng::UseRecordingBackend();
    const RenderBackend before = renderBackend;
    struct Case {
        int mode;
        int result;
    } refused[] = {{3, 2}, {7, 6}, {-1, -2}};
    for (const Case& c : refused) {
        EXPECT_EQ(SelectBackend(c.mode), c.result);
        EXPECT_EQ(Entries(renderBackend), Entries(before));
    }

    ASSERT_EQ(SelectBackend(BACKEND_OPENGL), 0);
    const RenderBackend opengl = renderBackend;
    ASSERT_EQ(SelectBackend(BACKEND_NONE), 0);
    const RenderBackend none = renderBackend;
    EXPECT_NE(opengl.plainPolygon, opengl.shadedPolygon);
    // The do-nothing back end shares no routine with the OpenGL one: it calls no graphics library at all.
    std::vector<uintptr_t> openglEntries = Entries(opengl);
    std::vector<uintptr_t> noneEntries = Entries(none);
    for (size_t i = 0; i < noneEntries.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_NE(noneEntries[i], 0u);
        EXPECT_NE(openglEntries[i], 0u);
        EXPECT_NE(noneEntries[i], openglEntries[i]);
    }
    // The OpenGL ES 2 back end, where the build has one, shares no routine with the do-nothing one. OpenGL is
    // OpenGL 1.x where the build has it, sharing no routine with ES 2 either; a browser's build has only ES 2.
    const int es2Result = SelectBackend(BACKEND_OPENGL_ES2);
    EXPECT_TRUE(es2Result == 0 || es2Result == 1);
    if (es2Result == 0) {
        const std::vector<uintptr_t> es2Entries = Entries(renderBackend);
        const bool openglIsEs2 = es2Entries == openglEntries;
        for (size_t i = 0; i < es2Entries.size(); ++i) {
            SCOPED_TRACE("entry " + std::to_string(i));
            EXPECT_NE(es2Entries[i], noneEntries[i]);
            if (!openglIsEs2)
                EXPECT_NE(es2Entries[i], openglEntries[i]);
        }
    }
    // A table that names only some entries does nothing in the others.
    const RenderBackend partial{before.plainPolygon};
    std::vector<uintptr_t> partialEntries = Entries(partial);
    EXPECT_EQ(partialEntries[0], Entries(before)[0]);
    for (size_t i = 1; i < partialEntries.size(); ++i)
        EXPECT_EQ(partialEntries[i], noneEntries[i]) << "entry " << i;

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
    none.startContext();
    none.viewport(0, 0, 640, 480);
    none.plainColour(1, 1, 1);
    none.flush();
    EXPECT_EQ(v.projected, 0);
}

// What the shared procedures ask of the selected back end.
std::vector<std::string> backendCalls;
void RecordColour(float red, float green, float blue)
{
    backendCalls.push_back("colour " + std::to_string(red) + " " + std::to_string(green) + " " + std::to_string(blue));
}
void RecordFlush()
{
    backendCalls.push_back("flush");
}

TEST(BackendTable, TheTextColourAndFlushGoThroughTheSelectedBackEnd)
{
    renderBackend = RenderBackend{};
    renderBackend.plainColour = RecordColour;
    renderBackend.flush = RecordFlush;
    backendCalls.clear();
    SetPlainColour(1, 0.5f, 0.25f);
    FlushPolygons();
    EXPECT_EQ(backendCalls, (std::vector<std::string>{"colour 1.000000 0.500000 0.250000", "flush"}));
    SelectBackend(BACKEND_NONE);
}

}  // namespace
