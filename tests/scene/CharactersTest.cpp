// The collectable characters: their templates as the carousel and the cube use them, their
// meshes, and a picture of all of them (screenshots/characters*.png) to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "core/Engine.h"
#include "economy/ItemInfo.h"
#include "platform/backend/sdl/SdlTestSupport.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "scene/CharacterMeshes.h"
#include "scene/Characters.h"
#include "sdl/SdlBackend.h"
#include "support/GameFixture.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace vx::test {
namespace {

// Holds the collectable characters to what their users rely on, from component layout down to
// rendered pixels. A fixture builds the templates from an engine and leaves them in one list, in
// which index i is character i + 1; the template tests read and copy from it. The mesh tests need
// no engine and examine the generated geometry directly. The picture fixture builds on the
// template fixture: it copies the templates onto a canvas, renders offscreen and measures the
// pixels read back. There a frame has to be kept before it can be measured, since the measuring
// reads the last kept frame.
class CharacterTemplates : public GameFixture {
  protected:
    // Runs anew for each test, base first because MakeTemplates is handed the engine.
    void SetUp() override {
        GameFixture::SetUp();
        templates = Characters::MakeTemplates(*engine);
    }
    // Looks at direct children only and returns the first with that name, or null when there is
    // none.
    static SceneObject* Child(const SceneObject& o, const std::string& name) {
        for (const Transform* c : o.transform().children())
            if (c->object().name() == name) return &c->object();
        return nullptr;
    }
    // Climbs from `o` through its parents, starting with `o` itself, so the root counts as inside
    // itself and a null `o` gives false.
    static bool Inside(const SceneObject* o, const SceneObject& root) {
        for (; o; o = o->parent())
            if (o == &root) return true;
        return false;
    }
    std::vector<Handle<SceneObject>> templates;
};

TEST_F(CharacterTemplates, AreNamedByTheirIdsInOrderAndBuiltAsTheCarouselAndTheCubeUseThem) {
    // An assertion rather than an expectation, because later steps index the list by fixed
    // numbers.
    ASSERT_EQ(templates.size(), 22u);
    for (size_t i = 0; i < templates.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(templates[i]);
        const SceneObject& root = *templates[i];
        // Names count from one while the list counts from zero: index 0 is "char1", index 21 is
        // "char22".
        EXPECT_EQ(root.name(), "char" + std::to_string(i + 1));
        EXPECT_TRUE(root.isTemplate());

        const auto* rect = root.GetComponent<RectTransform>();
        ASSERT_TRUE(rect);
        EXPECT_EQ(rect->anchorMin, glm::vec2(0.5f));
        EXPECT_EQ(rect->anchorMax, glm::vec2(0.5f));
        EXPECT_EQ(rect->pivot, glm::vec2(0.5f));
        EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0));
        EXPECT_EQ(rect->sizeDelta(), glm::vec2(Characters::kTapSize));
        const auto* tap = root.GetComponent<Image>();
        ASSERT_TRUE(tap);
        // Invisible, yet it must stay a raycast target, which is why alpha and the flag are
        // checked separately.
        EXPECT_EQ(tap->color.a, 0) << "the tap area is clear";
        EXPECT_TRUE(tap->raycastTarget);
        const auto* button = root.GetComponent<Button>();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->listenerCount(), 1u);

        const auto* info = root.GetComponent<ItemInfo>();
        ASSERT_TRUE(info);
        const SceneObject* view = Child(root, "View");
        ASSERT_TRUE(view);
        EXPECT_FALSE(view->GetComponent<RectTransform>()) << "a plain holder, turned in 3D";
        EXPECT_GT(std::abs(view->transform().localEulerAngles().x), 5) << "tipped to show depth";
        ASSERT_TRUE(info->itemMeshObject);
        const SceneObject& mesh = *info->itemMeshObject;
        EXPECT_EQ(mesh.name(), "Mesh");
        EXPECT_EQ(mesh.parent(), view);
        // glm's quaternion constructor takes w first, so this is the identity. The tilt belongs to
        // the View holder and the mesh itself starts unturned.
        EXPECT_EQ(mesh.transform().localRotation(), glm::quat(1, 0, 0, 0));
        const glm::vec3 scale = mesh.transform().localScale();
        EXPECT_EQ(scale.x, scale.y);
        EXPECT_EQ(scale.x, scale.z);
        // Large enough to read, and small enough that, turned corner-on, it stays inside its
        // tap area (the carousel keeps tap areas apart).
        const float halfDiagonal = scale.x * std::sqrt(2.0f) / 2;
        EXPECT_GE(scale.x, 80);
        // For a unit cube turned about its upright axis, the corner reaches scale * sqrt(2) / 2
        // from the centre. A scale of 100 reaches about 70.7, so it would need a tap area at least
        // 141.4 wide.
        EXPECT_LE(halfDiagonal, Characters::kTapSize / 2);
        const auto* renderer = mesh.GetComponent<MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->mesh && renderer->sharedMaterial());

        ASSERT_TRUE(info->locker);
        const SceneObject& lock = *info->locker;
        EXPECT_EQ(lock.name(), "Lock");
        EXPECT_EQ(lock.parent(), &root);
        const auto& siblings = root.transform().children();
        // Gives the index among the root's children. An object that is not among them yields the
        // number of children, which would also pass the comparison below, so the parent check
        // above is needed as well.
        const auto place = [&](const SceneObject* o) {
            return std::find(siblings.begin(), siblings.end(), &o->transform()) - siblings.begin();
        };
        EXPECT_GT(place(&lock), place(view)) << "drawn over the mesh";
        const auto* badge = lock.GetComponent<Image>();
        ASSERT_TRUE(badge);
        EXPECT_FALSE(badge->raycastTarget);
        EXPECT_LT(badge->color.r + badge->color.g + badge->color.b, 1) << "dark";
        const auto* lockRect = lock.GetComponent<RectTransform>();
        ASSERT_TRUE(lockRect);
        // Places the anchor in a 200-unit square centred on zero and adds the offset. An anchor of
        // (1, 0) with offset (-20, 20) gives (100, -100) + (-20, 20) = (80, -80). Both axes must
        // be over 40 from the centre, so a badge halfway along an edge fails: an anchor of y 0.5
        // with no offset gives 0.
        const glm::vec2 corner =
            lockRect->anchorMin * 200.0f - 100.0f + lockRect->anchoredPosition();
        EXPECT_GT(std::abs(corner.x), 40) << "in a corner";
        EXPECT_GT(std::abs(corner.y), 40) << "in a corner";
        EXPECT_LT(lockRect->sizeDelta().x, 90) << "small";
        // One direct child with the lock picture is enough, but no image among those children may
        // catch the tap meant for the button beneath.
        bool padlock = false;
        for (const Transform* c : lock.transform().children())
            if (const auto* i = c->object().GetComponent<Image>()) {
                padlock |= i->sprite == PictureId::Lock;
                EXPECT_FALSE(i->raycastTarget);
            }
        EXPECT_TRUE(padlock);
    }
}

