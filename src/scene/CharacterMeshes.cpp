/*
 * Builds each character's mesh from coloured primitives and hands it out by index. Every look is a
 * function that adds parts to the builder it is given, and a table pairs that function with its
 * name. Make runs one entry on a fresh builder and returns the finished mesh, while Later wraps
 * the same call in a callback so the work waits until the mesh is needed. Looks lay down a body
 * first and then details in layers of growing height, because surfaces of different colours at one
 * depth would flicker. The shapes come from fixed numbers with no random source, so an index gives
 * the same look each time.
 */
#include "scene/CharacterMeshes.h"

#include <array>
#include <cmath>
#include <string>

#include "scene/MeshBuilder.h"

using vx::Color;
using Shape = MeshBuilder::Shape;

namespace {

using B = MeshBuilder;
// References rather than copies, so that taking an address, as in &kFront, gives the builder's own
// face and can sit in one list with &B::kBottom.
const B::Face& kFront = B::kFront;
const B::Face& kBack = B::kBack;
const B::Face& kLeft = B::kLeft;
const B::Face& kRight = B::kRight;
const B::Face& kTop = B::kTop;

const Color kInk{0.08f, 0.08f, 0.11f, 1};
const Color kWhite{0.98f, 0.98f, 0.97f, 1};
const Color kBlush{1, 0.55f, 0.62f, 1};
const Color kGold{1, 0.76f, 0.18f, 1};

// Thin details on a face stand out by this much; what lies on them by a little more.
constexpr float kFlat = 0.025f;
// The 0.02 between the two heights keeps a detail clear of the one it lies on. A third layer, such
// as a pupil on an eye, adds another 0.01 to this.
constexpr float kOver = 0.045f;

// An eye: a dark box with a glint in its upper right corner, so the look has a sparkle.
void Eye(B& b, glm::vec2 at, glm::vec2 size, const Color& color = kInk, float half = 0.5f,
         const B::Face& face = kFront) {
    // half is the distance from the origin to the surface the eye sits on. A body whose front is
    // not at 0.5 has to pass its own value, or the eye floats in front of it or sinks in.
    b.Decal(Shape::Box, face, at, size, kFlat, color, 0, half);
    // The glint reaches 0.2 + 0.19 = 0.39 of the width and 0.22 + 0.19 = 0.41 of the height from
    // the centre, so it stays inside the dark box, which ends at 0.5. The shift is not mirrored:
    // both eyes shine on the same side, as under one light.
    b.Decal(Shape::Box, face, at + size * glm::vec2(0.2f, 0.22f), size * 0.38f, kOver, kWhite, 0,
            half);
}

// x is the distance of each cheek from the middle line; the loop mirrors it. As with Eye, half
// must match the depth of the body's front.
void Cheeks(B& b, float x, float y, const Color& color = kBlush, float half = 0.5f) {
    for (float s : {-1.0f, 1.0f})
        b.Decal(Shape::Box, kFront, {s * x, y}, {0.13f, 0.06f}, kFlat, color, 0, half);
}

// A smile of three pieces: a flat middle and two corners turned up.
void Smile(B& b, glm::vec2 at, float width, const Color& color = kInk, float half = 0.5f) {
    // For a width of 0.16 the middle is 0.08 long and the corners, 0.048 long, sit 0.0576 to each
    // side and 0.027 higher, tilted 30 degrees so the outer ends rise. The corners overlap the
    // middle, which closes the joints; sharing one colour and height, the overlap does not show.
    const float t = 0.045f;
    b.Decal(Shape::Box, kFront, at, {width * 0.5f, t}, kFlat, color, 0, half);
    for (float s : {-1.0f, 1.0f})
        b.Decal(Shape::Box, kFront, at + glm::vec2(s * width * 0.36f, t * 0.6f), {width * 0.3f, t},
                kFlat, color, s * 30, half);
}

// ---- the looks -------------------------------------------------------------------------------

void Cube(B& b) {
    // Exactly the unit cube, with no details; the other looks are sized against it.
    b.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.97f, 0.95f, 0.89f, 1});
}

// A white cube with dark details. The 90 degree turn about x lays the ear cylinders' axis along z,
// so their round ends face the viewer and 0.14 becomes the ear's depth.
void Panda(B& b) {
    b.Box(glm::vec3(-0.5f), glm::vec3(0.5f), kWhite);
    const Color black{0.1f, 0.1f, 0.13f, 1};
    for (float s : {-1.0f, 1.0f}) {
        // Round ears half above the head, the patches leaning outwards, the eyes inside them.
        b.Cylinder(B::At({s * 0.32f, 0.5f, 0.05f}, {0.3f, 0.14f, 0.3f}, {90, 0, 0}), 10, black);
        b.Decal(Shape::Box, kFront, {s * 0.21f, 0.06f}, {0.24f, 0.19f}, kFlat, black, s * -28);
        b.Decal(Shape::Box, kFront, {s * 0.19f, 0.08f}, {0.08f, 0.08f}, kOver, kWhite);
        // Third layer: patch at 0.025, white at 0.045, pupil at 0.055. Its centre is 0.01 nearer
        // the middle than the white's, so the eyes look slightly inwards.
        b.Decal(Shape::Box, kFront, {s * 0.18f, 0.08f}, {0.04f, 0.04f}, kOver + 0.01f, black);
    }
    b.Decal(Shape::Box, kFront, {0, -0.1f}, {0.13f, 0.08f}, kFlat, black);
    // This stroke runs from -0.14, the lower edge of the nose, to -0.22, the centre line of the
    // smile, and so joins the two. Moving one of the three means moving the others.
    b.Decal(Shape::Box, kFront, {0, -0.18f}, {0.03f, 0.08f}, kFlat, black);
    Smile(b, {0, -0.22f}, 0.16f);
    Cheeks(b, 0.33f, -0.14f);
}

