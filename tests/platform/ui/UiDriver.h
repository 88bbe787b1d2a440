#pragma once

#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "core/Engine.h"
#include "render/Screen.h"
#include "ui/RectLayout.h"

namespace vx::test {

// Where an element's centre is on the game area, in pixels.
inline glm::vec2 ScreenCentreOf(const SceneObject& o) {
    RectFrame f;
    EXPECT_TRUE(RectLayout::Resolve(o, f)) << o.name() << " is not under a canvas";
    return f.ScreenCenter();
}

// A player's tap: the press in one frame, the release in the next, both at `at`.
inline void TapAt(Engine& e, glm::vec2 at, float dt = 1.0f / 60.0f) {
    e.input().Push({InputEvent::Kind::PointerDown, at});
    e.Step(dt);
    e.input().Push({InputEvent::Kind::PointerUp, at});
    e.Step(dt);
}

// Taps the centre of `o` as it is on screen now.
inline void TapOn(Engine& e, const SceneObject& o, float dt = 1.0f / 60.0f) {
    TapAt(e, ScreenCentreOf(o), dt);
}

// The game area every UI test assumes unless it says otherwise.
inline void UsePhoneScreen() {
    Context().SetScreenSize(720, 1280);
}

}  // namespace vx::test
