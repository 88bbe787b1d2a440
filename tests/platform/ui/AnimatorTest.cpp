/*
 * Drives an Animator through the engine's frames and reads the results back from the object its
 * clips move. Triggers and Play calls choose the state, Step advances the clip, and the checks
 * compare the child's position, scale or alpha with values worked out from the keys. Frame counts
 * stand for time at 60 frames a second, so 15 steps are a quarter of a second.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/EngineFixture.h"
#include "ui/Animator.h"
#include "ui/Image.h"

namespace vx {
namespace {

// An animator with an idle state, a one-second "Open" clip that hands over to "Opened", and a
// looping "Pulse"; the clips drive a child named "lid".
class AnimatorTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SceneObject* box = engine->Create("box");
        box->SetActive(false);  // set up first, as a panel's template is
        lid = engine->Create("lid", box);
        image = lid->AddComponent<Image>();
        auto open = std::make_shared<AnimationClip>();
        // Height runs from 0 to 100 in one second, so its value reads as a percentage of the clip.
        // The alpha track below ends at half a second, which leaves a stretch where it has no
        // further key.
        open->tracks.push_back({"lid", AnimatedProperty::PositionY, {{{0, 0}, {1, 100}}}});
        open->tracks.push_back({"lid", AnimatedProperty::Alpha, {{{0, 1}, {0.5f, 0.2f}}}});
        auto pulse = std::make_shared<AnimationClip>();
        pulse->loop = true;
        pulse->length = 0.5f;
        pulse->tracks.push_back({"lid", AnimatedProperty::ScaleX, {{{0, 1}, {0.5f, 2}}}});
        animator = box->AddComponent<Animator>();
        // Each entry is a name, a clip and the state that follows when the clip ends. A state with
        // a null clip moves nothing, so the last pose stays visible in it.
        animator->states = {{"Idle", nullptr, ""},
                            {"Open", open, "Opened"},
                            {"Opened", nullptr, ""},
                            {"Pulse", pulse, ""}};
        // An empty source name lets the transition start from any state.
        animator->transitions = {{"Idle", "triggerToOpen", "Open"}, {"", "pulse", "Pulse"}};
        box->SetActive(true);
    }
    float Y() const { return lid->transform().localPosition().y; }

    SceneObject* lid = nullptr;
    Image* image = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ATriggerTakesItsTransitionAndTheClipPlaysItsKeys) {
    EXPECT_TRUE(animator->IsInState("Idle"));
    Step(10);
    EXPECT_EQ(Y(), 0);
    animator->SetTrigger("triggerToOpen");
    Step(15);  // a quarter of a second
    EXPECT_TRUE(animator->IsInState("Open"));
    EXPECT_FALSE(animator->IsTriggerSet("triggerToOpen"));
    // At 0.25 s height is 25. Alpha is half way between its keys at 0 and 0.5 s: 1 - 0.8 * 0.5 =
    // 0.6.
    EXPECT_NEAR(Y(), 25, 0.5f);
    EXPECT_NEAR(image->color.a, 0.6f, 0.01f);
    Step(15);
    EXPECT_NEAR(image->color.a, 0.2f, 1e-4f) << "a track holds its last key";
    // 61 steps in all, one more than the clip's second, so the change to "Opened" has happened.
    Step(31);
    EXPECT_TRUE(animator->IsInState("Opened"));
    EXPECT_EQ(Y(), 100) << "the clip ends on its last pose";
}

TEST_F(AnimatorTest, ATriggerWaitsForAStateThatHasItsTransition) {
    animator->Play(Animator::StringToHash("Opened"));
    animator->SetTrigger("triggerToOpen");  // only Idle opens
    Step(5);
    EXPECT_TRUE(animator->IsInState("Opened"));
    // A trigger that no transition of the current state uses stays set.
    EXPECT_TRUE(animator->IsTriggerSet("triggerToOpen"));
    animator->SetTrigger("pulse");  // from any state
    Step();
    EXPECT_TRUE(animator->IsInState("Pulse"));
}

TEST_F(AnimatorTest, PlayByIdRestartsAStateAndAnUnknownIdChangesNothing) {
    animator->Play(Animator::StringToHash("Open"));
    Step(30);
    animator->Play(Animator::StringToHash("Open"));
    // No Step lies between Play and this check, so the restart takes effect inside the call. Six
    // frames later the height is 10, not the 60 it would be without a restart.
    EXPECT_NEAR(animator->normalizedTime(), 0, 1e-6f);
    Step(6);
    EXPECT_NEAR(Y(), 10, 0.5f);
    animator->Play(Animator::StringToHash("NoSuchState"));
    EXPECT_TRUE(animator->IsInState("Open"));
    EXPECT_EQ(animator->currentStateHash(), Animator::StringToHash("Open"));
    EXPECT_NE(Animator::StringToHash("Open"), Animator::StringToHash("Opened"));
}

TEST_F(AnimatorTest, ALoopingClipWraps) {
    animator->Play("Pulse");
    Step(15);  // 0.25 s: half way up
    EXPECT_NEAR(lid->transform().localScale().x, 1.5f, 0.02f);
    // 45 steps in all: 0.75 s less one 0.5 s loop leaves 0.25 s, the same half-way scale as
    // before.
    Step(30);  // 0.75 s: a loop and a half
    EXPECT_NEAR(lid->transform().localScale().x, 1.5f, 0.02f);
}

TEST_F(AnimatorTest, DisablingFreezesAndEnablingStartsOverWithNoTriggerSet) {
    animator->Play("Open");
    Step(15);
    const float frozen = Y();
    animator->SetEnabled(false);
    Step(30);
    EXPECT_EQ(Y(), frozen);
    // Set while disabled, so enabling has to clear it; otherwise the steps below would take the
    // any-state transition to "Pulse".
    animator->SetTrigger("pulse");
    animator->SetEnabled(true);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FALSE(animator->IsTriggerSet("pulse"));
    Step(5);
    EXPECT_TRUE(animator->IsInState("Idle"));
}

}  // namespace
}  // namespace vx
