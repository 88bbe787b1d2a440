#include "sdl/UiShapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vx {

namespace {

constexpr int kMaxArcSegments = 24;
constexpr int kMaxOutline = 4 * (kMaxArcSegments + 1);

}  // namespace

void AddUiQuad(QuadBatch& batch, const RectFrame& f, glm::vec2 min, glm::vec2 max,
               const Color& color, glm::vec2 uvMin, glm::vec2 uvMax, float radius, glm::vec2 shift,
               QuadShape shape) {
    const glm::vec2 local[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    const glm::vec2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
    glm::vec2 screen[4];
    for (int i = 0; i < 4; ++i) screen[i] = f.ToScreen(local[i]) + shift;
    // Pixels per unit along the frame's axes, for the rounded corners' edge.
    const float sx = glm::length(glm::vec2(f.toScreen[0]));
    const float sy = glm::length(glm::vec2(f.toScreen[1]));
    const glm::vec2 halfPx = (max - min) * 0.5f * glm::vec2(sx, sy);
    uint8_t packed[4];
    QuadBatch::Pack(color, packed);
    const float r = std::min(radius * 0.5f * (sx + sy), std::min(halfPx.x, halfPx.y));
    QuadVertex v[4];
    const glm::vec2 sign[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = glm::vec3(screen[i], 0);
        v[i].uv = uv[i];
        std::copy(packed, packed + 4, v[i].color);
        v[i].local = sign[i] * halfPx;
        v[i].shape = glm::vec3(halfPx, std::max(0.0f, r));
    }
    batch.Add(v, shape);
}

// The disc picture drawn as a polygon and a ring around it rather than as its square. The
// picture (render/Pictures.h) is opaque out to 0.49 - 0.5/128 of its size and clear from
// 0.49 + 0.5/128, and the linear filter reaches one texel further either way; so inside the
// inner polygon the colour alone, on the flat program, gives the pixels the picture gives, and
// only the ring samples the picture: about a tenth of the square, where llvmpipe's fill goes.
void AddDisc(QuadBatch& batch, const RectFrame& f, GLuint texture, const Color& color) {
    constexpr int kSides = 16;
    static_assert(kSides % 2 == 0, "the fan takes two triangles a quad");
    constexpr float kInner = 0.49f - 1.5f / 128, kOuter = 0.49f + 1.5f / 128;
    const glm::vec2 size = f.max - f.min;
    // The corners' directions; the outer polygon's sides touch the outer circle.
    static const auto corners = [] {
        std::array<glm::vec2, kSides> c{};
        for (int i = 0; i < kSides; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kSides;
            c[i] = glm::vec2(std::cos(a), std::sin(a));
        }
        return c;
    }();
    const float grow = 1 / std::cos(3.14159265f / kSides);
    glm::vec2 inUv[kSides], outUv[kSides], in[kSides], out[kSides];
    for (int i = 0; i < kSides; ++i) {
        inUv[i] = glm::vec2(0.5f) + corners[i] * kInner;
        outUv[i] = glm::vec2(0.5f) + corners[i] * (kOuter * grow);
        in[i] = f.ToScreen(f.min + inUv[i] * size);
        out[i] = f.ToScreen(f.min + outUv[i] * size);
    }
    uint8_t packed[4];
    QuadBatch::Pack(color, packed);
    QuadVertex v[4];
    for (QuadVertex& q : v) {
        std::copy(packed, packed + 4, q.color);
        q.local = glm::vec2(0);
        q.shape = glm::vec3(0);
    }
    // The inside: a fan from the first corner, two triangles a quad.
    for (int i = 1; i + 1 < kSides; i += 2) {
        const int c[4] = {0, i, i + 1, i + 2};
        for (int j = 0; j < 4; ++j) {
            v[j].position = glm::vec3(in[c[j]], 0);
            v[j].uv = inUv[c[j]];
        }
        batch.Add(v, QuadShape::Flat);
    }
    // The ring, textured.
    batch.SetTexture(texture);
    for (int i = 0; i < kSides; ++i) {
        const int next = (i + 1) % kSides;
        const glm::vec2* pos[4] = {&in[i], &out[i], &out[next], &in[next]};
        const glm::vec2* uv[4] = {&inUv[i], &outUv[i], &outUv[next], &inUv[next]};
        for (int j = 0; j < 4; ++j) {
            v[j].position = glm::vec3(*pos[j], 0);
            v[j].uv = *uv[j];
        }
        batch.Add(v, QuadShape::Textured);
    }
}

// A rounded box centred on the frame, `half` and `radius` in pixels along the frame's axes,
// drawn as triangles with the flat program: the inside in the colour and a band `edge` pixels
// wide across the outline whose alpha falls to 0, which is what a signed-distance edge gives,
// without working out a distance per pixel.
bool AddRoundedBox(QuadBatch& batch, const RectFrame& f, glm::vec2 half, float radius, float edge,
                   const Color& color) {
    const float sx = glm::length(glm::vec2(f.toScreen[0]));
    const float sy = glm::length(glm::vec2(f.toScreen[1]));
    if (sx <= 0 || sy <= 0 || half.x <= 0 || half.y <= 0) return false;
    const glm::vec2 centre = f.ScreenCenter();
    const glm::vec2 ax = glm::vec2(f.toScreen[0]) / sx, ay = glm::vec2(f.toScreen[1]) / sy;
    const float e = edge * 0.5f;
    // Arc segments per corner: the chord strays at most a fifth of a pixel from the arc.
    const float outer = radius + e;
    int k = 1;
    if (outer > 0.2f)
        k = std::clamp(static_cast<int>(std::ceil(1.5708f / (2 * std::acos(1 - 0.2f / outer)))), 1,
                       kMaxArcSegments);
    // Where two corners meet without a straight side between them, the second one's first
    // vertex would repeat the first one's last.
    const bool joinX = half.x - radius < 1e-3f, joinY = half.y - radius < 1e-3f;
    glm::vec2 in[kMaxOutline], out[kMaxOutline];
    int n = 0;
    const glm::vec2 quadrant[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int c = 0; c < 4; ++c) {
        // Corners counter-clockwise from the top right; top and bottom sides join along y.
        const bool skipFirst = c > 0 && ((c % 2 == 1) ? joinX : joinY);
        const bool skipLast = c == 3 && joinY;
        for (int j = skipFirst ? 1 : 0; j <= k - (skipLast ? 1 : 0); ++j) {
            const float a = (c + static_cast<float>(j) / k) * 1.5708f;
            const glm::vec2 dir(std::cos(a), std::sin(a));
            const glm::vec2 inner = glm::max(half - glm::vec2(e), glm::vec2(0));
            const float rIn = std::max(radius - e, 0.0f);
            const glm::vec2 cIn = glm::max(inner - glm::vec2(rIn), glm::vec2(0)) * quadrant[c];
            const glm::vec2 cOut = glm::max(half - glm::vec2(radius), glm::vec2(0)) * quadrant[c];
            const glm::vec2 pIn = cIn + dir * rIn, pOut = cOut + dir * (radius + e);
            in[n] = centre + ax * pIn.x + ay * pIn.y;
            out[n] = centre + ax * pOut.x + ay * pOut.y;
            ++n;
        }
    }
    uint8_t solid[4], clear[4];
    QuadBatch::Pack(color, solid);
    QuadBatch::Pack(Color(color.r, color.g, color.b, 0), clear);
    QuadVertex v[4];
    for (QuadVertex& q : v) {
        q.uv = glm::vec2(0);
        q.local = glm::vec2(0);
        q.shape = glm::vec3(0);
        std::copy(solid, solid + 4, q.color);
    }
    // The inside as a fan from the centre, two triangles a quad.
    for (int i = 0; i < n; i += 2) {
        v[0].position = glm::vec3(centre, 0);
        v[1].position = glm::vec3(in[i], 0);
        v[2].position = glm::vec3(in[(i + 1) % n], 0);
        v[3].position = glm::vec3(in[(i + 2) % n], 0);
        batch.Add(v, QuadShape::Flat);
    }
    // The edge band, a quad per outline segment.
    std::copy(clear, clear + 4, v[1].color);
    std::copy(clear, clear + 4, v[2].color);
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        v[0].position = glm::vec3(in[i], 0);
        v[1].position = glm::vec3(out[i], 0);
        v[2].position = glm::vec3(out[next], 0);
        v[3].position = glm::vec3(in[next], 0);
        batch.Add(v, QuadShape::Flat);
    }
    return true;
}

}  // namespace vx
