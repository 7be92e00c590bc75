// The render back end: the table in use, the back ends to choose from, and what every back end shares.
#include "engine/backend.h"

RenderBackend renderBackend;

// The back ends, each defined in a file of its own; the index is the mode SelectBackend takes.
extern const RenderBackend openGLBackend;  // backend_gl1.cpp: OpenGL 1.x
extern const RenderBackend noBackend;      // backend_none.cpp: draws nothing

namespace {

const RenderBackend* const BACKENDS[] = {&openGLBackend, &noBackend};
constexpr int BACKEND_COUNT = static_cast<int>(sizeof BACKENDS / sizeof BACKENDS[0]);

PlatDeviceContext* presentTarget;

}  // namespace

int SelectBackend(int mode)
{
    if (mode < 0 || mode >= BACKEND_COUNT)
        return mode - 1;
    renderBackend = *BACKENDS[mode];
    return 0;
}

void SetPresentTarget(PlatDeviceContext* dc) { presentTarget = dc; }

PlatDeviceContext* PresentTarget() { return presentTarget; }

void ProjectCorner(Vertex* corner)
{
    if (corner->projected)
        return;
    corner->depth = 1 / corner->eye.z;
    corner->sx = 0.5f - 0.5f * (corner->depth * corner->eye.x);
    corner->sy = 0.5f - 0.5f * (corner->depth * corner->eye.y);
    corner->projected = 1;
}

void SetPlainColour(float red, float green, float blue) { renderBackend.plainColour(red, green, blue); }

void FlushPolygons() { renderBackend.flush(); }
