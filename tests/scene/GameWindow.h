#pragma once

// The game in a real window under Xvfb, played with real clicks and keys from xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/FrameLoop.h"
#include "core/Input.h"
#include "platform/ui/UiDriver.h"
#include "render/Screen.h"
#include "scene/Scene0.h"
#include "sdl/SdlBackend.h"
#include "support/GameFixture.h"
#include "support/VirtualDisplay.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"

namespace vx::test {

// Notes what reaches the game besides taps: the back key and application pauses.
class Probe : public ComponentOf<Probe> {
  public:
    int backs = 0;
    std::vector<bool> pauses;
    void OnFrame() override { backs += Input::BackPressed(); }
    void OnAppPause(bool paused) override { pauses.push_back(paused); }
};

class GameWindow : public GameFixture {
  protected:
    void SetUp() override {
        if (!test::OnPath("Xvfb") || !test::OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed for the window test";
        ASSERT_TRUE(display.Start()) << "Xvfb did not start";
        setenv("DISPLAY", display.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        GameFixture::SetUp();
        SdlOptions o;
        o.vsync = false;
        o.audio = false;
        ASSERT_TRUE(sdl.Init(o));
        sdl.Attach(*engine);
        loop = std::make_unique<FrameLoop>(*engine, sdl);
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        probe = engine->Create("Probe")->AddComponent<Probe>();
        engine->KeepAcrossLoads(&probe->object());
        window = test::Xdotool("search --sync --name '^Vexlor$'");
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
    void RunFor(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    void Click(int x, int y) {
        test::Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " +
                      std::to_string(y) + " click 1");
    }
    // Clicks a button where it is drawn, once it has come to rest on top of everything and takes
    // presses.
    void ClickButton(const char* name) {
        SceneObject* o = nullptr;
        glm::vec2 last{-1}, at{0};
        ASSERT_TRUE(RunUntil(
            [&] {
                o = engine->FindByName(name);
                const Button* b = o ? o->GetComponent<Button>() : nullptr;
                if (!b || !b->IsInteractable()) return false;
                at = test::ScreenCentreOf(*o);
                const bool still = at == last;
                last = at;
                return still && EventSystem::ButtonAt(*engine, at) == b;
            },
            10))
            << name << " never came to rest on top";
        // Game-area pixels count from the bottom; the window's from the top.
        Click(static_cast<int>(at.x), Screen::height() - 1 - static_cast<int>(at.y));
    }
    // Each screen of the path is kept as a picture beside the test binary.
    void Keep(const char* name) {
        const auto folder = std::filesystem::current_path() / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(sdl.CapturePng((folder / (std::string(name) + ".png")).string())) << name;
    }

    test::VirtualDisplay display;
    SdlBackend sdl;
    std::unique_ptr<FrameLoop> loop;
    Probe* probe = nullptr;
    std::string window;
};

}  // namespace vx::test
