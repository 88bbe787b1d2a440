/*
 * Draws the game's pictures from formulas into square RGBA textures. Make finds the id's entry in
 * kPictures and calls its maker, which hands Paint a function from a point to a colour. Shapes are
 * signed distances, negative inside: the smaller of two joins them, the larger keeps their
 * overlap, and subtracting a number grows a shape. Cover turns a distance into alpha. Nothing is
 * cached here, so each Make computes every pixel again.
 */
#include "render/Pictures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace vx {

namespace {

using glm::vec2;
using glm::vec4;

// Signed distances in picture units (the picture spans 0..1 on both axes, y up).
float RoundBox(vec2 p, vec2 centre, vec2 half, float r) {
    // `half` includes the rounding: the box shrinks by r here and grows back by r at the end. A
    // box of half size (0.30, 0.24) with r 0.08 has its square corner at q = (0.08, 0.08),
    // distance 0.033, so that corner is cut off.
    const vec2 q = glm::abs(p - centre) - half + vec2(r);
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Projects p onto the segment, clamps to its ends and measures from there, which rounds both ends.
// a and b must differ, or h is 0/0.
float Capsule(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// A convex polygon given counter-clockwise.
float Convex(vec2 p, const vec2* v, int n) {
    // The largest of the distances to the edge lines decides: p is inside only when it lies behind
    // them all. Beyond a corner the result is less than the true distance.
    float d = -1e9f;
    for (int i = 0; i < n; ++i) {
        const vec2 e = v[(i + 1) % n] - v[i];
        const vec2 outward = glm::normalize(vec2(e.y, -e.x));
        d = std::max(d, glm::dot(p - v[i], outward));
    }
    return d;
}

// Ring section: distance to a circle of radius r around c, kept to the right half-plane.
float Arc(vec2 p, vec2 c, float r, float width) {
    // `width` is half the band's thickness. The wedge keeps points with x at least 0.6 |y|, about
    // 59 degrees to either side of +x.
    const vec2 d = p - c;
    float ring = std::abs(glm::length(d) - r) - width;
    const float side = -(d.x - std::abs(d.y) * 0.6f);  // a wedge opening to +x
    return std::max(ring, side);
}

// Coverage of a signed distance for a picture of `size` pixels (one pixel of soft edge).
float Cover(float d, int size) {
    // An edge through the pixel's centre gives 0.5; half a pixel inside gives 1 and half a pixel
    // outside 0.
    return std::clamp(0.5f - d * size, 0.0f, 1.0f);
}

// Blends src over dst with colours not multiplied by alpha, hence the division by the joint alpha.
// When both are clear, src's colour is kept with alpha 0 instead of dividing by zero.
vec4 Over(vec4 dst, vec4 src) {
    const float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return vec4(glm::vec3(src), 0);
    const glm::vec3 rgb = (glm::vec3(src) * src.a + glm::vec3(dst) * dst.a * (1 - src.a)) / a;
    return vec4(rgb, a);
}

// Calls shade once per pixel at the pixel's centre, row 0 being the bottom (y near 0). Values are
// clamped first, since one above 1 would wrap when cast to a byte. The version goes up after the
// pixels are in place.
template <class Shade>
void Paint(Texture& out, int size, Shade shade) {
    out.width = out.height = size;
    out.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const vec2 p{(x + 0.5f) / size, (y + 0.5f) / size};
            const vec4 c = glm::clamp(shade(p), vec4(0), vec4(1));
            uint8_t* px = &out.rgba[(static_cast<size_t>(y) * size + x) * 4];
            for (int k = 0; k < 4; ++k) px[k] = static_cast<uint8_t>(std::lround(c[k] * 255));
        }
    ++out.version;
}

void Shadow(Texture& t) {
    Paint(t, 64, [](vec2 p) {
        const float r = glm::length(p - vec2(0.5f)) * 2;
        // Clamped before squaring: in the corners 1 - r * r is about -1, and its square would make
        // them opaque. Halfway out, r 0.5 gives 0.75 and an alpha of 0.5625.
        const float k = std::max(0.0f, 1 - r * r);
        return vec4(0, 0, 0, k * k);
    });
}

// Radius 0.49 leaves 0.01 * 128 = 1.28 pixels to the border, room for the whole soft edge.
void Circle(Texture& t) {
    const int n = 128;
    Paint(t, n,
          [](vec2 p) { return vec4(1, 1, 1, Cover(glm::length(p - vec2(0.5f)) - 0.49f, n)); });
}

void Ruby(Texture& t) {
    const int n = 128;
    // Crown corners and the culet; facets counter-clockwise.
    const vec2 L{0.08f, 0.64f}, TL{0.30f, 0.88f}, TR{0.70f, 0.88f}, R{0.92f, 0.64f};
    const vec2 IL{0.36f, 0.64f}, IR{0.64f, 0.64f}, B{0.5f, 0.08f};
    struct Facet {
        vec2 v[4];
        int n;
        vec4 color;
    };
    const Facet facets[] = {
        {{IL, IR, TR, TL}, 4, {1.00f, 0.45f, 0.55f, 1}},  // table
        {{L, IL, TL}, 3, {0.93f, 0.20f, 0.33f, 1}},      {{IR, R, TR}, 3, {0.80f, 0.10f, 0.22f, 1}},
        {{L, B, IL}, 3, {0.70f, 0.05f, 0.16f, 1}},       {{IL, B, IR}, 3, {0.86f, 0.12f, 0.25f, 1}},
        {{IR, B, R}, 3, {0.55f, 0.02f, 0.12f, 1}},
    };
    Paint(t, n, [&](vec2 p) {
        vec4 c{0.86f, 0.12f, 0.25f, 0};
        for (const Facet& f : facets) {
            // Facets grow by half a pixel so that neighbours leave no seam.
            const float a = Cover(Convex(p, f.v, f.n) - 0.5f / n, n);
            c = Over(c, vec4(glm::vec3(f.color), a));
        }
        return c;
    });
}

void Hand(Texture& t) {
    const int n = 128;
    Paint(t, n, [](vec2 p) {
        float d = RoundBox(p, {0.53f, 0.30f}, {0.21f, 0.20f}, 0.09f);         // palm
        d = std::min(d, Capsule(p, {0.42f, 0.45f}, {0.42f, 0.88f}, 0.065f));  // index finger
        d = std::min(d, Capsule(p, {0.55f, 0.45f}, {0.55f, 0.56f}, 0.06f));   // folded fingers
        d = std::min(d, Capsule(p, {0.67f, 0.42f}, {0.67f, 0.52f}, 0.055f));
        d = std::min(d, Capsule(p, {0.36f, 0.30f}, {0.20f, 0.46f}, 0.055f));  // thumb
        // The outline is the same hand grown by 0.035, about 4.5 pixels, laid in ink under the
        // white one.
        const float outline = 0.035f;
        const vec4 ink{0.15f, 0.15f, 0.2f, Cover(d - outline, n)};
        return Over(ink, vec4(1, 1, 1, Cover(d, n)));
    });
}

float Speaker(vec2 p) {
    const vec2 cone[4] = {{0.18f, 0.38f}, {0.50f, 0.16f}, {0.50f, 0.84f}, {0.18f, 0.62f}};
    return std::min(RoundBox(p, {0.20f, 0.5f}, {0.09f, 0.13f}, 0.02f), Convex(p, cone, 4));
}

// Both states share the speaker. On adds two waves around the cone's mouth at (0.5, 0.5); off adds
// a cross to its right.
void Sound(Texture& t, bool on) {
    const int n = 128;
    Paint(t, n, [on](vec2 p) {
        float d = Speaker(p);
        if (on) {
            d = std::min(d, Arc(p, {0.50f, 0.5f}, 0.16f, 0.035f));
            d = std::min(d, Arc(p, {0.50f, 0.5f}, 0.30f, 0.035f));
        } else {
            d = std::min(d, Capsule(p, {0.62f, 0.36f}, {0.88f, 0.64f}, 0.04f));
            d = std::min(d, Capsule(p, {0.62f, 0.64f}, {0.88f, 0.36f}, 0.04f));
        }
        return vec4(1, 1, 1, Cover(d, n));
    });
}

// ---- The flat icon set: white shapes (tinted by the Image colour) on a transparent square. ----

constexpr int kIcon = 128;
constexpr float kPi = 3.14159265f;

float Disc(vec2 p, vec2 c, float r) {
    return glm::length(p - c) - r;
}

float Ring(vec2 p, vec2 c, float r, float halfWidth) {
    return std::abs(glm::length(p - c) - r) - halfWidth;
}

// The part of `a` outside `b`.
float Minus(float a, float b) {
    return std::max(a, -b);
}

// Exact distance to any simple polygon, either winding.
float Polygon(vec2 p, const vec2* v, int n) {
    // Compares squared distances to the edges and takes one root at the end. Neighbouring corners
    // must differ, or the projection divides by zero.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        const vec2 e = v[j] - v[i], w = p - v[i];
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        // Flips the sign for each edge that a level ray from p crosses; an odd number means
        // inside. An edge counts its lower end and not its upper, so a ray through a corner where
        // the outline passes on upward counts once.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// A convex polygon (either winding, at most 8 corners) whose corners are rounded to radius r
// while its edges stay where they are given.
struct RoundPolygon {
    // Corners moved inward by r from both their edges; growing the polygon by r in operator()
    // brings the edges back and leaves the corners round.
    vec2 inset[8];
    int n = 0;
    float r = 0;

    RoundPolygon(std::initializer_list<vec2> corners, float radius) : r(radius) {
        const vec2* v = corners.begin();
        n = static_cast<int>(corners.size());
        float area = 0;
        for (int i = 0; i < n; ++i) {
            const vec2 a = v[i], b = v[(i + 1) % n];
            area += a.x * b.y - b.x * a.y;
        }
        // The sum is twice the signed area, positive for counter-clockwise corners, and its sign
        // turns the edge normals inward for either winding.
        const float inward = area > 0 ? 1.0f : -1.0f;
        for (int i = 0; i < n; ++i) {
            const vec2 prev = v[(i + n - 1) % n], cur = v[i], next = v[(i + 1) % n];
            const vec2 e0 = glm::normalize(cur - prev), e1 = glm::normalize(next - cur);
            const vec2 n0 = inward * vec2(-e0.y, e0.x), n1 = inward * vec2(-e1.y, e1.x);
            // At a square corner the normals' dot product is 0, so the corner moves r along each
            // normal; sharper corners move farther. Neighbouring edges must not fold straight
            // back, which would divide by zero.
            inset[i] = cur + (n0 + n1) * (r / (1 + glm::dot(n0, n1)));
        }
    }
    float operator()(vec2 p) const { return Polygon(p, inset, n) - r; }
};

// A ring of radius r around c swept counter-clockwise from angle `from` to `to` (radians),
// with round ends.
float Sweep(vec2 p, vec2 c, float r, float from, float to, float halfWidth) {
    const vec2 d = p - c;
    float a = std::atan2(d.y, d.x) - from;
    // Brings the angle past `from` into one turn, so `to` may go beyond 2 pi. In a sweep from 150
    // to 450 degrees, a point at 0 has -150, becomes 210, and lies within the 300 swept.
    a -= std::floor(a / (2 * kPi)) * 2 * kPi;
    if (a <= to - from) return std::abs(glm::length(d) - r) - halfWidth;
    const vec2 e0 = c + r * vec2(std::cos(from), std::sin(from));
    const vec2 e1 = c + r * vec2(std::cos(to), std::sin(to));
    return std::min(glm::length(p - e0), glm::length(p - e1)) - halfWidth;
}

// A five-pointed star around c, point up.
struct Star5 {
    vec2 v[10];
    float round;
    // Even corners are tips and odd ones notches, 36 degrees apart, starting straight up.
    // Roundness grows the whole outline, so a tip reaches outer + roundness.
    Star5(vec2 c, float outer, float inner, float roundness) : round(roundness) {
        for (int k = 0; k < 10; ++k) {
            const float a = kPi / 2 + k * kPi / 5;
            v[k] = c + (k % 2 ? inner : outer) * vec2(std::cos(a), std::sin(a));
        }
    }
    float operator()(vec2 p) const { return Polygon(p, v, 10) - round; }
};

// Polynomial smooth union: a and b melt together within k of each other.
float Blend(float a, float b, float k) {
    // Where a and b are k or more apart this is the plain minimum; where they are equal it goes k
    // / 4 deeper, 0.02 for k 0.08. k must be above zero.
    const float h = std::max(k - std::abs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

template <class Sdf>
void Icon(Texture& t, Sdf sdf) {
    Paint(t, kIcon, [&](vec2 p) { return vec4(1, 1, 1, Cover(sdf(p), kIcon)); });
}

void Play(Texture& t) {
    const RoundPolygon tri({{0.20f, 0.07f}, {0.94f, 0.5f}, {0.20f, 0.93f}}, 0.07f);
    Icon(t, tri);
}

void Replay(Texture& t) {
    // An arrow around a circle, counter-clockwise, its head at the top pointing left.
    const vec2 c{0.5f, 0.46f};
    const float r = 0.29f;
    const RoundPolygon head({{0.52f, c.y + r - 0.17f}, {0.52f, c.y + r + 0.17f}, {0.33f, c.y + r}},
                            0.02f);
    // The band covers 300 degrees, from 150 on round to the top, and the head points into the gap
    // that is left.
    Icon(t, [&](vec2 p) {
        return std::min(Sweep(p, c, r, kPi * 5 / 6, kPi * 5 / 2, 0.07f), head(p));
    });
}

void Home(Texture& t) {
    const RoundPolygon roof({{0.06f, 0.52f}, {0.94f, 0.52f}, {0.5f, 0.92f}}, 0.04f);
    Icon(t, [&](vec2 p) {
        const float top = std::min(roof(p), RoundBox(p, {0.75f, 0.77f}, {0.055f, 0.10f}, 0.015f));
        float body = RoundBox(p, {0.5f, 0.33f}, {0.28f, 0.23f}, 0.04f);
        // The walls stop 0.04 below the roof's base, at y 0.48, so a clear line parts the two.
        body = Minus(body, top - 0.04f);                                        // eaves line
        // The door reaches down to 0.04, past the walls' foot at 0.10, so it is open at the
        // bottom.
        body = Minus(body, RoundBox(p, {0.5f, 0.17f}, {0.08f, 0.13f}, 0.03f));  // door
        return std::min(top, body);
    });
}

void Settings(Texture& t) {
    const int teeth = 8;
    const RoundPolygon tooth({{0.28f, -0.085f}, {0.45f, -0.058f}, {0.45f, 0.058f}, {0.28f, 0.085f}},
                             0.02f);
    Icon(t, [&](vec2 p) {
        const vec2 d = p - vec2(0.5f);
        const float step = 2 * kPi / teeth;
        // Rounds the point's angle to the nearest tooth and turns it back by that much, so one
        // tooth on the +x axis serves for eight: 50 degrees rounds to 45 and is tested at 5.
        const float a = std::round(std::atan2(d.y, d.x) / step) * step;
        const vec2 q{d.x * std::cos(a) + d.y * std::sin(a), -d.x * std::sin(a) + d.y * std::cos(a)};
        const float gear = std::min(glm::length(d) - 0.32f, tooth(q));
        return Minus(gear, glm::length(d) - 0.13f);
    });
}

void Trophy(Texture& t) {
    Icon(t, [](vec2 p) {
        // The disc's lower half hangs below the box as the bowl; both reach 0.25 to each side, so
        // the walls run on without a step.
        float d = std::min(RoundBox(p, {0.5f, 0.76f}, {0.25f, 0.13f}, 0.02f),
                           Disc(p, {0.5f, 0.63f}, 0.25f));                               // cup
        // The handles are whole rings cut off at x 0.25 and 0.75, the cup's sides.
        d = std::min(d, std::max(Ring(p, {0.25f, 0.70f}, 0.11f, 0.035f), p.x - 0.25f));  // handles
        d = std::min(d, std::max(Ring(p, {0.75f, 0.70f}, 0.11f, 0.035f), 0.75f - p.x));
        d = std::min(d, RoundBox(p, {0.5f, 0.30f}, {0.05f, 0.10f}, 0.0f));   // stem
        d = std::min(d, RoundBox(p, {0.5f, 0.15f}, {0.21f, 0.06f}, 0.03f));  // base
        return d;
    });
}

void Medal(Texture& t) {
    const vec2 c{0.5f, 0.36f};
    const float r = 0.26f;
    const RoundPolygon left({{0.20f, 0.92f}, {0.40f, 0.92f}, {0.58f, 0.50f}, {0.42f, 0.50f}},
                            0.02f);
    const RoundPolygon right({{0.60f, 0.92f}, {0.80f, 0.92f}, {0.58f, 0.50f}, {0.42f, 0.50f}},
                             0.02f);
    const Star5 star(c, 0.14f, 0.06f, 0.01f);
    Icon(t, [&](vec2 p) {
        const float disc = Minus(Disc(p, c, r), star(p));
        // The ribbon ends behind the disc and is cut 0.04 wider than it, which leaves a clear rim.
        const float ribbon = Minus(std::min(left(p), right(p)), Disc(p, c, r + 0.04f));
        return std::min(disc, ribbon);
    });
}

void Share(Texture& t) {
    const vec2 a{0.70f, 0.78f}, b{0.28f, 0.50f}, c{0.70f, 0.22f};
    Icon(t, [&](vec2 p) {
        float d = std::min({Disc(p, a, 0.125f), Disc(p, b, 0.125f), Disc(p, c, 0.125f)});
        return std::min({d, Capsule(p, a, b, 0.035f), Capsule(p, b, c, 0.035f)});
    });
}

void Like(Texture& t) {
    // A thumbs-up: sleeve on the left, the fist with its curled fingers, the thumb raised.
    Icon(t, [](vec2 p) {
        const float sleeve = RoundBox(p, {0.20f, 0.32f}, {0.09f, 0.22f}, 0.035f);
        const float fist = RoundBox(p, {0.63f, 0.33f}, {0.27f, 0.23f}, 0.09f);
        const float thumb = Capsule(p, {0.47f, 0.50f}, {0.58f, 0.84f}, 0.075f);
        float hand = Blend(fist, thumb, 0.08f);
        // The grooves run to x 1.0, past the fist's edge at 0.90, so they open on the right and
        // part the fingers.
        for (float y : {0.215f, 0.33f, 0.445f})
            hand = Minus(hand, Capsule(p, {0.72f, y}, {1.0f, y}, 0.014f));
        return std::min(sleeve, hand);
    });
}

void Video(Texture& t) {
    const RoundPolygon lens({{0.72f, 0.44f}, {0.93f, 0.28f}, {0.93f, 0.72f}, {0.72f, 0.56f}},
                            0.03f);
    Icon(t, [&](vec2 p) {
        return std::min(RoundBox(p, {0.38f, 0.5f}, {0.30f, 0.24f}, 0.08f), lens(p));
    });
}

void Gift(Texture& t) {
    Icon(t, [](vec2 p) {
        float box = std::min(RoundBox(p, {0.5f, 0.60f}, {0.40f, 0.085f}, 0.03f),  // lid
                             RoundBox(p, {0.5f, 0.28f}, {0.34f, 0.21f}, 0.03f));  // box
        // Two slits through lid and box leave the ribbon standing as the white strip between them.
        for (float x : {0.43f, 0.57f})                                            // ribbon
            box = Minus(box, Capsule(p, {x, 0.0f}, {x, 0.70f}, 0.016f));
        // The bow: two loops rising from a knot on the lid.
        const float loops =
            std::min(std::abs(Capsule(p, {0.44f, 0.76f}, {0.31f, 0.82f}, 0.055f)) - 0.032f,
                     std::abs(Capsule(p, {0.56f, 0.76f}, {0.69f, 0.82f}, 0.055f)) - 0.032f);
        return std::min({box, loops, Disc(p, {0.5f, 0.74f}, 0.06f)});
    });
}

// The top tip reaches one radius up, but the lower tips only cos 36 = 0.809 of it down; half the
// difference, 0.0955, is how far the centre drops.
void StarIcon(Texture& t) {
    const float outer = 0.45f;
    // Lowered so that the points, not the centre, sit evenly in the square.
    const Star5 star({0.5f, 0.5f - 0.0955f * outer}, outer - 0.02f, 0.185f, 0.02f);
    Icon(t, star);
}

void Check(Texture& t) {
    Icon(t, [](vec2 p) {
        const vec2 knee{0.40f, 0.26f};
        return std::min(Capsule(p, {0.16f, 0.52f}, knee, 0.075f),
                        Capsule(p, knee, {0.86f, 0.76f}, 0.075f));
    });
}

void Warning(Texture& t) {
    const RoundPolygon tri({{0.05f, 0.14f}, {0.95f, 0.14f}, {0.5f, 0.95f}}, 0.08f);
    Icon(t, [&](vec2 p) {
        const float mark = std::min(Capsule(p, {0.5f, 0.66f}, {0.5f, 0.45f}, 0.055f),
                                    Disc(p, {0.5f, 0.29f}, 0.06f));
        return Minus(tri(p), mark);
    });
}

void Back(Texture& t) {
    Icon(t, [](vec2 p) {
        const vec2 tip{0.19f, 0.5f};
        return std::min({Capsule(p, tip, {0.82f, 0.5f}, 0.07f),
                         Capsule(p, tip, {0.47f, 0.78f}, 0.07f),
                         Capsule(p, tip, {0.47f, 0.22f}, 0.07f)});
    });
}

void Character(Texture& t) {
    // A cube in isometric view: a hexagon split into three faces, lit top to dim right.
    const vec2 c{0.5f, 0.5f};
    const float R = 0.44f;
    auto corner = [&](float degrees) {
        const float a = degrees * kPi / 180;
        return c + R * vec2(std::cos(a), std::sin(a));
    };
    const vec2 top = corner(90), ul = corner(150), ll = corner(210), bottom = corner(270),
               lr = corner(330), ur = corner(30);
    // Faces are built with radius round + seam and shrunk by seam when painted, so corners keep
    // radius 0.03 and neighbours stand 0.032, about 4 pixels, apart.
    const float seam = 0.016f, round = 0.03f;
    const RoundPolygon faces[3] = {{{top, ul, c, ur}, round + seam},
                                   {{ul, ll, bottom, c}, round + seam},
                                   {{c, bottom, lr, ur}, round + seam}};
    const float opacity[3] = {1.0f, 0.7f, 0.42f};
    Paint(t, kIcon, [&](vec2 p) {
        float a = 0;
        // Adding is enough because the gaps keep the soft edges of two faces out of the same
        // pixel.
        for (int i = 0; i < 3; ++i) a += opacity[i] * Cover(faces[i](p) + seam, kIcon);
        return vec4(1, 1, 1, a);
    });
}

void Leaderboard(Texture& t) {
    Icon(t, [](vec2 p) {
        // Second, first and third place, podium order.
        const float floor = 0.10f;
        const float tops[3] = {0.64f, 0.88f, 0.46f};
        float d = 1;
        for (int i = 0; i < 3; ++i) {
            // A top of 0.64 gives half 0.27 and a centre at 0.37, so the column stands from 0.10
            // to 0.64.
            const float half = (tops[i] - floor) / 2;
            d = std::min(d, RoundBox(p, {0.22f + 0.28f * i, floor + half}, {0.11f, half}, 0.04f));
        }
        return d;
    });
}

void Close(Texture& t) {
    Icon(t, [](vec2 p) {
        return std::min(Capsule(p, {0.2f, 0.2f}, {0.8f, 0.8f}, 0.075f),
                        Capsule(p, {0.2f, 0.8f}, {0.8f, 0.2f}, 0.075f));
    });
}

void Coins(Texture& t) {
    // Two coins, the front one rimmed and marked with a gem.
    const vec2 back{0.62f, 0.60f}, front{0.42f, 0.42f};
    const float backR = 0.30f, frontR = 0.33f;
    const RoundPolygon gem(
        {front + vec2(0, -0.15f), front + vec2(0.16f, 0.035f), front + vec2(0.09f, 0.12f),
         front + vec2(-0.09f, 0.12f), front + vec2(-0.16f, 0.035f)},
        0.015f);
    Icon(t, [&](vec2 p) {
        float behind = Minus(Disc(p, back, backR), Ring(p, back, backR - 0.065f, 0.018f));
        // Cut by the front coin grown by 0.04, the back one shows as a crescent with a clear line
        // between.
        behind = Minus(behind, Disc(p, front, frontR + 0.04f));
        float coin = Minus(Disc(p, front, frontR), Ring(p, front, frontR - 0.07f, 0.018f));
        coin = Minus(coin, gem(p));
        return std::min(behind, coin);
    });
}

void Lock(Texture& t) {
    Icon(t, [](vec2 p) {
        const vec2 c{0.5f, 0.62f};
        const float r = 0.19f, w = 0.065f;
        // A half ring above c.y and two straight legs below; at c.y both formulas agree, so the
        // arch has no step. The legs run down to 0.45, inside the body, whose top is at 0.58.
        const float shackle = p.y > c.y
                                  ? Ring(p, c, r, w)
                                  : std::max(std::abs(std::abs(p.x - c.x) - r) - w, 0.45f - p.y);
        const float body = RoundBox(p, {0.5f, 0.35f}, {0.32f, 0.23f}, 0.08f);
        const vec2 slot[4] = {{0.46f, 0.36f}, {0.54f, 0.36f}, {0.555f, 0.20f}, {0.445f, 0.20f}};
        const float keyhole = std::min(Disc(p, {0.5f, 0.38f}, 0.065f), Polygon(p, slot, 4) - 0.01f);
        return std::min(shackle, Minus(body, keyhole));
    });
}

void Info(Texture& t) {
    Icon(t, [](vec2 p) {
        // Dot and stem are joined first so that one cut takes both out of the disc.
        const float letter = std::min(Disc(p, {0.5f, 0.72f}, 0.065f),
                                      RoundBox(p, {0.5f, 0.41f}, {0.06f, 0.17f}, 0.025f));
        return Minus(Disc(p, vec2(0.5f), 0.45f), letter);
    });
}

}  // namespace

namespace Pictures {

namespace {

using Maker = void (*)(Texture&);
// `make` is null for an id without pixels. PictureStore builds file names from `name`, so no two
// entries may share one.
struct Entry {
    PictureId id;
    const char* name;
    Maker make;
};
// In PictureId's order, so an id indexes its entry.
constexpr Entry kPictures[] = {
    {PictureId::None, "none", nullptr},
    {PictureId::Round, "round", nullptr},
    {PictureId::Shadow, "shadow", Shadow},
    {PictureId::Circle, "circle", Circle},
    {PictureId::Ruby, "ruby", Ruby},
    {PictureId::Hand, "hand", Hand},
    {PictureId::SoundOn, "soundOn", [](Texture& t) { Sound(t, true); }},
    {PictureId::SoundOff, "soundOff", [](Texture& t) { Sound(t, false); }},
    {PictureId::Play, "play", Play},
    {PictureId::Replay, "replay", Replay},
    {PictureId::Home, "home", Home},
    {PictureId::Settings, "settings", Settings},
    {PictureId::Trophy, "trophy", Trophy},
    {PictureId::Medal, "medal", Medal},
    {PictureId::Share, "share", Share},
    {PictureId::Like, "like", Like},
    {PictureId::Video, "video", Video},
    {PictureId::Gift, "gift", Gift},
    {PictureId::Star, "star", StarIcon},
    {PictureId::Rate, "rate", StarIcon},
    {PictureId::Check, "check", Check},
    {PictureId::Warning, "warning", Warning},
    {PictureId::Back, "back", Back},
    {PictureId::Character, "character", Character},
    {PictureId::Leaderboard, "leaderboard", Leaderboard},
    {PictureId::Close, "close", Close},
    {PictureId::Coins, "coins", Coins},
    {PictureId::Lock, "lock", Lock},
    {PictureId::Info, "info", Info},
};
// An id added to PictureId without an entry here stops the build.
static_assert(std::size(kPictures) == static_cast<size_t>(PictureId::Count));

// Catches entries in the wrong order, which the count alone would let through.
constexpr bool InIdOrder() {
    for (size_t i = 0; i < std::size(kPictures); ++i)
        if (static_cast<size_t>(kPictures[i].id) != i) return false;
    return true;
}
static_assert(InIdOrder());

const Entry* Find(PictureId id) {
    const auto i = static_cast<size_t>(id);
    return i < std::size(kPictures) ? &kPictures[i] : nullptr;
}

}  // namespace

// False, with `out` untouched, for None, Round and ids out of range.
bool Make(PictureId id, Texture& out) {
    const Entry* e = Find(id);
    if (!e || !e->make) return false;
    e->make(out);
    return true;
}

const char* Version() {
    // A hash of this file and the headers it draws with, made when the build is configured.
    return "pictures " VEXLOR_PICTURES_KEY;
}

// Gives "?" rather than null for an id out of range, so callers can join the result to a string.
const char* Name(PictureId id) {
    const Entry* e = Find(id);
    return e ? e->name : "?";
}

}  // namespace Pictures

}  // namespace vx
