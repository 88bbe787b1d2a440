// The pages the game-over screen opens cover the run: nothing of the score or the best score
// under them reaches the screen.
#include <gtest/gtest.h>

#include <string>

#include "PictureShots.h"
#include "core/Engine.h"
#include "screens/Buttons.h"
#include "screens/UIGameOver.h"
#include "ui/RectLayout.h"
#include "ui/Text.h"

namespace {

class CoveringPages : public vx::test::PictureShots {
  protected:
    void SetUp() override {
        PictureShots::SetUp();
        Play();
        Tap({180, 200});  // off the start straight: the cube falls
        for (int i = 0; i < 300 && !UIGameOver::Instance; ++i) Frame();
        ASSERT_TRUE(UIGameOver::Instance);
        Frame(40);
    }
    // Pixels in the rectangles of the score and the best score that differ between a frame with
    // both showing "888" and one with both empty.
    int ScoreShowingThrough() {
        ScoreManager& s = *ScoreManager::Instance;
        auto frame = [&](const char* text) {
            s.UIGamePlayScore->SetText(text);
            s.UIBestScore->SetText(text);
            Frame();
            return Shot();
        };
        const vx::Texture with = frame("888"), without = frame("");
        int differing = 0;
        for (const vx::Text* t : {s.UIGamePlayScore.get(), s.UIBestScore.get()}) {
            vx::RectFrame f;
            EXPECT_TRUE(vx::RectLayout::Resolve(t->object(), f));
            const glm::vec2 a = f.ToScreen(f.min), b = f.ToScreen(f.max);
            const glm::ivec2 lo = glm::max(glm::ivec2(glm::min(a, b)), glm::ivec2(0));
            const glm::ivec2 hi = glm::min(glm::ivec2(glm::max(a, b)), glm::ivec2(kWidth, kHeight));
            for (int y = lo.y; y < hi.y; ++y)
                for (int x = lo.x; x < hi.x; ++x)
                    differing += vx::test::PixelAt(with, x, y) != vx::test::PixelAt(without, x, y);
        }
        return differing;
    }
};

TEST_F(CoveringPages, TheScoreShowsOnTheGameOverScreenAndThroughNoPage) {
    ASSERT_TRUE(ScoreManager::Instance->UIBestScore->object().activeInHierarchy());
    EXPECT_GT(ScoreShowingThrough(), 200) << "the game-over screen shows both";
    struct Case {
        const char* name;
        void (Buttons::*open)();
    };
    for (const Case& c : {Case{"free gift", &Buttons::OpenFreeGiftPanel},
                          Case{"character gift", &Buttons::OpenCharacterGiftPanel},
                          Case{"coins", &Buttons::Purchase}}) {
        SCOPED_TRACE(c.name);
        (Buttons::Instance.get()->*c.open)();
        Frame(20);
        EXPECT_EQ(ScoreShowingThrough(), 0);
    }
}

}  // namespace
