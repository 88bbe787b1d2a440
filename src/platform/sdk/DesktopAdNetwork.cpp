/*
 * Plays a banner, an interstitial and a rewarded clip inside the game's own window, as scene
 * objects under one stage that is built on first need. The ad objects hand their requests to a
 * shared Impl, and the stage's frame callback ticks it: due timers go to the main loop, the clip
 * advances and the back key is read. A full-screen ad has to be loaded before it can be shown;
 * opening it stops the game's clock and closing it restores the clock. Ads and Impl refer to each
 * other weakly, so either side may go first and late answers are then dropped.
 */
#include "sdk/DesktopAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "core/SceneObject.h"
#include "render/Color.h"
#include "sdk/BannerView.h"
#include "sdk/DesktopAdStage.h"
#include "sdk/InterstitialAd.h"
#include "sdk/RewardedAd.h"
#include "sys/Application.h"
#include "sys/Log.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace vx {

namespace {

// Above every canvas of the game, its loading overlay included.
constexpr int kAdSortingOrder = 1000;
// A smart banner on a 720-pixel-wide portrait phone: 50 dp at two pixels each.
constexpr float kBannerHeight = 100;

const Color kInk{0.07f, 0.08f, 0.13f, 1};
const Color kDeep{0.12f, 0.14f, 0.24f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kMist{1, 1, 1, 0.72f};
const Color kCoral{0.96f, 0.42f, 0.38f, 1};
const Color kGold{1, 0.76f, 0.2f, 1};
const Color kTeal{0.2f, 0.78f, 0.74f, 1};
const Color kDim{0, 0, 0, 0.55f};

const glm::vec2 kCentre{0.5f, 0.5f};

SceneObject* Node(Engine& e, const char* name, SceneObject* parent, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size) {
    SceneObject* o = e.Create(name, parent);
    o->AddComponent<RectTransform>()->Place(anchor, pos, size);
    return o;
}

Image* Box(Engine& e, const char* name, SceneObject* parent, Color color, glm::vec2 anchor,
           glm::vec2 pos, glm::vec2 size, float radius = 0, PictureId picture = PictureId::None) {
    auto* i = Node(e, name, parent, anchor, pos, size)->AddComponent<Image>();
    i->color = color;
    // A radius without a picture selects the Round sprite; a given picture is kept whatever the
    // radius.
    i->sprite = radius > 0 && picture == PictureId::None ? PictureId::Round : picture;
    i->cornerRadius = radius;
    // Decoration does not catch presses, so they reach the button that the box is drawn on. A box
    // that is to be a button itself must turn this back on.
    i->raycastTarget = false;
    return i;
}

Text* Label(Engine& e, const char* name, SceneObject* parent, const char* text, float size,
            Color color, glm::vec2 anchor, glm::vec2 pos, glm::vec2 box,
            TextAlign align = TextAlign::Center, bool bold = true) {
    auto* t = Node(e, name, parent, anchor, pos, box)->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->align = align;
    t->bold = bold;
    t->raycastTarget = false;
    return t;
}

// The game's mark: a white rounded square with a coral core.
void Mark(Engine& e, SceneObject* parent, glm::vec2 anchor, glm::vec2 pos, float size) {
    SceneObject* mark = Node(e, "Mark", parent, anchor, pos, {size, size});
    Box(e, "Face", mark, kWhite, kCentre, {0, 0}, {size, size}, size * 0.2f);
    Box(e, "Core", mark, kCoral, kCentre, {0, 0}, {size * 0.45f, size * 0.45f}, size * 0.1f);
}

// The little tag every ad carries.
void AdTag(Engine& e, SceneObject* parent, glm::vec2 anchor, glm::vec2 pos) {
    Image* tag = Box(e, "AdTag", parent, kGold, anchor, pos, {52, 30}, 6);
    Label(e, "Text", &tag->object(), "Ad", 20, kInk, kCentre, {0, 0}, {52, 30});
}

// A page over the whole screen that keeps every press from what lies under it.
SceneObject* Page(Engine& e, const char* name, SceneObject* parent, Color color) {
    SceneObject* page = e.Create(name, parent);
    page->AddComponent<RectTransform>()->Stretch();
    auto* back = page->AddComponent<Image>();
    back->color = color;
    page->AddComponent<Button>();  // takes the press, so the game never sees it as a tap
    // Pages are built hidden; Open switches on the one that is needed.
    page->SetActive(false);
    return page;
}

// The rewarded page's counter and the line under it, `second` seconds before the video's end (0
// once it has ended), saying what the player gets as the game pays it.
struct RewardedLines {
    std::string counter, hint;
};

// With no reward named and no early payment, second 3 gives "Reward in 3" and "Close now and there
// is no reward", and second 0 gives "Reward earned!" and "Close the video to collect".
RewardedLines LinesFor(const RewardedPayout& payout, int second) {
    const std::string what = payout.reward.empty() ? "the reward" : payout.reward;
    const std::string collect =
        payout.reward.empty() ? "Close the video to collect" : "Close the video to collect " + what;
    if (payout.paidWhenClosedEarly) {
        if (second > 0)
            return {"Video ends in " + std::to_string(second), "Close any time: you get " + what};
        return {"Thanks for watching!", collect};
    }
    if (second > 0)
        return {"Reward in " + std::to_string(second), payout.reward.empty()
                                                           ? "Close now and there is no reward"
                                                           : "Watch to the end for " + what};
    return {"Reward earned!", collect};
}

class DesktopBanner;
class DesktopInterstitial;
class DesktopRewarded;

}  // namespace

// The state behind the network and its ads. It must be owned by a shared_ptr, because the stage
// and the button listeners take weak_from_this and do nothing once the owner has let go.
class DesktopAdNetwork::Impl : public std::enable_shared_from_this<Impl> {
  public:
    Impl(Engine& engine, bool fill, std::string storePage)
        : engine_(engine), fill_(fill), storePage_(std::move(storePage)) {
        timers_.reserve(8);
    }

