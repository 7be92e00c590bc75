// Drawing instances and text allocates nothing: global allocation is counted around a whole frame of drawing.
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/font.h"
#include "engine/instance.h"
#include "engine/light.h"
#include "engine/matrix.h"
#include "tests/engine/support.h"

namespace {
// Counts each call of the replaced global new, throwing or nothrow; the array forms forward to
// these, so each allocation is counted once.
long allocations;
}

void* operator new(std::size_t size)
{
    ++allocations;
    // A zero-byte request asks malloc for one byte, so new still returns a usable pointer instead
    // of a null that would be taken for failure.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
// Releases are not counted: the test only checks that drawing allocates nothing new.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Polygons handed to the back end, showing the frame really drew something while allocating
// nothing.
int polygons;

// Projects and counts, keeping nothing.
void CountPolygon(Model*, Face*)
{
    // The corners come from the clipper's result, not from the face argument, so corners made by
    // clipping are projected too.
    for (int32_t i = 0; i < clipResult->cornerCount; ++i)
        ProjectCorner(clipResult->vertexRefs[i]);
    ++polygons;
}

TEST(Allocation, DrawingAFrameAllocatesNothing)
{
    eng::StartEngine();
    long before = allocations;
    Model* box = eng::BuildModel(
        {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
        {{{1, 0, 0}, {0, 1, 2, 3}},
         {{0, 1, 0}, {7, 6, 5, 4}},
         {{0, 0, 1}, {4, 5, 1, 0}},
         {{1, 1, 0}, {3, 2, 6, 7}},
         {{0, 1, 1}, {0, 3, 7, 4}},
         {{1, 0, 1}, {1, 5, 6, 2}}});
    ASSERT_NE(box, nullptr);
    // The counter sees the engine's own allocations.
    EXPECT_GT(allocations, before);

    // Only entry 10 gets a model; the other entries stay empty.
    Instance glyphTable[MAX_GLYPHS] = {};
    glyphTable[10].model = eng::BuildModel({{0, 0, 0}, {-1, 1, 0}, {0, 1, 0}}, {{{1, 1, 1}, {0, 1, 2}}});

    SetFadeDistance(20);
    SetAmbient(0.5f);
    SetLightDirection(0, -1, 0);
    Matrix view;
    BuildViewMatrix(&view, 0.5f, 0, 0, 0, 0, 1);
    SetViewMatrix(&view);
    Instance boxes[3] = {};
    const Vec3 places[3] = {{0, 0, 6}, {3, 0, 1}, {0, 0, 0.8f}};  // ahead, cut by a side, cut by the near plane
    for (int i = 0; i < 3; ++i) {
        boxes[i].model = box;
        boxes[i].pos = places[i];
        boxes[i].angle = 100 * i;
        PlaceInstance(&boxes[i]);
    }
    LightModel(box);
    // CountPolygon fills the first and fourth entries, the plain and shaded polygon routines.
    renderBackend = RenderBackend{CountPolygon, nullptr, nullptr, CountPolygon};

    // Taken after the models are built, lit and placed, so only drawing the instances and the text
    // is measured.
    long start = allocations;
    for (Instance& b : boxes)
        DrawInstance(&b);
    DrawText("A:A A", glyphTable, -9.5f, 0, 10, 1, 1, 1);
    EXPECT_EQ(allocations, start);
    EXPECT_GT(polygons, 6);

    FreeModel(box);
    FreeModel(glyphTable[10].model);
    eng::StopEngine();
}

}  // namespace
