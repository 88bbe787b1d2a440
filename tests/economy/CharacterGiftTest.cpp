/*
 * Plays through the gift screen, where 100 coins buy a character the player does not own yet. The
 * tests press its buttons or call its methods, step the engine frame by frame, and then read the
 * outcome from the coin balance, the store double's record of purchases, the saved choice and the
 * mesh worn. The order they hold the screen to is: the carrier leaves, the box opens, the purchase
 * is made, the character is shown, and the way back chooses it. A table of cases at the end
 * presses back at different moments of that sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "economy/GiftScene.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"
#include "screens/Buttons.h"
#include "ui/Animator.h"
#include "ui/UIParticleSystem.h"

namespace {

using vx::test::GiftScene;

using CharacterGift = GiftScene;

// Counts the characters owned among char1 to char22; a new character must be added to this range
// and to the one in Buys.
int Owned() {
    int n = 0;
    for (int i = 1; i <= 22; ++i) n += IStore::IsPurchased("char" + std::to_string(i)) ? 1 : 0;
    return n;
}

// Counts purchases, not possessions: buying the same character twice would raise this by two but
// Owned by one at most.
int Buys(const vx::StorePackageDouble& store) {
    int n = 0;
    for (int i = 1; i <= 22; ++i) n += store.calls("char" + std::to_string(i)).buys;
    return n;
}

// The mesh shown in the showcase, if one is.
const vx::Mesh* Showcased(const UICharacterGift& gift) {
    // A mesh may still hang under the parent of a hidden showcase, so being visible is checked
    // first.
    if (!gift.UICharacterShowCase->activeInHierarchy()) return nullptr;
    auto* r = gift.UICharacterMeshParent->GetComponentInChildren<vx::MeshRenderer>();
    return r ? r->mesh.get() : nullptr;
}

TEST_F(CharacterGift, ItSpendsOneHundredOnceDespiteADoublePress) {
    Seed("vc", 250);
    Start();
    UICharacterGift& gift = OpenCharacterGift();
    const int owned = Owned();
    const int celebrated = Played("celebrate");
    // Taken while the button is still up, because the first tap hides it and the second must land
    // on the same spot.
    const glm::vec2 use = vx::test::ScreenCentreOf(*gift.UIUseCoinButton.get());
    Tap(gift.UIUseCoinButton);
    EXPECT_FALSE(Shown(gift.UIUseCoinButton));
    EXPECT_FALSE(Shown(gift.UIBackButton));
    vx::test::TapAt(*engine, use);  // where the button was
    // A third try that goes past the buttons, so the screen itself has to refuse to open twice.
    // One purchase leaves 250 - 100 = 150 coins.
    gift.OpenGiftBox();
    Step(2 * kSecond);
    EXPECT_EQ(IStore::GetBalance("vc"), 150);
    EXPECT_EQ(Buys(store), 1);
    EXPECT_EQ(Owned(), owned + 1);
    ASSERT_TRUE(gift.info);
    EXPECT_TRUE(IStore::IsPurchased(gift.info->object().name()));
    EXPECT_EQ(Played("celebrate") - celebrated, 1);
    EXPECT_TRUE(Shown(gift.UIBackButton));
    EXPECT_FALSE(Shown(gift.UIUseCoinButton)) << "the box opens once";
    EXPECT_FALSE(Shown(gift.UIGiftBox));
}

TEST_F(CharacterGift, TheCarrierDrivesInSetsTheBoxDownAndDrivesOff) {
    Seed("vc", 100);
    Start();
    Tap(GameOver().UICharacterGiftBox);
    ASSERT_TRUE(UICharacterGift::Instance);
    UICharacterGift& gift = *UICharacterGift::Instance;
    vx::Transform& car = gift.UICar->transform();
    EXPECT_GT(car.localPosition().x, 600) << "it starts off the edge";
    // Starts at the full width and keeps the smallest seen, since the squeeze is over by the time
    // the carrier has stopped and the end state would not show it.
    float narrowest = 1;
    for (int f = 0; f < 30; ++f) {
        Step();
        narrowest = std::min(narrowest, car.localScale().x);
    }
    EXPECT_EQ(car.localPosition(), glm::vec3(0));
    EXPECT_FLOAT_EQ(narrowest, 0.9f);
    EXPECT_EQ(car.localScale(), glm::vec3(1, 1, 0));
    const glm::vec3 boxBefore = gift.UIGiftBox->transform().position();

    gift.OpenGiftBox();
    // The box now stands on the panel itself, where it stood on the carrier.
    EXPECT_EQ(&gift.UIGiftBox->transform().parent()->object(), &gift.object());
    // The box changes parent here, so its world position is compared: its local one is measured
    // from something else now. The tolerance allows for rounding in the conversion.
    EXPECT_NEAR(glm::distance(gift.UIGiftBox->transform().position(), boxBefore), 0, 1e-3f);
    // The carrier moves right to 20 before it leaves to the left, so the peak has to be caught
    // frame by frame. After these 12 frames and the next 20 it must stand at -850.
    float furthest = 0;
    for (int f = 0; f < 12; ++f) {
        Step();
        furthest = std::max(furthest, car.localPosition().x);
    }
    EXPECT_FLOAT_EQ(furthest, 20) << "it backs up first";
    Step(20);
    EXPECT_EQ(car.localPosition(), glm::vec3(-850, 0, 0));
    EXPECT_EQ(gift.UIGiftBox->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(gift.UIGiftBoxHolder->transform().localScale(), glm::vec3(1.5f, 1.5f, 0));
    EXPECT_TRUE(gift.UIGiftBoxAnimator->IsInState("Open"));
    // The coins are still whole 32 frames after the box was set down, so the purchase belongs to
    // the opening of the box and not to the press.
    EXPECT_EQ(IStore::GetBalance("vc"), 100) << "not bought before the box opens";
    Step(kSecond + 10);
    EXPECT_EQ(IStore::GetBalance("vc"), 0);
    EXPECT_TRUE(gift.particle->isPlaying());
}

TEST_F(CharacterGift, WithOneCharacterLeftThatOneIsWonShownWornAndSaved) {
    // Leaving a single character to win makes the result certain, so the test can name it. The
    // price leaves 130 - 100 = 30 coins.
    OwnAllBut("char17");
    Seed("vc", 130);
    Start();
    UICharacterGift& gift = OpenCharacterGift();
    Tap(gift.UIUseCoinButton);
    Step(2 * kSecond);
    ASSERT_TRUE(gift.info);
    ItemInfo& won = Template("char17");
    // info points at the item in the collection itself, while the showcase displays a copy of it.
    EXPECT_EQ(gift.info.get(), &won);
    EXPECT_TRUE(IStore::IsPurchased("char17"));
    EXPECT_EQ(IStore::GetBalance("vc"), 30);
    EXPECT_EQ(Showcased(gift), MeshOf(won));
    // The copy in the showcase sits at the spinning parent's origin, unturned, white.
    vx::SceneObject* copy = &gift.UICharacterMeshParent->transform().children().front()->object();
    EXPECT_EQ(copy->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(copy->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(copy->GetComponentInChildren<vx::MeshRenderer>()->sharedMaterial()->color,
              PurchaseManager::Instance->unlockedColor);
    const glm::quat before = gift.UICharacterMeshParent->transform().localRotation();
    Step(10);
    EXPECT_NE(gift.UICharacterMeshParent->transform().localRotation(), before) << "it spins";
    EXPECT_NE(Saved(), "char17") << "not chosen before back";

    // The coin counter is hidden while this screen is up and has to return when it closes.
    const auto& counter = ScoreManager::Instance->rubyParent;
    EXPECT_FALSE(counter->activeSelf());
    Tap(gift.UIBackButton);
    Step();
    EXPECT_FALSE(UICharacterGift::Instance);
    EXPECT_TRUE(UIGameOver::Instance);
    EXPECT_EQ(Worn(), MeshOf(won));
    EXPECT_EQ(Saved(), "char17");
    EXPECT_TRUE(counter->activeSelf());
}

TEST_F(CharacterGift, WithEveryCharacterOwnedNothingIsSpentAndTheShowcaseStaysHidden) {
    OwnAllBut("");
    Seed("vc", 150);
    Start();
    // Remembered before the screen opens, so that the way back can be shown to change neither the
    // choice nor the mesh worn when nothing was won.
    const std::string saved = Saved();
    const vx::Mesh* worn = Worn();
    GameOver();
    EXPECT_FALSE(Shown(UIGameOver::Instance->UICharacterGiftBox)) << "nothing left to win";
    // The box that normally leads here is hidden, so the panel is opened directly to see that it
    // also holds out by itself.
    Buttons::Instance->OpenCharacterGiftPanel();
    Step(30);
    ASSERT_TRUE(UICharacterGift::Instance);
    UICharacterGift& gift = *UICharacterGift::Instance;
    Tap(gift.UIUseCoinButton);
    Step(2 * kSecond);
    EXPECT_FALSE(gift.info);
    EXPECT_EQ(IStore::GetBalance("vc"), 150);
    EXPECT_EQ(Buys(store), 0);
    EXPECT_FALSE(Shown(gift.UICharacterShowCase));
    // Back must return even though nothing was won, or the player could not leave the screen.
    EXPECT_TRUE(Shown(gift.UIBackButton));
    Tap(gift.UIBackButton);
    Step();
    EXPECT_TRUE(UIGameOver::Instance);
    EXPECT_EQ(Saved(), saved);
    EXPECT_EQ(Worn(), worn);
}

// Back, by the moment it is pressed.
struct BackCase {
    const char* name;
    bool pressUse;    // use-coins was pressed ...
    // Read only when pressUse is true.
    int framesAfter;  // ... this many frames before back
    bool byKey;       // the device's back key, or else a tap where the back button is
    bool closes;
    int coins, owned;  // in the end, of 200 coins and one character
};

class CharacterGiftBack : public GiftScene, public ::testing::WithParamInterface<BackCase> {};

TEST_P(CharacterGiftBack, ClosesOnlyWhileTheBoxIsNotOpening) {
    const BackCase& c = GetParam();
    Seed("vc", 200);
    Start();
    const std::string saved = Saved();
    UICharacterGift& gift = OpenCharacterGift();
    // Use-coins hides the back button, so its place is noted beforehand, and a tap while the box
    // opens lands where the button would be.
    const glm::vec2 backAt = vx::test::ScreenCentreOf(*gift.UIBackButton.get());
    if (c.pressUse) {
        Tap(gift.UIUseCoinButton);
        Step(c.framesAfter);
    }
    if (c.byKey)
        PressBack();
    else
        vx::test::TapAt(*engine, backAt);
    Step();
    // Exactly one of the two screens is up: the gift screen if back was ignored, the game-over
    // screen if it closed.
    EXPECT_EQ(static_cast<bool>(UICharacterGift::Instance), !c.closes);
    EXPECT_EQ(static_cast<bool>(UIGameOver::Instance), c.closes);
    if (!c.closes) {
        // An ignored back must not be remembered or stop the opening: the purchase still goes
        // through, and only a new press leaves.
        Step(2 * kSecond);
        PressBack();
        Step();
        EXPECT_FALSE(UICharacterGift::Instance) << "once shown, back leaves";
    }
    EXPECT_EQ(IStore::GetBalance("vc"), c.coins);
    EXPECT_EQ(Owned(), c.owned);
    // The player starts with one character, so owning two means one was won, and then the saved
    // choice must have changed; with one it must be as before.
    EXPECT_EQ(Saved() != saved, c.owned == 2) << "the character won is chosen on the way back";
}

// In KeyAsTheCarrierLeaves, for example, back comes 10 frames after use-coins and is ignored; the
// box opens all the same, leaving 200 - 100 = 100 coins and two characters. At 80 frames back is
// still ignored, at 120 it closes. The names become part of the test names, so gtest needs them
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(ByMoment, CharacterGiftBack,
                         ::testing::Values(
                             //        name                 use  after  key  closes coins owned
                             BackCase{"ButtonBeforeUsingCoins", false, 0, false, true, 200, 1},
                             BackCase{"KeyBeforeUsingCoins", false, 0, true, true, 200, 1},
                             BackCase{"KeyAsTheCarrierLeaves", true, 10, true, false, 100, 2},
                             BackCase{"ButtonWhileOpening", true, 40, false, false, 100, 2},
                             BackCase{"KeyJustBeforeTheShowcase", true, 80, true, false, 100, 2},
                             BackCase{"KeyOnceShown", true, 2 * 60, true, true, 100, 2},
                             BackCase{"ButtonOnceShown", true, 2 * 60, false, true, 100, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