    Engine& engine() { return engine_; }
    bool fill() const { return fill_; }
    int clicks() const { return clicks_; }

    // A click on an ad: counted, and the advertised page opens in the browser.
    void Clicked(const char* which) {
        ++clicks_;
        Log(std::string("ads: ") + which + " clicked; opening " +
            Application::AddressForLog(storePage_));
        Application::OpenUrl(storePage_);
    }

    // Runs `task` through Engine::Post once `seconds` of unscaled time have passed.
    void After(float seconds, std::function<void()> task) {
        // The stage's frame callback is what calls Tick, so without a stage the timer would never
        // come due.
        EnsureStage();
        // Unscaled time keeps running while a full-screen ad holds the time scale at 0, so loads
        // are still answered behind an ad.
        timers_.push_back({engine_.time().unscaledTime + seconds, std::move(task)});
    }

    // Hands the tasks that are due to the main loop, and plays the rewarded video.
    void Tick() {
        const double now = engine_.time().unscaledTime;
        // The index moves on only when nothing was erased, since erasing shifts the next timer
        // into place i. Due tasks are therefore posted in the order they were added, not by their
        // due time.
        for (size_t i = 0; i < timers_.size();)
            if (timers_[i].due <= now) {
                engine_.Post(std::move(timers_[i].task));
                timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        // The clip advances before the back key is read: if both fall in the same frame, the
        // reward is posted first and the close after it.
        if (up_ == Up::Rewarded) PlayVideo(now);
        // The back key closes a full-screen ad, as on a phone; the game underneath never sees it.
        if (up_ != Up::None && engine_.input().backPressed()) Close();
    }

    bool started = false;

    // --- the banner ---------------------------------------------------------------------------
    void ShowBanner(const void* banner) {
        EnsureStage();
        // The latest banner to show takes over the single strip from the one before it.
        bannerOwner_ = banner;
        if (banner_) banner_->SetActive(true);
    }
    void HideBanner(const void* banner) {
        // Only the current owner can hide the strip. If banner A shows, then B, a later Hide or
        // destruction of A ends here and B stays visible.
        if (bannerOwner_ != banner) return;
        bannerOwner_ = nullptr;
        if (banner_) banner_->SetActive(false);
    }
    bool bannerVisible() const { return banner_ && banner_->activeSelf(); }

    // --- full-screen ads ----------------------------------------------------------------------
    bool fullScreenShowing() const { return up_ != Up::None; }

    void OpenInterstitial(std::weak_ptr<InterstitialAd> ad) {
        Open(Up::Interstitial);
        interstitial_ = std::move(ad);
    }
    void OpenRewarded(std::weak_ptr<RewardedAd> ad) {
        Open(Up::Rewarded);
        // The payout is read once as the clip opens and kept for its whole run; an ad that is
        // already gone leaves the default one.
        payout_ = {};
        if (auto a = ad.lock()) payout_ = a->payout();
        rewarded_ = std::move(ad);
        // Measured in unscaled time, because Open has just stopped the scaled clock.
        videoStart_ = engine_.time().unscaledTime;
        rewardPosted_ = false;
        // No countdown value is -1, so the first PlayVideo call writes both text lines.
        shownSecond_ = -1;
        // Draws the state at time 0 at once, so the page does not appear with the end of an
        // earlier clip.
        PlayVideo(videoStart_);
    }

    // The close button: the page goes, the game's clock runs again and the ad says it closed.
    void Close() {
        if (up_ == Up::None) return;
        // Cleared before anything else, so a second close, such as the button and the back key
        // together, returns above and posts no second event.
        const Up was = std::exchange(up_, Up::None);
        if (interstitialPage_) interstitialPage_->SetActive(false);
        if (rewardedPage_) rewardedPage_->SetActive(false);
        if (closeButton_) closeButton_->SetActive(false);
        // Puts back the scale that Open saved, which need not be 1 if the game was already paused
        // or slowed.
        engine_.time().timeScale = savedTimeScale_;
        engine_.input().HoldBack(false);
        // The event is posted rather than raised here, so listeners run after the close is
        // complete and may open another ad. Moving the pointer out does not cancel a reward
        // already posted, as that task holds its own copy. A clip closed before its end posts the
        // close alone.
        if (was == Up::Interstitial)
            engine_.Post([ad = std::exchange(interstitial_, {})] {
                if (auto a = ad.lock()) a->adClosed.Raise();
            });
        else
            engine_.Post([ad = std::exchange(rewarded_, {})] {
                if (auto a = ad.lock()) a->adClosed.Raise();
            });
    }

  private:
    enum class Up { None, Interstitial, Rewarded };
    struct Timer {
        double due;
        std::function<void()> task;
    };

    void Open(Up kind) {
        EnsureStage();
        // Saved only when no ad is up: a second opening would otherwise save the 0 set here, and
        // Close would leave the game frozen.
        if (up_ == Up::None) {
            savedTimeScale_ = engine_.time().timeScale;
            engine_.time().timeScale = 0;
        }
        engine_.input().HoldBack(true);
        up_ = kind;
        // Both pages are set on each opening, so one is never left visible under the other.
        interstitialPage_->SetActive(kind == Up::Interstitial);
        rewardedPage_->SetActive(kind == Up::Rewarded);
        // Last under the stage, so the close button is drawn over the page and hit first.
        closeButton_->SetActive(true);
    }

    // The clip: the road's tiles stream down, the cube hops between the lanes, the bar fills and
    // the counter counts down; at the end the reward is posted and the page says so.
    void PlayVideo(double now) {
        const float t = static_cast<float>(now - videoStart_);
        // Stops at 0 after the end; the page stays up and the road keeps moving until the ad is
        // closed.
        const float left = std::max(0.0f, kRewardSeconds - t);
        for (size_t i = 0; i < tiles_.size(); ++i) {
            // Five tiles 112 apart make up the 560 wrap, so the stream has no gap. At t = 1, tile
            // 0 is at 230 - 220 = 10, and tile 4 has wrapped: 668 mod 560 = 108 puts it at 122.
            const float y = 230 - std::fmod(t * 220 + static_cast<float>(i) * 112, 560);
            const float x = (i % 2 == 0 ? -70.0f : 70.0f);
            if (tiles_[i]) tiles_[i]->SetAnchoredPosition({x, y});
        }
        // Each second the cube rests for 0.8 and crosses in the last 0.2 on a sine arc 40 high. At
        // t = 2.9 the lane is -70 and slide is 0.5, which gives x = 0 and y = -90. The lane flips
        // with the next whole second, exactly where the slide ended, so there is no jump.
        const float hop = std::fmod(t, 1.0f);
        const float lane = (static_cast<int>(t) % 2 == 0) ? -70.0f : 70.0f;
        const float toward = -lane;
        const float slide = hop < 0.8f ? 0 : (hop - 0.8f) / 0.2f;
        const float cx = lane + (toward - lane) * slide;
        const float cy = -130 + std::sin(slide * 3.14159f) * 40;
        if (cube_) cube_->SetAnchoredPosition({cx, cy});
        // Only the right edge moves: halfway through the clip the bar is 260 wide, out of the
        // track's 520.
        if (progress_)
            progress_->offsetMax.x = progress_->offsetMin.x + 520 * (1 - left / kRewardSeconds);
        // Rounded up, so 0.2 seconds left still reads 1, and 0 appears in the same frame in which
        // the reward is posted below.
        const int second = static_cast<int>(std::ceil(left));
        // The texts are set when the whole second changes, not on each frame.
        if (second != shownSecond_) {
            shownSecond_ = second;
            const RewardedLines lines = LinesFor(payout_, second);
            if (counter_) {
                counter_->SetText(lines.counter);
                counter_->color = second > 0 ? kWhite : kGold;
            }
            if (hint_) hint_->SetText(lines.hint);
        }
        // This runs on every frame until the page closes, so the flag keeps it to one reward per
        // showing.
        if (left <= 0 && !rewardPosted_) {
            rewardPosted_ = true;
            engine_.Post([ad = rewarded_] {
                if (auto a = ad.lock()) a->userEarnedReward.Raise();
            });
        }
    }

    void EnsureStage() {
        // Callers may ask as often as they like; the tree is built when there is no stage yet.
        if (stage_) return;
        Engine& e = engine_;
        SceneObject* stage = e.Create(kStageName);
        // Timers and visible ads have to outlive a scene change, and the timers are driven from
        // this object.
        e.KeepAcrossLoads(stage);
        auto* canvas = stage->AddComponent<Canvas>();
        canvas->sortingOrder = kAdSortingOrder;
        stage->AddComponent<RectTransform>()->Stretch();
        // A weak reference, so the scene object does not keep the network alive.
        stage->AddComponent<DesktopAdStage>()->network = weak_from_this();
        stage_ = stage;
        BuildBanner(e, stage);
        BuildInterstitial(e, stage);
        BuildRewarded(e, stage);
        SceneObject* close = Node(e, kCloseButton, stage, {1, 1}, {-64, -64}, {72, 72});
        auto* disc = close->AddComponent<Image>();
        disc->sprite = PictureId::Circle;
        disc->color = Color(0, 0, 0, 0.6f);
        Box(e, "Icon", close, kWhite, kCentre, {0, 0}, {34, 34}, 0, PictureId::Close);
        auto* button = close->AddComponent<Button>();
        button->pressedScale = 0.92f;
        button->AddListener([self = weak_from_this()] {
            if (auto s = self.lock()) s->Close();
        });
        close->SetActive(false);
        closeButton_ = close;
    }

    // A strip as wide as the screen at its bottom: the game's mark, its name and line, a Play
    // call and the ad tag.
    void BuildBanner(Engine& e, SceneObject* stage) {
        SceneObject* strip =
            Node(e, kBannerName, stage, {0.5f, 0}, {0, kBannerHeight / 2}, {720, kBannerHeight});
        auto* rect = strip->GetComponent<RectTransform>();
        // Replaces the fixed 720-wide placement: anchors in both bottom corners with no side
        // offsets make the strip follow the screen's width, while its height stays kBannerHeight.
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 0};
        rect->offsetMin = {0, 0};
        rect->offsetMax = {0, kBannerHeight};
        auto* back = strip->AddComponent<Image>();
        back->color = kDeep;
        // A press on the banner is the banner's, and a click anywhere on it is the ad's click.
        strip->AddComponent<Button>()->AddListener([self = weak_from_this()] {
            if (auto s = self.lock()) s->Clicked("banner");
        });
        // Much wider than the 720 layout, so that the line still reaches both ends when the strip
        // is stretched.
        Box(e, "Rule", strip, kCoral, {0.5f, 1}, {0, -2}, {2000, 4});
        Mark(e, strip, {0, 0.5f}, {62, 0}, 64);
        Label(e, "Name", strip, "VEXLOR", 34, kWhite, {0, 0.5f}, {260, 16}, {300, 40},
              TextAlign::Left);
        Label(e, "Line", strip, "One tap. One path. How far can you go?", 20, kMist, {0, 0.5f},
              {320, -20}, {420, 30}, TextAlign::Left, false);
        Image* play = Box(e, "Play", strip, kCoral, {1, 0.5f}, {-88, 0}, {136, 56}, 28);
        Label(e, "Text", &play->object(), "PLAY", 26, kWhite, kCentre, {0, 0}, {136, 56});
        AdTag(e, strip, {0, 1}, {34, -22});
        // Hidden until a banner that is both loaded and shown claims it through ShowBanner.
        strip->SetActive(false);
        banner_ = strip;
    }

