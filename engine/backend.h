// The render back end: the table of drawing routines, and the projection of clipped corners to the screen.
#pragma once

#include "engine/model.h"
#include "platform/glcontext.h"

struct RenderBackend {
    void (*plainPolygon)(Model* model, Face* face);
    void (*clearColour)(float red, float green, float blue);
    void (*endFrame)();
    void (*shadedPolygon)(Model* model, Face* face);
};

enum {
    BACKEND_OPENGL = 0,
    BACKEND_NONE = 1
};

extern RenderBackend renderBackend;

int SelectBackend(int mode);
// The device context whose back buffer endFrame presents: set by the display once its context exists, none after.
void SetPresentTarget(PlatDeviceContext* dc);
// Projects a corner to the screen unless its projection is current.
void ProjectCorner(Vertex* corner);
// The current colour of plain polygons (the text colour).
void SetPlainColour(float red, float green, float blue);
// How the OpenGL routines send polygons: 1 (the default) gathers each frame's polygons into vertex arrays sent with
// one call where the context offers glMultiDrawArrays, 0 sends each polygon with its own immediate calls.
void SetPolygonBatching(int batching);
// Sends the polygons gathered so far. The back end does this itself at the end of a frame and before it changes any
// OpenGL state; code that reads the picture or calls OpenGL itself in the middle of a frame does it first.
void FlushPolygons();
