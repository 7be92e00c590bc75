// Polygon meshes for the data-set generator: building solids and flat shapes, checking faces, writing model files.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct P3 {
    double x, y, z;
};

P3 operator+(P3 a, P3 b);
P3 operator-(P3 a, P3 b);
P3 operator*(P3 a, double s);
double Dot(P3 a, P3 b);
P3 Cross(P3 a, P3 b);
double Length(P3 a);

struct Rgb {
    double r, g, b;
};

struct MeshFace {
    Rgb colour;
    std::vector<int> corners;
};

struct Mesh {
    std::vector<P3> vertices;
    std::vector<MeshFace> faces;
};

// The normal that the game derives from a face: (V2 - V1) x (V0 - V1). It points out of the visible side.
P3 FaceNormal(const Mesh& mesh, const MeshFace& face);

int AddVertex(Mesh& mesh, P3 p);

// Adds a face, reversing its corners when needed so that its visible side looks away from the point inside.
void AddOutwardFace(Mesh& mesh, Rgb colour, std::vector<int> corners, P3 inside);

// Frustum between two rings of n points each: ring b must be ring a scaled about a point of its axis and moved
// along that axis (or just moved), so that every side is a planar trapezoid. Caps close both ends.
void AddFrustum(Mesh& mesh, const std::vector<P3>& a, const std::vector<P3>& b, const std::vector<Rgb>& sideColours,
                Rgb capA, Rgb capB);
// Pyramid on a planar convex base ring: triangles to the apex plus the base.
void AddPyramid(Mesh& mesh, const std::vector<P3>& base, P3 apex, const std::vector<Rgb>& sideColours, Rgb baseColour);
// Parallelepiped from the centre of one end to the centre of the other, with half-extents u and v across.
void AddBeam(Mesh& mesh, P3 from, P3 to, P3 u, P3 v, Rgb colour);
// Regular n-gon ring about centre in the plane spanned by unit vectors e1, e2, starting at angle phase (radians).
std::vector<P3> Ring(P3 centre, P3 e1, P3 e2, double radius, int n, double phase);

// Checks every face: 3 to 10 corners, valid indices, planar, strictly convex, first three corners not collinear.
// Returns an empty string when all is well, otherwise a description of the first fault.
std::string CheckFaces(const Mesh& mesh);

// Writes one model in the game's format (little-endian int16 counts, float32 coordinates and colours).
bool WriteModel(FILE* stream, const Mesh& mesh);