    // A poster for the game with its mark, a big cube on a road and a call to play.
    void BuildInterstitial(Engine& e, SceneObject* stage) {
        SceneObject* page = Page(e, kInterstitialName, stage, Color(0.03f, 0.04f, 0.07f, 0.94f));
        Image* card = Box(e, "Card", page, kDeep, kCentre, {0, 0}, {600, 1000}, 36);
        SceneObject* c = &card->object();
        Image* sky =
            Box(e, "Sky", c, Color(0.2f, 0.3f, 0.55f, 1), {0.5f, 1}, {0, -280}, {560, 520}, 28);
        SceneObject* s = &sky->object();
        for (int i = 0; i < 5; ++i) {
            // The tiles shrink, draw together and fade upwards to look like a road running away:
            // tile 0 is 150 wide at x = -60 and opaque, tile 4 is 78 wide at x = -24 with an alpha
            // of 0.44.
            const float w = 150 - i * 18.0f;
            const float x = (i % 2 == 0 ? -60.0f : 60.0f) * (1 - i * 0.15f);
            Box(e, "Tile", s, Color(0.95f, 0.95f, 1, 1 - i * 0.14f), kCentre, {x, -180 + i * 70.0f},
                {w, w * 0.42f}, 10);
        }
        Box(e, "Cube", s, kCoral, kCentre, {-60, -120}, {120, 120}, 0, PictureId::Character);
        Box(e, "Gem", s, Color(0.95f, 0.25f, 0.4f, 1), kCentre, {70, 40}, {56, 56}, 0,
            PictureId::Ruby);
        Mark(e, c, {0.5f, 0}, {0, 390}, 84);
        Label(e, "Title", c, "VEXLOR", 72, kWhite, {0.5f, 0}, {0, 300}, {560, 90});
        Label(e, "Line", c, "Tap to turn. Stay on the path.", 24, kMist, {0.5f, 0}, {0, 232},
              {540, 40}, TextAlign::Center, false);
        Image* call = Box(e, kInterstitialPlay, c, kCoral, {0.5f, 0}, {0, 130}, {360, 96}, 48);
        // Box switched this off; without it the button would get no presses. Here the call alone
        // counts as a click, and a press elsewhere ends at the page's own button, which has no
        // listener.
        call->raycastTarget = true;
        auto* play = call->object().AddComponent<Button>();
        play->pressedScale = 0.95f;
        play->AddListener([self = weak_from_this()] {
            if (auto s = self.lock()) s->Clicked("interstitial");
        });
        Label(e, "Text", &call->object(), "PLAY FREE", 40, kWhite, kCentre, {0, 0}, {360, 96});
        Label(e, "Rating", c, "4.8", 26, kGold, {0.5f, 0}, {-110, 46}, {80, 36});
        for (int i = 0; i < 5; ++i)
            Box(e, "Star", c, kGold, {0.5f, 0}, {-44 + i * 34.0f, 46}, {30, 30}, 0,
                PictureId::Star);
        Label(e, "Price", c, "FREE", 24, kMist, {0.5f, 0}, {150, 46}, {100, 36});
        AdTag(e, page, {0, 1}, {50, -64});
        interstitialPage_ = page;
    }

