#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Engine.h"
#include "core/FrameLoop.h"
#include "core/Input.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/MeshRenderer.h"
#include "sdl/SdlBackend.h"
#include "support/LogLines.h"
#include "sys/Log.h"
#include "ui/RawImage.h"

namespace vx::test {

using Rgba = glm::ivec4;

// A hidden, unpaced, silent surface of the given size: what the offscreen tests draw on.
inline SdlOptions HiddenSurface(int width, int height) {
    SdlOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    o.audio = false;
    return o;
}

inline Rgba PixelAt(const Texture& t, int x, int y) {
    const uint8_t* p = &t.rgba[(static_cast<size_t>(y) * t.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

inline Rgba ToBytes(const Color& c) {
    const Color k = glm::clamp(c, Color(0), Color(1)) * 255.0f + 0.5f;
    return {static_cast<int>(k.r), static_cast<int>(k.g), static_cast<int>(k.b),
            static_cast<int>(k.a)};
}

// The colour channels agree within `tolerance` (the frame's alpha is always opaque).
inline ::testing::AssertionResult RgbNear(const Rgba& actual, const Rgba& expected,
                                          int tolerance = 3) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected ("
                   << expected.r << ", " << expected.g << ", " << expected.b << ") within "
                   << tolerance;
    return ::testing::AssertionSuccess();
}

// Notes what a game component sees each frame: "down x,y", "up x,y", "back", "pause",
// "resume".
class Watcher : public ComponentOf<Watcher> {
  public:
    std::vector<std::string>* seen = nullptr;
    void OnFrame() override {
        const glm::vec2 p = Input::PointerPosition();
        const std::string at =
            std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
        if (Input::PointerPressed()) seen->push_back("down " + at);
        if (Input::PointerReleased()) seen->push_back("up " + at);
        if (Input::BackPressed()) seen->push_back("back");
    }
    void OnAppPause(bool paused) override { seen->push_back(paused ? "pause" : "resume"); }
};

// An engine drawing through a hidden SDL window on the offscreen driver, 360x640 by default
// (the game's 9:16, half size), silent.
class OffscreenTest : public ::testing::Test {
  protected:
    void SetUp() override { Open(360, 640); }
    void TearDown() override {
        backend.reset();
        engine.reset();
    }

    void Open(int width, int height) {
        backend.reset();
        engine.reset();  // one engine at a time
        engine = std::make_unique<Engine>();
        backend = std::make_unique<SdlBackend>();
        ASSERT_TRUE(backend->Init(HiddenSurface(width, height)))
            << "offscreen GL ES 3.0 is needed (SDL_VIDEODRIVER=offscreen)";
        backend->Attach(*engine);
    }

    // Steps one frame (which draws it) and reads the game area.
    const Texture& Frame() {
        engine->Step(1.0f / 60.0f);
        EXPECT_TRUE(backend->ReadScreen(frame));
        backend->Present();
        return frame;
    }

    // The game's own frame loop over this backend: up to `frames` frames (0: until quit) of real
    // time, paced to the target rate. Returns the frames stepped.
    uint64_t RunLoop(uint64_t frames, LoopOptions options = {}) {
        options.frames = frames;
        FrameLoop loop(*engine, *backend, std::move(options));
        return loop.Run();
    }

    Camera* AddCamera(glm::vec3 position, glm::vec3 lookAt, Color background) {
        SceneObject* o = engine->Create("Main Camera");
        o->transform().SetPosition(position);
        o->transform().LookAt(lookAt);
        Camera* c = o->AddComponent<Camera>();
        c->backgroundColor = background;
        return c;
    }

    Light* AddLight(glm::vec3 direction, float intensity, float ambient) {
        SceneObject* o = engine->Create("Sun");
        const glm::vec3 up =
            std::abs(glm::normalize(direction).y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        o->transform().LookAt(direction, up);
        Light* l = o->AddComponent<Light>();
        l->color = Color(1);
        l->intensity = intensity;
        l->ambient = ambient;
        return l;
    }

    MeshRenderer* AddMesh(std::shared_ptr<Mesh> mesh, glm::vec3 position, Color color,
                          int queue = kQueueGeometry, SceneObject* parent = nullptr) {
        SceneObject* o = engine->Create(mesh->name, parent);
        o->transform().SetPosition(position);
        MeshRenderer* r = o->AddComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        auto m = std::make_shared<Material>("m", color);
        m->renderQueue = queue;
        r->SetSharedMaterial(std::move(m));
        return r;
    }

    glm::ivec2 ScreenOf(glm::vec3 world) {
        const glm::vec3 s = Camera::main()->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlBackend> backend;
    Texture frame;
};

}  // namespace vx::test
