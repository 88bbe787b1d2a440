// The game in a real window under Xvfb, played with real clicks and keys from xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "economy/IStore.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/ScoreManager.h"
#include "scene/Scene0.h"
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
        ScoreManager::score = 0;
        GameManager::isToStartGame = false;
        IStore::ResetBalances();
        vx::SdlOptions o;
        o.vsync = false;
        o.audio = false;
        ASSERT_TRUE(sdl.Init(o));
        sdl.Attach(*engine);
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        probe = engine->Create("Probe")->AddComponent<Probe>();
        engine->KeepAcrossLoads(&probe->object());
        window = vx::test::Xdotool("search --sync --name '^Vexlor$'");
        ASSERT_FALSE(window.empty()) << "no game window";
        RunFor(0.3);
    }
    void TearDown() override {
        sdl.Shutdown();
        GameFixture::TearDown();
        unsetenv("SDL_VIDEODRIVER");
        display.Stop();
    }
    // Pumps, steps and presents until `done` or `seconds` have passed; true when done.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            sdl.PumpEvents(*engine);
            engine->Step(kFrame);
            sdl.Present();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return false;
    }
    void RunFor(double seconds) { RunUntil([] { return false; }, seconds); }
    void Click(int x, int y) {
        vx::test::Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " +
                          std::to_string(y) + " click 1");
    }

    vx::test::VirtualDisplay display;
    vx::SdlBackend sdl;
    Probe* probe = nullptr;
    std::string window;
};

TEST_F(GameWindow, ClicksScoreTheBackKeyArrivesAndHidingTheWindowPauses) {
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

}  // namespace