TEST_F(CharacterTemplates, EachHasAMaterialOfItsOwnThatTintsOnlyIt) {
    std::set<const Material*> materials;
    for (size_t i = 0; i < templates.size(); ++i) {
        const auto* r =
            templates[i]->GetComponent<ItemInfo>()->itemMeshObject->GetComponent<MeshRenderer>();
        // The set keeps one entry per distinct pointer, so its size equals the template count only
        // if no two characters share a material.
        materials.insert(r->sharedMaterial().get());
        EXPECT_EQ(r->sharedMaterial()->name, templates[i]->name());
        EXPECT_EQ(r->sharedMaterial()->color, Color(1));
    }
    EXPECT_EQ(materials.size(), templates.size());
    const auto material = [&](int i) {
        return templates[i]
            ->GetComponent<ItemInfo>()
            ->itemMeshObject->GetComponent<MeshRenderer>()
            ->sharedMaterial();
    };
    // A copy on the cube shares the template's material, so a tint reaches both.
    SceneObject* copy = engine->Copy(*templates[4]->GetComponent<ItemInfo>()->itemMeshObject);
    material(4)->color = Color(0.35f, 0.35f, 0.4f, 1);
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->drawMaterial()->color, material(4)->color);
    // Index 4 is left out because it was just tinted; the others must still be untinted.
    for (int i = 0; i < 22; ++i)
        if (i != 4) {
            EXPECT_EQ(material(i)->color, Color(1)) << i;
        }
}

