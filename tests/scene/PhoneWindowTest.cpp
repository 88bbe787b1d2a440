// The game in real windows of a phone's shapes under Xvfb, played with real clicks: a tall
// window is filled to its edges with no bars, one beyond the shapes the game takes keeps bars
// beside the picture, and a click lands on what is drawn under it either way, with or without
// a notch to keep clear of.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/FrameLoop.h"
#include "economy/UIPurchase.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/ScoreManager.h"
#include "platform/backend/sdl/SdlTestSupport.h"
#include "scene/Panels.h"
#include "scene/Scene0.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"
#include "sdl/SdlBackend.h"
#include "support/GameFixture.h"
#include "support/VirtualDisplay.h"
#include "support/WindowPlay.h"

namespace vx::test {
namespace {

struct PhoneCase {
    const char* name;
    int width, height;  // the window's
    Insets insets;
    GameArea area;                                                   // where the picture lies in it
    int barRowsTop, barRowsBottom, barColumnsLeft, barColumnsRight;  // all black, counted
};

void PrintTo(const PhoneCase& c, std::ostream* os) {
    *os << c.name;
}

// Rows (or columns) of pure black counted in from one edge of a picture read bottom-up.
int BlackLinesFrom(const Texture& t, bool rows, bool fromStart) {
    const int lines = rows ? t.height : t.width, across = rows ? t.width : t.height;
    int count = 0;
    for (int i = 0; i < lines; ++i) {
        const int line = fromStart ? i : lines - 1 - i;
        for (int j = 0; j < across; ++j) {
            const Rgba p = rows ? PixelAt(t, j, line) : PixelAt(t, line, j);
            if (p[0] || p[1] || p[2]) return count;
        }
        ++count;
    }
    return count;
}

class PhoneWindow : public GameFixture, public ::testing::WithParamInterface<PhoneCase> {
  protected:
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed for the window test";
        ASSERT_TRUE(display.Start("1400x2600x24")) << "Xvfb did not start";
        setenv("DISPLAY", display.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        GameFixture::SetUp();
        const PhoneCase& c = GetParam();
        SdlOptions o;
        o.width = c.width;
        o.height = c.height;
        o.vsync = false;
        o.audio = false;
        ASSERT_TRUE(sdl.Init(o));
        sdl.Attach(*engine);
        engine->context().SetScreenInsets(c.insets);
        loop = std::make_unique<FrameLoop>(*engine, sdl);
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        window = Xdotool("search --sync --name '^Vexlor$'");
        ASSERT_FALSE(window.empty()) << "no game window";
        ASSERT_TRUE(TurnUntil(
            *loop, [] { return static_cast<bool>(UIHome::Instance); }, 5));
    }
    void TearDown() override {
        loop.reset();
        sdl.Shutdown();
        GameFixture::TearDown();
        unsetenv("SDL_VIDEODRIVER");
        display.Stop();
    }

    // The whole window's picture as drawn next, bars and all.
    Texture WholeWindow() {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(sdl.window(), &dw, &dh);
        sdl.renderer().SetDamageTracking(false);
        sdl.renderer().ForgetPresented();
        engine->Step(1.0f / 60.0f);
        Texture t;
        EXPECT_TRUE(sdl.renderer().ReadPixels(0, 0, dw, dh, t));
        sdl.Present();
        sdl.renderer().SetDamageTracking(true);
        return t;
    }
    // A real click at a point of the game area, through the window's own coordinates.
    void ClickAt(glm::vec2 at) {
        int dh = 0;
        SDL_GL_GetDrawableSize(sdl.window(), nullptr, &dh);
        const GameArea& a = sdl.gameArea();
        const int x = a.x + static_cast<int>(at.x);
        const int y = dh - 1 - (a.y + static_cast<int>(at.y));
        ClickInWindowAt(x, y);
    }
    void ClickInWindowAt(int x, int y) {
        Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                " click 1");
    }
    void ClickButton(const char* name) {
        const std::optional<glm::vec2> at = RestingButton(*loop, *engine, name);
        ASSERT_TRUE(at) << name << " never came to rest on top";
        ClickAt(*at);
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        return TurnUntil(*loop, done, seconds);
    }
    void Keep(const std::string& screen) {
        const auto folder = std::filesystem::current_path() / "screenshots";
        std::filesystem::create_directories(folder);
        const std::string name = std::string("window_") + GetParam().name + "_" + screen;
        EXPECT_TRUE(sdl.CapturePng((folder / (name + ".png")).string())) << name;
    }

