#pragma once

// Playing the game in a real window: its own frame loop turned in real time, and real clicks
// from xdotool where a button is drawn.
#include <cmath>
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

// The target rate a paced loop never exceeds: window tests count their waits in its frames.
constexpr double kTurnsPerSecond = 60;

// Turns `loop` (real time, paced) until `done`, for at most `seconds` of frames at the target
// rate; true when done. The budget counts turns, not the clock: a paced frame is never shorter
// than 1/60 s of game time, so the game gets at least `seconds` however slowly a loaded machine
// draws, while a fast one takes no longer than before.
inline bool TurnUntil(FrameLoop& loop, const std::function<bool()>& done, double seconds) {
    const long turns = std::lround(std::ceil(seconds * kTurnsPerSecond));
    for (long i = 0; i < turns; ++i) {
        loop.Turn();
        if (done()) return true;
    }
    return false;
}

// Where the named button is drawn (game-area pixels) once it has come to rest on top of
// everything and takes presses; nothing when that does not happen within
// 10 s of frames.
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
