#pragma once

// Playing the game in a real window: its own frame loop turned in real time, and real clicks
// from xdotool where a button is drawn.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "core/Engine.h"
#include "core/FrameLoop.h"
#include "platform/ui/UiDriver.h"
#include "render/Screen.h"
#include "support/VirtualDisplay.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"

namespace vx::test {

// Turns `loop` (real time, paced) until `done` or `seconds` have passed; true when done.
inline bool TurnUntil(FrameLoop& loop, const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        loop.Turn();
        if (done()) return true;
    }
    return false;
}

// Where the named button is drawn (game-area pixels) once it has come to rest on top of
// everything and takes presses; nothing when that does not happen within 10 s.
inline std::optional<glm::vec2> RestingButton(FrameLoop& loop, Engine& engine, const char* name) {
    glm::vec2 last{-1}, at{0};
    const bool rested = TurnUntil(
        loop,
        [&] {
            SceneObject* o = engine.FindByName(name);
            const Button* b = o ? o->GetComponent<Button>() : nullptr;
            if (!b || !b->IsInteractable()) return false;
            at = ScreenCentreOf(*o);
            const bool still = at == last;
            last = at;
            return still && EventSystem::ButtonAt(engine, at) == b;
        },
        10);
    if (!rested) return std::nullopt;
    return at;
}

// A click (press and release at once) at a point of the game area; its pixels count from the
// bottom, the window's from the top.
inline void ClickInWindow(const std::string& window, glm::vec2 at) {
    Xdotool("mousemove --window " + window + " " + std::to_string(static_cast<int>(at.x)) + " " +
            std::to_string(Screen::height() - 1 - static_cast<int>(at.y)) + " click 1");
}

}  // namespace vx::test
