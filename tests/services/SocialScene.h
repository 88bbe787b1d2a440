#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/GameManager.h"
#include "gameplay/ScoreManager.h"
#include "platform/ui/UiDriver.h"
#include "render/Screen.h"
#include "scene/Scene0.h"
#include "screens/SoundManager.h"
#include "sdk/AndroidBridge.h"
#include "sdk/GameServicesDouble.h"
#include "services/SocialService.h"
#include "support/GameFixture.h"
#include "sys/BuildSettings.h"
#include "ui/RawImage.h"

namespace vx::test {

inline const std::string kStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

// The plugin's permission class as a test drives it: whether the permission is held, and the
// requests it got. The answers are the test's to send, as scene messages.
class ScriptedPermission final : public AndroidClass {
  public:
    bool granted = false;
    std::vector<std::string> requests;
    std::string CallStatic(std::string_view method, const std::vector<std::string>& args) override {
        if (method == "hasPermission") return granted ? "true" : "false";
        if (method == "requestPermission") requests.push_back(args.at(0));
        return {};
    }
};

// The plugin's share class: keeps what it was handed.
class RecordingShare final : public AndroidClass {
  public:
    struct Shared {
        std::string title, message, picture;
    };
    std::vector<Shared> shared;
    std::string CallStatic(std::string_view method, const std::vector<std::string>& args) override {
        if (method == "shareImage" && args.size() == 3)
            shared.push_back({args[0], args[1], args[2]});
        return {};
    }
};

// A screen reader of a frame in a known pattern, for headless scenes.
class PatternReader final : public ScreenReader {
  public:
    int reads = 0;
    bool ReadScreen(Texture& out) override {
        ++reads;
        out.width = Screen::width();
        out.height = Screen::height();
        out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
        for (size_t i = 0; i < out.rgba.size(); i += 4) out.rgba[i] = static_cast<uint8_t>(i / 4);
        return true;
    }
};

// The real scene 0, headless at 60 frames per second, with the game services, the Android
// plugin's two classes and the screen reader as the test scripts them, and the build's ids.
class SocialScene : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        BuildSettings::Set("leaderboard_id", "CgkIvexlor00leader");
        for (int i = 1; i <= 7; ++i)
            BuildSettings::Set("achievement_" + std::to_string(i) + "_id",
                               "CgkIvexlor0achv00" + std::to_string(i));
    }
    void TearDown() override {
        GameFixture::TearDown();
        for (int i = 1; i <= 7; ++i)
            BuildSettings::Set("achievement_" + std::to_string(i) + "_id", "");
        BuildSettings::Set("leaderboard_id", "");
    }

    // A start of the program: static data as new, an engine of its own, scene 0 loaded and its
    // first frames run. The settings database stays.
    void Start(GameServicesDouble::SignIn signIn) {
        engine.reset();
        GameStatics::Reset();
        services = std::make_unique<GameServicesDouble>(signIn);
        bridge = std::make_unique<AndroidBridge>();
        auto p = std::make_unique<ScriptedPermission>();
        auto s = std::make_unique<RecordingShare>();
        permission = p.get();
        share = s.get();
        bridge->Register("nembra.nativeactivity.Permission", std::move(p));
        bridge->Register("nembra.nativeactivity.NativeShare", std::move(s));
        Restart();
        engine->context().Install<GameServices>(services.get());
        engine->context().Install<AndroidBridge>(bridge.get());
        engine->context().Install<ScreenReader>(&reader);
        UsePhoneScreen();
        CONSTANT::LEADERBOARD_ID = BuildSettings::Get("leaderboard_id");
        SoundManager::isSound = false;
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        Step(2);
    }
    void TearDownEngine() { engine.reset(); }

    std::unique_ptr<GameServicesDouble> services;
    std::unique_ptr<AndroidBridge> bridge;
    ScriptedPermission* permission = nullptr;
    RecordingShare* share = nullptr;
    PatternReader reader;
};

}  // namespace vx::test