    // The rewarded clip: the game's road in a frame, the counter and its bar.
    void BuildRewarded(Engine& e, SceneObject* stage) {
        SceneObject* page = Page(e, kRewardedName, stage, kInk);
        Image* screen =
            Box(e, "Video", page, Color(0.16f, 0.22f, 0.42f, 1), kCentre, {0, 120}, {600, 760}, 28);
        SceneObject* v = &screen->object();
        // PlayVideo places tiles by their index, so the list must hold just the tiles of this
        // build.
        tiles_.clear();
        // The count is tied to PlayVideo: five tiles at its spacing of 112 fill its wrap length of
        // 560, so change the three together.
        for (int i = 0; i < 5; ++i)
            tiles_.push_back(
                Box(e, "Tile", v, Color(0.94f, 0.95f, 1, 0.9f), kCentre, {0, 0}, {150, 70}, 12)
                    ->object()
                    .GetComponent<RectTransform>());
        cube_ = Box(e, "Cube", v, kCoral, kCentre, {-70, -130}, {110, 110}, 0, PictureId::Character)
                    ->object()
                    .GetComponent<RectTransform>();
        Mark(e, v, {0, 1}, {70, -70}, 64);
        Label(e, "Title", v, "VEXLOR", 44, kWhite, {0, 1}, {250, -70}, {260, 60}, TextAlign::Left);
        // Created empty, like the hint below; PlayVideo fills both in when the clip opens.
        counter_ = Label(e, kRewardedCounter, page, "", 48, kWhite, {0.5f, 0}, {0, 250}, {600, 64});
        Box(e, "Track", page, Color(1, 1, 1, 0.18f), {0.5f, 0}, {0, 190}, {520, 16}, 8);
        Image* fill = Box(e, "Bar", page, kTeal, {0.5f, 0}, {0, 190}, {520, 16}, 8);
        progress_ = fill->object().GetComponent<RectTransform>();
        // Starts with no width; PlayVideo then moves the right edge away from the left one.
        progress_->offsetMax.x = progress_->offsetMin.x;
        hint_ = Label(e, kRewardedHint, page, "", 24, kMist, {0.5f, 0}, {0, 130}, {600, 36},
                      TextAlign::Center, false);
        AdTag(e, page, {0, 1}, {50, -64});
        rewardedPage_ = page;
    }

