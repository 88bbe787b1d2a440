// Smooth edges from a multisampled buffer, read back from offscreen GL: a tilted cube's edge
// gets colours between its own and the background's only with samples, the bars around the game
// area stay black, and turning the samples off draws exactly as a renderer that never had them.
// The flat UI is drawn over the resolved frame, so it looks as it does without samples, while
// meshes under a canvas keep their smooth edges and their place between the images; each frame
// is resolved once, where it was drawn.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "SdlTestSupport.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace vx::test {
namespace {

class Multisampled : public OffscreenTest {
  protected:
    // An unlit red cube turned on two axes over blue: every pixel is red or blue unless an edge
    // is smoothed.
    void AddScene() {
        AddCamera({0, 0, -6}, {0, 0, 0}, {0, 0, 1, 1});
        MeshRenderer* cube = AddMesh(Mesh::Cube(), {0, 0, 0}, {1, 0, 0, 1});
        cube->transform().SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 0, 1)) *
                                           glm::angleAxis(0.6f, glm::vec3(1, 0, 0)));
    }

    // Pixels strictly between the cube's red and the background's blue.
    static int Blended(const Texture& t) {
        int n = 0;
        for (size_t i = 0; i + 3 < t.rgba.size(); i += 4) {
            const uint8_t r = t.rgba[i], g = t.rgba[i + 1], b = t.rgba[i + 2];
            if (g == 0 && r > 0 && r < 255 && b > 0 && b < 255) ++n;
        }
        return n;
    }
};

TEST_F(Multisampled, OnlySamplesSmoothTheEdgesAndTheBarsStayBlack) {
    struct Case {
        int width, height, samples;
        bool smooth;
    };
    // 460 wide puts bars of 50 pixels either side of the game area.
    const Case cases[] = {{360, 640, 0, false},
                          {360, 640, 4, true},
                          {460, 640, 0, false},
                          {460, 640, 4, true},
                          {460, 640, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                     std::to_string(c.samples) + " samples");
        Open(c.width, c.height);
        backend->renderer().SetSamples(c.samples);
        AddScene();
        Frame();
        EXPECT_EQ(backend->renderer().samples(), c.samples);
        const int blended = Blended(Frame());
        if (c.smooth)
            EXPECT_GT(blended, 200);
        else
            EXPECT_EQ(blended, 0);
        const GameArea& a = backend->renderer().area();
        ASSERT_GT(a.x + a.width, 0);
        Texture all;
        engine->Step(1.0f / 60.0f);
        ASSERT_TRUE(backend->ReadPixels(0, 0, 2 * a.x + a.width, a.height, all));
        backend->Present();
        int barPixels = 0, lit = 0;
        for (int y = 0; y < all.height; ++y)
            for (int x = 0; x < all.width; ++x) {
                if (x >= a.x && x < a.x + a.width) continue;
                ++barPixels;
                const uint8_t* p = &all.rgba[(static_cast<size_t>(y) * all.width + x) * 4];
                if (p[0] || p[1] || p[2]) ++lit;
            }
        EXPECT_EQ(barPixels, 2 * a.x * a.height);
        EXPECT_EQ(lit, 0);
    }
}

TEST_F(Multisampled, NoSamplesDrawsAsARendererThatNeverHadThem) {
    AddScene();
    Frame();
    const Texture plain = Frame();
    backend->renderer().SetSamples(4);
    const Texture smooth = Frame();
    EXPECT_FALSE(smooth.rgba == plain.rgba);
    backend->renderer().SetSamples(0);
    EXPECT_TRUE(Frame().rgba == plain.rgba);
    EXPECT_EQ(backend->renderer().samples(), 0);
}

