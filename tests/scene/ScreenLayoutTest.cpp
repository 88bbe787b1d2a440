// Every screen of the game at rest, on the reference phone (720x1280) and the taller ones of
// today (1080x2340, 1170x2532), each filled whole by the game area, and on those two with a
// notch, rounded corners and a home indicator: no button or text overlaps another, the banner
// ad, the screen's edge or what the screen keeps for itself (its safe area's insets), every
// button takes a press at its middle, and every text fits its box as it is really drawn.
//
// What counts, measured in game-area pixels:
//  - the screen is what lies above its last full-screen picture (a page's backdrop, a dialog's
//    dimming): what that covers is not on the screen;
//  - a button is an active Button's rectangle, unless it covers the whole screen (a page that
//    takes every press); the banner is the ad strip at the bottom;
//  - a text is its box (its rectangle), the lines laid out in it and their ink as drawn, from the
//    renderer with the frame's own fonts and wrapping; its outline is part of it, not a text;
//  - pictures without a button (icons, badges, shadows, lights) are decorations and do not count.
// Rules: no two buttons overlap; no text's box overlaps a button or another text's box, except a
// label inside its own button, whose ink stays within the button; the ink of a text stays within
// its box; a button's label never wraps, and another text wraps only within its box's height;
// no box (the banner's neither) leaves the screen or its safe area, none but the banner's own
// parts overlaps the banner, and a press at the middle of a button reaches that button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlayedScene.h"
#include "core/EngineContext.h"
#include "economy/IStore.h"
#include "economy/UICharacterGift.h"
#include "economy/UIFreeGift.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/ScoreManager.h"
#include "platform/backend/sdl/SdlTestSupport.h"
#include "render/DrawList.h"
#include "scene/Panels.h"
#include "scene/ServiceScreens.h"
#include "scene/TextOutline.h"
#include "screens/Buttons.h"
#include "screens/Messages.h"
#include "screens/Navigation.h"
#include "screens/PopUp.h"
#include "screens/UI.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"
#include "sdk/DesktopAdNetwork.h"
#include "sdk/DesktopPermission.h"
#include "sdk/GameServicesScreens.h"
#include "services/AdService.h"
#include "services/CrossPromotion.h"
#include "services/PushNotification.h"
#include "services/SocialService.h"
#include "storage/FolderLock.h"
#include "storage/SettingsStore.h"
#include "sys/BuildSettings.h"
#include "ui/Button.h"
#include "ui/DrawListBuilder.h"
#include "ui/EventSystem.h"
#include "ui/RectLayout.h"
#include "ui/Text.h"