// Side parts are cylinders turned 90 degrees about z, so their axis points along x. The orange
// bolt spans 0.49 to 0.57 and the dark cap 0.56 to 0.6; each starts 0.01 inside the part beneath
// it, which leaves no gap.
void Robot(B& b) {
    const Color steel{0.66f, 0.72f, 0.8f, 1}, dark{0.12f, 0.15f, 0.23f, 1};
    const Color glow{0.3f, 0.95f, 1, 1}, orange{1, 0.55f, 0.15f, 1}, red{0.95f, 0.2f, 0.2f, 1};
    b.Box(glm::vec3(-0.5f), glm::vec3(0.5f), steel);
    b.Decal(Shape::Box, kFront, {0, 0.14f}, {0.76f, 0.34f}, kFlat, dark);
    for (float s : {-1.0f, 1.0f}) {
        b.Decal(Shape::Box, kFront, {s * 0.17f, 0.14f}, {0.15f, 0.12f}, kOver, glow);
        // Bolts for ears.
        b.Cylinder(B::At({s * 0.53f, 0.05f, 0}, {0.24f, 0.08f, 0.24f}, {0, 0, 90}), 8, orange);
        b.Cylinder(B::At({s * 0.58f, 0.05f, 0}, {0.12f, 0.04f, 0.12f}, {0, 0, 90}), 8, dark);
        for (float t : {-1.0f, 1.0f})
            b.Decal(Shape::Box, kFront, {s * 0.42f, t * 0.42f}, {0.05f, 0.05f}, kFlat, dark);
    }
    // A grille for a mouth.
    b.Decal(Shape::Box, kFront, {0, -0.24f}, {0.46f, 0.16f}, kFlat, dark);
    // Bars at -0.15, -0.05, 0.05 and 0.15, each 0.05 wide, leave equal dark gaps between them and
    // stay within the plate's 0.23 on either side.
    for (int i = 0; i < 4; ++i)
        b.Decal(Shape::Box, kFront, {-0.15f + 0.1f * i, -0.24f}, {0.05f, 0.11f}, kOver, steel);
    // The rod runs from the top of the head at 0.5 up to 0.62, which is the centre of the red
    // ball, so the ball hides its end.
    b.Cylinder(B::At({0, 0.56f, 0}, {0.06f, 0.12f, 0.06f}), 6, dark);
    b.Ball(B::At({0, 0.62f, 0}, glm::vec3(0.12f)), 4, 8, red);
    b.Decal(Shape::Box, kTop, {0, -0.1f}, {0.7f, 0.06f}, kFlat, dark);
}

// Opposite faces add up to seven as on a real die: front 1 and back 6, top 2 and bottom 5, right 3
// and left 4. Changing one face's pips means changing its opposite too.
void Dice(B& b) {
    b.Box(glm::vec3(-0.5f), glm::vec3(0.5f), {0.99f, 0.98f, 0.96f, 1});
    const Color pip{0.12f, 0.12f, 0.18f, 1}, red{0.9f, 0.12f, 0.2f, 1};
    const auto pips = [&](const B::Face& f, std::initializer_list<glm::vec2> at, float size,
                          const Color& c) {
        // Positions are given on a grid of -1, 0 and 1 and scaled here. A corner pip of size 0.17
        // ends at 0.28 + 0.085 = 0.365, well inside the face, and neighbours stay 0.11 apart.
        for (glm::vec2 p : at) b.Decal(Shape::Cylinder, f, p * 0.28f, glm::vec2(size), 0.02f, c);
    };
    pips(kFront, {{0, 0}}, 0.3f, red);
    pips(kTop, {{-1, -1}, {1, 1}}, 0.17f, pip);
    pips(kRight, {{-1, -1}, {0, 0}, {1, 1}}, 0.17f, pip);
    pips(kLeft, {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}}, 0.17f, pip);
    pips(B::kBottom, {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}, {0, 0}}, 0.17f, pip);
    pips(kBack, {{-1, -1}, {-1, 0}, {-1, 1}, {1, -1}, {1, 0}, {1, 1}}, 0.17f, pip);
}

// The ears are frustums whose top is scaled to zero, which makes them points. The dark inner ear
// is smaller and set 0.03 further forward than the fur at its base, so it shows from the front.
void Fox(B& b) {
    const Color fur{0.96f, 0.45f, 0.12f, 1}, dark{0.3f, 0.12f, 0.06f, 1};
    b.Box(glm::vec3(-0.5f), glm::vec3(0.5f), fur);
    for (float s : {-1.0f, 1.0f}) {
        b.Frustum(B::At({s * 0.28f, 0.59f, 0.08f}, {0.34f, 0.18f, 0.2f}), {0, 0}, fur);
        b.Frustum(B::At({s * 0.28f, 0.57f, -0.03f}, {0.18f, 0.12f, 0.04f}), {0, 0}, dark);
        // White cheeks rising at the sides of the mask.
        b.Decal(Shape::Wedge, kFront, {s * 0.33f, -0.1f}, {0.34f, 0.2f}, kFlat, kWhite);
        Eye(b, {s * 0.2f, 0.1f}, {0.09f, 0.12f});
    }
    // The white mask is made of touching pieces at one height: this band covers -0.5 to -0.2, the
    // cheek wedges stand on its upper edge, and the next box bridges them under the nose.
    b.Decal(Shape::Box, kFront, {0, -0.35f}, {1.0f, 0.3f}, kFlat, kWhite);
    b.Decal(Shape::Box, kFront, {0, -0.16f}, {0.3f, 0.1f}, kFlat, kWhite);
    // Turned 180 degrees to stand upside down, and raised to kOver because its lower part lies on
    // the white bridge.
    b.Decal(Shape::Wedge, kFront, {0, -0.1f}, {0.14f, 0.09f}, kOver, kInk, 180);
    Smile(b, {0, -0.2f}, 0.14f);
    b.Decal(Shape::Box, kBack, {0, -0.25f}, {0.3f, 0.3f}, kFlat, kWhite);
}

