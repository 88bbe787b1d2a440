// Smooth edges from a multisampled buffer, read back from offscreen GL: a tilted cube's edge
// gets colours between its own and the background's only with samples, the bars around the game
// area stay black, and turning the samples off draws exactly as a renderer that never had them.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "SdlTestSupport.h"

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
