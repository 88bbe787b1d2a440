#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "core/Physics.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformCollider.h"
#include "gameplay/PlatformSet.h"
#include "gameplay/Player.h"
#include "gameplay/ScoreManager.h"

namespace {

// The speed the cube takes at the tap that makes the score `score`.
float SpeedAfterTap(int score, float current) {
    if (score <= 10) return 8.0f;
    if (score <= 20) return 8.5f;
    if (score <= 30) return 9.0f;
    if (score <= 40) return 10.0f;
    return current;
}

struct Sim {
    glm::vec3 pos;
    float speed;
    int side;
    bool isRight;
};

// The ground collider under a point, as the cube's own ground check sees it.
vx::Collider* GroundAt(const glm::vec3& p, uint32_t mask) {
    return vx::Physics::Raycast(p, {0, -1, 0}, 1.0f, mask);
}

bool SideOf(vx::Collider* c, bool fallback) {
    if (!c) return fallback;
    if (auto* pc = c->object().GetComponent<PlatformCollider>())
        if (pc->platformSet) return pc->platformSet->isRight;
    return fallback;
}

}  // namespace

// Simulates, frame by frame and in the game's own order (tap, ground check, move), a tap after
// `wait` frames, and says whether the cube stays on ground until it is well inside its new lane.
static bool SafeToTapAfter(const Sim& start, int wait, int score, float dt, float switchSpeed,
                           uint32_t mask) {
    Sim s = start;
    int inside = 0;
    for (int f = 0; f <= wait + 40; ++f) {
        if (f == wait) {
            s.speed = SpeedAfterTap(score + 1, s.speed);
            s.side = s.side != 0 ? 0 : (s.isRight ? 1 : -1);
        }
        vx::Collider* ground = GroundAt(s.pos, mask);
        if (!ground) return false;
        if (f < wait) s.isRight = SideOf(ground, s.isRight);
        if (f > wait && std::abs(s.pos.x - static_cast<float>(s.side)) < 0.35f && ++inside > 2)
            return true;
        s.pos.z += s.speed * dt;
        s.pos.x += (static_cast<float>(s.side) - s.pos.x) * std::clamp(dt * switchSpeed, 0.0f, 1.0f);
    }
    return false;
}

bool Autopilot::PlanTap(float dt, int& framesFromNow) {
    Player* p = Player::Instance.get();
    if (!p) return false;
    const uint32_t mask = p->platformColliderLayerMask;
    const Sim now{p->transform().position(), p->moveSpeed, p->side, p->isRight};

    // How long the cube stays on ground without a tap.
    Sim s = now;
    int runway = 0;
    for (; runway < 90; ++runway) {
        if (!GroundAt(s.pos, mask)) break;
        s.pos.z += s.speed * dt;
        s.pos.x += (static_cast<float>(s.side) - s.pos.x) * std::clamp(dt * p->switchSpeed, 0.0f, 1.0f);
    }
    if (runway >= 90 && now.speed > 0) return false;  // nothing to do yet

    // The frames at which a tap lands on ground; aim for the middle of the first such span.
    int first = -1, last = -1;
    const int limit = std::min(runway + 1, 90);
    for (int k = 0; k < limit; ++k) {
        const bool safe = SafeToTapAfter(now, k, ScoreManager::score, dt, p->switchSpeed, mask);
        if (safe && first < 0) first = k;
        if (safe) last = k;
        if (!safe && first >= 0) break;
    }
    if (first < 0) return false;
    framesFromNow = (first + last) / 2;
    return true;
}

void Autopilot::BeforeFrame(vx::Engine& engine, float dt) {
    if (!GameManager::Instance) return;
    if (!GlobalData::isInGamePlay && !GlobalData::isGameOver) {
        // The home menu: start a run as the Play button does.
        if (plannedIn_ == -1) GameManager::Instance->DoPlay();
        plannedIn_ = -1;
        return;
    }
    if (GlobalData::isGameOver || GlobalData::isInPause) {
        plannedIn_ = -1;
        return;
    }
    if (missAfter_ && ScoreManager::score >= *missAfter_) return;

    if (plannedIn_ < 0) {
        int in = 0;
        if (!PlanTap(dt, in)) return;
        plannedIn_ = in;
    }
    if (plannedIn_ == 0) {
        const glm::vec2 at{360, 400};
        engine.input().Push({vx::InputEvent::Kind::PointerDown, at});
        engine.input().Push({vx::InputEvent::Kind::PointerUp, at});
        ++taps_;
    }
    --plannedIn_;
}
