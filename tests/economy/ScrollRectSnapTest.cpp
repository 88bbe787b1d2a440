/*
 * Drives a ScrollRectSnap carousel frame by frame and checks layout, selection, focus, gliding,
 * dragging and copying. In a frame the item nearest the centre is selected and grows, the others
 * shrink, and the strip is pulled to minus the item distance times the selected index. A test
 * builds the carousel first, then changes its settings, because the first frame does the layout.
 * Most expectations come from moving the strip by hand, stepping once or more and reading the
 * component's fields or the event log. Frame times are chosen so that a glide is either partly
 * done or complete.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/EngineContext.h"
#include "economy/ScrollRectSnap.h"
#include "platform/ui/UiTestScene.h"
#include "support/AllocationCounter.h"
#include "ui/RectLayout.h"
#include "ui/ScrollRect.h"

namespace vx {
namespace {

using Kind = InputEvent::Kind;

// A carousel built by Create on the 720x1280 canvas from `count` templates "t0", "t1", ...: each
// a 100x100 image anchored at its parent's centre, and placed and scaled oddly so that Create has
// to put the copies right. Every event is written down as it comes.
class Carousel : public test::UiTestScene {
  protected:
    // The default holder scale makes the touch band 0.4 of the canvas height: 512 of 1280 units,
    // from y 384 to 896. The presses in the tests below are placed by these limits.
    void Build(int count, glm::vec3 holderSize = {1, 0.4f, 1}) {
        for (int i = 0; i < count; ++i) {
            SceneObject* t = engine->CreateTemplate("t" + std::to_string(i));
            t->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {100, 100});
            t->AddComponent<Image>();
            t->transform().SetLocalPosition({7, -9, 3});
            t->transform().SetLocalScale(glm::vec3(3));
            templates.emplace_back(t);
        }
        snap = ScrollRectSnap::Create(templates, *canvas, holderSize);
    }
    // Must come after Build, since snap is null until then. Events raised before this call are not
    // in the log, so tests call it ahead of the first frame when they expect "init".
    void Record() {
        subscriptions.push_back(snap->OnInitialized.Subscribe([this] { log.push_back("init"); }));
        subscriptions.push_back(snap->OnSelect.Subscribe(
            [this](SceneObject& o) { log.push_back("select " + o.name()); }));
        subscriptions.push_back(snap->OnDeselect.Subscribe(
            [this](SceneObject& o) { log.push_back("deselect " + o.name()); }));
        subscriptions.push_back(snap->OnPanelSelect.Subscribe([this] { log.push_back("panel"); }));
    }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }

    SceneObject& Holder() const { return snap->object(); }
    RectTransform& Panel() const { return *snap->scrollPanel; }
    float PanelX() const { return Panel().anchoredPosition().x; }
    void SetPanelX(float x) { Panel().SetAnchoredPosition({x, Panel().anchoredPosition().y}); }
    // The index is not checked, so it must be below the count given to Build.
    SceneObject& Item(int i) const { return *snap->items[static_cast<size_t>(i)]; }
    float ScaleOf(int i) const { return Item(i).transform().localScale().x; }
    glm::vec2 AnchoredOf(int i) const {
        return Item(i).GetComponent<RectTransform>()->anchoredPosition();
    }
    // Runs exactly one frame, with the pointer down. The release is only queued and is handled by
    // the next Step, so a test can read the effect of the press before another frame changes it.
    void Press(glm::vec2 at) {
        engine->input().Push({Kind::PointerDown, at});
        Step();
        engine->input().Push({Kind::PointerUp, at});
    }

    std::vector<Handle<SceneObject>> templates;
    // Null until Build; found on the holder object that Create makes.
    ScrollRectSnap* snap = nullptr;
    std::vector<Subscription> subscriptions;
    std::vector<std::string> log;
};

TEST_F(Carousel, CreateBuildsAHolderAStripAndNamedCopiesUnderTheCanvas) {
    Build(3);
    SceneObject& holder = Holder();
    EXPECT_EQ(holder.name(), "ItemHolder");
    EXPECT_EQ(holder.parent(), canvas);
    EXPECT_EQ(holder.transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(holder.transform().localScale(), glm::vec3(1, 0.4f, 1));
    auto* holderRect = holder.GetComponent<RectTransform>();
    ASSERT_NE(holderRect, nullptr);
    EXPECT_EQ(holderRect->anchorMin, glm::vec2(0, 0));
    EXPECT_EQ(holderRect->anchorMax, glm::vec2(1, 1));

    SceneObject& panel = Panel().object();
    EXPECT_EQ(panel.name(), "ScrollPanel");
    EXPECT_EQ(panel.parent(), &holder);
    EXPECT_EQ(panel.transform().localPosition(), glm::vec3(0));
    // The holder is squeezed to 0.4 in height, so the strip needs a local scale of 2.5 to bring
    // the product back to 1.
    EXPECT_NEAR(panel.transform().lossyScale().y, 1, 1e-6f) << "the holder's scale is undone";
    EXPECT_EQ(Panel().anchorMin, glm::vec2(0.5f));
    EXPECT_EQ(Panel().anchorMax, glm::vec2(0.5f));

    auto* scroll = holder.GetComponent<ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->content.get(), &Panel());
    EXPECT_TRUE(scroll->horizontal);
    EXPECT_FALSE(scroll->vertical);
    auto* area = holder.GetComponent<Image>();
    ASSERT_NE(area, nullptr);
    // Fully transparent but still a raycast target: the image draws nothing and serves to catch
    // touches in the band.
    EXPECT_EQ(area->color.a, 0);
    EXPECT_TRUE(area->raycastTarget);
    EXPECT_EQ(holder.GetComponent<ScrollRectSnap>(), snap);

    ASSERT_EQ(snap->items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        SceneObject& item = Item(i);
        EXPECT_NE(&item, templates[static_cast<size_t>(i)].get()) << "a copy, not the template";
        EXPECT_EQ(item.name(), "t" + std::to_string(i));
        EXPECT_EQ(item.parent(), &panel);
        EXPECT_EQ(item.transform().localPosition(), glm::vec3(0));
        EXPECT_EQ(item.transform().localScale(), glm::vec3(1));
        // The children stand in the same order as the items, so an index means the same in both.
        EXPECT_EQ(panel.transform().child(static_cast<size_t>(i)).object().name(), item.name());
    }
    // The holder's scale shapes the touch band only; the items keep their full size.
    RectFrame f;
    ASSERT_TRUE(RectLayout::Resolve(Item(0), f));
    EXPECT_NEAR(f.ToScreen(f.max).y - f.ToScreen(f.min).y, 100, 1e-3f);
    ASSERT_TRUE(RectLayout::Resolve(holder, f));
    EXPECT_NEAR(f.ToScreen(f.max).y - f.ToScreen(f.min).y, 0.4f * 1280, 1e-2f);
}

// Item i ends i paddings away from the first one on both axes. With padding (160, 30) and a start
// at (0, 12), item 2 lands at 2 * 160 = 320 and 12 + 2 * 30 = 72.
TEST_F(Carousel, SettingsChangedRightAfterCreateTakeEffectAtLayout) {
    Build(3);
    for (int i = 0; i < 3; ++i) Item(i).GetComponent<RectTransform>()->SetAnchoredPosition({0, 12});
    snap->padding = {160, 30};
    snap->selectedSize = 1.5f;
    Record();
    glm::vec2 lastAtInit{0};
    // Reads the position inside the handler, which shows that the layout comes before the event
    // and not merely in the same frame.
    subscriptions.push_back(snap->OnInitialized.Subscribe([&] { lastAtInit = AnchoredOf(2); }));
    EXPECT_EQ(AnchoredOf(2), glm::vec2(0, 12)) << "nothing is laid out before the first frame";

    // Frames of 0.1 s are long enough to complete the growth, so the scale below can be compared
    // exactly.
    Step(3, 0.1f);
    EXPECT_EQ(AnchoredOf(0), glm::vec2(0, 12)) << "the first item stays where it is";
    EXPECT_EQ(AnchoredOf(1), glm::vec2(160, 42));
    EXPECT_EQ(AnchoredOf(2), glm::vec2(320, 72));
    EXPECT_EQ(lastAtInit, glm::vec2(320, 72)) << "the items are placed when OnInitialized comes";
    EXPECT_EQ(Count("init"), 1);
    EXPECT_EQ(snap->itemDistance, 160);
    EXPECT_EQ(snap->distance.size(), 3u);
    EXPECT_EQ(ScaleOf(0), 1.5f);
    // The layout shows in the anchored position alone; the local position stays at zero.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Item(i).transform().localPosition(), glm::vec3(0));
}

struct SpacingCase {
    float padding;
    int itemDistance;
};

class CarouselSpacing : public Carousel, public ::testing::WithParamInterface<SpacingCase> {};

// itemDistance drops the sign and the fraction: -90.5 gives 90 and 0.9 gives 0. The items
// themselves keep the full spacing, so with 160.7 item 2 stands at 321.4.
TEST_P(CarouselSpacing, ItemDistanceIsTheWholePartOfTheSpacing) {
    Build(3);
    snap->padding.x = GetParam().padding;
    Step();
    EXPECT_NEAR(AnchoredOf(2).x, 2 * GetParam().padding, 1e-4f);
    EXPECT_EQ(snap->itemDistance, GetParam().itemDistance);
}

INSTANTIATE_TEST_SUITE_P(Paddings, CarouselSpacing,
                         ::testing::Values(SpacingCase{160, 160}, SpacingCase{160.7f, 160},
                                           SpacingCase{-90.5f, 90}, SpacingCase{0.9f, 0}));

struct TargetCase {
    float padding;
    int index;
    float target;
};

class CarouselTarget : public Carousel, public ::testing::WithParamInterface<TargetCase> {};

// The target uses the whole-number itemDistance, not the real spacing. For padding 160.7 and index
// 2 the item stands at 321.4, but the strip goes to -320.
TEST_P(CarouselTarget, TheStripGlidesToMinusTheSpacingTimesTheSelectedIndex) {
    const TargetCase c = GetParam();
    Build(6);
    snap->padding.x = c.padding;
    Step();
    // Close enough to the item to make it the nearest one, yet far enough to leave a glide to
    // measure. For padding 160 and index 5 the strip starts at -793 and stands near -794.17 after
    // one frame.
    const float start = -c.padding * static_cast<float>(c.index) + 7;  // 7 short of the item
    SetPanelX(start);
    Step();
    EXPECT_EQ(snap->minItemNum, c.index);
    EXPECT_NEAR(PanelX(), start + (c.target - start) / 6, 1e-3f) << "a sixth of the way at 60 fps";
    // At 0.2 s the share of the way reaches its limit of one, so the strip lands exactly on the
    // target.
    Step(1, 0.2f);
    EXPECT_EQ(PanelX(), c.target);
}

INSTANTIATE_TEST_SUITE_P(Targets, CarouselTarget,
                         ::testing::Values(TargetCase{160, 5, -800}, TargetCase{200, 3, -600},
                                           TargetCase{160.7f, 2, -320}, TargetCase{160, 0, 0}));

// Selection goes by equality with the smallest distance, so a tie selects more than one item. They
// are handled in index order and the last one wins minItemNum, which sets where the strip is
// pulled.
TEST_F(Carousel, ItemsAtTheSameSmallestDistanceAreAllSelectedInIndexOrder) {
    Build(3);
    snap->padding.x = 160;
    Record();
    Step();
    ASSERT_EQ(snap->lastSelectedItem.get(), &Item(0));
    const float grown = ScaleOf(0);
    log.clear();

    // Item 2 is 240 away here, so it is the one that gets deselected.
    SetPanelX(-80);  // items 0 and 1 both 80 from the centre
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"select t1", "deselect t2"}))
        << "t0 already was the last one reported";
    EXPECT_EQ(snap->minItemNum, 1);
    EXPECT_EQ(snap->distance[0], snap->distance[1]);
    EXPECT_GT(ScaleOf(0), grown) << "t0 counts as selected too and keeps growing";
    EXPECT_GT(ScaleOf(1), 1);
    EXPECT_LT(PanelX(), -80) << "pulled towards the last of them";
}

// With no horizontal spacing the three items tie in each frame. The memory of the last report
// holds one item, so t0 is compared with t2, t1 with t0 and t2 with t1, and each looks like a
// change again.
TEST_F(Carousel, ItemsStackedAtOneXAreEachReportedEveryFrame) {
    Build(3);
    snap->padding = {0, 40};
    Record();
    Step(2);
    const std::vector<std::string> frame{"select t0", "select t1", "select t2"};
    std::vector<std::string> twice = frame;
    twice.insert(twice.end(), frame.begin(), frame.end());
    twice.insert(twice.begin(), "init");
    EXPECT_EQ(log, twice);
    EXPECT_EQ(snap->minItemNum, 2);
    EXPECT_EQ(snap->itemDistance, 0);
    for (int i = 0; i < 3; ++i) EXPECT_GT(ScaleOf(i), 1) << i;
}

// Select is held back while the item equals lastSelectedItem. Deselect has no such memory and is
// raised per frame, so a handler for it must be cheap and must bear being called again.
TEST_F(Carousel, SelectComesOncePerChangeAndDeselectEveryFrameForEachOther) {
    Build(3);
    snap->padding.x = 160;
    Record();
    Step(10);
    EXPECT_EQ(Count("select t0"), 1);
    EXPECT_EQ(Count("deselect t1"), 10);
    EXPECT_EQ(Count("deselect t2"), 10);
    EXPECT_EQ(Count("deselect t0"), 0);

    log.clear();
    // Item 2 stands at 320, so it is 10 from the centre while item 1 is 170 away.
    SetPanelX(-330);
    Step(10);
    EXPECT_EQ(log.front(), "deselect t0");
    EXPECT_EQ(Count("select t2"), 1);
    EXPECT_EQ(Count("select t0") + Count("select t1"), 0);
    EXPECT_EQ(Count("deselect t0"), 10);
    EXPECT_EQ(Count("deselect t1"), 10);
    EXPECT_EQ(snap->lastSelectedItem.get(), &Item(2));
}

// lastSelectedItem is written as part of reporting to OnSelect. Code that needs the current item
// without subscribing has to read minItemNum.
TEST_F(Carousel, WithoutASelectSubscriberNothingIsRememberedAsReported) {
    Build(2);
    Step();
    EXPECT_EQ(snap->minItemNum, 0);
    EXPECT_FALSE(snap->lastSelectedItem);
}

TEST_F(Carousel, OutOfFocusEveryItemShrinksAndTheStripKeepsTheLastSelection) {
    Build(3);
    snap->padding.x = 160;
    SetPanelX(-320);
    // Settles on the last item at full size, so the shrinking and the pull back to -320 below both
    // have a known start.
    Step(3, 0.1f);
    ASSERT_EQ(snap->minItemNum, 2);
    ASSERT_EQ(ScaleOf(2), 2);
    Record();

    // With permanent focus off, a frame without a press takes the focus away, so the next Step
    // already runs unfocused.
    snap->alwaysInFocus = false;
    SetPanelX(0);  // t0 is now nearest, but out of focus nothing is selected
    Step(3, 0.1f);
    EXPECT_FALSE(snap->isFocus);
    EXPECT_EQ(snap->minItemNum, 2);
    EXPECT_EQ(PanelX(), -320);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Item(i).transform().localScale(), glm::vec3(1)) << i;
        EXPECT_EQ(Count("deselect t" + std::to_string(i)), 3) << i;
    }
    EXPECT_EQ(Count("select t0") + Count("select t2"), 0);
}

// What lies under the pointer in a focus case. Item means the item at the screen's centre, and
// Empty a point with no UI at all.
enum class PressOn { Nothing, Holder, Item, Other, Empty };

struct FocusCase {
    const char* name;
    bool alwaysInFocus;
    bool focusBefore;
    PressOn press;
    bool focusAfter;
};

class CarouselFocus : public Carousel, public ::testing::WithParamInterface<FocusCase> {};

// The focus is read right after the frame of the press. One more Step without a press would take
// it away again when alwaysInFocus is off, and the cases that gain or keep it would fail.
TEST_P(CarouselFocus, APressDecidesTheFocusOnlyWhenFocusIsNotPermanent) {
    const FocusCase c = GetParam();
    Build(3);
    // Its centre is at y 640 + 500 = 1140 and it reaches down to 1090, clear of the band's upper
    // edge at 896.
    Box("other", canvas, {0, 500}, {100, 100});  // above the holder's band
    snap->alwaysInFocus = c.alwaysInFocus;
    snap->isFocus = c.focusBefore;
    switch (c.press) {
        case PressOn::Nothing:
            Step();
            break;
        case PressOn::Holder:
            Press({100, 640});
            break;
        case PressOn::Item:
            Press(Centre());
            break;
        case PressOn::Other:
            Press({360, 1140});
            break;
        case PressOn::Empty:
            Press({100, 100});
            break;
    }
    EXPECT_EQ(snap->isFocus, c.focusAfter);
}

// Without permanent focus, a press on other UI gives the focus, a press on nothing takes it, and a
// press on the holder or an item leaves it as it was. With permanent focus, isFocus keeps its
// value even when that is false.
INSTANTIATE_TEST_SUITE_P(
    Presses, CarouselFocus,
    ::testing::Values(
        FocusCase{"PermanentStaysOnWithoutAPress", true, true, PressOn::Nothing, true},
        FocusCase{"PermanentStaysOffThroughAPressElsewhere", true, false, PressOn::Other, false},
        FocusCase{"LostInAFrameWithoutAPress", false, true, PressOn::Nothing, false},
        FocusCase{"GainedByAPressOnOtherUi", false, false, PressOn::Other, true},
        FocusCase{"LostByAPressOnNoUi", false, true, PressOn::Empty, false},
        FocusCase{"KeptOffByAPressOnTheHolder", false, false, PressOn::Holder, false},
        FocusCase{"KeptOnByAPressOnTheHolder", false, true, PressOn::Holder, true},
        FocusCase{"KeptOffByAPressOnAnItem", false, false, PressOn::Item, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct PanelPressCase {
    const char* name;
    bool subscribed;
    glm::vec2 at;
};

class CarouselPanelPress : public Carousel, public ::testing::WithParamInterface<PanelPressCase> {};

// A press on an item counts as a press on the holder too, so the band and the item give the same
// numbers.
TEST_P(CarouselPanelPress, APressOnTheHolderReportsThePanelOnlyToASubscriber) {
    const PanelPressCase c = GetParam();
    Build(3);
    int selects = 0, panels = 0;
    subscriptions.push_back(snap->OnSelect.Subscribe([&](SceneObject&) { ++selects; }));
    if (c.subscribed) subscriptions.push_back(snap->OnPanelSelect.Subscribe([&] { ++panels; }));
    // Lets the first report of t0 pass, so that a second one can only come from the press.
    Step(5);
    ASSERT_EQ(selects, 1);

    Press(c.at);
    EXPECT_EQ(panels, c.subscribed ? 1 : 0);
    // A subscriber's press forgets the last report, so the same frame reports the item again.
    EXPECT_EQ(selects, c.subscribed ? 2 : 1);
    EXPECT_EQ(snap->lastSelectedItem.get(), &Item(0));
    // The queued release is handled in the first of these frames and the rest run idle. Neither
    // may raise another event.
    Step(5);
    EXPECT_EQ(panels, c.subscribed ? 1 : 0);
    EXPECT_EQ(selects, c.subscribed ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, CarouselPanelPress,
    ::testing::Values(PanelPressCase{"BandWithSubscriber", true, {100, 640}},
                      PanelPressCase{"BandWithoutSubscriber", false, {100, 640}},
                      PanelPressCase{"ItemWithSubscriber", true, {360, 640}},
                      PanelPressCase{"ItemWithoutSubscriber", false, {360, 640}}),
    [](const auto& info) { return std::string(info.param.name); });

// The band spans y 384 to 896, so both presses miss it although they are over the canvas.
TEST_F(Carousel, APressOutsideTheHolderIsNoPanelSelect) {
    Build(3);
    int panels = 0;
    subscriptions.push_back(snap->OnPanelSelect.Subscribe([&] { ++panels; }));
    Step();
    Press({100, 1000});  // above the band of 0.4 of the height
    Press({100, 300});   // below it
    EXPECT_EQ(panels, 0);
}

// Both glides move by a share of the remaining way that grows with the frame time and is capped at
// one. Without the cap, a strip moving by ten times the frame time would go from -170 by 5 * -30
// to -320, far past -200.
TEST_F(Carousel, ALongFrameCompletesBothGlidesWithoutOvershooting) {
    Build(3);
    Step(3, 0.1f);
    ASSERT_EQ(ScaleOf(0), 2);

    SetPanelX(-170);  // t1 nearest, 30 from the centre
    Step(1, 0.5f);
    EXPECT_EQ(snap->minItemNum, 1);
    EXPECT_EQ(Item(0).transform().localScale(), glm::vec3(1));
    EXPECT_EQ(Item(1).transform().localScale(), glm::vec3(2));
    EXPECT_EQ(PanelX(), -200);
}

// The scale reaches its cap at a shorter frame time than the strip does. At 0.06 s the strip
// covers 0.6 of the way, from -60 to -24, while the item is already at its full size of 2.
TEST_F(Carousel, AFrameBetweenTheTwoLimitsFinishesTheScaleButNotTheStrip) {
    Build(3);
    SetPanelX(-60);
    Step(1, 0.06f);
    EXPECT_EQ(ScaleOf(0), 2);
    EXPECT_NEAR(PanelX(), -60 + 60 * 0.6f, 1e-3f);
}

// An empty carousel must survive the search for the nearest item. Index and item distance stay at
// zero, which makes the strip's target zero as well.
TEST_F(Carousel, NoItemsRaiseOnlyInitializedAndPullTheStripToZero) {
    Build(0);
    Record();
    SetPanelX(50);
    Step(3, 0.2f);
    EXPECT_EQ(log, std::vector<std::string>{"init"});
    EXPECT_TRUE(snap->distance.empty());
    EXPECT_EQ(snap->itemDistance, 0);
    EXPECT_EQ(snap->minItemNum, 0);
    EXPECT_EQ(PanelX(), 0);
}

// The item distance is measured between two items, so a single one leaves it at zero and the strip
// still has a valid target.
TEST_F(Carousel, OneItemIsSelectedAndTheStripComesToZero) {
    Build(1);
    Record();
    SetPanelX(50);
    Step(3, 0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"init", "select t0"}));
    EXPECT_EQ(snap->itemDistance, 0);
    EXPECT_EQ(PanelX(), 0);
    EXPECT_EQ(ScaleOf(0), 2);
}

struct DistanceCase {
    int width, height;
};

class CarouselScreens : public Carousel, public ::testing::WithParamInterface<DistanceCase> {};

// The default spacing is 200, so with the strip at -250 the items at 0, 200 and 400 are 250, 50
// and 150 away. The numbers must not change with the screen: at 1080x1920 the same 250 units cover
// 375 pixels.
TEST_P(CarouselScreens, DistancesAreInCanvasUnitsAndFollowTheStrip) {
    // Set before Build, so the carousel is created and laid out at this size.
    Context().SetScreenSize(GetParam().width, GetParam().height);
    Build(3);
    Step();
    SetPanelX(-250);
    Step();
    EXPECT_NEAR(snap->distance[0], 250, 1e-3f);
    EXPECT_NEAR(snap->distance[1], 50, 1e-3f);
    EXPECT_NEAR(snap->distance[2], 150, 1e-3f);
    EXPECT_EQ(snap->minItemNum, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, CarouselScreens,
                         ::testing::Values(DistanceCase{720, 1280}, DistanceCase{1080, 1920},
                                           DistanceCase{540, 960}, DistanceCase{960, 1280}));

struct DragCase {
    int width, height;
    int startIndex;
    int spacings;  // dragged to the left; negative to the right
};

class CarouselDrag : public Carousel, public ::testing::WithParamInterface<DragCase> {};

// Drags by a whole number of spacings with a real pointer, then checks the selection both while
// the finger is down and after the strip has settled.
TEST_P(CarouselDrag, DraggingBySpacingsMovesTheSelectionBySoManyItems) {
    const DragCase c = GetParam();
    Context().SetScreenSize(c.width, c.height);
    // The canvas fits the tighter side. 1080x1920 gives 1.5 pixels per unit, 540x960 gives 0.75,
    // and 960x1280 gives the smaller of 1.33 and 1.
    const float pixelsPerUnit = std::min(c.width / 720.0f, c.height / 1280.0f);
    Build(4);
    snap->padding.x = 160;
    Record();
    SetPanelX(-160.0f * static_cast<float>(c.startIndex));
    Step(10);
    ASSERT_EQ(snap->minItemNum, c.startIndex);

    const glm::vec2 from{c.width * 0.5f, c.height * 0.5f};
    // Pointer positions are in pixels, so the spacing is converted: one spacing to the left at
    // 1080x1920 is -240 pixels.
    const float dx = -160.0f * pixelsPerUnit * static_cast<float>(c.spacings);
    engine->input().Push({Kind::PointerDown, from});
    Step();
    constexpr int kMoves = 8;
    for (int i = 1; i <= kMoves; ++i) {
        // Split into eight moves with a frame after each, so the selection is worked out along the
        // way and not just at the end.
        engine->input().Push({Kind::PointerMove, from + glm::vec2(dx * i / kMoves, 0)});
        Step();
    }
    Step(30);  // held still, so the release throws nothing
    const int expected = c.startIndex + c.spacings;
    EXPECT_EQ(snap->minItemNum, expected) << "the selection follows the finger";
    EXPECT_TRUE(Holder().GetComponent<ScrollRect>()->isDragging());
    EXPECT_FALSE(snap->isDragging) << "Create wires nothing to BeginDrag";
    engine->input().Push({Kind::PointerUp, from + glm::vec2(dx, 0)});
    // Leaves time for the snap to finish after the release, since at 60 fps it covers a sixth of
    // the remaining way per frame.
    Step(120);

    EXPECT_EQ(snap->minItemNum, expected);
    EXPECT_EQ(snap->lastSelectedItem.get(), &Item(expected));
    EXPECT_NEAR(PanelX(), -160.0f * static_cast<float>(expected), 0.5f);
    EXPECT_NEAR(ScaleOf(expected), 2, 1e-3f);
    // Passing a midpoint may report both neighbours in one frame; the last report is the item.
    const auto last = std::find_if(log.rbegin(), log.rend(),
                                   [](const std::string& e) { return e.starts_with("select"); });
    ASSERT_NE(last, log.rend());
    EXPECT_EQ(*last, "select t" + std::to_string(expected));
}

INSTANTIATE_TEST_SUITE_P(Drags, CarouselDrag,
                         ::testing::Values(DragCase{720, 1280, 0, 1}, DragCase{1080, 1920, 0, 1},
                                           DragCase{540, 960, 0, 1}, DragCase{1080, 1920, 0, 2},
                                           DragCase{540, 960, 2, -1}, DragCase{960, 1280, 1, 1}));

// A glide to an item three places on: only that item is reported and grown on the way, the
// strip comes to rest with it at the centre, and then the nearest item rules again.
TEST_F(Carousel, AGlideSelectsItsItemAtOnceAndReportsNoneItPasses) {
    Build(5);
    snap->padding.x = 160;
    Record();
    Step(10);
    log.clear();
    snap->GlideTo(3);
    // Keeps the largest scale each item had over the glide. An item that grew in passing and
    // shrank again would look untouched at the end.
    float widest[5] = {};
    for (int f = 0; f < 90; ++f) {
        Step();
        for (int i = 0; i < 5; ++i) widest[i] = std::max(widest[i], ScaleOf(i));
        if (f == 0) {
            EXPECT_EQ(snap->minItemNum, 3) << "selected from the first frame";
        }
    }
    EXPECT_EQ(Count("select t1") + Count("select t2") + Count("select t4"), 0);
    EXPECT_EQ(Count("select t3"), 1);
    EXPECT_LT(widest[1], 1.001f) << "an item passed does not grow";
    EXPECT_LT(widest[2], 1.001f);
    // Item 3 rests at minus 3 * 160. The glide target then goes back to -1, which stands for no
    // glide.
    EXPECT_NEAR(PanelX(), -480, 0.5f);
    EXPECT_EQ(snap->glideTarget, -1) << "arrived";
    // Dragged on from there, the selection follows the strip again.
    snap->BeginDrag();
    // This is 20 from item 2 at 320 and 140 from item 1, so the nearest item decides once more.
    SetPanelX(-300);
    Step();
    EXPECT_EQ(snap->minItemNum, 2);
}

TEST_F(Carousel, ADragThatBeginsEndsAGlide) {
    Build(4);
    snap->padding.x = 160;
    Step(10);
    snap->GlideTo(3);
    Step();
    const glm::vec2 from{360, 640};
    engine->input().Push({Kind::PointerDown, from});
    Step();
    for (int i = 1; i <= 8; ++i) {
        // Moves 96 pixels to the right in total, against the direction of the glide, which runs
        // towards negative x.
        engine->input().Push({Kind::PointerMove, from + glm::vec2(12.0f * i, 0)});
        Step();
    }
    ASSERT_TRUE(Holder().GetComponent<ScrollRect>()->isDragging());
    EXPECT_EQ(snap->glideTarget, -1);
    Step(30);  // held still, so the release throws nothing
    engine->input().Push({Kind::PointerUp, from + glm::vec2(96, 0)});
    Step(120);
    // Which item wins depends on how far the glide got before the drag took over. The test
    // therefore asks just that it is an earlier one and that the strip rests on it.
    EXPECT_LT(snap->minItemNum, 3) << "the glide's item is not the target any more";
    EXPECT_NEAR(PanelX(), -160.0f * static_cast<float>(snap->minItemNum), 0.5f)
        << "the strip settles on the item nearest after the drag";
}

// BeginDrag suspends the pull on the strip but not the selection. At -130 item 1 is 70 away and
// item 0 is 130, so the index changes while the strip stays; after EndDrag one long frame brings
// it to -200.
TEST_F(Carousel, WhileDraggingIsSetTheStripStaysWhereItIs) {
    Build(3);
    Step();
    snap->BeginDrag();
    SetPanelX(-130);
    Step(1, 0.5f);
    EXPECT_EQ(snap->minItemNum, 1) << "the selection still follows";
    EXPECT_EQ(PanelX(), -130);
    snap->EndDrag();
    Step(1, 0.5f);
    EXPECT_EQ(PanelX(), -200);
}

TEST_F(Carousel, SettlingAllocatesNothing) {
    Build(5);
    snap->padding.x = 160;
    // Plain counters are used instead of Record, whose log entries are strings and would allocate
    // inside the measured part.
    int selects = 0, deselects = 0;
    subscriptions.push_back(snap->OnSelect.Subscribe([&](SceneObject&) { ++selects; }));
    subscriptions.push_back(snap->OnDeselect.Subscribe([&](SceneObject&) { ++deselects; }));
    subscriptions.push_back(snap->OnPanelSelect.Subscribe([] {}));
    // Warms up what is set up on first use, so the counted frames show the steady state.
    Press({100, 640});  // the hit test's first use
    Step(5);
    SetPanelX(-470);  // t3 nearest
    {
        // The measured part holds a glide to another item, a press that reports the panel and the
        // item again, and the frames after it. The counts at the end prove that events were raised
        // while nothing was allocated.
        test::AllocationCounter counter;
        Step(60);
        Press({100, 640});
        Step(10);
        EXPECT_EQ(counter.count(), 0u);
    }
    EXPECT_EQ(snap->minItemNum, 3);
    EXPECT_GT(selects, 1);
    EXPECT_GT(deselects, 0);
}

// A copy must point at its own strip and items; handles still aimed at the original would make two
// carousels move one strip.
TEST_F(Carousel, ACopiedCarouselHasItsOwnStripAndItemsAndNoSubscribers) {
    Build(2);
    snap->padding = {150, 5};
    snap->selectedSize = 1.25f;
    snap->alwaysInFocus = false;
    Record();
    Step();
    snap->isFocus = false;
    // Differs from the index 0 that the frame above selected. No frame runs after the copy, so the
    // values checked below were carried over and not worked out anew.
    snap->minItemNum = 1;
    SceneObject* copy = engine->Copy(Holder(), canvas);
    auto* other = copy->GetComponent<ScrollRectSnap>();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->padding, glm::vec2(150, 5));
    EXPECT_EQ(other->selectedSize, 1.25f);
    EXPECT_FALSE(other->alwaysInFocus);
    EXPECT_FALSE(other->isFocus);
    EXPECT_EQ(other->itemDistance, 150);
    EXPECT_EQ(other->minItemNum, 1);
    EXPECT_EQ(other->distance.size(), 2u);
    ASSERT_TRUE(other->scrollPanel);
    EXPECT_EQ(other->scrollPanel->object().parent(), copy);
    ASSERT_EQ(other->items.size(), 2u);
    EXPECT_EQ(other->items[1]->parent(), &other->scrollPanel->object());
    // Record put one subscriber on each of the four events of the original, so a sum of zero shows
    // that none came along.
    EXPECT_EQ(other->OnSelect.subscriberCount() + other->OnDeselect.subscriberCount() +
                  other->OnInitialized.subscriberCount() + other->OnPanelSelect.subscriberCount(),
              0u);
}

}  // namespace
}  // namespace vx
