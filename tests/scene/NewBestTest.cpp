// The game-over screen's "NEW BEST" line: shown, with the confetti when the run is celebrated,
// exactly when the run beat the stored best; a tie or a lower score shows none, and so does the
// next run after a new best unless it beats that too.
#include <gtest/gtest.h>

#include <ostream>

#include "PlayedScene.h"
#include "core/Engine.h"
#include "core/EngineContext.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "screens/UIGameOver.h"
#include "storage/SettingsStore.h"
#include "ui/Text.h"

namespace {

struct BestCase {
    const char* name;
    int storedBest, runScore;
    bool newBest, confetti;
};
void PrintTo(const BestCase& c, std::ostream* os) {
    *os << c.name;
}

class NewBest : public vx::test::PlayedScene {
  protected:
    // Plays a run that ends at `points` and waits for the game-over screen to settle.
    void RunTo(int points) {
        GameManager::Instance->DoPlay();
        ASSERT_TRUE(StepUntil([] {
            return GlobalData::isInGamePlay && PlatformManager::Instance &&
                   PlatformManager::Instance->isSet;
        }));
        ScoreManager::score = points;
        GameManager::Instance->DoGameOver();
        ASSERT_TRUE(StepUntil([] { return UIGameOver::Instance.get() != nullptr; }));
        Step(30);
    }
    vx::SceneObject* Line() {
        for (vx::SceneObject* o : engine->objects())
            if (!o->isTemplate() && o->name() == "NewBest") return o;
        return nullptr;
    }
    bool Shown() {
        vx::SceneObject* line = Line();
        return line && line->activeInHierarchy();
    }
    bool Confetti() {
        vx::SceneObject* c = engine->FindByName("Celebration");
        return c && c->activeInHierarchy();
    }
};

class NewBestCases : public NewBest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(NewBestCases, ShowsExactlyWhenTheRunBeatTheBest) {
    const BestCase c = GetParam();
    vx::Context().Get<vx::SettingsStore>().SetInt(CONSTANT::BEST_SCORE_KEY, c.storedBest);
    ASSERT_NE(Line(), nullptr);
    EXPECT_FALSE(Shown()) << "not in play";
    RunTo(c.runScore);
    EXPECT_EQ(Shown(), c.newBest);
    EXPECT_EQ(Confetti(), c.confetti);
    if (c.newBest) {
        vx::Text* text = Line()->GetComponentInChildren<vx::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "NEW BEST");
        EXPECT_EQ(Line()->transform().localScale(), glm::vec3(1, 1, 0)) << "it has popped in";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NewBestCases,
                         ::testing::Values(BestCase{"FirstRunNoPoint", 0, 0, false, false},
                                           BestCase{"FirstRunOnePoint", 0, 1, true, false},
                                           BestCase{"Tie", 12, 12, false, false},
                                           BestCase{"Below", 12, 4, false, false},
                                           BestCase{"AboveAndCelebrated", 12, 13, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewBest, TheNextRunShowsItOnlyIfItBeatsTheNewBest) {
    vx::Context().Get<vx::SettingsStore>().SetInt(CONSTANT::BEST_SCORE_KEY, 5);
    RunTo(9);
    ASSERT_TRUE(Shown());
    // Coming back to the game-over screen from the coins screen, it is still that run's.
    UIGameOver::Instance->Purchase();
    Step(30);
    EXPECT_FALSE(Shown());
    engine->input().Push({vx::InputEvent::Kind::Back});
    ASSERT_TRUE(StepUntil([] { return UIGameOver::Instance.get() != nullptr; }));
    Step(30);
    EXPECT_TRUE(Shown());

    UIGameOver::Instance->Replay();
    ASSERT_TRUE(StepUntil([] { return GlobalData::isInGamePlay; }));
    Step(5);
    EXPECT_FALSE(Shown()) << "a new run";
    ScoreManager::score = 7;
    GameManager::Instance->DoGameOver();
    ASSERT_TRUE(StepUntil([] { return UIGameOver::Instance.get() != nullptr; }));
    Step(30);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(vx::Context().Get<vx::SettingsStore>().GetInt(CONSTANT::BEST_SCORE_KEY), 9);
}

}  // namespace
