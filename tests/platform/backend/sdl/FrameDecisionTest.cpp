// What a frame draws and where, decided without a GPU on scripted lists: a 400x800 game area of
// UI rectangles, drawn, presented and drawn again as the presenter would.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sdl/FrameDecision.h"
#include "support/DrawItems.h"

namespace vx {
namespace {

using Buffer = FrameDecision::Buffer;
using Rect = FrameDamage::Rect;

constexpr int kW = 400, kH = 800;

using test::Quad;

bool Inside(const Rect& inner, const Rect& outer) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 &&
           outer.y1 >= inner.y1;
}

class Decision : public ::testing::Test {
  protected:
    // A list of a button that is `button` coloured over a panel, under a background of `sky`.
    const DrawList& List(float button, float sky = 0.2f, glm::vec2 screen = {kW, kH}) {
        list.Clear();
        list.screen = screen;
        list.view.present = true;
        list.view.background = Color(sky, sky, sky, 1);
        list.Add(Quad({0, 0}, {kW, kH}, Color(0.5f, 0.5f, 0.5f, 1)));
        list.Add(Quad({100, 100}, {200, 150}, Color(button, 0, 0, 1)));
        list.Seal();
        return list;
    }
    // Decides and carries out a frame of `l`.
    FrameDecision::Plan Frame(const DrawList& l) {
        const FrameDecision::Plan plan = decision.Decide(l, kW, kH, buffers);
        decision.Drawn(plan, l.signature());
        return plan;
    }
    // The frame drawn and presented, as a steady frame loop does.
    FrameDecision::Plan Shown(const DrawList& l) {
        const FrameDecision::Plan plan = Frame(l);
        decision.Presented();
        return plan;
    }

    DrawList list;
    FrameDecision decision;
    FrameDecision::Buffers buffers;
    // The button's rectangle: what a change of its colour may touch, margins included.
    const Rect button{100 - FrameDamage::kMargin, 100 - FrameDamage::kMargin,
                      200 + FrameDamage::kMargin, 150 + FrameDamage::kMargin};
};

// A presented frame followed by one whose button changed colour: only the button is drawn when
// the buffer drawn into still holds the frame before.
struct KeptCase {
    std::string name;
    Buffer use;
    bool backTracked, backHoldsPresented;
    bool whole;
    // Multisampled frames reach the back buffer through a kept single-sample copy.
    bool throughCopy = false, copyKept = false;
};

void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.name;
}

class Kept : public Decision, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(Kept, OnlyTheChangeIsDrawnWhereTheBufferHoldsTheFrameBefore) {
    const KeptCase& c = GetParam();
    buffers.use = c.use;
    buffers.backTracked = c.backTracked;
    buffers.backHoldsPresented = c.backHoldsPresented;
    buffers.throughCopy = c.throughCopy;
    buffers.copyKept = c.copyKept;
    EXPECT_TRUE(Shown(List(1)).whole) << "nothing is known of the first frame";
    const FrameDecision::Plan plan = Shown(List(0));
    EXPECT_EQ(plan.buffer, c.use);
    EXPECT_EQ(plan.whole, c.whole);
    if (c.whole) {
        EXPECT_EQ(plan.damage, (Rect{0, 0, kW, kH}));
    } else {
        EXPECT_FALSE(plan.damage.empty());
        EXPECT_TRUE(Inside(plan.damage, button)) << plan.damage.x0 << "," << plan.damage.y0;
    }
    EXPECT_EQ(plan.backKnown, c.backHoldsPresented) << "the back buffer, once presented";
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, Kept,
    ::testing::Values(
        KeptCase{"PreservedBackBuffer", Buffer::Back, true, true, false},
        KeptCase{"BackBufferOfAnotherAge", Buffer::Back, true, false, true},
        KeptCase{"UnknownBackBuffer", Buffer::Back, false, false, true},
        KeptCase{"CanvasOverAForgetfulBackBuffer", Buffer::Canvas, false, false, false},
        KeptCase{"MultisampledThroughAKeptCopy", Buffer::Multisample, false, false, false, true,
                 true},
        KeptCase{"MultisampledThroughACopyThatLostTheFrame", Buffer::Multisample, false, false,
                 true, true, false},
        // Stray samples outside the last drawn rectangle would reach the screen.
        KeptCase{"MultisampledOverAForgetfulBackBufferWithoutACopy", Buffer::Multisample, false,
                 false, true},
        KeptCase{"MultisampledOverABackBufferOfAnotherAge", Buffer::Multisample, true, false, true},
        KeptCase{"MultisampledOverAPreservedBackBuffer", Buffer::Multisample, true, true, false}),
    [](const ::testing::TestParamInfo<KeptCase>& i) { return i.param.name; });

TEST_F(Decision, TheBackBufferHoldsWhatWasDrawnSinceThePresentWhateverItsKind) {
    buffers.backTracked = true;  // a buffer age, but never 1
    Frame(List(1));
    const FrameDecision::Plan plan = Frame(List(0));
    EXPECT_TRUE(plan.backKnown);
    EXPECT_FALSE(plan.whole) << "drawn twice without a present between";
    decision.Presented();
    EXPECT_TRUE(Frame(List(1)).whole) << "presented: the buffer's age says nothing is kept";
}

TEST_F(Decision, TheSameListOnAKeptBufferDrawsNothing) {
    buffers.use = Buffer::Canvas;
    Shown(List(1));
    const FrameDecision::Plan plan = Shown(List(1));
    EXPECT_TRUE(plan.damage.empty());
    EXPECT_FALSE(plan.whole);
    EXPECT_FALSE(plan.backKnown) << "what the canvas copied is gone from the back buffer";
}

