/*
 * Drives the cube each frame in three steps: read a tap, test the ground, move. A tap adds a
 * point, takes the speed from the score and flips the target lane, while the ground test supplies
 * isRight, the side the next switch uses. The GlobalData flags gate input and movement, and once
 * isGameOver is up the fall sequence starts a single time. Trigger contacts arrive separately and
 * hand pickups to Ruby, ColorSwitcher and PlatformManager.
 */
#include "gameplay/Player.h"

#include <algorithm>

#include "core/Engine.h"
#include "core/Input.h"
#include "core/Time.h"
#include "economy/IStore.h"
#include "economy/PurchaseManager.h"
#include "foundation/Actions.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/CameraService.h"
#include "gameplay/ColorSwitcher.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PV.h"
#include "gameplay/PlatformCollider.h"
#include "gameplay/PlatformManager.h"
#include "gameplay/PlatformSet.h"
#include "gameplay/Ruby.h"
#include "gameplay/ScoreManager.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "screens/SoundManager.h"
#include "screens/Tutorial.h"
#include "screens/UI.h"

namespace {

// Takes a pointer to member so that the clip is read from the SoundManager instance only after
// that instance is known to exist.
void Play(vx::Handle<vx::AudioSource> SoundManager::*clip) {
    if (SoundManager::Instance) SoundManager::PlaySound(SoundManager::Instance.get()->*clip);
}

// The clamp keeps a long frame from overshooting b.
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void Player::OnWake() {
    vx::RegisterInstance(Instance, this);
}

void Player::OnFirstFrame() {
    if (PurchaseManager::Instance) PurchaseManager::Instance->SetLastSavedCharacterToGamePlay();
}

void Player::OnFrame() {
    // Input goes first so that a tap's speed and lane already count in this frame's move. The
    // ground ray is cast from the position the previous frame left, before Move changes it.
    CheckInput();
    CheckFalling();
    Move();
}

void Player::SetPlayer() {
    Start(Actions::RotateTo(cube, PV::v_0_0_0, 2.0f));
}

void Player::CheckInput() {
    // A press the UI took (it reached a button: Play, Replay, the pause dialog's) is no tap, even
    // when its click has just started or resumed the run in this very frame; nor is the second
    // press of a double tap on Play or Replay.
    const vx::InputState& in = object().engine().input();
    if (GlobalData::isInPause || GlobalData::isGameOver || !GlobalData::isInGamePlay ||
        !in.pointerPressed() || in.pressTaken() || GameManager::IsPartOfTheStart(in.pressTime()))
        return;
    // The coroutine adds the point before its first wait, ahead of the text pop. UpdateDifficulty
    // below works from that score, so this must stay in front of it.
    if (ScoreManager::Instance)
        ScoreManager::Instance->Start(ScoreManager::Instance->IncreasingScore());
    Play(&SoundManager::switchSound);
    UpdateDifficulty();
    Switch();
}

void Player::Switch() {
    // From the centre with isRight true the target becomes 1; the next tap goes back to 0 whatever
    // isRight says by then.
    side = SideAfterSwitch(side, isRight);
}

// The first matching step wins, so speedSteps must stay in ascending order of upToScore. With the
// default table a score of 10 gives 8.0, 11 gives 8.5, and 41 keeps the current speed, as does any
// score below 1.
float Player::SpeedAfterTap(int score, float current) const {
    if (score < 1) return current;
    for (const SpeedStep& step : speedSteps)
        if (score <= step.upToScore) return step.speed;
    return current;
}

// Covers a share of the remaining distance, so the move is quick at first and then eases. At
// switchSpeed 5 and 1/60 s the share is about 0.083, taking x from 0 to 0.083 on the way to lane
// 1; a frame of 0.2 s or longer lands on the lane at once.
float Player::SwitchStep(float x, int toSide, float dt) const {
    return Lerp(x, LaneX(toSide), dt * switchSpeed);
}

void Player::UpdateDifficulty() {
    // The hint's object stays active after its fade, so every later tap fades it again.
    if (ScoreManager::score > 2 && UI::Instance && UI::Instance->tutorial &&
        UI::Instance->tutorial->object().activeSelf())
        Start(UI::Instance->tutorial->Hide());

    moveSpeed = SpeedAfterTap(ScoreManager::score, moveSpeed);
}

void Player::CheckFalling() {
    vx::Collider* hit = vx::Physics::Raycast(transform().position(), PV::v_0_m1_0, groundRayLength,
                                             platformColliderLayerMask);
    if (hit) {
        vx::SceneObject& ground = hit->object();
        // The component lookup is done only when the ray meets a different object than last time.
        if (platformColliderObj.get() != &ground) {
            platformColliderObj = &ground;
            platformCollider = ground.GetComponent<PlatformCollider>();
            // Ground without a set leaves isRight as the last set gave it.
            if (platformCollider && platformCollider->platformSet)
                isRight = platformCollider->platformSet->isRight;
        }
        return;
    }
    // Before isSet the holder may still be moving into place, so empty space below is no fall. The
    // isGameOver test keeps the call from repeating every frame once that flag is up.
    if (PlatformManager::Instance && PlatformManager::Instance->isSet && !GlobalData::isGameOver &&
        GameManager::Instance)
        GameManager::Instance->DoGameOver();
}

void Player::Move() {
    if (GlobalData::isInGamePlay && !GlobalData::isGameOver) {
        const float dt = vx::Time::deltaTime();
        vx::Transform& t = transform();
        // The forward step goes first and the position is read back after it, so only x is then
        // replaced. At speed 8 a 1/60 s frame advances about 0.133 units.
        t.Translate({0, 0, moveSpeed * dt}, vx::Space::Self);
        currentPos = t.position();
        currentPos.x = SwitchStep(currentPos.x, side, dt);
        t.SetPosition(currentPos);
    }
    if (GlobalData::isGameOver && !isFallen) {
        // isGameOver stays up for many frames; this latch makes the fall start only once.
        isFallen = true;
        Start(FallPlayer());
    }
}

vx::Sequence Player::FallPlayer() {
    co_await vx::WaitSeconds{0.3f};
    // Read once after the pause, so the hop and the drop share the same x and z and stay vertical.
    const glm::vec3 p = transform().position();
    co_await Start(Actions::Move(&object(), {p.x, 0.33f, p.z}, 0.1f));
    Play(&SoundManager::gameOver);
    Impact({p.x, 0.33f, p.z});
    // Not awaited: the menu is asked for while the cube is still dropping.
    Start(Actions::Move(&object(), {p.x, -20.0f, p.z}, 0.5f));
    if (UI::Instance) UI::Instance->ShowGameOverMenu();
}

// The drop lands with a puff where the cube leaves the path, in the floor's colour, and a short
// shake of the camera.
void Player::Impact(const glm::vec3& at) {
    if (fallPuff) {
        vx::ParticleSystem& puff = *fallPuff;
        // The emptiness test is required because back() on an empty vector is undefined.
        if (PlatformManager::Instance && PlatformManager::Instance->floorMaterial &&
            !puff.palette.empty())
            puff.palette.back() = PlatformManager::Instance->floorMaterial->color;
        puff.transform().SetPosition(at);
        puff.Play();
    }
    if (CameraService::Instance)
        CameraService::Instance->Shake(fallShakeStrength, fallShakeSeconds);
}

void Player::OnTriggerBegin(vx::Collider& other) {
    vx::SceneObject& touched = other.object();
    const int layer = touched.layer();
    // The constant is compared with the layer number itself, not used as a bit mask. The coin and
    // the sound follow from the layer alone, even if the object carries no Ruby.
    if (layer == CONSTANT::OBSTACLE_LAYER_MASK) {
        if (Ruby* ruby = touched.GetComponent<Ruby>()) ruby->Hide();
        IStore::Give("vc", Ruby::kCoins);
        Play(&SoundManager::star);
    }
    if (layer == CONSTANT::CHECK_FOR_SCORE) {
        if (ColorSwitcher* switcher = touched.GetComponent<ColorSwitcher>()) switcher->Hide();
        // Lets PlatformManager count towards the next switcher again; while the flag is up, none
        // is scheduled.
        if (PlatformManager::Instance) PlatformManager::Instance->isShowingColorSwitcher = false;
    }
}

void Player::SetNewCharacter(const vx::Handle<vx::SceneObject>& newMesh) {
    // An empty handle leaves the current character in place.
    if (!newMesh) return;
    vx::Engine& engine = vx::Engine::Current();
    if (mesh) engine.Destroy(mesh.get());
    vx::SceneObject* copy = engine.Copy(*newMesh, cube.get());
    vx::Transform& t = copy->transform();
    // Resets the local transform so that the template's own placement, scale and turn do not carry
    // over to the cube.
    t.SetLocalPosition(PV::v_0_0_0);
    t.SetLocalScale(PV::v_1_1_1);
    t.SetLocalEulerAngles(PV::v_0_0_0);
    mesh = copy;
    if (auto* renderer = copy->GetComponentInChildren<vx::MeshRenderer>())
        renderer->material()->color = vx::Color(1, 1, 1, 1);
}