    VirtualDisplay display;
    SdlBackend sdl;
    std::unique_ptr<FrameLoop> loop;
    std::string window;
};

TEST_P(PhoneWindow, TheGameAreaFillsWhatItCanAndClicksLandOnWhatIsDrawn) {
    const PhoneCase& c = GetParam();
    EXPECT_EQ(sdl.gameArea(), c.area);
    EXPECT_EQ(Screen::width(), c.area.width);
    EXPECT_EQ(Screen::height(), c.area.height);
    const Texture whole = WholeWindow();
    ASSERT_EQ(whole.width, c.width);
    ASSERT_EQ(whole.height, c.height);
    EXPECT_EQ(BlackLinesFrom(whole, true, false), c.barRowsTop) << "black rows at the top";
    EXPECT_EQ(BlackLinesFrom(whole, true, true), c.barRowsBottom) << "black rows at the bottom";
    EXPECT_EQ(BlackLinesFrom(whole, false, true), c.barColumnsLeft) << "black columns, left";
    EXPECT_EQ(BlackLinesFrom(whole, false, false), c.barColumnsRight) << "black columns, right";
    RunUntil([] { return false; }, 0.3);
    Keep("home");

    // A click in a bar is nobody's; the Play button takes one where it is drawn.
    if (c.barColumnsLeft > 0) ClickInWindowAt(c.barColumnsLeft / 2, c.height / 2);
    if (c.barRowsTop > 0) ClickInWindowAt(c.width / 2, c.barRowsTop / 2);
    RunUntil([] { return false; }, 0.3);
    EXPECT_FALSE(GlobalData::isInGamePlay) << "a click in a bar started the run";
    ClickButton(Panels::kPlayButton);
    ASSERT_TRUE(RunUntil([] { return GlobalData::isInGamePlay; }, 5));
    ASSERT_TRUE(RunUntil([] { return PlatformManager::Instance->isSet; }, 5));
    RunUntil([] { return false; }, GameManager::kStartPressEcho + 0.05);
    ClickAt({Screen::width() * 0.5f, Screen::height() * 0.3f});
    ASSERT_TRUE(RunUntil([] { return ScoreManager::score >= 1; }, 5)) << "a tap in the run";
    RunUntil([] { return false; }, 0.3);
    Keep("run");

    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIGameOver::Instance); }, 20));
    RunUntil([] { return false; }, 0.8);
    Keep("gameover");
    ClickButton("CoinsButton");
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIPurchase::Instance); }, 5))
        << "the coins screen";
    RunUntil([] { return false; }, 0.8);
    Keep("coins");
}

// Xvfb's pixels are window units, so the game area is in window units too.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhoneWindow,
    ::testing::Values(
        PhoneCase{"1080x2340", 1080, 2340, {}, {0, 0, 1080, 2340}, 0, 0, 0, 0},
        PhoneCase{"1170x2532_notch", 1170, 2532, {141, 0, 102, 0}, {0, 0, 1170, 2532}, 0, 0, 0, 0},
        PhoneCase{"720x2000", 720, 2000, {}, {0, 120, 720, 1760}, 120, 120, 0, 0},
        PhoneCase{"1280x720", 1280, 720, {}, {437, 0, 405, 720}, 0, 0, 437, 438}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vx::test
