#pragma once

// The game in a real window under Xvfb, played with real clicks and keys from xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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
#include "support/WindowPlay.h"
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
        return test::TurnUntil(*loop, done, seconds);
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
        const std::optional<glm::vec2> at = test::RestingButton(*loop, *engine, name);
        ASSERT_TRUE(at) << name << " never came to rest on top";
        test::ClickInWindow(window, *at);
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
