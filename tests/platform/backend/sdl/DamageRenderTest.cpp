// Frames drawn again only where they changed, read back from offscreen GL, whose pbuffer keeps
// its content across presents, through the renderer's own canvas, as a window whose back
// buffer is unknown draws, and through the multisampled buffer of smooth edges: after each change
// the captured frame equals the frame the same renderer draws whole with damage tracking off, pixel
// for pixel.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "SdlTestSupport.h"
#include "render/SpriteRenderer.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace vx::test {
namespace {

// A lit scene with a turning gem, a shadow sprite and a menu over it: a panel, a rounded button
// with a disc behind it, a score and a long line that runs past its rectangle.
// Multisampled as a window whose back buffer is unknown: through a kept copy of the resolved frame.
enum class Through { BackBuffer, Canvas, Multisampled, MultisampledKept };

class Damaged : public OffscreenTest, public ::testing::WithParamInterface<Through> {
  protected:
    void SetUp() override {
        // The renderer reads it when it starts.
        const bool kept = GetParam() == Through::Canvas || GetParam() == Through::MultisampledKept;
        if (kept) setenv("VEXLOR_KEEP_FRAMES", "1", 1);
        OffscreenTest::SetUp();
        unsetenv("VEXLOR_KEEP_FRAMES");
        const bool samples =
            GetParam() == Through::Multisampled || GetParam() == Through::MultisampledKept;
        backend->renderer().SetSamples(samples ? 4 : 0);
        camera = AddCamera({0, 3, -8}, {0, 0, 0}, {0.2f, 0.4f, 0.6f, 1});
        AddLight({0.3f, -1, 0.5f}, 1, 0.45f);
        AddMesh(Mesh::Cube(), {-2, 0, 2}, {0.3f, 0.8f, 0.3f, 1});
        gem = AddMesh(Mesh::Gem(), {1, 0.5f, 0}, {0.9f, 0.1f, 0.2f, 1});
        AddMesh(Mesh::Quad(), {0, 1, -1}, {0, 0, 1, 0.5f}, kQueueTransparent);
        engine->Create("shadow")->AddComponent<SpriteRenderer>();
        SceneObject* canvas = engine->Create("Canvas");
        canvas->AddComponent<Canvas>();
        panel = AddUi<Image>(canvas, {40, 700}, {680, 1200});
        panel->color = {1, 1, 1, 0.6f};
        panel->sprite = PictureId::Round;
        disc = AddUi<Image>(canvas, {260, 200}, {460, 400});
        disc->sprite = PictureId::Circle;
        disc->color = {1, 0.8f, 0.2f, 0.5f};
        button = AddUi<Image>(canvas, {280, 220}, {440, 380});
        button->sprite = PictureId::Round;
        button->color = {0.1f, 0.6f, 0.9f, 1};
        score = AddUi<Text>(canvas, {200, 1000}, {520, 1100});
        score->text = "12";
        score->fontSize = 80;
        line = AddUi<Text>(canvas, {300, 500}, {420, 540});
        line->text = "a line much wider than its rectangle";
        line->fontSize = 40;
        // A veil over the gem: the flat UI drawn over 3D edges that change beneath it.
        const glm::ivec2 g = ScreenOf({1, 0.5f, 0});
        veil = AddUi<Image>(canvas, glm::vec2(g - 40) * 2.0f, glm::vec2(g + 40) * 2.0f);
        veil->color = {1, 1, 1, 0.4f};
        Frame();
        Frame();
    }

    template <class G>
    G* AddUi(SceneObject* parent, glm::vec2 min, glm::vec2 max) {
        SceneObject* o = engine->Create("element", parent);
        RectTransform* r = o->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->offsetMin = min;
        r->offsetMax = max;
        return o->AddComponent<G>();
    }

    // The frame drawn after `change`, and the same frame drawn whole.
    void DrawnAndWhole(const std::function<void()>& change, Texture& drawn, Texture& whole) {
        change();
        engine->Step(1.0f / 60.0f);
        GlRenderer& r = backend->renderer();
        damaged = r.stats().damagedPixels;
        wasWhole = r.stats().wholeFrame;
        leftOut = r.stats().itemsLeftOut;
        ASSERT_TRUE(backend->ReadScreen(drawn));
        r.SetDamageTracking(false);
        r.Draw(backend->drawList());
        ASSERT_TRUE(backend->ReadScreen(whole));
        r.SetDamageTracking(true);
        backend->Present();
        Frame();  // drawn whole again, after tracking came back
    }

