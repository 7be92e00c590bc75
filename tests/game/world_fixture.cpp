// The game tests' fixture: the reset game world, the recording back end and the double's devices.
#include "world_fixture.h"

#include <cstring>

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/font.h"
#include "engine/instance.h"
#include "engine/light.h"
#include "engine/matrix.h"
#include "game/enemy.h"
#include "game/frame.h"
#include "game/player.h"
#include "game/random.h"
#include "game/title.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/sound.h"
#include "platform/test/double.h"
#include "platform/test/double_input.h"
#include "platform/test/double_shell.h"
#include "platform/test/double_sound.h"
#include "shell/app.h"
#include "sound/sound.h"
#include "tests/support/world_state.h"

// Filled by RecordPlain with one entry per glyph face the back end is given, in drawing order.
// SetUp clears it, and a test that draws twice clears it itself before the second pass.
std::vector<DrawnGlyph> drawnGlyphs;
// CountFrame adds to it, and SetUp installs CountFrame as the back end's endFrame hook, so it
// tells how many passes reached the end of a frame.
int endedFrames;

// Each point becomes one vertex whose normal and world normal are both the given normal. With
// withFace, points needs at least three entries, since the face takes vertices 0 to 2 as its
// corners.
Mesh::Mesh(const std::vector<Vec3>& points, Vec3 normal, float radius, bool withFace)
{
    for (const Vec3& p : points) {
        Vertex v{};
        v.pos = p;
        vertices.push_back(v);
        VertexNormal n{};
        n.normal = normal;
        n.worldNormal = normal;
        normals.push_back(n);
    }
    // The model keeps raw pointers into the vectors' storage, so they are taken only after the
    // last push_back. Copying is deleted because a copy's model would still point into the
    // original's vectors.
    model.vertices = vertices.data();
    model.normals = normals.data();
    model.vertexCount = static_cast<int32_t>(vertices.size());
    model.radius = radius;
    if (withFace) {
        for (int i = 0; i < 3; ++i) {
            cornerRefs.push_back(&vertices[i]);
            normalRefs.push_back(&normals[i]);
        }
        face.vertexRefs = cornerRefs.data();
        face.normalRefs = normalRefs.data();
        face.cornerCount = 3;
        face.colour = Colour{1.0f, 1.0f, 1.0f};
        model.faces = &face;
        model.faceCount = 1;
    }
}

namespace {

// Glyph indices 0 to 9 give digits, 10 to 35 upper-case letters and 36 on lower-case letters:
// index 12 gives 'C', index 40 gives 'e'.
char GlyphCharacter(int index)
{
    if (index < 10)
        return static_cast<char>('0' + index);
    if (index < 36)
        return static_cast<char>('A' + index - 10);
    return static_cast<char>('a' + index - 36);
}

// Glyph vertex 0 sits at the glyph's left edge, so its camera-space position tells where the glyph went.
void RecordPlain(Model* model, Face*)
{
    // The polygon is matched to a glyph by model pointer, so the first glyph with that model wins;
    // SetUp gives each glyph its own. x is stored negated from camera space, and y and z as they
    // are.
    for (int i = 0; i < MAX_GLYPHS; ++i) {
        if (glyphs[i].model == model) {
            const Vec3& eye = model->vertices[0].eye;
            drawnGlyphs.push_back(DrawnGlyph{GlyphCharacter(i), -eye.x, eye.y, eye.z});
            return;
        }
    }
    // Reached only when the model belongs to no glyph: the test is marked failed and nothing is
    // recorded.
    ADD_FAILURE() << "a plain polygon of a model that is no glyph";
}

// Shaded polygons and screen clears are dropped, so only plain polygons, the glyphs, reach
// drawnGlyphs.
void IgnoreShaded(Model*, Face*) {}
void IgnoreClear(float, float, float) {}
void CountFrame()
{
    ++endedFrames;
}

}  // namespace

// A new line starts whenever a glyph's y or z differs from the previous glyph's, and the line
// takes its first glyph's x. Two texts drawn one after the other at the same height and depth
// therefore join into one line.
std::vector<DrawnLine> DrawnLines()
{
    std::vector<DrawnLine> lines;
    for (const DrawnGlyph& g : drawnGlyphs) {
        if (lines.empty() || lines.back().y != g.y || lines.back().z != g.z)
            lines.push_back(DrawnLine{"", g.x, g.y, g.z});
        lines.back().text += g.c;
    }
    return lines;
}

