// The glyph font: 62 flat glyphs in the file's z-y plane, their measures, and the game's lines of text fitting
// the screen at their nearest depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/font.h"
#include "tests/datagen/support.h"

namespace {

const char kOrder[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The glyph models as the file holds them, before the loader lays them flat.
struct FileGlyphs {
    std::vector<Model*> models;
    FileGlyphs()
    {
        FILE* stream = std::fopen(DataPath("alphabet.wfm").c_str(), "rb");
        if (!stream)
            return;
        while (Model* m = ReadModel(stream))
            models.push_back(m);
        std::fclose(stream);
    }
    ~FileGlyphs()
    {
        for (Model* m : models)
            FreeModel(m);
    }
};

struct LoadedGlyphs {
    Instance table[MAX_GLYPHS] = {};
    int count;
    LoadedGlyphs() : count(LoadGlyphs(DataPath("alphabet.wfm").c_str(), table)) {}
    ~LoadedGlyphs()
    {
        for (Instance& g : table)
            FreeModel(g.model);
    }
    float Width(char c) const
    {
        const char text[2] = {c, '\0'};
        return TextWidth(text, table) - GLYPH_GAP;
    }
};

struct Span {
    double minY = 1e9, maxY = -1e9, minZ = 1e9, maxAbsX = 0;
};

Span Measure(const Model* m)
{
    Span s;
    for (int i = 0; i < m->vertexCount; ++i) {
        const Vec3 p = m->vertices[i].pos;
        s.minY = std::min(s.minY, double(p.y));
        s.maxY = std::max(s.maxY, double(p.y));
        s.minZ = std::min(s.minZ, double(p.z));
        s.maxAbsX = std::max(s.maxAbsX, std::fabs(double(p.x)));
    }
    return s;
}

bool In(const char* set, char c)
{
    return std::strchr(set, c) != nullptr;
}

TEST(GlyphFile, HoldsExactly62FlatGlyphsStartingAtTheirLeftEdge)
{
    FileGlyphs file;
    ASSERT_EQ(file.models.size(), 62u);
    for (size_t g = 0; g < file.models.size(); ++g) {
        SCOPED_TRACE(std::string("glyph ") + kOrder[g]);
        const Model* m = file.models[g];
        ASSERT_GT(m->faceCount, 0);
        const Span s = Measure(m);
        EXPECT_EQ(s.maxAbsX, 0.0);
        EXPECT_NEAR(s.minZ, 0.0, 1e-6);
        for (int f = 0; f < m->faceCount; ++f) {
            EXPECT_EQ(FaceFault(m->faces[f]), "") << "face " << f;
            EXPECT_GT(Normal(m->faces[f]).x, 0) << "face " << f << " winds against the others";
        }
    }
}

TEST(GlyphFile, NoTwoGlyphsAreTheSameShape)
{
    FileGlyphs file;
    ASSERT_EQ(file.models.size(), 62u);
    for (size_t a = 0; a < file.models.size(); ++a) {
        for (size_t b = a + 1; b < file.models.size(); ++b) {
            const Model* p = file.models[a];
            const Model* q = file.models[b];
            bool same = p->vertexCount == q->vertexCount;
            for (int i = 0; same && i < p->vertexCount; ++i) {
                same = std::memcmp(&p->vertices[i].pos, &q->vertices[i].pos, sizeof(Vec3)) == 0;
            }
            EXPECT_FALSE(same) << kOrder[a] << " and " << kOrder[b];
        }
    }
}

// Vertical measures by kind of glyph: capitals and digits fill -0.5..0.5; small letters share one x-height,
// ascenders reach the capitals' top, descenders hang a little below the base line.
TEST(GlyphFile, CapitalsDigitsAndSmallLettersKeepTheirLines)
{
    FileGlyphs file;
    ASSERT_EQ(file.models.size(), 62u);
    const double xHeight = Measure(file.models[36 + ('x' - 'a')]).maxY;
    EXPECT_GE(xHeight + 0.5, 0.55);
    EXPECT_LE(xHeight + 0.5, 0.75);
    struct Kind {
        const char* glyphs;
        double minY, maxY;
    };
    const Kind kinds[] = {
        {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", -0.5, 0.5},
        {"bdfhkl", -0.5, 0.5},
        {"acemnorsuvwxz", -0.5, xHeight},
        {"gpqy", -0.72, xHeight},
    };
    for (const Kind& kind : kinds) {
        for (const char* c = kind.glyphs; *c; ++c) {
            SCOPED_TRACE(std::string("glyph ") + *c);
            const Span s = Measure(file.models[std::strchr(kOrder, *c) - kOrder]);
            EXPECT_NEAR(s.minY, kind.minY, 0.005);
            EXPECT_NEAR(s.maxY, kind.maxY, 0.005);
        }
    }
    // The dotted letters and t rise above the x-height but stay below the capitals' top.
    for (char c : {'i', 'j', 't'}) {
        SCOPED_TRACE(std::string("glyph ") + c);
        const Span s = Measure(file.models[std::strchr(kOrder, c) - kOrder]);
        EXPECT_GT(s.maxY, xHeight + 0.1);
        EXPECT_LE(s.maxY, 0.5);
    }
}

TEST(Glyphs, LoadThroughTheGameWithTheirWidths)
{
    LoadedGlyphs font;
    ASSERT_EQ(font.count, MAX_GLYPHS);
    for (const char* c = kOrder; *c; ++c) {
        SCOPED_TRACE(std::string("glyph ") + *c);
        const float w = font.Width(*c);
        if (In("il1", *c)) {
            EXPECT_LT(w, 0.3f);
            EXPECT_GE(w, 0.09f);
        } else if (In("Ifjrt", *c)) {
            EXPECT_GE(w, 0.2f);
            EXPECT_LE(w, 0.35f);
        } else {
            EXPECT_GE(w, 0.35f);
            EXPECT_LE(w, 0.55f);
        }
    }
}

// Every line the game centres or pins to an edge stays on the screen at the depth where it is nearest: at depth d
// the screen is 2d wide.
TEST(Glyphs, TheGamesLinesFitTheScreenAtTheirNearestDepth)
{
    LoadedGlyphs font;
    ASSERT_EQ(font.count, MAX_GLYPHS);
    struct Line {
        const char* text;
        float depth;
    };
    const Line lines[] = {
        {"Vollenbrak 3d", 3.3f},  {"Accelerate to Play Easy", 5.6f}, {"Fire to Play Hard", 5.6f},
        {"by Kestrelvane", 3.9f}, {"High score 999999", 6.0f},       {"Entering Next Zone", 5.0f},
    };
    for (const Line& line : lines) {
        EXPECT_LE(TextWidth(line.text, font.table), 2 * line.depth) << line.text;
    }
    EXPECT_LE(TextWidth("Vollenbrak 3d", font.table), 6.6f);
    // The lives at the top left and the zone at the top right of the play screen (depth 10) do not meet.
    EXPECT_LT(TextWidth("3 lives", font.table) + TextWidth("Zone 99", font.table), 20.0f);
}

}  // namespace
