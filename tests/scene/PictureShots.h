#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gameplay/ColorBank.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/ScoreManager.h"
#include "platform/backend/sdl/SdlTestSupport.h"
#include "scene/Scene0.h"
#include "screens/SoundManager.h"
#include "sdl/SdlBackend.h"
#include "support/GameFixture.h"

namespace vx::test {

// Scene 0 drawn offscreen (at half the reference size unless told), for pictures of the
// finished look: each picture is kept in the test folder's screenshots/ and its pixels can be
// read back.
class PictureShots : public GameFixture {
  protected:
    explicit PictureShots(int width = 360, int height = 640) : kWidth(width), kHeight(height) {}
    const int kWidth, kHeight;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        GameFixture::SetUp();
        SoundManager::isSound = false;
        ASSERT_TRUE(sdl.Init(HiddenSurface(kWidth, kHeight))) << "no offscreen GL ES 3.0";
        sdl.Attach(*engine);
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        Frame();
    }
    void TearDown() override {
        sdl.Shutdown();
        GameFixture::TearDown();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine->Step(kFrame);
            sdl.Present();
        }
    }
    Texture Shot() {
        Texture t;
        EXPECT_TRUE(sdl.ReadScreen(t));
        return t;
    }
    void Keep(const std::string& name) {
        const auto folder = std::filesystem::current_path() / "screenshots";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(sdl.CapturePng((folder / (name + ".png")).string())) << name;
    }
    void Play() {
        GameManager::Instance->DoPlay();
        for (int i = 0; i < 120 && !(GlobalData::isInGamePlay && PlatformManager::Instance->isSet);
             ++i)
            Frame();
    }
    // Applies theme `i` at once, as a collected switcher would, and lets its background settle.
    void UseTheme(int i) {
        ColorBank& bank = *ColorBank::Instance;
        bank.currentCombination = bank.combinations[i];
        bank.Start(bank.SettingColor(bank.combinations[i]));
    }

    SdlBackend sdl;
};

}  // namespace vx::test