// The UI over the game area, away from the cube: a cube under the canvas between a backdrop
// image and a badge that lies over it, then a rounded button, a disc, text and a plain square
// turned on the screen.
class SmoothedUi : public Multisampled {
  protected:
    template <class G>
    G* AddUi(glm::vec2 center, glm::vec2 size, Color color, float turn = 0) {
        SceneObject* o = engine->Create("element", canvas);
        RectTransform* r = o->AddComponent<RectTransform>();
        r->Place({0, 0}, center, size);
        o->transform().SetLocalEulerAngles({0, 0, turn});
        G* g = o->AddComponent<G>();
        g->color = color;
        return g;
    }

    void AddUiScene() {
        AddScene();
        canvas = engine->Create("Canvas");
        canvas->AddComponent<Canvas>();
        // The mesh's slot: a backdrop under it, a badge over it.
        AddUi<Image>({360, 200}, {340, 300}, {1, 1, 1, 1});
        SceneObject* slot = engine->Create("slot", canvas);
        slot->AddComponent<RectTransform>()->Place({0, 0}, {360, 200}, {200, 200});
        SceneObject* cube = engine->Create("cube", slot);
        cube->transform().SetLocalScale({200, 200, 200});
        cube->transform().SetLocalEulerAngles({20, 35, 0});
        auto* mr = cube->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Cube();
        mr->SetSharedMaterial(std::make_shared<Material>("red", Color(1, 0, 0, 1)));
        AddUi<Image>({360, 200}, {40, 40}, {0, 0, 0, 1});
        // Canvas units are half a pixel; the cube fills the middle of the 360x640 area.
        AddUi<Image>({180, 1120}, {260, 120}, {0.1f, 0.6f, 0.9f, 1})->sprite = PictureId::Round;
        AddUi<Image>({500, 1120}, {160, 160}, {1, 0.8f, 0.2f, 0.7f})->sprite = PictureId::Circle;
        label = AddUi<Text>({360, 960}, {500, 100}, {1, 1, 1, 1});
        label->text = "Smooth 123";
        label->fontSize = 60;
        AddUi<Image>({600, 960}, {100, 100}, {0, 1, 0, 1}, 30);
    }

    SceneObject* canvas = nullptr;
    Text* label = nullptr;
};

// Drawn once a pixel, the flat UI after the last mesh gives the pixels it gives without samples
// (at 460 wide, with bars, so the game area sits off the drawable's corner); the cube under the
// canvas is smoothed like the one in the scene, under the badge and over the backdrop.
TEST_F(SmoothedUi, TheFlatUiLooksAsWithoutSamplesAndMeshesUnderACanvasAreSmoothed) {
    Open(460, 640);
    AddUiScene();
    Frame();
    const Texture plain = Frame();
    backend->renderer().SetSamples(4);
    Frame();
    const Texture smooth = Frame();
    ASSERT_EQ(backend->renderer().samples(), 4);
    // The flat UI's rows: the button, the disc, the text and the turned square.
    int compared = 0, drawnOn = 0;
    for (int y = 440; y < 600; ++y)
        for (int x = 0; x < 360; ++x) {
            const Rgba a = PixelAt(plain, x, y), b = PixelAt(smooth, x, y);
            ASSERT_TRUE(RgbNear(b, a, 1)) << "at " << x << ", " << y;
            ++compared;
            drawnOn += a.b != 255 || a.r != 0;
        }
    EXPECT_GT(drawnOn, compared / 10) << "the UI lies in the rows compared";
    // The mesh's slot: red and white only without samples, colours between with them.
    auto between = [](const Texture& t) {
        int n = 0;
        for (int y = 30; y < 170; ++y)
            for (int x = 110; x < 250; ++x) {
                const Rgba p = PixelAt(t, x, y);
                n += p.r > 200 && p.g > 20 && p.g < 235 && std::abs(p.g - p.b) < 4;
            }
        return n;
    };
    EXPECT_EQ(between(plain), 0);
    EXPECT_GT(between(smooth), 40);
    EXPECT_TRUE(RgbNear(PixelAt(smooth, 180, 100), {0, 0, 0, 255})) << "the badge lies over it";
    EXPECT_TRUE(RgbNear(PixelAt(smooth, 180, 50), {255, 0, 0, 255}) ||
                RgbNear(PixelAt(smooth, 180, 150), {255, 0, 0, 255}))
        << "the cube lies over the backdrop";
    EXPECT_TRUE(RgbNear(PixelAt(smooth, 105, 100), {255, 255, 255, 255})) << "the backdrop";
}

