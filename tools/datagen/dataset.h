// The data set the generator writes: models, the glyph font and the sound effects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/mesh.h"

// World scale shared by the models.
constexpr double kGroundY = -1.5;        // the ground line below the riding camera
constexpr double kShotRadius = 0.4;      // farthest point of the projectile from its centre
constexpr double kBikeHalfLength = 1.5;  // the bike's hit box, from its largest |z| ...
constexpr double kBikeHalfWidth = 0.5;   // ... and its largest |x|
constexpr double kWheelRadius = 0.45;

Mesh MakeTree();
Mesh MakeShot();
Mesh MakeBike();

// The 62 glyphs in the order 0-9, A-Z, a-z, each in its model's z-y plane starting at z = 0.
std::vector<Mesh> MakeGlyphs();

constexpr int kSampleRate = 11025;

struct Sound {
    std::string fileName;
    std::vector<uint8_t> samples;  // 8-bit unsigned, centre 128
};

// The seven effects, by slot, under the names of SOUND_FILES.
std::vector<Sound> MakeSounds();

bool WriteWave(const std::string& path, const std::vector<uint8_t>& samples);
