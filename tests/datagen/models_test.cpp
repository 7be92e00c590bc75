// The tree, projectile and bike models as the game loads them: sound faces, outward winding, world scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "tests/datagen/support.h"

namespace {

struct Loaded {
    Model* model;
    explicit Loaded(const char* name) : model(LoadModel(DataPath(name).c_str()))
    {
        if (model)
            PrepareModel(model);
    }
    ~Loaded()
    {
        FreeModel(model);
    }
};

const char* const kWorldModels[] = {"tree1.wfm", "project.wfm", "bike.wfm"};

int IndexOf(const Model* m, const Vertex* v)
{
    return static_cast<int>(v - m->vertices);
}

// Faces grouped into parts: faces that share a vertex belong to the same part.
std::vector<std::vector<int>> Parts(const Model* m)
{
    std::vector<int> root(m->vertexCount);
    std::iota(root.begin(), root.end(), 0);
    auto find = [&](int i) {
        while (root[i] != i)
            i = root[i] = root[root[i]];
        return i;
    };
    for (int f = 0; f < m->faceCount; ++f) {
        const Face& face = m->faces[f];
        for (int i = 1; i < face.cornerCount; ++i) {
            root[find(IndexOf(m, face.vertexRefs[i]))] = find(IndexOf(m, face.vertexRefs[0]));
        }
    }
    std::map<int, std::vector<int>> parts;
    for (int f = 0; f < m->faceCount; ++f)
        parts[find(IndexOf(m, m->faces[f].vertexRefs[0]))].push_back(f);
    std::vector<std::vector<int>> out;
    for (auto& entry : parts)
        out.push_back(entry.second);
    return out;
}

struct Extent {
    double minY = 1e9, maxY = -1e9, maxAbsX = 0, maxAbsZ = 0, maxRadial = 0;
};

Extent Measure(const Model* m, bool (*keep)(const Colour&))
{
    Extent e;
    for (int f = 0; f < m->faceCount; ++f) {
        const Face& face = m->faces[f];
        if (keep && !keep(face.colour))
            continue;
        for (int i = 0; i < face.cornerCount; ++i) {
            const Vec3 p = face.vertexRefs[i]->pos;
            e.minY = std::min(e.minY, double(p.y));
            e.maxY = std::max(e.maxY, double(p.y));
            e.maxAbsX = std::max(e.maxAbsX, std::fabs(double(p.x)));
            e.maxAbsZ = std::max(e.maxAbsZ, std::fabs(double(p.z)));
            e.maxRadial = std::max(e.maxRadial, std::hypot(double(p.x), double(p.z)));
        }
    }
    return e;
}

TEST(WorldModels, FacesAreConvexPlanarPolygonsOfThreeToTenCornersInRangeColours)
{
    for (const char* name : kWorldModels) {
        SCOPED_TRACE(name);
        Loaded loaded(name);
        ASSERT_NE(loaded.model, nullptr);
        ASSERT_GT(loaded.model->faceCount, 0);
        for (int f = 0; f < loaded.model->faceCount; ++f) {
            const Face& face = loaded.model->faces[f];
            EXPECT_EQ(FaceFault(face), "") << "face " << f;
            for (float c : {face.colour.red, face.colour.green, face.colour.blue}) {
                EXPECT_GE(c, 0.0f) << "face " << f;
                EXPECT_LE(c, 1.0f) << "face " << f;
            }
        }
    }
}

// Every part is a closed convex solid: each edge is crossed once in each direction (the faces agree on their
// winding), the enclosed volume is positive and every face's normal leads away from the part's centre. A face
// wound the wrong way round would be culled when it should show.
TEST(WorldModels, EveryPartIsAClosedConvexSolidShowingItsOutside)
{
    for (const char* name : kWorldModels) {
        SCOPED_TRACE(name);
        Loaded loaded(name);
        ASSERT_NE(loaded.model, nullptr);
        const Model* m = loaded.model;
        for (const std::vector<int>& part : Parts(m)) {
            std::map<std::pair<int, int>, int> edges;
            double volume = 0;
            D3 centre{0, 0, 0};
            int corners = 0;
            for (int f : part) {
                const Face& face = m->faces[f];
                for (int i = 0; i < face.cornerCount; ++i) {
                    const int a = IndexOf(m, face.vertexRefs[i]);
                    const int b = IndexOf(m, face.vertexRefs[(i + 1) % face.cornerCount]);
                    ++edges[{a, b}];
                    centre = Add(centre, Pos(face.vertexRefs[i]));
                    ++corners;
                }
                const D3 v0 = Pos(face.vertexRefs[0]);
                for (int i = 1; i + 1 < face.cornerCount; ++i) {
                    volume += Dot(v0, Cross(Pos(face.vertexRefs[i]), Pos(face.vertexRefs[i + 1]))) / 6;
                }
            }
            centre = Scale(centre, 1.0 / corners);
            for (const auto& edge : edges) {
                EXPECT_EQ(edge.second, 1) << "edge " << edge.first.first << "-" << edge.first.second;
                EXPECT_EQ(edges.count({edge.first.second, edge.first.first}), 1u)
                    << "edge " << edge.first.first << "-" << edge.first.second << " has no partner";
            }
            EXPECT_GT(volume, 0) << "part of face " << part[0];
            for (int f : part) {
                EXPECT_GT(Dot(Normal(m->faces[f]), Sub(FaceCentre(m->faces[f]), centre)), 0) << "face " << f;
            }
        }
    }
}

bool Bark(const Colour& c)
{
    return c.red > c.green;
}
bool Needles(const Colour& c)
{
    return c.green > c.red;
}

TEST(Tree, StandsOnTheGroundWithATrunkInsideTheStrikeRadiusAndWiderFoliage)
{
    Loaded tree("tree1.wfm");
    ASSERT_NE(tree.model, nullptr);
    EXPECT_GE(tree.model->faceCount, 40);
    EXPECT_LE(tree.model->faceCount, 80);
    const Extent all = Measure(tree.model, nullptr);
    const Extent trunk = Measure(tree.model, Bark);
    const Extent foliage = Measure(tree.model, Needles);
    EXPECT_NEAR(all.minY, -1.5, 0.05);
    EXPECT_NEAR(trunk.minY, -1.5, 0.05);  // the trunk's foot is on the ground line
    EXPECT_GE(trunk.maxRadial, 0.5);      // a rider striking it at 1.3 units is at its bark ...
    EXPECT_LE(trunk.maxRadial, 1.0);
    EXPECT_GT(foliage.maxRadial, 1.3);  // ... or in its branches
    EXPECT_LE(foliage.maxRadial, 2.2);  // and a shot stopped within 2.2 units meets green
    EXPECT_GE(foliage.maxY, 4.0);       // its top stands well above the riding camera
    EXPECT_LT(foliage.minY, 0.0);       // the lowest branches hang below eye level
}

TEST(Bike, HitBoxFromItsLargestXAndZAndWheelsOnTheGround)
{
    Loaded bike("bike.wfm");
    ASSERT_NE(bike.model, nullptr);
    const Extent e = Measure(bike.model, nullptr);
    EXPECT_NEAR(e.maxAbsX, 0.5, 0.05);
    EXPECT_NEAR(e.maxAbsZ, 1.5, 0.05);
    EXPECT_NEAR(e.minY, -1.5, 0.02);
    EXPECT_GT(e.maxY, 0.0);  // the rider's head rises above the camera's height
}

// The bike's shape is fixed: the enemies' hit box and the committed demos' collisions come from its vertices. A
// digest (64-bit FNV-1a) of the vertices' float bits and of every face's corner list, leaving the colours out.
TEST(Bike, ShapeAndVerticesStayAsTheHitBoxWasMadeFrom)
{
    Loaded bike("bike.wfm");
    ASSERT_NE(bike.model, nullptr);
    const Model* m = bike.model;
    uint64_t digest = 0xcbf29ce484222325u;
    auto add = [&digest](uint32_t word) {
        for (int i = 0; i < 4; ++i)
            digest = (digest ^ ((word >> (8 * i)) & 0xff)) * 0x100000001b3u;
    };
    add(static_cast<uint32_t>(m->vertexCount));
    for (int i = 0; i < m->vertexCount; ++i) {
        for (float c : {m->vertices[i].pos.x, m->vertices[i].pos.y, m->vertices[i].pos.z}) {
            uint32_t bits;
            std::memcpy(&bits, &c, 4);
            add(bits);
        }
    }
    add(static_cast<uint32_t>(m->faceCount));
    for (int f = 0; f < m->faceCount; ++f) {
        add(static_cast<uint32_t>(m->faces[f].cornerCount));
        for (int i = 0; i < m->faces[f].cornerCount; ++i) {
            add(static_cast<uint32_t>(IndexOf(m, m->faces[f].vertexRefs[i])));
        }
    }
    EXPECT_EQ(m->vertexCount, 200);
    EXPECT_EQ(m->faceCount, 142);
    EXPECT_EQ(digest, 0xe844c2ad5b24b397u);
}

double FaceArea(const Face& face)
{
    double area = 0;
    const D3 v0 = Pos(face.vertexRefs[0]);
    for (int i = 1; i + 1 < face.cornerCount; ++i) {
        area += Len(Cross(Sub(Pos(face.vertexRefs[i]), v0), Sub(Pos(face.vertexRefs[i + 1]), v0))) / 2;
    }
    return area;
}

// The second enemy is the same model with red and blue exchanged: most of its paint must change visibly.
TEST(Bike, ColoursChangeStronglyWhenRedAndBlueAreExchanged)
{
    Loaded bike("bike.wfm");
    ASSERT_NE(bike.model, nullptr);
    double changed = 0, total = 0;
    for (int f = 0; f < bike.model->faceCount; ++f) {
        const Face& face = bike.model->faces[f];
        const double area = FaceArea(face);
        total += area;
        if (std::fabs(face.colour.red - face.colour.blue) >= 0.6)
            changed += area;
    }
    EXPECT_GT(changed / total, 0.3);
}

// Both enemies stand out in the dark forest: the Rec. 709 luma of the face colours, each face weighing as much as
// its area, is at least 0.58 for the bike as it stands and for its copy with red and blue exchanged.
TEST(Bike, BothEnemiesAreBrightWithOrWithoutRedAndBlueExchanged)
{
    Loaded bike("bike.wfm");
    ASSERT_NE(bike.model, nullptr);
    double own = 0, exchanged = 0, total = 0;
    for (int f = 0; f < bike.model->faceCount; ++f) {
        const Face& face = bike.model->faces[f];
        const Colour& c = face.colour;
        const double area = FaceArea(face);
        total += area;
        own += area * (0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue);
        exchanged += area * (0.2126 * c.blue + 0.7152 * c.green + 0.0722 * c.red);
    }
    EXPECT_GE(own / total, 0.58);
    EXPECT_GE(exchanged / total, 0.58);
}

TEST(Shot, SmallBrightAndCentredOnItsOrigin)
{
    Loaded shot("project.wfm");
    ASSERT_NE(shot.model, nullptr);
    EXPECT_GE(shot.model->radius, 0.3f);
    EXPECT_LE(shot.model->radius, 0.5f);
    const Extent e = Measure(shot.model, nullptr);
    EXPECT_NEAR(e.minY + e.maxY, 0.0, 0.05);
    for (int f = 0; f < shot.model->faceCount; ++f) {
        const Colour& c = shot.model->faces[f].colour;
        EXPECT_GE(std::max({c.red, c.green, c.blue}), 0.9f) << "face " << f;
    }
}

}  // namespace
