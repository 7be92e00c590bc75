// Fuzz target for the glyph loader: LoadGlyphs, then the measuring and drawing of text in the glyphs it read.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/font.h"
#include "engine/model.h"
#include "model_checks.h"
#include "scratch.h"

namespace {

bool SameFloat(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Each glyph read is the next model of the file, laid flat: a file point (x, y, z) of a glyph whose smallest z is
// m lies at (m - z, 0.5 - y, 0). Returns the offset just past the glyph's model in the file.
size_t CheckGlyph(const Model* glyph, const uint8_t* data, size_t size, size_t at)
{
    FUZZ_REQUIRE(at + 2 <= size);
    const int32_t vertexCount = FileInt16(data + at);
    FUZZ_REQUIRE(glyph->vertexCount == vertexCount);
    const uint8_t* vertices = data + at + 2;
    FUZZ_REQUIRE(at + 2 + 12 * size_t(vertexCount) <= size);
    float smallest = 0;
    for (int32_t i = 0; i < vertexCount; ++i) {
        const float z = FileFloat(vertices + 12 * i + 8);
        if (i == 0 || z < smallest)
            smallest = z;
    }
    for (int32_t i = 0; i < vertexCount; ++i) {
        const Vec3& p = glyph->vertices[i].pos;
        FUZZ_REQUIRE(SameFloat(p.x, smallest - FileFloat(vertices + 12 * i + 8)));
        FUZZ_REQUIRE(SameFloat(p.y, -FileFloat(vertices + 12 * i + 4) + 0.5f));
        FUZZ_REQUIRE(p.z == 0);
    }
    // The counts, colours and corners follow the vertices unchanged.
    std::vector<uint8_t> bytes;
    AppendModelBytes(glyph, true, &bytes);
    const size_t faces = at + 2 + 12 * size_t(vertexCount);
    FUZZ_REQUIRE(faces + bytes.size() - 2 <= size);
    FUZZ_REQUIRE(std::memcmp(bytes.data(), data + at, 2) == 0);
    FUZZ_REQUIRE(std::memcmp(bytes.data() + 2, data + faces, bytes.size() - 2) == 0);
    return faces + bytes.size() - 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (SetUpCheckedDrawing(), true);
    (void)ready;
    const std::string path = WriteScratchFile("alphabet.wfm", data, size);
    Instance table[MAX_GLYPHS] = {};
    const int count = LoadGlyphs(path.c_str(), table);
    FUZZ_REQUIRE(count >= 0 && count <= MAX_GLYPHS);
    size_t at = 0;
    for (int g = 0; g < MAX_GLYPHS; ++g) {
        FUZZ_REQUIRE((table[g].model != nullptr) == (g < count));
        if (g < count)
            at = CheckGlyph(table[g].model, data, size, at);
    }

    // Every character the font knows, and a few it skips, in one line across and beyond the screen.
    const char* const text = "0123456789:ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz $%?";
    for (int g = 0; g < count; ++g)
        PrepareModel(table[g].model);
    const float width = TextWidth(text, table);
    FUZZ_REQUIRE(!(width < 0));
    DrawText(text, table, -0.5f * width, 0.0f, 3.0f, 1.0f, 1.0f, 1.0f);

    for (int g = count - 1; g >= 0; --g)
        FreeModel(table[g].model);
    return 0;
}
