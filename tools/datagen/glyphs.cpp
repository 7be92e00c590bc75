// The stroke font: 62 glyphs drawn as thick polylines with mitred joints, cut into convex quads.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "tools/datagen/dataset.h"

namespace {

// Plain 2D point or vector; in the glyph plane x runs along the line of text and y upwards, and
// GlyphMesh later turns x into the model's z.
struct P2 {
    double x, y;
};

P2 operator+(P2 a, P2 b)
{
    return {a.x + b.x, a.y + b.y};
}
P2 operator-(P2 a, P2 b)
{
    return {a.x - b.x, a.y - b.y};
}
P2 operator*(P2 a, double s)
{
    return {a.x * s, a.y * s};
}
double Dot(P2 a, P2 b)
{
    return a.x * b.x + a.y * b.y;
}
double Cross(P2 a, P2 b)
{
    return a.x * b.y - a.y * b.x;
}
// Scales a vector to length 1, e.g. (3, 4) becomes (0.6, 0.8).
P2 Unit(P2 a)
{
    return a * (1.0 / std::sqrt(Dot(a, a)));
}
// Rotates a quarter turn counter-clockwise with y up, so (1, 0) gives (0, 1): the side to the left
// when walking along d.
P2 LeftNormal(P2 d)
{
    return {-d.y, d.x};
}

using Poly = std::vector<P2>;

// Keeps the part of a convex polygon where Dot(p, n) <= limit.
Poly ClipHalfPlane(const Poly& poly, P2 n, double limit)
{
    Poly out;
    const size_t k = poly.size();
    for (size_t i = 0; i < k; ++i) {
        const P2 a = poly[i];
        const P2 b = poly[(i + 1) % k];
        // Signed distance past the line, scaled by the length of n; zero or below means the corner
        // is kept.
        const double da = Dot(a, n) - limit;
        const double db = Dot(b, n) - limit;
        if (da <= 0)
            out.push_back(a);
        // A corner exactly on the line is already kept as a, so a crossing point is only added
        // when the edge passes strictly from one side to the other; for da = -1 and db = 1 the
        // factor is 0.5, the midpoint. A convex input stays convex, and the result is empty when
        // every corner lies outside.
        if ((da < 0 && db > 0) || (da > 0 && db < 0))
            out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

// Shoelace sum, positive when the corners run counter-clockwise with y up: the square (0,0),
// (1,0), (1,1), (0,1) gives 1, the reverse order -1.
double SignedArea(const Poly& poly)
{
    double sum = 0;
    for (size_t i = 0; i < poly.size(); ++i)
        sum += Cross(poly[i], poly[(i + 1) % poly.size()]);
    return sum / 2;
}

// Drops repeated and collinear corners so that every corner is a real turn.
Poly Tidy(Poly poly)
{
    bool changed = true;
    // Each erase restarts the scan, since removing a corner changes its neighbours' turns; the
    // loop ends when a whole pass removes nothing or fewer than three corners remain. CheckFaces
    // rejects any corner that is not a strict turn, which is why clipped pieces pass through here.
    while (changed && poly.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < poly.size(); ++i) {
            const P2 a = poly[(i + poly.size() - 1) % poly.size()];
            const P2 b = poly[i];
            const P2 c = poly[(i + 1) % poly.size()];
            const P2 ab = b - a;
            const P2 bc = c - b;
            // The edge arriving at b counts as repeated below a length of 1e-5; the straight test
            // scales with the edge lengths, so for long edges it means an angle under about 1e-7
            // radians.
            const bool repeated = Dot(ab, ab) < 1e-10;
            const bool straight = std::fabs(Cross(ab, bc)) < 1e-7 * (1 + std::sqrt(Dot(ab, ab) * Dot(bc, bc)));
            if (repeated || straight) {
                poly.erase(poly.begin() + i);
                changed = true;
                break;
            }
        }
    }
    return poly;
}

// Strokes are therefore 0.1 wide, a tenth of the 1.0 between kBase and kCapTop.
constexpr double kHalf = 0.05;       // half the stroke width
// A joint is bevelled when its mitre reach exceeds 1.6 × 0.05 = 0.08, which happens once the
// stroke turns by more than about 103 degrees; a right angle reaches only 0.0707 and keeps its
// point.
constexpr double kMiterLimit = 1.6;  // sharper joints are bevelled, in units of kHalf

// Collects the convex pieces of one glyph; Line and Loop append to pieces, and width, bottom and
// top form the box that GlyphMesh clips every piece to.
struct Glyph {
    double width;   // clip box: 0..width along the line
    double bottom;  // clip box: bottom..top upwards
    double top;
    // Pieces in drawing order; they overlap where strokes cross or meet, and a piece cut by one or
    // two bevels has five or six corners instead of four.
    std::vector<Poly> pieces;

    // A thick polyline with square ends (or a closed loop), one convex piece per segment.
    void Stroke(const std::vector<P2>& pts, bool closed)
    {
        // Each centre-line point gets one left and one right offset corner, shared by the segments
        // on either side, so neighbouring pieces meet along a common edge without a gap. An open
        // line needs at least two points.
        const size_t n = pts.size();
        const size_t segments = closed ? n : n - 1;
        std::vector<P2> left(n), right(n);
        std::vector<std::pair<P2, double>> bevels(n, {{0, 0}, 0});  // outer direction and limit per joint
        for (size_t j = 0; j < n; ++j) {
            const bool start = !closed && j == 0;
            const bool end = !closed && j == n - 1;
            if (start || end) {
                const P2 d = start ? Unit(pts[1] - pts[0]) : Unit(pts[n - 1] - pts[n - 2]);
                // Square caps: the end corners sit kHalf beyond the end point along the stroke, so
                // a line starting at x = L = 0.05 and heading right begins its outline at x = 0,
                // on the clip box edge.
                const P2 cap = pts[j] + d * (start ? -kHalf : kHalf);
                left[j] = cap + LeftNormal(d) * kHalf;
                right[j] = cap - LeftNormal(d) * kHalf;
                continue;
            }
            const P2 in = Unit(pts[j] - pts[(j + n - 1) % n]);
            const P2 out = Unit(pts[(j + 1) % n] - pts[j]);
            // m bisects the two left normals, and its component along either normal is the cosine
            // of half the turn, so reach = kHalf / cos(half turn) keeps both offset edges exactly
            // kHalf from their centre lines: 0.05 going straight on, 0.0707 at a right angle.
            const P2 m = Unit(LeftNormal(in) + LeftNormal(out));
            const double reach = kHalf / Dot(m, LeftNormal(out));
            left[j] = pts[j] + m * reach;
            right[j] = pts[j] - m * reach;
            // Too long a mitre is cut off by a half-plane square to m, 0.08 out from the joint on
            // its outer side.
            if (reach > kMiterLimit * kHalf) {
                // Cross(in, out) > 0 is a left turn, whose outer side is to the right, against m.
                const P2 outer = Cross(in, out) > 0 ? m * -1.0 : m;
                // The same half-plane is later applied to both pieces that meet at this joint, so
                // their cut ends line up; a limit of zero stands for no bevel.
                bevels[j] = {outer, Dot(pts[j], outer) + kMiterLimit * kHalf};
            }
        }
        // Segment i joins point i to point i + 1, wrapping to point 0 for a loop, so an open line
        // has n - 1 pieces. The corners left[i], left[j], right[j], right[i] run clockwise with y
        // up.
        for (size_t i = 0; i < segments; ++i) {
            const size_t j = (i + 1) % n;
            Poly piece = {left[i], left[j], right[j], right[i]};
            // A piece is clipped at each of its two ends whose joint carries a bevel.
            for (size_t e : {i, j}) {
                if (bevels[e].second != 0)
                    piece = ClipHalfPlane(piece, bevels[e].first, bevels[e].second);
            }
            pieces.push_back(piece);
        }
    }
    void Line(const std::vector<P2>& pts)
    {
        Stroke(pts, false);
    }
    void Loop(const std::vector<P2>& pts)
    {
        Stroke(pts, true);
    }
};

// Vertical measures.
constexpr double kCapTop = 0.5;
// Capitals and digits span 1.0 from kBase to kCapTop; small letters without ascenders stop at
// kXHeight, and descenders reach kDescender.
constexpr double kBase = -0.5;
constexpr double kXHeight = 0.15;
constexpr double kDescender = -0.72;
// Stroke centre lines.
constexpr double T = kCapTop - kHalf;
// Centre lines lie kHalf inside the measures so that a stroke's outer edge touches them: T = 0.45,
// B = -0.45, XT = 0.10, DB = -0.67, and L = 0.05 for a box starting at x = 0.
constexpr double B = kBase + kHalf;
constexpr double XT = kXHeight - kHalf;
constexpr double DB = kDescender + kHalf;
constexpr double L = kHalf;
constexpr double C = 0.12;           // corner cut of capitals and digits
constexpr double c = 0.10;           // corner cut of small letters
// XM = (0.10 - 0.45) / 2 = -0.175.
constexpr double XM = (XT + B) / 2;  // middle of the x-height

using Draw = std::function<void(Glyph&, double R)>;

// One entry of the font table: width, bottom and top become the Glyph's clip box, and draw adds
// the strokes given R, the right-hand centre line, which MakeGlyphs passes as width - kHalf.
struct GlyphDef {
    char ch;
    double width;
    double bottom;
    double top;
    Draw draw;
};

// A box with cut corners, as a closed loop.
std::vector<P2> CutBox(double x0, double y0, double x1, double y1, double cut)
{
    // Starts on the top edge and runs clockwise with y up; each corner of the box becomes a
    // 45-degree cut of size cut, so Stroke sees turns of 45 degrees, with a reach of about 0.054,
    // well below the bevel threshold.
    return {{x0 + cut, y1}, {x1 - cut, y1}, {x1, y1 - cut}, {x1, y0 + cut},
            {x1 - cut, y0}, {x0 + cut, y0}, {x0, y0 + cut}, {x0, y1 - cut}};
}

// Ten digits, twenty-six capitals and twenty-six small letters, 62 entries in the order MakeGlyphs
// returns them and main expects. Each lambda draws from the centre lines above and R; '0' with
// width 0.40, for instance, outlines a cut box from x 0.05 to 0.35 and y -0.45 to 0.45.
std::vector<GlyphDef> Definitions()
{
    const double cap = kCapTop;
    const double x = kXHeight;
    const double up = kCapTop;  // small letters with ascenders or dots
    return {
        // Digits.
        {'0', 0.40, kBase, cap,
         [](Glyph& g, double R) {
             g.Loop(CutBox(L, B, R, T, C));
             g.Line({{L + 0.08, B + 0.2}, {R - 0.08, T - 0.2}});
         }},
        {'1', 0.26, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, T - 0.14}, {R, T}});
             g.Line({{R, T}, {R, B}});
         }},
        {'2', 0.40, kBase, cap,
         [](Glyph& g, double R) {
             // The diagonal from (R, 0.02) down to (L, B) meets the bottom bar at a turn of about
             // 123 degrees, so that joint is bevelled.
             g.Line({{L, T - C}, {L + C, T}, {R - C, T}, {R, T - C}, {R, 0.02}, {L, B}, {R, B}});
         }},
        {'3', 0.40, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {R - C, T}, {R, T - C}, {R, C / 2}, {R - C / 2, 0}, {L + 0.08, 0}});
             g.Line({{R - C / 2, 0}, {R, -C / 2}, {R, B + C}, {R - C, B}, {L, B}});
         }},
        {'4', 0.42, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {L, -0.12}, {R, -0.12}});
             g.Line({{R - 0.09, 0.1}, {R - 0.09, B}});
         }},
        {'5', 0.40, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{R, T}, {L, T}, {L, 0.04}, {R - C, 0.04}, {R, 0.04 - C}, {R, B + C}, {R - C, B}, {L, B}});
         }},
        {'6', 0.40, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{R, T},
                     {L + C, T},
                     {L, T - C},
                     {L, B + C},
                     {L + C, B},
                     {R - C, B},
                     {R, B + C},
                     {R, 0.04 - C},
                     {R - C, 0.04},
                     {L, 0.04}});
         }},
        {'7', 0.40, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {R, T}, {R, T - 0.1}, {0.17, B}});
         }},
        {'8', 0.40, kBase, cap,
         [](Glyph& g, double R) {
             // The upper bowl is 0.025 narrower on each side with a smaller corner cut, and both
             // loops share the centre line y = 0.
             g.Loop(CutBox(L + 0.025, 0.0, R - 0.025, T, C * 0.8));
             g.Loop(CutBox(L, B, R, 0.0, C));
         }},
        {'9', 0.40, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, B},
                     {R - C, B},
                     {R, B + C},
                     {R, T - C},
                     {R - C, T},
                     {L + C, T},
                     {L, T - C},
                     {L, -0.04 + C},
                     {L + C, -0.04},
                     {R, -0.04}});
         }},
        // Capitals.
        {'A', 0.42, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, B}, {L, T - C}, {L + C, T}, {R - C, T}, {R, T - C}, {R, B}});
             g.Line({{L, -0.04}, {R, -0.04}});
         }},
        {'B', 0.42, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, B},
                     {L, T},
                     {R - 0.03 - C, T},
                     {R - 0.03, T - C},
                     {R - 0.03, C / 2},
                     {R - 0.03 - C / 2, 0},
                     {L, 0}});
             g.Line({{L, 0}, {R - C, 0}, {R, -C}, {R, B + C}, {R - C, B}, {L, B}});
         }},
        {'C', 0.40, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{R, T}, {L + C, T}, {L, T - C}, {L, B + C}, {L + C, B}, {R, B}});
         }},
        {'D', 0.42, kBase, cap,
         [](Glyph& g, double R) {
             g.Loop({{L, T}, {R - C, T}, {R, T - C}, {R, B + C}, {R - C, B}, {L, B}});
         }},
        {'E', 0.38, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{R, T}, {L, T}, {L, B}, {R, B}});
             g.Line({{L, 0}, {R - 0.06, 0}});
         }},
        {'F', 0.38, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{R, T}, {L, T}, {L, B}});
             g.Line({{L, 0}, {R - 0.06, 0}});
         }},
        {'G', 0.42, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{R, T}, {L + C, T}, {L, T - C}, {L, B + C}, {L + C, B}, {R, B}, {R, -0.04}, {0.22, -0.04}});
         }},
        {'H', 0.42, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {L, B}});
             g.Line({{R, T}, {R, B}});
             g.Line({{L, 0}, {R, 0}});
         }},
        {'I', 0.26, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{0.13, T}, {0.13, B}});
             g.Line({{L, T}, {R, T}});
             g.Line({{L, B}, {R, B}});
         }},
        {'J', 0.40, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, -0.2}, {L, B + 0.1}, {L + 0.1, B}, {R - 0.1, B}, {R, B + 0.1}, {R, T}});
         }},
        {'K', 0.42, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {L, B}});
             g.Line({{R, T}, {L + 0.02, -0.06}});
             g.Line({{0.17, 0.06}, {R, B}});
         }},
        {'L', 0.36, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {L, B}, {R, B}});
         }},
        {'M', 0.50, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, B}, {L, T}, {0.25, -0.08}, {R, T}, {R, B}});
         }},
        {'N', 0.42, kBase, cap,
         [](Glyph& g, double R) {
             // With R = 0.37 the diagonal turns about 160 degrees against each upright, so both
             // joints are bevelled.
             g.Line({{L, B}, {L, T}, {R, B}, {R, T}});
         }},
        {'O', 0.44, kBase, cap, [](Glyph& g, double R) { g.Loop(CutBox(L, B, R, T, C)); }},
        {'P', 0.42, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, B}, {L, T}, {R - C, T}, {R, T - C}, {R, -0.04 + C}, {R - C, -0.04}, {L, -0.04}});
         }},
        {'Q', 0.44, kBase, cap,
         [](Glyph& g, double R) {
             g.Loop(CutBox(L, B, R, T, C));
             g.Line({{0.24, -0.2}, {R, B}});
         }},
        {'R', 0.42, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, B}, {L, T}, {R - C, T}, {R, T - C}, {R, -0.04 + C}, {R - C, -0.04}, {L, -0.04}});
             g.Line({{0.2, -0.04}, {R, B}});
         }},
        {'S', 0.40, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{R, T},
                     {L + C, T},
                     {L, T - C},
                     {L, C / 2},
                     {L + C / 2, 0},
                     {R - C / 2, 0},
                     {R, -C / 2},
                     {R, B + C},
                     {R - C, B},
                     {L, B}});
         }},
        {'T', 0.42, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {R, T}});
             g.Line({{0.21, T}, {0.21, B}});
         }},
        {'U', 0.42, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {L, B + C}, {L + C, B}, {R - C, B}, {R, B + C}, {R, T}});
         }},
        {'V', 0.44, kBase, cap,
         [](Glyph& g, double R) {
             // The square caps at the top of the slanted strokes stick out above kCapTop;
             // GlyphMesh trims them to the box.
             g.Line({{L, T}, {0.22, B}, {R, T}});
         }},
        {'W', 0.54, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {0.15, B}, {0.27, 0.12}, {0.39, B}, {R, T}});
         }},
        {'X', 0.42, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {R, B}});
             g.Line({{L, B}, {R, T}});
         }},
        {'Y', 0.44, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {0.22, -0.02}, {R, T}});
             g.Line({{0.22, -0.02}, {0.22, B}});
         }},
        {'Z', 0.40, kBase, cap,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {R, T}, {L, B}, {R, B}});
         }},
        // Small letters.
        {'a', 0.38, kBase, x,
         [](Glyph& g, double R) {
             g.Line({{L, XT}, {R - c, XT}, {R, XT - c}, {R, B}});
             g.Line({{R, XM}, {L + c, XM}, {L, XM - c}, {L, B + c}, {L + c, B}, {R, B}});
         }},
        {'b', 0.38, kBase, up,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {L, B}});
             g.Line({{L, XT}, {R - c, XT}, {R, XT - c}, {R, B + c}, {R - c, B}, {L, B}});
         }},
        {'c', 0.36, kBase, x,
         [](Glyph& g, double R) {
             g.Line({{R, XT}, {L + c, XT}, {L, XT - c}, {L, B + c}, {L + c, B}, {R, B}});
         }},
        {'d', 0.38, kBase, up,
         [](Glyph& g, double R) {
             g.Line({{R, T}, {R, B}});
             g.Line({{R, XT}, {L + c, XT}, {L, XT - c}, {L, B + c}, {L + c, B}, {R, B}});
         }},
        {'e', 0.38, kBase, x,
         [](Glyph& g, double R) {
             g.Line({{L, XM},
                     {R, XM},
                     {R, XT - c},
                     {R - c, XT},
                     {L + c, XT},
                     {L, XT - c},
                     {L, B + c},
                     {L + c, B},
                     {R, B}});
         }},
        {'f', 0.30, kBase, up,
         [](Glyph& g, double R) {
             g.Line({{R, T}, {0.13 + c, T}, {0.13, T - c}, {0.13, B}});
             g.Line({{L, XT}, {R, XT}});
         }},
        {'g', 0.38, kDescender, x,
         [](Glyph& g, double R) {
             // The tail goes down to DB = -0.67, which is why this entry's box bottom is
             // kDescender rather than kBase.
             g.Line({{R, XT}, {R, DB + c}, {R - c, DB}, {L, DB}});
             g.Line({{R, XT}, {L + c, XT}, {L, XT - c}, {L, B + c}, {L + c, B}, {R, B}});
         }},
        {'h', 0.38, kBase, up,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {L, B}});
             g.Line({{L, XT}, {R - c, XT}, {R, XT - c}, {R, B}});
         }},
        {'i', 2 * kHalf, kBase, up,
         [](Glyph& g, double) {
             // With width 2 × kHalf the stem at L fills the whole box, so R is not needed. The dot
             // is a line from 0.30 to 0.38 whose caps make it 0.18 tall, from 0.25 to 0.43,
             // leaving a gap of 0.10 above the stem's top at 0.15.
             g.Line({{L, XT}, {L, B}});
             g.Line({{L, 0.30}, {L, 0.38}});
         }},
        {'j', 0.22, kDescender, up,
         [](Glyph& g, double R) {
             g.Line({{R, XT}, {R, DB + c}, {R - c, DB}, {L, DB}});
             g.Line({{R, 0.30}, {R, 0.38}});
         }},
        {'k', 0.36, kBase, up,
         [](Glyph& g, double R) {
             g.Line({{L, T}, {L, B}});
             g.Line({{R, XT}, {L + 0.02, -0.22}});
             g.Line({{0.15, -0.13}, {R, B}});
         }},
        {'l', 2 * kHalf, kBase, up,
         [](Glyph& g, double) {
             g.Line({{L, T}, {L, B}});
         }},
        {'m', 0.50, kBase, x,
         [](Glyph& g, double R) {
             g.Line({{L, B}, {L, XT}, {R - c, XT}, {R, XT - c}, {R, B}});
             g.Line({{0.25, XT}, {0.25, B}});
         }},
        {'n', 0.38, kBase, x,
         [](Glyph& g, double R) {
             g.Line({{L, B}, {L, XT}, {R - c, XT}, {R, XT - c}, {R, B}});
         }},
        {'o', 0.38, kBase, x, [](Glyph& g, double R) { g.Loop(CutBox(L, B, R, XT, c)); }},
        {'p', 0.38, kDescender, x,
         [](Glyph& g, double R) {
             g.Line({{L, XT}, {L, DB}});
             g.Line({{L, XT}, {R - c, XT}, {R, XT - c}, {R, B + c}, {R - c, B}, {L, B}});
         }},
        {'q', 0.38, kDescender, x,
         [](Glyph& g, double R) {
             g.Line({{R, XT}, {R, DB}});
             g.Line({{R, XT}, {L + c, XT}, {L, XT - c}, {L, B + c}, {L + c, B}, {R, B}});
         }},
        {'r', 0.30, kBase, x,
         [](Glyph& g, double R) {
             g.Line({{L, B}, {L, XT}, {R - 0.04, XT}, {R, XT - 0.06}});
         }},
        {'s', 0.36, kBase, x,
         [](Glyph& g, double R) {
             // A smaller cut than c, since both bowls of the s share only 0.55 between the XT and
             // B centre lines.
             const double k = 0.08;
             g.Line({{R, XT},
                     {L + k, XT},
                     {L, XT - k},
                     {L, XM + k / 2},
                     {L + k / 2, XM},
                     {R - k / 2, XM},
                     {R, XM - k / 2},
                     {R, B + k},
                     {R - k, B},
                     {L, B}});
         }},
        {'t', 0.30, kBase, up,
         [](Glyph& g, double R) {
             g.Line({{0.13, 0.34}, {0.13, B + c}, {0.13 + c, B}, {R, B}});
             g.Line({{L, XT}, {R, XT}});
         }},
        {'u', 0.38, kBase, x,
         [](Glyph& g, double R) {
             g.Line({{L, XT}, {L, B + c}, {L + c, B}, {R, B}});
             g.Line({{R, XT}, {R, B}});
         }},
        {'v', 0.38, kBase, x,
         [](Glyph& g, double R) {
             g.Line({{L, XT}, {0.19, B}, {R, XT}});
         }},
        {'w', 0.50, kBase, x,
         [](Glyph& g, double R) {
             g.Line({{L, XT}, {0.14, B}, {0.25, -0.05}, {0.36, B}, {R, XT}});
         }},
        {'x', 0.38, kBase, x,
         [](Glyph& g, double R) {
             g.Line({{L, XT}, {R, B}});
             g.Line({{L, B}, {R, XT}});
         }},
        {'y', 0.38, kDescender, x,
         [](Glyph& g, double R) {
             g.Line({{L, XT}, {0.18, B + 0.02}});
             g.Line({{R, XT}, {0.08, DB}});
         }},
        {'z', 0.36, kBase, x,
         [](Glyph& g, double R) {
             g.Line({{L, XT}, {R, XT}, {L, B}, {R, B}});
         }},
    };
}