// The stripes stand out by just 0.012, less than kFlat, so the eyes, cheeks and mouth laid over
// them on the front stay visible. Each stripe's pieces are 0.34 high at steps of 0.33: they
// overlap by 0.01 and together run from -0.5 to 0.5, the middle one shifted sideways by 0.03.
void Watermelon(B& b) {
    const Color rind{0.22f, 0.62f, 0.26f, 1}, stripe{0.07f, 0.33f, 0.12f, 1};
    const Color flesh{0.96f, 0.26f, 0.32f, 1}, pale{0.9f, 0.96f, 0.75f, 1};
    b.Box(glm::vec3(-0.5f), glm::vec3(0.5f), rind);
    for (const B::Face* f : {&kFront, &kBack, &kLeft, &kRight})
        for (float u : {-0.3f, 0.0f, 0.3f}) {
            // Stripes that wave: three offset pieces each.
            for (int k = 0; k < 3; ++k)
                b.Decal(Shape::Box, *f, {u + (k == 1 ? 0.03f : 0), -0.33f + 0.33f * k},
                        {0.09f, 0.34f}, 0.012f, stripe);
        }
    // The cut top is a stack: rind, pale at 0.015, flesh at 0.03, seeds at 0.045. The flesh is
    // 0.12 smaller than the pale square, which leaves a rim 0.06 wide.
    b.Decal(Shape::Box, kTop, {0, 0}, {0.92f, 0.92f}, 0.015f, pale);
    b.Decal(Shape::Box, kTop, {0, 0}, {0.8f, 0.8f}, 0.03f, flesh);
    const glm::vec2 seeds[] = {{-0.2f, 0.2f},  {0.05f, 0.25f}, {0.25f, 0.1f},   {-0.25f, -0.1f},
                               {0.0f, -0.02f}, {0.2f, -0.22f}, {-0.05f, -0.25f}};
    // Each seed's angle follows from its place: x = -0.2 turns it by -18 degrees and x = 0.25 by
    // 22.5, so they do not lie in parallel.
    for (glm::vec2 s : seeds) b.Decal(Shape::Box, kTop, s, {0.05f, 0.08f}, 0.045f, kInk, s.x * 90);
    Eye(b, {-0.18f, 0.08f}, {0.09f, 0.11f});
    Eye(b, {0.18f, 0.08f}, {0.09f, 0.11f});
    Smile(b, {0, -0.08f}, 0.16f);
    Cheeks(b, 0.3f, -0.04f, {1, 0.5f, 0.55f, 1});
}

// The body stops at 0.34 and a frustum carries on to 0.46, narrowing to 0.78 for a rounded
// shoulder. The ridges end at 0.33, just below that slope, where an upright decal would stick out.
// At 0.01 they are lower than the face, which covers them.
void Pumpkin(B& b) {
    const Color skin{1, 0.55f, 0.1f, 1}, ridge{0.86f, 0.38f, 0.05f, 1};
    const Color stem{0.38f, 0.52f, 0.16f, 1}, glow{1, 0.86f, 0.3f, 1};
    b.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.34f, 0.5f}, skin);
    b.Frustum(B::At({0, 0.4f, 0}, {1, 0.12f, 1}), {0.78f, 0.78f}, skin);
    for (const B::Face* f : {&kFront, &kBack, &kLeft, &kRight})
        for (float u : {-0.42f, -0.14f, 0.14f, 0.42f})
            b.Decal(Shape::Box, *f, {u, -0.08f}, {0.05f, 0.82f}, 0.01f, ridge);
    // The stem begins at about 0.42, inside the shoulder, so its 8 degree lean opens no gap at the
    // foot.
    b.Cylinder(B::At({0, 0.52f, 0}, {0.14f, 0.2f, 0.14f}, {0, 0, 8}), 6, stem);
    b.Cuboid(B::At({0.12f, 0.5f, 0.05f}, {0.22f, 0.03f, 0.12f}, {0, 20, -15}), stem);
    for (float s : {-1.0f, 1.0f})
        b.Decal(Shape::Wedge, kFront, {s * 0.2f, 0.08f}, {0.2f, 0.16f}, kFlat, glow);
    b.Decal(Shape::Wedge, kFront, {0, -0.04f}, {0.1f, 0.08f}, kFlat, glow);
    // A grin with two teeth left standing.
    b.Decal(Shape::Box, kFront, {0, -0.22f}, {0.52f, 0.12f}, kFlat, glow);
    // The teeth are patches of skin colour over the glowing mouth. Their upper edge, -0.16, is
    // also the mouth's, so they read as hanging from it.
    for (float s : {-1.0f, 1.0f})
        b.Decal(Shape::Box, kFront, {s * 0.1f, -0.19f}, {0.07f, 0.06f}, kOver, skin);
    for (float s : {-1.0f, 1.0f})
        b.Decal(Shape::Wedge, kFront, {s * 0.3f, -0.16f}, {0.12f, 0.12f}, kFlat, glow, s * 35);
}

// The cabinet is shallower than the unit cube, with its front at 0.42. Decals on it pass half,
// without which they would hover 0.08 in front of the wood.
void Tv(B& b) {
    const Color wood{0.58f, 0.34f, 0.18f, 1}, bezel{0.2f, 0.2f, 0.23f, 1};
    const Color glass{0.45f, 0.85f, 0.8f, 1}, knob{0.9f, 0.88f, 0.8f, 1};
    b.Box({-0.5f, -0.4f, -0.42f}, {0.5f, 0.3f, 0.42f}, wood);
    for (float s : {-1.0f, 1.0f}) {
        b.Box({s * 0.36f - 0.05f, -0.5f, -0.1f}, {s * 0.36f + 0.05f, -0.4f, 0.1f}, bezel);
        // The rod is 0.3 long and leans 30 degrees outwards, so its upper end lies at about 0.13 +
        // 0.075 = 0.205 across and 0.43 + 0.13 = 0.56 up. The ball is placed there; a change of
        // angle or length has to move it too.
        b.Cuboid(B::At({s * 0.13f, 0.43f, 0}, {0.025f, 0.3f, 0.025f}, {0, 0, -s * 30}), bezel);
        b.Ball(B::At({s * 0.21f, 0.56f, 0}, glm::vec3(0.07f)), 3, 6, bezel);
    }
    b.Box({-0.12f, 0.3f, -0.1f}, {0.12f, 0.34f, 0.1f}, bezel);
    const float half = 0.42f;
    b.Decal(Shape::Box, kFront, {-0.12f, -0.05f}, {0.64f, 0.56f}, kFlat, bezel, 0, half);
    b.Decal(Shape::Box, kFront, {-0.12f, -0.05f}, {0.56f, 0.48f}, kOver, glass, 0, half);
    // A face on the screen.
    for (float s : {-1.0f, 1.0f})
        b.Decal(Shape::Box, kFront, {-0.12f + s * 0.12f, 0.02f}, {0.07f, 0.1f}, kOver + 0.01f, kInk,
                0, half);
    // Smile has a fixed height of kFlat, so the surface it sits on is moved forward instead: 0.42
    // + 0.045 - 0.025 + 0.01 = 0.45. Adding kFlat puts its front at 0.475, level with the eyes and
    // clear of the glass.
    Smile(b, {-0.12f, -0.13f}, 0.16f, kInk, half + kOver - kFlat + 0.01f);
    b.Decal(Shape::Cylinder, kFront, {0.33f, 0.1f}, {0.13f, 0.13f}, 0.05f, knob, 0, half);
    b.Decal(Shape::Cylinder, kFront, {0.33f, -0.1f}, {0.13f, 0.13f}, 0.05f, knob, 0, half);
    for (int i = 0; i < 3; ++i)
        b.Decal(Shape::Box, kFront, {0.33f, -0.25f - 0.045f * i}, {0.12f, 0.02f}, kFlat, bezel, 0,
                half);
}

