// The model format written back from a loaded model, and the checking back end of the model and glyph targets.
#include "model_checks.h"

#include <cmath>
#include <cstring>

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/matrix.h"
#include "scratch.h"

namespace {

// Writes the low byte first, so FileInt16 reads the same 16-bit pattern back; only the low 16 bits
// of the value are kept.
void AppendInt16(int32_t value, std::vector<uint8_t>* out)
{
    out->push_back(static_cast<uint8_t>(value & 0xFF));
    out->push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// Copies the float's bit pattern, not its value, so NaN payloads and negative zero come out byte
// for byte as the file held them and still match under memcmp.
void AppendFloat(float value, std::vector<uint8_t>* out)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    for (int shift = 0; shift < 32; shift += 8)
        out->push_back(static_cast<uint8_t>(bits >> shift));
}

// A face whose corners all lie this near the camera is clipped with enough precision to be held to the view.
constexpr float MODEST = 100.0f;
// Tolerance for rounding in clipping and projection: a corner at eye z 0.4995 still passes the
// near-plane check against 0.5.
constexpr float SLACK = 1e-3f;

bool Modest(const Vec3& p)
{
    return std::fabs(p.x) <= MODEST && std::fabs(p.y) <= MODEST && std::fabs(p.z) <= MODEST;
}

// Projects every clipped corner. The view checks run only when all corners of the unclipped face
// are modest, because far corners clip with more rounding than SLACK allows.
void CheckPolygon(Model*, Face* face)
{
    FUZZ_REQUIRE(clipResult->cornerCount >= 0 && clipResult->cornerCount <= MAX_CLIP_VERTICES);
    bool modest = true;
    for (int32_t i = 0; i < face->cornerCount; ++i)
        modest = modest && Modest(face->vertexRefs[i]->eye);
    for (int32_t i = 0; i < clipResult->cornerCount; ++i) {
        Vertex* corner = clipResult->vertexRefs[i];
        ProjectCorner(corner);
        if (!modest)
            continue;
        // The view spans x and y up to z on each side, so a corner at z 2 may lie at x up to
        // 2.001.
        const float reach = corner->eye.z + SLACK;
        FUZZ_REQUIRE(corner->eye.z >= 0.5f - SLACK);
        FUZZ_REQUIRE(std::fabs(corner->eye.x) <= reach && std::fabs(corner->eye.y) <= reach);
        FUZZ_REQUIRE(corner->sx >= -SLACK && corner->sx <= 1 + SLACK);
        FUZZ_REQUIRE(corner->sy >= -SLACK && corner->sy <= 1 + SLACK);
        // Depth stays above zero and at most the reciprocal of the near distance, 1 / 0.499, about
        // 2.004.
        FUZZ_REQUIRE(corner->depth > 0 && corner->depth <= 1 / (0.5f - SLACK));
    }
}

// Clearing and ending a frame need no checks; the two empty overloads fit the two hooks.
void Ignore(float, float, float) {}
void Ignore() {}

}  // namespace

void AppendModelBytes(const Model* model, bool skipVertices, std::vector<uint8_t>* out)
{
    AppendInt16(model->vertexCount, out);
    if (!skipVertices) {
        for (int32_t i = 0; i < model->vertexCount; ++i) {
            AppendFloat(model->vertices[i].pos.x, out);
            AppendFloat(model->vertices[i].pos.y, out);
            AppendFloat(model->vertices[i].pos.z, out);
        }
    }
    AppendInt16(model->faceCount, out);
    for (int32_t f = 0; f < model->faceCount; ++f) {
        const Face& face = model->faces[f];
        AppendFloat(face.colour.red, out);
        AppendFloat(face.colour.green, out);
        AppendFloat(face.colour.blue, out);
        AppendInt16(face.cornerCount, out);
        for (int32_t i = 0; i < face.cornerCount; ++i) {
            // Turns the vertex pointer back into the file's index; the matching normal must sit at
            // that same index.
            const ptrdiff_t index = face.vertexRefs[i] - model->vertices;
            FUZZ_REQUIRE(index >= 0 && index < model->vertexCount);
            FUZZ_REQUIRE(face.normalRefs[i] == &model->normals[index]);
            AppendInt16(static_cast<int32_t>(index), out);
        }
    }
}

int16_t FileInt16(const uint8_t* bytes)
{
    // Going through uint16_t makes bytes FF FF read as -1.
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

float FileFloat(const uint8_t* bytes)
{
    uint32_t bits = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

void SetUpCheckedDrawing()
{
    BuildTrigTables();
    InitClipper();
    renderBackend.plainPolygon = CheckPolygon;
    renderBackend.shadedPolygon = CheckPolygon;
    renderBackend.clearColour = Ignore;
    renderBackend.endFrame = Ignore;
}