TEST_F(CharacterTemplates, ACopyPointsIntoItselfAndKeepsItsTapAction) {
    SceneObject* canvas = engine->Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* copy = engine->Copy(*templates[2], canvas);
    const auto* info = copy->GetComponent<ItemInfo>();
    ASSERT_TRUE(info && info->itemMeshObject && info->locker);
    // The copied ItemInfo must refer to the copy's own children. If it still pointed at the
    // template's, hiding the lock or turning the mesh of one copy would act on the template
    // instead.
    EXPECT_TRUE(Inside(info->itemMeshObject.get(), *copy));
    EXPECT_TRUE(Inside(info->locker.get(), *copy));
    EXPECT_FALSE(Inside(info->itemMeshObject.get(), *templates[2]));
    // Unlike the object references, the material is deliberately the same one, so a tint set
    // through either side shows on both.
    EXPECT_EQ(info->itemMeshObject->GetComponent<MeshRenderer>()->sharedMaterial(),
              templates[2]
                  ->GetComponent<ItemInfo>()
                  ->itemMeshObject->GetComponent<MeshRenderer>()
                  ->sharedMaterial());
    auto* button = copy->GetComponent<Button>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->listenerCount(), 1u);
    EXPECT_TRUE(button->IsInteractable());
    button->Click();  // with no collection in the scene the tap does nothing, and no harm
}

// ---- the meshes ---------------------------------------------------------------------------------

TEST(CharacterMeshes, AreWholeFlatShadedAndColouredAFacetAtATime) {
    for (int i = 0; i < CharacterMeshes::kCount; ++i) {
        SCOPED_TRACE(std::string(CharacterMeshes::Name(i)));
        const auto m = CharacterMeshes::Make(i);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->name, CharacterMeshes::Name(i));
        const size_t n = m->positions.size();
        ASSERT_GT(n, 0u);
        ASSERT_EQ(m->normals.size(), n);
        ASSERT_EQ(m->colors.size(), n) << "every corner has its colour";
        ASSERT_EQ(m->indices.size() % 3, 0u);
        // Faults are summed over all facets and checked once per mesh, so a broken mesh reports
        // one count instead of a failure for each facet.
        int wrong = 0;
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            const uint32_t a = m->indices[t], b = m->indices[t + 1], c = m->indices[t + 2];
            // Must stop the test before the indices are used to read positions, normals and
            // colours.
            ASSERT_LT(std::max({a, b, c}), n);
            const glm::vec3 cross =
                glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
            // One normal and one colour a facet (the renderer takes a facet's last corner's),
            // the normal square to it.
            wrong += !(m->normals[a] == m->normals[b] && m->normals[b] == m->normals[c]);
            wrong += !(m->colors[a] == m->colors[b] && m->colors[b] == m->colors[c]);
            wrong += std::abs(glm::length(m->normals[a]) - 1) > 1e-4f;
            // The length test comes first: a facet without area has no direction, normalizing it
            // gives NaN, and a comparison with NaN is false, so the second test alone would let it
            // through. The absolute dot product accepts either winding; which way the normals
            // point is left to the next test.
            wrong += glm::length(cross) < 1e-9f ||
                     std::abs(std::abs(glm::dot(glm::normalize(cross), m->normals[a])) - 1) > 1e-3f;
            for (uint32_t k : {a, b, c})
                for (int ch = 0; ch < 4; ++ch)
                    wrong += m->colors[k][ch] < 0 || m->colors[k][ch] > 1;
        }
        EXPECT_EQ(wrong, 0);
        // It fills the unit cube the runner is, give or take small details.
        glm::vec3 lo(1e9f), hi(-1e9f);
        // The bounds start inside out, so the first point sets both of them.
        for (const glm::vec3& p : m->positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // A cube from -0.5 to 0.5 passes with an extent of 1. Parts may stick out to 0.7 either
        // way, but on each axis the whole must span at least 0.85.
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(lo[k], -0.7f) << "axis " << k;
            EXPECT_LE(hi[k], 0.7f) << "axis " << k;
            EXPECT_GE(hi[k] - lo[k], 0.85f) << "axis " << k;
        }
    }
    // Indices just past either end give no mesh rather than a wrapped or clamped one.
    EXPECT_FALSE(CharacterMeshes::Make(22));
    EXPECT_FALSE(CharacterMeshes::Make(-1));
}