void Ninja(B& b) {
    const Color suit{0.14f, 0.14f, 0.19f, 1}, skin{0.98f, 0.8f, 0.64f, 1};
    const Color band{0.9f, 0.14f, 0.18f, 1}, plate{0.75f, 0.78f, 0.82f, 1};
    b.Box(glm::vec3(-0.5f), glm::vec3(0.5f), suit);
    b.Decal(Shape::Box, kFront, {0, 0.07f}, {1.0f, 0.24f}, kFlat, skin);
    for (float s : {-1.0f, 1.0f}) {
        b.Decal(Shape::Box, kFront, {s * 0.2f, 0.06f}, {0.14f, 0.07f}, kOver, kInk, s * 10);
        b.Decal(Shape::Box, kFront, {s * 0.17f, 0.07f}, {0.04f, 0.03f}, kOver + 0.01f, kWhite);
        // Headband tails flying from the knot at the back.
        b.Cuboid(B::At({s * 0.1f, 0.24f, 0.58f}, {0.08f, 0.04f, 0.18f}, {25, s * 25, 0}), band);
    }
    b.Box({-0.52f, 0.26f, -0.52f}, {0.52f, 0.38f, 0.52f}, band);
    b.Box({-0.1f, 0.27f, -0.545f}, {0.1f, 0.37f, -0.52f}, plate);
    b.Box({-0.08f, 0.24f, 0.5f}, {0.08f, 0.38f, 0.56f}, band);
}

// The eyes rise above the body and are stacked as boxes along -z, each starting where the last one
// ends: green to -0.5, white to -0.525, dark to -0.545, glint to -0.555. Moving one layer in depth
// means moving those in front of it.
void Frog(B& b) {
    const Color green{0.38f, 0.78f, 0.26f, 1}, belly{0.78f, 0.94f, 0.5f, 1};
    const Color mouth{0.5f, 0.1f, 0.16f, 1};
    b.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.34f, 0.5f}, green);
    for (float s : {-1.0f, 1.0f}) {
        b.Box({s * 0.27f - 0.17f, 0.2f, -0.5f}, {s * 0.27f + 0.17f, 0.6f, -0.12f}, green);
        b.Box({s * 0.27f - 0.13f, 0.26f, -0.525f}, {s * 0.27f + 0.13f, 0.54f, -0.5f}, kWhite);
        b.Box({s * 0.27f - 0.06f, 0.3f, -0.545f}, {s * 0.27f + 0.06f, 0.46f, -0.525f}, kInk);
        b.Box({s * 0.27f + 0.01f, 0.39f, -0.555f}, {s * 0.27f + 0.04f, 0.43f, -0.545f}, kWhite);
        b.Box({s * 0.34f - 0.1f, -0.5f, -0.56f}, {s * 0.34f + 0.1f, -0.44f, -0.4f}, green);
    }
    b.Decal(Shape::Box, kFront, {0, -0.32f}, {0.64f, 0.34f}, kFlat, belly);
    b.Decal(Shape::Box, kFront, {0, -0.02f}, {0.5f, 0.05f}, kFlat, mouth);
    // The corners repeat the trick of Smile by hand, for a wider mouth in its own colour: they
    // overlap the ends of the bar and tilt up by 25 degrees.
    for (float s : {-1.0f, 1.0f})
        b.Decal(Shape::Box, kFront, {s * 0.27f, 0.0f}, {0.1f, 0.05f}, kFlat, mouth, s * 25);
    Cheeks(b, 0.36f, -0.1f);
}

// The two white discs reach 0.17 + 0.21 = 0.38 to each side, the same as the belly box, and share
// its height and colour, so the three merge into one face with a notch between the eyes. The wings
// are tilted so that their lower ends flare outwards.
void Penguin(B& b) {
    const Color coat{0.12f, 0.15f, 0.25f, 1}, beak{1, 0.62f, 0.1f, 1};
    b.Box(glm::vec3(-0.5f), glm::vec3(0.5f), coat);
    b.Decal(Shape::Box, kFront, {0, -0.18f}, {0.76f, 0.64f}, kFlat, kWhite);
    for (float s : {-1.0f, 1.0f}) {
        b.Decal(Shape::Cylinder, kFront, {s * 0.17f, 0.12f}, {0.42f, 0.42f}, kFlat, kWhite);
        Eye(b, {s * 0.16f, 0.14f}, {0.08f, 0.11f});
        b.Cuboid(B::At({s * 0.54f, -0.1f, 0}, {0.08f, 0.5f, 0.36f}, {0, 0, s * 15}), coat);
        b.Box({s * 0.2f - 0.12f, -0.5f, -0.6f}, {s * 0.2f + 0.12f, -0.44f, -0.3f}, beak);
    }
    // The height of 0.16, far above kFlat, makes the pyramid a beak that juts out of the face.
    b.Decal(Shape::Pyramid, kFront, {0, 0.0f}, {0.16f, 0.12f}, 0.16f, beak);
    Cheeks(b, 0.3f, 0.0f);
}

