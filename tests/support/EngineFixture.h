#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/Engine.h"
#include "headless/HeadlessBackend.h"
#include "net/HttpClient.h"
#include "sys/BuildSettings.h"

namespace vx::test {

// A fresh engine per test, stepped at a fixed 60 frames per second, with an HTTPS client of its
// own installed (trusting the "ca_bundle" build setting, as the program's). Nothing else is
// installed: the context hands out the absent services, and a test installs a double with
// engine->context().Install<Interface>(&double) (GameFixture installs the desktop's).
class EngineFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        engine = std::make_unique<Engine>();
        net = std::make_unique<HttpClient>(BuildSettings::Get("ca_bundle"));
        engine->context().Install<HttpClient>(net.get());
    }
    void TearDown() override { engine.reset(); }

    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) engine->Step(dt);
    }
    void Tap(glm::vec2 at = {10, 10}) {
        engine->input().Push({InputEvent::Kind::PointerDown, at});
        engine->input().Push({InputEvent::Kind::PointerUp, at});
    }

    std::unique_ptr<HttpClient> net;  // made after the engine, gone after it
    std::unique_ptr<Engine> engine;
};

}  // namespace vx::test
