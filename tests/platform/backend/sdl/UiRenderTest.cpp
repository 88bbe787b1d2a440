// The UI part of the frame, read back from offscreen GL at 360x640 (half the reference size, so
// one canvas unit is half a pixel).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include <unistd.h>

#include "SdlTestSupport.h"
#include "render/Pictures.h"
#include "sdl/QuadBatch.h"
#include "support/AllocationCounter.h"
#include "sys/BuildSettings.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace vx::test {
namespace {

const Color kSky{0.2f, 0.4f, 0.6f, 1};

class Ui : public OffscreenTest {
  protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        AddCamera({0, 0, -10}, {0, 0, 0}, kSky);
        canvas = engine->Create("Canvas");
        canvas->AddComponent<Canvas>();
    }

    template <class G>
    G* AddElement(SceneObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                  glm::vec2 offsetMin, glm::vec2 offsetMax, Color color) {
        SceneObject* o = engine->Create("element", parent);
        RectTransform* r = o->AddComponent<RectTransform>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->offsetMin = offsetMin;
        r->offsetMax = offsetMax;
        G* g = o->AddComponent<G>();
        g->color = color;
        return g;
    }

    // Pixels in [x0, x1) x [y0, y1) brighter than the sky in red.
    int RedCount(const Texture& f, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += PixelAt(f, x, y).r > 150;
        return n;
    }

    SceneObject* canvas = nullptr;
};

// Where an anchored image lands, in game pixels (the canvas is 720x1280 units on 360x640).
struct PlaceCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    glm::vec3 move, scale;
    glm::ivec4 expected;  // x0, y0, x1, y1: the pixels covered
};
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}
class Placed : public Ui, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(Placed, ImageCoversItsRectangle) {
    const PlaceCase c = GetParam();
    Image* img =
        AddElement<Image>(canvas, c.anchorMin, c.anchorMax, c.offsetMin, c.offsetMax, {1, 0, 0, 1});
    img->transform().SetLocalPosition(c.move);
    img->transform().SetLocalScale(c.scale);
    const Texture& f = Frame();
    const glm::ivec4 e = c.expected;
    const Rgba red{255, 0, 0, 255}, sky = ToBytes(kSky);
    EXPECT_TRUE(RgbNear(PixelAt(f, e.x, e.y), red)) << "first pixel inside";
    EXPECT_TRUE(RgbNear(PixelAt(f, e.z - 1, e.w - 1), red)) << "last pixel inside";
    if (e.x > 0) {
        EXPECT_TRUE(RgbNear(PixelAt(f, e.x - 1, e.y), sky, 1)) << "left of it";
    }
    if (e.y > 0) {
        EXPECT_TRUE(RgbNear(PixelAt(f, e.x, e.y - 1), sky, 1)) << "below it";
    }
    if (e.z < f.width) {
        EXPECT_TRUE(RgbNear(PixelAt(f, e.z, e.w - 1), sky, 1)) << "right of it";
    }
    if (e.w < f.height) {
        EXPECT_TRUE(RgbNear(PixelAt(f, e.z - 1, e.w), sky, 1)) << "above it";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Placed,
                         ::testing::Values(PlaceCase{"TopRightCorner",
                                                     {1, 1},
                                                     {1, 1},
                                                     {-200, -100},
                                                     {0, 0},
                                                     {0, 0, 0},
                                                     {1, 1, 1},
                                                     {260, 590, 360, 640}},
                                           PlaceCase{"StretchedWithInsets",
                                                     {0, 0},
                                                     {1, 0.5f},
                                                     {40, 20},
                                                     {-80, -60},
                                                     {0, 0, 0},
                                                     {1, 1, 1},
                                                     {20, 10, 320, 290}},
                                           PlaceCase{"CentreMovedByLocalPosition",
                                                     {0.5f, 0.5f},
                                                     {0.5f, 0.5f},
                                                     {-50, -50},
                                                     {50, 50},
                                                     {100, -200, 0},
                                                     {1, 1, 1},
                                                     {205, 195, 255, 245}},
                                           PlaceCase{"ScaledAboutThePivot",
                                                     {0.5f, 0.5f},
                                                     {0.5f, 0.5f},
                                                     {-50, -50},
                                                     {50, 50},
                                                     {0, 0, 0},
                                                     {2, 0.6f, 1},
                                                     {130, 305, 230, 335}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A screen of more quads than the batch's store holds is drawn in several runs: every quad shows,
// in the first frame and in the next ones, whose runs start part-way through the store.
TEST_F(Ui, MoreQuadsThanTheBatchHoldsAreEachDrawnFrameAfterFrame) {
    constexpr int kColumns = 48, kRows = 64;  // cells of 7.5 x 10 pixels
    static_assert(kColumns * kRows > 2 * QuadBatch::kMaxQuads);
    std::vector<Image*> cells;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            cells.push_back(AddElement<Image>(
                canvas, {static_cast<float>(c) / kColumns, static_cast<float>(r) / kRows},
                {static_cast<float>(c + 1) / kColumns, static_cast<float>(r + 1) / kRows}, {2, 2},
                {-2, -2}, {1, 0, 0, 1}));
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    for (const Color& colour : colours) {
        for (Image* cell : cells) cell->color = colour;
        const Texture& f = Frame();
        int wrong = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                wrong += !RgbNear(PixelAt(f, static_cast<int>((c + 0.5f) * 7.5f), r * 10 + 5),
                                  ToBytes(colour), 2);
        EXPECT_EQ(wrong, 0) << "cells not drawn in " << colour.r << "," << colour.g << ","
                            << colour.b;
    }
}

TEST_F(Ui, ChildrenAreLaidOutInTheirParentAndDrawnOverIt) {
    Image* panel = AddElement<Image>(canvas, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1, 1});
    // The right half of the panel, in the top-right corner of its parent.
    AddElement<Image>(&panel->object(), {0.5f, 0.5f}, {1, 1}, {0, 0}, {0, 0}, {1, 0, 0, 1});
    const Texture& f = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(f, 45, 80), {0, 0, 255, 255}));
    EXPECT_TRUE(RgbNear(PixelAt(f, 135, 240), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(PixelAt(f, 200, 240), ToBytes(kSky), 1));
}

TEST_F(Ui, LaterSiblingsAndHigherCanvasesAreOnTop) {
    AddElement<Image>(canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0, 1, 1});
    AddElement<Image>(canvas, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 1, 0, 1});
    SceneObject* top = engine->Create("Overlay");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    AddElement<Image>(top, {0, 0}, {1, 0.25f}, {0, 0}, {0, 0}, {1, 0, 0, 1});
    // A canvas made after the overlay but sorted under it.
    SceneObject* under = engine->Create("Under");
    under->AddComponent<Canvas>()->sortingOrder = -1;
    AddElement<Image>(under, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {1, 1, 1, 1});
    const Texture& f = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(f, 90, 400), {0, 255, 0, 255}));
    EXPECT_TRUE(RgbNear(PixelAt(f, 270, 400), {0, 0, 255, 255}));
    EXPECT_TRUE(RgbNear(PixelAt(f, 90, 80), {255, 0, 0, 255}));
}

