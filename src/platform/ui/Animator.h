#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"

namespace vx {

class SceneObject;

// What a track of a clip drives on its object: a component of the local position or scale, or
// the alpha of every graphic on the object.
enum class AnimatedProperty { PositionX, PositionY, PositionZ, ScaleX, ScaleY, ScaleZ, Alpha };

struct Keyframe {
    float time;  // seconds from the clip's start
    float value;
};

// Linear between keys; before the first key its value, after the last key its value.
struct AnimationCurve {
    std::vector<Keyframe> keys;  // in time order
    float Evaluate(float time) const;
};

struct AnimationTrack {
    std::string path;  // the object, by child names from the animator's object ("a/b"); "" itself
    AnimatedProperty property;
    AnimationCurve curve;
};

struct AnimationClip {
    float length = 0;  // seconds; 0: the time of the last key of any track
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    float Duration() const;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // none: the state holds the pose it finds
    std::string next;  // the state that follows when a clip that does not loop ends; "" stays
};

// Taken when its trigger is set while the animator is in `from` ("" from any state).
struct AnimatorTransition {
    std::string from;
    std::string trigger;
    std::string to;
};

// An animation controller: states with keyframed clips and trigger-driven transitions. It
// starts in its first state each time it is enabled, with no trigger set; a trigger stays set
// until a transition takes it. It advances in scaled time while enabled, so disabling it
// freezes the pose and enabling it again restarts from the first state.
class Animator : public ComponentOf<Animator> {
  public:
    std::vector<AnimatorState> states;  // the first is the default state
    std::vector<AnimatorTransition> transitions;
    float speed = 1;

    static int StringToHash(std::string_view name);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // Switches to the state with this name hash, at `normalizedTime` of its clip; an unknown
    // hash changes nothing. `layer` is accepted for the one layer there is.
    void Play(int stateNameHash, int layer = -1, float normalizedTime = 0);
    void Play(std::string_view stateName) { Play(StringToHash(stateName)); }

    int currentStateHash() const;
    const std::string& currentStateName() const;
    float normalizedTime() const;  // of the current state's clip; past 1 once a held clip ends
    bool IsInState(std::string_view name) const;

    void OnEnable() override;
    void OnFrame() override;

  private:
    int IndexOf(std::string_view name) const;
    void Enter(int state, float time);
    void Apply();

    int current_ = -1;
    float time_ = 0;
    std::vector<int> triggers_;                 // name hashes
    std::vector<Handle<SceneObject>> targets_;  // one per track of the current clip
};

}  // namespace vx
