/*
 * Paints small RGBA pictures from formulas, choosing the painter by name. A shade function is
 * evaluated at every pixel centre: most shades combine signed distances (negative inside a shape),
 * turn them into coverage with a one-pixel soft edge and blend colours by alpha. The pixel loop
 * then writes the result as bytes, bottom row first, and raises the texture's version. Nothing is
 * kept between calls, so each successful call paints the whole picture again.
 */
#include "sdl/Pictures.h"

#include <algorithm>
#include <cmath>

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
    // The radius is taken out of the half size and added back as rounding, so `half` is the outer
    // extent and must be at least `r`: the hand's palm, 0.21 with radius 0.09, has a core of 0.12.
    const vec2 q = glm::abs(p - centre) - half + vec2(r);
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Capsule(vec2 p, vec2 a, vec2 b, float r) {
    const vec2 pa = p - a, ba = b - a;
    // Clamping keeps the nearest point on the segment, which makes the ends round. `a` and `b`
    // must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// A convex polygon given counter-clockwise.
float Convex(vec2 p, const vec2* v, int n) {
    float d = -1e9f;
    for (int i = 0; i < n; ++i) {
        const vec2 e = v[(i + 1) % n] - v[i];
        // This points outward only for counter-clockwise corners, and a repeated corner would give
        // a zero vector to normalize.
        const vec2 outward = glm::normalize(vec2(e.y, -e.x));
        d = std::max(d, glm::dot(p - v[i], outward));
    }
    return d;
}

// Ring section: distance to a circle of radius r around c, kept to the right half-plane.
float Arc(vec2 p, vec2 c, float r, float width) {
    const vec2 d = p - c;
    // `width` is half the band's thickness: radius 0.16 with 0.035 covers 0.125 to 0.195.
    float ring = std::abs(glm::length(d) - r) - width;
    const float side = -(d.x - std::abs(d.y) * 0.6f);  // a wedge opening to +x
    return std::max(ring, side);
}

// Coverage of a signed distance for a picture of `size` pixels (one pixel of soft edge).
float Cover(float d, int size) {
    // At 128 pixels a distance of 0 gives 0.5, -1/256 gives 1 and +1/256 gives 0.
    return std::clamp(0.5f - d * size, 0.0f, 1.0f);
}

// Source-over blending with colours not premultiplied by alpha, hence the division by the
// resulting alpha and the early return when that is zero.
vec4 Over(vec4 dst, vec4 src) {
    const float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return vec4(glm::vec3(src), 0);
    const glm::vec3 rgb = (glm::vec3(src) * src.a + glm::vec3(dst) * dst.a * (1 - src.a)) / a;
    return vec4(rgb, a);
}

template <class Shade>
void Paint(Texture& out, int size, Shade shade) {
    out.width = out.height = size;
    out.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const vec2 p{(x + 0.5f) / size, (y + 0.5f) / size};
            // The clamp keeps the rounded value within 0 to 255, so the cast to a byte cannot
            // wrap.
            const vec4 c = glm::clamp(shade(p), vec4(0), vec4(1));
            uint8_t* px = &out.rgba[(static_cast<size_t>(y) * size + x) * 4];
            for (int k = 0; k < 4; ++k) px[k] = static_cast<uint8_t>(std::lround(c[k] * 255));
        }
    // The renderer uploads a raw image again when its version changes.
    ++out.version;
}

void Shadow(Texture& t) {
    Paint(t, 64, [](vec2 p) {
        const float r = glm::length(p - vec2(0.5f)) * 2;
        // The radius is 1 at the middle of each side and larger in the corners, where this stays
        // 0. Squaring it below lets the alpha reach the rim without a visible edge; halfway out it
        // is 0.75 squared, about 0.56.
        const float k = std::max(0.0f, 1 - r * r);
        return vec4(0, 0, 0, k * k);
    });
}

void Circle(Texture& t) {
    const int n = 128;
    // Radius 0.49 leaves 1.28 pixels to the border, room for the soft edge.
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
        // On a shared edge the distance is 0, and the half pixel lifts coverage from 0.5 to 1 for
        // both neighbours; the later facet wins the overlap.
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
        const float outline = 0.035f;
        // The parts are joined before the outline is added, so ink surrounds the whole hand and
        // not each finger. It is about 4.5 pixels wide.
        const vec4 ink{0.15f, 0.15f, 0.2f, Cover(d - outline, n)};
        return Over(ink, vec4(1, 1, 1, Cover(d, n)));
    });
}

float Speaker(vec2 p) {
    const vec2 cone[4] = {{0.18f, 0.38f}, {0.50f, 0.16f}, {0.50f, 0.84f}, {0.18f, 0.62f}};
    return std::min(RoundBox(p, {0.20f, 0.5f}, {0.09f, 0.13f}, 0.02f), Convex(p, cone, 4));
}

void Sound(Texture& t, bool on) {
    const int n = 128;
    Paint(t, n, [on](vec2 p) {
        float d = Speaker(p);
        if (on) {
            // Both waves are centred on the cone's wide edge at x = 0.50.
            d = std::min(d, Arc(p, {0.50f, 0.5f}, 0.16f, 0.035f));
            d = std::min(d, Arc(p, {0.50f, 0.5f}, 0.30f, 0.035f));
        } else {
            d = std::min(d, Capsule(p, {0.62f, 0.36f}, {0.88f, 0.64f}, 0.04f));
            d = std::min(d, Capsule(p, {0.62f, 0.64f}, {0.88f, 0.36f}, 0.04f));
        }
        return vec4(1, 1, 1, Cover(d, n));
    });
}

}  // namespace

namespace Pictures {

// Names match exactly, case included; for an unknown one `out` is left untouched.
bool Make(std::string_view name, Texture& out) {
    if (name == "shadow")
        Shadow(out);
    else if (name == "circle")
        Circle(out);
    else if (name == "ruby")
        Ruby(out);
    else if (name == "hand")
        Hand(out);
    else if (name == "soundOn")
        Sound(out, true);
    else if (name == "soundOff")
        Sound(out, false);
    else
        return false;
    return true;
}

}  // namespace Pictures

}  // namespace vx