TEST_F(Ui, TranslucentImageMixesWithTheScene) {
    AddElement<Image>(canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {1, 0, 0, 0.5f});
    EXPECT_TRUE(RgbNear(PixelAt(Frame(), 100, 100), ToBytes({0.6f, 0.2f, 0.3f, 1})));
}

TEST_F(Ui, RoundImageCutsItsCorners) {
    Image* img = AddElement<Image>(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, -200}, {200, 200},
                                   {1, 0, 0, 1});
    img->sprite = PictureId::Round;
    img->cornerRadius = 60;  // 30 pixels
    const Texture& f = Frame();
    // The square spans pixels 80..280 x 220..420.
    EXPECT_TRUE(RgbNear(PixelAt(f, 81, 221), ToBytes(kSky), 2)) << "corner cut";
    EXPECT_TRUE(RgbNear(PixelAt(f, 180, 320), {255, 0, 0, 255})) << "centre";
    EXPECT_TRUE(RgbNear(PixelAt(f, 81, 320), {255, 0, 0, 255})) << "middle of an edge";
    EXPECT_TRUE(RgbNear(PixelAt(f, 90, 230), {255, 0, 0, 255})) << "inside the curve";
}

TEST_F(Ui, PicturesMadeByCodeShowTheirShape) {
    Image* ruby = AddElement<Image>(canvas, {0, 0}, {0, 0}, {0, 0}, {200, 200}, {1, 1, 1, 1});
    ruby->sprite = PictureId::Ruby;
    Image* circle = AddElement<Image>(canvas, {1, 0}, {1, 0}, {-200, 0}, {0, 200}, {0, 1, 0, 1});
    circle->sprite = PictureId::Circle;
    const Texture& f = Frame();
    const Rgba gem = PixelAt(f, 50, 50);
    EXPECT_GT(gem.r, 120);
    EXPECT_LT(gem.g, gem.r / 2) << "a red gem";
    EXPECT_TRUE(RgbNear(PixelAt(f, 1, 1), ToBytes(kSky), 1)) << "outside the gem";
    EXPECT_TRUE(RgbNear(PixelAt(f, 310, 50), {0, 255, 0, 255})) << "circle centre, tinted";
    EXPECT_TRUE(RgbNear(PixelAt(f, 262, 2), ToBytes(kSky), 2)) << "circle corner";
}