namespace vx::test {
namespace {

struct Box {
    glm::vec2 lo{0}, hi{0};
    bool empty() const { return hi.x - lo.x < 0.5f || hi.y - lo.y < 0.5f; }
};

// Pixels of give, for rounding.
constexpr float kGive = 1;

bool Overlap(const Box& a, const Box& b) {
    const glm::vec2 lo = glm::max(a.lo, b.lo), hi = glm::min(a.hi, b.hi);
    return hi.x - lo.x > kGive && hi.y - lo.y > kGive;
}

bool Within(const Box& inner, const Box& outer) {
    return inner.lo.x >= outer.lo.x - kGive && inner.lo.y >= outer.lo.y - kGive &&
           inner.hi.x <= outer.hi.x + kGive && inner.hi.y <= outer.hi.y + kGive;
}

std::string Describe(const Box& b) {
    char s[96];
    std::snprintf(s, sizeof s, "[%.0f,%.0f..%.0f,%.0f]", b.lo.x, b.lo.y, b.hi.x, b.hi.y);
    return s;
}

Box ScreenBox(const RectFrame& f) {
    Box b{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (const glm::vec2 c :
         {f.min, f.max, glm::vec2(f.min.x, f.max.y), glm::vec2(f.max.x, f.min.y)}) {
        const glm::vec2 p = f.ToScreen(c);
        b.lo = glm::min(b.lo, p);
        b.hi = glm::max(b.hi, p);
    }
    return b;
}

bool IsUnder(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

struct Size {
    int width, height;
    Insets insets;          // what the screen keeps at its edges, pixels
    const char* kind = "";  // names a screen with insets
};

class ScreenLayout;

std::string SizeName(const Size& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) +
           (*s.kind ? std::string("_") + s.kind : std::string());
}

void PrintTo(const Size& s, std::ostream* os) {
    *os << SizeName(s);
}

struct ScreenCase {
    const char* name;
    std::function<void(ScreenLayout&)> open;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

// The real scene 0 stepped headless at the case's size, with the desktop's ads filling; an
// offscreen GL context only lends its renderer's text layout (and draws the picture kept of
// each screen in screenshots/).
class ScreenLayout : public PlayedScene,
                     public ::testing::WithParamInterface<std::tuple<ScreenCase, Size>> {
  public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        size = std::get<1>(GetParam());
        PlayedScene::SetUp();
        ASSERT_TRUE(sdl.Init(HiddenSurface(size.width, size.height))) << "no offscreen GL ES 3.0";
        // A phone's shape: the game area is the whole surface, with no bars.
        ASSERT_EQ(sdl.gameArea(), (GameArea{0, 0, size.width, size.height}));
        engine->context().SetScreenInsets(size.insets);
        ads = std::make_unique<DesktopAdNetwork>(*engine, true);
        engine->context().Install<AdNetwork>(ads.get());
        ASSERT_TRUE(StepUntil([&] { return ads->bannerVisible(); }));
        RestingPlace(Panels::kPlayButton);  // the home menu has come in
    }
    void TearDown() override {
        engine.reset();  // the scene goes before its ad network and the context of its texts
        ads.reset();
        sdl.Shutdown();
        PlayedScene::TearDown();
        BuildSettings::Set(DesktopPermission::kSettingKey, "");
        for (int i = 1; i <= 7; ++i)
            BuildSettings::Set("achievement_" + std::to_string(i) + "_id", "");
    }

    struct Element {
        std::string name;
        const SceneObject* object;
        Box box;
        Box ink;  // texts
        bool text;
    };

    // The buttons and texts of the screen on top, and the banner when it is on that screen.
    void Survey(std::vector<Element>& elements, Box& banner, bool& bannerShown) {
        const glm::vec2 screen(size.width, size.height);
        DrawListBuilder builder;
        DrawList list;
        builder.Build(*engine, screen, list);
        const Box whole{{0, 0}, screen};
        auto covers = [&](const Box& b) { return Within(whole, b); };
        size_t top = 0;  // the first item above the last full-screen picture
        for (size_t i = 0; i < list.size(); ++i) {
            const DrawItem& item = list[i];
            if ((item.kind == DrawKind::UiQuad || item.kind == DrawKind::RawImage) &&
                covers(ScreenBox(item.frame)))
                top = i + 1;
        }
        // Where in the frame an object is first drawn, itself or a part of it.
        auto firstDrawn = [&](const SceneObject* o) -> size_t {
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].source && IsUnder(&list[i].source->object(), o)) return i;
            return list.size();
        };
        bannerShown = false;
        for (SceneObject* o : engine->objects()) {
            if (o->isTemplate() || !o->activeInHierarchy()) continue;
            const Button* b = o->GetComponent<Button>();
            if (!b || !b->enabled()) continue;
            RectFrame f;
            if (!RectLayout::Resolve(*o, f)) continue;
            const Box box = ScreenBox(f);
            const size_t at = firstDrawn(o);
            if (at < top || at == list.size() || box.empty()) continue;
            if (o->name() == DesktopAdNetwork::kBannerName) {
                banner = box;
                bannerObject = o;
                bannerShown = true;
                continue;
            }
            if (covers(box)) continue;
            if (!Overlap(box, whole)) continue;  // waiting off the screen
            elements.push_back({o->name(), o, box, {}, false});
        }
        for (size_t i = top; i < list.size(); ++i) {
            const DrawItem& item = list[i];
            if (item.kind != DrawKind::Text || !item.source) continue;
            const SceneObject* o = &item.source->object();
            bool outline = false;
            for (const SceneObject* p = o->parent(); p && !outline; p = p->parent())
                outline = p->GetComponent<TextOutline>() != nullptr;
            if (outline) continue;
            GlRenderer::TextExtent extent;
            if (!sdl.renderer().MeasureText(item, extent)) continue;
            // One line of the same text's size, for telling a wrapped text.
            DrawItem line = item;
            line.text = "X";
            GlRenderer::TextExtent one;
            ASSERT_TRUE(sdl.renderer().MeasureText(line, one));
            const float lineHeight = one.linesMax.y - one.linesMin.y;
            Element e{o->name() + " \"" + std::string(item.text) + "\"",
                      o,
                      ScreenBox(item.frame),
                      {extent.inkMin, extent.inkMax},
                      true};
            const Box& box = e.box;
            const float lines = extent.linesMax.y - extent.linesMin.y;
            const bool wrapped =
                lines > 1.5f * lineHeight && item.text.find('\n') == std::string_view::npos;
            bool label = false;
            for (const SceneObject* p = o; p && !label; p = p->parent())
                label = p->GetComponent<Button>() != nullptr;
            if (wrapped && label)
                faults.push_back(e.name + " wraps onto " +
                                 std::to_string(static_cast<int>(lines / lineHeight + 0.5f)) +
                                 " lines in its button");
            else if (wrapped && lines > box.hi.y - box.lo.y + kGive)
                faults.push_back(e.name + " wraps past its box's height");
            if (!Within(e.ink, box))
                faults.push_back(e.name + " reaches out of its box: ink " + Describe(e.ink) +
                                 " box " + Describe(box));
            elements.push_back(e);
        }
        for (const Element& e : elements)
            table += "  " + e.name + " " + Describe(e.box) +
                     (e.text ? " ink " + Describe(e.ink) : std::string()) + "\n";
        if (bannerShown) table += "  banner " + Describe(banner) + "\n";
    }