// The parts are nested by depth so that none share a front: body 0.46, lid 0.47, plank over the
// seam 0.48, gold straps 0.485. A strap thus passes in front of everything it crosses.
void Chest(B& b) {
    const Color wood{0.62f, 0.36f, 0.16f, 1}, plank{0.42f, 0.22f, 0.09f, 1};
    const Color keyhole{0.2f, 0.1f, 0.05f, 1};
    b.Box({-0.5f, -0.5f, -0.46f}, {0.5f, 0.1f, 0.46f}, wood);
    b.Box({-0.51f, 0.1f, -0.47f}, {0.51f, 0.34f, 0.47f}, wood);
    // The top is scaled in depth alone, from 0.94 to about 0.56, while the width stays, which
    // gives the lid its ridge along x. The straps use the same scale to follow the slope.
    b.Frustum(B::At({0, 0.42f, 0}, {1.02f, 0.16f, 0.94f}), {1, 0.6f}, wood);
    b.Box({-0.52f, 0.08f, -0.48f}, {0.52f, 0.12f, 0.48f}, plank);
    for (float y : {-0.3f, -0.1f})
        b.Decal(Shape::Box, kFront, {0, y}, {0.98f, 0.02f}, 0.008f, plank, 0, 0.46f);
    for (float s : {-1.0f, 1.0f}) {
        b.Box({s * 0.3f - 0.06f, -0.5f, -0.485f}, {s * 0.3f + 0.06f, 0.34f, 0.485f}, kGold);
        b.Frustum(B::At({s * 0.3f, 0.42f, 0}, {0.12f, 0.17f, 0.97f}), {1, 0.6f}, kGold);
    }
    b.Box({-0.1f, -0.04f, -0.51f}, {0.1f, 0.2f, -0.46f}, kGold);
    b.Box({-0.03f, 0.02f, -0.52f}, {0.03f, 0.1f, -0.5f}, keyhole);
    b.Box({-0.012f, -0.02f, -0.52f}, {0.012f, 0.04f, -0.5f}, keyhole);
}

void Puzzle(B& b) {
    b.Box(glm::vec3(-0.5f), glm::vec3(0.5f), {0.07f, 0.07f, 0.09f, 1});
    // Indexed by face, in the order of the list below: front red, back orange, top white, bottom
    // yellow, left green, right blue. The two arrays must keep the same order.
    const std::array<Color, 6> colours = {
        Color{0.95f, 0.18f, 0.2f, 1}, Color{1, 0.55f, 0.1f, 1},    Color{0.98f, 0.98f, 0.98f, 1},
        Color{1, 0.88f, 0.1f, 1},     Color{0.1f, 0.72f, 0.3f, 1}, Color{0.15f, 0.4f, 0.95f, 1}};
    const B::Face* faces[6] = {&kFront, &kBack, &kTop, &B::kBottom, &kLeft, &kRight};
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < 9; ++i) {
            // Turned a few times: some stickers come from other faces, always the same ones.
            const int mix = (f * 7 + i * 5) % 11;
            // The shift of mix + 1 is 1, 2 or 3, so a mixed sticker never gets its own face's
            // colour. On the front, i = 0 gives mix 0 and orange, i = 7 gives 35 % 11 = 2 and
            // yellow, and the other seven stay red.
            const Color& c = mix < 3 ? colours[(f + mix + 1) % 6] : colours[f];
            const glm::vec2 at{(i % 3 - 1) * 0.31f, (i / 3 - 1) * 0.31f};
            b.Decal(Shape::Box, *faces[f], at, {0.27f, 0.27f}, 0.02f, c);
        }
}

// Four frustums stacked without gaps, from -0.5 to 0.46. Each base matches the top below it, since
// the top is a share of the base: 1 * 0.9 = 0.9, 0.9 * 0.8 = 0.72, 0.72 * 0.6 = 0.43. Resizing one
// tier means resizing those above it.
void Slime(B& b) {
    const Color jelly{1, 0.46f, 0.72f, 1}, shine{1, 0.85f, 0.93f, 1};
    b.Frustum(B::At({0, -0.25f, 0}, {1, 0.5f, 1}), {0.9f, 0.9f}, jelly);
    b.Frustum(B::At({0, 0.1f, 0}, {0.9f, 0.2f, 0.9f}), {0.8f, 0.8f}, jelly);
    b.Frustum(B::At({0, 0.27f, 0}, {0.72f, 0.14f, 0.72f}), {0.6f, 0.6f}, jelly);
    b.Frustum(B::At({0, 0.4f, 0}, {0.43f, 0.12f, 0.43f}), {0.35f, 0.35f}, jelly);
    b.Box({-0.3f, 0.18f, -0.37f}, {-0.18f, 0.23f, -0.33f}, shine);
    b.Box({-0.16f, 0.3f, -0.27f}, {-0.1f, 0.35f, -0.23f}, shine);
    // The lowest tier's wall slopes from 0.5 at the floor to 0.45 at its top. This value lies
    // between them, so the upright decals neither sink in nor hover much.
    const float half = 0.47f;
    for (float s : {-1.0f, 1.0f}) {
        Eye(b, {s * 0.17f, -0.06f}, {0.11f, 0.16f}, kInk, half);
        b.Decal(Shape::Box, kFront, {s * 0.32f, -0.2f}, {0.12f, 0.05f}, kFlat, {1, 0.3f, 0.5f, 1},
                0, half);
    }
    b.Decal(Shape::Box, kFront, {0, -0.24f}, {0.1f, 0.06f}, kFlat, {0.55f, 0.08f, 0.22f, 1}, 0,
            half);
}

void Tiger(B& b) {
    const Color fur{1, 0.7f, 0.16f, 1}, stripe{0.16f, 0.1f, 0.08f, 1};
    const Color nose{0.95f, 0.45f, 0.5f, 1};
    b.Box(glm::vec3(-0.5f), glm::vec3(0.5f), fur);
    for (float s : {-1.0f, 1.0f}) {
        b.Cylinder(B::At({s * 0.32f, 0.52f, 0.05f}, {0.26f, 0.14f, 0.26f}, {90, 0, 0}), 10, fur);
        b.Cylinder(B::At({s * 0.32f, 0.52f, -0.03f}, {0.14f, 0.02f, 0.14f}, {90, 0, 0}), 8, stripe);
        Eye(b, {s * 0.19f, 0.1f}, {0.09f, 0.11f});
        // The two pads are 0.22 wide and centred 0.1 off the middle, so they overlap by 0.02 and
        // form one muzzle; the nose and the line below lie over the joint at kOver.
        b.Decal(Shape::Box, kFront, {s * 0.1f, -0.22f}, {0.22f, 0.18f}, kFlat, kWhite);
        for (int k = 0; k < 2; ++k)
            b.Decal(Shape::Wedge, kFront, {s * 0.44f, 0.02f - 0.16f * k}, {0.12f, 0.22f}, kFlat,
                    stripe, s * 90);
        // Each pass of s adds one stripe to both side faces: at (-0.2, 0.1) for -1 and at (0.2,
        // -0.2) for 1, so the pair on a side is staggered.
        for (const B::Face* f : {&kLeft, &kRight})
            b.Decal(Shape::Wedge, *f, {s * 0.2f, 0.1f - 0.3f * (s + 1) / 2}, {0.12f, 0.5f}, kFlat,
                    stripe, s * 12);
    }
    // The length shrinks away from the middle: 0.2 at the centre and 0.2 - 0.16 = 0.04 at the
    // sides. A stripe placed 0.125 or more from the centre would get no length at all.
    for (float u : {-0.1f, 0.0f, 0.1f})
        b.Decal(Shape::Wedge, kFront, {u, 0.4f}, {0.06f, 0.2f - 4 * std::abs(u) * 0.4f}, kFlat,
                stripe, 180);
    for (float v : {-0.25f, 0.0f, 0.25f})
        b.Decal(Shape::Box, kTop, {0, v}, {0.86f, 0.07f}, kFlat, stripe);
    b.Decal(Shape::Wedge, kFront, {0, -0.12f}, {0.12f, 0.08f}, kOver, nose, 180);
    b.Decal(Shape::Box, kFront, {0, -0.2f}, {0.02f, 0.08f}, kOver, stripe);
}

