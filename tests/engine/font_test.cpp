// Tests of glyph loading, the character mapping, text width and text drawing.
#include <climits>
#include <cstdio>

#include <gtest/gtest.h>

#include "engine/clip.h"
#include "engine/font.h"
#include "platform/failure.h"
#include "tests/engine/support.h"

namespace {

using eng::FaceDef;
using eng::ModelBytes;
using eng::recorded;

const Colour WHITE{1, 1, 1};

// A glyph drawn in the file's z-y plane: a triangle from z = z0 to z = z0 + width, y from -0.5 to 0.5.
std::string GlyphBytes(float z0, float width)
{
    return ModelBytes().Model({{7, 0.5f, z0}, {7, -0.5f, z0 + width}, {7, -0.5f, z0}}, {{WHITE, {0, 1, 2}}}).bytes;
}

class FontTest : public testing::Test {
protected:
    void SetUp() override
    {
        eng::StartEngine();
        for (Instance& g : table)
            g = Instance{};
    }
    void TearDown() override
    {
        for (Instance& g : table)
            FreeModel(g.model);
        eng::StopEngine();
    }
    int Load(const std::string& bytes)
    {
        std::string path = eng::WriteTempFile("alphabet.wfm", bytes);
        int count = LoadGlyphs(path.c_str(), table);
        std::remove(path.c_str());
        return count;
    }
    Instance table[MAX_GLYPHS];
};

TEST_F(FontTest, GlyphsAreLaidFlatAndLeftAligned)
{
    // Glyph 0 spans z from 2 to 2.5; glyph 1 has no vertices.
    ASSERT_EQ(Load(GlyphBytes(2, 0.5f) + ModelBytes().I16(0).I16(0).bytes), 2);
    const Model* m = table[0].model;
    ASSERT_NE(m, nullptr);
    // A file point (x, y, z) lands at (smallest z - z, 0.5 - y, 0).
    const Vec3 expected[3] = {{0, 0, 0}, {-0.5f, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m->vertices[i].pos.x, expected[i].x) << i;
        EXPECT_EQ(m->vertices[i].pos.y, expected[i].y) << i;
        EXPECT_EQ(m->vertices[i].pos.z, expected[i].z) << i;
    }
    EXPECT_EQ(table[1].model->vertexCount, 0);
}

TEST_F(FontTest, LoadingCounts)
{
    std::string one = GlyphBytes(0, 1);
    std::string many;
    for (int i = 0; i < MAX_GLYPHS + 1; ++i)
        many += one;
    // A font that stops short of the table records why.
    struct Case {
        const char* name;
        std::string bytes;
        int count;
        const char* reason;  // nullptr: nothing recorded
    } cases[] = {
        {"empty file", "", 0, "it holds 0 glyphs, 62 needed"},
        {"three glyphs", one + one + one, 3, "it holds 3 glyphs, 62 needed"},
        {"exactly the table", many.substr(one.size()), MAX_GLYPHS, nullptr},
        {"more than the table holds", many, MAX_GLYPHS, nullptr},
        {"a glyph cut short after two good ones", one + one + one.substr(0, 20), 2,
         "glyph 3: the file ends inside a model"},
        {"a glyph with a negative face count", one + ModelBytes().I16(0).I16(-1).bytes, 1,
         "glyph 2: a negative face count"},
    };
    for (const Case& c : cases) {
        ClearFailure();
        std::string path = eng::WriteTempFile("alphabet.wfm", c.bytes);
        EXPECT_EQ(LoadGlyphs(path.c_str(), table), c.count) << c.name;
        EXPECT_EQ(std::string(FailureLine()),
                  c.reason ? "vollenbrak3d: cannot read glyph file: " + path + ": " + c.reason : "")
            << c.name;
        std::remove(path.c_str());
        for (Instance& g : table) {
            FreeModel(g.model);
            g.model = nullptr;
        }
    }
    ClearFailure();
    EXPECT_EQ(LoadGlyphs("/nonexistent/alphabet.wfm", table), 0);
    EXPECT_STREQ(FailureLine(),
                 "vollenbrak3d: cannot read glyph file: /nonexistent/alphabet.wfm: No such file or directory");
    ClearFailure();
}

TEST_F(FontTest, CharacterMapping)
{
    struct Case {
        char c;
        int glyph;
    } cases[] = {{'0', 0},
                 {'9', 9},
                 {':', 10},
                 {'A', 10},
                 {'Z', 35},
                 {'a', 36},
                 {'z', 61},
                 {'/', -1},
                 {';', -1},
                 {'@', -1},
                 {'[', -1},
                 {'`', -1},
                 {'{', -1},
                 {'$', -1},
                 {' ', -1},
                 {'%', -1},
                 {'?', -1},
                 {'\0', -1},
                 {static_cast<char>(0xC1), -1},
                 {CHAR_MIN, -1},
                 {CHAR_MAX, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(GlyphIndex(c.c), c.glyph) << "code " << static_cast<int>(c.c);
}

TEST_F(FontTest, TextWidth)
{
    // 'A' is 0.5 wide, '0' is 0.25 wide, 'B' has no vertices; other glyphs are not loaded.
    std::string bytes = GlyphBytes(0, 0.25f);
    for (int i = 1; i < 10; ++i)
        bytes += GlyphBytes(0, 1);
    bytes += GlyphBytes(-3, 0.5f) + ModelBytes().I16(0).I16(0).bytes;
    ASSERT_EQ(Load(bytes), 12);
    struct Case {
        const char* text;
        float width;
    } cases[] = {
        {"", 0},
        {" ", 0.5f},
        {"$%?", 0},
        {"A", 0.5f + 0.05f},
        {":", 0.5f + 0.05f},
        {"B", 0.05f},
        {"A 0", 0.5f + 0.05f + 0.5f + 0.25f + 0.05f},
        {"$A$", 0.5f + 0.05f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(TextWidth(c.text, table), c.width) << '"' << c.text << '"';
}

TEST_F(FontTest, DrawTextAdvancesThePen)
{
    // '0' is 1 wide.
    ASSERT_EQ(Load(GlyphBytes(0, 1)), 1);
    // At depth 10, x = -10 is the left edge of the screen and y = -10 the top edge.
    DrawText("0 $0", table, -10, -10, 10, 1, 1, 1);
    ASSERT_EQ(recorded.size(), 2u);
    for (const eng::RecordedPolygon& p : recorded)
        EXPECT_FALSE(p.shaded);
    // First glyph: its left edge on the screen's left edge, its reference line on the top edge.
    const eng::RecordedCorner& apex = recorded[0].corners[0];
    EXPECT_FLOAT_EQ(apex.sx, 0);
    EXPECT_FLOAT_EQ(apex.sy, 1);
    EXPECT_FLOAT_EQ(apex.depth, 0.1f);
    // Second glyph: after the first (1 + 0.05) and a space (0.5); the '$' adds nothing.
    EXPECT_FLOAT_EQ(recorded[1].corners[0].sx, 0.5f * 1.55f / 10);
    // The glyph model is left where its second copy was drawn.
    EXPECT_FLOAT_EQ(table[0].model->vertices[0].eye.x, 10 - 1.55f);
}

TEST_F(FontTest, CentredGlyphSitsLeftOfTheCentreLine)
{
    ASSERT_EQ(Load(GlyphBytes(0, 1)), 1);
    float width = TextWidth("0", table);
    DrawText("0", table, -width / 2, 0, 10, 1, 1, 1);
    ASSERT_EQ(recorded.size(), 1u);
    // The glyph spans -0.525 .. 0.475 across the screen: its middle lies 0.025 left of the centre line.
    float left = recorded[0].corners[0].sx;
    float right = recorded[0].corners[1].sx;
    EXPECT_FLOAT_EQ(left, 0.5f - 0.5f * 0.525f / 10);
    EXPECT_FLOAT_EQ(right, 0.5f + 0.5f * 0.475f / 10);
}

TEST_F(FontTest, TextIsClippedLikeAnyPolygon)
{
    ASSERT_EQ(Load(GlyphBytes(0, 1)), 1);
    // Straddling the right edge of the screen: cut at x = -z.
    DrawText("0", table, 9.5f, 0, 10, 1, 1, 1);
    ASSERT_EQ(recorded.size(), 1u);
    for (const eng::RecordedCorner& c : recorded[0].corners)
        EXPECT_LE(c.sx, 1.0f + 1e-6f);
    // Behind the near plane: nothing; an empty text draws nothing.
    eng::UseRecordingBackend();
    DrawText("0", table, 0, 0, 0.25f, 1, 1, 1);
    DrawText("", table, 0, 0, 10, 1, 1, 1);
    EXPECT_TRUE(recorded.empty());
}

}  // namespace
