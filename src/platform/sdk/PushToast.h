#pragma once

#include <string>
#include <string_view>

#include "core/Component.h"

namespace vx {

class SceneObject;

// How the desktop shows a notification that arrived, or where a shared picture went: a small
// card at the top of the game area, on a canvas of its own above every other, for a few seconds. It
// is kept across scene loads; a newer notification replaces the card that is up.
class PushToast : public ComponentOf<PushToast> {
  public:
    static constexpr float kSeconds = 4.0f;

    float secondsLeft = kSeconds;

    void OnFrame() override;

    // Shows a card with `title` (may be empty) and `body`; the card's root object, or null
    // without an engine.
    static SceneObject* Show(std::string_view title, std::string_view body);
    // The card that is up, or null.
    static PushToast* Current();
};

}  // namespace vx
