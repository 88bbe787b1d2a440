#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/Component.h"
#include "foundation/GameStatic.h"

// Who is told about a recognised swipe: the direction as a word and two rotations (degrees).
using SwipeListener = std::function<void(const std::string& swipeDirection, glm::vec3 swipeRotation,
                                         glm::vec3 playerRotateDirection)>;

// A multicast event: listeners are called in the order they subscribed.
class SwipeEvent {
  public:
    int Subscribe(SwipeListener listener) {
        listeners_.emplace_back(++lastId_, std::move(listener));
        return lastId_;
    }
    void Unsubscribe(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    bool empty() const { return listeners_.empty(); }
    void Clear() { listeners_.clear(); }
    void Raise(const std::string& d, glm::vec3 r, glm::vec3 p) const {
        const auto copy = listeners_;  // a listener may unsubscribe while it is told
        for (const auto& l : copy) l.second(d, r, p);
    }

  private:
    std::vector<std::pair<int, SwipeListener>> listeners_;
    int lastId_ = 0;
};

// Recognises a swipe of the primary pointer: fast enough, long enough and inside one of four
// strict cones about the axes (right and left tested first). It works only while someone listens
// to OnSwipe; the game itself subscribes nobody.
class SwipeGesture : public vx::ComponentOf<SwipeGesture> {
  public:
    using Swipe = SwipeListener;

    static inline GameStatic<SwipeEvent> OnSwipe;

    glm::vec2 startPos{0};
    glm::vec2 endPos{0};
    float startTime = 0;
    float endTime = 0;
    float minVelocity = 500;      // pixels per second; a swipe is faster
    float minSwipeDistance = 20;  // pixels; a swipe is longer
    glm::vec2 mXAxis{1, 0};
    glm::vec2 mYAxis{0, 1};
    float angleRange = 45;  // degrees, half-width of each cone

    // A press stores where and when; a release in a later frame checks the swipe. A press and
    // a release in one frame count as the press only.
    void OnFrame() override;
    void CheckForSwipe(float velocity, glm::vec2 swipeVector);
};
