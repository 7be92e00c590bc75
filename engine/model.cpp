// The model file reader, model preparation (radius and smooth vertex normals) and model release.
#include "engine/model.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Little-endian fields, decoded from their bytes so that the reader does not depend on the host's byte order.
bool ReadInt16(FILE* stream, int32_t* out)
{
    unsigned char b[2];
    if (std::fread(b, 1, 2, stream) != 2)
        return false;
    *out = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    return true;
}

bool ReadFloat32(FILE* stream, float* out)
{
    unsigned char b[4];
    if (std::fread(b, 1, 4, stream) != 4)
        return false;
    uint32_t bits = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                    (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    std::memcpy(out, &bits, sizeof bits);
    return true;
}

bool ReadFace(FILE* stream, Model* model, Face* face)
{
    int32_t corners;
    if (!ReadFloat32(stream, &face->colour.red) || !ReadFloat32(stream, &face->colour.green) ||
        !ReadFloat32(stream, &face->colour.blue) || !ReadInt16(stream, &corners))
        return false;
    // Visibility and the normal come from the first three corners, so a face needs at least three.
    if (corners < 3)
        return false;
    face->vertexRefs = new (std::nothrow) Vertex*[corners]();
    face->normalRefs = new (std::nothrow) VertexNormal*[corners]();
    if (face->vertexRefs == nullptr || face->normalRefs == nullptr)
        return false;
    face->cornerCount = corners;
    for (int32_t i = 0; i < corners; ++i) {
        int32_t index;
        if (!ReadInt16(stream, &index) || index < 0 || index >= model->vertexCount)
            return false;
        face->vertexRefs[i] = &model->vertices[index];
        face->normalRefs[i] = &model->normals[index];
    }
    return true;
}

// Reads everything after the vertex count into a model whose records start zeroed.
bool ReadBody(FILE* stream, Model* model, int32_t vertexCount)
{
    if (vertexCount < 0)
        return false;
    model->vertices = new (std::nothrow) Vertex[vertexCount]();
    model->normals = new (std::nothrow) VertexNormal[vertexCount]();
    if (model->vertices == nullptr || model->normals == nullptr)
        return false;
    model->vertexCount = vertexCount;
    for (int32_t i = 0; i < vertexCount; ++i) {
        Vec3& p = model->vertices[i].pos;
        if (!ReadFloat32(stream, &p.x) || !ReadFloat32(stream, &p.y) || !ReadFloat32(stream, &p.z))
            return false;
    }
    int32_t faceCount;
    if (!ReadInt16(stream, &faceCount) || faceCount < 0)
        return false;
    model->faces = new (std::nothrow) Face[faceCount]();
    if (model->faces == nullptr)
        return false;
    model->faceCount = faceCount;
    for (int32_t i = 0; i < faceCount; ++i)
        if (!ReadFace(stream, model, &model->faces[i]))
            return false;
    return true;
}

}  // namespace

Model* ReadModel(FILE* stream)
{
    int32_t vertexCount;
    if (!ReadInt16(stream, &vertexCount))
        return nullptr;
    Model* model = new (std::nothrow) Model();
    if (model == nullptr)
        return nullptr;
    if (!ReadBody(stream, model, vertexCount)) {
        FreeModel(model);
        return nullptr;
    }
    return model;
}

Model* LoadModel(const char* fileName)
{
    FILE* stream = std::fopen(fileName, "rb");
    if (stream == nullptr)
        return nullptr;
    Model* model = ReadModel(stream);
    std::fclose(stream);
    return model;
}

void PrepareModel(Model* model)
{
    float kept = 0;
    for (int32_t i = 0; i < model->vertexCount; ++i) {
        const Vec3& p = model->vertices[i].pos;
        float s = p.x * p.x + p.y * p.y + p.z * p.z;
        if (s > kept)
            kept = s;
    }
    model->radius = std::sqrt(kept);

    for (int32_t i = 0; i < model->vertexCount; ++i)
        model->normals[i].normal = Vec3{0, 0, 0};

    // Face normals are not normalised before they are summed: larger faces weigh more.
    for (int32_t f = 0; f < model->faceCount; ++f) {
        const Face& face = model->faces[f];
        const Vec3& v0 = face.vertexRefs[0]->pos;
        const Vec3& v1 = face.vertexRefs[1]->pos;
        const Vec3& v2 = face.vertexRefs[2]->pos;
        float ax = v2.x - v1.x, ay = v2.y - v1.y, az = v2.z - v1.z;
        float bx = v0.x - v1.x, by = v0.y - v1.y, bz = v0.z - v1.z;
        float nx = ay * bz - az * by;
        float ny = az * bx - ax * bz;
        float nz = ax * by - ay * bx;
        for (int32_t i = 0; i < face.cornerCount; ++i) {
            Vec3& n = face.normalRefs[i]->normal;
            n.x += nx;
            n.y += ny;
            n.z += nz;
        }
    }

    for (int32_t i = 0; i < model->vertexCount; ++i) {
        Vec3& n = model->normals[i].normal;
        float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length == 0)
            continue;
        float inverse = 1 / length;
        n.x *= inverse;
        n.y *= inverse;
        n.z *= inverse;
    }
}

void FreeModel(Model* model)
{
    if (model == nullptr)
        return;
    if (model->faces != nullptr) {
        for (int32_t i = 0; i < model->faceCount; ++i) {
            delete[] model->faces[i].vertexRefs;
            delete[] model->faces[i].normalRefs;
        }
        delete[] model->faces;
    }
    delete[] model->vertices;
    delete[] model->normals;
    delete model;
}
