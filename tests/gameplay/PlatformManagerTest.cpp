/*
 * Steps a built scene frame by frame and checks how the platform stream lays, reuses and retires
 * its sets and decides on pickups. The first frame fills a pool of hidden copies; once play is on,
 * a frame takes one copy, appends it to platformSetList and moves lastZPosition on, until
 * maximumActiveSets is reached. A test that needs its own layout fills `sets` before the scene is
 * built, then changes flags, score, limits or the cube's position and reads the outcome from the
 * manager's counters and lists. Colour switcher and ruby each have a counter of their own.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "RunScene.h"
#include "gameplay/GlobalData.h"

namespace {

using vx::test::PieceShape;
using vx::test::SetShape;

class PlatformStream : public vx::test::RunScene {
  protected:
    // The scene after its first frame, with game play on (nothing else of a run started).
    void BuildPlaying() {
        Build();
        Step();
        // Raised only after the first frame has filled the pool, so no set is laid yet when this
        // returns and the test's next step lays the first one.
        GlobalData::isInGamePlay = true;
    }
    // Indices follow the order of laying. A retired set leaves the list and the later ones move
    // down, so an index holds only until the next removal; at() throws when it is past the end.
    PlatformSet* ActiveSet(size_t i) const { return platforms->platformSetList.at(i).get(); }
    // Activates `n` sets, one per frame, with room for all of them.
    void Activate(int n) {
        // Raising the limit to the present count plus `n` leaves exactly `n` free places, and a
        // frame fills one of them: with 6 sets laid and `n` = 12 the limit becomes 18.
        platforms->maximumActiveSets = static_cast<int>(platforms->platformSetList.size()) + n;
        Step(n);
        ASSERT_EQ(platforms->currentActiveSets, platforms->maximumActiveSets);
    }
    // An empty handle counts as hidden, and only the object's own flag is read.
    static bool Shown(const vx::Handle<vx::SceneObject>& o) { return o && o->activeSelf(); }
    static Platform* FirstPlatform(PlatformSet* set) {
        return set->platforms.front()->GetComponent<Platform>();
    }
};

TEST_F(PlatformStream, TheFirstFrameFillsThePoolAndNothingSpawnsBeforePlay) {
    Build();
    Step(10);
    // Three copies of each of three templates, stored in groups: i / 3 gives set0 for 0 to 2, set1
    // for 3 to 5 and set2 for 6 to 8.
    ASSERT_EQ(platforms->platformListObj.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        const auto& copy = platforms->platformListObj[i];
        EXPECT_EQ(copy->name(), "set" + std::to_string(i / 3));
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->parent(), holder);
    }
    EXPECT_EQ(platforms->currentActiveSets, 0);
    EXPECT_TRUE(platforms->platformSetList.empty());
}

TEST_F(PlatformStream, DuringPlayOneSetPerFrameIsLaidEndToEndUpToThree) {
    // The sizes differ, so the running z proves that a set starts where the one before it ended,
    // whichever templates are drawn. Drawing set0 and then set1, for example, puts the starts at
    // 0, 20 and 50.
    sets = {{"set0", 20, true, {{0, 0, 20, 3}}, true},
            {"set1", 30, false, {{0, 0, 30, 3}}},
            {"set2", 25, true, {{0, 0, 25, 3}}}};
    BuildPlaying();
    float z = 0;
    for (int frame = 1; frame <= 5; ++frame) {
        Step();
        // Frames 4 and 5 find three sets active and add nothing.
        const int expected = std::min(frame, 3);
        ASSERT_EQ(platforms->currentActiveSets, expected);
        ASSERT_EQ(platforms->platformSetList.size(), static_cast<size_t>(expected));
        if (frame <= 3) {
            PlatformSet* set = ActiveSet(frame - 1);
            EXPECT_TRUE(set->object().activeSelf());
            EXPECT_EQ(set->transform().localPosition(), glm::vec3(0, 0, z));
            z += set->size;
            EXPECT_EQ(platforms->lastZPosition, z);
        }
    }
    EXPECT_EQ(platforms->platformListObj.size(), 9u);  // drawn from the pool
}

TEST_F(PlatformStream, TheSixthSetCarriesTheColourSwitcherWhichBlocksOthersUntilCollected) {
    sets = {{"set0", 20, true, {{0, 0, 10, 3}, {0, 10, 20, 3}}, true},
            {"set1", 20, false, {{0, 0, 20, 3}}},
            {"set2", 20, true, {{0, 0, 20, 3}}}};
    BuildPlaying();
    Activate(6);
    for (size_t i = 0; i < 5; ++i) {
        PlatformSet* set = ActiveSet(i);
        if (set->object().name() == "set0") {
            EXPECT_FALSE(Shown(FirstPlatform(set)->colorSwitcherObj)) << i;
        }
    }
    PlatformSet* sixth = ActiveSet(5);
    ASSERT_EQ(sixth->object().name(), "set0");
    Platform* carrier = FirstPlatform(sixth);
    EXPECT_TRUE(Shown(carrier->colorSwitcherObj));
    EXPECT_FALSE(Shown(carrier->ruby));
    EXPECT_TRUE(platforms->isShowingColorSwitcher);
    EXPECT_EQ(platforms->currentcolorSwitcherShowThreesold, 0);

    // Pending: the counter stands still, however many sets follow.
    Activate(12);
    EXPECT_EQ(platforms->currentcolorSwitcherShowThreesold, 0);
    EXPECT_FALSE(platforms->isToShowColorSwitcher);
    for (size_t i = 6; i < 18; ++i) {
        PlatformSet* set = ActiveSet(i);
        if (set->object().name() == "set0") {
            EXPECT_FALSE(Shown(FirstPlatform(set)->colorSwitcherObj)) << i;
        }
    }

    platforms->isShowingColorSwitcher = false;  // the player collected it
    // The count begins again from zero. Eighteen sets are laid already, so the new ones have the
    // indices 18 to 23 and the sixth of them carries the next switcher.
    Activate(6);
    EXPECT_EQ(ActiveSet(23)->object().name(), "set0");
    EXPECT_TRUE(Shown(FirstPlatform(ActiveSet(23))->colorSwitcherObj));
}

TEST_F(PlatformStream, OutsidePlayTheColourSwitcherCounterDoesNotCount) {
    BuildPlaying();
    GlobalData::isInGamePlay = false;
    // Ten calls are more than the six that would make a switcher due during play, so a counter
    // that ran would show.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(platforms->IsToShowColorSwitcher());
    EXPECT_EQ(platforms->currentcolorSwitcherShowThreesold, 0);
}

TEST_F(PlatformStream, EverySixthPlatformConsultedGetsAnEvenChanceOfARuby) {
    BuildPlaying();
    const int consulted = 1200 / 6;
    int shown = 0;
    for (int call = 1; call <= 1200; ++call) {
        if (!platforms->IsToShowRuby()) continue;
        // No set has been laid yet, so the counter starts at zero and stays in step with `call`.
        EXPECT_EQ(call % 6, 0) << call;
        ++shown;
    }
    // A fair coin gives about 100 rubies in 200 chances. The limits of 70 and 130 lie some four
    // standard deviations (of about 7) away, wide enough for chance and narrow enough to expose a
    // lopsided draw.
    EXPECT_GT(shown, consulted * 35 / 100);
    EXPECT_LT(shown, consulted * 65 / 100);
}

TEST_F(PlatformStream, TheRubyCounterSkipsOnlyThePlatformWhoseSwitcherIsShown) {
    BuildPlaying();
    Activate(5);  // five one-platform sets, one consult each (switcher hidden on set0 copies)
    EXPECT_EQ(platforms->currentRubyShowThreesold, 5);
    Activate(1);  // the switcher set: its platform is not consulted
    ASSERT_TRUE(Shown(FirstPlatform(ActiveSet(5))->colorSwitcherObj));
    EXPECT_EQ(platforms->currentRubyShowThreesold, 5);
    Activate(1);  // the sixth consult resets the counter
    EXPECT_EQ(platforms->currentRubyShowThreesold, 0);
}

TEST_F(PlatformStream, RubiesAppearOnlyOnTheSixthPlatformEnabledAndItsMultiples) {
    BuildPlaying();
    // Puts the switcher out of reach. A shown switcher would skip one ruby consult and shift the
    // later ones away from the multiples of six.
    platforms->colorSwitcherShowThreesold = 1000;
    Activate(60);
    int shown = 0;
    for (size_t i = 0; i < 60; ++i) {
        if (!Shown(FirstPlatform(ActiveSet(i))->ruby)) continue;
        EXPECT_EQ((i + 1) % 6, 0u) << i;
        ++shown;
    }
    // Sixty sets hold ten multiples of six. Some but not all of them must show a ruby, which rules
    // out both "always" and "never".
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 10);
}

TEST_F(PlatformStream, BelowScoreSixOnlyTheFirstThreeTemplatesAreDrawn) {
    sets = {{"set0", 20}, {"set1", 20}, {"set2", 20}, {"set3", 20}, {"set4", 20}};
    struct Case {
        int score;
        std::set<std::string> expected;
    };
    const std::vector<Case> cases = {
        {0, {"set0", "set1", "set2"}},
        {5, {"set0", "set1", "set2"}},
        {6, {"set0", "set1", "set2", "set3", "set4"}},
        {40, {"set0", "set1", "set2", "set3", "set4"}},
    };
    BuildPlaying();
    // A due switcher would force template zero, so it is kept out of these draws.
    platforms->colorSwitcherShowThreesold = 100000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        ScoreManager::score = c.score;
        // Sets of the earlier cases stay in the list; starting here collects only the names drawn
        // at this score.
        const size_t first = platforms->platformSetList.size();
        Activate(80);
        std::set<std::string> drawn;
        for (size_t i = first; i < platforms->platformSetList.size(); ++i)
            drawn.insert(ActiveSet(i)->object().name());
        EXPECT_EQ(drawn, c.expected);
    }
}

TEST_F(PlatformStream, AColourSwitcherSetIsTemplateZeroAtAnyScore) {
    sets = {{"set0", 20, true, {{0, 0, 20, 3}}, true}, {"set1", 20}, {"set2", 20}, {"set3", 20}};
    BuildPlaying();
    // At this score all four templates may be drawn, so set0 in sixth place comes from the
    // switcher and not from the low-score limit.
    ScoreManager::score = 50;
    Activate(6);
    EXPECT_EQ(ActiveSet(5)->object().name(), "set0");
    EXPECT_TRUE(Shown(FirstPlatform(ActiveSet(5))->colorSwitcherObj));
}

TEST_F(PlatformStream, SetsAreRetiredOnlyWhenTheirLastPlatformIsFarBehindOnePerPass) {
    // The last platform of each set begins 15 units into it.
    sets = {{"set0", 20, true, {{0, 0, 15, 3}, {0, 15, 20, 3}}},
            {"set1", 20, true, {{0, 0, 15, 3}, {0, 15, 20, 3}}},
            {"set2", 20, true, {{0, 0, 15, 3}, {0, 15, 20, 3}}}};
    BuildPlaying();
    Step(3);
    GlobalData::isInGamePlay = false;  // no new sets
    // Handles are taken now because a removal changes the indices, and the retired sets must still
    // be examined afterwards.
    const vx::Handle<PlatformSet> s0 = ActiveSet(0), s1 = ActiveSet(1), s2 = ActiveSet(2);

    // Last platforms at z 15, 35, 55. Far ahead of the cube: never retired.
    playerObj->transform().SetPosition({0, 0.25f, -1000});
    Step(5);
    EXPECT_EQ(platforms->currentActiveSets, 3);

    // 135.5 and 115.5 behind: both qualify; 95.5 does not. The pass moves on after a removal,
    // so the set that slid into the removed one's place waits for the next frame.
    playerObj->transform().SetPosition({0, 0.25f, 150.5f});
    Step();
    EXPECT_FALSE(s0->object().activeSelf());
    EXPECT_TRUE(s1->object().activeSelf());
    ASSERT_EQ(platforms->platformSetList.size(), 2u);
    EXPECT_EQ(platforms->currentActiveSets, 2);
    Step();
    EXPECT_FALSE(s1->object().activeSelf());
    EXPECT_TRUE(s2->object().activeSelf());
    EXPECT_EQ(platforms->currentActiveSets, 1);
    ASSERT_EQ(platforms->platformSetList.size(), 1u);
    EXPECT_EQ(platforms->platformSetList[0].get(), s2.get());

    // Exactly 100 away is not beyond the distance.
    playerObj->transform().SetPosition({0, 0, 155});
    // The last platform of s2 is at z 55, so the distance is 155 - 55 = 100. The cube's height is
    // 0 here on purpose: at 0.25 the straight line would be slightly longer than 100 and the set
    // would go.
    Step(3);
    EXPECT_TRUE(s2->object().activeSelf());

    // Straight-line distance: far to the side counts too.
    playerObj->transform().SetPosition({90, 0.25f, 100});
    // 90 across and 45 along make about 100.6, although neither part alone exceeds 100.
    Step();
    EXPECT_FALSE(s2->object().activeSelf());
    EXPECT_EQ(platforms->currentActiveSets, 0);
}

TEST_F(PlatformStream, AfterTheRunHasEndedSetsStillFillUpButNoneIsRetired) {
    BuildPlaying();
    GlobalData::isGameOver = true;
    Step(4);
    ASSERT_EQ(platforms->currentActiveSets, 3);
    playerObj->transform().SetPosition({0, 0.25f, 500});
    Step(5);
    EXPECT_EQ(platforms->currentActiveSets, 3);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(ActiveSet(i)->object().activeSelf());
}

TEST_F(PlatformStream, RetiredCopiesAreReusedSoNoTemplateNeedsAFourthCopy) {
    BuildPlaying();
    platforms->colorSwitcherShowThreesold = 100000;
    for (int i = 0; i < 40; ++i) {
        Step();
        // Move the cube so that the oldest set is always far behind.
        playerObj->transform().SetPosition({0, 0.25f, platforms->lastZPosition + 200});
    }
    // With at most three sets active, three copies per template are enough even when all of them
    // come from the same one; a tenth copy would mean that a retired one was passed over.
    EXPECT_EQ(platforms->platformListObj.size(), 9u);
    EXPECT_LE(platforms->currentActiveSets, 3);
    EXPECT_EQ(platforms->currentActiveSets, static_cast<int>(platforms->platformSetList.size()));
}

TEST_F(PlatformStream, TheHolderSlidesIntoPlaceOverAThirdOfASecondAndThenArmsTheGroundCheck) {
    // Six units over 18 frames give a step of a third of a unit, the figure the loop over `zs`
    // compares with.
    holderStart = {0, 0, 6};
    Build();
    Step();
    platforms->SetPlatforms();
    std::vector<float> zs;
    int setAt = -1;
    for (int f = 1; f <= 30 && setAt < 0; ++f) {
        Step();
        zs.push_back(holder->transform().localPosition().z);
        if (platforms->isSet) setAt = f;
    }
    // 0.3 s at 60 frames per second: 18 frames of motion, armed as the slide ends.
    EXPECT_GE(setAt, 17);
    EXPECT_LE(setAt, 20);
    EXPECT_EQ(holder->transform().localPosition(), glm::vec3(0));
    // Linear: equal steps while it moves.
    for (size_t i = 1; i + 1 < zs.size() && zs[i] > 0; ++i)
        EXPECT_NEAR(zs[i - 1] - zs[i], 6.0f / 18.0f, 1e-3f) << i;
    Step(30);
    EXPECT_TRUE(platforms->isSet);
}

}  // namespace
