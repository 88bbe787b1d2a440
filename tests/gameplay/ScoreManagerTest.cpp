/*
 * Checks how the score manager counts points, keeps the best and last score in the settings store,
 * posts a new best to the game services and shows results on the texts. The tests run in the scene
 * of RunScene with a double in place of the game services. ScoreManager::score is static, so tests
 * set it directly and then call the method under test on the scene's own manager.
 */
#include <gtest/gtest.h>

#include <vector>

#include <glm/glm.hpp>

#include "RunScene.h"
#include "core/EngineContext.h"
#include "gameplay/CONSTANT.h"
#include "sdk/GameServicesDouble.h"
#include "storage/SettingsStore.h"

namespace {

class ScoreTest : public vx::test::RunScene {
  protected:
    void SetUp() override {
        RunScene::SetUp();
        // Installed after the base SetUp, which provides the engine, and before Build, so that the
        // scene's components find the double from their first frame.
        engine->context().Install<vx::GameServices>(&services);
        CONSTANT::LEADERBOARD_ID = "CgkIvexlor00leader";
        Build();
        Step();
    }
    // Signs the player in to the game services; the answer comes with the next frame.
    void SignIn() {
        services.Authenticate(nullptr);
        ASSERT_TRUE(services.authenticated());
    }
    // Signed out is the starting state. A test that needs posting has to set signIn to Succeed
    // before it calls SignIn.
    vx::GameServicesDouble services{vx::GameServicesDouble::SignIn::Never};
    static int Stored(const char* key) {
        return vx::Context().Get<vx::SettingsStore>().GetInt(key);
    }
    glm::vec3 TextScale() const { return scoreText->transform().localScale(); }
};

TEST_F(ScoreTest, ANewBestIsStoredAndPostedAndCelebratedOnlyAboveFive) {
    struct Case {
        int stored;  // -1: nothing stored yet
        int score;
        int best;
        bool posted;
        bool celebrated;
    };
    // A best must be beaten, not equalled: 5 over a stored 5 changes nothing, and 0 with nothing
    // stored is no best either. From 3 to 5 is stored and posted but not celebrated, as 5 is not
    // above five, while 5 to 6 does all three.
    const std::vector<Case> cases = {
        {-1, 0, 0, false, false},   {-1, 1, 1, true, false},   {-1, 6, 6, true, true},
        {5, 5, 5, false, false},    {3, 5, 5, true, false},    {5, 6, 6, true, true},
        {10, 10, 10, false, false}, {10, 7, 10, false, false}, {10, 11, 11, true, true},
    };
    services.signIn = vx::GameServicesDouble::SignIn::Succeed;
    SignIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " -> " << c.score);
        // Removes the best left by the row before, so a row with -1 really starts with no key.
        vx::Context().Get<vx::SettingsStore>().DeleteKey(CONSTANT::BEST_SCORE_KEY);
        if (c.stored >= 0)
            vx::Context().Get<vx::SettingsStore>().SetInt(CONSTANT::BEST_SCORE_KEY, c.stored);
        // The double collects reports, so those of earlier rows must go before the comparison.
        services.scores.clear();
        ScoreManager::score = c.score;
        std::vector<bool> calls;
        // Records the calls themselves, because without a celebration the callback must not be
        // called at all, not even with false.
        score->SetBestScore([&](bool v) { calls.push_back(v); });
        EXPECT_EQ(Stored(CONSTANT::BEST_SCORE_KEY), c.best);
        EXPECT_EQ(score->GetBestScore(), c.best);
        const std::vector<vx::GameServicesDouble::ScoreReport> posted = {
            {c.score, "CgkIvexlor00leader"}};
        EXPECT_EQ(services.scores, c.posted ? posted : decltype(posted){});
        EXPECT_EQ(calls, c.celebrated ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

TEST_F(ScoreTest, SignedOutANewBestIsStoredButNotPosted) {
    ScoreManager::score = 9;
    score->SetBestScore(nullptr);
    EXPECT_EQ(Stored(CONSTANT::BEST_SCORE_KEY), 9);
    EXPECT_TRUE(services.scores.empty());
}

TEST_F(ScoreTest, TheLastScoreIsStoredWhateverTheBest) {
    // The scores lie below and above 50, so the final check shows that storing a last score of 70
    // leaves the best alone.
    vx::Context().Get<vx::SettingsStore>().SetInt(CONSTANT::BEST_SCORE_KEY, 50);
    for (int s : {12, 0, 70}) {
        ScoreManager::score = s;
        score->SetLastScore();
        EXPECT_EQ(Stored(CONSTANT::LAST_SCORE_KEY), s);
        EXPECT_EQ(score->GetLastScore(), s);
    }
    EXPECT_EQ(Stored(CONSTANT::BEST_SCORE_KEY), 50);
}

TEST_F(ScoreTest, APointShowsAtOnceAndTheTextPopsAndSettles) {
    // The point and its text are checked before any Step, so the routine must do both before its
    // first wait.
    score->Start(score->IncreasingScore());
    EXPECT_EQ(ScoreManager::score, 1);
    EXPECT_EQ(scoreText->text, "1");
    float largest = 0;
    // Seven frames are about 0.117 s, just past the 0.1 s peak. With the eight that follow it
    // makes 0.25 s, past the whole 0.2 s pop.
    for (int f = 0; f < 7; ++f) {
        Step();
        largest = std::max(largest, TextScale().x);
    }
    EXPECT_NEAR(largest, 1.1f, 1e-5f);  // 0.1 s up...
    Step(8);
    EXPECT_NEAR(glm::distance(TextScale(), glm::vec3(1, 1, 0)), 0, 1e-5f);  // ...0.1 s back
}

TEST_F(ScoreTest, OverlappingPopsEndAtRestAndCountEveryPoint) {
    // Pops start three frames, or 0.05 s, apart and last 0.2 s, so each begins while the one
    // before is still running.
    for (int i = 0; i < 4; ++i) {
        score->IncreaseScore();
        Step(3);
    }
    EXPECT_EQ(ScoreManager::score, 4);
    EXPECT_EQ(scoreText->text, "4");
    Step(30);
    EXPECT_NEAR(glm::distance(TextScale(), glm::vec3(1, 1, 0)), 0, 1e-5f);
}

TEST_F(ScoreTest, ResetScoreShowsZero) {
    ScoreManager::score = 1234;
    scoreText->text = "1234";
    score->ResetScore();
    EXPECT_EQ(ScoreManager::score, 0);
    EXPECT_EQ(scoreText->text, "0");
}

TEST_F(ScoreTest, TheGameOverScreenShowsTheBestScoreOnlyWhenItExists) {
    vx::Context().Get<vx::SettingsStore>().SetInt(CONSTANT::BEST_SCORE_KEY, 42);
    score->SetScoreToGameOverUI();
    EXPECT_FALSE(bestText->object().activeSelf());
    EXPECT_EQ(bestText->text, "");

    // Opening the panel creates the game-over screen, which the first call above did not have.
    ui->ActivePanel(ui->gameOverPrefab);
    ASSERT_TRUE(UIGameOver::Instance);
    score->SetScoreToGameOverUI();
    EXPECT_TRUE(bestText->object().activeSelf());
    EXPECT_EQ(bestText->text, "BEST 42");
}

TEST_F(ScoreTest, TheCelebrationPlaysItsSoundAndItsParticles) {
    auto* particles = score->bestScoreParticle.get();
    ASSERT_FALSE(particles->object().activeSelf());
    score->ShowBestScoreCelebration();
    EXPECT_EQ(sounds.count(celebrateClip), 1u);
    EXPECT_TRUE(particles->object().activeSelf());
    EXPECT_TRUE(particles->isPlaying());
    score->HideBestScoreCelebration();  // the reload that follows clears it
    EXPECT_TRUE(particles->object().activeSelf());
}

}  // namespace
