#pragma once

#include <limits>
#include <vector>

#include <glm/vec2.hpp>

namespace vx {

// What the backend (or a test) reports between frames. Everything goes through this one queue,
// so injected input takes the same path as a real mouse, touch or key.
struct InputEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, Back, AppPause, AppResume, Quit };
    Kind kind;
    glm::vec2 position{0};  // screen pixels, origin bottom-left
};

// The primary pointer and the back key as seen by this frame.
class InputState {
  public:
    InputState() { queue_.reserve(32); }
    void Push(const InputEvent& e) { queue_.push_back(e); }
    // Events wait for the next frame.
    bool pending() const { return !queue_.empty(); }
    // Something other than a pointer's move waits: a press, a release, the back key, a pause.
    bool pressPending() const {
        for (const InputEvent& e : queue_)
            if (e.kind != InputEvent::Kind::PointerMove) return true;
        return false;
    }
    // Applies the queued events to this frame's state, `now` being the frame's unscaled time; app
    // pauses are handed to `onPause`.
    template <class OnPause, class OnQuit>
    void BeginFrame(double now, OnPause&& onPause, OnQuit&& onQuit) {
        pressed_ = released_ = back_ = pressTaken_ = false;
        for (const InputEvent& e : queue_) {
            switch (e.kind) {
                case InputEvent::Kind::PointerDown:
                    pressed_ = held_ = true;
                    position_ = e.position;
                    pressTime_ = now;
                    break;
                case InputEvent::Kind::PointerUp:
                    released_ = true;
                    held_ = false;
                    position_ = e.position;
                    break;
                case InputEvent::Kind::PointerMove:
                    position_ = e.position;
                    break;
                case InputEvent::Kind::Back:
                    back_ = true;
                    break;
                case InputEvent::Kind::AppPause:
                    onPause(true);
                    break;
                case InputEvent::Kind::AppResume:
                    onPause(false);
                    break;
                case InputEvent::Kind::Quit:
                    onQuit();
                    break;
            }
        }
        queue_.clear();
    }

    bool pointerPressed() const { return pressed_; }
    bool pointerReleased() const { return released_; }
    bool pointerHeld() const { return held_; }
    // When the latest press began: the unscaled time of the frame that first saw it (a real
    // clock, which neither a pause nor the frame rate bends); -infinity before the first.
    double pressTime() const { return pressTime_; }
    glm::vec2 pointerPosition() const { return position_; }
    bool backPressed() const { return back_; }
    // While an overlay over the game (a full-screen ad) holds the back key, the game's own reading
    // of it (Input::BackPressed) stays false and only the overlay answers it.
    void HoldBack(bool held) { backHeld_ = held; }
    bool backForGame() const { return back_ && !backHeld_; }
    // The UI took this frame's press (it reached a button): the game does not read it as a tap of
    // its own. A scene makes its event system first, so the take comes before any game component
    // reads the press.
    void TakePress() { pressTaken_ = pressed_; }
    bool pressTaken() const { return pressTaken_; }

  private:
    std::vector<InputEvent> queue_;
    glm::vec2 position_{0};
    double pressTime_ = -std::numeric_limits<double>::infinity();
    bool pressed_ = false, released_ = false, held_ = false, back_ = false, pressTaken_ = false;
    bool backHeld_ = false;
};

namespace Input {
bool PointerPressed();
bool PointerReleased();
bool PointerHeld();
glm::vec2 PointerPosition();
bool BackPressed();
}  // namespace Input

}  // namespace vx
