// The game tests' fixture: a reset game world over small models built in code, a back end that records the text it
// is given, and the double's input and sound devices.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/model.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/sound.h"
#include "platform/test/double_sound.h"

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

inline uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

inline float BitsFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

class GameWorld : public ::testing::Test {
protected:
    // Every glyph is 1 unit wide; the models of the game are small shapes with normals across the light, so that
    // their vertices take the ambient level exactly.
    static constexpr Vec3 ACROSS{1.0f, 0.0f, 0.0f};
    std::vector<std::unique_ptr<Mesh>> glyphMeshes;
    Mesh tree{{{0.0f, 3.0f, 0.0f}, {0.5f, 0.0f, 0.0f}}, ACROSS, 3.0f, false};
    Mesh shot{{{0.0f, 0.0f, 0.25f}}, ACROSS, 0.25f, false};
    Mesh bike{{{-1.5f, 0.25f, 1.0f}, {0.5f, -0.75f, -2.5f}}, ACROSS, 2.5f, false};
    Mesh bike2{{{-1.5f, 0.25f, 1.0f}, {0.5f, -0.75f, -2.5f}}, ACROSS, 2.5f, false};

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The bikes in play as a game leaves them: the player facing +z at the origin, both enemies live far ahead.
    void StartRiding();
    // The player alone in zone 1, facing +z with three lives on the keyboard controls, as the tests of one bike's
    // step start: the enemy slots hold only their hit-box half-extents (1 across, 2 along), the random generator a
    // fixed seed, and the double's call record starts empty.
    void RideAlone();

    static Bike& Rider()
    {
        return bikes[0];
    }
    // The sound buffer of a slot.
    static PlatSoundBuffer* Sound(unsigned slot);
    // One player step through its current control routine.
    static void Step()
    {
        Rider().update(&Rider());
    }
    static void Hold(int key, bool down)
    {
        keyboardState[key] = down ? 0x80 : 0x00;
    }
};

// The fixture of the tests of one bike's step: the game world with the player riding alone.
class RidingAlone : public GameWorld {
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        RideAlone();
    }
};
