// The OpenGL ES 2 back end (WebGL in browsers): the projected corners drawn as triangle fans, coloured by a minimal
// shader that passes each corner's colour on; the engine has done all the lighting already.
#include "engine/backend.h"

#include <GLES2/gl2.h>

#include <cstddef>

#include "engine/clip.h"
#include "platform/glcontext.h"

namespace {

// The screen's projection of the OpenGL 1.x back end (0..1 across and up, depth -1..1 with the nearer smaller) as
// clip coordinates, and the colour blended across the polygon as OpenGL 1.x shades it.
const char* const VERTEX_SHADER =
    "attribute vec3 corner;\n"
    "attribute vec3 colour;\n"
    "varying vec3 shade;\n"
    "void main() {\n"
    "    shade = colour;\n"
    "    gl_Position = vec4(2.0 * corner.x - 1.0, 2.0 * corner.y - 1.0, -corner.z, 1.0);\n"
    "}\n";
const char* const FRAGMENT_SHADER =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec3 shade;\n"
    "void main() { gl_FragColor = vec4(shade, 1.0); }\n";
constexpr GLuint CORNER_ATTRIBUTE = 0;
constexpr GLuint COLOUR_ATTRIBUTE = 1;

// The polygons of a frame gather in one array of corners, each with its colour, and go out as indexed triangles,
// each polygon a fan from its first corner, in the order they were drawn. They are sent at the end of the frame,
// before any change of state, and when the storage is full.
constexpr int BATCH_CORNERS = 16384;
constexpr int BATCH_INDICES = 3 * BATCH_CORNERS;
struct BatchedCorner {
    float sx, sy, depth;
    float red, green, blue;
};
BatchedCorner batch[BATCH_CORNERS];
GLushort indices[BATCH_INDICES];
int batchCorners;
int batchIndices;

GLuint program;
GLuint cornerBuffer;
GLuint indexBuffer;
// The current colour, as OpenGL 1.x keeps it: set for plain polygons, and left at its last corner's by a shaded one.
float current[3] = {1.0f, 1.0f, 1.0f};
float clearColour[3];

// The next frame is cleared, in the colour set when the last one was presented, just before it is first drawn on
// rather than right after the present: a browser shows the canvas each time the page yields to it, and a frame wait
// after an early clear would show it black.
bool clearPending;
float pendingColour[3];

void ClearIfPending()
{
    if (!clearPending)
        return;
    clearPending = false;
    glClearColor(pendingColour[0], pendingColour[1], pendingColour[2], 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], 0);
}

void SendBatch()
{
    if (batchIndices == 0 || program == 0) {
        batchCorners = batchIndices = 0;
        return;
    }
    ClearIfPending();
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
    glBufferData(GL_ARRAY_BUFFER, batchCorners * static_cast<GLsizeiptr>(sizeof(BatchedCorner)), batch, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, batchIndices * static_cast<GLsizeiptr>(sizeof(GLushort)), indices,
                 GL_STREAM_DRAW);
    glVertexAttribPointer(CORNER_ATTRIBUTE, 3, GL_FLOAT, GL_FALSE, sizeof(BatchedCorner),
                          reinterpret_cast<const void*>(offsetof(BatchedCorner, sx)));
    glVertexAttribPointer(COLOUR_ATTRIBUTE, 3, GL_FLOAT, GL_FALSE, sizeof(BatchedCorner),
                          reinterpret_cast<const void*>(offsetof(BatchedCorner, red)));
    glDrawElements(GL_TRIANGLES, batchIndices, GL_UNSIGNED_SHORT, nullptr);
    batchCorners = batchIndices = 0;
}

// Adds the clip result as a fan; a shaded polygon colours each corner by its light and the model's fade.
void AddPolygon(Model* model, Face* face)
{
    const int count = clipResult->cornerCount;
    if (count < 3)
        return;
    if (batchCorners + count > BATCH_CORNERS || batchIndices + 3 * (count - 2) > BATCH_INDICES)
        SendBatch();
    const int first = batchCorners;
    for (int i = 0; i < count; ++i) {
        Vertex* v = clipResult->vertexRefs[i];
        ProjectCorner(v);
        BatchedCorner& corner = batch[batchCorners++];
        corner.sx = v->sx;
        corner.sy = v->sy;
        corner.depth = v->depth;
        if (face) {
            const float f = v->light * model->fade;
            current[0] = f * face->colour.red;
            current[1] = f * face->colour.green;
            current[2] = f * face->colour.blue;
        }
        corner.red = current[0];
        corner.green = current[1];
        corner.blue = current[2];
    }
    for (int i = 1; i + 1 < count; ++i) {
        indices[batchIndices++] = static_cast<GLushort>(first);
        indices[batchIndices++] = static_cast<GLushort>(first + i);
        indices[batchIndices++] = static_cast<GLushort>(first + i + 1);
    }
}

void DrawPlainPolygon(Model*, Face*)
{
    AddPolygon(nullptr, nullptr);
}

void DrawShadedPolygon(Model* model, Face* face)
{
    AddPolygon(model, face);
}

void SetClearColour(float red, float green, float blue)
{
    SendBatch();
    clearColour[0] = red;
    clearColour[1] = green;
    clearColour[2] = blue;
    glClearColor(red, green, blue, 0);
}

void EndFrame()
{
    SendBatch();
    ClearIfPending();
    PlatSwapBuffers(PresentTarget());
    clearPending = true;
    pendingColour[0] = clearColour[0];
    pendingColour[1] = clearColour[1];
    pendingColour[2] = clearColour[2];
}

GLuint CompileShader(GLenum kind, const char* source)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The shader, the buffers and the depth test under which the nearer or equal fragment wins. Without its shader the
// back end draws nothing.
void StartContext()
{
    batchCorners = batchIndices = 0;
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, VERTEX_SHADER);
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    program = 0;
    if (vertex != 0 && fragment != 0) {
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glBindAttribLocation(program, CORNER_ATTRIBUTE, "corner");
        glBindAttribLocation(program, COLOUR_ATTRIBUTE, "colour");
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    if (vertex != 0)
        glDeleteShader(vertex);
    if (fragment != 0)
        glDeleteShader(fragment);
    if (program == 0)
        return;
    glUseProgram(program);
    glGenBuffers(1, &cornerBuffer);
    glGenBuffers(1, &indexBuffer);
    glEnableVertexAttribArray(CORNER_ATTRIBUTE);
    glEnableVertexAttribArray(COLOUR_ATTRIBUTE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
}

void SetViewport(int x, int y, int width, int height)
{
    SendBatch();
    glViewport(x, y, width, height);
}

// What is held back, the next frame's clear too: what reads the picture after this finds the frame as drawn.
void Flush()
{
    ClearIfPending();
    SendBatch();
}

void SetCurrentColour(float red, float green, float blue)
{
    current[0] = red;
    current[1] = green;
    current[2] = blue;
}

}  // namespace

extern const RenderBackend openGLES2Backend;
const RenderBackend openGLES2Backend = {DrawPlainPolygon, SetClearColour, EndFrame,         DrawShadedPolygon,
                                        StartContext,     SetViewport,    SetCurrentColour, Flush};
