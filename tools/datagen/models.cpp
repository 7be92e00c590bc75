// The three world models: the conifer, the projectile and the motorbike with its rider.
#include <cmath>

#include "tools/datagen/dataset.h"

namespace {

const P3 X{1, 0, 0};
const P3 Y{0, 1, 0};
const P3 Z{0, 0, 1};

P3 Unit(P3 a)
{
    return a * (1.0 / Length(a));
}

// Rectangle ring across the z axis (in an x-y plane) about a centre.
std::vector<P3> RectXY(P3 centre, double halfX, double halfY)
{
    return {centre + P3{halfX, halfY, 0}, centre + P3{-halfX, halfY, 0}, centre + P3{-halfX, -halfY, 0},
            centre + P3{halfX, -halfY, 0}};
}

std::vector<P3> Scaled(const std::vector<P3>& ring, P3 centre, double scale, P3 newCentre)
{
    std::vector<P3> out;
    for (const P3& p : ring)
        out.push_back(newCentre + (p - centre) * scale);
    return out;
}

// A limb or bar of square-ish section from one point to another; width across x, thickness in the other direction.
void Limb(Mesh& mesh, P3 from, P3 to, double halfWidth, double halfThickness, Rgb colour)
{
    const P3 dir = Unit(to - from);
    P3 across = Cross(dir, X);
    if (Length(across) < 0.3)
        across = Cross(dir, Y);
    const P3 v = Unit(across) * halfThickness;
    const P3 u = Unit(Cross(v, dir)) * halfWidth;
    AddBeam(mesh, from, to, u, v, colour);
}

}  // namespace

Mesh MakeTree()
{
    Mesh mesh;
    // The trunk: a tapering hexagonal post standing on the ground line, its top hidden in the lowest layer.
    const std::vector<Rgb> bark = {{0.50, 0.31, 0.15}, {0.42, 0.25, 0.12}};
    AddFrustum(mesh, Ring({0, kGroundY, 0}, X, Z, 0.62, 6, 0.3), Ring({0, -0.2, 0}, X, Z, 0.42, 6, 0.3), bark, bark[1],
               bark[1]);
    // Layers of foliage: eight-sided cones, narrowing upwards, each turned half a step against the one below.
    struct Layer {
        double rimY, apexY, radius;
        Rgb dark, light;
    };
    const Layer layers[] = {
        {-0.75, 1.55, 2.05, {0.05, 0.30, 0.11}, {0.09, 0.40, 0.15}},
        {0.45, 2.80, 1.70, {0.06, 0.34, 0.12}, {0.11, 0.45, 0.17}},
        {1.70, 4.00, 1.35, {0.07, 0.38, 0.13}, {0.13, 0.50, 0.18}},
        {2.90, 5.15, 1.00, {0.08, 0.42, 0.14}, {0.16, 0.55, 0.19}},
        {4.05, 6.30, 0.62, {0.10, 0.46, 0.15}, {0.20, 0.60, 0.21}},
    };
    const Rgb underside = {0.03, 0.16, 0.06};
    int index = 0;
    for (const Layer& layer : layers) {
        const double phase = (index++ % 2) * M_PI / 8;
        AddPyramid(mesh, Ring({0, layer.rimY, 0}, X, Z, layer.radius, 8, phase), {0, layer.apexY, 0},
                   {layer.dark, layer.light}, underside);
    }
    return mesh;
}

Mesh MakeShot()
{
    // A glowing icosahedron about the origin.
    Mesh mesh;
    const double phi = (1 + std::sqrt(5.0)) / 2;
    const double scale = kShotRadius / std::sqrt(1 + phi * phi);
    for (int a = -1; a <= 1; a += 2) {
        for (int b = -1; b <= 1; b += 2) {
            AddVertex(mesh, P3{0, 1.0 * a, phi * b} * scale);
            AddVertex(mesh, P3{1.0 * a, phi * b, 0} * scale);
            AddVertex(mesh, P3{phi * b, 0, 1.0 * a} * scale);
        }
    }
    const double edge = 2 * scale;
    const int n = static_cast<int>(mesh.vertices.size());
    auto adjacent = [&](int i, int j) { return std::fabs(Length(mesh.vertices[i] - mesh.vertices[j]) - edge) < 1e-9; };
    const Rgb colours[] = {{1.0, 1.0, 0.55}, {1.0, 0.75, 0.15}};
    int count = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            for (int k = j + 1; k < n; ++k) {
                if (adjacent(i, j) && adjacent(j, k) && adjacent(i, k)) {
                    AddOutwardFace(mesh, colours[count++ % 2], {i, j, k}, {0, 0, 0});
                }
            }
        }
    }
    return mesh;
}

