// Render frame times of a run-like scene at 720x1280 through the SDL backend (offscreen EGL unless
// SDL_VIDEODRIVER says otherwise): 40 lit cubes, shadows, particles, a score text that changes,
// a rounded button. Prints frame time p50/p99 (CPU submit and GPU-finished), the time from process
// start to the first presented frame, and peak RSS.
//
//   LP_NUM_THREADS=2 taskset -c 0,1 build/rel/bench/bench_render [--frames N] [--capture out.png]
#include "BenchSupport.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/FrameLoop.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/Mesh.h"
#include "render/MeshRenderer.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "sdl/SdlBackend.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::Percentile;
using bench::SecondsSinceProcessStart;

// Turns its object by a fixed 1/60 s step instead of measured time, so a given frame shows the
// same pose however fast the machine renders. At speed 30 that is 0.5 degrees per frame. The step
// matches the fixedStep that main gives the loop.
class Spin : public vx::ComponentOf<Spin> {
  public:
    float speed = 30;
    void OnFrame() override { transform().Rotate({0, speed * (1.0f / 60.0f), 0}); }
};

// Fills the engine with the scene and hands back, through score, the Text that main rewrites
// between frames. The positions come from loop indices with no randomness, so separate runs draw
// the same layout.
void BuildScene(vx::Engine& e, vx::Text*& score) {
    using namespace vx;
    SceneObject* cam = e.Create("Main Camera");
    cam->transform().SetPosition({4, 9, -8});
    cam->transform().LookAt({0, 0, 6});
    cam->AddComponent<Camera>()->backgroundColor = {0.33f, 0.75f, 0.85f, 1};
    SceneObject* sun = e.Create("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    // One mesh and two materials are shared by all 40 cubes.
    auto floor = std::make_shared<Material>("floor", Color(0.95f, 0.45f, 0.35f, 1));
    auto gem = std::make_shared<Material>("ruby", Color(0.9f, 0.1f, 0.25f, 1));
    auto cube = Mesh::Cube();
    for (int i = 0; i < 40; ++i) {
        SceneObject* o = e.Create("platform");
        // The lane flips every 8 cubes: i = 0 to 7 gives 0, 8 to 15 gives 1. For i = 13 the cube
        // lands at x = 1.2 + 0.1 = 1.3 and z = 14.3.
        const int lane = (i / 8) % 2;
        o->transform().SetPosition({lane * 1.2f + (i % 3) * 0.1f, -0.5f, i * 1.1f});
        o->transform().SetLocalScale({1, 0.4f + 0.05f * (i % 4), 1});
        MeshRenderer* r = o->AddComponent<MeshRenderer>();
        r->mesh = cube;
        // Cubes 5, 15, 25 and 35 take the second material, and the same test below makes them
        // spin; the other 36 stay still.
        r->SetSharedMaterial(i % 10 == 5 ? gem : floor);
        if (i % 10 == 5) o->AddComponent<Spin>();
    }
    for (int i = 0; i < 6; ++i) {
        SceneObject* s = e.Create("shadow");
        s->transform().SetPosition({0, -0.28f, 2.0f + i * 6});
        SpriteRenderer* sr = s->AddComponent<SpriteRenderer>();
        sr->horizontal = true;
        sr->color = {0, 0, 0, 0.4f};
        sr->size = {0.8f, 0.8f};
    }
    SceneObject* fx = e.Create("fx");
    fx->transform().SetPosition({0.5f, 0.5f, 4});
    ParticleSystem* ps = fx->AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->emissionRate = 60;
    ps->startColor = {1, 0.9f, 0.3f, 1};
    ps->Play();

    SceneObject* canvas = e.Create("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* label = e.Create("Score", canvas);
    label->AddComponent<RectTransform>()->Place({0.5f, 0.85f}, {0, 0}, {500, 160});
    score = label->AddComponent<Text>();
    score->fontSize = 120;
    score->text = "0";
    SceneObject* button = e.Create("Play", canvas);
    button->AddComponent<RectTransform>()->Place({0.5f, 0.2f}, {0, 0}, {360, 120});
    Image* img = button->AddComponent<Image>();
    img->sprite = vx::PictureId::Round;
    img->color = {1, 1, 1, 0.9f};
    SceneObject* ruby = e.Create("RubyIcon", canvas);
    ruby->AddComponent<RectTransform>()->Place({0.9f, 0.95f}, {0, 0}, {64, 64});
    ruby->AddComponent<Image>()->sprite = vx::PictureId::Ruby;
    SceneObject* hand = e.Create("Hand", canvas);
    hand->AddComponent<RectTransform>()->Place({0.5f, 0.4f}, {0, 0}, {160, 160});
    hand->AddComponent<Image>()->sprite = vx::PictureId::Hand;
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before argument parsing and SDL start-up, so the "after main" figure includes both.
    const Clock::time_point mainStart = Clock::now();
    int frames = 600;
    std::string capture;
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value fails the i + 1 test and is ignored, as are
        // unknown arguments.
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--capture") && i + 1 < argc)
            capture = argv[++i];
    }
    // Must come before sdl.Init, since SDL picks its video driver when it initialises.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    // Declared before the backend and the loop that use it, so it is destroyed after them.
    vx::Engine engine;
    vx::SdlBackend sdl;
    vx::SdlOptions options;
    options.hidden = true;
    // With vsync on, waiting for the display would be counted as frame time.
    options.vsync = false;
    options.audio = false;
    if (!sdl.Init(options)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    sdl.Attach(engine);
    vx::Text* score = nullptr;
    BuildScene(engine, score);

    vx::LoopOptions loopOptions;
    loopOptions.fixedStep = 1.0f / 60.0f;
    // Pacing is off for the same reason: a wait inside Turn would end up in the samples.
    loopOptions.pace = false;
    loopOptions.idle = false;
    vx::FrameLoop loop(engine, sdl, loopOptions);
    // The first frame is drawn and finished before either start-up time is read, and it is not
    // among the samples.
    loop.Turn();
    sdl.renderer().Finish();
    const double sinceProcess = SecondsSinceProcessStart();
    const double sinceMain = std::chrono::duration<double>(Clock::now() - mainStart).count();

    std::vector<double> submit, finished;
    // Reserved up front so that push_back does not reallocate between timed frames.
    submit.reserve(static_cast<size_t>(frames));
    finished.reserve(static_cast<size_t>(frames));
    char buf[16];
    // The 30 extra turns are run but not recorded: 600 frames means 630 turns and 600 samples.
    for (int i = 0; i < frames + 30; ++i) {
        // The text changes every tenth frame, before t0. The call itself is untimed, but whatever
        // Turn does to draw the new text is timed.
        if (i % 10 == 0) {
            std::snprintf(buf, sizeof buf, "%d", i / 10);
            score->SetText(buf);
        }
        const Clock::time_point t0 = Clock::now();
        loop.Turn();
        const Clock::time_point t1 = Clock::now();
        // Waiting here each frame also keeps unfinished GPU work from spilling into the next
        // frame's submit time. Both spans start at t0, so finished is never below submit.
        sdl.renderer().Finish();
        const Clock::time_point t2 = Clock::now();
        if (i >= 30) {  // warm-up: caches, shader variants, first uploads
            submit.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            finished.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        }
    }
    // Runs after the samples are taken, so it cannot skew them, but before getrusage, so its
    // memory can raise the reported peak. A failed capture is reported and the exit code stays 0.
    if (!capture.empty() && !sdl.CapturePng(capture)) std::fprintf(stderr, "capture failed\n");

    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const vx::GlRenderer::Stats& s = sdl.renderer().stats();
    std::printf("render bench: %dx%d, %d frames, %d draw calls, %d meshes, %d quads per frame\n",
                vx::Screen::width(), vx::Screen::height(), frames, s.drawCalls, s.meshes, s.quads);
    std::printf("frame time (submit)   p50 %.2f ms  p99 %.2f ms\n", Percentile(submit, 0.5),
                Percentile(submit, 0.99));
    std::printf("frame time (finished) p50 %.2f ms  p99 %.2f ms\n", Percentile(finished, 0.5),
                Percentile(finished, 0.99));
    // The gap between the two figures is roughly what the process spent before main, such as
    // loading libraries.
    std::printf("first presented frame %.0f ms after process start (%.0f ms after main)\n",
                sinceProcess * 1000, sinceMain * 1000);
    // Linux gives ru_maxrss in kilobytes, so 204800 prints as 200.0 MB.
    std::printf("peak RSS %.1f MB\n", ru.ru_maxrss / 1024.0);
    return 0;
}
