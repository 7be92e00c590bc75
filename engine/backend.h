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
