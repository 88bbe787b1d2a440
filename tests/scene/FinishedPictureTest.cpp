// Pictures of the finished look, kept in screenshots/: the run on every theme, the game-over
// screen's coins and gift pages. RubyLookTest keeps the rubies up close.
#include <gtest/gtest.h>

#include "PictureShots.h"
#include "app/Autopilot.h"
#include "core/Engine.h"
#include "core/EngineContext.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/CameraService.h"
#include "gameplay/Platform.h"
#include "gameplay/PlatformSet.h"
#include "gameplay/Player.h"
#include "gameplay/Ruby.h"
#include "render/Camera.h"
#include "render/ParticleSystem.h"
#include "screens/Buttons.h"
#include "screens/UI.h"
#include "screens/UIGameOver.h"
#include "storage/SettingsStore.h"
#include "ui/Text.h"

namespace {

using vx::test::PixelAt;

// Drives the real game to chosen moments and keeps a picture of each, on PictureShots as it
// stands. The tests share one pattern: bring the run to a state, step a counted number of frames
// so that an animation reaches the wanted point, then Keep. The counts choose what a picture
// catches, so a change in an animation's timing calls for a new count.
class FinishedPicture : public vx::test::PictureShots {};

TEST_F(FinishedPicture, RunOnEveryTheme) {
    Autopilot pilot;
    auto played = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            pilot.BeforeFrame(*engine, kFrame);
            Frame();
        }
    };
    played(30);
    Keep("run_start");
    played(300);  // past the first set's colour switcher, among the rubies
    // Checked before the themes, since a run already over would fill their pictures with its end.
    ASSERT_FALSE(GlobalData::isGameOver);
    const int n = static_cast<int>(ColorBank::Instance->combinations.size());
    for (int i = 0; i < n; ++i) {
        UseTheme(i);
        // 22 frames see the background's blend to the new theme through, and the pilot keeps the
        // run going meanwhile.
        played(22);
        Keep("run_theme" + std::to_string(i));
    }
}

TEST_F(FinishedPicture, ColourSwitcherOnTheWayAndCollected) {
    Play();
    Frame(20);
    const vx::SceneObject* templ = nullptr;
    for (const auto& p :
         PlatformManager::Instance->prefabs[0]->GetComponent<PlatformSet>()->platforms)
        if (p->GetComponent<Platform>()->colorSwitcherObj)
            templ = p->GetComponent<Platform>()->colorSwitcherObj.get();
    ASSERT_NE(templ, nullptr);
    vx::SceneObject* s = engine->Copy(*templ);
    const glm::vec3 cube = Player::Instance->transform().position();
    // In the cube's own lane, at the template's height and 3.5 units ahead, so the cube runs into
    // it without a tap: a cube at z = 10 meets it at 13.5.
    s->transform().SetPosition({cube.x, templ->transform().localPosition().y, cube.z + 3.5f});
    Frame(12);
    Keep("switcher_ahead");
    const ColorBank::Combination before = ColorBank::Instance->currentCombination;
    // The pickup shows as a change of combination; the wait ends there, or after 60 frames.
    for (int i = 0; i < 60 && ColorBank::Instance->currentCombination == before; ++i) Frame();
    Frame(6);
    Keep("switcher_collected");
}

TEST_F(FinishedPicture, GameOverPages) {
    Play();
    UseTheme(2);
    Frame(20);
    Tap({180, 200});
    // The drop off the path: the puff and the camera's knock.
    for (int i = 0; i < 300 && !Player::Instance->fallPuff->isPlaying(); ++i) Frame();
    Frame(5);
    Keep("fall_puff");
    for (int i = 0; i < 300 && !UIGameOver::Instance; ++i) Frame();
    Frame(60);
    Keep("gameover");
    // The pages are opened through Buttons, each from the one before, with no tap that would have
    // to hit a button.
    Buttons::Instance->OpenFreeGiftPanel();
    Frame(30);
    Keep("gameover_free_gift");
    Buttons::Instance->OpenCharacterGiftPanel();
    Frame(30);
    Keep("gameover_character_gift");
    Buttons::Instance->Purchase();
    Frame(30);
    Keep("gameover_coins");
}

TEST_F(FinishedPicture, GameOverWithANewBest) {
    // Stored before the run ends, so that 12 points against 8 make a new best.
    vx::Context().Get<vx::SettingsStore>().SetInt(CONSTANT::BEST_SCORE_KEY, 8);
    Play();
    Frame(20);
    ScoreManager::score = 12;
    // The counter's text is written along with the score, so that both say 12 when the run ends.
    ScoreManager::SetNumber(*ScoreManager::Instance->UIGamePlayScore, 12);
    GameManager::Instance->DoGameOver();
    for (int i = 0; i < 300 && !UIGameOver::Instance; ++i) Frame();
    Frame(70);  // the first bursts of confetti are up
    Keep("gameover_new_best");
}

}  // namespace
