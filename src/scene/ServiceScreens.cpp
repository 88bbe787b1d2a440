/*
 * Builds one hidden canvas that outlives scene loads and refills it each time a leaderboard or
 * achievement list is asked for. Make lays out the fixed parts, and OnWake installs the object in
 * the engine context. Both Show methods clear the old rows, open the canvas, set the heading and
 * build a row object for each entry. Open and Close share previousBackPanel_, the panel that had
 * the back key before. Make has to run first, because the Show methods write straight to the parts
 * it creates.
 */
#include "scene/ServiceScreens.h"

#include <map>
#include <string>

#include "core/Engine.h"
#include "core/EngineContext.h"
#include "scene/UiParts.h"
#include "screens/Navigation.h"
#include "services/SocialService.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

using vx::Color;
using vx::Engine;
using vx::SceneObject;

namespace {

using namespace UiParts;  // the shared palette, Node, Label and Picture

const Color kFaint{1, 1, 1, 0.08f};
const Color kDim{0.62f, 0.65f, 0.74f, 1};
const Color kSlate{0.27f, 0.29f, 0.36f, 1};
const Color kLocked{0.45f, 0.48f, 0.56f, 1};
// Anchor at the middle of the top edge; offsets go down as negatives, so -82 lies 82 units below
// the top.
const glm::vec2 kTop{0.5f, 1};

constexpr float kRowWidth = 624;

SceneObject* Badge(Engine& e, const std::string& name, SceneObject* parent, glm::vec2 pos,
                   float diameter, vx::PictureId icon, Color disc, Color iconColor) {
    SceneObject* o = Node(e, name, parent, kCentre, pos, {diameter, diameter});
    Picture(e, "Disc", o, vx::PictureId::Circle, disc, kCentre, {0, 0}, {diameter, diameter});
    Picture(e, "Icon", o, icon, iconColor, kCentre, {0, 0}, glm::vec2(diameter * 0.56f));
    return o;
}

// Inserts commas from the right, so the positions still to come stay valid: 1234567 is cut at 4,
// then at 1, giving 1,234,567. Three digits or fewer skip the loop, and the sign is added last so
// that it is not counted as a digit.
std::string Grouped(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
    return n < 0 ? "-" + digits : digits;
}

}  // namespace

void ServiceScreens::Make(Engine& e) {
    if (Instance) return;
    SceneObject* root = e.Create("GameServicesScreens");
    e.KeepAcrossLoads(root);
    auto* screens = root->AddComponent<ServiceScreens>();

    SceneObject* canvasObj = e.Create("GameServicesCanvas", root);
    auto* c = canvasObj->AddComponent<vx::Canvas>();
    c->sortingOrder = kSortingOrder;
    canvasObj->AddComponent<vx::RectTransform>()->Stretch();
    screens->canvas = c;

    // Opaque and a hit-test target: nothing of the game beneath is seen or pressed.
    SceneObject* backdrop = e.Create("Backdrop", canvasObj);
    backdrop->AddComponent<vx::RectTransform>()->Stretch();
    backdrop->AddComponent<vx::Image>()->color = kNight;

    // A soft band behind the header.
    Picture(e, "Header", canvasObj, vx::PictureId::None, Color(1, 1, 1, 0.04f), kTop, {0, -170},
            {720, 340});

    SceneObject* back = Node(e, kBackButton, canvasObj, kTop, {-286, -82}, {96, 96});
    auto* face = back->AddComponent<vx::Image>();
    face->sprite = vx::PictureId::Circle;
    face->color = kSlate;
    Picture(e, "Icon", back, vx::PictureId::Back, kWhite, kCentre, {0, 0}, {48, 48});
    auto* button = back->AddComponent<vx::Button>();
    button->pressedScale = 0.92f;
    button->AddListener(screens, &ServiceScreens::Close);

    screens->title =
        Display(Label(e, "Title", canvasObj, "", 48, kWhite, kTop, {0, -82}, {470, 80}));
    screens->badge_[0] = Badge(e, "LeaderboardBadge", canvasObj, {0, 0}, 124,
                               vx::PictureId::Leaderboard, kGold, kWhite);
    screens->badge_[1] =
        Badge(e, "AchievementsBadge", canvasObj, {0, 0}, 124, vx::PictureId::Medal, kGreen, kWhite);
    // Badge anchors to the centre, so both are moved to the top here; they share one spot because
    // the Show methods activate one and hide the other.
    for (auto& b : screens->badge_) {
        auto* r = b->GetComponent<vx::RectTransform>();
        r->Place(kTop, {0, -206}, {124, 124});
    }
    screens->subtitle = Label(e, "Subtitle", canvasObj, "", 30, kDim, kTop, {0, -306}, {600, 48});

    // Rows hang from a parent that fills the canvas, so their offsets count from the top like the
    // header's.
    SceneObject* list = e.Create("Rows", canvasObj);
    list->AddComponent<vx::RectTransform>()->Stretch();
    screens->list = list;
    canvasObj->SetActive(false);
}

