#include "scene/Panels.h"

#include <memory>
#include <string>

#include "core/Engine.h"
#include "economy/PurchaseManager.h"
#include "economy/UICharacterGift.h"
#include "economy/UIFreeGift.h"
#include "economy/UIPurchase.h"
#include "gameplay/PV.h"
#include "scene/TextOutline.h"
#include "screens/Navigation.h"
#include "screens/PopUp.h"
#include "screens/SaveNotice.h"
#include "screens/Tutorial.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"
#include "ui/Animator.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/HorizontalLayoutGroup.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UIParticleSystem.h"

using vx::Color;
using vx::Engine;
using vx::SceneObject;

namespace Panels {

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kInk{0.13f, 0.14f, 0.2f, 1};
const Color kCoral{0.96f, 0.42f, 0.38f, 1};
const Color kRuby{0.92f, 0.12f, 0.32f, 1};
const Color kGold{1, 0.76f, 0.2f, 1};
const Color kGreen{0.3f, 0.78f, 0.5f, 1};
const Color kMist{0.9f, 0.91f, 0.94f, 1};
const Color kShade{0, 0, 0, 0.18f};
const Color kNight{0.09f, 0.1f, 0.15f, 1};
const glm::vec2 kCentre{0.5f, 0.5f};

constexpr float kPressedScale = 0.92f;
// The outlines of the texts that lie on the sky and the path, in canvas units.
constexpr float kLargeOutline = 6;
constexpr float kSmallOutline = 3;
constexpr int kPopUpSortingOrder = 50;
constexpr int kOverlaySortingOrder = 100;

vx::RectTransform* Rect(SceneObject* o, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto* r = o->AddComponent<vx::RectTransform>();
    r->Place(anchor, pos, size);
    return r;
}

SceneObject* Node(Engine& e, const std::string& name, SceneObject* parent, glm::vec2 anchor,
                  glm::vec2 pos, glm::vec2 size) {
    SceneObject* o = e.Create(name, parent);
    Rect(o, anchor, pos, size);
    return o;
}

SceneObject* Group(Engine& e, const std::string& name, SceneObject* parent) {
    SceneObject* o = e.Create(name, parent);
    o->AddComponent<vx::RectTransform>()->Stretch();
    return o;
}

vx::Text* Label(Engine& e, const std::string& name, SceneObject* parent, const std::string& text,
                float fontSize, Color color, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    SceneObject* o = Node(e, name, parent, anchor, pos, size);
    auto* t = o->AddComponent<vx::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

vx::Image* Picture(Engine& e, const std::string& name, SceneObject* parent, vx::PictureId sprite,
                   Color color, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                   bool raycastTarget = false) {
    SceneObject* o = Node(e, name, parent, anchor, pos, size);
    auto* i = o->AddComponent<vx::Image>();
    i->sprite = sprite;
    i->color = color;
    i->raycastTarget = raycastTarget;
    return i;
}

vx::Image* RoundedBox(Engine& e, const std::string& name, SceneObject* parent, Color color,
                      glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, float radius,
                      bool raycastTarget) {
    vx::Image* i =
        Picture(e, name, parent, vx::PictureId::Round, color, anchor, pos, size, raycastTarget);
    i->cornerRadius = radius;
    return i;
}

// A full-screen image: a backdrop that also keeps presses from what lies under it.
vx::Image* Backdrop(Engine& e, const std::string& name, SceneObject* parent, Color color) {
    SceneObject* o = Group(e, name, parent);
    auto* i = o->AddComponent<vx::Image>();
    i->color = color;
    return i;
}

// A round button: a soft shadow, the disc and an icon; the disc takes the presses.
struct Round {
    vx::Button* button;
    vx::Image* icon;
};
Round RoundButton(Engine& e, const std::string& name, SceneObject* parent, glm::vec2 pos,
                  float diameter, vx::PictureId icon, Color face, Color iconColor,
                  float iconShare = 0.5f) {
    SceneObject* root = Node(e, name, parent, kCentre, pos, {diameter, diameter});
    Picture(e, "Shadow", root, vx::PictureId::Circle, kShade, kCentre, {0, -6},
            {diameter, diameter});
    Picture(e, "Face", root, vx::PictureId::Circle, face, kCentre, {0, 0}, {diameter, diameter},
            true);
    vx::Image* i =
        Picture(e, "Icon", root, icon, iconColor, kCentre, {0, 0}, glm::vec2(diameter * iconShare));
    auto* b = root->AddComponent<vx::Button>();
    b->pressedScale = kPressedScale;
    return {b, i};
}

// A pill with a label, for the dialog.
struct Pill {
    vx::Button* button;
    vx::Text* label;
};
Pill PillButton(Engine& e, const std::string& name, SceneObject* parent, glm::vec2 size, Color fill,
                Color labelColor) {
    SceneObject* root = Node(e, name, parent, kCentre, {0, 0}, size);
    RoundedBox(e, "Shadow", root, kShade, kCentre, {0, -6}, size, size.y / 2, false);
    RoundedBox(e, "Face", root, fill, kCentre, {0, 0}, size, size.y / 2, true);
    vx::Text* t = Label(e, "Label", root, "", 38, labelColor, kCentre, {0, 0}, size);
    auto* b = root->AddComponent<vx::Button>();
    b->pressedScale = kPressedScale;
    return {b, t};
}

// An offer of the game-over screen: a card with an icon, a reward line and a caption.
vx::Button* OfferCard(Engine& e, const std::string& name, SceneObject* parent, vx::PictureId icon,
                      Color iconColor, const std::string& reward, const std::string& caption) {
    const glm::vec2 size{196, 236};
    SceneObject* root = Node(e, name, parent, kCentre, {0, 0}, size);
    RoundedBox(e, "Shadow", root, kShade, kCentre, {0, -8}, size, 30, false);
    RoundedBox(e, "Face", root, kWhite, kCentre, {0, 0}, size, 30, true);
    Picture(e, "Badge", root, vx::PictureId::Circle,
            Color(iconColor.r, iconColor.g, iconColor.b, 0.16f), kCentre, {0, 46}, {112, 112});
    Picture(e, "Icon", root, icon, iconColor, kCentre, {0, 46}, {66, 66});
    if (!reward.empty()) {
        Picture(e, "RewardIcon", root, vx::PictureId::Ruby, kRuby, kCentre, {-34, -34}, {30, 30});
        vx::Text* t = Label(e, "Reward", root, reward, 32, kInk, kCentre, {12, -34}, {90, 40});
        t->align = vx::TextAlign::Left;
    }
    Label(e, "Caption", root, caption, 24, Color(kInk.r, kInk.g, kInk.b, 0.75f), kCentre,
          {0, reward.empty() ? -46 : -82}, {180, 34});
    auto* b = root->AddComponent<vx::Button>();
    b->pressedScale = kPressedScale;
    root->SetActive(false);  // the offer rules show the ones due
    return b;
}

std::shared_ptr<vx::AnimationClip> PulseClip() {
    auto clip = std::make_shared<vx::AnimationClip>();
    clip->loop = true;
    clip->length = 1.4f;
    const vx::AnimationCurve grow{{{0, 1}, {1.4f, 1.38f}}};
    clip->tracks.push_back({"", vx::AnimatedProperty::ScaleX, grow});
    clip->tracks.push_back({"", vx::AnimatedProperty::ScaleY, grow});
    clip->tracks.push_back({"", vx::AnimatedProperty::Alpha, {{{0, 0.5f}, {1.4f, 0}}}});
    return clip;
}

std::shared_ptr<vx::AnimationClip> ShakeClip() {
    auto clip = std::make_shared<vx::AnimationClip>();
    clip->tracks.push_back(
        {"",
         vx::AnimatedProperty::PositionX,
         {{{0, 0}, {0.05f, -16}, {0.12f, 16}, {0.19f, -12}, {0.26f, 12}, {0.33f, -6}, {0.4f, 0}}}});
    return clip;
}

// ---- the home menu ---------------------------------------------------------------------------

SceneObject* MakeHomeMenu(Engine& e) {
    SceneObject* panel = e.CreateTemplate("HomeMenu");
    panel->AddComponent<vx::RectTransform>()->Stretch();
    auto* home = panel->AddComponent<UIHome>();

    // The logo: the game's mark (a cube standing on its edge), its name and its line.
    SceneObject* logo = Node(e, "Logo", panel, {0.5f, 1}, {0, -330}, {640, 380});
    SceneObject* mark = Node(e, "Mark", logo, kCentre, {0, 118}, {128, 128});
    mark->transform().SetLocalEulerAngles({0, 0, 45});
    RoundedBox(e, "Shadow", mark, kShade, kCentre, {6, -6}, {128, 128}, 26, false);
    RoundedBox(e, "Face", mark, kWhite, kCentre, {0, 0}, {128, 128}, 26, false);
    RoundedBox(e, "Core", mark, kCoral, kCentre, {0, 0}, {58, 58}, 12, false);
    TextOutline::Add(e,
                     *Label(e, "Title", logo, "VEXLOR", 128, kWhite, kCentre, {0, -40}, {640, 150}),
                     kLargeOutline);
    TextOutline::Add(
        e,
        *Label(e, "Tagline", logo, "ONE TAP. ONE PATH.", 32, kWhite, kCentre, {0, -124}, {640, 50}),
        kSmallOutline);
    home->logoParent = logo;

    // Play, between the name and the cube; it leaves with the logo.
    SceneObject* play = Node(e, kPlayButton, logo, kCentre, {0, -310}, {196, 196});
    vx::Image* ring = Picture(e, "Ring", play, vx::PictureId::Circle, Color(1, 1, 1, 0.5f), kCentre,
                              {0, 0}, {196, 196});
    auto* pulse = ring->object().AddComponent<vx::Animator>();
    pulse->states.push_back({"Pulse", PulseClip(), ""});
    Picture(e, "Shadow", play, vx::PictureId::Circle, kShade, kCentre, {0, -8}, {196, 196});
    Picture(e, "Face", play, vx::PictureId::Circle, kCoral, kCentre, {0, 0}, {196, 196}, true);
    Picture(e, "Icon", play, vx::PictureId::Play, kWhite, kCentre, {8, 0}, {92, 92});
    auto* playButton = play->AddComponent<vx::Button>();
    playButton->pressedScale = kPressedScale;
    playButton->AddListener(home, &UIHome::Play);

    // The bottom bar: the settings button, the settings place and the coins.
    SceneObject* bar = Node(e, "BottomButtons", panel, {0.5f, 0}, {0, 100}, {720, 200});
    home->homeBottomButtons = bar;

    RoundButton(e, "SettingsButton", bar, {-250, -10}, 104, vx::PictureId::Settings, kWhite, kInk)
        .button->AddListener(home, &UIHome::Settings);
    Round coins =
        RoundButton(e, "CoinsButton", bar, {250, -10}, 104, vx::PictureId::Ruby, kWhite, kRuby);
    coins.button->AddListener(home, &UIHome::Purchase);

    SceneObject* place = Node(e, "SettingsPlace", bar, kCentre, {0, -10}, {340, 120});
    SceneObject* buttons = Group(e, "Buttons", place);
    RoundButton(e, "LeaderboardButton", buttons, {-80, 0}, 104, vx::PictureId::Trophy, kWhite,
                kGold)
        .button->AddListener(home, &UIHome::Leaderboard);
    RoundButton(e, "AchievementsButton", buttons, {80, 0}, 104, vx::PictureId::Medal, kWhite,
                kCoral)
        .button->AddListener(home, &UIHome::Achievement);
    SceneObject* more = Group(e, "SettingsMore", place);
    Round sound =
        RoundButton(e, "SoundButton", more, {-80, 0}, 104, vx::PictureId::SoundOn, kWhite, kInk);
    sound.button->AddListener(home, &UIHome::Sound);
    RoundButton(e, "RateButton", more, {80, 0}, 104, vx::PictureId::Star, kWhite, kGold)
        .button->AddListener(home, &UIHome::Rate);
    // The second group waits off to the left; the first swap brings it in from there.
    more->transform().SetLocalPosition({-600, 0, 0});
    more->SetActive(false);
    home->buttons = buttons;
    home->settingsMoreButton = more;
    home->UISound = sound.icon;

    // Shown only while the settings cannot be saved.
    auto* notice =
        Node(e, "SaveNotice", panel, {0.5f, 0}, {0, 236}, {720, 40})->AddComponent<SaveNotice>();
    notice->label = Label(e, "Text", &notice->object(), SaveNotice::kText, 24,
                          Color(1, 1, 1, 0.85f), kCentre, {0, 0}, {720, 40});
    notice->label->object().SetActive(false);
    return panel;
}

// ---- the game-over screen --------------------------------------------------------------------

void IgnorePressesAfterShowing(SceneObject& o, float seconds) {
    if (auto* b = o.GetComponent<vx::Button>()) b->ignorePressesFor = seconds;
    for (vx::Transform* c : o.transform().children())
        IgnorePressesAfterShowing(c->object(), seconds);
}

// The offers' figures come from the rules that pay them.
std::string CoinReward() {
    return "+" + std::to_string(UIGameOver::kCoinReward);
}

SceneObject* MakeGameOver(Engine& e) {
    SceneObject* panel = e.CreateTemplate("GameOverMenu");
    panel->AddComponent<vx::RectTransform>()->Stretch();
    auto* over = panel->AddComponent<UIGameOver>();

    // The offers, side by side and centred, whichever of them are shown.
    SceneObject* offers = Node(e, "Offers", panel, kCentre, {0, -40}, {720, 240});
    offers->AddComponent<vx::HorizontalLayoutGroup>()->spacing = 22;
    over->UIGetCoinWithVideo = &OfferCard(e, "VideoOffer", offers, vx::PictureId::Video, kCoral,
                                          CoinReward(), "WATCH A VIDEO")
                                    ->object();
    over->UICoinBox =
        &OfferCard(e, "GiftOffer", offers, vx::PictureId::Gift, kGreen, "", "FREE GIFT")->object();
    over->UICharacterGiftBox =
        &OfferCard(e, "CharacterOffer", offers, vx::PictureId::Character, kGold,
                   std::to_string(PurchaseManager::kCharacterPrice), "NEW CHARACTER")
             ->object();
    over->UIFBLike = &OfferCard(e, "LikeOffer", offers, vx::PictureId::Like, kCoral, CoinReward(),
                                "LIKE OUR PAGE")
                          ->object();
    over->UIGetCoinWithVideo->GetComponent<vx::Button>()->AddListener(
        over, &UIGameOver::GetCoinWithVideoWatch);
    over->UICoinBox->GetComponent<vx::Button>()->AddListener(over, &UIGameOver::OpenFreeGiftPanel);
    over->UICharacterGiftBox->GetComponent<vx::Button>()->AddListener(
        over, &UIGameOver::OpenCharacterGiftPanel);
    over->UIFBLike->GetComponent<vx::Button>()->AddListener(over, &UIGameOver::FBLike);

    // The coin burst: rubies thrown up from the offers.
    SceneObject* burst = Node(e, "CoinBurst", panel, kCentre, {0, -40}, {10, 10});
    auto* particles = burst->AddComponent<vx::UIParticleSystem>();
    for (int i = 0; i < 18; ++i) {
        vx::Image* coin = Picture(e, "Coin" + std::to_string(i), burst, vx::PictureId::Ruby, kRuby,
                                  kCentre, {0, 0}, glm::vec2(34 + (i % 3) * 8));
        coin->object().SetActive(false);
        particles->particles.emplace_back(coin);
    }
    over->coinParticle = particles;

    // The bottom bar slides in from below.
    SceneObject* bar = Node(e, "BottomButtons", panel, {0.5f, 0}, {0, 170}, {720, 300});
    bar->transform().SetLocalPosition(PV::v_0_m450_0);
    over->UIGameOverBottomButtons = bar;
    RoundButton(e, "RateButton", bar, {-282, -10}, 92, vx::PictureId::Star, kWhite, kGold)
        .button->AddListener(over, &UIGameOver::Rate);
    RoundButton(e, kHomeButton, bar, {-158, 0}, 112, vx::PictureId::Home, kWhite, kInk)
        .button->AddListener(over, &UIGameOver::Home);
    RoundButton(e, kReplayButton, bar, {0, 14}, 184, vx::PictureId::Replay, kCoral, kWhite)
        .button->AddListener(over, &UIGameOver::Replay);
    RoundButton(e, "ShareButton", bar, {158, 0}, 112, vx::PictureId::Share, kWhite, kInk)
        .button->AddListener(over, &UIGameOver::Share);
    RoundButton(e, "CoinsButton", bar, {282, -10}, 92, vx::PictureId::Ruby, kWhite, kRuby)
        .button->AddListener(over, &UIGameOver::Purchase);
    IgnorePressesAfterShowing(*panel, kGameOverPressDelay);
    return panel;
}

// ---- the coins screen and the two gift panels ------------------------------------------------

// A page over the whole screen: dark backdrop, title, a picture in a ring, a line of text and the
// back button in the top-left corner.
struct Page {
    SceneObject* root;
    vx::Button* back;
};
Page MakePage(Engine& e, const std::string& name, const std::string& title, vx::PictureId icon,
              Color iconColor, const std::string& line) {
    SceneObject* root = e.CreateTemplate(name);
    root->AddComponent<vx::RectTransform>()->Stretch();
    // Opaque: nothing of the run, its score included, shows through a page.
    Backdrop(e, "Backdrop", root, kNight);
    Label(e, "Title", root, title, 64, kWhite, {0.5f, 1}, {0, -150}, {640, 90});
    Picture(e, "Glow", root, vx::PictureId::Circle,
            Color(iconColor.r, iconColor.g, iconColor.b, 0.18f), kCentre, {0, 40}, {330, 330});
    Picture(e, "Disc", root, vx::PictureId::Circle, kWhite, kCentre, {0, 40}, {240, 240});
    Picture(e, "Icon", root, icon, iconColor, kCentre, {0, 40}, {140, 140});
    Label(e, "Line", root, line, 34, Color(1, 1, 1, 0.8f), kCentre, {0, -170}, {600, 60});
    Round back = RoundButton(e, "BackButton", root, {0, 0}, 96, vx::PictureId::Back, kWhite, kInk);
    back.button->object().GetComponent<vx::RectTransform>()->Place({0, 1}, {84, -84}, {96, 96});
    return {root, back.button};
}

// The coins screen: the balance under the title, the characters' carousel across the middle of
// the screen (built under the page's own canvas each time it opens), a stage under the chosen
// character and a line that tells how to choose.
SceneObject* MakePurchasePage(Engine& e) {
    SceneObject* root = e.CreateTemplate("PurchasePage");
    root->AddComponent<vx::RectTransform>()->Stretch();
    auto* screen = root->AddComponent<UIPurchase>();
    screen->canvas = root->AddComponent<vx::Canvas>();
    Backdrop(e, "Backdrop", root, kNight);
    Label(e, "Title", root, "CHARACTERS", 56, kWhite, {0.5f, 1}, {0, -160}, {440, 80});
    // The stage: a soft light the chosen character stands in.
    Picture(e, "Stage", root, vx::PictureId::Circle, Color(kGold.r, kGold.g, kGold.b, 0.16f),
            kCentre, {0, 0}, {330, 330});
    Picture(e, "StageCore", root, vx::PictureId::Circle, Color(1, 1, 1, 0.07f), kCentre, {0, 0},
            {240, 240});
    Label(e, "Line", root, "SWIPE TO BROWSE, TAP TO CHOOSE", 30, Color(1, 1, 1, 0.7f), kCentre,
          {0, -300}, {640, 50});
    Label(e, "Price", root, std::to_string(PurchaseManager::kCharacterPrice) + " EACH", 30,
          Color(kGold.r, kGold.g, kGold.b, 0.9f), kCentre, {0, -350}, {640, 50});
    Round back = RoundButton(e, "BackButton", root, {0, 0}, 96, vx::PictureId::Back, kWhite, kInk);
    back.button->object().GetComponent<vx::RectTransform>()->Place({0, 1}, {84, -84}, {96, 96});
    back.button->AddListener(screen, &UIPurchase::Back);

    SceneObject* balance = Node(e, "Balance", root, {0.5f, 1}, {0, -262}, {250, 84});
    RoundedBox(e, "Face", balance, Color(1, 1, 1, 0.12f), kCentre, {0, 0}, {250, 84}, 42, false);
    Picture(e, "Icon", balance, vx::PictureId::Ruby, kRuby, kCentre, {-78, 0}, {50, 50});
    vx::Text* currency = Label(e, "Value", balance, "0", 48, kWhite, kCentre, {26, 0}, {150, 70});
    currency->align = vx::TextAlign::Left;
    screen->currency = currency;
    auto* shake = balance->AddComponent<vx::Animator>();
    shake->states.push_back({"Idle", nullptr, ""});
    shake->states.push_back({"NotEnoughVC", ShakeClip(), "Idle"});
    screen->notEnoughVCAnim = shake;
    return root;
}

SceneObject* MakeFreeGift(Engine& e) {
    Page page =
        MakePage(e, "FreeGift", "FREE GIFT", vx::PictureId::Gift, kGreen, "A PRESENT FOR YOU");
    page.back->AddListener(page.root->AddComponent<UIFreeGift>(), &UIFreeGift::Back);
    return page.root;
}

SceneObject* MakeCharacterGift(Engine& e) {
    Page page = MakePage(e, "CharacterGift", "NEW CHARACTER", vx::PictureId::Character, kGold,
                         "A NEW CUBE TO RUN");
    page.back->AddListener(page.root->AddComponent<UICharacterGift>(), &UICharacterGift::Back);
    return page.root;
}

}  // namespace

Templates MakeTemplates(Engine& e) {
    Templates t;
    t.homeMenu = MakeHomeMenu(e);
    t.gameOver = MakeGameOver(e);
    t.freeGift = MakeFreeGift(e);
    t.characterGift = MakeCharacterGift(e);
    t.purchasePage = MakePurchasePage(e);
    return t;
}

SceneUI MakeSceneUI(Engine& e, const Templates& templates) {
    SceneUI ui;
    SceneObject* canvas = e.Create("Canvas");
    ui.canvas = canvas->AddComponent<vx::Canvas>();
    canvas->AddComponent<vx::RectTransform>()->Stretch();

    // The scene's own home menu; the flow controller shows it, or keeps it hidden on a replay.
    SceneObject* home = e.Copy(*templates.homeMenu, canvas);
    home->SetActive(false);
    ui.homeMenu = home;

    SceneObject* overlay = Group(e, "GamePlayMenu", canvas);
    SceneObject* scoreParent = Group(e, "Score", overlay);
    ui.score =
        Label(e, "ScoreText", scoreParent, "0", 150, kWhite, {0.5f, 1}, {0, -150}, {400, 180});
    ui.bestScore =
        Label(e, "BestScore", scoreParent, "BEST 0", 44, kWhite, {0.5f, 1}, {0, -262}, {500, 64});
    ui.bestScore->object().SetActive(false);
    TextOutline::Add(e, *ui.score, kLargeOutline);
    TextOutline::Add(e, *ui.bestScore, kSmallOutline);
    SceneObject* rubyParent = Group(e, "Coins", overlay);
    RoundedBox(e, "Pill", rubyParent, Color(0, 0, 0, 0.16f), {1, 1}, {-122, -64}, {212, 76}, 38,
               false);
    Picture(e, "CoinIcon", rubyParent, vx::PictureId::Ruby, kRuby, {1, 1}, {-60, -64}, {50, 50});
    ui.coins = Label(e, "CoinText", rubyParent, "0", 46, kWhite, {1, 1}, {-166, -64}, {150, 64});
    ui.coins->align = vx::TextAlign::Right;
    TextOutline::Add(e, *ui.coins, kSmallOutline);
    overlay->SetActive(false);
    ui.gamePlay = overlay;
    ui.scoreParent = scoreParent;
    ui.rubyParent = rubyParent;

    SceneObject* hint = Group(e, "Tutorial", canvas);
    auto* tutorial = hint->AddComponent<Tutorial>();
    tutorial->texts.emplace_back(Label(e, "HintTap", hint, "TAP AS THE PATH TURNS", 40, kWhite,
                                       {0.5f, 0.5f}, {0, 0}, {640, 60}));
    tutorial->texts.emplace_back(Label(e, "HintStay", hint, "STAY ON THE PATH", 30, kWhite,
                                       {0.5f, 0.46f}, {0, 0}, {640, 50}));
    for (const auto& text : tutorial->texts) TextOutline::Add(e, *text, kSmallOutline);
    tutorial->images.emplace_back(Picture(e, "HintHand", hint, vx::PictureId::Hand, kWhite,
                                          {0.5f, 0.59f}, {0, 0}, {120, 120}));
    hint->SetActive(false);
    ui.tutorial = tutorial;
    return ui;
}

void MakePopUp(Engine& e) {
    SceneObject* root = e.Create("PopUp");
    auto* popUp = root->AddComponent<PopUp>();
    SceneObject* canvasObj = e.Create("PopUpCanvas", root);
    auto* canvas = canvasObj->AddComponent<vx::Canvas>();
    canvas->sortingOrder = kPopUpSortingOrder;
    canvasObj->AddComponent<vx::RectTransform>()->Stretch();
    popUp->canvas = canvas;
    popUp->panel = Backdrop(e, "Backdrop", canvasObj, Color(0, 0, 0, 0));

    const glm::vec2 size{600, 560};
    SceneObject* box = Node(e, "Box", canvasObj, kCentre, {0, 0}, size);
    box->transform().SetLocalScale({1, 1, 0});
    RoundedBox(e, "Shadow", box, Color(0, 0, 0, 0.25f), kCentre, {0, -12}, size, 40, false);
    RoundedBox(e, "Face", box, kWhite, kCentre, {0, 0}, size, 40, true);
    popUp->popUpBox = box;

    // The four pictures share the badge that sits on the box's top edge.
    auto badge = [&](const std::string& name, vx::PictureId icon, Color color) {
        SceneObject* o = Node(e, name, box, kCentre, {0, size.y / 2 - 6}, {150, 150});
        Picture(e, "Ring", o, vx::PictureId::Circle, kWhite, kCentre, {0, 0}, {150, 150});
        Picture(e, "Disc", o, vx::PictureId::Circle, color, kCentre, {0, 0}, {124, 124});
        Picture(e, "Icon", o, icon, kWhite, kCentre, {0, 0}, {70, 70});
        o->SetActive(false);
        return o;
    };
    popUp->rateImage = badge("RateImage", vx::PictureId::Star, kGold);
    popUp->successImage = badge("SuccessImage", vx::PictureId::Check, kGreen);
    popUp->warningImage = badge("WarningImage", vx::PictureId::Warning, kCoral);
    popUp->rubyImage = badge("RubyImage", vx::PictureId::Ruby, kRuby);

    popUp->details = Label(e, "Details", box, "", 40, kInk, kCentre, {0, 40}, {520, 220});

    SceneObject* row = Node(e, "ButtonRow", box, kCentre, {0, -176}, {540, 100});
    row->AddComponent<vx::HorizontalLayoutGroup>()->spacing = 28;
    Pill cancel = PillButton(e, kCancelButton, row, {236, 96}, kMist, kInk);
    Pill submit = PillButton(e, kSubmitButton, row, {236, 96}, kCoral, kWhite);
    cancel.button->AddListener(popUp, &PopUp::Cancel);
    submit.button->AddListener(popUp, &PopUp::Submit);
    popUp->cancel = &cancel.button->object();
    popUp->submit = &submit.button->object();
    popUp->cancelTextValue = cancel.label;
    popUp->submitTextValue = submit.label;
}

void MakeNavigation(Engine& e) {
    if (Navigation::Instance) return;
    SceneObject* root = e.Create("Navigation");
    e.KeepAcrossLoads(root);
    auto* nav = root->AddComponent<Navigation>();
    SceneObject* canvasObj = e.Create("LoadingCanvas", root);
    auto* canvas = canvasObj->AddComponent<vx::Canvas>();
    canvas->sortingOrder = kOverlaySortingOrder;
    canvasObj->AddComponent<vx::RectTransform>()->Stretch();
    nav->canvas = canvas;
    nav->panel = Backdrop(e, "Overlay", canvasObj, Color(kNight.r, kNight.g, kNight.b, 0));
    canvasObj->SetActive(false);
}

}  // namespace Panels