// Normals point out of the solids: the frontmost facets (where faces and eyes are) face the
// viewer and the topmost face up, so the sun lights what a player sees.
TEST(CharacterMeshes, FacetsFacingTheViewerAreTurnedTowardsIt) {
    for (int i = 0; i < CharacterMeshes::kCount; ++i) {
        SCOPED_TRACE(std::string(CharacterMeshes::Name(i)));
        const auto m = CharacterMeshes::Make(i);
        float minZ = 1e9f, maxY = -1e9f;
        for (const glm::vec3& p : m->positions) {
            minZ = std::min(minZ, p.z);
            maxY = std::max(maxY, p.y);
        }
        bool front = false, top = false;
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            const uint32_t a = m->indices[t], b = m->indices[t + 1], c = m->indices[t + 2];
            const glm::vec3& n = m->normals[a];
            // Exact comparison works here because minZ was copied from one of these positions.
            // Only a facet lying flat in the extreme plane matches; one that touches it with a
            // single corner is passed over.
            if (m->positions[a].z == minZ && m->positions[b].z == minZ &&
                m->positions[c].z == minZ) {
                // The viewer is on the negative z side, so a front facet's normal points to -z.
                EXPECT_LT(n.z, -0.99f);
                front = true;
            }
            if (m->positions[a].y == maxY && m->positions[b].y == maxY &&
                m->positions[c].y == maxY) {
                EXPECT_GT(n.y, 0.99f);
                top = true;
            }
        }
        // Without a flat facet at the front or on top, the checks above would never have run, and
        // the test would pass having proved nothing.
        EXPECT_TRUE(front || top);
    }
}

TEST(CharacterMeshes, AreTwentyTwoDistinctLooks) {
    // A look is its geometry and its colours; two characters must differ in one of them.
    const auto key = [](const Mesh& m) {
        // Seven floats a corner, three of position and four of colour, so 36 corners make 252. The
        // comparison is exact and depends on the order of the corners; normals and indices are not
        // part of it.
        std::vector<float> k;
        for (size_t i = 0; i < m.positions.size(); ++i) {
            for (int c = 0; c < 3; ++c) k.push_back(m.positions[i][c]);
            for (int c = 0; c < 4; ++c) k.push_back(m.colors[i][c]);
        }
        return k;
    };
    std::set<std::vector<float>> looks;
    std::set<std::string_view> names;
    for (int i = 0; i < CharacterMeshes::kCount; ++i) {
        looks.insert(key(*CharacterMeshes::Make(i)));
        names.insert(CharacterMeshes::Name(i));
    }
    EXPECT_EQ(looks.size(), 22u);
    EXPECT_EQ(names.size(), 22u);
    // Six faces of two triangles with three corners each make 36: corners are not shared, since
    // each facet carries its own normal and colour.
    EXPECT_EQ(CharacterMeshes::Make(0)->positions.size(), 36u) << "the first is the plain cube";
    // Counting distinct looks means something only if making the same character twice gives equal
    // data.
    EXPECT_EQ(key(*CharacterMeshes::Make(3)), key(*CharacterMeshes::Make(3))) << "made alike";
}

