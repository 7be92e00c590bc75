// The render back end: the table of drawing routines, and the projection of clipped corners to the screen.
#pragma once

#include "engine/model.h"
#include "platform/glcontext.h"

// The do-nothing routines, one for each shape of entry: every entry of the do-nothing back end, and any entry that a
// table leaves out.
void NoPolygon(Model* model, Face* face);
void NoColour(float red, float green, float blue);
void NoAction();
void NoViewport(int x, int y, int width, int height);

// Everything the engine and the display ask of the graphics library goes through these entries; only the back ends
// call it. A back end is one file that defines its table, and one entry of the list SelectBackend chooses from.
struct RenderBackend {
    // Fills the clipped polygon in the current plain colour, or shaded by each corner's light and the model's fade.
    void (*plainPolygon)(Model* model, Face* face) = NoPolygon;
    void (*clearColour)(float red, float green, float blue) = NoColour;
    // Presents the frame to the present target and clears the next one.
    void (*endFrame)() = NoAction;
    void (*shadedPolygon)(Model* model, Face* face) = NoPolygon;
    // Sets up a context once it is current: the screen's projection (0..1 across and up, depth -1..1) and the depth
    // test under which the nearer or equal fragment wins.
    void (*startContext)() = NoAction;
    // Draws into this rectangle of the drawable, in pixels from its bottom-left corner.
    void (*viewport)(int x, int y, int width, int height) = NoViewport;
    // Sets the current colour of plain polygons (the text colour).
    void (*plainColour)(float red, float green, float blue) = NoColour;
    // Sends what the back end holds back of the polygons drawn so far.
    void (*flush)() = NoAction;
};

enum {
    BACKEND_OPENGL = 0,
    BACKEND_NONE = 1,
    BACKEND_OPENGL_ES2 = 2  // where the build has it: OpenGL ES 2, WebGL in browsers
};

extern RenderBackend renderBackend;

// Selects a back end by its mode: 0, or 1 when this build lacks it (BACKEND_OPENGL is OpenGL ES 2 where the build has
// only that); an unknown mode returns mode - 1.
int SelectBackend(int mode);
// The device context whose back buffer endFrame presents: set by the display once its context exists, none after.
void SetPresentTarget(PlatDeviceContext* dc);
// The present target, for the back ends.
PlatDeviceContext* PresentTarget();
// Projects a corner to the screen unless its projection is current.
void ProjectCorner(Vertex* corner);
// The current colour of plain polygons (the text colour), through the selected back end.
void SetPlainColour(float red, float green, float blue);
// Sends the polygons that the selected back end holds back. It does this itself at the end of a frame and before it
// changes any state; code that reads the picture or calls the graphics library itself in the middle of a frame does
// it first.
void FlushPolygons();
// How the OpenGL back end sends polygons: 1 (the default) gathers each frame's polygons into vertex arrays sent with
// one call where the context offers glMultiDrawArrays, 0 sends each polygon with its own immediate calls.
void SetPolygonBatching(int batching);
