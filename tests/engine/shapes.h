// Small convex-part models built in code (a conifer, a box, a segment font) for pictures and benchmarks.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model.h"

namespace shapes {

// Collects vertices and faces and writes them in the model file format.
struct Builder {
    struct FaceData {
        Colour colour;
        std::vector<int> corners;
    };
    std::vector<Vec3> vertices;
    std::vector<FaceData> faces;

    int Vertex(float x, float y, float z)
    {
        vertices.push_back(Vec3{x, y, z});
        return static_cast<int>(vertices.size()) - 1;
    }

    // Adds a face whose front (the side its normal points to) looks away from the point inside.
    void Face(Colour colour, std::vector<int> corners, Vec3 inside)
    {
        const Vec3& v0 = vertices[corners[0]];
        const Vec3& v1 = vertices[corners[1]];
        const Vec3& v2 = vertices[corners[2]];
        float ax = v2.x - v1.x, ay = v2.y - v1.y, az = v2.z - v1.z;
        float bx = v0.x - v1.x, by = v0.y - v1.y, bz = v0.z - v1.z;
        float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        if (nx * (v1.x - inside.x) + ny * (v1.y - inside.y) + nz * (v1.z - inside.z) < 0)
            corners = std::vector<int>(corners.rbegin(), corners.rend());
        faces.push_back({colour, corners});
    }

