// Tests of the model reader, model preparation and release.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/model.h"
#include "platform/failure.h"
#include "tests/engine/support.h"

namespace {

using eng::FaceDef;
using eng::ModelBytes;

const Colour GREY{0.5f, 0.5f, 0.5f};

// A triangle and a square sharing two vertices.
ModelBytes TwoFaces()
{
    return ModelBytes().Model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {9, 9, 9}},
                              {{{0.25f, 1.5f, -0.75f}, {0, 1, 2}}, {GREY, {1, 3, 2, 0}}});
}

TEST(ModelReader, ReadsFieldsAsStored)
{
    Model* m = eng::ReadModelFromBytes(TwoFaces().bytes);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->vertexCount, 5);
    ASSERT_EQ(m->faceCount, 2);
    EXPECT_EQ(m->vertices[4].pos.x, 9);
    EXPECT_EQ(m->vertices[3].pos.y, 1);
    // Colours are not clamped.
    EXPECT_EQ(m->faces[0].colour.red, 0.25f);
    EXPECT_EQ(m->faces[0].colour.green, 1.5f);
    EXPECT_EQ(m->faces[0].colour.blue, -0.75f);
    ASSERT_EQ(m->faces[1].cornerCount, 4);
    const int corners[4] = {1, 3, 2, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m->faces[1].vertexRefs[i], &m->vertices[corners[i]]);
        EXPECT_EQ(m->faces[1].normalRefs[i], &m->normals[corners[i]]);
    }
    // Fields the file does not hold start at zero.
    EXPECT_EQ(m->radius, 0);
    EXPECT_EQ(m->fade, 0);
    EXPECT_EQ(m->vertices[2].light, 0);
    EXPECT_EQ(m->vertices[2].projected, 0);
    EXPECT_EQ(m->normals[2].worldNormal.z, 0);
    FreeModel(m);
}

TEST(ModelReader, RejectsWhatWouldReadOrWriteOutOfBounds)
{
    std::string good = TwoFaces().bytes;
    const char* const ENDS = "the file ends inside a model";
    const char* const CORNER = "a corner index outside the vertex list";
    const char* const FEW = "a face of fewer than 3 corners";
    struct Case {
        const char* name;
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"empty file", "", MODEL_FILE_AT_END},
        {"one byte", std::string(1, '\0'), ENDS},
        {"ends inside a vertex", good.substr(0, 2 + 12 * 2 + 5), ENDS},
        {"ends before the face count", good.substr(0, 2 + 12 * 5), ENDS},
        {"ends inside a face colour", good.substr(0, 4 + 12 * 5 + 6), ENDS},
        {"ends inside the corner list", good.substr(0, good.size() - 1), ENDS},
        {"more vertices claimed than the file holds", ModelBytes().I16(32767).F32(1).F32(2).F32(3).bytes, ENDS},
        {"negative vertex count", ModelBytes().I16(-1).I16(0).bytes, "a negative vertex count"},
        {"negative face count", ModelBytes().I16(0).I16(-3).bytes, "a negative face count"},
        {"corner index past the last vertex",
         ModelBytes().Model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{GREY, {0, 1, 3}}}).bytes, CORNER},
        {"negative corner index", ModelBytes().Model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{GREY, {0, -1, 2}}}).bytes,
         CORNER},
        {"face of two corners", ModelBytes().Model({{0, 0, 0}, {1, 0, 0}}, {{GREY, {0, 1}}}).bytes, FEW},
        {"face of no corners", ModelBytes().Model({{0, 0, 0}}, {{GREY, {}}}).bytes, FEW},
        {"negative corner count", ModelBytes().I16(0).I16(1).F32(1).F32(1).F32(1).I16(-4).bytes, FEW},
        {"bad second face after a good one",
         ModelBytes().Model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{GREY, {0, 1, 2}}, {GREY, {2, 1, 7}}}).bytes, CORNER},
    };
    // Under the address sanitizer a rejected model that leaks any of its storage fails the run.
    for (const Case& c : cases) {
        FILE* stream = eng::OpenBytes(c.bytes);
        const char* fault = nullptr;
        EXPECT_EQ(ReadModel(stream, &fault), nullptr) << c.name;
        EXPECT_STREQ(fault, c.fault) << c.name;
        std::fclose(stream);
    }
}

TEST(ModelReader, LoadModelRecordsWhyItGaveNone)
{
    std::string folder = eng::WriteTempFile("folder.wfm", "");
    std::remove(folder.c_str());
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    std::string cut = eng::WriteTempFile("cut.wfm", TwoFaces().bytes.substr(0, 9));
    struct Case {
        std::string path;
        std::string reason;
        bool systems;  // the reason is the system's, in its own words
    } const cases[] = {
        {"/nonexistent/folder/tree1.wfm", "No such file or directory", true},
        {folder, "Is a directory", true},
        {cut, "the file ends inside a model", false},
    };
    for (const Case& c : cases) {
        ClearFailure();
        EXPECT_EQ(LoadModel(c.path.c_str()), nullptr) << c.path;
        std::string line = FailureLine();
#ifdef _WIN32
        // Windows words its reasons in its own way: there only what failed and on which file are compared.
        if (c.systems) {
            EXPECT_EQ(line.substr(0, line.rfind(": ") + 2), "vollenbrak3d: cannot read model: " + c.path + ": ");
            continue;
        }
#endif
        EXPECT_EQ(line, "vollenbrak3d: cannot read model: " + c.path + ": " + c.reason);
    }
    ClearFailure();
    std::filesystem::remove(folder);
    std::remove(cut.c_str());
}

