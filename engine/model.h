// The polygon mesh records, the model file reader and model preparation (radius and vertex normals).
#pragma once

#include <cstdint>
#include <cstdio>

struct Vec3 {
    float x, y, z;
};

struct Vertex {
    Vec3 pos;           // model space, from the file
    Vec3 eye;           // camera space, written by each drawing
    float sx, sy;       // screen position, 0..1 across and up
    float depth;        // reciprocal of the camera depth
    float light;        // brightness 0..1
    int32_t projected;  // 1 when sx, sy and depth belong to the current eye
};

struct VertexNormal {
    Vec3 normal;       // unit normal in model space
    Vec3 worldNormal;  // normal turned by the heading of the last placement
};

struct Colour {
    float red, green, blue;
};

struct Face {
    VertexNormal** normalRefs;
    Vertex** vertexRefs;
    Colour colour;
    int32_t cornerCount;
};

struct Model {
    Vertex* vertices;
    VertexNormal* normals;
    Face* faces;
    int32_t vertexCount;
    int32_t faceCount;
    float radius;
    float fade;
};

// Reads one model at the stream's position; none at the end of the stream or for a malformed model, and then, when
// fault is given, *fault says why: MODEL_FILE_AT_END when the stream was at its end, else "the file ends inside a
// model", "a negative face count", the stream's error and so on.
extern const char* const MODEL_FILE_AT_END;
Model* ReadModel(FILE* stream, const char** fault = nullptr);
// Reads the first model of a file. When it gives none it records the failure, naming the file and why.
Model* LoadModel(const char* fileName);
void PrepareModel(Model* model);
void FreeModel(Model* model);
