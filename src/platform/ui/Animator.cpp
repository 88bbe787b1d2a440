/*
 * Plays keyframed clips on a tree of scene objects, one state at a time. Entering a state looks up
 * the objects its clip's tracks drive; a frame then takes at most one triggered transition, moves
 * the clock on, handles the clip's end and writes the sampled values to those objects. Triggers
 * are kept as name hashes, while transitions and following states are found by name. The clock and
 * the looked-up targets belong to the current state, so they are replaced together when it
 * changes.
 */
#include "ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "core/Time.h"
#include "ui/Graphic.h"

namespace vx {

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The first key later than t. The checks above rule out both ends, so it has a key before it.
    // Keys (0, 10) and (2, 20) at t = 0.5 give 10 + 10 * 0.25 = 12.5.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    const float span = b.time - a.time;
    return span > 0 ? a.value + (b.value - a.value) * ((t - a.time) / span) : b.value;
}

float AnimationClip::Duration() const {
    // An explicit length wins over the keys; without either the duration is 0, which OnFrame takes
    // as a clip that does not end.
    if (length > 0) return length;
    float last = 0;
    for (const AnimationTrack& t : tracks)
        if (!t.curve.keys.empty()) last = std::max(last, t.curve.keys.back().time);
    return last;
}

int Animator::StringToHash(std::string_view name) {
    // Unsigned arithmetic, so overflow wraps instead of being undefined; bytes are read unsigned,
    // so those above 127 hash alike whether or not char is signed.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::SetTrigger(std::string_view name) {
    const int h = StringToHash(name);
    // Held once however often it is set, so one transition uses it up.
    if (std::find(triggers_.begin(), triggers_.end(), h) == triggers_.end()) triggers_.push_back(h);
}

void Animator::ResetTrigger(std::string_view name) {
    std::erase(triggers_, StringToHash(name));
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), StringToHash(name)) != triggers_.end();
}

int Animator::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::Play(int hash, int /*layer*/, float normalizedTime) {
    for (size_t i = 0; i < states.size(); ++i)
        if (StringToHash(states[i].name) == hash) {
            const auto& clip = states[i].clip;
            Enter(static_cast<int>(i), clip ? normalizedTime * clip->Duration() : 0);
            return;
        }
}

int Animator::currentStateHash() const {
    return current_ >= 0 ? StringToHash(states[static_cast<size_t>(current_)].name) : 0;
}

const std::string& Animator::currentStateName() const {
    static const std::string none;
    return current_ >= 0 ? states[static_cast<size_t>(current_)].name : none;
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0;
    const auto& clip = states[static_cast<size_t>(current_)].clip;
    const float d = clip ? clip->Duration() : 0;
    // Not clamped: 3 seconds into a held 2-second clip gives 1.5.
    return d > 0 ? time_ / d : 0;
}

bool Animator::IsInState(std::string_view name) const {
    return current_ >= 0 && states[static_cast<size_t>(current_)].name == name;
}

void Animator::Enter(int state, float time) {
    current_ = state;
    time_ = time;
    targets_.clear();
    const auto& clip = states[static_cast<size_t>(state)].clip;
    if (!clip) return;
    for (const AnimationTrack& track : clip->tracks) {
        // Walks the path one child name at a time: "a/b" looks for a, then for b under it; the
        // first child of that name is taken. An empty path stays on the animator's own object.
        SceneObject* o = &object();
        std::string_view rest = track.path;
        while (o && !rest.empty()) {
            const size_t slash = rest.find('/');
            const std::string_view name = rest.substr(0, slash);
            SceneObject* found = nullptr;
            for (Transform* c : o->transform().children())
                if (c->object().name() == name) {
                    found = &c->object();
                    break;
                }
            o = found;
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
        // Added even when the path led nowhere, as Apply pairs targets with tracks by index.
        targets_.emplace_back(o);
    }
}

void Animator::OnEnable() {
    triggers_.clear();
    current_ = -1;
    if (!states.empty()) Enter(0, 0);
}

void Animator::OnFrame() {
    if (current_ < 0 && !states.empty()) Enter(0, 0);  // states given after it was enabled
    if (current_ < 0) return;
    if (!triggers_.empty()) {
        const std::string& from = states[static_cast<size_t>(current_)].name;
        // The first match in list order wins and uses up its trigger; one whose target state does
        // not exist leaves the trigger set.
        for (const AnimatorTransition& t : transitions) {
            if (!t.from.empty() && t.from != from) continue;
            const int h = StringToHash(t.trigger);
            auto it = std::find(triggers_.begin(), triggers_.end(), h);
            if (it == triggers_.end()) continue;
            const int to = IndexOf(t.to);
            if (to < 0) continue;
            triggers_.erase(it);
            Enter(to, 0);
            break;
        }
    }
    time_ += Time::deltaTime() * speed;
    const AnimatorState& state = states[static_cast<size_t>(current_)];
    if (state.clip) {
        const float d = state.clip->Duration();
        if (d > 0 && time_ >= d) {
            if (state.clip->loop) {
                // Keeps the overshoot: 2.5 seconds into a 2-second loop becomes 0.5.
                time_ = std::fmod(time_, d);
            } else if (const int next = IndexOf(state.next); next >= 0) {
                Apply();  // the clip's last pose, then the next state from the time left over
                Enter(next, time_ - d);
            }
        }
    }
    Apply();
}

void Animator::Apply() {
    const auto& clip = states[static_cast<size_t>(current_)].clip;
    if (!clip) return;
    const float d = clip->Duration();
    // A held clip's clock runs on past its end; the clamp keeps its last pose.
    const float t = std::min(time_, d);
    for (size_t i = 0; i < clip->tracks.size() && i < targets_.size(); ++i) {
        SceneObject* o = targets_[i].get();
        if (!o) continue;
        const AnimationTrack& track = clip->tracks[i];
        const float v = track.curve.Evaluate(t);
        Transform& tr = o->transform();
        // Read afresh for each track, so a track for x keeps the y that an earlier track just
        // wrote.
        glm::vec3 p = tr.localPosition(), s = tr.localScale();
        switch (track.property) {
            case AnimatedProperty::PositionX:
                p.x = v;
                tr.SetLocalPosition(p);
                break;
            case AnimatedProperty::PositionY:
                p.y = v;
                tr.SetLocalPosition(p);
                break;
            case AnimatedProperty::PositionZ:
                p.z = v;
                tr.SetLocalPosition(p);
                break;
            case AnimatedProperty::ScaleX:
                s.x = v;
                tr.SetLocalScale(s);
                break;
            case AnimatedProperty::ScaleY:
                s.y = v;
                tr.SetLocalScale(s);
                break;
            case AnimatedProperty::ScaleZ:
                s.z = v;
                tr.SetLocalScale(s);
                break;
            case AnimatedProperty::Alpha:
                for (const auto& c : o->components())
                    if (auto* g = dynamic_cast<Graphic*>(c.get())) g->color.a = v;
                break;
        }
    }
}

}  // namespace vx