// Only the object that holds Instance installs itself, so a second one would not take over the
// context's screens.
void ServiceScreens::OnWake() {
    vx::RegisterInstance(Instance, this);
    if (Instance.get() == this) vx::Context().Install<vx::GameServicesScreens>(this);
}

// Withdraws the context's entry only while it still points here, so a later installation by
// another object survives.
void ServiceScreens::OnDestroy() {
    if (&vx::Context().Get<vx::GameServicesScreens>() == this)
        vx::Context().Install<vx::GameServicesScreens>(nullptr);
}

bool ServiceScreens::isShown() const {
    const vx::Canvas* c = canvas.get();
    return c && c->object().activeSelf();
}

// Destroys the row objects together with their handles; a handle whose object is already gone
// yields null and is skipped.
void ServiceScreens::ClearRows() {
    for (auto& r : rows)
        if (SceneObject* o = r.get()) vx::Engine::Current().Destroy(o);
    rows.clear();
}

void ServiceScreens::Open() {
    if (!canvas) return;
    // The previous panel is recorded only on the change from hidden to shown. Going straight from
    // the leaderboard to the achievements would otherwise record this object as its own
    // predecessor, and Close would hand the back key to itself.
    if (!isShown()) {
        // The back key comes here while the screen covers the game.
        if (Navigation* nav = Navigation::Instance.get()) {
            previousBackPanel_ = nav->currentActivePanel;
            nav->currentActivePanel = &object();
        }
    }
    canvas->object().SetActive(true);
}

void ServiceScreens::Close() {
    if (!isShown()) return;
    canvas->object().SetActive(false);
    ClearRows();
    // If another panel has taken the back key meanwhile, it keeps it; only a key still held here
    // is returned.
    if (Navigation* nav = Navigation::Instance.get())
        if (nav->currentActivePanel.get() == &object())
            nav->currentActivePanel = previousBackPanel_;
    previousBackPanel_ = {};
}

// Entries are drawn in the order given and the subtitle takes the best score from the first, so
// the caller has to pass the highest score first. An empty list gets one message row, kept in rows
// so that the next ClearRows removes it.
void ServiceScreens::ShowLeaderboard(std::string_view player,
                                     const std::vector<vx::LeaderboardRow>& entries) {
    Engine& e = vx::Engine::Current();
    ClearRows();
    Open();
    title->SetText("LEADERBOARD");
    badge_[0]->SetActive(true);
    badge_[1]->SetActive(false);
    SceneObject* parent = list.get();
    if (entries.empty()) {
        subtitle->SetText(std::string(player) + "  ·  NO SCORES YET");
        rows.push_back(&Label(e, "Empty", parent, "PLAY A RUN TO POST A SCORE", 30, kDim, kTop,
                              {0, -420}, {kRowWidth, 60})
                            ->object());
        return;
    }
    subtitle->SetText(std::string(player) + "  ·  BEST " + Grouped(entries.front().score));
    constexpr float kHeight = 70, kStep = 80;
    for (size_t i = 0; i < entries.size(); ++i) {
        const vx::LeaderboardRow& r = entries[i];
        // Row centres step down by 80 with a height of 70, leaving a gap of 10: -392, -472, -552.
        const float y = -392 - kStep * static_cast<float>(i);
        SceneObject* row =
            Node(e, "Row" + std::to_string(i + 1), parent, kTop, {0, y}, {kRowWidth, kHeight});
        const Color fill = r.mine ? kGold : kFaint;
        const Color ink = r.mine ? kInk : kWhite;
        Picture(e, "Face", row, vx::PictureId::Round, fill, kCentre, {0, 0}, {kRowWidth, kHeight})
            ->cornerRadius = kHeight / 2;
        Display(Label(e, "Rank", row, std::to_string(r.rank), 32, r.mine ? kInk : kDim, kCentre,
                      {-262, 0}, {64, kHeight}));
        // Clear of the best's tag and the score, left-aligned where the rank ends.
        Label(e, "Player", row, r.player, 32, ink, kCentre, {-100, 0}, {240, kHeight},
              vx::TextAlign::Left);
        // Measured from the row's centre, the name ends at 20, the best row's tag and star fill 20
        // to 136, and the score starts at 145.
        Display(Label(e, "Score", row, Grouped(r.score), 36, ink, kCentre, {220, 0}, {150, kHeight},
                      vx::TextAlign::Right));
        if (r.mine) {
            Picture(e, "Best", row, vx::PictureId::Star, kInk, kCentre, {116, 0}, {40, 40});
            Label(e, "BestTag", row, "BEST", 22, kInk, kCentre, {60, 0}, {80, kHeight});
        }
        rows.push_back(row);
    }
}

