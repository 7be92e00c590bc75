// The vector font: loading the glyph models, mapping characters to glyphs, measuring and drawing text.
#include "engine/font.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/backend.h"
#include "engine/clip.h"
#include "platform/failure.h"

Instance glyphs[MAX_GLYPHS];
int32_t glyphCount;

namespace {

// The smallest x of a glyph's vertices; a glyph without vertices has none, and counts as 0 wide.
float SmallestX(const Model* model)
{
    if (model->vertexCount == 0)
        return 0;
    float smallest = model->vertices[0].pos.x;
    for (int32_t i = 1; i < model->vertexCount; ++i)
        if (model->vertices[i].pos.x < smallest)
            smallest = model->vertices[i].pos.x;
    return smallest;
}

// The loaded glyph model of a character, or none.
Model* GlyphModel(const Instance* table, char c)
{
    int g = GlyphIndex(c);
    return g < 0 ? nullptr : table[g].model;
}

}  // namespace

int LoadGlyphs(const char* fileName, Instance* table)
{
    FILE* stream = std::fopen(fileName, "rb");
    if (stream == nullptr) {
        RecordFailure("cannot read glyph file", fileName, std::strerror(errno));
        return 0;
    }
    int count = 0;
    char reason[160];
    while (!std::feof(stream) && count < MAX_GLYPHS) {
        const char* fault;
        Model* model = ReadModel(stream, &fault);
        if (model == nullptr) {
            // A font that stops short of the table says why: where it ends, what is wrong with the next glyph, or
            // the file's own read error.
            if (fault == MODEL_FILE_AT_END)
                std::snprintf(reason, sizeof reason, "it holds %d glyphs, %d needed", count, MAX_GLYPHS);
            else if (std::ferror(stream))
                std::snprintf(reason, sizeof reason, "%s", fault);
            else
                std::snprintf(reason, sizeof reason, "glyph %d: %s", count + 1, fault);
            RecordFailure("cannot read glyph file", fileName, reason);
            break;
        }
        table[count].model = model;
        // The file draws a glyph in its z-y plane; lay it flat in camera orientation (+x left, +y down).
        for (int32_t i = 0; i < model->vertexCount; ++i) {
            Vec3& p = model->vertices[i].pos;
            p = Vec3{p.z, -p.y, 0};
        }
        // Left-align it: its leftmost point goes to x = 0 and it extends towards negative x.
        float smallest = SmallestX(model);
        for (int32_t i = 0; i < model->vertexCount; ++i) {
            Vec3& p = model->vertices[i].pos;
            p.x = smallest - p.x;
            p.y = p.y + 0.5f;
        }
        ++count;
    }
    std::fclose(stream);
    return count;
}

int GlyphIndex(char c)
{
    int code = c;
    if (code >= 0x30 && code <= 0x3A)
        return code - 48;
    if (code >= 0x41 && code <= 0x5A)
        return code - 55;
    if (code >= 0x61 && code <= 0x7A)
        return code - 61;
    return -1;
}

float TextWidth(const char* text, const Instance* table)
{
    float width = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ' ')
            width = width + SPACE_ADVANCE;
        const Model* model = GlyphModel(table, *c);
        if (model != nullptr)
            width = width + -SmallestX(model) + GLYPH_GAP;
    }
    return width;
}

void DrawText(const char* text, const Instance* table, float x, float y, float z, float red, float green, float blue)
{
    SetPlainColour(red, green, blue);
    // The pen runs in camera space, where the screen's rightwards is towards negative x.
    float pen = -x;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ' ')
            pen = pen - SPACE_ADVANCE;
        Model* model = GlyphModel(table, *c);
        if (model == nullptr)
            continue;
        float smallest = SmallestX(model);
        for (int32_t i = 0; i < model->vertexCount; ++i) {
            Vertex& v = model->vertices[i];
            v.eye = Vec3{v.pos.x + pen, v.pos.y + y, v.pos.z + z};
            v.projected = 0;
        }
        // Each face is clipped and filled before the next one reuses the clipper.
        for (int32_t f = 0; f < model->faceCount; ++f) {
            ClipFace(&model->faces[f]);
            renderBackend.plainPolygon(model, &model->faces[f]);
        }
        pen = pen + smallest - GLYPH_GAP;
    }
}