// One glyph as a flat model in the z-y plane (x = 0), every piece clockwise as seen with z to the right and y up.
Mesh GlyphMesh(const Glyph& glyph)
{
    Mesh mesh;
    // Maps rounded coordinates to vertex indices, so corners shared by neighbouring pieces, such
    // as the offset points Stroke shares between segments, become a single vertex.
    std::map<std::pair<long long, long long>, int> index;
    for (Poly piece : glyph.pieces) {
        // The four clips keep x between 0 and width and y between bottom and top; a normal of (-1,
        // 0) with limit 0 means -x <= 0. They trim caps and mitres that stick out of the box.
        piece = ClipHalfPlane(piece, {-1, 0}, 0);
        piece = ClipHalfPlane(piece, {1, 0}, glyph.width);
        piece = ClipHalfPlane(piece, {0, -1}, -glyph.bottom);
        piece = ClipHalfPlane(piece, {0, 1}, glyph.top);
        // Clipping can leave corners on a clip edge that no longer turn, and these must go before
        // CheckFaces tests for strict convexity.
        piece = Tidy(piece);
        // Pieces wholly outside the box, or squeezed below an area of 1e-6, are dropped.
        if (piece.size() < 3 || std::fabs(SignedArea(piece)) < 1e-6)
            continue;
        // A positive area means counter-clockwise, so reversing those pieces makes every face wind
        // the same way.
        if (SignedArea(piece) > 0)
            piece.assign(piece.rbegin(), piece.rend());
        // Every glyph face is white.
        MeshFace face{{1, 1, 1}, {}};
        for (const P2& p : piece) {
            // Rounding to 1e-7 units turns 0.45 into the key 4500000; points that round alike
            // share an index, and the stored vertex keeps the unrounded value of the first such
            // point.
            const std::pair<long long, long long> key{std::llround(p.x * 1e7), std::llround(p.y * 1e7)};
            auto found = index.find(key);
            if (found == index.end()) {
                // Glyph x becomes the model's z, y stays y, and x is 0.
                found = index.emplace(key, AddVertex(mesh, P3{0, p.y, p.x})).first;
            }
            face.corners.push_back(found->second);
        }
        mesh.faces.push_back(face);
    }
    return mesh;
}

}  // namespace

std::vector<Mesh> MakeGlyphs()
{
    std::vector<Mesh> glyphs;
    for (const GlyphDef& def : Definitions()) {
        Glyph glyph{def.width, def.bottom, def.top, {}};
        // R = width - kHalf puts the right stroke's outer edge on the box edge: for '0', 0.40 -
        // 0.05 = 0.35.
        def.draw(glyph, def.width - kHalf);
        glyphs.push_back(GlyphMesh(glyph));
    }
    return glyphs;
}