// A centred element `size` canvas units across (half as many pixels), turned by `degrees`.
struct ShapeCase {
    const char* name;
    glm::vec2 size;
    float radius;  // canvas units; Round only
    float degrees;
    Color color;
};
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class Shapes : public Ui, public ::testing::WithParamInterface<ShapeCase> {
  protected:
    Image* Place(PictureId picture) {
        const ShapeCase c = GetParam();
        Image* img = AddElement<Image>(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, -c.size * 0.5f,
                                       c.size * 0.5f, c.color);
        img->sprite = picture;
        if (picture == PictureId::Round) img->cornerRadius = c.radius;
        img->transform().SetLocalEulerAngles({0, 0, c.degrees});
        return img;
    }
    // A pixel centre in the element's own axes, in pixels from its centre (180, 320).
    glm::vec2 Local(int x, int y) const {
        const float a = glm::radians(GetParam().degrees);
        const glm::vec2 d = glm::vec2(x + 0.5f, y + 0.5f) - glm::vec2(180, 320);
        return {std::cos(a) * d.x + std::sin(a) * d.y, -std::sin(a) * d.x + std::cos(a) * d.y};
    }
    // What a pixel shows where the element covers `coverage` of it.
    Color Expected(float coverage) const {
        const Color c = GetParam().color;
        const float a = c.a * coverage;
        return Color(glm::vec3(kSky) * (1 - a) + glm::vec3(c) * a, 1);
    }
};

// The disc picture is drawn as a flat polygon inside a sampled ring; every pixel must be what
// the picture sampled over its whole square gives (a raw image of it, drawn as one quad).
TEST_P(Shapes, DiscPictureShowsThePictureSampledOverItsSquare) {
    Image* disc = Place(PictureId::Circle);
    const Texture drawn = Frame();
    disc->SetEnabled(false);
    RawImage* raw = disc->object().AddComponent<RawImage>();
    raw->color = GetParam().color;
    raw->texture = std::make_shared<Texture>();
    ASSERT_TRUE(Pictures::Make(PictureId::Circle, *raw->texture));
    const Texture& sampled = Frame();
    int edge = 0;
    for (int y = 200; y < 440; ++y)
        for (int x = 60; x < 300; ++x) {
            const Rgba want = PixelAt(sampled, x, y);
            ASSERT_TRUE(RgbNear(PixelAt(drawn, x, y), want, 3)) << "at " << x << ", " << y;
            edge += want != ToBytes(kSky) && want != ToBytes(Expected(1));
        }
    EXPECT_GT(edge, 50) << "the edge lies in the checked area";
}

// Round images are triangles with an edge band a pixel wide, standing in for a signed distance:
// inside and outside exact, across the edge within a quarter of full coverage.
TEST_P(Shapes, RoundImageFollowsItsOutline) {
    const ShapeCase c = GetParam();
    Place(PictureId::Round);
    const glm::vec2 half = c.size * 0.25f;
    const float r = std::min(c.radius * 0.5f, std::min(half.x, half.y));
    const Texture& f = Frame();
    const Rgba sky = ToBytes(kSky), full = ToBytes(Expected(1));
    for (int y = 200; y < 440; ++y)
        for (int x = 60; x < 300; ++x) {
            const glm::vec2 q = glm::abs(Local(x, y)) - half + glm::vec2(r);
            const float d =
                glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
            const Rgba got = PixelAt(f, x, y);
            if (d < -1) {
                ASSERT_TRUE(RgbNear(got, full, 2)) << "inside at " << x << ", " << y;
            } else if (d > 1) {
                ASSERT_TRUE(RgbNear(got, sky, 2)) << "outside at " << x << ", " << y;
            } else {
                const Rgba want = ToBytes(Expected(std::clamp(0.5f - d, 0.0f, 1.0f)));
                const int span = static_cast<int>(std::abs(full.r - sky.r) * 0.25f) + 2;
                ASSERT_TRUE(RgbNear(got, want, span)) << "edge at " << x << ", " << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Ui, Shapes,
    ::testing::Values(ShapeCase{"small", {60, 60}, 30, 0, {1, 0, 0, 1}},
                      ShapeCase{"buttonSized", {210, 210}, 40, 0, {1, 0, 0, 1}},
                      ShapeCase{"large", {400, 400}, 200, 0, {1, 0, 0, 1}},
                      ShapeCase{"wide", {400, 160}, 50, 0, {1, 0, 0, 1}},
                      ShapeCase{"turned", {240, 240}, 52, 45, {1, 0, 0, 1}},
                      ShapeCase{"turnedWide", {300, 140}, 30, 20, {1, 0, 0, 1}},
                      ShapeCase{"translucent", {300, 300}, 60, 0, {1, 0.8f, 0.1f, 0.5f}}),
    [](const ::testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

TEST_F(Ui, AMeshUnderACanvasIsDrawnInTheCanvasSpaceBetweenItsSiblings) {
    AddElement<Image>(canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0, 1, 1});  // a blue backdrop
    SceneObject* slot = engine->Create("slot", canvas);
    slot->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
    SceneObject* cube = engine->Create("cube", slot);
    cube->transform().SetLocalScale({200, 200, 200});  // 100 pixels
    auto* mr = cube->AddComponent<MeshRenderer>();
    mr->mesh = Mesh::Cube();
    mr->SetSharedMaterial(std::make_shared<Material>("red", Color(1, 0, 0, 1)));
    AddElement<Image>(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {-20, -20}, {20, 20}, {0, 1, 0, 1});
    const Texture& f = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(f, 180, 320), {0, 255, 0, 255})) << "the later image lies over it";
    EXPECT_TRUE(RgbNear(PixelAt(f, 225, 320), {255, 0, 0, 255})) << "the cube, 100 pixels wide";
    EXPECT_TRUE(RgbNear(PixelAt(f, 240, 320), {0, 0, 255, 255})) << "the backdrop beside it";
    // Turned about the vertical axis, its edge shows: about 141 pixels wide.
    cube->transform().SetLocalEulerAngles({0, 45, 0});
    const Texture& turned = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(turned, 240, 320), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(PixelAt(turned, 180, 380), {0, 0, 255, 255})) << "no taller for the turn";
}