    // Checks the screen on top against the rules above; the faults found go to `faults`.
    void Check() {
        std::vector<Element> elements;
        Box banner;
        bool bannerShown = false;
        Survey(elements, banner, bannerShown);
        const Box whole{{0, 0}, glm::vec2(size.width, size.height)};
        const Insets& in = size.insets;
        const Box safe{{in.left, in.bottom},
                       glm::vec2(size.width - in.right, size.height - in.top)};
        if (bannerShown && !Within(banner, safe))
            faults.push_back("the banner leaves the safe area " + Describe(safe) + ": " +
                             Describe(banner));
        for (size_t i = 0; i < elements.size(); ++i) {
            const Element& a = elements[i];
            if (!Within(a.box, whole))
                faults.push_back(a.name + " leaves the screen: " + Describe(a.box));
            else if (!Within(a.box, safe))
                faults.push_back(a.name + " leaves the safe area " + Describe(safe) + ": " +
                                 Describe(a.box));
            if (!a.text) {
                const glm::vec2 middle = (a.box.lo + a.box.hi) * 0.5f;
                const Button* hit = EventSystem::ButtonAt(*engine, middle);
                if (hit != a.object->GetComponent<Button>())
                    faults.push_back("a press at the middle of " + a.name + " reaches " +
                                     (hit ? hit->object().name() : std::string("nothing")));
            }
            if (bannerShown && !IsUnder(a.object, bannerObject) && Overlap(a.box, banner))
                faults.push_back(a.name + " overlaps the banner: " + Describe(a.box));
            for (size_t j = i + 1; j < elements.size(); ++j) {
                const Element& b = elements[j];
                if (!a.text && !b.text) {
                    if (Overlap(a.box, b.box))
                        faults.push_back(a.name + " overlaps " + b.name + ": " + Describe(a.box) +
                                         " " + Describe(b.box));
                    continue;
                }
                const Element& text = a.text ? a : b;
                const Element& other = a.text ? b : a;
                if (!other.text && IsUnder(text.object, other.object)) {
                    if (!Within(text.ink, other.box))
                        faults.push_back(text.name + " reaches out of its button " + other.name +
                                         ": ink " + Describe(text.ink));
                    continue;
                }
                if (Overlap(a.box, b.box))
                    faults.push_back(a.name + " overlaps " + b.name + ": " + Describe(a.box) + " " +
                                     Describe(b.box));
            }
        }
        std::printf("%s at %s: %zu buttons and texts%s\n", std::get<0>(GetParam()).name,
                    SizeName(size).c_str(), elements.size(), bannerShown ? ", the banner" : "");
    }

    void Keep() {
        const auto folder = std::filesystem::current_path() / "screenshots";
        std::filesystem::create_directories(folder);
        const std::string name =
            std::string("layout_") + std::get<0>(GetParam()).name + "_" + SizeName(size);
        // The backend lists and draws the engine it is attached to; the checks above need no
        // drawing, so it is attached only for the picture.
        sdl.Attach(*engine);
        Texture shown;
        ASSERT_TRUE(sdl.ReadScreen(shown)) << name;
        size_t lit = 0;  // a screen at rest is mostly sky, path and panels, never black
        for (size_t i = 0; i + 3 < shown.rgba.size(); i += 4)
            if (shown.rgba[i] + shown.rgba[i + 1] + shown.rgba[i + 2] > 60) ++lit;
        EXPECT_GT(lit, shown.rgba.size() / 4 / 2) << name << ": the picture is mostly black";
        EXPECT_TRUE(sdl.CapturePng((folder / (name + ".png")).string())) << name;
    }

