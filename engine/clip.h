// The five view planes and the polygon clipper.
#pragma once

#include <cstdint>

#include "engine/model.h"

constexpr int MAX_CLIP_VERTICES = 15;

struct Plane {
    float a, b, c, d;
};

struct ClipPolygon {
    Vertex* vertexRefs[MAX_CLIP_VERTICES];
    int32_t cornerCount;
};

extern Plane* clipPlanes;
extern int32_t planeCount;
extern ClipPolygon* clipResult;

void MakePlane(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3, Plane* out);
void InitClipper();
void FreeClipper();
void ClipFace(const Face* face);
// For a face whose corners all lie inside every plane: leaves clipResult as ClipFace would (the face's corners in
// order, no new corners, the pool emptied) without the passes.
void ClipFaceInside(const Face* face);