    // Held by reference, so the engine has to outlive this object.
    Engine& engine_;
    bool fill_;
    std::string storePage_;
    int clicks_ = 0;
    // Due times are in unscaled engine time, and the list is unsorted, so Tick looks through all
    // of it.
    std::vector<Timer> timers_;

    Handle<SceneObject> stage_, banner_, interstitialPage_, rewardedPage_, closeButton_;
    // The address of the banner that holds the strip, or null. It is compared and never
    // dereferenced.
    const void* bannerOwner_ = nullptr;

    Up up_ = Up::None;
    // Meaningful while a full-screen ad is up: written by Open, read by Close.
    float savedTimeScale_ = 1;
    std::weak_ptr<InterstitialAd> interstitial_;
    std::weak_ptr<RewardedAd> rewarded_;
    RewardedPayout payout_;
    double videoStart_ = 0;
    bool rewardPosted_ = false;
    int shownSecond_ = -1;
    std::vector<Handle<RectTransform>> tiles_;
    Handle<RectTransform> cube_, progress_;
    Handle<Text> counter_, hint_;
};

namespace {

using Impl = DesktopAdNetwork::Impl;

// Keeps two independent flags, loaded and shown, and puts the strip up when both are set. That is
// how a Show made before the load has answered takes effect later.
class DesktopBanner final : public BannerView, public std::enable_shared_from_this<DesktopBanner> {
  public:
    explicit DesktopBanner(std::shared_ptr<Impl> network) : network_(std::move(network)) {}
    ~DesktopBanner() override {
        // Gives the strip back if this banner still owns it, which also keeps a stale address from
        // matching a later banner.
        if (auto n = network_.lock()) n->HideBanner(this);
    }
    void LoadAd(const AdRequest&) override {
        auto n = network_.lock();
        if (!n) return;
        // The task holds the banner weakly, so dropping the banner before the answer cancels it
        // without an event.
        n->After(kLoadSeconds, [self = weak_from_this(), fill = n->fill()] {
            auto b = self.lock();
            if (!b) return;
            if (!fill) {
                b->adFailedToLoad.Raise("no fill");
                return;
            }
            b->loaded_ = true;
            // Applied before the event, so a listener finds the strip already up and its own Hide
            // has the last word.
            b->Apply();
            b->adLoaded.Raise();
        });
    }
    void Show() override {
        shown_ = true;
        Apply();
    }
    void Hide() override {
        shown_ = false;
        Apply();
    }