    // ---- the ways to the screens ---------------------------------------------------------------
    void ToRun() {
        GameManager::Instance->DoPlay();
        ASSERT_TRUE(
            StepUntil([] { return GlobalData::isInGamePlay && PlatformManager::Instance->isSet; }));
        Step(60);  // the hint has come in
    }
    void ToGameOver() {
        if (!GlobalData::isInGamePlay) ToRun();
        GameManager::Instance->DoGameOver();
        ASSERT_TRUE(StepUntil([] { return static_cast<bool>(UIGameOver::Instance); }));
        Step(30);
        if (ads->fullScreenShowing()) {  // a long run's interstitial: closed as a player would
            engine->input().Push({InputEvent::Kind::Back, {}});
            Step();
        }
        ASSERT_FALSE(ads->fullScreenShowing());
        RestingPlace(Panels::kReplayButton);  // the bar has slid in
    }
    void Settle(int frames = 60) { Step(frames); }
    // The card as a promotion shows it (the loopback web API's first game), its clip not yet
    // playing.
    void ShowThumbnail() {
        CrossPromotion& promo = *CrossPromotion::Instance;
        promo.thumbnailCanvasObj->SetActive(true);
        promo.thumbnailBG->SetActive(true);
        promo.thumbnailGameName->SetText("Sky Hopper");
    }
    const std::filesystem::path& dataFolder() const { return folder; }

