// The render back end: the routine table, corner projection and the OpenGL polygon, clear and present routines.
#include "engine/backend.h"

#include <GL/gl.h>

#include "engine/clip.h"

RenderBackend renderBackend;

namespace {

PlatDeviceContext* presentTarget;

void DrawPlainPolygon(Model*, Face*)
{
    if (clipResult->cornerCount == 0)
        return;
    glBegin(GL_POLYGON);
    for (int32_t i = 0; i < clipResult->cornerCount; ++i) {
        Vertex* v = clipResult->vertexRefs[i];
        ProjectCorner(v);
        glVertex3f(v->sx, v->sy, v->depth);
    }
    glEnd();
}

void SetClearColour(float red, float green, float blue) { glClearColor(red, green, blue, 0); }

void EndFrame()
{
    PlatSwapBuffers(presentTarget);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Each corner is coloured by its brightness and the instance's fade; OpenGL blends the colours across the polygon.
void DrawShadedPolygon(Model* model, Face* face)
{
    if (clipResult->cornerCount == 0)
        return;
    const Colour& colour = face->colour;
    glBegin(GL_POLYGON);
    for (int32_t i = 0; i < clipResult->cornerCount; ++i) {
        Vertex* v = clipResult->vertexRefs[i];
        float f = v->light * model->fade;
        glColor3f(f * colour.red, f * colour.green, f * colour.blue);
        ProjectCorner(v);
        glVertex3f(v->sx, v->sy, v->depth);
    }
    glEnd();
}

// The do-nothing routine, in the shape of each entry of the table.
void NullRoutine(Model*, Face*) {}
void NullRoutine(float, float, float) {}
void NullRoutine() {}

}  // namespace

void ProjectCorner(Vertex* corner)
{
    if (corner->projected)
        return;
    corner->depth = 1 / corner->eye.z;
    corner->sx = 0.5f - 0.5f * (corner->depth * corner->eye.x);
    corner->sy = 0.5f - 0.5f * (corner->depth * corner->eye.y);
    corner->projected = 1;
}

void SetPresentTarget(PlatDeviceContext* dc) { presentTarget = dc; }

void SetPlainColour(float red, float green, float blue) { glColor3f(red, green, blue); }

int SelectBackend(int mode)
{
    switch (mode) {
    case BACKEND_OPENGL:
        renderBackend.plainPolygon = DrawPlainPolygon;
        renderBackend.clearColour = SetClearColour;
        renderBackend.endFrame = EndFrame;
        renderBackend.shadedPolygon = DrawShadedPolygon;
        return 0;
    case BACKEND_NONE:
        renderBackend.plainPolygon = NullRoutine;
        renderBackend.clearColour = NullRoutine;
        renderBackend.endFrame = NullRoutine;
        renderBackend.shadedPolygon = NullRoutine;
        return 0;
    default:
        return mode - 1;
    }
}
