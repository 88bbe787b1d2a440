#include "scene/Panels.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "economy/PurchaseManager.h"
#include "economy/UICharacterGift.h"
#include "economy/UIFreeGift.h"
#include "economy/UIPurchase.h"
#include "foundation/CoinCount.h"
#include "gameplay/PV.h"
#include "gameplay/YRotation.h"
#include "scene/Characters.h"
#include "scene/TextOutline.h"
#include "scene/UiParts.h"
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

using namespace UiParts;  // the shared palette, Node, Label and Picture

const Color kCoral{0.96f, 0.42f, 0.38f, 1};
const Color kRuby{0.92f, 0.12f, 0.32f, 1};
const Color kMist{0.9f, 0.91f, 0.94f, 1};
const Color kShade{0, 0, 0, 0.18f};

constexpr float kPressedScale = 0.92f;
// The outlines of the texts that lie on the sky and the path, in canvas units.
constexpr float kLargeOutline = 6;
constexpr float kSmallOutline = 3;
constexpr int kPopUpSortingOrder = 50;
constexpr int kOverlaySortingOrder = 100;

// A count of coins as every counter writes it.
std::string Coins(int count) {
    CoinCount::Buffer buffer;
    return std::string(CoinCount::Format(count, buffer));
}

SceneObject* Group(Engine& e, const std::string& name, SceneObject* parent) {
    SceneObject* o = e.Create(name, parent);
    o->AddComponent<vx::RectTransform>()->Stretch();
    return o;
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
    vx::Text* t = Label(e, "Label", root, "", 28, labelColor, kCentre, {0, 0}, size);
    auto* b = root->AddComponent<vx::Button>();
    b->pressedScale = kPressedScale;
    return {b, t};
}

