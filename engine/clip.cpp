// The five view planes and the clipper that cuts a face against them into clipResult.
#include "engine/clip.h"

#include <cmath>
#include <new>

#include "platform/system.h"

Plane* clipPlanes;
int32_t planeCount;
ClipPolygon* clipResult;

namespace {

constexpr int PLANE_SLOTS = 5;

// The two working polygons, used alternately as input and output of the passes.
ClipPolygon* clipPolygons;
// Records for the corners that cutting creates, and the next free one.
Vertex* clipPool;
int32_t clipPoolNext;

// Appends a corner unless the polygon is full: a polygon keeps what fits in its storage.
inline void Append(ClipPolygon* polygon, Vertex* corner)
{
    if (polygon->cornerCount < MAX_CLIP_VERTICES)
        polygon->vertexRefs[polygon->cornerCount++] = corner;
}

// Appends the point where the edge crosses the plane, interpolated from the outside corner towards the inside one.
// When the pool is used up the cut corner is left out.
inline void AppendCut(ClipPolygon* polygon, const Vertex* outside, const Vertex* inside, float dOutside, float dInside)
{
    if (clipPoolNext >= MAX_CLIP_VERTICES || polygon->cornerCount >= MAX_CLIP_VERTICES)
        return;
    Vertex* cut = &clipPool[clipPoolNext++];
    float t = dOutside / (dOutside - dInside);
    cut->eye.x = outside->eye.x + (inside->eye.x - outside->eye.x) * t;
    cut->eye.y = outside->eye.y + (inside->eye.y - outside->eye.y) * t;
    cut->eye.z = outside->eye.z + (inside->eye.z - outside->eye.z) * t;
    cut->light = outside->light + (inside->light - outside->light) * t;
    cut->projected = 0;
    polygon->vertexRefs[polygon->cornerCount++] = cut;
}

inline float PlaneValue(const Plane& p, const Vertex* v)
{
    return p.a * v->eye.x + p.b * v->eye.y + p.c * v->eye.z + p.d;
}

}  // namespace

void MakePlane(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3, Plane* out)
{
    float ux = x2 - x1, uy = y2 - y1, uz = z2 - z1;
    float vx = x3 - x1, vy = y3 - y1, vz = z3 - z1;
    float a = uy * vz - uz * vy;
    float b = uz * vx - ux * vz;
    float c = ux * vy - uy * vx;
    float d = -(a * x1 + b * y1 + c * z1);
    // Scaled by the length of all four coefficients, d included.
    float length = std::sqrt(a * a + b * b + c * c + d * d);
    if (length != 0) {
        float inverse = 1 / length;
        a *= inverse;
        b *= inverse;
        c *= inverse;
        d *= inverse;
    }
    *out = Plane{a, b, c, d};
}

void InitClipper()
{
    PlatAtExit(FreeClipper);
    clipPlanes = new (std::nothrow) Plane[PLANE_SLOTS];
    clipPool = new (std::nothrow) Vertex[MAX_CLIP_VERTICES]();
    clipPolygons = new (std::nothrow) ClipPolygon[2]();
    if (clipPlanes == nullptr || clipPool == nullptr || clipPolygons == nullptr) {
        FreeClipper();
        return;
    }
    planeCount = PLANE_SLOTS;
    MakePlane(-10, 10, 10, 10, 10, 10, -100, 100, 100, &clipPlanes[0]);      // bottom edge: y <= z
    MakePlane(-100, -100, 100, -10, -10, 10, -10, 10, 10, &clipPlanes[1]);   // right edge: x >= -z
    MakePlane(-100, -100, 100, 10, -10, 10, -10, -10, 10, &clipPlanes[2]);   // top edge: y >= -z
    MakePlane(100, 100, 100, 10, 10, 10, 10, -10, 10, &clipPlanes[3]);       // left edge: x <= z
    MakePlane(10, 10, 0.5f, -10, 10, 0.5f, -10, -10, 0.5f, &clipPlanes[4]);  // near plane: z >= 0.5
    clipPoolNext = 0;
    clipResult = &clipPolygons[0];
}

void FreeClipper()
{
    delete[] clipPlanes;
    clipPlanes = nullptr;
    planeCount = 0;
    delete[] clipPool;
    clipPool = nullptr;
    delete[] clipPolygons;
    clipPolygons = nullptr;
    clipResult = nullptr;
}

void ClipFace(const Face* face)
{
    clipPoolNext = 0;
    ClipPolygon* input = &clipPolygons[0];
    ClipPolygon* output = &clipPolygons[1];
    input->cornerCount = 0;
    for (int32_t i = 0; i < face->cornerCount; ++i)
        Append(input, face->vertexRefs[i]);

    for (int32_t k = 0; k < planeCount; ++k) {
        const Plane& plane = clipPlanes[k];
        output->cornerCount = 0;
        int32_t count = input->cornerCount;
        if (count > 0) {
            Vertex* current = input->vertexRefs[0];
            float dCurrent = PlaneValue(plane, current);
            for (int32_t i = 0; i < count; ++i) {
                Vertex* next = input->vertexRefs[i + 1 < count ? i + 1 : 0];
                float dNext = PlaneValue(plane, next);
                // A value that is not a number counts as outside.
                bool currentInside = dCurrent >= 0;
                bool nextInside = dNext >= 0;
                if (currentInside) {
                    Append(output, current);
                    if (!nextInside)
                        AppendCut(output, next, current, dNext, dCurrent);
                } else if (nextInside) {
                    AppendCut(output, current, next, dCurrent, dNext);
                }
                current = next;
                dCurrent = dNext;
            }
        }
        ClipPolygon* swap = input;
        input = output;
        output = swap;
    }
    clipResult = input;
}

void ClipFaceInside(const Face* face)
{
    clipPoolNext = 0;
    // The passes leave their result in the polygon written by the last one.
    ClipPolygon* result = &clipPolygons[planeCount % 2];
    result->cornerCount = 0;
    for (int32_t i = 0; i < face->cornerCount; ++i)
        Append(result, face->vertexRefs[i]);
    clipResult = result;
}