  private:
    static constexpr float kLoadSeconds = DesktopAdNetwork::kLoadSeconds;
    void Apply() {
        auto n = network_.lock();
        if (!n) return;
        if (shown_ && loaded_)
            n->ShowBanner(this);
        else
            n->HideBanner(this);
    }
    std::weak_ptr<Impl> network_;
    bool loaded_ = false, shown_ = false;
};

// What the two full-screen kinds share: one load answer, one show per load.
template <class Ad, class Self>
class FullScreen : public Ad, public std::enable_shared_from_this<Self> {
  public:
    // Self is the concrete ad class: it gives weak_from_this the right type and supplies the
    // Loaded hook, called without a virtual function.
    explicit FullScreen(std::shared_ptr<Impl> network) : network_(std::move(network)) {}
    void LoadAd(const AdRequest&) override {
        auto n = network_.lock();
        if (!n) return;
        n->After(DesktopAdNetwork::kLoadSeconds, [self = this->weak_from_this(), fill = n->fill()] {
            auto ad = self.lock();
            if (!ad) return;
            if (!fill) {
                ad->adFailedToLoad.Raise("no fill");
                return;
            }
            // Set before the hook, so a listener to the load event can call Show straight away.
            ad->loaded_ = true;
            static_cast<Self&>(*ad).Loaded();
        });
    }
    bool IsLoaded() const override { return loaded_; }