TEST_F(Decision, AChangeOfBufferDrawsTheFrameWhole) {
    buffers.use = Buffer::Canvas;
    Shown(List(1));
    EXPECT_FALSE(Shown(List(0)).whole);
    buffers.use = Buffer::Multisample;
    buffers.throughCopy = buffers.copyKept = true;
    EXPECT_TRUE(Shown(List(1)).whole) << "the multisampled buffer holds nothing yet";
    EXPECT_FALSE(Shown(List(0)).whole);
    buffers.use = Buffer::Canvas;
    EXPECT_TRUE(Shown(List(1)).whole) << "the canvas was left behind a frame ago";
}

TEST_F(Decision, AMovingViewGoesStraightToTheBackBufferAndTheCanvasTakesOverOnceItStands) {
    buffers.use = Buffer::Canvas;
    Shown(List(1, 0.2f));
    Shown(List(1, 0.2f));
    for (float sky : {0.3f, 0.4f, 0.5f}) {
        const FrameDecision::Plan moving = Shown(List(1, sky));
        EXPECT_EQ(moving.buffer, Buffer::Back) << sky;
        EXPECT_TRUE(moving.whole) << sky;
    }
    const FrameDecision::Plan standing = Shown(List(1, 0.5f));
    EXPECT_EQ(standing.buffer, Buffer::Canvas);
    EXPECT_TRUE(standing.whole) << "the canvas missed the moving frames";
    const FrameDecision::Plan next = Shown(List(0, 0.5f));
    EXPECT_EQ(next.buffer, Buffer::Canvas);
    EXPECT_FALSE(next.whole);
}

// A multisampled frame drawn whole while the view moves is resolved straight to the back
// buffer: the kept copy would cost a second blit for a frame the next one replaces whole.
TEST_F(Decision, AMovingViewSkipsTheKeptCopyAndTheCopyTakesOverOnceItStands) {
    buffers.use = Buffer::Multisample;
    buffers.throughCopy = buffers.copyKept = true;
    EXPECT_TRUE(Shown(List(1, 0.2f)).throughCopy) << "a first frame, still";
    for (float sky : {0.3f, 0.4f, 0.5f}) {
        const FrameDecision::Plan moving = Shown(List(1, sky));
        EXPECT_EQ(moving.buffer, Buffer::Multisample) << sky;
        EXPECT_TRUE(moving.whole) << sky;
        EXPECT_FALSE(moving.throughCopy) << sky;
        buffers.copyKept = false;  // as the presenter tells the next frame
    }
    const FrameDecision::Plan standing = Shown(List(1, 0.5f));
    EXPECT_TRUE(standing.whole) << "the copy missed the moving frames";
    EXPECT_TRUE(standing.throughCopy);
    buffers.copyKept = true;
    const FrameDecision::Plan next = Shown(List(0, 0.5f));
    EXPECT_FALSE(next.whole);
    EXPECT_TRUE(next.throughCopy);
    buffers.tracking = false;
    EXPECT_FALSE(Shown(List(1, 0.5f)).throughCopy) << "every frame whole: no copy is kept";
    buffers.tracking = true;
    buffers.throughCopy = false;
    EXPECT_FALSE(Shown(List(0, 0.5f)).throughCopy) << "there is no copy";
}

TEST_F(Decision, TheFirstFrameSkipsTheCanvas) {
    buffers.use = Buffer::Canvas;
    buffers.firstFrame = true;
    EXPECT_EQ(Shown(List(1)).buffer, Buffer::Back);
    buffers.firstFrame = false;
    const FrameDecision::Plan second = Shown(List(1));
    EXPECT_EQ(second.buffer, Buffer::Canvas);
    EXPECT_TRUE(second.whole);
}

TEST_F(Decision, AnOwnBufferMadeAgainOrEverythingForgottenDrawsWhole) {
    buffers.use = Buffer::Multisample;
    buffers.throughCopy = buffers.copyKept = true;
    Shown(List(1));
    decision.ForgetKept();
    EXPECT_TRUE(Shown(List(0)).whole);
    EXPECT_FALSE(Shown(List(1)).whole);
    decision.ForgetAll();
    EXPECT_TRUE(Shown(List(0)).whole);
}

TEST_F(Decision, WithoutTrackingOrAtAnotherSizeEveryFrameIsWhole) {
    buffers.use = Buffer::Canvas;
    buffers.tracking = false;
    Shown(List(1));
    EXPECT_TRUE(Shown(List(0)).whole);
    buffers.tracking = true;
    Shown(List(1));
    EXPECT_FALSE(Shown(List(0)).whole);
    EXPECT_TRUE(Shown(List(1, 0.2f, {kW / 2, kH / 2})).whole) << "a list made for another size";
}

TEST_F(Decision, AListIsUnchangedOnlyAgainstAFramePresentedAndStillShown) {
    buffers.backTracked = buffers.backHoldsPresented = true;
    EXPECT_FALSE(decision.Unchanged(List(1))) << "nothing presented yet";
    Shown(List(1));
    EXPECT_TRUE(decision.Unchanged(List(1)));
    EXPECT_FALSE(decision.Unchanged(List(0)));
    decision.ForgetPresented();
    EXPECT_FALSE(decision.Unchanged(List(1))) << "the screen lost what it showed";
    Shown(List(1));
    EXPECT_TRUE(decision.Unchanged(List(1)));
    decision.Presented();  // a present with nothing drawn since
    EXPECT_FALSE(decision.Unchanged(List(1)));
    EXPECT_FALSE(decision.Decide(List(1), kW, kH, buffers).backKnown);
}

}  // namespace
}  // namespace vx