void ServiceScreens::ShowAchievements(const std::vector<vx::AchievementRow>& entries) {
    Engine& e = vx::Engine::Current();
    ClearRows();
    Open();
    title->SetText("ACHIEVEMENTS");
    badge_[0]->SetActive(false);
    badge_[1]->SetActive(true);
    // The game names its achievements by their scores.
    std::map<std::string, int32_t> thresholds;
    // The settings pair a score with an id; the map turns that around so that an entry's id finds
    // its score. If two scores share an id, the later one read stands.
    for (const auto& [score, id] : SocialService::AchievementIdsFromSettings())
        thresholds[id] = score;
    int unlocked = 0;
    for (const auto& r : entries) unlocked += r.unlocked;
    subtitle->SetText(std::to_string(unlocked) + " OF " + std::to_string(entries.size()) +
                      " UNLOCKED");
    SceneObject* parent = list.get();
    constexpr float kHeight = 104, kStep = 116;
    for (size_t i = 0; i < entries.size(); ++i) {
        const vx::AchievementRow& r = entries[i];
        const auto it = thresholds.find(r.id);
        const float y = -404 - kStep * static_cast<float>(i);
        SceneObject* row =
            Node(e, "Row" + std::to_string(i + 1), parent, kTop, {0, y}, {kRowWidth, kHeight});
        Picture(e, "Face", row, vx::PictureId::Round,
                r.unlocked ? Color(1, 1, 1, 0.14f) : Color(1, 1, 1, 0.05f), kCentre, {0, 0},
                {kRowWidth, kHeight})
            ->cornerRadius = 28;
        if (r.unlocked)
            Badge(e, "Badge", row, {-250, 0}, 76, vx::PictureId::Medal, kGold, kWhite);
        else
            Badge(e, "Badge", row, {-250, 0}, 76, vx::PictureId::Lock, kSlate, kDim);
        // An id without a threshold is named by its place in the list and gets no instruction: the
        // third entry becomes ACHIEVEMENT 3. With a threshold of 1500 the row reads SCORE 1,500
        // and REACH 1,500 IN ONE RUN.
        const std::string name = it == thresholds.end() ? "ACHIEVEMENT " + std::to_string(i + 1)
                                                        : "SCORE " + Grouped(it->second);
        const std::string how =
            it == thresholds.end() ? "" : "REACH " + Grouped(it->second) + " IN ONE RUN";
        // Left-aligned after the badge, clear of the state on the right.
        Label(e, "Name", row, name, 34, r.unlocked ? kWhite : kDim, kCentre, {-31, 16}, {330, 44},
              vx::TextAlign::Left);
        // The name covers -6 to 38 in height and this line -38 to -6, so the two meet without
        // overlapping.
        Label(e, "How", row, how, 22, kDim, kCentre, {-31, -22}, {330, 32}, vx::TextAlign::Left);
        Label(e, "State", row, r.unlocked ? "UNLOCKED" : "LOCKED", 24, r.unlocked ? kGreen : kSlate,
              kCentre, {220, 0}, {166, kHeight}, vx::TextAlign::Right);
        rows.push_back(row);
    }
}