// Each mesh under a canvas is drawn over a depth of its own: a later one shows wholly over an
// earlier one that reaches nearer the viewer, in a whole frame and in one drawn where it changed.
TEST_F(Ui, ALaterMeshUnderACanvasShowsOverAnEarlierNearerOne) {
    AddElement<Image>(canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0, 1, 1});
    auto addCube = [&](const char* name, float x, float z, Color color) {
        SceneObject* slot = engine->Create(name, canvas);
        slot->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {x, 0}, {200, 200});
        SceneObject* cube = engine->Create("cube", slot);
        cube->transform().SetLocalScale({200, 200, 200});
        cube->transform().SetLocalPosition({0, 0, z});
        auto* mr = cube->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Cube();
        mr->SetSharedMaterial(std::make_shared<Material>(name, color));
        return slot;
    };
    addCube("near", 0, -150, {1, 0, 0, 1});
    SceneObject* later = addCube("later", 120, 0, {0, 1, 0, 1});
    const Texture& f = Frame();
    // The cubes are 100 pixels wide at x 130..230 and 190..290 (the game area is 360 wide).
    EXPECT_TRUE(RgbNear(PixelAt(f, 210, 320), {0, 255, 0, 255})) << "the overlap: the later one";
    EXPECT_TRUE(RgbNear(PixelAt(f, 150, 320), {255, 0, 0, 255})) << "the near one beside it";
    later->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {110, 0}, {200, 200});
    const Texture& moved = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(moved, 200, 320), {0, 255, 0, 255})) << "moved 5 pixels left";
    EXPECT_TRUE(RgbNear(PixelAt(moved, 150, 320), {255, 0, 0, 255}));
}

// An opaque page over the whole game area hides the scene beneath it, which is then left out of
// the drawing; the picture is the one two opaque halves draw (which hide nothing from the list),
// a lit mesh on the page included.
TEST_F(Ui, AnOpaquePageDrawsAsTwoOpaqueHalvesDoAndLightsTheMeshesOnIt) {
    AddLight({0.4f, -1, 0.6f}, 1, 0.3f);
    AddMesh(Mesh::Cube(), {0, 0, 0}, {1, 0, 0, 1});
    const Color navy{0.09f, 0.1f, 0.15f, 1};
    Image* page = AddElement<Image>(canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0}, navy);
    Image* left = AddElement<Image>(canvas, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, navy);
    Image* right = AddElement<Image>(canvas, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, navy);
    SceneObject* slot = engine->Create("slot", canvas);
    slot->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
    SceneObject* cube = engine->Create("cube", slot);
    cube->transform().SetLocalScale({200, 200, 200});
    cube->transform().SetLocalEulerAngles({30, 45, 0});
    auto* mr = cube->AddComponent<MeshRenderer>();
    mr->mesh = Mesh::Cube();
    mr->SetSharedMaterial(std::make_shared<Material>("white", Color(1, 1, 1, 1)));

    page->SetEnabled(false);
    Frame();
    const Texture halves = Frame();
    EXPECT_TRUE(backend->drawList().view.present);
    page->SetEnabled(true);
    left->SetEnabled(false);
    right->SetEnabled(false);
    Frame();
    const Texture whole = Frame();
    EXPECT_FALSE(backend->drawList().view.present) << "the scene is left out";
    EXPECT_TRUE(whole.rgba == halves.rgba) << "the same picture";
    // The lit cube's faces differ in shade; unlit, all three would be white.
    const auto a = PixelAt(whole, 180, 300), b = PixelAt(whole, 180, 360);
    EXPECT_FALSE(RgbNear(a, b)) << "the page's mesh is lit";
}