// The head continues the body in two narrowing steps, 0.92 * 0.7 = 0.644 being the base of the
// second. The front lies at 0.46, which the face decals pass as half.
void Ghost(B& b) {
    const Color sheet{0.94f, 0.94f, 1, 1}, shade{0.8f, 0.8f, 0.95f, 1};
    b.Box({-0.46f, -0.36f, -0.46f}, {0.46f, 0.3f, 0.46f}, sheet);
    b.Frustum(B::At({0, 0.38f, 0}, {0.92f, 0.16f, 0.92f}), {0.7f, 0.7f}, sheet);
    b.Frustum(B::At({0, 0.49f, 0}, {0.645f, 0.06f, 0.645f}), {0.6f, 0.6f}, sheet);
    // The hem: a ring of tails, long and short in turn.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Skips the inner cells of the 4 by 4 grid, which leaves twelve tails round the edge.
            if (i > 0 && i < 3 && j > 0 && j < 3) continue;
            // Tails 0.23 wide at steps of 0.23 fill -0.46 to 0.46 exactly, the width of the body.
            // Neighbours in the ring differ by one in i + j, so its parity alternates long and
            // short.
            const float x = -0.345f + 0.23f * i, z = -0.345f + 0.23f * j;
            const float bottom = (i + j) % 2 ? -0.44f : -0.5f;
            b.Box({x - 0.115f, bottom, z - 0.115f}, {x + 0.115f, -0.36f, z + 0.115f}, sheet);
        }
    // Closes the hole inside the ring, which reaches 0.23 each way; the extra 0.01 tucks its edges
    // into the tails.
    b.Box({-0.24f, -0.44f, -0.24f}, {0.24f, -0.36f, 0.24f}, shade);
    const float half = 0.46f;
    for (float s : {-1.0f, 1.0f}) {
        b.Decal(Shape::Cylinder, kFront, {s * 0.16f, 0.08f}, {0.13f, 0.2f}, kFlat, kInk, 0, half);
        b.Decal(Shape::Box, kFront, {s * 0.16f + 0.02f, 0.13f}, {0.04f, 0.05f}, kOver, kWhite, 0,
                half);
        b.Cuboid(B::At({s * 0.52f, -0.06f, 0}, {0.12f, 0.22f, 0.14f}, {0, 0, s * 30}), sheet);
    }
    b.Decal(Shape::Cylinder, kFront, {0, -0.14f}, {0.1f, 0.12f}, kFlat, {0.3f, 0.15f, 0.3f, 1}, 0,
            half);
    Cheeks(b, 0.3f, -0.08f, kBlush, half);
}

void Astronaut(B& b) {
    const Color suit{0.95f, 0.95f, 0.97f, 1}, visor{0.1f, 0.15f, 0.36f, 1};
    const Color gleam{0.6f, 0.78f, 1, 1}, grey{0.55f, 0.58f, 0.65f, 1};
    const Color red{0.95f, 0.25f, 0.2f, 1};
    b.Box({-0.5f, -0.4f, -0.5f}, {0.5f, 0.36f, 0.5f}, suit);
    b.Frustum(B::At({0, 0.43f, 0}, {1, 0.14f, 1}), {0.76f, 0.76f}, suit);
    b.Box({-0.46f, -0.5f, -0.46f}, {0.46f, -0.4f, 0.46f}, grey);
    b.Decal(Shape::Box, kFront, {0, 0.02f}, {0.8f, 0.56f}, kFlat, kGold);
    // The visor is 0.08 smaller than the gold behind it in both directions, which leaves a rim
    // 0.04 wide.
    b.Decal(Shape::Box, kFront, {0, 0.02f}, {0.72f, 0.48f}, kOver, visor);
    b.Decal(Shape::Box, kFront, {-0.2f, 0.14f}, {0.06f, 0.22f}, kOver + 0.005f, gleam, -35);
    b.Decal(Shape::Box, kFront, {-0.09f, 0.17f}, {0.03f, 0.12f}, kOver + 0.005f, gleam, -35);
    for (float s : {-1.0f, 1.0f})
        b.Cylinder(B::At({s * 0.53f, 0.02f, 0}, {0.26f, 0.07f, 0.26f}, {0, 0, 90}), 10, grey);
    // Outside the loop because the two sides differ in colour. The discs start at 0.56, just
    // inside the grey pads that end at 0.565.
    b.Cylinder(B::At({-0.59f, 0.02f, 0}, {0.12f, 0.06f, 0.12f}, {0, 0, 90}), 8, red);
    b.Cylinder(B::At({0.59f, 0.02f, 0}, {0.12f, 0.06f, 0.12f}, {0, 0, 90}), 8,
               {0.3f, 0.85f, 0.45f, 1});
    b.Cylinder(B::At({0.3f, 0.56f, 0.1f}, {0.03f, 0.2f, 0.03f}), 6, grey);
    b.Ball(B::At({0.3f, 0.64f, 0.1f}, glm::vec3(0.07f)), 3, 6, red);
    b.Decal(Shape::Box, kFront, {0.0f, -0.32f}, {0.24f, 0.08f}, kFlat, grey);
    b.Decal(Shape::Box, kFront, {0.3f, -0.32f}, {0.08f, 0.08f}, kOver, red);
}

