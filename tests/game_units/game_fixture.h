// A reset game world with small models built in code, drawn through the null back end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/font.h"
#include "engine/matrix.h"
#include "engine/model.h"
#include "game/player.h"
#include "game/random.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/sound.h"
#include "platform/test/double.h"
#include "platform/test/double_sound.h"
#include "shell/app.h"
#include "sound/sound.h"
#include "tests/support/world_state.h"

// A model of the given vertices and no faces, with a chosen bounding radius.
struct TestModel {
    // The model points into these two vectors. The constructor fills them once, and they never
    // grow afterwards.
    std::vector<Vertex> vertices;
    std::vector<VertexNormal> normals;
    Model model{};

    // Every normal is +y. World normals stay zero and the model has no faces, so it serves only
    // for vertex positions and the bounding radius.
    TestModel(std::vector<Vec3> points, float radius)
    {
        for (const Vec3& p : points) {
            Vertex v{};
            v.pos = p;
            vertices.push_back(v);
            VertexNormal n{};
            n.normal = Vec3{0.0f, 1.0f, 0.0f};
            normals.push_back(n);
        }
        // The pointers are taken after the last push_back, when the storage no longer moves.
        model.vertices = vertices.data();
        model.normals = normals.data();
        model.vertexCount = static_cast<int32_t>(vertices.size());
        model.radius = radius;
    }
};

// Copies the float's 32 bits into an integer, so 1.0f gives 0x3F800000. BitsFloat copies them
// back, so BitsFloat(FloatBits(f)) has f's exact bits.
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

// Sets up the same kind of world as the game tests, but the null back end is selected once per
// suite and SetUp opens no input devices.
class GameWorld : public ::testing::Test {
protected:
    TestModel shot{{{0.0f, 0.0f, 0.25f}}, 0.25f};
    TestModel bike{{{1.0f, 0.5f, 2.0f}, {-1.0f, 0.0f, -2.0f}}, 2.29f};
    TestModel bike2{{{1.0f, 0.5f, 2.0f}, {-1.0f, 0.0f, -2.0f}}, 2.29f};
    TestModel tree{{{0.0f, 3.0f, 0.0f}, {0.5f, 0.0f, 0.0f}}, 3.0f};

    static void SetUpTestSuite()
    {
        BuildTrigTables();
        InitClipper();
        // The null back end is chosen once for the whole suite; SetUp does not choose it again.
        SelectBackend(BACKEND_NONE);
    }

    static void TearDownTestSuite()
    {
        FreeClipper();
        FreeTrigTables();
        // The double's core is reset after the clipper and the tables are freed.
        dbl::ResetCore();
    }

    void SetUp() override
    {
        // ClearGameWorld runs first, so the model pointers, zone, lighting and seed set after it
        // are what each test starts with.
        ClearGameWorld();
        treeModel = &tree.model;
        shotModel = &shot.model;
        bikeModel = &bike.model;
        bikeModel2 = &bike2.model;
        zone = 1;
        ambientLevel = 0.1f;
        fadeDistance = 20.0f;
        SeedRandom(12345);

        // Every effect slot holds a buffer of the double, so the effects a step plays can be read back.
        for (SoundSlot& slot : soundSlots) {
            // The slot buffers are nulled before the sound double is reset, so no slot keeps a
            // buffer from before the reset.
            slot.buffer = nullptr;
        }
        dbl::ResetSoundDouble();
        dbl::ResetCore();
        // The device opens after ResetCore, and the call record is cleared after the buffers are
        // made, so a test sees only its own calls.
        directSound = PlatOpenSoundDevice();
        for (SoundSlot& slot : soundSlots) {
            slot.buffer = PlatCreateSoundBuffer(directSound, 100);
        }
        dbl::calls.clear();

        // Sets up the player alone on the keyboard controls with three lives, facing +z.
        bikeCount = 3;
        player = &bikes[0];
        Bike& rider = bikes[0];
        rider.dir = Vec3{0.0f, 0.0f, 1.0f};
        rider.lives = 3;
        rider.update = PlayerKeyboard;
        for (int slot = 1; slot < BIKE_SLOTS; ++slot) {
            bikes[slot].pos = Vec3{1.0f, 0.5f, 2.0f};  // the hit box half-extents
        }
    }

    void TearDown() override
    {
        // The slots and the device are nulled before the sound double is reset.
        for (SoundSlot& slot : soundSlots) {
            slot.buffer = nullptr;
        }
        directSound = nullptr;
        dbl::ResetSoundDouble();
    }

    static Bike& Rider() { return bikes[0]; }

    // No bounds check: slot must index soundSlots.
    static PlatSoundBuffer* Effect(int slot) { return soundSlots[slot].buffer; }

    // One player step through its current control routine.
    static void Step() { Rider().update(&Rider()); }

    // In keyboardState, 0x80 marks a key down and 0x00 marks it up.
    static void Hold(int key, bool down) { keyboardState[key] = down ? 0x80 : 0x00; }
};
