#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "core/Physics.h"
#include "core/SceneObject.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformCollider.h"
#include "gameplay/PlatformSet.h"
#include "gameplay/Player.h"
#include "gameplay/ScoreManager.h"
#include "scene/Panels.h"
#include "sdk/DesktopAdNetwork.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/RectLayout.h"

namespace {

struct Sim {
    glm::vec3 pos;
    float speed;
    int side;
    bool isRight;
};

using Ground = std::vector<Autopilot::Box>;

// Well inside a lane: closer to its centre than this.
constexpr float kInsideLane = 0.35f;

// The box under a point as the cube's ground ray sees it, or null.
const Autopilot::Box* GroundAt(const Ground& ground, const glm::vec3& p) {
    for (const Autopilot::Box& b : ground)
        if (p.x >= b.lo.x && p.x <= b.hi.x && p.z >= b.lo.z && p.z <= b.hi.z &&
            b.hi.y >= p.y - Player::groundRayLength && b.lo.y <= p.y)
            return &b;
    return nullptr;
}

// One frame of the run as the player moves the cube: forward (+z) at its speed, sideways by the
// player's own lane change.
void Advance(const Player& player, Sim& s, float dt) {
    s.pos.z += s.speed * dt;
    s.pos.x = player.SwitchStep(s.pos.x, s.side, dt);
}

bool InsideLane(const Sim& s) {
    return std::abs(s.pos.x - Player::LaneX(s.side)) < kInsideLane;
}

// Simulates, frame by frame and in the game's own order (tap, ground check, move), a tap after
// `wait` frames, and says whether the cube stays on ground until it is well inside its new lane.
bool SafeToTapAfter(const Player& player, const Ground& ground, const Sim& start, int wait,
                    int score, float dt) {
    Sim s = start;
    int inside = 0;
    for (int f = 0; f <= wait + 40; ++f) {
        if (f == wait) {
            s.speed = player.SpeedAfterTap(score + 1, s.speed);
            s.side = Player::SideAfterSwitch(s.side, s.isRight);
        }
        const Autopilot::Box* under = GroundAt(ground, s.pos);
        if (!under) return false;
        if (f < wait) s.isRight = under->isRight;
        if (f > wait && InsideLane(s) && ++inside > 2) return true;
        Advance(player, s, dt);
    }
    return false;
}

}  // namespace

void Autopilot::GatherGround(uint32_t mask) {
    ground_.clear();
    for (vx::Collider* c : vx::Engine::Current().physics().colliders()) {
        if (!(mask & vx::LayerBit(c->object().layer()))) continue;
        Box b;
        c->WorldBounds(b.lo, b.hi);
        b.isRight = Player::Instance ? Player::Instance->isRight : true;
        if (auto* pc = c->object().GetComponent<PlatformCollider>())
            if (pc->platformSet) b.isRight = pc->platformSet->isRight;
        ground_.push_back(b);
    }
}

bool Autopilot::PlanTap(float dt, float& tapAtZ) {
    Player* p = Player::Instance.get();
    if (!p) return false;
    const Sim now{p->transform().position(), p->moveSpeed, p->side, p->isRight};
    // While the cube is still crossing into its lane, the last tap is not done yet.
    if (!InsideLane(now)) return false;
    GatherGround(p->platformColliderLayerMask);

    // How long the cube stays on ground without a tap.
    constexpr int kLookAhead = 90;
    Sim s = now;
    int runway = 0;
    for (; runway < kLookAhead && GroundAt(ground_, s.pos); ++runway) Advance(*p, s, dt);
    if (runway >= kLookAhead) return false;  // nothing to do yet

    // The frames at which a tap lands on ground; aim for the middle of the first such span.
    int first = -1, last = -1;
    for (int k = 0; k <= runway; ++k) {
        const bool safe = SafeToTapAfter(*p, ground_, now, k, ScoreManager::score, dt);
        if (safe && first < 0) first = k;
        if (safe) last = k;
        if (!safe && first >= 0) break;
    }
    if (first < 0) return false;
    // The plan is a place, not a frame count: frames of a window come as they come, and the tap
    // goes in the frame that starts nearest to the middle of the span.
    tapAtZ = now.pos.z + now.speed * dt * static_cast<float>(first + last) * 0.5f;
    return true;
}

