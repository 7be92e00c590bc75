// The render back end: the table in use, the back ends to choose from, and what every back end shares.
#include "engine/backend.h"

RenderBackend renderBackend;

// The back ends, each defined in a file of its own; the index is the mode SelectBackend takes.
extern const RenderBackend openGLBackend;     // backend_gl1.cpp: OpenGL 1.x
extern const RenderBackend noBackend;         // backend_none.cpp: draws nothing
extern const RenderBackend openGLES2Backend;  // backend_gles2.cpp: OpenGL ES 2 and WebGL

namespace {

// Each OpenGL back end is built where its library is; one that this build lacks has no entry (none).
#ifdef VB_BACKEND_GL1
const RenderBackend* const GL1_ENTRY = &openGLBackend;
#else
const RenderBackend* const GL1_ENTRY = nullptr;
#endif
#ifdef VB_BACKEND_GLES2
const RenderBackend* const GLES2_ENTRY = &openGLES2Backend;
#else
const RenderBackend* const GLES2_ENTRY = nullptr;
#endif
const RenderBackend* const BACKENDS[] = {GL1_ENTRY, &noBackend, GLES2_ENTRY};
constexpr int BACKEND_COUNT = static_cast<int>(sizeof BACKENDS / sizeof BACKENDS[0]);

PlatDeviceContext* presentTarget;

}  // namespace

int SelectBackend(int mode)
{
    if (mode < 0 || mode >= BACKEND_COUNT)
        return mode - 1;
    // OpenGL is OpenGL 1.x where the build has it, and OpenGL ES 2 where it has only that (a browser).
    if (mode == BACKEND_OPENGL && BACKENDS[mode] == nullptr)
        mode = BACKEND_OPENGL_ES2;
    if (BACKENDS[mode] == nullptr)
        return 1;
    renderBackend = *BACKENDS[mode];
    return 0;
}

void SetPresentTarget(PlatDeviceContext* dc)
{
    presentTarget = dc;
}

PlatDeviceContext* PresentTarget()
{
    return presentTarget;
}

void ProjectCorner(Vertex* corner)
{
    if (corner->projected)
        return;
    corner->depth = 1 / corner->eye.z;
    corner->sx = 0.5f - 0.5f * (corner->depth * corner->eye.x);
    corner->sy = 0.5f - 0.5f * (corner->depth * corner->eye.y);
    corner->projected = 1;
}

void SetPlainColour(float red, float green, float blue)
{
    renderBackend.plainColour(red, green, blue);
}

void FlushPolygons()
{
    renderBackend.flush();
}
