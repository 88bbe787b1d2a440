#include <gtest/gtest.h>

#include "ColourMeasures.h"
#include "PlayedScene.h"
#include "core/EngineContext.h"
#include "gameplay/ColorBank.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "platform/sys/SysTestSupport.h"
#include "platform/ui/UiDriver.h"
#include "scene/Scene0.h"
#include "screens/SaveNotice.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"
#include "storage/FolderLock.h"
#include "support/GameFixture.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectLayout.h"

namespace {

// The real home menu while the settings cannot reach their file: here another instance holds
// the data folder.
class SaveNoticeOnHome : public vx::test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        Scene0::Install(*engine);
        engine->LoadSceneNow(0);
        Step();
        ASSERT_TRUE(UIHome::Instance);
        vx::SceneObject* o = engine->FindByName("SaveNotice");
        ASSERT_TRUE(o);
        notice = o->GetComponent<SaveNotice>();
        ASSERT_TRUE(notice && notice->label);
    }
    bool Shown() const { return notice->label->object().activeInHierarchy(); }
    // Another game takes the data folder: the settings stay in memory from the next change on.
    void HoldTheFolder() {
        auto& store = vx::Context().Get<vx::SettingsStore>();
        store.Close();
        std::string why;
        ASSERT_EQ(other.Acquire((folder / "settings.lock").string(), {}, why),
                  vx::FolderLock::Result::Held);
        store.Open((folder / "settings.db").string());
        store.SetRetryInterval(std::chrono::milliseconds(0));
        store.SetInt("best_score_key", 12);
        Step();
    }

    SaveNotice* notice = nullptr;
    vx::FolderLock other;
    vx::test::LogCapture log;
    vx::test::QuietStderr quiet;
};

TEST_F(SaveNoticeOnHome, ShowsOnlyWhileTheSettingsAreHeldInMemoryAndTheRetriesClearIt) {
    const std::string path = (folder / "settings.db").string();
    Step(3);
    EXPECT_FALSE(Shown()) << "the file is in use";

    HoldTheFolder();
    auto& store = vx::Context().Get<vx::SettingsStore>();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(notice->label->text, SaveNotice::kText);
    Step(5);
    EXPECT_TRUE(Shown()) << "still held: every frame's retry fails at once";

    other.Release();
    Step();  // the notice's frame lets the store try again
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(store.inMemoryOnly());
    vx::SettingsStore reader;
    store.Close();
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.GetInt("best_score_key"), 12);
}

// The line lies on a dark plate of its own, so it reads at 4.5:1 on every sky and path, and the
// plate keeps clear of every button of the home menu.
TEST_F(SaveNoticeOnHome, TheLineReadsOnItsOwnPlateClearOfEveryButton) {
    vx::test::UsePhoneScreen();
    HoldTheFolder();
    Step(30);  // the menu has come to rest
    ASSERT_TRUE(Shown());
    ASSERT_TRUE(notice->plate);
    const auto* plate = notice->plate->GetComponent<vx::Image>();
    ASSERT_NE(plate, nullptr);
    for (const auto& theme : ColorBank::Instance->combinations)
        for (const vx::Color& behind : {theme->backgroundColor, theme->floorColor}) {
            const vx::Color under = vx::test::Over(plate->color, behind);
            EXPECT_GE(vx::test::ContrastRatio(vx::test::Over(notice->label->color, under), under),
                      4.5f);
        }

    auto box = [](const vx::SceneObject& o) {
        vx::RectFrame f;
        EXPECT_TRUE(vx::RectLayout::Resolve(o, f)) << o.name();
        const glm::vec2 a = f.ToScreen(f.min), b = f.ToScreen(f.max);
        return std::pair{glm::min(a, b), glm::max(a, b)};
    };
    const auto [lo, hi] = box(*notice->plate);
    const auto [textLo, textHi] = box(notice->label->object());
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(textLo, lo)) &&
                glm::all(glm::lessThanEqual(textHi, hi)))
        << "the line lies on its plate";
    int buttons = 0;
    for (vx::SceneObject* o : engine->objects()) {
        if (o->isTemplate() || !o->activeInHierarchy() || !o->GetComponent<vx::Button>()) continue;
        const auto [bLo, bHi] = box(*o);
        if (bHi.x - bLo.x >= 720 && bHi.y - bLo.y >= 1280) continue;  // a page, not a button
        ++buttons;
        const glm::vec2 overlap = glm::min(hi, bHi) - glm::max(lo, bLo);
        EXPECT_FALSE(overlap.x > 0 && overlap.y > 0) << o->name() << " is under the plate";
    }
    EXPECT_GE(buttons, 5) << "play and the bar's buttons";
}

// The store tries its file again from the engine's frame, not from the home menu's notice: a
// run ends while another game holds the data folder, the folder comes free while the game-over
// screen is up, and what the run saved reaches the file with the home menu never shown.
class HeldSettingsOnGameOver : public vx::test::PlayedScene {
  protected:
    vx::FolderLock other;
    vx::test::LogCapture log;
    vx::test::QuietStderr quiet;
};

TEST_F(HeldSettingsOnGameOver, TheHeldChangesLandOnceTheFileIsFreeWithoutTheHomeMenu) {
    auto& store = vx::Context().Get<vx::SettingsStore>();
    const std::string path = (folder / "settings.db").string();
    GameManager::Instance->DoPlay();
    ASSERT_TRUE(StepUntil([] {
        return GlobalData::isInGamePlay && PlatformManager::Instance &&
               PlatformManager::Instance->isSet;
    }));
    store.Close();
    std::string why;
    ASSERT_EQ(other.Acquire((folder / "settings.lock").string(), {}, why),
              vx::FolderLock::Result::Held);
    store.Open(path);
    store.SetRetryInterval(std::chrono::milliseconds(0));
    store.SetInt("held_while_playing", 41);
    ASSERT_TRUE(store.inMemoryOnly());

    GameManager::Instance->DoGameOver();
    ASSERT_TRUE(StepUntil([] { return UIGameOver::Instance.get() != nullptr; }));
    Step(5);
    EXPECT_TRUE(store.inMemoryOnly()) << "the folder is still held: every retry fails";

    other.Release();
    Step();
    EXPECT_FALSE(store.inMemoryOnly()) << "one frame of the game-over screen retried the file";
    EXPECT_EQ(store.heldChanges(), 0u);
    ASSERT_TRUE(UIGameOver::Instance);
    EXPECT_TRUE(UIGameOver::Instance->object().activeInHierarchy());
    EXPECT_FALSE(UIHome::Instance && UIHome::Instance->object().activeInHierarchy())
        << "the home menu was never shown";
    store.Close();
    vx::SettingsStore reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.GetInt("held_while_playing"), 41);
}

}  // namespace
