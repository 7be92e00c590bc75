// The OpenGL 1.x back end: polygons sent immediately or batched into vertex arrays, clear, present, projection.
#include "engine/backend.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "engine/clip.h"
#include "platform/glcontext.h"

namespace {

// The polygons of a frame are gathered into a vertex array and sent with one glMultiDrawArrays call per batch, in
// the order they were drawn, holding exactly the values the immediate calls would send. A batch is either shaded (a
// colour per corner) or plain (the current colour); it is sent when the other kind comes, before any change of
// OpenGL state, at the end of the frame, and when the storage is full.
constexpr int BATCH_CORNERS = 16384;
constexpr int BATCH_POLYGONS = 4096;
// A corner as sent: its colour (shaded batches only) and its screen position and depth, side by side in one array.
struct BatchedCorner {
    float red, green, blue;
    float sx, sy, depth;
};
BatchedCorner batch[BATCH_CORNERS];
GLint batchFirsts[BATCH_POLYGONS];
GLsizei batchCounts[BATCH_POLYGONS];
int32_t batchCorners;
int32_t batchPolygons;
bool batchShaded;

bool batchingWanted = true;
// Whether the context offers glMultiDrawArrays (OpenGL 1.4): -1 until a context has answered. The procedure comes
// from the platform, as the system's OpenGL library exports only OpenGL 1.1 on some systems.
int multiDrawPresent = -1;
PFNGLMULTIDRAWARRAYSPROC multiDrawArrays;

bool ContextHasMultiDraw()
{
    if (multiDrawPresent < 0) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (version == nullptr)
            return false;
        int major = 0, minor = 0;
        for (; *version >= '0' && *version <= '9'; ++version)
            major = major * 10 + (*version - '0');
        if (*version == '.')
            for (++version; *version >= '0' && *version <= '9'; ++version)
                minor = minor * 10 + (*version - '0');
        if (major > 1 || (major == 1 && minor >= 4))
            multiDrawArrays = reinterpret_cast<PFNGLMULTIDRAWARRAYSPROC>(PlatGetGLProcedure("glMultiDrawArrays"));
        multiDrawPresent = multiDrawArrays ? 1 : 0;
    }
    return multiDrawPresent == 1;
}

bool Batching()
{
    return batchingWanted && ContextHasMultiDraw();
}

// Sends the polygons gathered so far.
void SendBatch()
{
    if (batchPolygons == 0)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(BatchedCorner), &batch[0].sx);
    if (batchShaded) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_FLOAT, sizeof(BatchedCorner), &batch[0].red);
    }
    multiDrawArrays(GL_POLYGON, batchFirsts, batchCounts, batchPolygons);
    if (batchShaded) {
        glDisableClientState(GL_COLOR_ARRAY);
        // The colour array leaves the current colour undefined; the immediate calls leave the last corner's.
        glColor3fv(&batch[batchCorners - 1].red);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    batchCorners = 0;
    batchPolygons = 0;
}

// Makes room for the clip result in a batch of the given kind, sending what is pending when it is of the other kind
// or when the storage would overflow.
void OpenBatch(bool shaded)
{
    if (batchPolygons > 0 && (batchShaded != shaded || batchPolygons == BATCH_POLYGONS ||
                              batchCorners + clipResult->cornerCount > BATCH_CORNERS))
        SendBatch();
    batchShaded = shaded;
    batchFirsts[batchPolygons] = batchCorners;
    batchCounts[batchPolygons] = clipResult->cornerCount;
    ++batchPolygons;
}

// Projects a corner if needed and adds it to the open batch.
BatchedCorner& BatchCorner(Vertex* v)
{
    ProjectCorner(v);
    BatchedCorner& corner = batch[batchCorners++];
    corner.sx = v->sx;
    corner.sy = v->sy;
    corner.depth = v->depth;
    return corner;
}

void DrawPlainPolygon(Model*, Face*)
{
    if (clipResult->cornerCount == 0)
        return;
    if (Batching()) {
        OpenBatch(false);
        for (int32_t i = 0; i < clipResult->cornerCount; ++i)
            BatchCorner(clipResult->vertexRefs[i]);
        return;
    }
    glBegin(GL_POLYGON);
    for (int32_t i = 0; i < clipResult->cornerCount; ++i) {
        Vertex* v = clipResult->vertexRefs[i];
        ProjectCorner(v);
        glVertex3f(v->sx, v->sy, v->depth);
    }
    glEnd();
}

void SetClearColour(float red, float green, float blue)
{
    SendBatch();
    glClearColor(red, green, blue, 0);
}

void EndFrame()
{
    SendBatch();
    PlatSwapBuffers(PresentTarget());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Each corner is coloured by its brightness and the instance's fade; OpenGL blends the colours across the polygon.
void DrawShadedPolygon(Model* model, Face* face)
{
    if (clipResult->cornerCount == 0)
        return;
    const Colour& colour = face->colour;
    if (Batching()) {
        OpenBatch(true);
        for (int32_t i = 0; i < clipResult->cornerCount; ++i) {
            Vertex* v = clipResult->vertexRefs[i];
            float f = v->light * model->fade;
            BatchedCorner& corner = BatchCorner(v);
            corner.red = f * colour.red;
            corner.green = f * colour.green;
            corner.blue = f * colour.blue;
        }
        return;
    }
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

// The fixed screen projection, 0..1 across and up and depth -1..1, and the depth test: the nearer or equal wins.
void StartContext()
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void SetViewport(int x, int y, int width, int height)
{
    SendBatch();
    glViewport(x, y, width, height);
}

void SetCurrentColour(float red, float green, float blue)
{
    SendBatch();
    glColor3f(red, green, blue);
}

}  // namespace

void SetPolygonBatching(int batching)
{
    SendBatch();
    batchingWanted = batching != 0;
}

extern const RenderBackend openGLBackend;
const RenderBackend openGLBackend = {DrawPlainPolygon, SetClearColour, EndFrame,         DrawShadedPolygon,
                                     StartContext,     SetViewport,    SetCurrentColour, SendBatch};