// ---- the picture ------------------------------------------------------------------------------

// Every character on a canvas at full size, lit by a sun as the game's, four to a row, a few of
// them spun as the carousel spins them.
class CharacterPicture : public CharacterTemplates {
  protected:
    // At this size a canvas unit is one pixel, which lets Read use the layout positions of Cell as
    // pixel offsets.
    static constexpr int kWidth = 720, kHeight = 1280;

    void SetUp() override {
        // Has to precede the backend's Init. The final 0 keeps a driver that the environment has
        // already chosen.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        CharacterTemplates::SetUp();
        ASSERT_TRUE(sdl.Init(HiddenSurface(kWidth, kHeight))) << "no offscreen GL ES 3.0";
        sdl.Attach(*engine);
        SceneObject* cam = engine->Create("Main Camera");
        cam->AddComponent<Camera>()->backgroundColor = kBackground;
        SceneObject* sun = engine->Create("Sun");
        sun->transform().SetLocalEulerAngles({50, -35, 0});
        sun->AddComponent<Light>()->intensity = 1.08f;
        SceneObject* canvas = engine->Create("Canvas");
        canvas->AddComponent<Canvas>();
        for (int i = 0; i < 22; ++i) {
            SceneObject* item = engine->Copy(*templates[i], canvas);
            item->GetComponent<RectTransform>()->SetAnchoredPosition(Cell(i));
            // Picks 1, 3, 5, 9, 10, 13, 17 and 21. Odd ones turn by 35 degrees and even ones by
            // -40, so 10 is the one turned the other way.
            if (i % 4 == 1 || i % 7 == 3)
                item->GetComponent<ItemInfo>()->itemMeshObject->transform().SetLocalEulerAngles(
                    {0, i % 2 ? 35.0f : -40.0f, 0});
            items.push_back(item);
        }
    }
    void TearDown() override {
        // The backend was attached to the engine after the base SetUp, so it is shut down before
        // the base TearDown.
        sdl.Shutdown();
        CharacterTemplates::TearDown();
    }
    // Offsets from the canvas centre, y up. Index 5 is column 1 of row 1: (-270 + 180, 520 - 205)
    // = (-90, 315). The division is on integers, so a row changes only after four items.
    static glm::vec2 Cell(int i) { return {-270.0f + 180 * (i % 4), 520.0f - 205 * (i / 4)}; }

    // Steps a frame first, so changes made since the last one are in the picture, then saves it
    // and reads the screen into `shot` for Read. A failed save is reported but the pixels are
    // still read.
    void Keep(const std::string& name) {
        engine->Step(kFrame);
        sdl.Present();
        const auto folder = std::filesystem::current_path() / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(sdl.CapturePng((folder / (name + ".png")).string())) << name;
        ASSERT_TRUE(sdl.ReadScreen(shot));
    }
    // How a cell reads: its pixels off the background and the spread of their brightness.
    struct Reading {
        int drawn = 0;
        float spread = 0;
    };
    // Measures the last kept frame in a window 150 wide and 160 high about the cell's centre.
    // Cells are 180 by 205 apart, so windows do not overlap. Index 0 is centred on pixel (90,
    // 1160), as rows count from the bottom.
    Reading Read(int i) const {
        const glm::ivec2 c = glm::ivec2(Cell(i)) + glm::ivec2(kWidth, kHeight) / 2;
        const Rgba bg = ToBytes(kBackground);
        std::vector<float> lum;
        for (int y = c.y - 80; y < c.y + 80; ++y)
            for (int x = c.x - 75; x < c.x + 75; ++x) {
                const Rgba p = PixelAt(shot, x, y);
                // A small tolerance, so slight rounding in the background colour does not count as
                // character.
                if (RgbNear(p, bg, 4)) continue;
                lum.push_back(0.3f * p.r + 0.59f * p.g + 0.11f * p.b);
            }
        Reading r;
        r.drawn = static_cast<int>(lum.size());
        // Nothing drawn leaves both readings at zero; going on would index an empty list.
        if (lum.empty()) return r;
        std::sort(lum.begin(), lum.end());
        // The distance from the 10th to the 90th percentile, so a few stray bright or dark pixels
        // do not decide it. With 1000 pixels it is entry 900 minus entry 100.
        r.spread = lum[lum.size() * 9 / 10] - lum[lum.size() / 10];
        return r;
    }