void Autopilot::PressButton(vx::Engine& engine, const char* name) {
    vx::SceneObject* o = engine.FindByName(name);
    vx::Button* button = o ? o->GetComponent<vx::Button>() : nullptr;
    vx::RectFrame frame;
    if (!button || !button->IsInteractable() || !vx::RectLayout::Resolve(*o, frame)) {
        lastButtonPlace_.reset();
        return;
    }
    const glm::vec2 at = frame.ScreenCenter();
    const bool atRest = lastButtonPlace_ && glm::distance(at, *lastButtonPlace_) < 0.01f;
    lastButtonPlace_ = at;
    if (!atRest || vx::EventSystem::ButtonAt(engine, at) != button) return;
    engine.input().Push({vx::InputEvent::Kind::PointerDown, at});
    releaseAt_ = at;
    lastButtonPlace_.reset();
    ++buttonPresses_;
}

void Autopilot::BeforeFrame(vx::Engine& engine, float dt) {
    if (releaseAt_) {
        engine.input().Push({vx::InputEvent::Kind::PointerUp, *releaseAt_});
        releaseAt_.reset();
        return;
    }
    // A new scene shows its home menu (or starts its run) in its first frame: look after that.
    if (engine.sceneLoadCount() != sceneLoads_) {
        if (sceneLoads_ >= 0 && missAfter_) *missAfter_ += missStep_;
        sceneLoads_ = engine.sceneLoadCount();
        framesInScene_ = 0;
        plannedZ_.reset();
        lastButtonPlace_.reset();
    }
    if (framesInScene_++ < 1 || !GameManager::Instance) return;
    if (!GlobalData::isInGamePlay && !GlobalData::isGameOver) {
        PressButton(engine, Panels::kPlayButton);
        plannedZ_.reset();
        return;
    }
    if (GlobalData::isGameOver) {
        // A full-screen ad over the game-over screen is closed first, as a player closes it.
        const bool adUp = engine.FindByName(vx::DesktopAdNetwork::kCloseButton) != nullptr;
        const char* next = home_ ? Panels::kHomeButton : Panels::kReplayButton;
        if (replay_ || home_) PressButton(engine, adUp ? vx::DesktopAdNetwork::kCloseButton : next);
        plannedZ_.reset();
        return;
    }
    if (GlobalData::isInPause) {
        plannedZ_.reset();
        return;
    }
    if (missAfter_ && ScoreManager::score >= *missAfter_) return;

    Player* player = Player::Instance.get();
    if (!player) return;
    if (tapInFlight_) {  // the next frame reads it; the lane it starts is not known before
        tapInFlight_ = false;
        return;
    }
    if (!plannedZ_) {
        float z = 0;
        if (!PlanTap(dt, z)) return;
        plannedZ_ = z;
    }
    // This frame moves the cube on by speed * dt: tap in it when it starts within half of that
    // of the planned place (a frame earlier when the tap is read only by the next frame).
    const float z = player->transform().position().z;
    const float ahead = tapSink_ ? 1.5f : 0.5f;
    if (z + player->moveSpeed * dt * ahead < *plannedZ_) return;
    // A tap anywhere switches lanes; this one lands where no button is during a run.
    const glm::vec2 at{360, 400};
    if (tapSink_) {
        tapSink_(at);
        tapInFlight_ = true;
    } else {
        engine.input().Push({vx::InputEvent::Kind::PointerDown, at});
        engine.input().Push({vx::InputEvent::Kind::PointerUp, at});
    }
    ++taps_;
    plannedZ_.reset();
}
