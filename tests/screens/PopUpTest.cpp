/*
 * Checks the pop-up dialog: which buttons it shows, how it grows and shrinks, and when its
 * callbacks run. The callbacks append to two vectors, whose contents tell which button was
 * answered and how often. isOpen trails the animation both ways: it turns true only when the box
 * has grown and stays true while the box shrinks. A dialog opened without animation is open at
 * once and calls back on submit before closing, but its closing is still animated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreensScene.h"
#include "core/Time.h"

namespace vx {
namespace {

using test::ScreensScene;

class Dialog : public ScreensScene {
  protected:
    void SetUp() override {
        ScreensScene::SetUp();
        BuildAndShowHome();
    }
    void OpenAnimated(const std::string& submit, const std::string& cancel) {
        popUp->Open(
            "title", "MESSAGE", popUp->warningImage, submit, cancel, false,
            [this](bool v) { submitted.push_back(v); }, [this](bool v) { cancelled.push_back(v); });
    }
    float BoxScale() const { return popUp->popUpBox->transform().localScale().x; }

    // Members rather than locals of a test, because the callbacks capture the fixture and may run
    // many frames after Open has returned.
    std::vector<bool> submitted, cancelled;
};

TEST_F(Dialog, AButtonShowsExactlyWhenItsLabelIsNotEmpty) {
    struct Case {
        const char *submit, *cancel;
        bool submitShown, cancelShown;
    };
    // No frame runs between the cases, so each Open comes while the one before is still growing
    // and must set both buttons afresh, whatever the last case left.
    for (const Case& c : {Case{"YES", "NO", true, true}, Case{"RESUME", "", true, false},
                          Case{"", "OK", false, true}, Case{"", "", false, false}}) {
        SCOPED_TRACE(std::string(c.submit) + "/" + c.cancel);
        OpenAnimated(c.submit, c.cancel);
        EXPECT_EQ(popUp->submit->activeSelf(), c.submitShown);
        EXPECT_EQ(popUp->cancel->activeSelf(), c.cancelShown);
        if (c.submitShown) {
            EXPECT_EQ(popUp->submitTextValue->text, c.submit);
        }
        EXPECT_EQ(popUp->details->text, "MESSAGE");
    }
}

TEST_F(Dialog, ItPopsOpenAndCountsAsOpenOnlyOnceItHasGrown) {
    SoundManager::isSound = true;
    OpenAnimated("YES", "NO");
    EXPECT_EQ(sounds.count(popUpClip), 1u);
    EXPECT_TRUE(popUp->canvas->object().activeSelf());
    EXPECT_EQ(popUp->warningImage->activeSelf(), true);
    EXPECT_FALSE(popUp->rateImage->activeSelf());
    float peak = 0;
    // The growth takes 0.2 s, or 12 frames at 60 a second. The box must not count as open in any
    // of the first 11; two more frames take it past the end.
    for (int f = 0; f < 11; ++f) {
        Step();
        peak = std::max(peak, BoxScale());
        EXPECT_FALSE(popUp->isOpen);
    }
    Step(2);
    EXPECT_TRUE(popUp->isOpen);
    // The box overshoots to 1.1 before settling at 1. The peak is followed through both loops, so
    // it is caught on whichever frame it falls.
    for (int f = 0; f < 20; ++f) {
        Step();
        peak = std::max(peak, BoxScale());
    }
    EXPECT_FLOAT_EQ(peak, 1.1f);
    EXPECT_FLOAT_EQ(BoxScale(), 1);
    EXPECT_NEAR(popUp->panel->color.a, 0.7f, 0.02f);
}

TEST_F(Dialog, SubmitAndCancelCallBackAfterTheClosingAnimationTheBackKeyNeither) {
    OpenAnimated("YES", "NO");
    Step(30);
    popUp->Submit();
    // 20 frames are a third of a second, short of the 0.4 s closing; the next 10 bring it to half
    // a second, when the callback must have run.
    Step(20);
    EXPECT_TRUE(submitted.empty()) << "still closing";
    EXPECT_TRUE(popUp->isOpen);
    Step(10);
    EXPECT_EQ(submitted, std::vector<bool>{true});
    EXPECT_FALSE(popUp->isOpen);
    EXPECT_FALSE(popUp->canvas->object().activeSelf());

    OpenAnimated("YES", "NO");
    Step(30);
    popUp->Cancel();
    Step(30);
    EXPECT_EQ(cancelled, std::vector<bool>{true});

    OpenAnimated("YES", "NO");
    Step(30);
    PressBackAndStep();
    Step(30);
    EXPECT_FALSE(popUp->isOpen);
    // The sizes still stem from the submit and the cancel above; a callback run by the back key
    // would have made one of them 2.
    EXPECT_EQ(submitted.size(), 1u);
    EXPECT_EQ(cancelled.size(), 1u);
}

TEST_F(Dialog, WithoutAnimationItIsOpenAtOnceAndSubmitCallsBackBeforeClosing) {
    // The flag after the two labels is what skips the animation. The empty second label hides the
    // cancel button, so no callback is needed for it.
    popUp->Open(
        "", "RESUME GAME??", popUp->rubyImage, "RESUME", "", true,
        [this](bool v) { submitted.push_back(v); }, nullptr);
    EXPECT_TRUE(popUp->isOpen);
    EXPECT_FLOAT_EQ(popUp->panel->color.a, 0.7f);
    EXPECT_FLOAT_EQ(BoxScale(), 1);
    EXPECT_TRUE(popUp->rubyImage->activeSelf());
    EXPECT_FALSE(popUp->warningImage->activeSelf());
    popUp->Submit();
    EXPECT_EQ(submitted, std::vector<bool>{true});
    EXPECT_TRUE(popUp->isOpen);
    Step(30);
    EXPECT_FALSE(popUp->isOpen);
}

TEST_F(Dialog, OpeningAgainReplacesTextsAndCallbacksAndAButtonWithoutACallbackJustCloses) {
    OpenAnimated("YES", "NO");
    Step(30);
    // Opened over a dialog that is fully open, with no callbacks. Had the first dialog's cancel
    // callback been kept, the tap below would record an entry.
    popUp->Open("", "SECOND", popUp->successImage, "", "OK", false, nullptr, nullptr);
    EXPECT_EQ(popUp->details->text, "SECOND");
    EXPECT_FALSE(popUp->submit->activeSelf());
    EXPECT_TRUE(popUp->successImage->activeSelf());
    Step(30);
    test::TapOn(*engine, *popUp->cancel);  // through the event system, like a player
    Step(30);
    EXPECT_FALSE(popUp->isOpen);
    EXPECT_TRUE(submitted.empty());
    EXPECT_TRUE(cancelled.empty()) << "the first dialog's callbacks are gone";
}

TEST_F(Dialog, OpenedDuringItsClosingTheDialogShowsWholeAndTheClosingNeverHidesIt) {
    struct Case {
        const char* name;
        bool withoutAnimation;
        float timeScale;    // the clock while the new dialog is shown
        // At 60 frames a second, 3, 12 and 20 frames are 0.05, 0.2 and 0.33 s, each inside the 0.4
        // s closing.
        int closingFrames;  // how far the closing had gone
    };
    const Case cases[] = {
        {"the pause dialog again, clock stopped, early in the closing", true, 0, 3},
        {"the pause dialog again, clock stopped, late in the closing", true, 0, 20},
        {"without animation, clock running", true, 1, 12},
        {"with animation, clock running", false, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::SetTimeScale(1);
        submitted.clear();
        popUp->Open(
            "", "RESUME GAME??", popUp->warningImage, "RESUME", "", true,
            [this](bool v) { submitted.push_back(v); }, nullptr);
        popUp->Submit();  // resumes at once, then shrinks away
        Step(c.closingFrames);
        ASSERT_TRUE(popUp->isOpen) << "still closing";
        // Proves that the closing has already changed the box, so a scale of 1 further down must
        // come from the second Open.
        ASSERT_NE(BoxScale(), 1.0f);
        popUp->Open(
            "", "RESUME GAME??", popUp->warningImage, "RESUME", "", c.withoutAnimation,
            [this](bool v) { submitted.push_back(v); }, nullptr);
        Time::SetTimeScale(c.timeScale);
        // A full second outlasts both the rest of the old closing and the growth of the new
        // dialog, so with the clock running a leftover closing would have hidden it by now.
        Step(60);
        EXPECT_TRUE(popUp->isOpen);
        EXPECT_TRUE(popUp->canvas->object().activeSelf());
        EXPECT_FLOAT_EQ(BoxScale(), 1);
        EXPECT_FLOAT_EQ(popUp->popUpBox->transform().localScale().y, 1);
        EXPECT_NEAR(popUp->panel->color.a, 0.7f, 0.02f);

        test::TapOn(*engine, *popUp->submit);  // usable, like a player finds it
        // The callback here only records, so the test itself sets the clock running again before
        // it waits for the closing.
        Time::SetTimeScale(1);
        Step(30);
        // One entry comes from the first dialog's Submit and one from the tap on the second. A
        // third would mean that a button was answered twice.
        EXPECT_EQ(submitted, (std::vector<bool>{true, true}));
        EXPECT_FALSE(popUp->isOpen);
        EXPECT_FALSE(popUp->canvas->object().activeSelf());
    }
}

}  // namespace
}  // namespace vx
