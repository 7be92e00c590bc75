// Shared helpers of the data-set tests: file paths and face geometry of loaded models.
#pragma once

#include <cmath>
#include <string>

#include "engine/model.h"

inline std::string DataPath(const char* name)
{
    return std::string(VB_RUN_DIR) + "/" + name;
}

struct D3 {
    double x, y, z;
};

inline D3 Pos(const Vertex* v)
{
    return {v->pos.x, v->pos.y, v->pos.z};
}
inline D3 Sub(D3 a, D3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline D3 Add(D3 a, D3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline D3 Scale(D3 a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline double Dot(D3 a, D3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline D3 Cross(D3 a, D3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Len(D3 a)
{
    return std::sqrt(Dot(a, a));
}

// The normal the game takes for a face: (V2 - V1) x (V0 - V1), out of its visible side.
inline D3 Normal(const Face& f)
{
    const D3 v0 = Pos(f.vertexRefs[0]), v1 = Pos(f.vertexRefs[1]), v2 = Pos(f.vertexRefs[2]);
    return Cross(Sub(v2, v1), Sub(v0, v1));
}

inline D3 FaceCentre(const Face& f)
{
    D3 sum{0, 0, 0};
    for (int i = 0; i < f.cornerCount; ++i)
        sum = Add(sum, Pos(f.vertexRefs[i]));
    return Scale(sum, 1.0 / f.cornerCount);
}

// Empty when the face has 3 to 10 corners, is planar and strictly convex; otherwise what is wrong.
inline std::string FaceFault(const Face& f)
{
    if (f.cornerCount < 3 || f.cornerCount > 10)
        return "corner count " + std::to_string(f.cornerCount);
    const D3 n = Normal(f);
    const double len = Len(n);
    if (len < 1e-9)
        return "first three corners collinear";
    const D3 unit = Scale(n, 1 / len);
    const D3 v0 = Pos(f.vertexRefs[0]);
    for (int i = 0; i < f.cornerCount; ++i) {
        if (std::fabs(Dot(Sub(Pos(f.vertexRefs[i]), v0), unit)) > 1e-4)
            return "not planar";
    }
    for (int i = 0; i < f.cornerCount; ++i) {
        const D3 a = Pos(f.vertexRefs[i]);
        const D3 b = Pos(f.vertexRefs[(i + 1) % f.cornerCount]);
        const D3 c = Pos(f.vertexRefs[(i + 2) % f.cornerCount]);
        if (Dot(Cross(Sub(b, a), Sub(c, b)), unit) <= 0)
            return "not convex";
    }
    return "";
}
