// A reset game world over small models built in code, a back end that records the text it is given, and the
// double's input and sound devices.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/model.h"
#include "platform/sound.h"

// A model built in code: its vertices with one normal each, and optionally one face over its first three vertices.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<VertexNormal> normals;
    std::vector<Vertex*> cornerRefs;
    std::vector<VertexNormal*> normalRefs;
    Face face{};
    Model model{};

    Mesh(const std::vector<Vec3>& points, Vec3 normal, float radius, bool withFace);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
};

// One glyph as the recording back end saw it: its character and where DrawText put its left edge.
struct DrawnGlyph {
    char c;
    float x, y, z;
};

// A line of drawn text: consecutive glyphs at one height and depth. Spaces and characters without a glyph are not
// drawn, so the text holds only the glyphs' characters.
struct DrawnLine {
    std::string text;
    float x, y, z;
};

extern std::vector<DrawnGlyph> drawnGlyphs;
extern int endedFrames;

std::vector<DrawnLine> DrawnLines();
// The text as the glyph font draws it: only digits, letters and ":".
std::string GlyphsOf(const std::string& text);

class GameWorld : public ::testing::Test {
protected:
    // Every glyph is 1 unit wide; the models of the game are small shapes with normals across the light, so that
    // their vertices take the ambient level exactly.
    std::vector<Mesh*> glyphMeshes;
    Mesh* tree = nullptr;
    Mesh* shot = nullptr;
    Mesh* bike = nullptr;
    Mesh* bike2 = nullptr;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The bikes in play as a game leaves them: the player facing +z at the origin, both enemies live far ahead.
    void StartRiding();
    // The sound buffer of a slot.
    static PlatSoundBuffer* Sound(unsigned slot);
};