    // The frame as the last step leaves it, the frame put on the back buffer again once the
    // screen is forgotten, and the same list drawn whole.
    void DrawnKeptAndWhole(Texture& drawn, Texture& kept, Texture& whole) {
        GlRenderer& r = backend->renderer();
        engine->Step(1.0f / 60.0f);
        ASSERT_TRUE(backend->ReadScreen(drawn));
        backend->Present();
        r.ForgetPresented();
        r.SetSkipUnchanged(false);
        engine->Step(1.0f / 60.0f);
        ASSERT_TRUE(backend->ReadScreen(kept));
        r.SetDamageTracking(false);
        r.Draw(backend->drawList());
        ASSERT_TRUE(backend->ReadScreen(whole));
        r.SetDamageTracking(true);
    }

    Camera* camera = nullptr;
    MeshRenderer* gem = nullptr;
    Image *panel = nullptr, *disc = nullptr, *button = nullptr, *veil = nullptr;
    Text *score = nullptr, *line = nullptr;
    int64_t damaged = 0;
    bool wasWhole = false;
    int leftOut = 0;
};

TEST_P(Damaged, TheOffscreenBufferIsKnownToKeepItsContent) {
    EXPECT_EQ(backend->renderer().backBuffer().kind(), BackBuffer::Kind::Preserved)
        << backend->renderer().backBuffer().description();
}

// Each change is drawn only where it lies and still gives the whole frame's pixels; `share`
// is the most of the game area it may draw again. Every change leaves some item wholly outside
// what it draws again, and that item is not drawn at all.
TEST_P(Damaged, AChangeDrawnWhereItLiesGivesTheWholeFramesPixels) {
    struct Case {
        const char* name;
        std::function<void()> change;
        double share;
    };
    const Case cases[] = {
        {"the button recoloured",
         [&] {
             button->color = {0.9f, 0.3f, 0.1f, 1};
         },
         0.08},
        {"the disc behind it swells",
         [&] {
             disc->transform().SetLocalScale({1.2f, 1.2f, 1});
         },
         0.10},
        {"the score counts", [&] { score->text = "13"; }, 0.08},
        {"the long line changes", [&] { line->text = "another line wider than its rectangle"; },
         0.15},
        {"the panel goes", [&] { panel->object().SetActive(false); }, 0.45},
        {"the panel comes back", [&] { panel->object().SetActive(true); }, 0.45},
        {"the gem turns",
         [&] {
             gem->transform().SetLocalRotation(glm::angleAxis(0.4f, glm::vec3(0, 1, 0)) *
                                               gem->transform().localRotation());
         },
         0.15},
        {"the gem moves",
         [&] {
             gem->transform().SetPosition({1.3f, 0.6f, 0});
         },
         0.20},
        {"the gem goes", [&] { gem->object().SetActive(false); }, 0.15},
        {"the gem comes back", [&] { gem->object().SetActive(true); }, 0.15},
        {"the veil over it fades", [&] { veil->color.a = 0.25f; }, 0.10},
    };
    const double area = 360.0 * 640;
    for (const Case& c : cases) {
        Texture drawn, whole;
        DrawnAndWhole(c.change, drawn, whole);
        EXPECT_FALSE(wasWhole) << c.name;
        EXPECT_EQ(backend->renderer().drawsThroughCanvas(), GetParam() == Through::Canvas);
        EXPECT_EQ(backend->renderer().samples() > 0,
                  GetParam() == Through::Multisampled || GetParam() == Through::MultisampledKept);
        EXPECT_GT(damaged, 0) << c.name;
        EXPECT_LE(damaged, c.share * area) << c.name;
        EXPECT_GT(leftOut, 0) << c.name;
        EXPECT_TRUE(drawn.rgba == whole.rgba) << c.name << ": the captured frame differs";
    }
}

// Changes in one place frame after frame, each drawn where it lies over what the one before
// left: the edge rows and columns of the redrawn rectangle come out as in the whole frame,
// never blended twice. Then, the screen forgotten, the unchanged frame put on the back buffer
// again matches too: the multisampled buffer may hold stray samples just outside the rectangle
// drawn last (llvmpipe draws some into the column left of the scissor), which must not reach
// the screen.
TEST_P(Damaged, ChangesOverChangesAddUpToTheWholeFrame) {
    GlRenderer& r = backend->renderer();
    for (int i = 1; i <= 6; ++i) {
        disc->transform().SetLocalScale({1 + 0.07f * i, 1 + 0.05f * i, 1});
        disc->color.a = 0.3f + 0.1f * i;
        score->text = std::to_string(20 + i);
        Frame();
        EXPECT_FALSE(r.stats().wholeFrame) << "frame " << i;
    }
    Texture drawn, whole, kept;
    DrawnKeptAndWhole(drawn, kept, whole);
    int differing = 0;
    for (size_t i = 0; i < whole.rgba.size(); i += 4)
        differing += drawn.rgba[i] != whole.rgba[i] || drawn.rgba[i + 1] != whole.rgba[i + 1] ||
                     drawn.rgba[i + 2] != whole.rgba[i + 2];
    EXPECT_EQ(differing, 0) << "pixels of the frame drawn piece by piece that differ";
    EXPECT_TRUE(kept.rgba == whole.rgba) << "the buffer drawn into keeps another frame";
}

// A run's moving view is drawn whole frame after frame; once it stands, a change is drawn over
// what the last of those frames left, wherever that frame went, and the screen forgotten, the
// frame put on the back buffer again is that frame too.
TEST_P(Damaged, AChangeAfterTheViewStoppedGivesTheWholeFramesPixels) {
    GlRenderer& r = backend->renderer();
    for (int i = 1; i <= 3; ++i) {
        camera->transform().SetPosition({0.1f * i, 3, -8});
        Frame();
        EXPECT_TRUE(r.stats().wholeFrame) << "frame " << i;
    }
    Frame();
    button->color = {0.9f, 0.3f, 0.1f, 1};
    Frame();
    EXPECT_FALSE(r.stats().wholeFrame);
    Texture drawn, whole, kept;
    DrawnKeptAndWhole(drawn, kept, whole);
    EXPECT_TRUE(drawn.rgba == whole.rgba) << "the change, drawn where it lies";
    EXPECT_TRUE(kept.rgba == whole.rgba) << "the frame put on the back buffer again";
}

TEST_P(Damaged, ACameraChangeDrawsTheWholeFrame) {
    Texture drawn, whole;
    DrawnAndWhole([&] { camera->transform().SetPosition({0.2f, 3, -8}); }, drawn, whole);
    EXPECT_TRUE(wasWhole);
    EXPECT_EQ(damaged, 360 * 640);
    EXPECT_TRUE(drawn.rgba == whole.rgba);
}

TEST_P(Damaged, AnUnchangedFrameDrawsNothingAndACaptureReadsItWhole) {
    GlRenderer& r = backend->renderer();
    r.SetSkipUnchanged(false);
    Texture before, after;
    ASSERT_TRUE(backend->ReadScreen(before));
    engine->Step(1.0f / 60.0f);
    EXPECT_TRUE(r.lastFrameDrawn());
    EXPECT_EQ(r.stats().damagedPixels, 0);
    ASSERT_TRUE(backend->ReadScreen(after));
    EXPECT_TRUE(before.rgba == after.rgba);
}

TEST_P(Damaged, WithTrackingOffEveryFrameIsWhole) {
    GlRenderer& r = backend->renderer();
    r.SetDamageTracking(false);
    score->text = "14";
    Frame();
    EXPECT_TRUE(r.stats().wholeFrame);
    EXPECT_EQ(r.stats().damagedPixels, 360 * 640);
}

INSTANTIATE_TEST_SUITE_P(Buffers, Damaged,
                         ::testing::Values(Through::BackBuffer, Through::Canvas,
                                           Through::Multisampled, Through::MultisampledKept),
                         [](const ::testing::TestParamInfo<Through>& p) {
                             switch (p.param) {
                                 case Through::Canvas:
                                     return "ThroughTheCanvas";
                                 case Through::Multisampled:
                                     return "Multisampled";
                                 case Through::MultisampledKept:
                                     return "MultisampledThroughAKeptCopy";
                                 default:
                                     return "InTheBackBuffer";
                             }
                         });

}  // namespace
}  // namespace vx::test
