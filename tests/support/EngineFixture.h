#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/Engine.h"
#include "headless/HeadlessBackend.h"

namespace vx::test {

// A fresh engine per test, stepped at a fixed 60 frames per second.
class EngineFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override { engine = std::make_unique<Engine>(); }
    void TearDown() override { engine.reset(); }

    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) engine->Step(dt);
    }
    void Tap(glm::vec2 at = {10, 10}) {
        engine->input().Push({InputEvent::Kind::PointerDown, at});
        engine->input().Push({InputEvent::Kind::PointerUp, at});
    }

    std::unique_ptr<Engine> engine;
};

}  // namespace vx::test
