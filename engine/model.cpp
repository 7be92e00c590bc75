// The model file reader, model preparation (radius and smooth vertex normals) and model release.
#include "engine/model.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/failure.h"

namespace {

// Why a read gave no model; none (nullptr) when it went well.
typedef const char* Fault;

const char* const NO_MEMORY = "out of memory";

// Why a field could not be read whole: the stream's own error, or its end.
Fault ShortRead(FILE* stream)
{
    if (std::ferror(stream))
        return errno != 0 ? std::strerror(errno) : "a read error";
    return "the file ends inside a model";
}

// Little-endian fields, decoded from their bytes so that the reader does not depend on the host's byte order.
Fault ReadInt16(FILE* stream, int32_t* out)
{
    unsigned char b[2];
    if (std::fread(b, 1, 2, stream) != 2)
        return ShortRead(stream);
    *out = static_cast<int16_t>(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    return nullptr;
}

Fault ReadFloat32(FILE* stream, float* out)
{
    unsigned char b[4];
    if (std::fread(b, 1, 4, stream) != 4)
        return ShortRead(stream);
    uint32_t bits = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                    (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    std::memcpy(out, &bits, sizeof bits);
    return nullptr;
}

Fault ReadFace(FILE* stream, Model* model, Face* face)
{
    int32_t corners;
    Fault fault;
    if ((fault = ReadFloat32(stream, &face->colour.red)) || (fault = ReadFloat32(stream, &face->colour.green)) ||
        (fault = ReadFloat32(stream, &face->colour.blue)) || (fault = ReadInt16(stream, &corners)))
        return fault;
    // Visibility and the normal come from the first three corners, so a face needs at least three.
    if (corners < 3)
        return "a face of fewer than 3 corners";
    face->vertexRefs = new (std::nothrow) Vertex*[corners]();
    face->normalRefs = new (std::nothrow) VertexNormal*[corners]();
    if (face->vertexRefs == nullptr || face->normalRefs == nullptr)
        return NO_MEMORY;
    face->cornerCount = corners;
    for (int32_t i = 0; i < corners; ++i) {
        int32_t index;
        if ((fault = ReadInt16(stream, &index)))
            return fault;
        if (index < 0 || index >= model->vertexCount)
            return "a corner index outside the vertex list";
        face->vertexRefs[i] = &model->vertices[index];
        face->normalRefs[i] = &model->normals[index];
    }
    return nullptr;
}

// Reads everything after the vertex count into a model whose records start zeroed.
Fault ReadBody(FILE* stream, Model* model, int32_t vertexCount)
{
    if (vertexCount < 0)
        return "a negative vertex count";
    model->vertices = new (std::nothrow) Vertex[vertexCount]();
    model->normals = new (std::nothrow) VertexNormal[vertexCount]();
    if (model->vertices == nullptr || model->normals == nullptr)
        return NO_MEMORY;
    model->vertexCount = vertexCount;
    Fault fault;
    for (int32_t i = 0; i < vertexCount; ++i) {
        Vec3& p = model->vertices[i].pos;
        if ((fault = ReadFloat32(stream, &p.x)) || (fault = ReadFloat32(stream, &p.y)) ||
            (fault = ReadFloat32(stream, &p.z)))
            return fault;
    }
    int32_t faceCount;
    if ((fault = ReadInt16(stream, &faceCount)))
        return fault;
    if (faceCount < 0)
        return "a negative face count";
    model->faces = new (std::nothrow) Face[faceCount]();
    if (model->faces == nullptr)
        return NO_MEMORY;
    model->faceCount = faceCount;
    for (int32_t i = 0; i < faceCount; ++i)
        if ((fault = ReadFace(stream, model, &model->faces[i])))
            return fault;
    return nullptr;
}

}  // namespace

const char* const MODEL_FILE_AT_END = "the file ends before a model";

Model* ReadModel(FILE* stream, const char** fault)
{
    const char* ignored;
    const char** why = fault ? fault : &ignored;
    *why = nullptr;
    // A stream at its end holds no further model, which is told apart from one that ends inside a model.
    int first = std::fgetc(stream);
    if (first == EOF) {
        *why = std::ferror(stream) ? ShortRead(stream) : MODEL_FILE_AT_END;
        return nullptr;
    }
    std::ungetc(first, stream);
    int32_t vertexCount;
    if ((*why = ReadInt16(stream, &vertexCount)))
        return nullptr;
    Model* model = new (std::nothrow) Model();
    if (model == nullptr) {
        *why = NO_MEMORY;
        return nullptr;
    }
    if ((*why = ReadBody(stream, model, vertexCount))) {
        FreeModel(model);
        return nullptr;
    }
    return model;
}

Model* LoadModel(const char* fileName)
{
    FILE* stream = std::fopen(fileName, "rb");
    if (stream == nullptr) {
        RecordFailure("cannot read model", fileName, std::strerror(errno));
        return nullptr;
    }
    const char* fault;
    Model* model = ReadModel(stream, &fault);
    std::fclose(stream);
    if (model == nullptr)
        RecordFailure("cannot read model", fileName, fault);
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