Mesh MakeBike()
{
    Mesh mesh;
    // The second enemy rides this model with red and blue exchanged, and both must stand out in the dark forest.
    // Paint and jacket are rich in green, which carries most of a colour's brightness and stays put in the
    // exchange, and far apart in red and blue, so the two enemies differ: orange and yellow become azure and cyan.
    // The rest is light greys, and the tyres a mid grey, so no large part falls into the dark.
    const Rgb paint = {1.00, 0.66, 0.06};
    const Rgb jacket = {1.00, 0.88, 0.16};
    const Rgb helmet = {0.96, 0.96, 0.92};
    const Rgb visor = {0.10, 0.10, 0.16};
    const Rgb trousers = {0.60, 0.62, 0.70};
    const Rgb tyre = {0.38, 0.38, 0.40};
    const Rgb metal = {0.74, 0.74, 0.78};
    const Rgb chrome = {0.92, 0.92, 0.96};
    const Rgb black = {0.30, 0.28, 0.28};

    // Wheels: octagonal tyres whose lowest corner stands on the ground line and whose end corners reach the
    // hit box's half-length, with a bright hub on each side.
    for (double z : {-kBikeHalfLength + kWheelRadius, kBikeHalfLength - kWheelRadius}) {
        const P3 hub{0, kGroundY + kWheelRadius, z};
        AddFrustum(mesh, Ring(hub - X * 0.11, Z, Y, kWheelRadius, 8, 0), Ring(hub + X * 0.11, Z, Y, kWheelRadius, 8, 0),
                   {tyre}, tyre, tyre);
        AddFrustum(mesh, Ring(hub - X * 0.14, Z, Y, 0.2, 6, 0), Ring(hub + X * 0.14, Z, Y, 0.2, 6, 0), {metal}, chrome,
                   chrome);
    }
    // Engine block between the wheels, exhaust along the right side.
    AddBeam(mesh, {0, -0.97, -0.38}, {0, -0.97, 0.30}, X * 0.22, Y * 0.24, metal);
    AddBeam(mesh, {0.30, -1.02, 0.05}, {0.30, -0.88, -1.25}, X * 0.06, Y * 0.06, chrome);
    // Tank and body, tapering forwards; seat; tail over the rear wheel with its lamp.
    const std::vector<P3> tankBack = RectXY({0, -0.56, -0.15}, 0.27, 0.17);
    AddFrustum(mesh, tankBack, Scaled(tankBack, {0, -0.56, -0.15}, 0.75, {0, -0.50, 0.62}), {paint}, paint, paint);
    AddBeam(mesh, {0, -0.52, -0.85}, {0, -0.52, -0.12}, X * 0.21, Y * 0.07, black);
    const std::vector<P3> tailFront = RectXY({0, -0.60, -0.85}, 0.20, 0.09);
    AddFrustum(mesh, tailFront, Scaled(tailFront, {0, -0.60, -0.85}, 0.7, {0, -0.52, -1.32}), {paint}, paint,
               {1.0, 0.15, 0.05});
    // Front forks, fairing with its lamp, handlebar (its ends give the hit box's half-width).
    for (double x : {-0.15, 0.15}) {
        Limb(mesh, {x, kGroundY + kWheelRadius, kBikeHalfLength - kWheelRadius}, {x, -0.33, 0.74}, 0.035, 0.04, chrome);
    }
    const std::vector<P3> fairingBack = RectXY({0, -0.45, 0.60}, 0.26, 0.20);
    AddFrustum(mesh, fairingBack, Scaled(fairingBack, {0, -0.45, 0.60}, 0.6, {0, -0.40, 0.98}), {paint}, paint,
               {1.0, 1.0, 0.75});
    AddBeam(mesh, {-kBikeHalfWidth, -0.27, 0.68}, {kBikeHalfWidth, -0.27, 0.68}, Y * 0.03, Z * 0.03, black);

    // The rider: legs, torso leaning forwards, arms to the handlebar, helmet with its visor to the front.
    for (double side : {-1.0, 1.0}) {
        const P3 hip{side * 0.15, -0.40, -0.42};
        const P3 knee{side * 0.28, -0.40, 0.12};
        const P3 foot{side * 0.29, -0.92, -0.02};
        Limb(mesh, hip, knee, 0.08, 0.085, trousers);
        Limb(mesh, knee, foot, 0.07, 0.07, trousers);
        Limb(mesh, {side * 0.21, 0.06, -0.12}, {side * 0.42, -0.24, 0.64}, 0.055, 0.055, jacket);
    }
    Limb(mesh, {0, -0.40, -0.45}, {0, 0.12, -0.13}, 0.23, 0.14, jacket);
    const std::vector<P3> helmetBack = Ring({0, 0.34, -0.18}, X, Y, 0.17, 8, M_PI / 8);
    AddFrustum(mesh, helmetBack, Scaled(helmetBack, {0, 0.34, -0.18}, 0.9, {0, 0.33, 0.14}), {helmet}, helmet, visor);
    return mesh;
}