  protected:
    // True once: the ad that may be shown now.
    std::shared_ptr<Impl> TakeForShow() {
        auto n = network_.lock();
        // If another full-screen ad is up, the loaded flag is kept and Show can be tried again
        // later. A successful take clears it, so the next show needs a new load.
        if (!n || !loaded_ || n->fullScreenShowing()) return nullptr;
        loaded_ = false;
        return n;
    }
    std::weak_ptr<Impl> network_;
    bool loaded_ = false;
};

class DesktopInterstitial final : public FullScreen<InterstitialAd, DesktopInterstitial> {
  public:
    using FullScreen::FullScreen;
    void Loaded() { adLoaded.Raise(); }
    void Show() override {
        if (auto n = TakeForShow()) n->OpenInterstitial(weak_from_this());
    }
};

class DesktopRewarded final : public FullScreen<RewardedAd, DesktopRewarded> {
  public:
    using FullScreen::FullScreen;
    // A rewarded ad raises no event on success; its owner finds out through IsLoaded. A failed
    // load still raises adFailedToLoad.
    void Loaded() {}
    void Show() override {
        if (auto n = TakeForShow()) n->OpenRewarded(weak_from_this());
    }
};

}  // namespace

// The heartbeat of the whole network; once the network is gone the lock fails and the stage stays
// idle.
void DesktopAdStage::OnFrame() {
    if (auto n = network.lock()) n->Tick();
}

DesktopAdNetwork::DesktopAdNetwork(Engine& engine, bool fill, std::string storePage)
    : impl_(std::make_shared<Impl>(engine, fill, std::move(storePage))) {}

// Timers still waiting go with Impl, so their answers, including the one to Initialize, never
// come. Ads that are still held stay valid objects whose calls do nothing.
DesktopAdNetwork::~DesktopAdNetwork() = default;

void DesktopAdNetwork::Initialize(std::function<void(const AdInitStatus&)> done) {
    // A repeated call returns without keeping its callback, so only the first caller is answered.
    if (impl_->started) return;
    impl_->started = true;
    impl_->After(kStartSeconds, [done = std::move(done)] { done(AdInitStatus{}); });
}

// The ad unit id, size and position are ignored: all banners share the one strip at the bottom.
std::shared_ptr<BannerView> DesktopAdNetwork::CreateBanner(std::string_view, AdSize, AdPosition) {
    return std::make_shared<DesktopBanner>(impl_);
}

// The ad starts unloaded, so Show does nothing until a LoadAd has been answered with a fill.
std::shared_ptr<InterstitialAd> DesktopAdNetwork::CreateInterstitial(std::string_view) {
    return std::make_shared<DesktopInterstitial>(impl_);
}

std::shared_ptr<RewardedAd> DesktopAdNetwork::CreateRewardedAd(std::string_view) {
    return std::make_shared<DesktopRewarded>(impl_);
}

bool DesktopAdNetwork::fill() const {
    return impl_->fill();
}

bool DesktopAdNetwork::bannerVisible() const {
    return impl_->bannerVisible();
}

bool DesktopAdNetwork::fullScreenShowing() const {
    return impl_->fullScreenShowing();
}

int DesktopAdNetwork::clicks() const {
    return impl_->clicks();
}

}  // namespace vx
