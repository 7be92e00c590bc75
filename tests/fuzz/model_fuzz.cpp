// Fuzz target for the model file reader: LoadModel, then the preparation, lighting and drawing of what it accepted.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/instance.h"
#include "engine/light.h"
#include "engine/model.h"
#include "model_checks.h"
#include "scratch.h"

namespace {

// A model the reader accepted is exactly the start of the file: its counts, vertices, colours and corner indices
// are the file's, and the model ends where the file's first model ends.
void CheckReadAsWritten(const Model* model, const uint8_t* data, size_t size)
{
    FUZZ_REQUIRE(model->vertexCount >= 0 && model->faceCount >= 0);
    for (int32_t f = 0; f < model->faceCount; ++f)
        FUZZ_REQUIRE(model->faces[f].cornerCount >= 3);
    std::vector<uint8_t> bytes;
    AppendModelBytes(model, false, &bytes);
    FUZZ_REQUIRE(bytes.size() <= size);
    FUZZ_REQUIRE(std::memcmp(bytes.data(), data, bytes.size()) == 0);
}

bool SmallWhole(float c)
{
    return std::fabs(c) <= 1000 && c == std::trunc(c);
}

// The radius reaches the farthest vertex. Where every coordinate is a small whole number the face normals are exact,
// and each vertex normal comes out of unit length or zero.
void CheckPrepared(const Model* model)
{
    bool whole = true;
    for (int32_t i = 0; i < model->vertexCount; ++i) {
        const Vec3& p = model->vertices[i].pos;
        whole = whole && SmallWhole(p.x) && SmallWhole(p.y) && SmallWhole(p.z);
        const float s = p.x * p.x + p.y * p.y + p.z * p.z;
        if (std::isfinite(s) && std::isfinite(model->radius))
            FUZZ_REQUIRE(std::sqrt(s) <= model->radius);
    }
    if (!whole)
        return;
    for (int32_t i = 0; i < model->vertexCount; ++i) {
        const Vec3& n = model->normals[i].normal;
        const double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
        FUZZ_REQUIRE(length == 0 || std::fabs(length - 1) < 1e-5);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (SetUpCheckedDrawing(), true);
    (void)ready;
    const std::string path = WriteScratchFile("model.wfm", data, size);
    Model* model = LoadModel(path.c_str());
    if (model == nullptr)
        return 0;
    CheckReadAsWritten(model, data, size);
    PrepareModel(model);
    CheckPrepared(model);

    // Seen from the origin along +z: once straight ahead, once turned and close enough to cross the near plane.
    Matrix view;
    BuildViewMatrix(&view, 0, 0, 0, 0, 0, 1);
    SetViewMatrix(&view);
    SetLightDirection(0.0f, -1.0f, 0.0f);
    SetAmbient(0.1f);
    SetFadeDistance(20.0f);
    const struct {
        Vec3 pos;
        int32_t angle;
    } places[] = {{{0, 0, 4}, 0}, {{0.5f, -0.25f, 0.75f}, 300}};
    for (const auto& place : places) {
        Instance instance{};
        instance.model = model;
        instance.pos = place.pos;
        instance.angle = place.angle;
        PlaceInstance(&instance);
        LightModel(model);
        for (int32_t i = 0; i < model->vertexCount; ++i) {
            const float light = model->vertices[i].light;
            FUZZ_REQUIRE(light >= 0.1f && light <= 1.0f);
        }
        DrawInstance(&instance);
    }
    SetViewMatrix(nullptr);
    FreeModel(model);
    return 0;
}
