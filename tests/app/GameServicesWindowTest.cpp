// The shipped game plays three runs by itself in a real window under Xvfb; then, in a window of
// the test's own over the same data folder, real clicks open the leaderboard (the three runs'
// scores, the best marked), the achievements (the 5-point one unlocked) and share the game-over
// screen (a PNG in the data folder). Pictures of both screens are kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "app/DesktopServices.h"
#include "core/EngineContext.h"
#include "core/FrameLoop.h"
#include "foundation/GameStatics.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/GlobalData.h"
#include "platform/ui/UiDriver.h"
#include "render/Screen.h"
#include "scene/Scene0.h"
#include "scene/ServiceScreens.h"
#include "sdl/SdlBackend.h"
#include "storage/DataFolder.h"
#include "storage/SettingsStore.h"
#include "support/VirtualDisplay.h"
#include "support/WindowPlay.h"
#include "sys/BuildSettings.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/Text.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class GameServicesWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::OnPath("Xvfb") || !test::OnPath("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed for the window test";
        ASSERT_TRUE(display.Start()) << "Xvfb did not start";
        folder = fs::temp_directory_path() / ("vexlor-gs-window-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        loop.reset();
        sdl.Shutdown();
        engine.reset();
        desktop.reset();
        SetDataFolderOverride("");
        BuildSettings::Load(VEXLOR_ASSETS "/build-settings.json");
        display.Stop();
        fs::remove_all(folder);
    }
    // The shipped game, in its window, with the build's own settings; it ends after the runs.
    test::GameRun PlayThreeRuns() {
        return test::RunGame(
            "--autoplay --runs 3 --autoplay-miss-after 1 --autoplay-miss-step 2 "
            "--seed 7 --data-dir " +
                folder.string(),
            "DISPLAY=" + display.display() + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy");
    }
    // The game again, in the test's own window, over the same data folder and build settings.
    void OpenGame() {
        setenv("DISPLAY", display.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        SetDataFolderOverride(folder.string());
        ASSERT_TRUE(BuildSettings::Load(VEXLOR_ASSETS "/build-settings.json"));
        desktop = std::make_unique<DesktopServices>((folder / "settings.db").string());
        GameStatics::Reset();
        CONSTANT::LEADERBOARD_ID = BuildSettings::Get("leaderboard_id");
        engine = std::make_unique<Engine>();
        desktop->Install(*engine);
        SdlOptions o;
        o.vsync = false;
        o.audio = false;
        ASSERT_TRUE(sdl.Init(o));
        sdl.Attach(*engine);
        loop = std::make_unique<FrameLoop>(*engine, sdl);
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        window = test::Xdotool("search --sync --name '^Vexlor$'");
        ASSERT_FALSE(window.empty()) << "no game window";
        RunFor(0.5);
        unsetenv("SDL_VIDEODRIVER");
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        return test::TurnUntil(*loop, done, seconds);
    }
    void RunFor(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    // A real click where the button is drawn, once it has come to rest on top.
    void ClickButton(const char* name) {
        const std::optional<glm::vec2> at = test::RestingButton(*loop, *engine, name);
        ASSERT_TRUE(at) << name << " never came to rest on top";
        test::ClickInWindow(window, *at);
    }
    void Keep(const char* name) {
        const auto shots = fs::current_path() / "screenshots";
        fs::create_directories(shots);
        EXPECT_TRUE(sdl.CapturePng((shots / (std::string(name) + ".png")).string())) << name;
    }
    std::string Child(const Handle<SceneObject>& row, const char* name) {
        for (Transform* t : row->transform().children())
            if (t->object().name() == name)
                if (auto* text = t->object().GetComponent<Text>()) return text->text;
        return "";
    }
    std::vector<fs::path> SharedPictures() {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().rfind("share-", 0) == 0) out.push_back(e.path());
        return out;
    }

    test::VirtualDisplay display;
    fs::path folder;
    std::unique_ptr<DesktopServices> desktop;  // made before the engine, gone after it
    std::unique_ptr<Engine> engine;
    SdlBackend sdl;
    std::unique_ptr<FrameLoop> loop;
    std::string window;
};

TEST_F(GameServicesWindow, ThreeRunsThenTheLeaderboardTheAchievementsAndAShare) {
    const test::GameRun runs = PlayThreeRuns();
    ASSERT_EQ(runs.code, 0) << runs.out;
    EXPECT_NE(runs.out.find("run=3 score=5"), std::string::npos) << runs.out;

    OpenGame();
    ServiceScreens* screens = ServiceScreens::Instance.get();
    ASSERT_TRUE(screens);
    ClickButton("LeaderboardButton");
    ASSERT_TRUE(RunUntil([&] { return screens->isShown(); }, 5)) << "the leaderboard opened";
    RunFor(0.2);
    Keep("window-leaderboard");
    ASSERT_EQ(screens->rows.size(), 3u) << "the three runs' scores";
    const std::vector<std::string> scores = {"5", "3", "1"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Child(screens->rows[i], "Score"), scores[i]);
        EXPECT_EQ(Child(screens->rows[i], "BestTag"), i == 0 ? "BEST" : "");
    }
    ClickButton(ServiceScreens::kBackButton);
    ASSERT_TRUE(RunUntil([&] { return !screens->isShown(); }, 5));

    ClickButton("AchievementsButton");
    ASSERT_TRUE(RunUntil([&] { return screens->isShown(); }, 5)) << "the achievements opened";
    RunFor(0.2);
    Keep("window-achievements");
    ASSERT_EQ(screens->rows.size(), 7u);
    EXPECT_EQ(Child(screens->rows[0], "Name"), "SCORE 5");
    EXPECT_EQ(Child(screens->rows[0], "State"), "UNLOCKED");
    for (size_t i = 1; i < 7; ++i) EXPECT_EQ(Child(screens->rows[i], "State"), "LOCKED") << i;
    test::Xdotool("key --window " + window + " Escape");  // the back key
    ASSERT_TRUE(RunUntil([&] { return !screens->isShown(); }, 5));

    // A run that ends at the first bend, untouched, and the game-over screen's share.
    ClickButton("PlayButton");
    ASSERT_TRUE(RunUntil([] { return GlobalData::isGameOver; }, 20)) << "the cube fell";
    ClickButton("ShareButton");
    ASSERT_TRUE(RunUntil([&] { return !SharedPictures().empty(); }, 5)) << "no picture shared";
    const std::vector<fs::path> shared = SharedPictures();
    ASSERT_EQ(shared.size(), 1u);
    const auto bytes = ReadFile(shared[0].string());
    ASSERT_TRUE(bytes && bytes->size() > 8);
    EXPECT_EQ((*bytes)[1], 'P');
    EXPECT_EQ((*bytes)[2], 'N');
    EXPECT_EQ((*bytes)[3], 'G');
}

}  // namespace
}  // namespace vx
