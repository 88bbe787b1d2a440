/*
 * Builds small scenes, turns them into a draw list and checks what is listed, in which order and
 * with which values. The helpers create objects with the engine, and Build refills one list that
 * the tests then read by index or by object name. Order covers opaque meshes, blended items and
 * canvases; further tests cover items left out, placement in pixels, light and view, the list's
 * signature and memory use. An index into the list holds good until the next Build or Order call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "render/Camera.h"
#include "render/Light.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"
#include "ui/Canvas.h"
#include "ui/DrawListBuilder.h"
#include "ui/Image.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace vx {
namespace {

// A small scene listed at 360x640 (half the reference canvas), the camera at -z looking at the
// origin, as the game's own camera looks down its track.
class DrawLists : public test::EngineFixture {
  protected:
    static constexpr glm::vec2 kScreen{360, 640};

    void SetUp() override {
        EngineFixture::SetUp();
        SceneObject* cam = engine->Create("Main Camera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    }

    // Each object gets its own material, so a colour or queue set on one leaves the others alone.
    // The cube is shared, so a test that edits geometry must first give its renderer another mesh.
    MeshRenderer* AddMesh(const std::string& name, glm::vec3 at, int queue = kQueueGeometry,
                          SceneObject* parent = nullptr) {
        SceneObject* o = engine->Create(name, parent);
        o->transform().SetLocalPosition(at);
        auto* mr = o->AddComponent<MeshRenderer>();
        mr->mesh = cube;
        auto m = std::make_shared<Material>(name);
        m->renderQueue = queue;
        mr->SetSharedMaterial(m);
        return mr;
    }
    // The order ranks blended items before their depth does, so leave it at 0 where a test is
    // about distance.
    SpriteRenderer* AddSprite(const std::string& name, glm::vec3 at, int order = 0) {
        SceneObject* o = engine->Create(name);
        o->transform().SetLocalPosition(at);
        auto* s = o->AddComponent<SpriteRenderer>();
        s->sortingOrder = order;
        return s;
    }
    Canvas* AddCanvas(const std::string& name, int order) {
        auto* c = engine->Create(name)->AddComponent<Canvas>();
        c->sortingOrder = order;
        return c;
    }
    // Centres a 100-unit square in its parent and puts T on it. With T = Canvas this makes a
    // nested canvas.
    template <class T>
    T* AddElement(const std::string& name, SceneObject* parent) {
        SceneObject* o = engine->Create(name, parent);
        o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {100, 100});
        return o->AddComponent<T>();
    }

    // The returned reference is to the fixture's own list, so a later call changes what an earlier
    // reference shows. Keep a copied value, such as the signature, to compare two builds.
    const DrawList& Build() {
        builder.Build(*engine, kScreen, list);
        return list;
    }
    // The names of the listed items' objects, in drawing order.
    std::vector<std::string> Order() {
        // Lists the scene afresh, so checks on the list after a call to Order see the same state
        // as the names it returned.
        Build();
        std::vector<std::string> names;
        for (const DrawItem& it : list.items()) names.push_back(it.source->object().name());
        return names;
    }

    std::shared_ptr<Mesh> cube = Mesh::Cube();
    Camera* camera = nullptr;
    // Builder and list live through the whole test, so their storage can be reused from one build
    // to the next; the allocation test depends on this.
    DrawListBuilder builder;
    DrawList list;
};

using Names = std::vector<std::string>;

TEST_F(DrawLists, OpaqueByQueueThenBlendedBackToFrontThenCanvasesBySortingOrder) {
    // Created in an order that matches none of the drawing order.
    Canvas* top = AddCanvas("TopCanvas", 10);
    AddElement<Image>("TopImage", &top->object());
    AddMesh("NearGlass", {0, 0, -2}, kQueueTransparent);
    AddMesh("LateOpaque", {0, 0, 5}, 2450);
    AddSprite("FarShadow", {0, 0, 8});
    AddMesh("Ground", {0, 0, 0});
    AddSprite("OrderedShadow", {0, 0, -5}, 1);  // a higher sorting order comes later, near or not
    Canvas* main = AddCanvas("MainCanvas", 0);
    AddElement<Text>("Label", &main->object())->text = "7";
    AddMesh("FarGlass", {0, 0, 6}, kQueueTransparent);
    AddElement<Image>("Backdrop", &main->object());
    AddMesh("Wall", {0, 0, 1});
    ParticleSystem* burst = engine->Create("Burst")->AddComponent<ParticleSystem>();
    burst->Play();
    burst->object().transform().SetLocalPosition({0, 0, 3});
    // Particles are listed once some have been emitted, so without this frame "Burst" would be
    // missing.
    Step();  // the burst emits

    // Seen from z = -10 the blended depths are 18, 16, 13 and 8, from FarShadow to NearGlass.
    // OrderedShadow is nearest at 5 but comes last for its sorting order of 1, not for its depth.
    // Queue 2450 still counts as opaque and follows the default queue.
    EXPECT_EQ(Order(), (Names{"Ground", "Wall", "LateOpaque", "FarShadow", "FarGlass", "Burst",
                              "NearGlass", "OrderedShadow", "Label", "Backdrop", "TopImage"}));
    // Items 2 and 3 are the last opaque and the first blended one, and item 8 is the first of the
    // canvases, so these checks pin both borders between the passes.
    const auto passOf = [&](size_t i) { return list[i].pass; };
    EXPECT_EQ(passOf(2), DrawPass::Opaque);
    EXPECT_EQ(passOf(3), DrawPass::Transparent);
    EXPECT_EQ(passOf(8), DrawPass::Ui);
    EXPECT_EQ(list[5].kind, DrawKind::Particles);
    EXPECT_EQ(list[8].kind, DrawKind::Text);
    EXPECT_EQ(list[10].kind, DrawKind::UiQuad);
}

TEST_F(DrawLists, BlendedItemsFollowTheCameraBackToFront) {
    AddMesh("A", {0, 0, -3}, kQueueTransparent);
    AddMesh("B", {0, 0, 0}, kQueueTransparent);
    AddSprite("C", {0, 0, 3});
    // From z = -10 the depths are 13 for C, 10 for B and 7 for A. Sprites and meshes are sorted
    // together, not kind by kind.
    EXPECT_EQ(Order(), (Names{"C", "B", "A"}));
    // From the other side the near one is the other end.
    camera->transform().SetPosition({0, 0, 10});
    // Now A is 13 away, B 10 and C 7, so the order turns round although no object has moved.
    camera->transform().LookAt({0, 0, 0});
    EXPECT_EQ(Order(), (Names{"A", "B", "C"}));
    // Equal depths keep creation order.
    camera->transform().SetPosition({10, 0, 0});
    // The three lie along z, across the view, so each is at depth 10.
    camera->transform().LookAt({0, 0, 0});
    EXPECT_EQ(Order(), (Names{"A", "B", "C"}));
}

// Each object here has a single reason not to show, so a name that turns up in the result points
// to the rule that failed.
TEST_F(DrawLists, WhatCannotShowIsLeftOut) {
    AddMesh("Shown", {0, 0, 0});
    AddMesh("Inactive", {0, 0, 0})->object().SetActive(false);
    SceneObject* parent = engine->Create("HiddenParent");
    AddMesh("UnderInactive", {0, 0, 0}, kQueueGeometry, parent);
    parent->SetActive(false);
    AddMesh("Disabled", {0, 0, 0})->SetEnabled(false);
    AddMesh("NoMesh", {0, 0, 0})->mesh = nullptr;
    // Unlike the null mesh above, this one exists but holds no geometry and has nothing to build
    // it from.
    AddMesh("EmptyMesh", {0, 0, 0})->mesh = std::make_shared<Mesh>();
    AddSprite("Invisible", {0, 0, 0})->color.a = 0;
    engine->Create("Idle")->AddComponent<ParticleSystem>();  // nothing emitted
    SceneObject* tmpl = engine->CreateTemplate("Template");
    auto* tm = tmpl->AddComponent<MeshRenderer>();
    tm->mesh = cube;
    // Mesh and material are both set, so being a template is the one thing that keeps it out.
    tm->SetSharedMaterial(std::make_shared<Material>());
    Canvas* canvas = AddCanvas("Canvas", 0);
    AddElement<Text>("EmptyText", &canvas->object());
    AddElement<Image>("ClearImage", &canvas->object())->color.a = 0;
    AddElement<Image>("DisabledImage", &canvas->object())->SetEnabled(false);
    AddElement<Image>("ShownImage", &canvas->object());
    Canvas* off = AddCanvas("DisabledCanvas", 1);
    AddElement<Image>("UnderDisabledCanvas", &off->object());
    // The image beneath stays enabled; it is left out because its canvas is off.
    off->SetEnabled(false);
    EXPECT_EQ(Order(), (Names{"Shown", "ShownImage"}));

    // Without a camera nothing of the 3D scene is listed, and the area clears to black.
    camera->SetEnabled(false);
    // Canvas items need no camera, so the shown image stays.
    EXPECT_EQ(Order(), (Names{"ShownImage"}));
    EXPECT_FALSE(list.view.present);
    EXPECT_EQ(list.view.background, Color(0, 0, 0, 1));
}

// A mesh whose geometry waits for its first draw is made when it is first listed, once, and not
// while it cannot show; in a canvas as in the 3D scene.
TEST_F(DrawLists, AWaitingMeshIsMadeWhenItIsFirstListedAndOnlyThen) {
    // Counts how often a build function runs, across all the meshes that later() makes.
    int made = 0;
    auto later = [&made] {
        auto m = std::make_shared<Mesh>();
        m->name = "later";
        m->build = [&made](Mesh& mesh) {
            ++made;
            // The assignment below replaces the whole mesh, name included, so the name is saved
            // first and put back after it.
            const std::string name = mesh.name;
            mesh = *Mesh::Cube();
            mesh.name = name;
        };
        return m;
    };
    MeshRenderer* hidden = AddMesh("Hidden", {0, 0, 0});
    hidden->mesh = later();
    hidden->object().SetActive(false);
    MeshRenderer* shown = AddMesh("Shown", {0, 0, 0});
    shown->mesh = later();
    Canvas* canvas = AddCanvas("Canvas", 0);
    SceneObject* held = engine->Create("Held", &canvas->object());
    held->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {100, 100});
    // Sits under a rectangle in a canvas, so it is listed by the canvas walk and not with the 3D
    // meshes.
    MeshRenderer* inCanvas = AddMesh("InCanvas", {0, 0, 0}, kQueueGeometry, held);
    inCanvas->mesh = later();

    EXPECT_EQ(Order(), (Names{"Shown", "InCanvas"}));
    // One for "Shown" and one for "InCanvas"; the inactive mesh is not built.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(shown->mesh->indices.size(), Mesh::Cube()->indices.size());
    EXPECT_EQ(shown->mesh->name, "later");
    EXPECT_TRUE(hidden->mesh->indices.empty()) << "made while it could not show";
    Build();
    EXPECT_EQ(made, 2) << "made again";

    // Its first chance to show, so the count goes from 2 to 3 while the two built earlier stay as
    // they are.
    hidden->object().SetActive(true);
    EXPECT_EQ(Order(), (Names{"Hidden", "Shown", "InCanvas"}));
    EXPECT_EQ(made, 3);
}

// A plain opaque page over the whole game area hides everything drawn before it, the 3D view
// too, though not the light meshes on the page are lit by: what moves beneath it cannot
// change the picture. Anything less than such
// a page hides nothing.
TEST_F(DrawLists, APlainOpaquePageOverTheWholeAreaHidesWhatIsBeneathIt) {
    // make changes one property of a page that otherwise hides everything beneath it, and hides
    // tells whether it still does.
    struct Case {
        const char* name;
        std::function<void(Image&)> make;
        bool hides;
    };
    // Apart from the first, each case misses the rule by one property, some by very little: an
    // alpha of 0.99 already lets the scene through.
    const Case cases[] = {
        {"opaque", [](Image&) {}, true},
        {"translucent", [](Image& i) { i.color.a = 0.99f; }, false},
        {"rounded", [](Image& i) { i.cornerRadius = 8; }, false},
        {"a picture", [](Image& i) { i.sprite = PictureId::Round; }, false},
        {"a pixel short",
         [](Image& i) {
             // Two canvas units are one pixel on this half-size screen.
             i.object().GetComponent<RectTransform>()->Stretch({2, 0});
         },
         false},
        {"turned",
         [](Image& i) { i.transform().SetLocalRotation(glm::angleAxis(0.1f, glm::vec3(0, 0, 1))); },
         false},
    };
    AddMesh("Track", {0, 0, 0});
    // Present so that the light can be checked separately from the view: a hiding page drops the
    // camera's view but keeps the sun.
    engine->Create("Sun")->AddComponent<Light>();
    Canvas* menu = AddCanvas("Menu", 0);
    AddElement<Image>("Ring", &menu->object());
    // Sorting order 5 lies between the menu at 0 and the toast at 9, so there is something both
    // beneath and above the page. The title shares the page's canvas and follows it.
    Canvas* pages = AddCanvas("Pages", 5);
    SceneObject* pageObject = engine->Create("Page", &pages->object());
    pageObject->AddComponent<RectTransform>()->Stretch();
    Image* page = pageObject->AddComponent<Image>();
    AddElement<Text>("Title", &pages->object())->text = "LEADERBOARD";
    Canvas* top = AddCanvas("Top", 9);
    AddElement<Image>("Toast", &top->object());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One page serves all the cases, so everything a case may change is set back first. A new
        // case that touches another property needs its reset here too.
        page->color = Color(0.1f, 0.1f, 0.15f, 1);
        page->cornerRadius = 0;
        page->sprite = PictureId::None;
        pageObject->GetComponent<RectTransform>()->Stretch();
        pageObject->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        c.make(*page);
        if (c.hides) {
            EXPECT_EQ(Order(), (Names{"Page", "Title", "Toast"}));
            EXPECT_FALSE(list.view.present);
            EXPECT_TRUE(list.sun.present) << "a mesh on the page is lit as before";
        } else {
            EXPECT_EQ(Order(), (Names{"Track", "Ring", "Page", "Title", "Toast"}));
            EXPECT_TRUE(list.view.present);
        }
        // Beneath the page the camera turns and the menu's ring pulses: hidden, the picture
        // stands still.
        const uint64_t before = Build().signature();
        camera->transform().SetPosition({0.5f, 0, -10});
        engine->FindByName("Ring")->transform().SetLocalScale(glm::vec3(1.2f));
        // For a hiding page the signatures must be equal. For the others they must differ, which
        // proves that the two moves really do show when nothing covers them.
        EXPECT_EQ(Build().signature() == before, c.hides);
        // Put back so that the next case starts from the same scene.
        camera->transform().SetPosition({0, 0, -10});
        engine->FindByName("Ring")->transform().SetLocalScale(glm::vec3(1));
    }
}

TEST_F(DrawLists, CanvasesDrawBySortingOrderAndANestedCanvasDrawsInItsParentsPlace) {
    Canvas* late = AddCanvas("Late", 5);
    AddElement<Image>("LateImage", &late->object());
    Canvas* early = AddCanvas("Early", -1);
    SceneObject* first = &AddElement<Image>("EarlyImage", &early->object())->object();
    Canvas* nested = AddElement<Canvas>("Nested", &early->object());
    // Far above the order of the other canvases, yet without effect: a nested canvas keeps its
    // place among its parent's children.
    nested->sortingOrder = 100;
    AddElement<Image>("NestedImage", &nested->object());
    // Created after the nested canvas but placed under EarlyImage, so it is drawn right after its
    // parent. The walk finishes one child's subtree before the next sibling.
    AddElement<Image>("EarlyChild", first);
    Canvas* tie = AddCanvas("Tie", 5);  // same order as Late, created after it
    AddElement<Image>("TieImage", &tie->object());
    EXPECT_EQ(Order(), (Names{"EarlyImage", "EarlyChild", "NestedImage", "LateImage", "TieImage"}));
}

TEST_F(DrawLists, ImagesCarryTheirPictureFrameAndRadius) {
    Canvas* canvas = AddCanvas("Canvas", 0);
    Image* round = AddElement<Image>("Round", &canvas->object());
    // Sets no corner radius of its own: this picture is listed as a plain rectangle with radius 24
    // instead.
    round->sprite = PictureId::Round;
    Image* ruby = AddElement<Image>("Ruby", &canvas->object());
    ruby->sprite = PictureId::Ruby;
    ruby->cornerRadius = 8;
    // Outside the range 0 to 1 on purpose: red 2 is listed as 1 and blue -1 as 0.
    ruby->color = {2, 0.5f, -1, 1};
    // A 100-unit square centred on (50, 50) reaches from the canvas corner to (100, 100).
    ruby->object().GetComponent<RectTransform>()->Place({0, 0}, {50, 50}, {100, 100});
    Build();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].picture, PictureId::None) << "a rounded rectangle in the plain colour";
    EXPECT_EQ(list[0].radius, 24);
    EXPECT_EQ(list[1].picture, PictureId::Ruby);
    // The radius stays 8 although the screen is half size, so it is listed in canvas units; the
    // frame does the scaling to pixels.
    EXPECT_EQ(list[1].radius, 8);
    EXPECT_EQ(list[1].color, Color(1, 0.5f, 0, 1)) << "clamped";
    // Half the reference canvas: the 100-unit square at the corner is 50 pixels.
    EXPECT_EQ(list[1].frame.ToScreen(list[1].frame.min), glm::vec2(0, 0));
    EXPECT_EQ(list[1].frame.ToScreen(list[1].frame.max), glm::vec2(50, 50));
}

TEST_F(DrawLists, AMeshUnderACanvasIsDrawnInTheCanvasSpaceInHierarchyOrder) {
    AddMesh("World", {0, 0, 0});
    Canvas* canvas = AddCanvas("Canvas", 0);
    AddElement<Image>("Card", &canvas->object());
    SceneObject* slot = engine->Create("Slot", &canvas->object());
    slot->AddComponent<RectTransform>()->Place({0, 0}, {200, 300}, {100, 100});
    // The depth of 10 is there to show that z is scaled like x and y. In a canvas it does not
    // affect the order.
    MeshRenderer* character = AddMesh("Character", {0, 0, 10}, kQueueGeometry, slot);
    character->object().transform().SetLocalScale({80, 80, 80});
    character->object().transform().SetLocalRotation(
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    AddElement<Image>("Frame", &canvas->object());

    // Character comes between its slot's neighbours Card and Frame, and not among the 3D meshes,
    // whatever its render queue.
    EXPECT_EQ(Order(), (Names{"World", "Card", "Character", "Frame"}));
    const DrawItem& it = list[2];
    EXPECT_EQ(it.kind, DrawKind::UiMesh);
    EXPECT_EQ(it.pass, DrawPass::Ui);
    // Compares the pointers: the item refers to the renderer's own mesh, not to a copy.
    ASSERT_TRUE(it.mesh && *it.mesh == cube);
    // The slot's pivot at (200, 300) canvas units is (100, 150) pixels; the mesh's origin sits
    // there, 10 units further away (5 pixels: depth scales with the canvas).
    const auto at = [&](glm::vec3 p) { return glm::vec3(it.model * glm::vec4(p, 1)); };
    const glm::vec3 origin = at({0, 0, 0});
    EXPECT_NEAR(origin.x, 100, 1e-3f);
    EXPECT_NEAR(origin.y, 150, 1e-3f);
    EXPECT_NEAR(origin.z, 5, 1e-3f);
    // Its own turn about y and scale: local +x turns to -z (towards the viewer), 40 pixels.
    const glm::vec3 x = at({1, 0, 0}) - origin;
    EXPECT_NEAR(x.x, 0, 1e-3f);
    EXPECT_NEAR(x.z, -40, 1e-3f);
    const glm::vec3 y = at({0, 1, 0}) - origin;
    EXPECT_NEAR(y.y, 40, 1e-3f);

    // Listed with no camera as well: it does not need one.
    camera->SetEnabled(false);
    // World is gone, since it is drawn through the camera.
    EXPECT_EQ(Order(), (Names{"Card", "Character", "Frame"}));
}

// Plain objects between a UI mesh and its rectangle compose their whole local transforms, so a
// tilt about x (which a flat rectangle cannot show) reaches the mesh.
TEST_F(DrawLists, AUiMeshHeldByPlainObjectsTurnsWithTheirWholeTransforms) {
    Canvas* canvas = AddCanvas("Canvas", 0);
    SceneObject* slot = engine->Create("Slot", &canvas->object());
    slot->AddComponent<RectTransform>()->Place({0, 0}, {200, 300}, {100, 100});
    SceneObject* holder = engine->Create("Holder", slot);
    holder->transform().SetLocalPosition({40, 0, 0});  // 20 pixels
    SceneObject* view = engine->Create("View", holder);
    view->transform().SetLocalEulerAngles({-20, 0, 0});
    // Doubles the character's scale of 40, giving 80 canvas units or 40 pixels.
    view->transform().SetLocalScale(glm::vec3(2));
    MeshRenderer* character = AddMesh("Character", {0, 0, 0}, kQueueGeometry, view);
    character->object().transform().SetLocalScale(glm::vec3(40));
    character->object().transform().SetLocalRotation(
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));

    Build();
    ASSERT_EQ(list.size(), 1u);
    const DrawItem& it = list[0];
    ASSERT_EQ(it.kind, DrawKind::UiMesh);
    const auto at = [&](glm::vec3 p) { return glm::vec3(it.model * glm::vec4(p, 1)); };
    const glm::vec3 origin = at({0, 0, 0});
    // The slot at 200 plus the holder's 40 is 240 canvas units, so 120 pixels. The view's turn and
    // scale leave this point alone, because the mesh sits at the view's origin.
    EXPECT_NEAR(origin.x, 120, 1e-3f);
    EXPECT_NEAR(origin.y, 150, 1e-3f);
    EXPECT_NEAR(origin.z, 0, 1e-3f);
    // Up is 40 x 2 canvas units (40 pixels), tipped 20 degrees towards the viewer.
    const float c = std::cos(glm::radians(20.0f)), s = std::sin(glm::radians(20.0f));
    const glm::vec3 up = at({0, 1, 0}) - origin;
    EXPECT_NEAR(up.x, 0, 1e-3f);
    // About 37.6 pixels up and 13.7 towards the viewer, who is on the negative z side.
    EXPECT_NEAR(up.y, 40 * c, 1e-3f);
    EXPECT_NEAR(up.z, -40 * s, 1e-3f);
    // Its own quarter turn about up comes first: +x points at the viewer, then tips down.
    const glm::vec3 x = at({1, 0, 0}) - origin;
    // The quarter turn alone would give (0, 0, -40). The tilt of -20 degrees then makes it about
    // (0, -13.7, -37.6). In the other order the result would have no y part.
    EXPECT_NEAR(x.x, 0, 1e-3f);
    EXPECT_NEAR(x.y, -40 * s, 1e-3f);
    EXPECT_NEAR(x.z, -40 * c, 1e-3f);

    // A rectangle between them ends the chain: what lies above it is laid out flat, as before.
    view->AddComponent<RectTransform>()->Stretch();
    Build();
    // Reads the list again instead of using the reference above, since the rebuild may have moved
    // its items.
    const glm::vec3 flatUp = glm::vec3(list[0].model * glm::vec4(0, 1, 0, 1)) -
                             glm::vec3(list[0].model * glm::vec4(0, 0, 0, 1));
    // The full 40 pixels; with the tilt still in force it would be about 37.6.
    EXPECT_NEAR(flatUp.y, 40, 1e-3f);
    EXPECT_NEAR(flatUp.z, 0, 1e-3f) << "a rectangle shows only its turn about the view axis";
}

TEST_F(DrawLists, LightAndViewComeFromTheFirstEnabledLightAndTheMainCamera) {
    SceneObject* off = engine->Create("OffSun");
    // Created before the sun, so a search that ignored the enabled flag would pick this one.
    off->AddComponent<Light>()->SetEnabled(false);
    SceneObject* sun = engine->Create("Sun");
    sun->transform().LookAt({0, -1, 0});  // shining straight down
    Light* light = sun->AddComponent<Light>();
    light->color = {1, 0.5f, 0.25f, 1};
    light->intensity = 2;
    light->ambient = 1.5f;
    Build();
    ASSERT_TRUE(list.sun.present);
    // toLight points from the scene back to the light, opposite to the way it shines, so a light
    // shining down gives +1.
    EXPECT_NEAR(list.sun.toLight.y, 1, 1e-5f);
    // Colour times intensity: (1, 0.5, 0.25) * 2. This product may go above 1, while ambient is
    // held to 1.
    EXPECT_EQ(list.sun.light, glm::vec3(2, 1, 0.5f));
    EXPECT_EQ(list.sun.ambient, 1) << "clamped";
    ASSERT_TRUE(list.view.present);
    EXPECT_EQ(list.view.background, Color(0.2f, 0.4f, 0.6f, 1));
    // The aspect ratio comes from the size passed to Build, here 360 / 640.
    EXPECT_EQ(list.view.viewProj, camera->projection(kScreen.x / kScreen.y) * camera->view());
}

TEST_F(DrawLists, TheSignatureChangesWithEverythingThatShowsAndOnlyThen) {
    MeshRenderer* mesh = AddMesh("Mesh", {0, 0, 0});
    SpriteRenderer* sprite = AddSprite("Sprite", {1, 0, 0});
    Canvas* canvas = AddCanvas("Canvas", 0);
    Image* image = AddElement<Image>("Image", &canvas->object());
    Text* text = AddElement<Text>("Text", &canvas->object());
    text->text = "12";
    Canvas* other = AddCanvas("Other", 1);
    AddElement<Image>("OtherImage", &other->object());
    RawImage* raw = AddElement<RawImage>("Raw", &canvas->object());
    raw->texture = std::make_shared<Texture>();
    ParticleSystem* burst = engine->Create("Burst")->AddComponent<ParticleSystem>();
    // The "particles moved" change below needs live particles, since its one effect is to let a
    // frame pass.
    burst->loop = true;
    burst->Play();
    burst->Stop();
    Step();

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up and are never undone, so their order matters. The mesh is swapped before
    // its colours are edited, which keeps the fixture's shared cube as it was, and the sprite is
    // hidden last, because changes to a hidden sprite would not alter the signature.
    const std::vector<Change> changes = {
        {"mesh colour", [&] { mesh->material()->color.g = 0.5f; }},
        {"mesh moved",
         [&] {
             // A hundredth of a unit, to show that small moves count too.
             mesh->object().transform().SetLocalPosition({0, 0.01f, 0});
         }},
        {"mesh swapped", [&] { mesh->mesh = Mesh::Gem(); }},
        {"mesh coloured",
         [&] { mesh->mesh->colors.assign(mesh->mesh->positions.size(), Color(1, 0, 0, 1)); }},
        {"sprite picture", [&] { sprite->sprite = PictureId::Circle; }},
        {"sprite size",
         [&] {
             sprite->size = {2, 1};
         }},
        {"image colour", [&] { image->color.a = 0.5f; }},
        {"image picture", [&] { image->sprite = PictureId::Star; }},
        {"image radius", [&] { image->cornerRadius = 3; }},
        {"image moved",
         [&] {
             image->object().transform().SetLocalPosition({1, 0, 0});
         }},
        {"text string", [&] { text->SetText("13"); }},
        {"text size", [&] { text->fontSize = 20; }},
        {"text style", [&] { text->bold = false; }},
        {"text face", [&] { text->face = TextFace::Display; }},
        {"raw image pixels", [&] { ++raw->texture->version; }},
        {"particles moved", [&] { Step(); }},
        {"camera moved",
         [&] {
             camera->transform().SetPosition({0, 1, -10});
         }},
        {"background", [&] { camera->backgroundColor.r = 0; }},
        {"horizon", [&] { camera->horizonColor.a = 0.3f; }},
        {"canvas order", [&] { other->sortingOrder = -1; }},
        {"hidden", [&] { sprite->SetEnabled(false); }},
    };
    // No Step between the two builds, so nothing in the scene may move and the signatures must
    // match.
    uint64_t last = Build().signature();
    EXPECT_EQ(Build().signature(), last) << "an unchanged scene";
    for (const Change& c : changes) {
        c.apply();
        const uint64_t now = Build().signature();
        // Compared with the state left by the change before, not with the first scene.
        EXPECT_NE(now, last) << c.what;
        EXPECT_EQ(Build().signature(), now) << c.what << ", listed again";
        last = now;
    }
    // A new builder and a new list have none of the earlier builds behind them, so an equal
    // signature shows that no history leaks into it.
    DrawListBuilder second;
    DrawList again;
    second.Build(*engine, kScreen, again);
    EXPECT_EQ(again.signature(), last) << "a signature depends on the scene, not the builder";
    second.Build(*engine, kScreen * 2.0f, again);
    EXPECT_NE(again.signature(), last) << "another screen size";
}

TEST_F(DrawLists, SteadyFramesBuildTheListWithoutAllocating) {
    // Depths repeat every 7 meshes and queues every 3, so the items arrive unsorted and with ties,
    // and sorting has real work to do.
    for (int i = 0; i < 40; ++i) AddMesh("Mesh" + std::to_string(i), {0, 0, i % 7}, 2000 + i % 3);
    for (int i = 0; i < 20; ++i) AddMesh("Glass" + std::to_string(i), {0, 0, i}, kQueueTransparent);
    for (int i = 0; i < 20; ++i) AddSprite("Shadow" + std::to_string(i), {0, 0, i});
    Canvas* canvas = AddCanvas("Canvas", 0);
    for (int i = 0; i < 30; ++i) {
        AddElement<Image>("Image" + std::to_string(i), &canvas->object());
        AddElement<Text>("Text" + std::to_string(i), &canvas->object())->text = "label";
    }
    AddMesh("UiMesh", {0, 0, 0}, kQueueGeometry, &canvas->object());
    // Two builds before the count let the builder and the list grow to the size this scene needs.
    // The test is about the frames after that.
    Build();
    Build();
    size_t allocations = 0;
    {
        // The counter gets a block of its own, and its result is copied out, so the checks below
        // cannot add to the count.
        test::AllocationCounter counter;
        for (int i = 0; i < 30; ++i) {
            // The camera rises from 0 to 0.29 over the 30 frames, so each build sees a new view
            // instead of repeating the last one.
            camera->transform().SetPosition({0, 0.01f * i, -10});
            Build();
        }
        allocations = counter.count();
    }
    // 141 items: 40 meshes, 20 glass, 20 shadows, 30 images with 30 labels, and the mesh in the
    // canvas. This rules out a zero count that comes from an empty list.
    EXPECT_EQ(list.size(), 40u + 20 + 20 + 60 + 1);
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace vx
