#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/Physics.h"
#include "core/SceneObject.h"
#include "core/Sequence.h"
#include "foundation/GameStatic.h"

class PlatformCollider;
namespace vx {
class ParticleSystem;
}

// The cube. It runs forward by itself; each tap (a press anywhere the UI does not take) scores,
// steps up the speed and moves it between the centre lane and the side of the set under it. When
// its 1-unit ground ray finds nothing (once the platform holder is in place) the run ends and the
// cube hops and falls.
class Player : public vx::ComponentOf<Player> {
  public:
    static inline GameStatic<vx::Handle<Player>> Instance;

    // The speed a tap sets, by the score that tap makes: the first step whose upToScore is at or
    // above it; a score past the last step keeps the speed.
    struct SpeedStep {
        int upToScore;
        float speed;
    };
    // The length of the ground ray cast down from the cube's centre.
    static constexpr float groundRayLength = 1.0f;
    // The knock of the cube dropping off the path: the camera's shake, in units and seconds.
    static constexpr float fallShakeStrength = 0.16f;
    static constexpr float fallShakeSeconds = 0.3f;

    uint32_t platformColliderLayerMask = 0;  // layers the ground ray may hit
    vx::Handle<vx::SceneObject> cube;        // carries the character mesh
    vx::Handle<vx::SceneObject> mesh;        // the current character mesh copy
    float moveSpeed = 0;
    float fallSpeed = 0;
    float switchSpeed = 5;
    int side = 0;  // target lane and target world x: -1, 0 or +1
    bool isRight = false;
    bool isFallen = false;
    glm::vec3 currentPos{0};
    vx::Handle<PlatformCollider> platformCollider;
    vx::Handle<vx::SceneObject> platformColliderObj;
    std::vector<SpeedStep> speedSteps{{10, 8.0f}, {20, 8.5f}, {30, 9.0f}, {40, 10.0f}};
    // The puff where the cube drops off the path; an object of its own, so it stays there.
    vx::Handle<vx::ParticleSystem> fallPuff;

    void OnWake() override;
    // Puts on the saved character.
    void OnFirstFrame() override;
    void OnFrame() override;
    // Pickups are handled in every state; the flags are not consulted.
    void OnTriggerBegin(vx::Collider& other) override;

    void SetPlayer();
    // Replaces the character mesh by a copy of `newMesh` that draws with a white copy of its
    // material, so tints of the template's shared material leave the cube alone.
    void SetNewCharacter(const vx::Handle<vx::SceneObject>& newMesh);
    void Switch();

    // The rules a run follows, for the cube itself and for whatever plays ahead of it (the
    // autopilot): the speed after the tap that makes `score`, the lane a switch heads for, the
    // world x of a lane, and one frame's sideways move toward lane `toSide`.
    float SpeedAfterTap(int score, float current) const;
    static int SideAfterSwitch(int side, bool isRight) {
        return side != 0 ? 0 : (isRight ? 1 : -1);
    }
    static float LaneX(int side) { return static_cast<float>(side); }
    float SwitchStep(float x, int toSide, float dt) const;

  private:
    void CheckInput();
    void CheckFalling();
    void Move();
    void UpdateDifficulty();
    vx::Sequence FallPlayer();
    void Impact(const glm::vec3& at);
};