// A character as the coins screen holds it: a tap area, a plain "View" that tilts it, and the
// mesh inside, 100 pixels tall, its faces in their own colours (front red, top green, the
// sides yellow) under a white material.
class HeldMesh : public Ui {
  protected:
    void SetUp() override {
        Ui::SetUp();
        SceneObject* slot = engine->Create("slot", canvas);
        slot->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {200, 200});
        view = engine->Create("View", slot);
        SceneObject* cube = engine->Create("Mesh", view);
        cube->transform().SetLocalScale({200, 200, 200});
        auto* mr = cube->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Cube();
        const Color faces[6] = {kFront, kSide, kSide, kSide, kTop, kSide};
        for (const Color& c : faces) mr->mesh->colors.insert(mr->mesh->colors.end(), 6, c);
        mr->SetSharedMaterial(std::make_shared<Material>("white", Color(1)));
        mesh = cube;
    }
    // Pixels of the column through the centre that show `c`.
    int Column(const Texture& f, const Color& c) {
        int n = 0;
        for (int y = 0; y < f.height; ++y) n += RgbNear(PixelAt(f, 180, y), ToBytes(c), 6);
        return n;
    }
    int Row(const Texture& f, int y, const Color& c) {
        int n = 0;
        for (int x = 0; x < f.width; ++x) n += RgbNear(PixelAt(f, x, y), ToBytes(c), 6);
        return n;
    }
    const Color kFront{1, 0, 0, 1}, kTop{0, 1, 0, 1}, kSide{1, 1, 0, 1};
    SceneObject* view = nullptr;
    SceneObject* mesh = nullptr;
};

TEST_F(HeldMesh, VertexColoursShowInUiSpace) {
    const Texture& f = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(f, 180, 320), ToBytes(kFront)));
    EXPECT_EQ(Column(f, kTop), 0) << "seen straight on, the top is edge-on";
    EXPECT_NEAR(Column(f, kFront), 100, 2);
}

TEST_F(HeldMesh, APlainHolderTiltsTheMeshInDepthAndTheMeshSpinsInsideIt) {
    view->transform().SetLocalEulerAngles({-20, 0, 0});
    const Texture& tilted = Frame();
    // Tipped towards the viewer: the top shows above the front, about 100 sin 20 = 34 pixels of
    // it, and the front shortens to about 100 cos 20 = 94.
    EXPECT_NEAR(Column(tilted, kTop), 34, 3);
    EXPECT_NEAR(Column(tilted, kFront), 94, 3);
    int topAt = -1, frontAt = -1;
    for (int y = 0; y < tilted.height; ++y) {
        if (RgbNear(PixelAt(tilted, 180, y), ToBytes(kTop), 6)) topAt = y;
        if (RgbNear(PixelAt(tilted, 180, y), ToBytes(kFront), 6)) frontAt = y;
    }
    EXPECT_GT(topAt, frontAt) << "the top lies above the front on the screen";
    EXPECT_EQ(Row(tilted, 320, kSide), 0);

    // Spun about its own up axis inside the tilted holder, a side turns into view, and the top
    // stays on top (a spin of the holder instead would lean the top sideways).
    mesh->transform().SetLocalEulerAngles({0, 30, 0});
    const Texture& spun = Frame();
    EXPECT_GT(Row(spun, 320, kSide), 20);
    EXPECT_GT(Column(spun, kTop), 25);
    // The holder's own place moves it in canvas units, as a mesh's own place does.
    view->transform().SetLocalPosition({100, 0, 0});
    const Texture& moved = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(moved, 230, 320), ToBytes(kFront), 6)) << "50 pixels right";
}