// Blits of a frame as the run and the menus draw them: where the back buffer keeps its frame,
// one resolve of what was drawn; through the kept copy (a window whose back buffer forgets), a
// resolve into the copy and a copy of what changed, but a moving view goes straight to the
// back buffer, once a frame.
class Resolves : public SmoothedUi, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        if (GetParam()) setenv("VEXLOR_KEEP_FRAMES", "1", 1);
        SmoothedUi::SetUp();
        unsetenv("VEXLOR_KEEP_FRAMES");
    }
};

TEST_P(Resolves, EachFrameIsResolvedOnceWhereItWasDrawn) {
    const bool copy = GetParam();
    GlRenderer& r = backend->renderer();
    r.SetSamples(4);
    r.SetSkipUnchanged(false);
    AddUiScene();
    Frame();
    const int64_t drawable = 360 * 640;
    Camera* camera = Camera::main();
    for (int i = 1; i <= 3; ++i) {
        camera->transform().SetPosition({0.1f * i, 0, -6});
        Frame();
        EXPECT_TRUE(r.stats().wholeFrame);
        EXPECT_EQ(r.stats().blits, 1) << "moving, frame " << i;
        EXPECT_EQ(r.stats().blitPixels, drawable) << "moving, frame " << i;
    }
    Frame();
    EXPECT_EQ(r.stats().blits, copy ? 2 : 0) << "standing: the copy takes the frame whole";
    if (copy) {
        EXPECT_EQ(r.stats().blitPixels, 2 * drawable);
    }
    label->text = "Smooth 124";
    Frame();
    const int64_t damaged = r.stats().damagedPixels;
    EXPECT_GT(damaged, 0);
    EXPECT_LT(damaged, drawable / 10);
    EXPECT_EQ(r.stats().blits, copy ? 2 : 1) << "a change";
    EXPECT_EQ(r.stats().blitPixels, (copy ? 2 : 1) * damaged);
    Frame();
    EXPECT_EQ(r.stats().blits, 0) << "unchanged";
}

INSTANTIATE_TEST_SUITE_P(BackBuffers, Resolves, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "ThroughAKeptCopy" : "KeptByTheBackBuffer";
                         });

// "auto" smooths edges on a GPU and not on a software rasteriser, whose name says what it is.
TEST(AutoSamples, FourOnAGpuNoneOnASoftwareRasteriser) {
    const struct {
        const char* glRenderer;
        int samples;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 0},
        {"LLVMPIPE", 0},
        {"softpipe", 0},
        {"Google SwiftShader", 0},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader "
         "driver)",
         0},
        {"Software Rasterizer", 0},
        {"Mesa X11 swrast", 0},
        {"", 0},
        {"  ", 0},
        {"Mali-G78", 4},
        {"Adreno (TM) 660", 4},
        {"PowerVR Rogue GE8320", 4},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 4},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", 4},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", 4},
        {"Apple M1", 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SdlBackend::AutoSamples(c.glRenderer), c.samples) << "'" << c.glRenderer << "'";
}

// After a present the back buffer is resolved again from the buffer that kept the frame.
TEST_F(Multisampled, AFrameLeftUnchangedStaysSmooth) {
    backend->renderer().SetSamples(4);
    backend->renderer().SetSkipUnchanged(false);
    AddScene();
    const Texture first = Frame();
    for (int i = 0; i < 3; ++i) {
        const Texture& again = Frame();
        EXPECT_EQ(backend->renderer().stats().damagedPixels, 0);
        EXPECT_TRUE(again.rgba == first.rgba) << "frame " << i;
    }
}

}  // namespace
}  // namespace vx::test
