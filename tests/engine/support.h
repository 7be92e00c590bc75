// Shared helpers of the engine tests: model files built in memory, a recording back end and the engine set-up.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/instance.h"
#include "engine/model.h"

namespace eng {

struct FaceDef {
    Colour colour;
    std::vector<int> corners;
};

// Byte-level writer of the model format: little-endian int16 counts and indices, float32 values.
struct ModelBytes {
    std::string bytes;
    ModelBytes& I16(int value);
    ModelBytes& F32(float value);
    // One whole model.
    ModelBytes& Model(const std::vector<Vec3>& vertices, const std::vector<FaceDef>& faces);
};

// Reads one model from bytes held in memory.
::Model* ReadModelFromBytes(const std::string& bytes);
// A stream reading the bytes; the caller closes it.
FILE* OpenBytes(const std::string& bytes);
// Writes bytes to a file in the test's temporary folder and returns its path.
std::string WriteTempFile(const std::string& name, const std::string& bytes);
// A prepared model built from vertices and faces.
::Model* BuildModel(const std::vector<Vec3>& vertices, const std::vector<FaceDef>& faces);

// What the recording back end was asked to draw: each corner as the OpenGL routines would send it.
struct RecordedCorner {
    const Vertex* vertex;
    bool wasProjected;  // its projection was already current when the polygon was drawn
    float sx, sy, depth;
    float red, green, blue;  // shaded polygons only
};

struct RecordedPolygon {
    bool shaded;
    const ::Model* model;
    const Face* face;
    std::vector<RecordedCorner> corners;
};

extern std::vector<RecordedPolygon> recorded;
extern int clearCalls;
extern int endFrameCalls;
// Fills renderBackend with the recording routines and forgets what was recorded.
void UseRecordingBackend();

// Builds the angle tables and the clipper, and releases them again through the exit routines.
void StartEngine();
void StopEngine();

}  // namespace eng