TEST_F(Ui, AnUnchangedFrameIsSkippedWhenAskedAndACaptureStillReadsIt) {
    Image* img = AddElement<Image>(canvas, {0, 0}, {1, 0.5f}, {0, 0}, {0, 0}, {1, 0, 0, 1});
    GlRenderer& r = backend->renderer();
    r.SetSkipUnchanged(false);  // the window backend asks for skipping; a bare renderer does not
    const auto step = [&] { engine->Step(1.0f / 60.0f); };
    step();
    EXPECT_FALSE(r.lastFrameUnchanged()) << "nothing presented yet";
    backend->Present();
    step();
    EXPECT_TRUE(r.lastFrameUnchanged());
    EXPECT_TRUE(r.lastFrameDrawn()) << "drawn anyway unless skipping is asked for";
    backend->Present();

    r.SetSkipUnchanged(true);
    step();
    EXPECT_TRUE(r.lastFrameUnchanged());
    EXPECT_FALSE(r.lastFrameDrawn());
    Texture t;
    ASSERT_TRUE(backend->ReadScreen(t)) << "a capture draws the skipped frame";
    EXPECT_TRUE(RgbNear(PixelAt(t, 100, 100), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(PixelAt(t, 100, 500), ToBytes(kSky)));

    img->color = {0, 1, 0, 1};
    step();
    EXPECT_FALSE(r.lastFrameUnchanged());
    EXPECT_TRUE(r.lastFrameDrawn());
    ASSERT_TRUE(backend->ReadScreen(t));
    EXPECT_TRUE(RgbNear(PixelAt(t, 100, 100), {0, 255, 0, 255}));
    backend->Present();
    step();
    EXPECT_FALSE(r.lastFrameDrawn());
    // A present without a drawing leaves the screen unknown: the next frame draws.
    backend->Present();
    step();
    EXPECT_FALSE(r.lastFrameUnchanged());
    EXPECT_TRUE(r.lastFrameDrawn());
}

TEST_F(Ui, HiddenElementsAreNotDrawn) {
    Image* off = AddElement<Image>(canvas, {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {1, 0, 0, 1});
    off->SetEnabled(false);
    Image* parent = AddElement<Image>(canvas, {0.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0, 0, 0});
    AddElement<Image>(&parent->object(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, {1, 0, 0, 1});
    parent->object().SetActive(false);
    const Texture& f = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(f, 90, 320), ToBytes(kSky), 1));
    EXPECT_TRUE(RgbNear(PixelAt(f, 270, 320), ToBytes(kSky), 1));
}

TEST_F(Ui, RawImageShowsItsTextureAndUploadsNewVersions) {
    auto tex = std::make_shared<Texture>();
    tex->width = 2;
    tex->height = 2;
    // Rows bottom-up: red bottom row, blue top row.
    tex->rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    tex->version = 1;
    RawImage* raw = AddElement<RawImage>(canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {1, 1, 1, 1});
    raw->texture = tex;
    const Texture& f = Frame();
    EXPECT_TRUE(RgbNear(PixelAt(f, 180, 40), {255, 0, 0, 255}));
    EXPECT_TRUE(RgbNear(PixelAt(f, 180, 600), {0, 0, 255, 255}));

    for (size_t i = 0; i < 8; i += 4) {
        tex->rgba[i] = 0;
        tex->rgba[i + 1] = 255;
    }
    ++tex->version;
    EXPECT_TRUE(RgbNear(PixelAt(Frame(), 180, 40), {0, 255, 0, 255}));
}

class UiText : public Ui {
  protected:
    Text* AddText(const char* s, TextAlign align) {
        Text* t = AddElement<Text>(canvas, {0, 0.5f}, {1, 0.5f}, {0, -60}, {0, 60}, {1, 0, 0, 1});
        t->text = s;
        t->fontSize = 80;
        t->align = align;
        return t;
    }
};

TEST_F(UiText, ContentChangesThePixels) {
    Text* t = AddText("1", TextAlign::Center);
    const int one = RedCount(Frame(), 0, 290, 360, 350);
    EXPECT_GT(one, 30);
    t->text = "888";
    const int eights = RedCount(Frame(), 0, 290, 360, 350);
    EXPECT_GT(eights, one * 3);
    t->text = "";
    EXPECT_EQ(RedCount(Frame(), 0, 290, 360, 350), 0);
}

TEST_F(UiText, DrawsAStringOnceUntilItChanges) {
    Text* t = AddText("Best 12", TextAlign::Center);
    Frame();
    const uint64_t first = backend->renderer().stats().textRenders;
    t->color = {0, 1, 0, 1};  // a tint, not a new string
    t->transform().SetLocalScale({1.2f, 1.2f, 1});
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(backend->renderer().stats().textRenders, first);
    t->text = "Best 13";
    Frame();
    EXPECT_EQ(backend->renderer().stats().textRenders, first + 1);
    t->text = "Best 12";  // still kept
    Frame();
    EXPECT_EQ(backend->renderer().stats().textRenders, first + 1);
}

TEST_F(UiText, ACountingScoreAllocatesNothingAndDrawsEachValueAsANewStringWould) {
    Text* t = AddText("0", TextAlign::Center);
    char digits[16];
    for (int i = 0; i < 100; ++i) {  // fills every slot, so the values below take over old ones
        std::snprintf(digits, sizeof digits, "%d", i);
        t->text = digits;
        Frame();
    }
    size_t allocations;
    {
        AllocationCounter counter;
        for (int i = 100; i < 400; ++i) {
            std::snprintf(digits, sizeof digits, "%d", i);
            t->text = digits;
            backend->Render();
            backend->Present();
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_LE(backend->renderer().stats().textTextures, TextCache::kSlots);
    // A string drawn into a slot that held another one shows as it does in a fresh renderer.
    t->text = "1234";
    const Texture taken = Frame();
    SetUp();  // a new engine and renderer
    AddText("1234", TextAlign::Center);
    const Texture& fresh = Frame();
    EXPECT_EQ(taken.rgba, fresh.rgba);
}

TEST_F(UiText, AFrameWithMoreStringsThanSlotsKeepsEachOfThem) {
    // A slot drawn in this frame may still be waiting in the batch: it is never taken over.
    const int n = static_cast<int>(TextCache::kSlots) + 8;
    for (int i = 0; i < n; ++i) {
        Text* t = AddElement<Text>(canvas, {0, 0}, {0, 0}, {0, i * 14.0f}, {200, i * 14.0f + 14},
                                   {1, 0, 0, 1});
        t->text = std::to_string(1000 + i);
        t->fontSize = 10;
    }
    Frame();
    EXPECT_EQ(backend->renderer().stats().textTextures, static_cast<size_t>(n));
}

// A label's cost is bounded whatever it holds: a million characters, or a hundred lines, draw
// what their drawn part draws, from the same texture, rendered once.
TEST_F(UiText, AnyLengthOfTextDrawsOnlyTheFirstCharactersAndLines) {
    struct Case {
        const char* what;
        std::string text;
    };
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += "8\n";
    std::string accents;
    for (int i = 0; i < 500'000; ++i) accents += "\xC3\xA9";
    const Case cases[] = {
        {"a million characters", std::string(1'000'000, 'W')},
        {"a million characters, two bytes each", accents},
        {"a hundred lines", lines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Text* t = AddText("", TextAlign::Center);
        t->text = c.text;
        const Texture whole = Frame();
        const uint64_t renders = backend->renderer().stats().textRenders;
        EXPECT_EQ(renders, 1u);
        t->text = std::string(Text::Drawn(c.text));
        EXPECT_LE(Utf8::Length(t->text), Text::kMaxCharacters);
        const Texture drawn = Frame();
        EXPECT_EQ(backend->renderer().stats().textRenders, renders) << "the same texture";
        EXPECT_EQ(whole.rgba, drawn.rgba);
        EXPECT_GT(RedCount(drawn, 0, 0, 360, 640), 0);
    }
    EXPECT_EQ(Text::Drawn(lines), std::string(lines.substr(0, 2 * Text::kMaxLines - 1)));
}

TEST_F(UiText, AlignmentPlacesTheLineInItsRectangle) {
    struct Case {
        TextAlign align;
        int x0, x1;  // where all the ink must be
    };
    for (const Case c : {Case{TextAlign::Left, 0, 120}, Case{TextAlign::Center, 120, 240},
                         Case{TextAlign::Right, 240, 360}}) {
        Text* t = AddText("42", c.align);
        const Texture& f = Frame();
        const int total = RedCount(f, 0, 290, 360, 350);
        EXPECT_GT(total, 30) << static_cast<int>(c.align);
        EXPECT_EQ(RedCount(f, c.x0, 290, c.x1, 350), total) << static_cast<int>(c.align);
        t->object().SetActive(false);
    }
}

// What the renderer tells of a text's place is what it draws: the ink's bounds are those of the
// pixels it lights, wherever the alignment puts them, and a string too wide for its box lays out
// on more lines than one.
TEST_F(UiText, TheMeasuredInkIsWhereTheTextIsDrawnAndWrappedLinesStackUp) {
    struct Case {
        const char* text;
        float width;  // canvas units, around the middle
        TextAlign align;
        int lines;
    };
    for (const Case c : {Case{"42", 600, TextAlign::Left, 1}, Case{"42", 600, TextAlign::Right, 1},
                         Case{"SHARE ANYWAY", 700, TextAlign::Center, 1},
                         Case{"SHARE ANYWAY", 300, TextAlign::Center, 2}}) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(static_cast<int>(c.width)));
        Text* t = AddElement<Text>(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {-c.width / 2, -150},
                                   {c.width / 2, 150}, {1, 0, 0, 1});
        t->text = c.text;
        t->fontSize = 60;
        t->align = c.align;
        const Texture& f = Frame();
        const DrawItem* item = nullptr;
        for (const DrawItem& i : backend->drawList().items())
            if (i.kind == DrawKind::Text && i.source == t) item = &i;
        ASSERT_NE(item, nullptr);
        GlRenderer::TextExtent extent, one;
        ASSERT_TRUE(backend->renderer().MeasureText(*item, extent));
        DrawItem line = *item;
        line.text = "X";
        ASSERT_TRUE(backend->renderer().MeasureText(line, one));

        glm::ivec2 lo(f.width, f.height), hi(-1);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (PixelAt(f, x, y).r > 150) {
                    lo = glm::min(lo, glm::ivec2(x, y));
                    hi = glm::max(hi, glm::ivec2(x + 1, y + 1));
                }
        ASSERT_GE(hi.x, 0) << "drawn";
        EXPECT_NEAR(extent.inkMin.x, lo.x, 3);
        EXPECT_NEAR(extent.inkMin.y, lo.y, 3);
        EXPECT_NEAR(extent.inkMax.x, hi.x, 3);
        EXPECT_NEAR(extent.inkMax.y, hi.y, 3);
        EXPECT_TRUE(extent.linesMin.x <= extent.inkMin.x && extent.linesMin.y <= extent.inkMin.y &&
                    extent.linesMax.x >= extent.inkMax.x && extent.linesMax.y >= extent.inkMax.y)
            << "the ink lies in its lines";
        const float height = one.linesMax.y - one.linesMin.y;
        EXPECT_EQ(std::lround((extent.linesMax.y - extent.linesMin.y) / height), c.lines);
        t->object().SetActive(false);
    }
}

// Titles and numbers are set in a face of their own, shipped beside the body face: the same
// string comes out in other letters, and going back to the body face draws the body letters.
TEST_F(UiText, TheDisplayFaceDrawsLettersOfItsOwn) {
    Text* t = AddText("VEXLOR 2048", TextAlign::Center);
    const Texture body = Frame();
    t->face = TextFace::Display;
    const Texture display = Frame();
    int inked = 0, differ = 0;
    for (int y = 280; y < 360; ++y)
        for (int x = 0; x < 360; ++x) {
            const bool a = PixelAt(body, x, y).r > 150, b = PixelAt(display, x, y).r > 150;
            inked += a || b;
            differ += a != b;
        }
    EXPECT_GT(inked, 400);
    EXPECT_GT(differ, inked / 4) << "the display face draws the body's letters";
    t->face = TextFace::Body;
    EXPECT_EQ(Frame().rgba, body.rgba);
}

// A figure in the display face beside a word in the body face reads as one line: the two faces'
// capitals share their middle.
TEST_F(UiText, TheDisplayFacesCapitalsStandWhereTheBodyFacesDo) {
    auto inkMiddle = [](const Texture& f) {
        int lo = f.height, hi = -1;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (PixelAt(f, x, y).r > 150) lo = std::min(lo, y), hi = std::max(hi, y);
        return (lo + hi) / 2.0f;
    };
    for (float size : {40.0f, 80.0f, 150.0f}) {
        SCOPED_TRACE(size);
        Text* t = AddText("HEXE", TextAlign::Center);
        t->fontSize = size;
        const float body = inkMiddle(Frame());
        t->face = TextFace::Display;
        const float display = inkMiddle(Frame());
        EXPECT_NEAR(display, body, 1.0f);
        t->object().SetActive(false);
    }
}

TEST_F(UiText, WithoutItsFileTheDisplayFaceIsTheBoldBodyFace) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("vexlor-fonts-" + std::to_string(getpid()));
    fs::create_directories(folder);
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        fs::copy_file(fs::path(BuildSettings::AssetsFolder()) / "fonts" / f, folder / f,
                      fs::copy_options::overwrite_existing);
    LogLines log;
    backend.reset();
    engine.reset();
    engine = std::make_unique<Engine>();
    backend = std::make_unique<SdlBackend>();
    SdlOptions options = HiddenSurface(360, 640);
    options.fontFolder = folder.string();
    ASSERT_TRUE(backend->Init(options));
    backend->Attach(*engine);
    AddCamera({0, 0, -10}, {0, 0, 0}, kSky);
    canvas = engine->Create("Canvas");
    canvas->AddComponent<Canvas>();
    EXPECT_TRUE(log.Contains("no LeagueSpartan-Bold.otf"));

    Text* t = AddText("VEXLOR 2048", TextAlign::Center);
    const Texture body = Frame();
    EXPECT_GT(RedCount(body, 0, 280, 360, 360), 400);
    t->face = TextFace::Display;
    EXPECT_EQ(Frame().rgba, body.rgba);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace vx::test