// An offer of the game-over screen: a card with an icon, a reward line and a caption.
vx::Button* OfferCard(Engine& e, const std::string& name, SceneObject* parent, vx::PictureId icon,
                      Color iconColor, const std::string& reward, const std::string& caption) {
    const glm::vec2 size{212, 236};
    SceneObject* root = Node(e, name, parent, kCentre, {0, 0}, size);
    RoundedBox(e, "Shadow", root, kShade, kCentre, {0, -8}, size, 30, false);
    RoundedBox(e, "Face", root, kWhite, kCentre, {0, 0}, size, 30, true);
    Picture(e, "Badge", root, vx::PictureId::Circle,
            Color(iconColor.r, iconColor.g, iconColor.b, 0.16f), kCentre, {0, 46}, {112, 112});
    Picture(e, "Icon", root, icon, iconColor, kCentre, {0, 46}, {66, 66});
    if (!reward.empty()) {
        // Left of the amount, clear of its first figure.
        Picture(e, "RewardIcon", root, vx::PictureId::Ruby, kRuby, kCentre, {-52, -34}, {30, 30});
        vx::Text* t =
            Display(Label(e, "Reward", root, reward, 32, kInk, kCentre, {12, -34}, {90, 40}));
        t->align = vx::TextAlign::Left;
    }
    Label(e, "Caption", root, caption, 19, Color(kInk.r, kInk.g, kInk.b, 0.75f), kCentre,
          {0, reward.empty() ? -46 : -82}, {204, 34});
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
    TextOutline::Add(
        e, *Display(Label(e, "Title", logo, "VEXLOR", 128, kWhite, kCentre, {0, -40}, {640, 116})),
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

    // The bottom bar: the settings button, the settings place and the coins; above the banner
    // ad's strip (100 units at the bottom).
    SceneObject* bar = Node(e, "BottomButtons", panel, {0.5f, 0}, {0, 190}, {720, 200});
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

    // Shown only while the settings cannot be saved: a line on a dark plate of its own, whatever
    // the sky and the path behind it, between the bottom bar and the thumbnail's card.
    const glm::vec2 plateSize{648, 44};
    auto* notice =
        Node(e, "SaveNotice", panel, {0.5f, 0}, {0, 262}, plateSize)->AddComponent<SaveNotice>();
    vx::Image* plate =
        RoundedBox(e, "Plate", &notice->object(), Color(kInk.r, kInk.g, kInk.b, 0.9f), kCentre,
                   {0, 0}, plateSize, plateSize.y / 2, false);
    notice->plate = &plate->object();
    notice->label = Label(e, "Text", &plate->object(), SaveNotice::kText, 24, kWhite, kCentre,
                          {0, 0}, {plateSize.x - 28, 40});
    plate->object().SetActive(false);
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
    return "+" + Coins(UIGameOver::kCoinReward);
}

SceneObject* MakeGameOver(Engine& e) {
    SceneObject* panel = e.CreateTemplate("GameOverMenu");
    panel->AddComponent<vx::RectTransform>()->Stretch();
    auto* over = panel->AddComponent<UIGameOver>();

    // The offers, side by side and centred, whichever of them are shown.
    SceneObject* offers = Node(e, "Offers", panel, kCentre, {0, -40}, {720, 240});
    offers->AddComponent<vx::HorizontalLayoutGroup>()->spacing = 18;
    over->UIGetCoinWithVideo = &OfferCard(e, "VideoOffer", offers, vx::PictureId::Video, kCoral,
                                          CoinReward(), "WATCH A VIDEO")
                                    ->object();
    over->UICoinBox =
        &OfferCard(e, "GiftOffer", offers, vx::PictureId::Gift, kGreen, "", "FREE GIFT")->object();
    over->UICharacterGiftBox =
        &OfferCard(e, "CharacterOffer", offers, vx::PictureId::Character, kGold,
                   Coins(PurchaseManager::kCharacterPrice), "NEW CHARACTER")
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

    // The bottom bar slides in from below and rests clear of the banner ad's strip (100 units at
    // the bottom), the large Replay button's shadow included.
    SceneObject* bar = Node(e, "BottomButtons", panel, {0.5f, 0}, {0, 200}, {720, 300});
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

// ---- the coins screen ---------------------------------------------------------------------------

// The coins screen: the balance under the title, the characters' carousel across the middle of
// the screen (built under the page's own canvas each time it opens), a stage under the chosen
// character and a line that tells how to choose.
SceneObject* MakePurchasePage(Engine& e) {
    SceneObject* root = e.CreateTemplate("PurchasePage");
    root->AddComponent<vx::RectTransform>()->Stretch();
    auto* screen = root->AddComponent<UIPurchase>();
    screen->canvas = root->AddComponent<vx::Canvas>();
    Backdrop(e, "Backdrop", root, kNight);
    Display(Label(e, "Title", root, "CHARACTERS", 56, kWhite, {0.5f, 1}, {0, -160}, {440, 80}));
    // The stage: a soft light the chosen character stands in.
    Picture(e, "Stage", root, vx::PictureId::Circle, Color(kGold.r, kGold.g, kGold.b, 0.16f),
            kCentre, {0, 0}, {330, 330});
    Picture(e, "StageCore", root, vx::PictureId::Circle, Color(1, 1, 1, 0.07f), kCentre, {0, 0},
            {240, 240});
    Label(e, "Line", root, "SWIPE TO BROWSE, TAP TO CHOOSE", 30, Color(1, 1, 1, 0.7f), kCentre,
          {0, -300}, {640, 50});
    Label(e, "Price", root, Coins(PurchaseManager::kCharacterPrice) + " EACH", 30,
          Color(kGold.r, kGold.g, kGold.b, 0.9f), kCentre, {0, -350}, {640, 50});
    Round back = RoundButton(e, "BackButton", root, {0, 0}, 96, vx::PictureId::Back, kWhite, kInk);
    back.button->object().GetComponent<vx::RectTransform>()->Place({0, 1}, {84, -84}, {96, 96});
    back.button->AddListener(screen, &UIPurchase::Back);

    // The balance, centred in its pill whatever its length; the ruby sits on the pill's left
    // end, clear of the widest count ("9.99M").
    const glm::vec2 pill{240, 84};
    SceneObject* balance = Node(e, "Balance", root, {0.5f, 1}, {0, -262}, pill);
    RoundedBox(e, "Face", balance, Color(1, 1, 1, 0.12f), kCentre, {0, 0}, pill, pill.y / 2, false);
    Picture(e, "Icon", balance, vx::PictureId::Ruby, kRuby, kCentre, {-pill.x / 2, 0}, {64, 64});
    screen->currency = Display(
        Label(e, "Value", balance, "0", 46, kWhite, kCentre, {0, 0}, {pill.x - 2 * 36, 70}));
    auto* shake = balance->AddComponent<vx::Animator>();
    shake->states.push_back({"Idle", nullptr, ""});
    shake->states.push_back({"NotEnoughVC", ShakeClip(), "Idle"});
    screen->notEnoughVCAnim = shake;
    return root;
}

// ---- the two gift panels ----------------------------------------------------------------------

Color Darker(Color c, float share) {
    return Color(c.r * share, c.g * share, c.b * share, c.a);
}

// The top-left back button of a full-screen page.
vx::Button* PageBackButton(Engine& e, SceneObject* root) {
    Round back = RoundButton(e, "BackButton", root, {0, 0}, 96, vx::PictureId::Back, kWhite, kInk);
    back.button->object().GetComponent<vx::RectTransform>()->Place({0, 1}, {84, -84}, {96, 96});
    return back.button;
}

// The gift panels' page: the dark backdrop, a soft light where the gift stands, the title and
// a line under it.
SceneObject* GiftPage(Engine& e, const std::string& name, const std::string& title,
                      const std::string& line, Color light) {
    SceneObject* root = e.CreateTemplate(name);
    root->AddComponent<vx::RectTransform>()->Stretch();
    // Opaque: nothing of the run, its score included, shows through.
    Backdrop(e, "Backdrop", root, kNight);
    Picture(e, "Light", root, vx::PictureId::Circle, Color(light.r, light.g, light.b, 0.1f),
            kCentre, {0, 20}, {700, 700});
    Picture(e, "LightCore", root, vx::PictureId::Circle, Color(light.r, light.g, light.b, 0.1f),
            kCentre, {0, 20}, {460, 460});
    // Below the back button, so the two never touch.
    Display(Label(e, "Title", root, title, 60, kWhite, {0.5f, 1}, {0, -200}, {640, 90}));
    Label(e, "Line", root, line, 32, Color(1, 1, 1, 0.7f), {0.5f, 1}, {0, -274}, {640, 50});
    return root;
}

// The box's opening, 1 s long: it shakes, squashes, springs up and its lid pops off in a flash
// of light. Paths are from the object that holds the box's pictures.
std::shared_ptr<vx::AnimationClip> OpenClip(float size) {
    auto clip = std::make_shared<vx::AnimationClip>();
    clip->length = 1;
    clip->tracks.push_back({"Art",
                            vx::AnimatedProperty::PositionX,
                            {{{0, 0},
                              {0.05f, -14},
                              {0.1f, 14},
                              {0.15f, -14},
                              {0.2f, 14},
                              {0.25f, -12},
                              {0.3f, 12},
                              {0.35f, -8},
                              {0.4f, 8},
                              {0.45f, 0}}}});
    clip->tracks.push_back({"Art",
                            vx::AnimatedProperty::ScaleY,
                            {{{0.45f, 1}, {0.56f, 0.8f}, {0.64f, 1.12f}, {0.74f, 1}}}});
    clip->tracks.push_back({"Art",
                            vx::AnimatedProperty::ScaleX,
                            {{{0.45f, 1}, {0.56f, 1.12f}, {0.64f, 0.94f}, {0.74f, 1}}}});
    clip->tracks.push_back(
        {"Art/Lid", vx::AnimatedProperty::PositionY, {{{0.58f, 0}, {0.82f, size * 0.7f}}}});
    for (const char* part : {"Face", "Band", "BowLeft", "BowRight", "Knot"})
        clip->tracks.push_back({std::string("Art/Lid/") + part,
                                vx::AnimatedProperty::Alpha,
                                {{{0.72f, 1}, {0.95f, 0}}}});
    // The light grows out of the box: a wide soft halo round a brighter core.
    const vx::AnimationCurve grow{{{0.56f, 0.3f}, {0.9f, 1.3f}}};
    for (const auto& [part, alpha] : {std::pair{"Flash", 0.28f}, std::pair{"FlashCore", 0.5f}}) {
        clip->tracks.push_back({part, vx::AnimatedProperty::ScaleX, grow});
        clip->tracks.push_back({part, vx::AnimatedProperty::ScaleY, grow});
        clip->tracks.push_back(
            {part, vx::AnimatedProperty::Alpha, {{{0.56f, 0}, {0.72f, alpha}, {1, alpha * 0.8f}}}});
    }
    return clip;
}

// A little hop every couple of seconds, asking to be tapped.
std::shared_ptr<vx::AnimationClip> WiggleClip() {
    auto clip = std::make_shared<vx::AnimationClip>();
    clip->loop = true;
    clip->length = 2;
    clip->tracks.push_back(
        {"Art",
         vx::AnimatedProperty::ScaleY,
         {{{0, 1}, {1.3f, 1}, {1.42f, 0.9f}, {1.56f, 1.08f}, {1.7f, 0.97f}, {1.8f, 1}}}});
    clip->tracks.push_back(
        {"Art",
         vx::AnimatedProperty::ScaleX,
         {{{0, 1}, {1.3f, 1}, {1.42f, 1.07f}, {1.56f, 0.95f}, {1.7f, 1.02f}, {1.8f, 1}}}});
    return clip;
}

// A gift box of `size` canvas units, drawn under `parent` from rounded boxes: a flash of light
// behind it (hidden until it opens), its shadow, the body with a ribbon and the lid with its band
// and bow. The animator on `parent` plays the opening on "triggerToOpen".
vx::Animator* GiftBoxArt(Engine& e, SceneObject* parent, float size, Color body, Color ribbon,
                         bool wiggle) {
    const float s = size;
    Picture(e, "Flash", parent, vx::PictureId::Circle, Color(1, 0.92f, 0.6f, 0), kCentre,
            {0, s * 0.15f}, glm::vec2(s * 1.8f));
    Picture(e, "FlashCore", parent, vx::PictureId::Circle, Color(1, 0.96f, 0.8f, 0), kCentre,
            {0, s * 0.15f}, glm::vec2(s * 1.1f));
    Picture(e, "Shadow", parent, vx::PictureId::Circle, Color(0, 0, 0, 0.3f), kCentre,
            {0, -s * 0.5f}, {s * 1.05f, s * 0.2f});
    SceneObject* art = Group(e, "Art", parent);
    art->GetComponent<vx::RectTransform>()->pivot = {0.5f, 0};  // it squashes on the ground

    SceneObject* bodyNode = Node(e, "Body", art, kCentre, {0, -s * 0.19f}, {s * 0.86f, s * 0.62f});
    RoundedBox(e, "Face", bodyNode, body, kCentre, {0, 0}, {s * 0.86f, s * 0.62f}, s * 0.06f,
               false);
    RoundedBox(e, "Side", bodyNode, Darker(body, 0.82f), kCentre, {s * 0.28f, 0},
               {s * 0.3f, s * 0.62f}, s * 0.06f, false);
    Picture(e, "Under", bodyNode, vx::PictureId::None, Darker(body, 0.7f), kCentre, {0, s * 0.27f},
            {s * 0.86f, s * 0.08f});
    Picture(e, "Ribbon", bodyNode, vx::PictureId::None, ribbon, kCentre, {0, 0},
            {s * 0.16f, s * 0.62f});

    SceneObject* lid = Node(e, "Lid", art, kCentre, {0, s * 0.18f}, {s, s * 0.2f});
    Picture(e, "BowLeft", lid, vx::PictureId::Circle, ribbon, kCentre, {-s * 0.12f, s * 0.17f},
            {s * 0.26f, s * 0.2f});
    Picture(e, "BowRight", lid, vx::PictureId::Circle, ribbon, kCentre, {s * 0.12f, s * 0.17f},
            {s * 0.26f, s * 0.2f});
    RoundedBox(e, "Face", lid, Darker(body, 0.9f), kCentre, {0, 0}, {s, s * 0.2f}, s * 0.05f,
               false);
    Picture(e, "Band", lid, vx::PictureId::None, ribbon, kCentre, {0, 0}, {s * 0.17f, s * 0.2f});
    Picture(e, "Knot", lid, vx::PictureId::Circle, Darker(ribbon, 0.85f), kCentre, {0, s * 0.12f},
            glm::vec2(s * 0.11f));

    auto* animator = parent->AddComponent<vx::Animator>();
    animator->states.push_back({"Idle", wiggle ? WiggleClip() : nullptr, ""});
    animator->states.push_back({"Open", OpenClip(s), ""});
    animator->transitions.push_back({"", "triggerToOpen", "Open"});
    return animator;
}

// A burst of `count` pictures, hidden until it plays.
vx::UIParticleSystem* Burst(Engine& e, SceneObject* parent, glm::vec2 at, int count,
                            vx::PictureId picture, const std::vector<Color>& colors, float size) {
    SceneObject* burst = Node(e, "Burst", parent, kCentre, at, {10, 10});
    auto* particles = burst->AddComponent<vx::UIParticleSystem>();
    for (int i = 0; i < count; ++i) {
        vx::Image* p = Picture(e, "Piece" + std::to_string(i), burst, picture,
                               colors[static_cast<size_t>(i) % colors.size()], kCentre, {0, 0},
                               glm::vec2(size + static_cast<float>(i % 3) * size * 0.25f));
        p->object().SetActive(false);
        particles->particles.emplace_back(p);
    }
    return particles;
}

// The hand that points at what to tap, nodding towards it.
std::shared_ptr<vx::AnimationClip> NodClip() {
    auto clip = std::make_shared<vx::AnimationClip>();
    clip->loop = true;
    clip->length = 1;
    clip->tracks.push_back({"", vx::AnimatedProperty::PositionY, {{{0, 0}, {0.5f, 22}, {1, 0}}}});
    return clip;
}

SceneObject* MakeFreeGift(Engine& e) {
    SceneObject* root = GiftPage(e, "FreeGift", "FREE GIFT", "A PRESENT FOR YOU", kGreen);
    auto* gift = root->AddComponent<UIFreeGift>();

    // The holder stands on the ground line; the box drops in with it and squashes there.
    SceneObject* holder = e.Create("GiftBoxHolder", root);
    auto* holderRect = holder->AddComponent<vx::RectTransform>();
    holderRect->pivot = {0.5f, 0};
    holderRect->Place(kCentre, {0, -170}, {300, 300});
    SceneObject* box = Node(e, "GiftBox", holder, kCentre, {0, 0}, {280, 280});
    auto* tapArea = box->AddComponent<vx::Image>();
    tapArea->color = Color(1, 1, 1, 0);
    tapArea->raycastTarget = true;
    auto* open = box->AddComponent<vx::Button>();
    open->pressedScale = kPressedScale;
    open->AddListener(gift, &UIFreeGift::OpenGiftBox);
    gift->UIGiftBoxAnimator = GiftBoxArt(e, box, 280, kGreen, kGold, true);
    gift->UIGiftBox = box;
    gift->UIGiftBoxHolder = holder;

    // What was won: the amount, large, on a ruby.
    vx::Text* value =
        Display(Label(e, "GiftValue", root, "20", 210, kGold, kCentre, {50, 20}, {400, 240}));
    Picture(e, "Ruby", &value->object(), vx::PictureId::Ruby, kRuby, kCentre, {-210, 0},
            {120, 120});
    Label(e, "Caption", &value->object(), "COINS FOR YOU", 40, Color(1, 1, 1, 0.85f), kCentre,
          {-50, -170}, {500, 60});
    value->object().SetActive(false);
    gift->UIGiftValue = value;
    gift->coinParticleSystem =
        Burst(e, root, {0, -30}, 24, vx::PictureId::Ruby, {kRuby, Color(1, 0.3f, 0.45f, 1)}, 36);

    SceneObject* hint = Node(e, "Tutorial", root, kCentre, {0, -330}, {640, 200});
    Label(e, "Text", hint, "TAP THE BOX TO OPEN IT", 36, kWhite, kCentre, {0, -40}, {640, 60});
    vx::Image* hand =
        Picture(e, "Hand", hint, vx::PictureId::Hand, kWhite, kCentre, {150, 70}, {110, 110});
    auto* nod = hand->object().AddComponent<vx::Animator>();
    nod->states.push_back({"Nod", NodClip(), ""});
    gift->tutorial = hint;

    vx::Button* back = PageBackButton(e, root);
    back->AddListener(gift, &UIFreeGift::Back);
    gift->backButton = &back->object();
    return root;
}

// The carrier: a little delivery truck facing left, its bed under the box it carries.
SceneObject* MakeCar(Engine& e, SceneObject* parent) {
    SceneObject* car = Node(e, "Car", parent, kCentre, {0, 0}, {560, 320});
    Picture(e, "Shadow", car, vx::PictureId::Circle, Color(0, 0, 0, 0.3f), kCentre, {-20, -208},
            {600, 40});
    RoundedBox(e, "Bed", car, kMist, kCentre, {40, -126}, {420, 44}, 14, false);
    RoundedBox(e, "BedEdge", car, Darker(kMist, 0.78f), kCentre, {40, -142}, {420, 12}, 6, false);
    RoundedBox(e, "Cab", car, kCoral, kCentre, {-236, -62}, {150, 172}, 26, false);
    RoundedBox(e, "Window", car, Color(0.72f, 0.88f, 1, 1), kCentre, {-252, -20}, {96, 64}, 14,
               false);
    RoundedBox(e, "Door", car, Darker(kCoral, 0.86f), kCentre, {-226, -100}, {70, 6}, 3, false);
    RoundedBox(e, "Bumper", car, kInk, kCentre, {-296, -140}, {44, 20}, 8, false);
    Picture(e, "Light", car, vx::PictureId::Circle, kGold, kCentre, {-304, -104}, {22, 22});
    for (float x : {-196.0f, 164.0f}) {
        const std::string side = x < 0 ? "Front" : "Back";
        Picture(e, side + "Wheel", car, vx::PictureId::Circle, kInk, kCentre, {x, -166}, {84, 84});
        Picture(e, side + "Hub", car, vx::PictureId::Circle, kMist, kCentre, {x, -166}, {34, 34});
    }
    return car;
}

SceneObject* MakeCharacterGift(Engine& e) {
    SceneObject* root =
        GiftPage(e, "CharacterGift", "NEW CHARACTER", "A SURPRISE IN EVERY BOX", kGold);
    auto* gift = root->AddComponent<UICharacterGift>();

    // The showcase, for the character won: a stage of light and the mesh, tipped towards the
    // viewer and spinning.
    SceneObject* showcase = Node(e, "CharacterShowCase", root, kCentre, {0, 20}, {420, 420});
    Picture(e, "Stage", showcase, vx::PictureId::Circle, Color(kGold.r, kGold.g, kGold.b, 0.28f),
            kCentre, {0, 0}, {420, 420});
    Picture(e, "StageCore", showcase, vx::PictureId::Circle, Color(1, 1, 1, 0.12f), kCentre, {0, 0},
            {300, 300});
    SceneObject* view = e.Create("View", showcase);
    view->transform().SetLocalEulerAngles({Characters::kViewTilt, 0, 0});
    SceneObject* meshParent = e.Create("CharacterMeshParent", view);
    meshParent->transform().SetLocalScale(glm::vec3(Characters::kMeshSize * 2.4f));
    meshParent->AddComponent<YRotation>()->rotationSpeed = 70;
    Label(e, "Caption", showcase, "IT IS YOURS!", 44, kWhite, kCentre, {0, -290}, {600, 64});
    showcase->SetActive(false);
    gift->UICharacterShowCase = showcase;
    gift->UICharacterMeshParent = meshParent;

    // The carrier waits off the right edge and brings the box in; the box stands on its bed.
    SceneObject* car = MakeCar(e, root);
    car->transform().SetLocalPosition({900, 0, 0});
    SceneObject* box = Node(e, "GiftBox", car, kCentre, {0, 0}, {200, 200});
    box->transform().SetLocalPosition({60, 0, 0});
    SceneObject* holder = Node(e, "GiftBoxHolder", box, kCentre, {0, 0}, {200, 200});
    gift->UIGiftBoxAnimator = GiftBoxArt(e, holder, 200, kCoral, kGold, false);
    gift->UICar = car;
    gift->UIGiftBox = box;
    gift->UIGiftBoxHolder = holder;

    // Use coins: open the box for a character's price.
    const glm::vec2 pill{360, 112};
    SceneObject* use = Node(e, "UseCoinButton", root, kCentre, {0, -380}, pill);
    RoundedBox(e, "Shadow", use, kShade, kCentre, {0, -6}, pill, pill.y / 2, false);
    RoundedBox(e, "Face", use, kGold, kCentre, {0, 0}, pill, pill.y / 2, true);
    Label(e, "Label", use, "OPEN", 44, kInk, kCentre, {-66, 0}, {170, 70});
    Picture(e, "Ruby", use, vx::PictureId::Ruby, kRuby, kCentre, {44, 0}, {44, 44});
    vx::Text* price = Display(Label(e, "Price", use, Coins(PurchaseManager::kCharacterPrice), 44,
                                    kInk, kCentre, {116, 0}, {110, 70}));
    price->align = vx::TextAlign::Left;
    auto* useButton = use->AddComponent<vx::Button>();
    useButton->pressedScale = kPressedScale;
    useButton->AddListener(gift, &UICharacterGift::OpenGiftBox);
    gift->UIUseCoinButton = use;

    gift->particle = Burst(e, root, {0, 20}, 30, vx::PictureId::Star,
                           {kGold, kCoral, kGreen, kWhite, Color(0.45f, 0.7f, 1, 1)}, 34);

    vx::Button* back = PageBackButton(e, root);
    back->AddListener(gift, &UICharacterGift::Back);
    gift->UIBackButton = &back->object();
    return root;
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
        Label(e, "ScoreText", scoreParent, "0", 150, kWhite, {0.5f, 1}, {0, -162}, {640, 124});
    ui.bestScore =
        Label(e, "BestScore", scoreParent, "BEST 0", 44, kWhite, {0.5f, 1}, {0, -262}, {500, 56});
    ui.bestScore->object().SetActive(false);
    Display(ui.score.get());
    Display(ui.bestScore.get());
    TextOutline::Add(e, *ui.score, kLargeOutline);
    TextOutline::Add(e, *ui.bestScore, kSmallOutline);
    // Under the best score when the run beat it: on a plate of its own, readable on every sky.
    SceneObject* newBest = Node(e, "NewBest", scoreParent, {0.5f, 1}, {0, -336}, {268, 62});
    RoundedBox(e, "Shadow", newBest, kShade, kCentre, {0, -5}, {268, 62}, 31, false);
    RoundedBox(e, "Plate", newBest, kGold, kCentre, {0, 0}, {268, 62}, 31, false);
    Display(Label(e, "Text", newBest, "NEW BEST", 38, kInk, kCentre, {0, -1}, {240, 56}));
    newBest->SetActive(false);
    ui.newBest = newBest;
    SceneObject* rubyParent = Group(e, "Coins", overlay);
    // Wide enough for the widest count ("9.99M") and its outline, right-aligned by the ruby.
    RoundedBox(e, "Pill", rubyParent, Color(0, 0, 0, 0.16f), {1, 1}, {-137, -64}, {242, 76}, 38,
               false);
    Picture(e, "CoinIcon", rubyParent, vx::PictureId::Ruby, kRuby, {1, 1}, {-56, -64}, {50, 50});
    ui.coins = Label(e, "CoinText", rubyParent, "0", 44, kWhite, {1, 1}, {-171, -64}, {160, 64});
    ui.coins->align = vx::TextAlign::Right;
    Display(ui.coins.get());
    TextOutline::Add(e, *ui.coins, kSmallOutline);
    overlay->SetActive(false);
    ui.gamePlay = overlay;
    ui.scoreParent = scoreParent;
    ui.rubyParent = rubyParent;

    SceneObject* hint = Group(e, "Tutorial", canvas);
    auto* tutorial = hint->AddComponent<Tutorial>();
    tutorial->texts.emplace_back(Label(e, "HintTap", hint, "TAP AS THE PATH TURNS", 40, kWhite,
                                       {0.5f, 0.5f}, {0, 0}, {640, 48}));
    tutorial->texts.emplace_back(Label(e, "HintStay", hint, "STAY ON THE PATH", 30, kWhite,
                                       {0.5f, 0.46f}, {0, 0}, {640, 40}));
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

    const glm::vec2 size{640, 560};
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

    // Wide enough for the longest label, "SHARE ANYWAY", on one line.
    SceneObject* row = Node(e, "ButtonRow", box, kCentre, {0, -176}, {600, 100});
    row->AddComponent<vx::HorizontalLayoutGroup>()->spacing = 28;
    Pill cancel = PillButton(e, kCancelButton, row, {286, 96}, kMist, kInk);
    Pill submit = PillButton(e, kSubmitButton, row, {286, 96}, kCoral, kWhite);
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