// Layers of slightly different width show as steps, with the icing widest at 0.5. The sponge is at
// 0.48, which the drips use as half: standing out by 0.02, they end flush with the icing.
void Cake(B& b) {
    const Color sponge{0.8f, 0.54f, 0.3f, 1}, cream{1, 0.96f, 0.86f, 1};
    const Color icing{1, 0.52f, 0.7f, 1}, cherry{0.85f, 0.05f, 0.15f, 1};
    b.Box({-0.48f, -0.5f, -0.48f}, {0.48f, -0.2f, 0.48f}, sponge);
    b.Box({-0.49f, -0.2f, -0.49f}, {0.49f, -0.12f, 0.49f}, cream);
    b.Box({-0.48f, -0.12f, -0.48f}, {0.48f, 0.16f, 0.48f}, sponge);
    b.Box({-0.5f, 0.16f, -0.5f}, {0.5f, 0.28f, 0.5f}, icing);
    for (const B::Face* f : {&kFront, &kBack, &kLeft, &kRight})
        for (int i = 0; i < 5; ++i) {
            const float len = i % 2 ? 0.1f : 0.18f;
            // Centring each drip half its length below 0.16 pins its upper end to the icing's
            // lower edge. A long one spans -0.02 to 0.16, a short one 0.06 to 0.16.
            b.Decal(Shape::Box, *f, {-0.36f + 0.18f * i, 0.16f - len / 2}, {0.1f, len}, 0.02f,
                    icing, 0, 0.48f);
        }
    for (float x : {-0.3f, 0.3f})
        for (float z : {-0.3f, 0.3f}) {
            b.Cylinder(B::At({x, 0.32f, z}, {0.16f, 0.08f, 0.16f}), 8, cream);
            b.Ball(B::At({x, 0.41f, z}, glm::vec3(0.11f)), 3, 6, cherry);
        }
    const Color sprinkles[] = {{0.3f, 0.75f, 1, 1}, {1, 0.9f, 0.2f, 1}, {0.5f, 0.9f, 0.4f, 1}};
    for (int i = 0; i < 9; ++i) {
        // Steps of 2.4 radians, about 137.5 degrees, scatter the sprinkles round a circle of
        // radius 0.22, clear of the candle in the middle and the cream near the corners. The half
        // of 0.28 below is the height of the icing's top.
        const glm::vec2 at{std::sin(i * 2.4f) * 0.22f, std::cos(i * 2.4f) * 0.22f};
        b.Decal(Shape::Box, kTop, at, {0.07f, 0.025f}, 0.015f, sprinkles[i % 3], i * 40.0f, 0.28f);
    }
    b.Cylinder(B::At({0, 0.4f, 0}, {0.07f, 0.24f, 0.07f}), 6, {0.5f, 0.8f, 1, 1});
    b.Frustum(B::At({0, 0.57f, 0}, {0.07f, 0.1f, 0.07f}), {0, 0}, {1, 0.8f, 0.2f, 1});
}

void Crate(B& b) {
    const Color board{0.8f, 0.6f, 0.34f, 1}, frame{0.55f, 0.35f, 0.17f, 1};
    const Color nail{0.3f, 0.3f, 0.34f, 1};
    b.Box(glm::vec3(-0.48f), glm::vec3(0.48f), board);
    // The frame along every edge.
    const float t = 0.13f, h = 0.5f;
    // Each pair of signs picks one edge along x, one along y and one along z, so the four passes
    // make the cube's twelve beams.
    for (float a : {-1.0f, 1.0f})
        for (float c : {-1.0f, 1.0f}) {
            b.Box({-h, a * h - a * t, c * h - c * t}, {h, a * h, c * h}, frame);
            b.Box({a * h - a * t, -h, c * h - c * t}, {a * h, h, c * h}, frame);
            b.Box({a * h - a * t, c * h - c * t, -h}, {a * h, c * h, h}, frame);
        }
    for (const B::Face* f : {&kFront, &kBack, &kLeft, &kRight, &kTop}) {
        // The boards lie 0.02 behind the frame, hence the half of 0.48; the brace stands out by
        // that same 0.02. The seams are 0.74 long, the opening between two beams of 0.13, and at
        // 0.004 they pass beneath the brace.
        b.Decal(Shape::Box, *f, {0, 0}, {1.0f, 0.12f}, 0.02f, frame, 45, 0.48f);
        for (float u : {-0.21f, 0.21f})
            b.Decal(Shape::Box, *f, {u, 0}, {0.01f, 0.74f}, 0.004f, frame, 0, 0.48f);
        // 0.435 is the middle of a beam that spans 0.37 to 0.5. The nails sit on the frame, not
        // the boards, so they keep the default half.
        for (float u : {-1.0f, 1.0f})
            for (float v : {-1.0f, 1.0f})
                b.Decal(Shape::Box, *f, {u * 0.435f, v * 0.435f}, {0.04f, 0.04f}, 0.01f, nail);
    }
}

// The jaw is narrower than the skull and its front is set back to 0.46, so the mouth and teeth
// pass that as half, while the eye sockets above use the default.
void Skull(B& b) {
    const Color bone{0.95f, 0.93f, 0.84f, 1}, hollow{0.12f, 0.09f, 0.12f, 1};
    b.Box({-0.5f, -0.24f, -0.5f}, {0.5f, 0.5f, 0.5f}, bone);
    b.Box({-0.34f, -0.5f, -0.46f}, {0.34f, -0.24f, 0.3f}, bone);
    for (float s : {-1.0f, 1.0f}) {
        b.Decal(Shape::Box, kFront, {s * 0.2f, 0.1f}, {0.26f, 0.22f}, kFlat, hollow);
        b.Decal(Shape::Box, kFront, {s * 0.2f, 0.1f}, {0.06f, 0.06f}, kOver, {1, 0.35f, 0.3f, 1});
    }
    b.Decal(Shape::Wedge, kFront, {0, -0.1f}, {0.12f, 0.12f}, kFlat, hollow, 180);
    b.Decal(Shape::Box, kFront, {0, -0.31f}, {0.6f, 0.12f}, kFlat, hollow, 0, 0.46f);
    // Teeth 0.07 wide at steps of 0.1 let the dark mouth show through as gaps of 0.03.
    for (int i = 0; i < 5; ++i)
        b.Decal(Shape::Box, kFront, {-0.2f + 0.1f * i, -0.31f}, {0.07f, 0.1f}, kOver, bone, 0,
                0.46f);
    b.Decal(Shape::Box, kTop, {0.15f, -0.15f}, {0.03f, 0.3f}, 0.01f, {0.6f, 0.56f, 0.5f, 1}, 30);
}

