// A real X window under Xvfb, driven by xdotool: clicks, the escape key, unmapping and mapping,
// and a resize, read back through the engine's input in a component's step.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SdlTestSupport.h"
#include "core/Input.h"
#include "support/VirtualDisplay.h"
#include "support/WindowPlay.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

extern char** environ;

namespace vx::test {
namespace {

class WindowUnderXvfb : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed for the window test";
        ASSERT_TRUE(x.Start()) << "Xvfb did not start";
        setenv("DISPLAY", x.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        engine = std::make_unique<Engine>();
        engine->Create("watcher")->AddComponent<Watcher>()->seen = &seen;
        SdlOptions o;
        o.vsync = false;
        o.audio = false;
        ASSERT_TRUE(backend.Init(o));
        backend.Attach(*engine);
        loop = std::make_unique<FrameLoop>(*engine, backend);
        window = Xdotool("search --sync --name '^Vexlor$'");
        ASSERT_FALSE(window.empty()) << "xdotool did not find the window";
        ASSERT_TRUE(StepUntil([] { return false; }, 0.3));  // let the window settle
        seen.clear();
    }
    void TearDown() override {
        loop.reset();
        backend.Shutdown();
        engine.reset();
        x.Stop();
    }

    // Turns the game's frame loop until `done`, for at most `seconds` of frames at the target
    // rate (turns, not the clock, so a loaded machine only takes longer); true when done, and
    // true after a settling wait of 0.3 s or less.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        return test::TurnUntil(*loop, done, seconds) || seconds <= 0.3;
    }
    bool Saw(size_t n) {
        return StepUntil([&] { return seen.size() >= n; }, 5);
    }

    VirtualDisplay x;
    std::unique_ptr<Engine> engine;
    SdlBackend backend;
    std::unique_ptr<FrameLoop> loop;
    std::string window;
    std::vector<std::string> seen;
};

using Strings = std::vector<std::string>;

TEST_F(WindowUnderXvfb, ClicksKeysAndMappingArriveAsTheGameSeesThem) {
    EXPECT_EQ(backend.gameArea().width, 720);
    EXPECT_EQ(Screen::height(), 1280);

    Xdotool("mousemove --window " + window + " 100 200 click 1");
    ASSERT_TRUE(Saw(2)) << seen.size();
    EXPECT_EQ(seen, (Strings{"down 100,1079", "up 100,1079"}));

    seen.clear();
    Xdotool("windowfocus --sync " + window);
    Xdotool("key Escape");
    ASSERT_TRUE(Saw(1));
    EXPECT_EQ(seen, Strings{"back"});

    seen.clear();
    Xdotool("windowunmap --sync " + window);
    ASSERT_TRUE(Saw(1));
    Xdotool("windowmap --sync " + window);
    Xdotool("windowfocus --sync " + window);  // no window manager gives it back on Xvfb
    ASSERT_TRUE(Saw(2));
    StepUntil([] { return false; }, 0.3);  // nothing more may follow
    EXPECT_EQ(seen, (Strings{"pause", "resume"}));
}

TEST_F(WindowUnderXvfb, AResizedWindowKeepsThePictureAndThePointerMapping) {
    Xdotool("windowsize --sync " + window + " 800 1000");
    ASSERT_TRUE(StepUntil([&] { return backend.gameArea().height == 1000; }, 5));
    // 1000 * 9 / 16 = 562.5: a 563-pixel area with bars of 118 and 119 pixels.
    EXPECT_EQ(backend.gameArea().x, 118);
    EXPECT_EQ(Screen::width(), 563);
    Xdotool("mousemove --window " + window + " 168 500 click 1");
    ASSERT_TRUE(Saw(2));
    EXPECT_EQ(seen, (Strings{"down 50,499", "up 50,499"}));

    seen.clear();
    Xdotool("mousemove --window " + window + " 20 500 click 1");  // in the left bar
    StepUntil([] { return false; }, 0.3);
    EXPECT_EQ(seen, Strings{});
}

// A window whose swap may leave the back buffer undefined still gets only what changed: frames
// reach it as copies of the rectangle drawn since the last present, and an unchanged frame
// copies nothing.
TEST_F(WindowUnderXvfb, AChangeReachesTheWindowAsACopyOfItsRectangle) {
    GlRenderer& r = backend.renderer();
    if (!r.backBuffer().copiesToWindow())
        GTEST_SKIP() << "this GLX copies no rectangles: " << r.backBuffer().description();
    SceneObject* canvas = engine->Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* o = engine->Create("dot", canvas);
    RectTransform* rect = o->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->offsetMin = {100, 100};
    rect->offsetMax = {140, 130};
    Image* dot = o->AddComponent<Image>();
    StepUntil([] { return false; }, 0.3);
    const int64_t drawable =
        static_cast<int64_t>(backend.gameArea().width) * backend.gameArea().height;

    // Three colours, each presented: the copies stay near the dot's rectangle, margins included.
    for (const Color& c : {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)}) {
        dot->color = c;
        const int64_t before = r.copiedToWindow();
        int64_t copied = 0;
        ASSERT_TRUE(StepUntil(
            [&] {
                copied = r.copiedToWindow() - before;
                return copied > 0;
            },
            2));
        StepUntil([] { return false; }, 0.1);
        EXPECT_EQ(r.copiedToWindow() - before, copied) << "copied again at rest";
        EXPECT_GE(copied, 40 * 30);
        EXPECT_LE(copied, 50 * 40) << "of " << drawable;
    }
    // Uncovered, the window takes the frame whole once more.
    const int64_t before = r.copiedToWindow();
    r.ForgetPresented();
    StepUntil([] { return false; }, 0.1);
    EXPECT_EQ(r.copiedToWindow() - before, drawable);
}

}  // namespace
}  // namespace vx::test
