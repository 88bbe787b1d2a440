/*
 * Exercises the home menu: the animated swap between its main and settings groups, the back key,
 * sound, promotion, rating and game services. The fixture builds the scene with the menu already
 * showing, so each test starts after one activation. Buttons are pressed either by calling the
 * handler or by tapping the object, which also brings in the click sound. Effects are read from
 * positions, pop-ups, opened pages and recorded sounds and screens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ScreensScene.h"
#include "gameplay/GlobalData.h"
#include "sdk/GameServicesDouble.h"

namespace vx {
namespace {

using test::ScreensScene;

class HomeMenu : public ScreensScene {
  protected:
    void SetUp() override {
        ScreensScene::SetUp();
        BuildAndShowHome();
        menu = Home();
        ASSERT_EQ(UIHome::Instance.get(), menu);
    }
    float X(const Handle<SceneObject>& o) const { return o->transform().localPosition().x; }

    UIHome* menu = nullptr;
};

TEST_F(HomeMenu, TheSettingsButtonSwapsTheGroupsWithABackOffAndAnOvershoot) {
    // The swap is sampled frame by frame, because the back-off to -20 and the overshoot to 20
    // exist only on the way and cannot be seen in the final positions.
    const float y = menu->buttons->transform().localPosition().y;
    float minButtons = 0, maxMore = -1000;
    int clearedAt = -1;
    menu->ToggleSettingsButton();
    EXPECT_TRUE(menu->settingsMoreButton->activeSelf());
    for (int f = 1; f <= 60; ++f) {
        Step();
        minButtons = std::min(minButtons, X(menu->buttons));
        maxMore = std::max(maxMore, X(menu->settingsMoreButton));
        // Keeps only the first frame in which the flag is down. 0.6 s are 36 frames, so about 37
        // is expected, with the settle from 20 back to 0 still to run.
        if (clearedAt < 0 && !menu->isTogglingSettingsButton) clearedAt = f;
    }
    EXPECT_FLOAT_EQ(minButtons, -20) << "backs off against its way out";
    EXPECT_FLOAT_EQ(X(menu->buttons), 600);
    EXPECT_FLOAT_EQ(maxMore, 20) << "the incoming group overshoots";
    EXPECT_FLOAT_EQ(X(menu->settingsMoreButton), 0);
    EXPECT_EQ(menu->buttons->transform().localPosition().y, y) << "only x moves";
    EXPECT_FALSE(menu->buttons->activeSelf());
    EXPECT_NEAR(clearedAt, 37, 2) << "free again at 0.6 s, as the settle begins";

    // The groups wait on opposite sides: the main one at 600, the settings one at -600. The return
    // swap must bring each back to its own side.
    menu->ToggleSettingsButton();  // and back the other way
    Step(60);
    EXPECT_TRUE(menu->buttons->activeSelf());
    EXPECT_FALSE(menu->settingsMoreButton->activeSelf());
    EXPECT_FLOAT_EQ(X(menu->buttons), 0);
    EXPECT_FLOAT_EQ(X(menu->settingsMoreButton), -600);
}

TEST_F(HomeMenu, PressesOnTheSettingsButtonDuringASwapAreIgnoredUntilItsSettle) {
    SceneObject* settings = Find("SettingsButton");
    ASSERT_TRUE(settings);
    test::TapOn(*engine, *settings);
    EXPECT_TRUE(menu->isTogglingSettingsButton);
    EXPECT_EQ(sounds.count(buttonClip), 1u);
    // Ten frames are well inside the 0.6 s in which the flag blocks a new swap.
    Step(10);
    test::TapOn(*engine, *settings);  // ignored: the swap goes on as it was
    EXPECT_EQ(sounds.count(buttonClip), 2u) << "the click still sounds";
    Step(60);
    // Had the second tap been obeyed, the main group would be back on screen here.
    EXPECT_FALSE(menu->buttons->activeSelf());
    EXPECT_TRUE(menu->settingsMoreButton->activeSelf());

    menu->ToggleSettingsButton();
    // Stops at the very frame the flag drops, while the settle is still running. The limit of 60
    // keeps a flag that never drops from hanging the test; the assertion after the loop reports
    // it.
    int f = 0;
    while (menu->isTogglingSettingsButton && f++ < 60) Step();
    ASSERT_FALSE(menu->isTogglingSettingsButton);
    menu->ToggleSettingsButton();  // during the settle: the next swap starts at once
    EXPECT_TRUE(menu->isTogglingSettingsButton);
    Step(60);
    // The first swap hid the main group, the second brought it back and the third hides it again,
    // so an ignored third press would leave it active.
    EXPECT_FALSE(menu->buttons->activeSelf()) << "two swaps after the first: groups swapped";
}

TEST_F(HomeMenu, TheBackKeyIsIgnoredDuringPlayAndAsksToExitOtherwise) {
    GlobalData::isInGamePlay = true;
    menu->Back();
    EXPECT_EQ(PopUpsOpened(), 0);
    GlobalData::isInGamePlay = false;
    menu->Back();
    EXPECT_EQ(PopUpsOpened(), 1);
    EXPECT_EQ(popUp->details->text, "ARE YOU SURE YOU WANT TO EXIT??");
    EXPECT_FALSE(popUp->cancelAnimation);
}

TEST_F(HomeMenu, TheSettingsHandlerDoesNothingWithoutAHomeMenu) {
    // Sound is on so that a count of zero means the handler returned before its click, not that
    // the click was muted.
    SoundManager::isSound = true;
    ui->ActivePanel(gameOverTemplate);
    Step();
    ASSERT_FALSE(UIHome::Instance);
    Buttons::Instance->Settings();
    EXPECT_EQ(sounds.count(buttonClip), 0u);
}

TEST_F(HomeMenu, TurningSoundOffPlaysNoClickTurningItOnPlaysOne) {
    ASSERT_TRUE(SoundManager::isSound);  // checked on the screen manager's first frame
    EXPECT_EQ(menu->UISound->sprite, vx::PictureId::SoundOn);
    // The click follows the new setting: switching off is silent and switching on is heard, so the
    // count goes from 0 to 1 over both presses.
    menu->Sound();
    EXPECT_FALSE(SoundManager::isSound);
    EXPECT_EQ(menu->UISound->sprite, vx::PictureId::SoundOff);
    EXPECT_EQ(sounds.count(buttonClip), 0u);
    menu->Sound();
    EXPECT_EQ(menu->UISound->sprite, vx::PictureId::SoundOn);
    EXPECT_EQ(sounds.count(buttonClip), 1u);
}

TEST_F(HomeMenu, EachShowingReportsTheMenuAndAsksForTheThumbnail) {
    // A promotion ready to show from now on: each asking puts its name on the card.
    CrossPromotion* promotion = CrossPromotion::Instance.get();
    ASSERT_TRUE(promotion);
    Text* name = engine->Create("PromotedName")->AddComponent<Text>();
    promotion->thumbnailGameName = name;
    promotion->promotion = CrossPromotionViewModel{};
    promotion->promotion->name = "Promoted";
    promotion->downloaded = true;
    home->SetActive(false);
    EXPECT_FALSE(UIHome::Instance);
    EXPECT_EQ(name->text, "") << "hiding asks for nothing";
    home->SetActive(true);
    EXPECT_EQ(UIHome::Instance.get(), menu);
    // One entry comes from the fixture's showing and one from the reactivation above; hiding adds
    // none.
    EXPECT_EQ(Screens(), (std::vector<std::string>{"Vexlor - Menu", "Vexlor - Menu"}));
    EXPECT_EQ(name->text, "Promoted");
}

TEST_F(HomeMenu, RateOpensTheStorePageOnlyForAWebAddress) {
    menu->Rate();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/vexlor"});
    EXPECT_EQ(LastEvent(), "RATE_CLICKED");
    // The count of opened pages must stay at the one from the valid press, so each of these
    // addresses has to be refused.
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "", "intent://x"}) {
        CONSTANT::RATE_URL = bad;
        menu->Rate();
    }
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(HomeMenu, LeaderboardAndAchievementsOpenAfterASignInAndAFailedOneShowsTheNetworkProblem) {
    // The context is given a pointer to this local object, so it is cleared at the end, before the
    // object goes out of scope.
    GameServicesDouble services(GameServicesDouble::SignIn::Fail);
    engine->context().Install<GameServices>(&services);
    menu->Leaderboard();
    // The answer to a sign-in arrives with a frame, hence the step here and after the
    // achievements, but none before the last check, where no sign-in is needed.
    Step();
    EXPECT_EQ(services.leaderboardShown, 0);
    EXPECT_EQ(popUp->details->text, "THERE WAS A PROBLEM CONNECTING TO NETWORK!");
    EXPECT_EQ(popUp->cancelTextValue->text, "OK");
    EXPECT_FALSE(popUp->submit->activeSelf());
    services.signIn = GameServicesDouble::SignIn::Succeed;
    menu->Achievement();
    Step();
    EXPECT_EQ(services.achievementsShown, 1);
    menu->Leaderboard();
    EXPECT_EQ(services.leaderboardShown, 1) << "signed in already: at once";
    // The failed attempt and the successful one make two; the last leaderboard press adds none.
    // The single pop-up belongs to the failure.
    EXPECT_EQ(services.authenticateCalls, 2);
    EXPECT_EQ(PopUpsOpened(), 1);
    engine->context().Install<GameServices>(nullptr);
}

}  // namespace
}  // namespace vx