void Cyclops(B& b) {
    const Color hide{0.56f, 0.34f, 0.82f, 1}, mottle{0.44f, 0.24f, 0.7f, 1};
    const Color iris{0.3f, 0.85f, 0.35f, 1}, horn{0.98f, 0.92f, 0.78f, 1};
    b.Box(glm::vec3(-0.5f), glm::vec3(0.5f), hide);
    // Spots in a fixed scatter over every face but the front.
    for (const B::Face* f : {&kBack, &kLeft, &kRight, &kTop})
        for (int i = 0; i < 5; ++i) {
            // The face's normal shifts the phase, so the sides, back and top get different
            // patterns from the same five steps. Offsets stay within 0.3 and the largest spot adds
            // 0.08, so none reaches an edge.
            const glm::vec2 at{std::sin(i * 2.1f + f->normal.x * 3) * 0.3f,
                               std::cos(i * 1.7f + f->normal.z * 2) * 0.3f};
            b.Decal(Shape::Cylinder, *f, at, glm::vec2(0.12f + 0.04f * (i % 2)), 0.01f, mottle);
        }
    // The eye has four layers, at 0.025, 0.045, 0.055 and 0.065. Iris and pupil sit 0.02 below the
    // centre of the white, so the gaze drops a little.
    b.Decal(Shape::Cylinder, kFront, {0, 0.14f}, {0.42f, 0.42f}, kFlat, kWhite);
    b.Decal(Shape::Cylinder, kFront, {0, 0.12f}, {0.22f, 0.22f}, kOver, iris);
    b.Decal(Shape::Cylinder, kFront, {0, 0.12f}, {0.1f, 0.1f}, kOver + 0.01f, kInk);
    b.Decal(Shape::Box, kFront, {0.05f, 0.18f}, {0.05f, 0.05f}, kOver + 0.02f, kWhite);
    b.Decal(Shape::Box, kFront, {0, 0.37f}, {0.4f, 0.05f}, kFlat, mottle, 0);
    b.Decal(Shape::Box, kFront, {0, -0.25f}, {0.42f, 0.1f}, kFlat, {0.25f, 0.08f, 0.2f, 1});
    for (float s : {-1.0f, 1.0f}) {
        b.Decal(Shape::Wedge, kFront, {s * 0.13f, -0.23f}, {0.08f, 0.1f}, kOver, kWhite, 180);
        b.Frustum(B::At({s * 0.28f, 0.59f, 0}, {0.16f, 0.18f, 0.16f}, {0, 0, s * -15}), {0, 0},
                  horn);
    }
}

// The bar tapers to 0.76 by about 0.6 at a height of 0.34. The marks on top pass that height as
// half and stay smaller than that area.
void GoldBar(B& b) {
    const Color gold{1, 0.74f, 0.16f, 1}, bright{1, 0.88f, 0.45f, 1};
    const Color deep{0.85f, 0.55f, 0.08f, 1};
    b.Frustum(B::At({0, -0.08f, 0}, {1, 0.84f, 0.86f}), {0.76f, 0.7f}, gold);
    b.Decal(Shape::Box, kTop, {0, 0}, {0.6f, 0.46f}, 0.02f, bright, 0, 0.34f);
    b.Decal(Shape::Box, kTop, {0, 0}, {0.46f, 0.32f}, 0.03f, deep, 0, 0.34f);
    for (int i = 0; i < 3; ++i)
        b.Decal(Shape::Box, kTop, {-0.12f + 0.12f * i, 0}, {0.06f, 0.18f}, 0.04f, bright, 0, 0.34f);
    // A sparkle on the corner.
    const Color spark{1, 1, 0.9f, 1};
    // Two thin bars crossing at one centre make a star; both have one colour, so the overlap does
    // not show.
    b.Cuboid(B::At({-0.36f, 0.44f, -0.3f}, {0.03f, 0.2f, 0.03f}), spark);
    b.Cuboid(B::At({-0.36f, 0.44f, -0.3f}, {0.2f, 0.03f, 0.03f}), spark);
    b.Cuboid(B::At({0.38f, 0.46f, 0.2f}, {0.02f, 0.12f, 0.02f}), spark);
    b.Cuboid(B::At({0.38f, 0.46f, 0.2f}, {0.12f, 0.02f, 0.02f}), spark);
}

struct Look {
    const char* name;
    void (*make)(B&);
};
// The position is the character's index, so reordering gives existing characters other looks. Too
// many entries for kCount fail to compile, but too few leave null entries that Make would call;
// raise kCount and add the entry together.
constexpr Look kLooks[CharacterMeshes::kCount] = {
    {"Cube", Cube},
    {"Panda", Panda},
    {"Robot", Robot},
    {"Dice", Dice},
    {"Fox", Fox},
    {"Watermelon", Watermelon},
    {"Pumpkin", Pumpkin},
    {"TV", Tv},
    {"Ninja", Ninja},
    {"Frog", Frog},
    {"Penguin", Penguin},
    {"Chest", Chest},
    {"Puzzle", Puzzle},
    {"Slime", Slime},
    {"Tiger", Tiger},
    {"Ghost", Ghost},
    {"Astronaut", Astronaut},
    {"Cake", Cake},
    {"Crate", Crate},
    {"Skull", Skull},
    {"Cyclops", Cyclops},
    {"GoldBar", GoldBar},
};

}  // namespace

std::shared_ptr<vx::Mesh> CharacterMeshes::Make(int index) {
    if (index < 0 || index >= kCount) return nullptr;
    B b(kLooks[index].name);
    kLooks[index].make(b);
    return b.Finish();
}

// Out of range gives null at once, so a mesh that is returned always has a look to build.
std::shared_ptr<vx::Mesh> CharacterMeshes::Later(int index) {
    if (index < 0 || index >= kCount) return nullptr;
    auto mesh = std::make_shared<vx::Mesh>();
    mesh->name = kLooks[index].name;
    // The index is captured by value because the callback runs after this call has returned. It
    // was checked above, so Make does not return null here. The assignment replaces the whole
    // mesh, not just its geometry.
    mesh->build = [index](vx::Mesh& m) { m = std::move(*Make(index)); };
    return mesh;
}

// The views point at string literals, which live as long as the program, so callers may keep them.
// An index out of range gives an empty view.
std::string_view CharacterMeshes::Name(int index) {
    return index < 0 || index >= kCount ? std::string_view() : kLooks[index].name;
}
