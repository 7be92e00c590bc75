// Shared helpers of the engine tests: model files built in memory, a recording back end and the engine set-up.
#include "tests/engine/support.h"

#include <unistd.h>

#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "engine/clip.h"
#include "engine/matrix.h"
#include "platform/test/double.h"

namespace eng {

// Writes the low byte, then the high byte, so counts and indices are stored as little-endian
// int16. Only the low 16 bits are kept: -1 becomes FF FF, and 65537 becomes 01 00, which reads
// back as 1.
ModelBytes& ModelBytes::I16(int value)
{
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
    return *this;
}

// Copies the float's bits out with memcpy and writes them lowest byte first, so the bytes do not
// depend on host byte order: 1.0f (0x3F800000) becomes 00 00 80 3F.
ModelBytes& ModelBytes::F32(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return *this;
}

// Writes fields in the order the reader takes them. Nothing is checked here, so tests can build
// rejected models, such as faces with fewer than 3 corners or indices past the vertex list.
ModelBytes& ModelBytes::Model(const std::vector<Vec3>& vertices, const std::vector<FaceDef>& faces)
{
    I16(static_cast<int>(vertices.size()));
    for (const Vec3& v : vertices)
        F32(v.x).F32(v.y).F32(v.z);
    I16(static_cast<int>(faces.size()));
    for (const FaceDef& f : faces) {
        F32(f.colour.red).F32(f.colour.green).F32(f.colour.blue);
        I16(static_cast<int>(f.corners.size()));
        for (int c : f.corners)
            I16(c);
    }
    return *this;
}

// The file is removed as soon as it is open. Where the system lets an open file outlive its name,
// the stream still reads it and nothing is left behind.
FILE* OpenBytes(const std::string& bytes)
{
    std::string path = WriteTempFile("stream.bin", bytes);
    FILE* stream = std::fopen(path.c_str(), "rb");
    std::remove(path.c_str());
    return stream;
}

::Model* ReadModelFromBytes(const std::string& bytes)
{
    FILE* stream = OpenBytes(bytes);
    ::Model* model = ReadModel(stream);
    std::fclose(stream);
    return model;
}

std::string WriteTempFile(const std::string& name, const std::string& bytes)
{
    // The process number alone does not tell test programs apart where every process has the same one (a
    // WebAssembly build under node), and tests run side by side: a random number drawn once per program does.
    static int serial;
    static const unsigned program = std::random_device{}();
    // The serial counts calls within one program, so two files of the same name still get
    // different paths.
    std::string path = testing::TempDir() + "engine_" + std::to_string(getpid()) + "_" + std::to_string(program) + "_" +
                       std::to_string(serial++) + "_" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

::Model* BuildModel(const std::vector<Vec3>& vertices, const std::vector<FaceDef>& faces)
{
    ::Model* model = ReadModelFromBytes(ModelBytes().Model(vertices, faces).bytes);
    // Only a model the reader accepted is prepared; a rejected one comes back as null.
    if (model != nullptr)
        PrepareModel(model);
    return model;
}

std::vector<RecordedPolygon> recorded;
int clearCalls;
int endFrameCalls;

namespace {

// Records each corner of the clipper's current result polygon. A shaded corner's colour is light
// times fade times the face colour: light 0.5, fade 0.8 and red 0.5 give 0.2.
void Record(::Model* model, Face* face, bool shaded)
{
    RecordedPolygon polygon{shaded, model, face, {}};
    for (int32_t i = 0; i < clipResult->cornerCount; ++i) {
        Vertex* v = clipResult->vertexRefs[i];
        RecordedCorner corner{};
        corner.vertex = v;
        // Read before ProjectCorner below, so it shows whether the projection was already current.
        corner.wasProjected = v->projected != 0;
        if (shaded) {
            float f = v->light * model->fade;
            corner.red = f * face->colour.red;
            corner.green = f * face->colour.green;
            corner.blue = f * face->colour.blue;
        }
        ProjectCorner(v);
        corner.sx = v->sx;
        corner.sy = v->sy;
        corner.depth = v->depth;
        polygon.corners.push_back(corner);
    }
    // A polygon the clipper cut down to no corners is not recorded.
    if (!polygon.corners.empty())
        recorded.push_back(polygon);
}

void RecordPlain(::Model* model, Face* face)
{
    Record(model, face, false);
}
void RecordShaded(::Model* model, Face* face)
{
    Record(model, face, true);
}
void RecordClear(float, float, float)
{
    ++clearCalls;
}
void RecordEndFrame()
{
    ++endFrameCalls;
}

}  // namespace

void UseRecordingBackend()
{
    // The aggregate is filled by position, so the routines must follow the field order of
    // RenderBackend.
    renderBackend = RenderBackend{RecordPlain, RecordClear, RecordEndFrame, RecordShaded};
    recorded.clear();
    clearCalls = 0;
    endFrameCalls = 0;
}

void StartEngine()
{
    // The matrix test expects exactly two exit routines, with the tables' release second. That
    // depends on clearing first and on this order of set-up.
    dbl::ResetCore();
    InitClipper();
    BuildTrigTables();
    UseRecordingBackend();
}

void StopEngine()
{
    dbl::RunAtExit();
}

}  // namespace eng