    Size size{};
    SdlBackend sdl;
    std::unique_ptr<DesktopAdNetwork> ads;
    std::vector<std::string> faults;
    std::string table;  // what was measured, printed when a case fails
    const SceneObject* bannerObject = nullptr;
    FolderLock otherGame;
};

TEST_P(ScreenLayout, NothingOverlapsAndEveryTextFits) {
    const ScreenCase& c = std::get<0>(GetParam());
    c.open(*this);
    ASSERT_FALSE(HasFatalFailure());
    Check();
    Keep();
    for (const std::string& f : faults) ADD_FAILURE() << f;
    if (HasFailure()) std::printf("%s", table.c_str());
}

const std::vector<ScreenCase>& Cases() {
    static const std::vector<ScreenCase> cases = {
        {"home", [](ScreenLayout&) {}},
        {"home_settings",
         [](ScreenLayout& t) {
             UIHome::Instance->Settings();
             t.Settle();
         }},
        {"run", [](ScreenLayout& t) { t.ToRun(); }},
        {"pause",
         [](ScreenLayout& t) {
             t.ToRun();
             GameManager::Instance->DoPause();
             t.Settle();
         }},
        {"gameover", [](ScreenLayout& t) { t.ToGameOver(); }},
        {"gameover_three_offers",
         [](ScreenLayout& t) {
             IStore::Give("vc", 300);  // a character can be given too
             t.ToGameOver();
             ASSERT_TRUE(UIGameOver::Instance->UICharacterGiftBox->activeSelf());
         }},
        {"gameover_like_offer",
         [](ScreenLayout& t) {
             t.ToGameOver();
             // As the rules show it when none of the other three is due.
             UIGameOver& over = *UIGameOver::Instance;
             over.UIGetCoinWithVideo->SetActive(false);
             over.UICoinBox->SetActive(false);
             over.UICharacterGiftBox->SetActive(false);
             over.UIFBLike->SetActive(true);
             t.Settle(3);
         }},
        {"gameover_new_best",
         [](ScreenLayout& t) {
             t.ToRun();
             // A long run's score, four of the widest figures, and a new best.
             ScoreManager::score = 9998;
             ScoreManager::Instance->IncreaseScore();
             t.Settle(2);
             t.ToGameOver();
         }},
        {"exit",
         [](ScreenLayout& t) {
             Navigation::Instance->OpenExitConfirmation();
             t.Settle();
         }},
        {"share_permission",
         [](ScreenLayout& t) {
             t.ToGameOver();
             BuildSettings::Set(DesktopPermission::kSettingKey, "denied");
             SocialService::Instance->Share(true);
             t.Settle();
         }},
        {"coins",
         [](ScreenLayout& t) {
             Buttons::Instance->Purchase();
             t.Settle();
         }},
        {"free_gift",
         [](ScreenLayout& t) {
             UI::Instance->ActivePanel(UI::Instance->freeGiftPrefab);
             t.Settle(90);
         }},
        {"free_gift_opened",
         [](ScreenLayout& t) {
             UI::Instance->ActivePanel(UI::Instance->freeGiftPrefab);
             t.Settle(90);
             UIFreeGift::Instance->OpenGiftBox();
             t.Settle(90);
         }},
        {"character_gift",
         [](ScreenLayout& t) {
             IStore::Give("vc", 300);
             UI::Instance->ActivePanel(UI::Instance->characterGiftPrefab);
             t.Settle(90);
         }},
        {"character_gift_opened",
         [](ScreenLayout& t) {
             IStore::Give("vc", 300);
             UI::Instance->ActivePanel(UI::Instance->characterGiftPrefab);
             t.Settle(90);
             UICharacterGift::Instance->OpenGiftBox();
             t.Settle(180);
         }},
        {"leaderboard",
         [](ScreenLayout& t) {
             UIHome::Instance->Leaderboard();
             t.Settle();
         }},
        {"achievements",
         [](ScreenLayout& t) {
             UIHome::Instance->Achievement();
             t.Settle();
         }},
        {"leaderboard_full",
         [](ScreenLayout& t) {
             // Ten scores, the best the player's own and the longest the game's counters show.
             std::vector<LeaderboardRow> rows;
             for (int i = 0; i < 10; ++i)
                 rows.push_back({i + 1, "PLAYER", 99999 - i * 9876, i == 0});
             ServiceScreens::Instance->ShowLeaderboard("PLAYER", rows);
             t.Settle();
         }},
        {"achievements_all",
         [](ScreenLayout& t) {
             std::vector<AchievementRow> rows;
             for (int i = 1; i <= 7; ++i) {
                 const std::string id = "achievement-" + std::to_string(i);
                 BuildSettings::Set("achievement_" + std::to_string(i) + "_id", id);
                 rows.push_back({id, i % 2 == 1});
             }
             ServiceScreens::Instance->ShowAchievements(rows);
             t.Settle();
         }},
        {"interstitial",
         [](ScreenLayout& t) {
             t.ToGameOver();
             ASSERT_TRUE(AdService::Instance->IsInterstitalAvailable());
             AdService::Instance->ShowInterstitialAd();
             t.Settle(10);
         }},
        {"rewarded",
         [](ScreenLayout& t) {
             t.ToGameOver();
             ASSERT_TRUE(AdService::IsVideoAvailable());
             AdService::Instance->ShowVideoAd([](bool) {});
             t.Settle(10);
         }},
        {"save_notice",
         [](ScreenLayout& t) {
             t.ShowThumbnail();  // the two share the space above the bottom bar
             // Another game holds the data folder: the settings stay in memory.
             SettingsStore& store = Context().Get<SettingsStore>();
             store.Close();
             std::string why;
             ASSERT_EQ(t.otherGame.Acquire((t.dataFolder() / "settings.lock").string(), {}, why),
                       FolderLock::Result::Held);
             store.Open((t.dataFolder() / "settings.db").string());
             store.SetInt("best_score_key", 12);
             t.Settle(3);
             ASSERT_TRUE(store.inMemoryOnly());
         }},
        {"thumbnail",
         [](ScreenLayout& t) {
             t.ShowThumbnail();
             t.Settle(3);
         }},
        {"network_problem",
         [](ScreenLayout& t) {
             PopUp& popUp = *PopUp::Instance;
             popUp.Open(
                 "", Messages::there_was_a_problem_connecting_to_network, popUp.warningImage, "",
                 Messages::ok, false, [](bool) {}, [](bool) {});
             t.Settle();
         }},
        {"purchase_problem",
         [](ScreenLayout& t) {
             IStore::Buy("char2");  // with no coins
             t.Settle();
         }},
        {"push_notice",
         [](ScreenLayout& t) {
             PushNotification::SetUserId("player-1");
             PushNotification::SendNotification("player-1", {{"en", "Your gift is ready"}}, {});
             t.Settle(3);
         }},
    };
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<ScreenLayout::ParamType>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + SizeName(std::get<1>(info.param));
}

// The reference phone, two tall ones, and those two as their screens are: a punch-hole camera
// in the status bar and a gesture bar; a notch, rounded corners and a home indicator (at three
// pixels a point).
const Size kSizes[] = {
    {720, 1280, {}, ""},
    {1080, 2340, {}, ""},
    {1170, 2532, {}, ""},
    {1080, 2340, {110, 0, 66, 0}, "punch_hole"},
    {1170, 2532, {141, 0, 102, 0}, "notch"},
};

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::ValuesIn(kSizes)),
                         CaseName);

}  // namespace
}  // namespace vx::test