TEST(ModelReader, EmptyListsAreValid)
{
    Model* m = eng::ReadModelFromBytes(ModelBytes().I16(0).I16(0).bytes);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->vertexCount, 0);
    EXPECT_EQ(m->faceCount, 0);
    PrepareModel(m);
    EXPECT_EQ(m->radius, 0);
    FreeModel(m);

    // Unused vertices and no faces.
    m = eng::ReadModelFromBytes(ModelBytes().Model({{3, 4, 0}}, {}).bytes);
    ASSERT_NE(m, nullptr);
    PrepareModel(m);
    EXPECT_EQ(m->radius, 5);
    FreeModel(m);
}

TEST(ModelReader, ModelsBackToBack)
{
    std::string second = ModelBytes().Model({{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, {{GREY, {0, 1, 2}}}).bytes;
    std::string bytes = TwoFaces().bytes + second;

    FILE* stream = eng::OpenBytes(bytes);
    Model* a = ReadModel(stream);
    EXPECT_EQ(std::ftell(stream), static_cast<long>(TwoFaces().bytes.size()));
    Model* b = ReadModel(stream);
    Model* c = ReadModel(stream);
    std::fclose(stream);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(a->vertexCount, 5);
    EXPECT_EQ(b->vertexCount, 3);
    FreeModel(a);
    FreeModel(b);

    std::string path = eng::WriteTempFile("two.wfm", bytes);
    Model* loaded = LoadModel(path.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->vertexCount, 5);
    EXPECT_EQ(loaded->faceCount, 2);
    FreeModel(loaded);
    std::remove(path.c_str());

    EXPECT_EQ(LoadModel("/nonexistent/folder/tree1.wfm"), nullptr);
    FreeModel(nullptr);
}

TEST(ModelPreparation, RadiusIsFromTheOrigin)
{
    struct Case {
        std::vector<Vec3> vertices;
        float radius;
    } cases[] = {
        {{{3, 4, 0}, {0, 0, 1}}, 5},
        {{{10, 0, 0}, {11, 0, 0}, {12, 0, 0}}, 12},  // far from the origin: not the centre's distance
        {{{0, -2, 0}, {0, 0, -1}}, 2},
    };
    for (const Case& c : cases) {
        Model* m = eng::BuildModel(c.vertices, {});
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->radius, c.radius);
        FreeModel(m);
    }
}

TEST(ModelPreparation, VertexNormalsSumTheFaceNormalsOfTheFirstThreeCorners)
{
    // N = (V2 - V1) x (V0 - V1) of the first three corners, summed unnormalised. Vertex 0 joins a triangle facing
    // +z (area 2) and one facing +x (area 1): the sum is weighted by area. Vertices 3..6 form a quad whose first
    // three corners face +y. Vertex 7 is unused, 8..10 form a degenerate face, and 11..13 two opposite faces that
    // cancel.
    Model* m = eng::BuildModel({{0, 0, 0},
                                {2, 0, 0},
                                {0, 2, 0},
                                {0, 0, 1},  // 0..3
                                {0, 0, 0},
                                {1, 0, 0},
                                {1, 0, 1},
                                {5, 5, 5},  // 4..7
                                {0, 0, 0},
                                {1, 1, 1},
                                {2, 2, 2},  // 8..10: collinear
                                {0, 0, 0},
                                {1, 0, 0},
                                {0, 1, 0}},            // 11..13
                               {{GREY, {2, 0, 1}},     // normal +z, length 4
                                {GREY, {0, 2, 3}},     // normal +x, length 2
                                {GREY, {6, 5, 4, 3}},  // quad
                                {GREY, {8, 9, 10}},
                                {GREY, {11, 12, 13}},
                                {GREY, {13, 12, 11}}});
    ASSERT_NE(m, nullptr);
    auto normal = [&](int i) { return m->normals[i].normal; };

    // Face {2, 0, 1}: V0=(0,2,0), V1=(0,0,0), V2=(2,0,0): (2,0,0) x (0,2,0) = (0,0,4).
    // Face {0, 2, 3}: V0=(0,0,0), V1=(0,2,0), V2=(0,0,1): (0,-2,1) x (0,-2,0) = (2,0,0).
    // Vertex 0 gets (2, 0, 4), normalised.
    EXPECT_FLOAT_EQ(normal(0).x, 2 / std::sqrt(20.0f));
    EXPECT_FLOAT_EQ(normal(0).y, 0);
    EXPECT_FLOAT_EQ(normal(0).z, 4 / std::sqrt(20.0f));
    EXPECT_FLOAT_EQ(normal(1).z, 1);
    // Quad {6, 5, 4, 3}: V0=(1,0,1), V1=(1,0,0), V2=(0,0,0): (-1,0,0) x (0,0,1) = (0,1,0); all four corners get it,
    // vertex 3 adds it to the (2,0,0) of face {0, 2, 3}.
    for (int i : {4, 5, 6}) {
        EXPECT_EQ(normal(i).x, 0) << i;
        EXPECT_EQ(normal(i).y, 1) << i;
        EXPECT_EQ(normal(i).z, 0) << i;
    }
    EXPECT_FLOAT_EQ(normal(3).x, 2 / std::sqrt(5.0f));
    EXPECT_FLOAT_EQ(normal(3).y, 1 / std::sqrt(5.0f));
    // Unused, degenerate and cancelling vertices keep the zero normal.
    for (int i : {7, 8, 9, 10, 11, 12, 13}) {
        EXPECT_EQ(normal(i).x, 0) << i;
        EXPECT_EQ(normal(i).y, 0) << i;
        EXPECT_EQ(normal(i).z, 0) << i;
    }
    FreeModel(m);
}

}  // namespace