std::string GlyphsOf(const std::string& text)
{
    // Keeps digits, letters and ':', writing ':' as 'A'. Spaces and every other character are
    // dropped, so "High score 0" gives "Highscore0".
    std::string out;
    for (char c : text) {
        if ((c >= '0' && c <= ':') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            out += c == ':' ? 'A' : c;
    }
    return out;
}

void GameWorld::SetUpTestSuite()
{
    // The trig tables and the clipper are built once for the suite, and TearDownTestSuite frees
    // them in reverse order.
    BuildTrigTables();
    InitClipper();
}

void GameWorld::TearDownTestSuite()
{
    FreeClipper();
    FreeTrigTables();
}

void GameWorld::SetUp()
{
    // The doubles are reset and the device pointers nulled before InitInput and InitSound run, so
    // the devices open on fresh doubles. An ASSERT failure here stops the rest of SetUp.
    dbl::ResetCore();
    dbl::tickStep = 1;
    dbl::ResetShellDouble();
    dbl::ResetInputDouble();
    dbl::ResetSoundDouble();
    ClearGameWorld();
    runMode.framePacing = 1;
    wakeLateness = WakeLateness{};
    directInput = nullptr;
    keyboardDevice = nullptr;
    mouseDevice = nullptr;
    ASSERT_EQ(InitInput(nullptr), 0);
    ASSERT_EQ(InitSound(nullptr), 0);
    // Each effect slot gets a buffer of size 100 from the double on directSound, as InitSound
    // leaves it, so the sounds a test plays can be read back through Sound.
    for (SoundSlot& slot : soundSlots)
        slot.buffer = PlatCreateSoundBuffer(directSound, 100);

    // The recording hooks go in after initialisation, and their counters restart with them.
    renderBackend.plainPolygon = RecordPlain;
    renderBackend.shadedPolygon = IgnoreShaded;
    renderBackend.clearColour = IgnoreClear;
    renderBackend.endFrame = CountFrame;
    drawnGlyphs.clear();
    endedFrames = 0;

    // One mesh per glyph: a triangle from x 0 to -1, one unit wide. Each mesh sits behind a
    // unique_ptr, so glyphs[i].model keeps its address while glyphMeshes grows.
    for (int i = 0; i < MAX_GLYPHS; ++i) {
        glyphMeshes.push_back(std::make_unique<Mesh>(
            std::vector<Vec3>{{0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {-1.0f, -1.0f, 0.0f}}, ACROSS, 1.0f, true));
        glyphs[i].model = &glyphMeshes.back()->model;
    }
    // The game's model pointers go to this fixture's own meshes. TearDown nulls them before those
    // members are destroyed.
    treeModel = &tree.model;
    shotModel = &shot.model;
    bikeModel = &bike.model;
    bikeModel2 = &bike2.model;

    ambientLevel = 0.1f;
    fadeDistance = 20.0f;
    // The camera, the title animation and the random seed are set last, so each test starts from
    // the same values.
    SetCamera(&bikes[0]);
    ResetTitleAnimation();
    SeedRandom(2024);
}

void GameWorld::TearDown()
{
    // The glyph model pointers are nulled before glyphMeshes frees the meshes they point to.
    for (int i = 0; i < MAX_GLYPHS; ++i)
        glyphs[i].model = nullptr;
    glyphMeshes.clear();
    treeModel = shotModel = bikeModel = bikeModel2 = nullptr;
    SelectBackend(BACKEND_NONE);
    dbl::ResetInputDouble();
    dbl::ResetSoundDouble();
    directInput = nullptr;
    keyboardDevice = nullptr;
    mouseDevice = nullptr;
    directSound = nullptr;
    for (SoundSlot& slot : soundSlots)
        slot.buffer = nullptr;
}

void GameWorld::StartRiding()
{
    // Puts bikes[0] in play at the origin with three lives, and places enemies 1 and 2 at x 10 and
    // -10, z 150, with the fixture's two bike models.
    bikeCount = 3;
    player = &bikes[0];
    Bike& rider = bikes[0];
    rider.pos = Vec3{0.0f, 0.0f, 0.0f};
    rider.dir = Vec3{0.0f, 0.0f, 1.0f};
    rider.lives = 3;
    rider.inControl = 1;
    rider.update = PlayerKeyboard;
    // Every enemy slot up to BIKE_SLOTS gets EnemyUpdate, not only the two that bikeCount counts.
    for (int slot = 1; slot < BIKE_SLOTS; ++slot) {
        bikes[slot].update = EnemyUpdate;
    }
    bikes[1].instance.model = bikeModel;
    bikes[2].instance.model = bikeModel2;
    bikes[1].instance.pos = Vec3{10.0f, 0.0f, 150.0f};
    bikes[2].instance.pos = Vec3{-10.0f, 0.0f, 150.0f};
    std::strcpy(zoneLabel, "Zone 1");
    zoneLabelWidth = TextWidth(zoneLabel, glyphs);
    zone = 1;
}

void GameWorld::RideAlone()
{
    // Unlike StartRiding, this leaves the player's position and inControl untouched.
    bikeCount = 3;
    player = &bikes[0];
    Bike& rider = bikes[0];
    rider.dir = Vec3{0.0f, 0.0f, 1.0f};
    rider.lives = 3;
    rider.update = PlayerKeyboard;
    for (int slot = 1; slot < BIKE_SLOTS; ++slot) {
        bikes[slot].pos = Vec3{1.0f, 0.5f, 2.0f};
    }
    zone = 1;
    // The fixed seed and the emptied call record come last, so a step's random draws and platform
    // calls start from known values.
    SeedRandom(12345);
    dbl::calls.clear();
}

PlatSoundBuffer* GameWorld::Sound(unsigned slot)
{
    // The slot index is not checked; it must be below the number of soundSlots.
    return soundSlots[slot].buffer;
}