    const Color kBackground{0.3f, 0.5f, 0.72f, 1};
    SdlBackend sdl;
    std::vector<SceneObject*> items;
    Texture shot;
};

TEST_F(CharacterPicture, AllTwentyTwoShowAndStillReadWhenLockedGrey) {
    // The badges are hidden first, otherwise their dark pixels would add to both the count and the
    // spread.
    for (SceneObject* item : items) item->GetComponent<ItemInfo>()->locker->SetActive(false);
    Keep("characters");
    for (int i = 0; i < 22; ++i) {
        const Reading r = Read(i);
        // The least extent the mesh test allows, scaled to the canvas. A mesh size of 100 would
        // ask for more than 85 * 85 = 7225 pixels.
        const float side = 0.85f * Characters::kMeshSize;
        EXPECT_GT(r.drawn, side * side) << i << ": the character fills its cell";
        EXPECT_GT(r.spread, 30) << i << ": its faces and details stand apart";
    }
    // Locked as the collection shows them: all but the first tinted grey, with the badge.
    for (int i = 1; i < 22; ++i) {
        items[i]->GetComponent<ItemInfo>()->locker->SetActive(true);
        // This is the template's material too, but each character has its own, so the first one
        // stays untinted.
        items[i]
            ->GetComponent<ItemInfo>()
            ->itemMeshObject->GetComponent<MeshRenderer>()
            ->sharedMaterial()
            ->color = Color(0.35f, 0.35f, 0.4f, 1);
    }
    Keep("characters-locked");
    // The bar is lower than for the untinted picture because darkening also narrows the
    // differences in brightness.
    for (int i = 1; i < 22; ++i) EXPECT_GT(Read(i).spread, 14) << i << ": still reads darkened";
}

}  // namespace
// A character's look is made when it is first drawn, not with its template: the templates hold
// named meshes without geometry, each of which, once drawn, is the look of its own character.
TEST_F(CharacterTemplates, ALookIsMadeWhenItIsFirstDrawn) {
    ASSERT_EQ(templates.size(), static_cast<size_t>(CharacterMeshes::kCount));
    for (int i = 0; i < CharacterMeshes::kCount; ++i) {
        const auto* renderer =
            templates[i]->GetComponent<ItemInfo>()->itemMeshObject->GetComponent<MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->mesh);
        // Refers to the template's own mesh, not a copy, so the checks after Ready see what it
        // filled in. The emptiness check has to come before that call.
        vx::Mesh& mesh = *renderer->mesh;
        EXPECT_EQ(mesh.name, CharacterMeshes::Name(i));
        EXPECT_TRUE(mesh.positions.empty()) << mesh.name << " made with its template";
        mesh.Ready();
        const std::shared_ptr<vx::Mesh> made = CharacterMeshes::Make(i);
        // Compared with a freshly made look of the same index, so a template wired to another
        // character's geometry would fail here.
        EXPECT_EQ(mesh.positions, made->positions) << mesh.name;
        EXPECT_EQ(mesh.indices, made->indices) << mesh.name;
        EXPECT_EQ(mesh.name, made->name);
    }
}

}  // namespace vx::test