    std::string Bytes() const
    {
        std::string out;
        auto i16 = [&](int v) {
            out.push_back(static_cast<char>(v & 0xFF));
            out.push_back(static_cast<char>((v >> 8) & 0xFF));
        };
        auto f32 = [&](float f) {
            unsigned char b[4];
            std::memcpy(b, &f, 4);
            out.append(reinterpret_cast<const char*>(b), 4);
        };
        i16(static_cast<int>(vertices.size()));
        for (const Vec3& v : vertices) {
            f32(v.x);
            f32(v.y);
            f32(v.z);
        }
        i16(static_cast<int>(faces.size()));
        for (const FaceData& f : faces) {
            f32(f.colour.red);
            f32(f.colour.green);
            f32(f.colour.blue);
            i16(static_cast<int>(f.corners.size()));
            for (int c : f.corners)
                i16(c);
        }
        return out;
    }
};

// A prism or cone about the y axis from radius r0 at y0 to radius r1 at y1 (r1 = 0: a cone), closed below.
inline void AddRing(Builder& b, int sides, float y0, float r0, float y1, float r1, Colour colour, Colour bottom)
{
    const float pi = 3.14159265f;
    Vec3 inside{0, (y0 + y1) / 2, 0};
    std::vector<int> lower, upper;
    for (int i = 0; i < sides; ++i) {
        float a = 2 * pi * i / sides;
        lower.push_back(b.Vertex(r0 * std::cos(a), y0, r0 * std::sin(a)));
        if (r1 > 0)
            upper.push_back(b.Vertex(r1 * std::cos(a), y1, r1 * std::sin(a)));
    }
    int apex = r1 > 0 ? -1 : b.Vertex(0, y1, 0);
    for (int i = 0; i < sides; ++i) {
        int j = (i + 1) % sides;
        if (apex >= 0)
            b.Face(colour, {lower[i], lower[j], apex}, inside);
        else
            b.Face(colour, {lower[i], lower[j], upper[j], upper[i]}, inside);
    }
    b.Face(bottom, lower, inside);
    if (apex < 0)
        b.Face(colour, upper, inside);
}

// A conifer of 42 faces: a closed six-sided trunk and two closed cones of sixteen sides.
inline std::string TreeBytes()
{
    Builder b;
    AddRing(b, 6, -1.5f, 0.25f, 0, 0.25f, Colour{0.45f, 0.3f, 0.15f}, Colour{0.3f, 0.2f, 0.1f});
    AddRing(b, 16, -0.5f, 1.6f, 1.5f, 0, Colour{0.1f, 0.6f, 0.2f}, Colour{0.05f, 0.3f, 0.1f});
    AddRing(b, 16, 1, 1.1f, 3, 0, Colour{0.15f, 0.75f, 0.25f}, Colour{0.05f, 0.3f, 0.1f});
    return b.Bytes();
}

// A box of half sizes hx, hy, hz about the origin with a colour per side.
inline std::string BoxBytes(float hx = 1, float hy = 1, float hz = 1)
{
    Builder b;
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = b.Vertex(i & 1 ? hx : -hx, i & 2 ? hy : -hy, i & 4 ? hz : -hz);
    Vec3 centre{0, 0, 0};
    b.Face(Colour{0.9f, 0.2f, 0.2f}, {v[0], v[2], v[3], v[1]}, centre);  // -z
    b.Face(Colour{0.2f, 0.9f, 0.2f}, {v[4], v[5], v[7], v[6]}, centre);  // +z
    b.Face(Colour{0.2f, 0.2f, 0.9f}, {v[0], v[1], v[5], v[4]}, centre);  // -y
    b.Face(Colour{0.9f, 0.9f, 0.2f}, {v[2], v[6], v[7], v[3]}, centre);  // +y
    b.Face(Colour{0.9f, 0.2f, 0.9f}, {v[0], v[4], v[6], v[2]}, centre);  // -x
    b.Face(Colour{0.2f, 0.9f, 0.9f}, {v[1], v[3], v[7], v[5]}, centre);  // +x
    return b.Bytes();
}

// A glyph file of 62 models: seven-segment shapes in the z-y plane (z along the line, y from -0.5 to 0.5) for the
// digits and the letters that segments can show; the other glyphs are empty.
inline std::string SegmentFontBytes()
{
    // Segments a..g as z0, z1, y0, y1.
    static const float segment[7][4] = {{0, 0.5f, 0.4f, 0.5f},   {0.4f, 0.5f, 0, 0.5f}, {0.4f, 0.5f, -0.5f, 0},
                                        {0, 0.5f, -0.5f, -0.4f}, {0, 0.1f, -0.5f, 0},   {0, 0.1f, 0, 0.5f},
                                        {0, 0.5f, -0.05f, 0.05f}};
    // Bit k set: segment k ("a" is bit 0) is lit.
    static const unsigned char digits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    struct Letter {
        char c;
        unsigned char bits;
    };
    static const Letter letters[] = {{'A', 0x77}, {'C', 0x39}, {'E', 0x79}, {'F', 0x71}, {'H', 0x76},
                                     {'L', 0x38}, {'O', 0x3F}, {'P', 0x73}, {'S', 0x6D}, {'U', 0x3E},
                                     {'b', 0x7C}, {'d', 0x5E}, {'o', 0x5C}};
    std::string out;
    for (int g = 0; g < 62; ++g) {
        char c = static_cast<char>(g < 10 ? '0' + g : g < 36 ? 'A' + g - 10 : 'a' + g - 36);
        unsigned bits = g < 10 ? digits[g] : 0;
        for (const Letter& l : letters)
            if (l.c == c)
                bits = l.bits;
        Builder b;
        for (int s = 0; s < 7; ++s) {
            if (!(bits & (1u << s)))
                continue;
            const float* q = segment[s];
            int c0 = b.Vertex(0, q[2], q[0]), c1 = b.Vertex(0, q[2], q[1]);
            int c2 = b.Vertex(0, q[3], q[1]), c3 = b.Vertex(0, q[3], q[0]);
            b.faces.push_back({Colour{1, 1, 1}, {c0, c1, c2, c3}});
        }
        out += b.Bytes();
    }
    return out;
}

// Reads a model from bytes held in memory; none when they do not hold one.
inline Model* ModelFromBytes(const std::string& bytes)
{
    // A temporary file rather than a stream over memory, which not every C library offers.
    FILE* stream = std::tmpfile();
    if (stream == nullptr)
        return nullptr;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
        std::fclose(stream);
        return nullptr;
    }
    std::rewind(stream);
    Model* model = ReadModel(stream);
    std::fclose(stream);
    return model;
}

}  // namespace shapes
