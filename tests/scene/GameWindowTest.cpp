// The game in a real window under Xvfb, played with real clicks and keys from xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <filesystem>

#include "economy/IStore.h"
#include "platform/ui/UiDriver.h"
#include "scene/Panels.h"
#include "screens/PopUp.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/ScoreManager.h"
#include "scene/Scene0.h"
#include "core/FrameLoop.h"
#include "sdl/SdlBackend.h"
#include "support/GameFixture.h"
#include "support/VirtualDisplay.h"

namespace {

// Notes what reaches the game besides taps: the back key and application pauses.
class Probe : public vx::ComponentOf<Probe> {
public:
    int backs = 0;
    std::vector<bool> pauses;
    void OnFrame() override { backs += vx::Input::BackPressed(); }
    void OnAppPause(bool paused) override { pauses.push_back(paused); }
};

class GameWindow : public vx::test::GameFixture {
protected:
    void SetUp() override {
        if (!vx::test::OnPath("Xvfb") || !vx::test::OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed for the window test";
        ASSERT_TRUE(display.Start()) << "Xvfb did not start";
        setenv("DISPLAY", display.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        GameFixture::SetUp();
        vx::SdlOptions o;
        o.vsync = false;
        o.audio = false;
        ASSERT_TRUE(sdl.Init(o));
        sdl.Attach(*engine);
        loop = std::make_unique<vx::FrameLoop>(*engine, sdl);
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        probe = engine->Create("Probe")->AddComponent<Probe>();
        engine->KeepAcrossLoads(&probe->object());
        window = vx::test::Xdotool("search --sync --name '^Vexlor$'");
        ASSERT_FALSE(window.empty()) << "no game window";
        RunFor(0.3);
    }
    void TearDown() override {
        loop.reset();
        sdl.Shutdown();
        GameFixture::TearDown();
        unsetenv("SDL_VIDEODRIVER");
        display.Stop();
    }
    // Turns the game's own frame loop (real time, paced) until `done` or `seconds` have passed;
    // true when done.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            loop->Turn();
            if (done()) return true;
        }
        return false;
    }
    void RunFor(double seconds) { RunUntil([] { return false; }, seconds); }
    void Click(int x, int y) {
        vx::test::Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " +
                          std::to_string(y) + " click 1");
    }
    // Clicks a button where it is drawn, once it has come to rest on top of everything.
    void ClickButton(const char* name) {
        vx::SceneObject* o = nullptr;
        glm::vec2 last{-1}, at{0};
        ASSERT_TRUE(RunUntil(
            [&] {
                o = engine->FindByName(name);
                if (!o) return false;
                at = vx::test::ScreenCentreOf(*o);
                const bool still = at == last;
                last = at;
                return still && vx::EventSystem::ButtonAt(*engine, at) ==
                                    o->GetComponent<vx::Button>();
            },
            10))
            << name << " never came to rest on top";
        // Game-area pixels count from the bottom; the window's from the top.
        Click(static_cast<int>(at.x), vx::Screen::height() - 1 - static_cast<int>(at.y));
    }
    // Each screen of the path is kept as a picture beside the test binary.
    void Keep(const char* name) {
        const auto folder = std::filesystem::current_path() / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(sdl.CapturePng((folder / (std::string(name) + ".png")).string())) << name;
    }

    vx::test::VirtualDisplay display;
    vx::SdlBackend sdl;
    std::unique_ptr<vx::FrameLoop> loop;
    Probe* probe = nullptr;
    std::string window;
};

TEST_F(GameWindow, ClicksScoreTheBackKeyArrivesAndHidingTheWindowPauses) {
    RunFor(0.2);
    GameManager::Instance->DoPlay();
    ASSERT_TRUE(RunUntil([] { return PlatformManager::Instance->isSet; }, 5));
    for (int i = 1; i <= 2; ++i) {
        Click(360, 700);
        EXPECT_TRUE(RunUntil([i] { return ScoreManager::score >= i; }, 5)) << "click " << i;
    }

    vx::test::Xdotool("windowfocus --sync " + window);
    vx::test::Xdotool("key Escape");
    EXPECT_TRUE(RunUntil([&] { return probe->backs > 0; }, 5));

    vx::test::Xdotool("windowunmap --sync " + window);
    EXPECT_TRUE(RunUntil([&] { return !probe->pauses.empty(); }, 5));
    EXPECT_EQ(probe->pauses.front(), true);
}

TEST_F(GameWindow, ANewcomersPathWithRealClicksAndKeys) {
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIHome::Instance); }, 5));
    RunFor(0.5);
    Keep("1-home");

    ClickButton(Panels::kPlayButton);
    ASSERT_TRUE(RunUntil([] { return GlobalData::isInGamePlay; }, 5));
    for (int i = 1; i <= 3; ++i) {
        Click(360, 900);
        ASSERT_TRUE(RunUntil([i] { return ScoreManager::score >= i; }, 5)) << "tap " << i;
    }
    RunFor(0.3);
    Keep("2-run");

    ASSERT_TRUE(RunUntil([] { return GlobalData::isGameOver; }, 20)) << "the cube falls";
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIGameOver::Instance); }, 5));
    RunFor(0.8);
    Keep("3-game-over");

    const int loads = engine->sceneLoadCount();
    ClickButton(Panels::kReplayButton);
    ASSERT_TRUE(RunUntil([&] { return engine->sceneLoadCount() == loads + 1; }, 5));
    RunFor(0.2);
    EXPECT_TRUE(GlobalData::isInGamePlay) << "the next run starts at once";
    EXPECT_FALSE(UIHome::Instance);
    Keep("4-replay");

    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIGameOver::Instance); }, 20));
    ClickButton(Panels::kHomeButton);
    ASSERT_TRUE(RunUntil([&] { return engine->sceneLoadCount() == loads + 2; }, 5));
    ASSERT_TRUE(RunUntil([] { return static_cast<bool>(UIHome::Instance); }, 5));
    RunFor(0.8);
    Keep("5-home-again");

    vx::test::Xdotool("windowfocus --sync " + window);
    vx::test::Xdotool("key Escape");
    ASSERT_TRUE(RunUntil([] { return PopUp::Instance && PopUp::Instance->IsOpen(); }, 5));
    RunFor(0.5);
    Keep("6-exit-confirmation");
    EXPECT_EQ(PopUp::Instance->details->text, "ARE YOU SURE YOU WANT TO EXIT??");

    ClickButton(Panels::kSubmitButton);  // "YES"
    ASSERT_TRUE(RunUntil([&] { return engine->quitRequested(); }, 5));
    EXPECT_EQ(engine->exitCode(), 0);
}

}  // namespace
