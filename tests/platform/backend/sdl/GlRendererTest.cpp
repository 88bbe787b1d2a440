// The 3D part of the frame, read back from offscreen GL: clear colour, lit meshes, blending,
// sprites, particles and what must not be drawn.
#include <gtest/gtest.h>

#include <array>
#include <ostream>

#include "SdlTestSupport.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "support/AllocationCounter.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace vx::test {
namespace {

using Scene = OffscreenTest;

// The three channels differ (51, 102 and 153 as bytes), so a swapped channel order would fail the
// comparisons.
const Color kSky{0.2f, 0.4f, 0.6f, 1};

// The points include two opposite corners, (0, 0) and (359, 639), so a clear that stopped a pixel
// short there would be caught.
TEST_F(Scene, ClearsTheGameAreaToTheCameraBackground) {
    AddCamera({0, 0, -10}, {0, 0, 0}, kSky);
    const Texture& f = Frame();
    ASSERT_EQ(f.width, 360);
    ASSERT_EQ(f.height, 640);
    for (glm::ivec2 p : {glm::ivec2(0, 0), {359, 639}, {180, 320}, {17, 600}})
        EXPECT_TRUE(RgbNear(PixelAt(f, p.x, p.y), ToBytes(kSky), 1)) << p.x << "," << p.y;
}

// The area is 640 * 9 / 16 = 360 wide, so it spans x 60 to 419 of the drawable. The read covers
// all 480 columns, with samples in the middle of each bar (30 and 450) and of the area (240).
TEST_F(Scene, BarsBesideTheGameAreaStayBlack) {
    Open(480, 640);  // wider than 9:16: 60 pixels of bar on either side
    AddCamera({0, 0, -10}, {0, 0, 0}, kSky);
    Frame();
    EXPECT_EQ(backend->gameArea().x, 60);
    EXPECT_EQ(backend->gameArea().width, 360);
    EXPECT_EQ(Screen::width(), 360);
    Texture whole;
    ASSERT_TRUE(backend->ReadPixels(0, 0, 480, 640, whole));
    EXPECT_TRUE(RgbNear(PixelAt(whole, 30, 320), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(RgbNear(PixelAt(whole, 450, 320), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(RgbNear(PixelAt(whole, 240, 320), ToBytes(kSky), 1));
}

// On tall screens, with and without a notch, a thing in the world is drawn where the camera
// says it is on the screen, so a press there (a sprite button's ray) finds it.
TEST_F(Scene, ThingsAreDrawnWhereTheCameraPutsThemOnATallScreen) {
    struct Case {
        int width, height;
        float notch;
    };
    // The sizes run from 9:19.5 to exactly 9:22, so none of them gets bars and the picture is as
    // tall as the drawable. The first two differ in the notch alone.
    for (const Case& c :
         {Case{360, 780, 0}, Case{360, 780, 48}, Case{390, 844, 47}, Case{360, 880, 60}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " notch " << c.notch);
        Open(c.width, c.height);
        engine->context().SetScreenInsets({c.notch, 0, 0, 0});
        AddCamera({0, 0, -8}, {0, 0, 0}, kSky)->widthKeptBelowAspect = 9.0f / 16.0f;
        // Both points lie off the centre on both axes and at different distances from it, so a
        // shifted or stretched picture would miss at least one cube, where a cube at the centre
        // could hide the error.
        const glm::vec3 high{1.2f, 2.3f, 0}, low{-1.2f, -4.0f, 0};
        AddMesh(Mesh::Cube(), high, {1, 0, 0, 1});
        AddMesh(Mesh::Cube(), low, {0, 0, 1, 1});
        const Texture& f = Frame();
        ASSERT_EQ(f.height, c.height) << "the tall drawable is the game area";
        const glm::ivec2 h = ScreenOf(high), l = ScreenOf(low);
        // Guards the pixel reads below: a cube projected above or below the picture stops the test
        // here.
        ASSERT_TRUE(h.y > 0 && h.y < c.height && l.y > 0 && l.y < c.height);
        EXPECT_TRUE(RgbNear(PixelAt(f, h.x, h.y), {255, 0, 0, 255}, 40)) << "the high cube";
        EXPECT_TRUE(RgbNear(PixelAt(f, l.x, l.y), {0, 0, 255, 255}, 40)) << "the low cube";
    }
}

// Each cube has its own colour, so a mirrored picture swaps red and blue and an upside-down one
// loses the green. Rows count up from the bottom: 570 is 250 above the centre row 320.
TEST_F(Scene, RightIsRightAndUpIsUpOnTheScreen) {
    // Looking along +z with +y up: +x must land on the right of the picture, not mirrored.
    AddCamera({0, 0, -6}, {0, 0, 0}, kSky);
    AddMesh(Mesh::Cube(), {1.5f, 0, 0}, {1, 0, 0, 1});
    AddMesh(Mesh::Cube(), {-1.5f, 0, 0}, {0, 0, 1, 1});
    AddMesh(Mesh::Cube(), {0, 2.5f, 0}, {0, 1, 0, 1});
    const Texture& f = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(f, 320, 320), {255, 0, 0, 255})) << "+x on the right";
    EXPECT_TRUE(RgbNear(PixelAt(f, 40, 320), {0, 0, 255, 255})) << "-x on the left";
    EXPECT_TRUE(RgbNear(PixelAt(f, 180, 570), {0, 255, 0, 255})) << "+y at the top";
}

// A cube seen from above and in front, the sun straight down: the top is fully lit, the front
// gets only the ambient share.
struct LightCase {
    // Ambient is the share a face gets whatever its direction; intensity scales what remains for a
    // face turned to the light.
    float intensity, ambient;
};
// gtest finds this overload by the argument's namespace and prints the case in words, where it
// would otherwise dump the struct's bytes.
void PrintTo(const LightCase& c, std::ostream* os) {
    *os << "intensity " << c.intensity << ", ambient " << c.ambient;
}
// TEST_P needs a fixture with a parameter, and OffscreenTest has to stay the base for its GL
// surface, so the parameter interface is mixed in beside it.
class LitCube : public OffscreenTest, public ::testing::WithParamInterface<LightCase> {};

TEST_P(LitCube, TopIsLitAndFrontIsDarker) {
    const LightCase c = GetParam();
    const Color paint{0.9f, 0.6f, 0.3f, 1};
    AddCamera({0, 2.5f, -4}, {0, 0, 0}, kSky);
    AddLight({0, -1, 0}, c.intensity, c.ambient);
    AddMesh(Mesh::Cube(), {0, 0, 0}, paint);
    const Texture& f = Frame();

    // Both points lie on the cube's surface and inside a face, away from the edges, where a pixel
    // could belong to either face or to the sky.
    const glm::ivec2 top = ScreenOf({0, 0.5f, 0.1f}), front = ScreenOf({0, -0.1f, -0.5f});
    // With intensity 0.5 and ambient 0.3 this is 0.3 + 0.7 * 0.5 = 0.65. At intensity 0 it falls
    // to the ambient share, so in that case top and front are expected to be the same colour.
    const float lit = c.ambient + (1 - c.ambient) * c.intensity;
    EXPECT_TRUE(RgbNear(PixelAt(f, top.x, top.y),
                        ToBytes(Color(glm::vec3(paint) * std::min(lit, 1.0f), 1))));
    // The front's normal is -z, at right angles to a light going straight down, so the light's
    // intensity adds nothing and ambient alone is left.
    EXPECT_TRUE(
        RgbNear(PixelAt(f, front.x, front.y), ToBytes(Color(glm::vec3(paint) * c.ambient, 1))));
    EXPECT_TRUE(RgbNear(PixelAt(f, 5, 5), ToBytes(kSky), 1)) << "outside the cube";
}

INSTANTIATE_TEST_SUITE_P(Lights, LitCube,
                         ::testing::Values(LightCase{1, 0.45f}, LightCase{1, 0.2f},
                                           LightCase{0.5f, 0.3f}, LightCase{0, 0.6f}));

// With no light in the scene there is no ambient share to fall back on either; both faces must
// show the paint at full strength, not black.
TEST_F(Scene, WithoutALightMeshesShowTheirPlainColour) {
    AddCamera({0, 2.5f, -4}, {0, 0, 0}, kSky);
    AddMesh(Mesh::Cube(), {0, 0, 0}, {0.1f, 0.8f, 0.3f, 1});
    const Texture& f = Frame();
    const glm::ivec2 top = ScreenOf({0, 0.5f, 0}), front = ScreenOf({0, -0.1f, -0.5f});
    EXPECT_TRUE(RgbNear(PixelAt(f, top.x, top.y), ToBytes({0.1f, 0.8f, 0.3f, 1})));
    EXPECT_TRUE(RgbNear(PixelAt(f, front.x, front.y), ToBytes({0.1f, 0.8f, 0.3f, 1})));
}

TEST_F(Scene, OpaqueMeshesHideWhatIsBehindThem) {
    AddCamera({0, 0, -5}, {0, 0, 0}, kSky);
    // The far cube is created last, so only the depth test keeps it behind.
    AddMesh(Mesh::Cube(), {0, 0, 0}, {1, 0, 0, 1});
    // Its nearest face is at z 1.5, behind the red cube's whole depth of -0.5 to 0.5, and both
    // cover the centre pixel.
    AddMesh(Mesh::Cube(), {0, 0, 2}, {0, 0, 1, 1});
    const Texture& f = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(f, 180, 320), {255, 0, 0, 255}));
}

TEST_F(Scene, BlendedQuadsMixBackToFront) {
    const Color white{1, 1, 1, 1};
    AddCamera({0, 0, -5}, {0, 0, 0}, white);
    // Near first: drawing in creation order would give the wrong mix.
    AddMesh(Mesh::Quad(), {0, 0, -1}, {0, 1, 0, 0.5f}, kQueueTransparent);
    // Blended in creation order the two quads would give (0.25, 0.5, 0.75), the expected colour
    // with green and blue exchanged, so the check below tells the two orders apart.
    AddMesh(Mesh::Quad(), {0, 0, 0}, {0, 0, 1, 0.5f}, kQueueTransparent);
    const Texture& f = Frame();
    // far over white: (0.5, 0.5, 1); near over that: (0.25, 0.75, 0.5)
    EXPECT_TRUE(RgbNear(PixelAt(f, 180, 320), ToBytes({0.25f, 0.75f, 0.5f, 1})));
}

TEST_F(Scene, BlendingByKeywordAndHiddenBehindOpaque) {
    AddCamera({0, 0, -5}, {0, 0, 0}, {0, 0, 0, 1});
    MeshRenderer* glass = AddMesh(Mesh::Quad(), {0, 0, -1}, {1, 1, 1, 0.25f});
    // No queue is passed for this quad, so the keyword is what asks for blending, unlike the quads
    // put in the transparent queue.
    glass->sharedMaterial()->EnableKeyword("_ALPHABLEND_ON");
    AddMesh(Mesh::Cube(), {0.6f, 0, 0}, {1, 0, 0, 1});
    // Behind the cube's face: depth-tested away though it is drawn after the opaque pass.
    AddMesh(Mesh::Quad(), {0.6f, 0, 1}, {0, 1, 0, 1}, kQueueTransparent);
    const Texture& f = Frame();
    // White at 0.25 over black gives 0.25 in each channel. Over the red cube, red stays 0.25 +
    // 0.75 * 1 = 1 and the other two rise to 0.25.
    const glm::ivec2 mixOverSky = ScreenOf({-0.3f, 0, -1});
    const glm::ivec2 mixOverCube = ScreenOf({0.3f, 0, -1});
    EXPECT_TRUE(RgbNear(PixelAt(f, mixOverSky.x, mixOverSky.y), ToBytes({0.25f, 0.25f, 0.25f, 1})));
    EXPECT_TRUE(RgbNear(PixelAt(f, mixOverCube.x, mixOverCube.y), ToBytes({1, 0.25f, 0.25f, 1})));
    // For quads one unit across, the view line through this point passes the glass plane at x
    // 0.71, beyond its edge at 0.5, and reaches z 1 at x 1.07, still on the green quad. The pixel
    // is therefore green unless the depth test rejects that quad.
    const glm::ivec2 cube = ScreenOf({0.8f, 0, -0.5f});
    EXPECT_TRUE(RgbNear(PixelAt(f, cube.x, cube.y), {255, 0, 0, 255}));
}

// Ways for a renderer to be in the scene's list and still not show.
struct HiddenCase {
    // Becomes the last part of the test's name, where gtest wants unique, non-empty names of
    // letters and digits.
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture; they get the engine and the
    // renderer as arguments.
    void (*hide)(Engine&, MeshRenderer&);
};
void PrintTo(const HiddenCase& c, std::ostream* os) {
    *os << c.name;
}
class NotDrawn : public OffscreenTest, public ::testing::WithParamInterface<HiddenCase> {};

// The red cube would cover the centre pixel, and the hiding is done before the first frame, so a
// pass means it was not drawn and not that an old picture was cleared.
TEST_P(NotDrawn, LeavesTheBackground) {
    AddCamera({0, 0, -5}, {0, 0, 0}, kSky);
    MeshRenderer* r = AddMesh(Mesh::Cube(), {0, 0, 0}, {1, 0, 0, 1});
    GetParam().hide(*engine, *r);
    EXPECT_TRUE(RgbNear(PixelAt(Frame(), 180, 320), ToBytes(kSky), 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotDrawn,
    ::testing::Values(
        HiddenCase{"InactiveObject", [](Engine&, MeshRenderer& r) { r.object().SetActive(false); }},
        HiddenCase{"InactiveParent",
                   [](Engine& e, MeshRenderer& r) {
                       // The cube's own active flag is left alone; what hides it must come from
                       // the parent.
                       SceneObject* p = e.Create("parent");
                       r.object().SetParent(p);
                       p->SetActive(false);
                   }},
        HiddenCase{"DisabledRenderer", [](Engine&, MeshRenderer& r) { r.SetEnabled(false); }},
        HiddenCase{"InTemplate",
                   [](Engine& e, MeshRenderer& r) {
                       // Builds a second cube with the same mesh and material inside a template
                       // and switches the original off, so red at the centre could come only from
                       // the template.
                       SceneObject* t = e.CreateTemplate("set");
                       SceneObject* c = e.Create("cube", t);
                       MeshRenderer* m = c->AddComponent<MeshRenderer>();
                       m->mesh = r.mesh;
                       m->SetSharedMaterial(r.sharedMaterial());
                       r.object().SetActive(false);
                   }},
        HiddenCase{"NoMaterial", [](Engine&, MeshRenderer& r) { r.SetSharedMaterial(nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Scene, SharedMaterialRecoloursEveryRendererThatSharesIt) {
    AddCamera({0, 0, -6}, {0, 0, 0}, kSky);
    MeshRenderer* a = AddMesh(Mesh::Cube(), {-1, 0, 0}, {1, 0, 0, 1});
    MeshRenderer* b = AddMesh(Mesh::Cube(), {1, 0, 0}, {1, 0, 0, 1});
    b->SetSharedMaterial(a->sharedMaterial());
    // Draws once in red first, so the new colour has to reach renderers that have already been
    // drawn with the old one.
    Frame();
    a->sharedMaterial()->color = {0, 0, 1, 1};
    const Texture& f = Frame();
    const glm::ivec2 pa = ScreenOf({-1, 0, -0.5f}), pb = ScreenOf({1, 0, -0.5f});
    EXPECT_TRUE(RgbNear(PixelAt(f, pa.x, pa.y), {0, 0, 255, 255}));
    EXPECT_TRUE(RgbNear(PixelAt(f, pb.x, pb.y), {0, 0, 255, 255}));
}

// A unit cube whose faces carry their own vertex colours, in Mesh::Cube's face order
// (-z, +z, -x, +x, +y, -y).
std::shared_ptr<Mesh> PaintedCube(const std::array<Color, 6>& faces) {
    auto m = Mesh::Cube();
    // Six vertices a face make 36 colours, which must equal the mesh's vertex count: a list of
    // another length is ignored and the mesh drawn white.
    for (const Color& c : faces) m->colors.insert(m->colors.end(), 6, c);
    return m;
}

TEST_F(Scene, VertexColoursMultiplyTheMaterialColour) {
    AddCamera({0, 0, -6}, {0, 0, 0}, kSky);
    // The front colour differs in each channel and the other faces are green, so colours given to
    // the wrong face would show.
    const Color front{1, 0.5f, 0.25f, 1}, other{0, 1, 0, 1};
    const Color paint{0.8f, 0.6f, 1, 1}, locked{0.35f, 0.35f, 0.4f, 1};
    MeshRenderer* painted =
        AddMesh(PaintedCube({front, other, other, other, other, other}), {1.5f, 0, 0}, paint);
    AddMesh(Mesh::Cube(), {-1.5f, 0, 0}, paint);  // no colours: white
    auto wrong = Mesh::Cube();
    wrong->colors.assign(5, other);  // a count that does not fit: white as well
    AddMesh(wrong, {0, 2.2f, 0}, paint);
    const Texture& f = Frame();
    const glm::ivec2 p = ScreenOf({1.5f, 0, -0.5f}), plain = ScreenOf({-1.5f, 0, -0.5f}),
                     odd = ScreenOf({0, 2.2f, -0.5f});
    // The product is taken channel by channel: (0.8, 0.6, 1) times (1, 0.5, 0.25) is (0.8, 0.3,
    // 0.25).
    EXPECT_TRUE(RgbNear(PixelAt(f, p.x, p.y), ToBytes(paint * front)));
    EXPECT_TRUE(RgbNear(PixelAt(f, plain.x, plain.y), ToBytes(paint)));
    EXPECT_TRUE(RgbNear(PixelAt(f, odd.x, odd.y), ToBytes(paint)));
    // A locked grey darkens the colours and keeps them apart.
    painted->sharedMaterial()->color = locked;
    // The checks on the first picture are done before this call, so nothing here relies on that
    // picture outliving a new frame.
    const Texture& dark = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(dark, p.x, p.y), ToBytes(locked * front)));
}

TEST_F(Scene, VertexColoursGivenAfterTheFirstDrawShowAndAreLitWithTheFace) {
    AddCamera({0, 2.5f, -4}, {0, 0, 0}, kSky);
    AddLight({0, -1, 0}, 1, 0.4f);
    MeshRenderer* r = AddMesh(Mesh::Cube(), {0, 0, 0}, {1, 1, 1, 1});
    // The camera does not move between the two frames, so these pixels serve for both.
    const glm::ivec2 top = ScreenOf({0, 0.5f, 0.1f}), front = ScreenOf({0, -0.1f, -0.5f});
    const Texture& before = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(before, top.x, top.y), {255, 255, 255, 255}));
    const Color red{1, 0.1f, 0.1f, 1}, blue{0.2f, 0.3f, 1, 1};
    // The same mesh object, now coloured: drawn again, not the cached white copy.
    *r->mesh = *PaintedCube({blue, blue, blue, blue, red, blue});
    const Texture& after = Frame();
    // Red is the fifth colour, the +y face. Its light is 0.4 + 0.6 * 1 = 1, so it shows unchanged,
    // while the front's blue is scaled by 0.4 to (0.08, 0.12, 0.4).
    EXPECT_TRUE(RgbNear(PixelAt(after, top.x, top.y), ToBytes(red)));
    EXPECT_TRUE(
        RgbNear(PixelAt(after, front.x, front.y), ToBytes(Color(glm::vec3(blue) * 0.4f, 1))));
}

// Each channel is cut to 0..1 by itself: the background (2, -1, 0.5) becomes (1, 0, 0.5) and the
// cube (3, 0.5, -2) becomes (1, 0.5, 0). Scaling by the largest channel would change the 0.5 too.
TEST_F(Scene, ColoursAreClampedWhenDrawn) {
    AddCamera({0, 0, -5}, {0, 0, 0}, {2, -1, 0.5f, 1});
    AddMesh(Mesh::Cube(), {0, 0, 0}, {3, 0.5f, -2, 1});
    const Texture& f = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(f, 2, 2), ToBytes({1, 0, 0.5f, 1}), 1));
    EXPECT_TRUE(RgbNear(PixelAt(f, 180, 320), ToBytes({1, 0.5f, 0, 1})));
}

TEST_F(Scene, ShadowSpriteIsASoftBlob) {
    const Color white{1, 1, 1, 1};
    AddCamera({0, 0, -3}, {0, 0, 0}, white);
    SceneObject* o = engine->Create("shadow");
    SpriteRenderer* s = o->AddComponent<SpriteRenderer>();
    s->sprite = PictureId::Shadow;
    s->color = {0, 0, 0, 1};
    s->size = {2, 2};
    const Texture& f = Frame();
    const glm::ivec2 centre = ScreenOf({0, 0, 0}), rim = ScreenOf({0.98f, 0, 0}),
                     half = ScreenOf({0.5f, 0, 0});
    // A black sprite on white leaves 255 * (1 - opacity) in the red channel. Below 20 at the
    // centre means over 92% opaque, and above 245 near the rim at x 1 means under 4%.
    const int c = PixelAt(f, centre.x, centre.y).r, h = PixelAt(f, half.x, half.y).r,
              r = PixelAt(f, rim.x, rim.y).r;
    EXPECT_LT(c, 20);
    EXPECT_GT(h, c + 40);
    EXPECT_GT(r, 245);
}

TEST_F(Scene, HorizontalSpritesLieFlatAndMoveByTheirOffset) {
    SceneObject* cam = engine->Create("Main Camera");
    cam->transform().SetPosition({0, 6, 0});
    // The up direction is given because +y is parallel to a view straight down and would leave the
    // camera's roll undefined.
    cam->transform().LookAt({0, 0, 0}, {0, 0, 1});  // straight down, +z up the screen
    cam->AddComponent<Camera>()->backgroundColor = {1, 1, 1, 1};
    SceneObject* o = engine->Create("shadow");
    // The scale applies to the offset as well as to the size: 0.75 * 2 = 1.5 and 0.5 * 2 = 1.
    o->transform().SetLocalScale({2, 2, 2});
    SpriteRenderer* s = o->AddComponent<SpriteRenderer>();
    s->sprite = PictureId::None;
    s->color = {0, 0, 1, 1};
    s->horizontal = true;
    s->offset = {0.75f, 0, 0.5f};  // object space: 1.5 right, 1 up the screen
    // Flat, it covers x 0.5..2.5 and z 0..2 of the ground.
    const glm::ivec2 moved = ScreenOf({1.5f, 0, 1.8f}), origin = ScreenOf({0, 0, 0});
    EXPECT_TRUE(RgbNear(PixelAt(Frame(), moved.x, moved.y), {0, 0, 255, 255}));
    EXPECT_TRUE(RgbNear(PixelAt(Frame(), origin.x, origin.y), {255, 255, 255, 255}, 0));
    s->horizontal = false;  // upright at z = 1: seen from above it covers little of the ground
    // The view line to this point crosses the upright sprite's plane, z 1, at height 2.67, above
    // its top edge at 1, so the white background shows.
    EXPECT_TRUE(RgbNear(PixelAt(Frame(), moved.x, moved.y), {255, 255, 255, 255}, 0));
}

TEST_F(Scene, AnIdWithoutAPictureIsAPlainQuad) {
    AddCamera({0, 0, -3}, {0, 0, 0}, {1, 1, 1, 1});
    SpriteRenderer* s = engine->Create("s")->AddComponent<SpriteRenderer>();
    s->sprite = PictureId::Count;
    s->color = {0, 0, 1, 1};
    s->size = {2, 2};
    const Texture& f = Frame();
    // Close to the corner of a quad that reaches 1 on both axes, where a round or soft-edged
    // picture would leave the background showing.
    const glm::ivec2 nearEdge = ScreenOf({0.95f, 0.95f, 0});
    EXPECT_TRUE(RgbNear(PixelAt(f, nearEdge.x, nearEdge.y), {0, 0, 255, 255}));
}

TEST_F(Scene, ParticlesAreDrawnWhereTheSystemIs) {
    AddCamera({0, 0, -4}, {0, 0, 0}, {0, 0, 0, 1});
    SceneObject* o = engine->Create("burst");
    o->transform().SetPosition({1, 0, 0});
    ParticleSystem* ps = o->AddComponent<ParticleSystem>();
    ps->startColor = {1, 1, 0, 1};
    // Without speed or gravity the particles stay where they are born, so the pixel to look at is
    // known beforehand.
    ps->startSpeed = 0;
    ps->gravity = 0;
    ps->startSize = 0.5f;
    ps->burstCount = 5;
    Frame();
    EXPECT_TRUE(RgbNear(PixelAt(Frame(), 180, 320), {0, 0, 0, 255}, 0)) << "nothing before Play";
    ps->Play();
    const Texture& f = Frame();
    const glm::ivec2 at = ScreenOf({1, 0, 0});
    EXPECT_TRUE(RgbNear(PixelAt(f, at.x, at.y), {255, 255, 0, 255}));
    // Particles 0.5 wide around x 1 reach from 0.75 to 1.25, so the centre stays black unless the
    // object's position was ignored.
    EXPECT_TRUE(RgbNear(PixelAt(f, 180, 320), {0, 0, 0, 255}, 0));
}

// The scene mixes opaque and blended meshes, a sprite, looping particles, text and an image, so
// that an allocation in one of these paths shows up in the count.
TEST_F(Scene, SteadyFramesAllocateNothing) {
    AddCamera({0, 3, -6}, {0, 0, 0}, kSky)->horizonColor = {1, 1, 1, 0.3f};
    AddLight({0.3f, -1, 0.5f}, 1, 0.45f);
    for (int i = 0; i < 10; ++i)
        AddMesh(Mesh::Cube(), {i - 5.0f, 0, i * 0.5f}, {0.8f, 0.2f, 0.2f, 1});
    AddMesh(Mesh::Quad(), {0, 1, -1}, {0, 0, 1, 0.5f}, kQueueTransparent);
    engine->Create("shadow")->AddComponent<SpriteRenderer>();
    ParticleSystem* ps = engine->Create("fx")->AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->Play();
    SceneObject* canvas = engine->Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* label = engine->Create("Score", canvas);
    label->AddComponent<RectTransform>()->Place({0.5f, 0.9f}, {0, 0}, {400, 100});
    label->AddComponent<Text>()->text = "128";
    SceneObject* panel = engine->Create("Panel", canvas);
    panel->AddComponent<RectTransform>()->Stretch({40, 40}, {40, 900});
    Image* img = panel->AddComponent<Image>();
    img->sprite = PictureId::Round;
    // These frames and the read after them let buffers and caches grow to their working size
    // before counting starts.
    for (int i = 0; i < 5; ++i) Frame();
    Texture reused;
    backend->ReadScreen(reused);
    size_t allocations;
    {
        // Counts within this block alone, which leaves out the expectation below, as gtest may
        // allocate by itself. The loop renders, reads and presents but does not step the engine.
        AllocationCounter counter;
        for (int i = 0; i < 10; ++i) {
            backend->Render();
            backend->ReadScreen(reused);
            backend->Present();
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace vx::test
