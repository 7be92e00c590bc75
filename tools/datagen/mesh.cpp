// Polygon meshes for the data-set generator: building solids and flat shapes, checking faces, writing model files.
#include "tools/datagen/mesh.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/detmath.h"

P3 operator+(P3 a, P3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
P3 operator-(P3 a, P3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
P3 operator*(P3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(P3 a, P3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
P3 Cross(P3 a, P3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(P3 a)
{
    return std::sqrt(Dot(a, a));
}

// Uses only the first three corners, which is why CheckFaces requires them not to be collinear.
// For corners (0,0,0), (1,0,0), (1,1,0), counter-clockwise seen from +z, it gives (0, 0, 1).
P3 FaceNormal(const Mesh& mesh, const MeshFace& face)
{
    const P3 v0 = mesh.vertices[face.corners[0]];
    const P3 v1 = mesh.vertices[face.corners[1]];
    const P3 v2 = mesh.vertices[face.corners[2]];
    return Cross(v2 - v1, v0 - v1);
}

// Always appends, never merging equal points, so the returned index is the new last one.
int AddVertex(Mesh& mesh, P3 p)
{
    mesh.vertices.push_back(p);
    return static_cast<int>(mesh.vertices.size()) - 1;
}

static P3 Centroid(const Mesh& mesh, const std::vector<int>& corners)
{
    P3 sum{0, 0, 0};
    for (int i : corners)
        sum = sum + mesh.vertices[i];
    return sum * (1.0 / corners.size());
}

void AddOutwardFace(Mesh& mesh, Rgb colour, std::vector<int> corners, P3 inside)
{
    MeshFace face{colour, corners};
    // If the normal points back towards inside as seen from the face's centroid, reversing the
    // corner order flips it; inside must lie on the solid's inner side of the face's plane.
    if (Dot(FaceNormal(mesh, face), Centroid(mesh, corners) - inside) < 0) {
        face.corners.assign(corners.rbegin(), corners.rend());
    }
    mesh.faces.push_back(face);
}

// Every ring gets fresh vertices, which the side faces and caps of AddFrustum then share by index.
static std::vector<int> AddRing(Mesh& mesh, const std::vector<P3>& ring)
{
    std::vector<int> ids;
    for (const P3& p : ring)
        ids.push_back(AddVertex(mesh, p));
    return ids;
}

void AddFrustum(Mesh& mesh, const std::vector<P3>& a, const std::vector<P3>& b, const std::vector<Rgb>& sideColours,
                Rgb capA, Rgb capB)
{
    const std::vector<int> ra = AddRing(mesh, a);
    const std::vector<int> rb = AddRing(mesh, b);
    std::vector<int> all = ra;
    all.insert(all.end(), rb.begin(), rb.end());
    // The average of both rings lies inside the solid and is the reference for every face's
    // orientation.
    const P3 inside = Centroid(mesh, all);
    const size_t n = a.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        // Side colours cycle, so two colours alternate around the ring. Ring b needs at least as
        // many points as ring a.
        AddOutwardFace(mesh, sideColours[i % sideColours.size()], {ra[i], ra[j], rb[j], rb[i]}, inside);
    }
    // Each cap is one face over the whole ring, so CheckFaces only accepts rings of at most 10
    // points.
    AddOutwardFace(mesh, capA, ra, inside);
    AddOutwardFace(mesh, capB, rb, inside);
}

void AddPyramid(Mesh& mesh, const std::vector<P3>& base, P3 apex, const std::vector<Rgb>& sideColours, Rgb baseColour)
{
    const std::vector<int> rb = AddRing(mesh, base);
    const int top = AddVertex(mesh, apex);
    std::vector<int> all = rb;
    all.push_back(top);
    const P3 inside = Centroid(mesh, all);
    const size_t n = base.size();
    for (size_t i = 0; i < n; ++i) {
        AddOutwardFace(mesh, sideColours[i % sideColours.size()], {top, rb[i], rb[(i + 1) % n]}, inside);
    }
    AddOutwardFace(mesh, baseColour, rb, inside);
}

void AddBeam(Mesh& mesh, P3 from, P3 to, P3 u, P3 v, Rgb colour)
{
    // The four corners run around the rectangle in the same order at both ends, so corresponding
    // corners join into the side faces.
    const std::vector<P3> a = {from + u + v, from - u + v, from - u - v, from + u - v};
    const std::vector<P3> b = {to + u + v, to - u + v, to - u - v, to + u - v};
    AddFrustum(mesh, a, b, {colour}, colour, colour);
}

std::vector<P3> Ring(P3 centre, P3 e1, P3 e2, double radius, int n, double phase)
{
    std::vector<P3> ring;
    for (int i = 0; i < n; ++i) {
        // Angles step by a full turn over n: for n = 4 and phase 0 the points are centre plus
        // r·e1, r·e2, -r·e1 and -r·e2.
        const double a = phase + 2.0 * M_PI * i / n;
        ring.push_back(centre + e1 * (radius * DetCos(a)) + e2 * (radius * DetSin(a)));
    }
    return ring;
}

std::string CheckFaces(const Mesh& mesh)
{
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const MeshFace& face = mesh.faces[f];
        const std::string where = "face " + std::to_string(f) + ": ";
        const size_t k = face.corners.size();
        // Faults are tested in this order, and only the first is reported.
        if (k < 3 || k > 10)
            return where + "has " + std::to_string(k) + " corners";
        for (int i : face.corners) {
            if (i < 0 || i >= static_cast<int>(mesh.vertices.size()))
                return where + "corner index out of range";
        }
        const P3 n = FaceNormal(mesh, face);
        const double len = Length(n);
        if (len < 1e-9)
            return where + "first three corners are collinear";
        const P3 unit = n * (1.0 / len);
        const P3 v0 = mesh.vertices[face.corners[0]];
        double size = 0;
        for (int i : face.corners)
            size = std::fmax(size, Length(mesh.vertices[i] - v0));
        for (int i : face.corners) {
            // The tolerance grows with the face: size is the greatest distance from corner 0, so a
            // face 10 across may stray 1.1e-5 from its plane.
            if (std::fabs(Dot(mesh.vertices[i] - v0, unit)) > 1e-6 * (1 + size))
                return where + "not planar";
        }
        for (size_t i = 0; i < k; ++i) {
            const P3 a = mesh.vertices[face.corners[i]];
            const P3 b = mesh.vertices[face.corners[(i + 1) % k]];
            const P3 c = mesh.vertices[face.corners[(i + 2) % k]];
            // Every consecutive turn must agree in sign with the normal of the first three corners
            // and exceed 1e-9, so collinear corners, reflex corners and reversing windings all
            // fail.
            if (Dot(Cross(b - a, c - b), unit) <= 1e-9)
                return where + "not strictly convex";
        }
    }
    return "";
}

static void PutInt16(FILE* stream, int value)
{
    // Truncates to 16 bits and writes the low byte first, whatever the host's byte order.
    const int16_t v = static_cast<int16_t>(value);
    const uint8_t bytes[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)};
    fwrite(bytes, 1, 2, stream);
}

static void PutFloat(FILE* stream, double value)
{
    const float f = static_cast<float>(value);
    uint32_t bits;
    // The float's bit pattern is copied with memcpy, and the shifts then emit it little-endian.
    std::memcpy(&bits, &f, 4);
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    fwrite(bytes, 1, 4, stream);
}

bool WriteModel(FILE* stream, const Mesh& mesh)
{
    // Counts are written as signed 16-bit values, so larger meshes are refused before anything is
    // written.
    if (mesh.vertices.size() > 32767 || mesh.faces.size() > 32767)
        return false;
    // Layout: vertex count, x y z per vertex, face count, then for each face r g b, its corner
    // count and its corner indices.
    PutInt16(stream, static_cast<int>(mesh.vertices.size()));
    for (const P3& p : mesh.vertices) {
        PutFloat(stream, p.x);
        PutFloat(stream, p.y);
        PutFloat(stream, p.z);
    }
    PutInt16(stream, static_cast<int>(mesh.faces.size()));
    for (const MeshFace& face : mesh.faces) {
        PutFloat(stream, face.colour.r);
        PutFloat(stream, face.colour.g);
        PutFloat(stream, face.colour.b);
        PutInt16(stream, static_cast<int>(face.corners.size()));
        for (int i : face.corners)
            PutInt16(stream, i);
    }
    // fwrite results are not checked one by one; the stream's error flag stays set once an error
    // occurs and is tested here.
    return ferror(stream) == 0;
}
