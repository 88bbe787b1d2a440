// The game drawn at 720x1280 through its own frame loop, in one of its screens:
//   --scene play       the autopilot runs (default)
//   --scene home       the home menu, untouched
//   --scene gameover   the game-over screen after a fall
//   --scene coins      the coins screen opened from the home menu
//   --scene pause      a run paused by the back key before its first tap: the dialog over it
//   --scene leaderboard   the leaderboard opened from the home menu
//   --scene achievements  the achievements opened from the home menu
//   --scene tap        tap-to-photon in a paced, real-time loop: the autopilot's taps reach the
//                      window's own event queue at a random moment of the frame, as a finger's
//                      do; from each tap's event (SDL_PushEvent stamps it as it is queued) to the
//                      swap of the first frame that shows its lane change, over --taps taps;
//                      then its parts: the wait for the frame that reads the tap, that frame
//                      from its start to the photon, and every frame's swap (present to
//                      finished on the GPU)
//   --scene reload     Replay and Home, each several times, pressed as a player does (an
//                      interstitial closed first): the reload frame, the longest frame from the
//                      fall to it, and the longest of the 120 after it
// Frame time is one turn of the loop (events, step, draw, present) and then glFinish, so the
// GPU's work is inside the figure; p50 and p99. Also the time from process start to the first
// presented frame and peak RSS. Offscreen by default (SDL_VIDEODRIVER=offscreen, where the swap
// costs nothing); --window opens a real window on $DISPLAY (run it under xvfb-run), where it
// does. The sound device is opened as the game opens it (--audio), or not at all. Frame times are
// taken with the idle and resting rates off, so a menu is drawn at the full rate like play.
// --rest-cpu S then leaves the screen to the game's own paced loop (idle and resting rates on, as
// the game runs), untouched past the time after which a moving screen rests, and prints the CPU
// the process used over the next S seconds, from /proc/self/stat.
#include "BenchSupport.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "GameBenchSupport.h"
#include "app/Autopilot.h"
#include "app/DesktopServices.h"
#include "app/WindowGame.h"
#include "core/Engine.h"
#include "core/FrameLoop.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalData.h"
#include "gameplay/Player.h"
#include "gameplay/ScoreManager.h"
#include "render/Screen.h"
#include "scene/Scene0.h"
#include "scene/ServiceScreens.h"
#include "screens/PopUp.h"
#include "screens/UIGameOver.h"
#include "screens/UIHome.h"
#include "sdk/DesktopAdNetwork.h"
#include "sdl/SdlBackend.h"
#include "support/AllocationCounter.h"

using Clock = std::chrono::steady_clock;

namespace {

// The reload scene: how many reloads, within how many frames, and how many frames after each
// are looked at (two seconds: the next run's start or the home menu's arrival).
constexpr size_t kReloads = 10;
constexpr size_t kReloadFrameCap = 19000;
constexpr size_t kAfterReload = 120;

// The game's backend with the start of each present noted: the tap scene's swap is from there
// to the frame finished on the GPU.
class NotedPresents final : public vx::LoopBackend {
  public:
    explicit NotedPresents(vx::SdlBackend& sdl) : sdl_(sdl) {}
    void PumpEvents(vx::Engine& engine) override { sdl_.PumpEvents(engine); }
    void Present() override {
        presentStart = sdl_.Now();
        sdl_.Present();
    }
    double Now() override { return sdl_.Now(); }
    void Sleep(double seconds) override { sdl_.Sleep(seconds); }
    void WaitForEvents(double seconds) override { sdl_.WaitForEvents(seconds); }
    void Wake() override { sdl_.Wake(); }
    bool hidden() const override { return sdl_.hidden(); }
    bool frameUnchanged() const override { return sdl_.frameUnchanged(); }
    double presentStart = 0;

  private:
    vx::SdlBackend& sdl_;
};

struct Run {
    vx::Engine& engine;
    vx::SdlBackend& sdl;
    vx::FrameLoop& loop;
    size_t allocations = 0;  // heap allocations inside the frames measured so far

    // One turn of the loop, finished on the GPU; its milliseconds.
    double Frame() {
        const Clock::time_point t0 = Clock::now();
        {
            vx::test::AllocationCounter counter;
            loop.Turn();
            allocations += counter.count();
        }
        sdl.renderer().Finish();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    bool Until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

void PrintTimes(const char* what, const std::vector<double>& ms) {
    if (ms.empty()) {
        std::printf("%s: no frames\n", what);
        return;
    }
    std::printf("%s: %zu frames, frame time p50 %.2f ms  p99 %.2f ms\n", what, ms.size(),
                bench::Percentile(ms, 0.5), bench::Percentile(ms, 0.99));
}

// CPU seconds (user and system) this process has used so far, from /proc/self/stat.
double CpuSeconds() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char text[1024] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = 0;
    const char* close = std::strrchr(text, ')');
    if (!close) return -1;
    unsigned long long utime = 0, stime = 0;
    // After the name: state, then fields 4..13, then utime (14) and stime (15).
    if (std::sscanf(close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                    &stime) != 2)
        return -1;
    return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
}

// The taps of the tap scene: each reaches SDL's event queue from a thread of its own, a random
// part of a frame after the autopilot chose it, and is followed to the frame that shows it.
struct TapProbe {
    std::mutex lock;
    struct Tap {
        double queued = -1;      // when SDL_PushEvent queued its press (the event's own stamp)
        uint32_t stamp = 0;      // the press event's SDL timestamp, milliseconds
        int sideBefore = 0;      // the cube's lane when it was chosen
        int64_t readIn = -1;     // the frame that read the press
        double frameStart = -1;  // when the frame that read it began
    };
    std::vector<Tap> taps;
    std::vector<std::thread> senders;
    std::mt19937 random{7};

    void Send(glm::vec2 at, int side, double period) {
        std::uniform_real_distribution<double> delay(0, period);
        const double wait = delay(random);
        size_t index;
        {
            std::lock_guard<std::mutex> g(lock);
            index = taps.size();
            taps.push_back({-1, 0, side, -1, -1});
        }
        senders.emplace_back([this, at, wait, index] {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = SDL_PRESSED;
            e.button.clicks = 1;
            // The game's point has its origin at the bottom left, the window's at the top left.
            e.button.x = static_cast<int>(at.x);
            e.button.y = vx::Screen::height() - static_cast<int>(at.y);
            {
                std::lock_guard<std::mutex> g(lock);
                taps[index].stamp = SDL_GetTicks();
                taps[index].queued = static_cast<double>(SDL_GetPerformanceCounter()) /
                                     static_cast<double>(SDL_GetPerformanceFrequency());
                SDL_PushEvent(&e);
            }
            e.type = SDL_MOUSEBUTTONUP;
            e.button.state = SDL_RELEASED;
            SDL_PushEvent(&e);
        });
    }
    ~TapProbe() {
        for (std::thread& t : senders) t.join();
    }
};

}  // namespace

int main(int argc, char** argv) {
    int frames = 1800;
    std::string scene = "play";
    bool window = false, audio = false;
    int samples = -1;  // the game's own setting unless given
    double restCpu = 0;
    int tapCount = 200;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--scene") && i + 1 < argc)
            scene = argv[++i];
        else if (!std::strcmp(argv[i], "--window"))
            window = true;
        else if (!std::strcmp(argv[i], "--samples") && i + 1 < argc)
            samples = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--audio"))
            audio = true;
        else if (!std::strcmp(argv[i], "--rest-cpu") && i + 1 < argc)
            restCpu = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--taps") && i + 1 < argc)
            tapCount = std::atoi(argv[++i]);
    }
    static constexpr const char* kScenes[] = {"play",  "home",        "gameover",
                                              "coins", "leaderboard", "achievements",
                                              "pause", "tap",         "reload"};
    if (std::none_of(std::begin(kScenes), std::end(kScenes),
                     [&](const char* s) { return scene == s; })) {
        std::fprintf(stderr, "no scene called %s\n", scene.c_str());
        return 1;
    }
    if (!window) setenv("SDL_VIDEODRIVER", "offscreen", 0);

    // Where the time before the first frame goes: loading the program and its libraries, the
    // services, the window and its GL context, the scene, the frame. The sound device (--audio)
    // opens after the first present, so none of these waits for it.
    const double atMain = bench::SecondsSinceProcessStart();
    const auto folder = bench::StartGameServices("vexlor-bench-render-" + scene);
    vx::DesktopServices services;
    const double atServices = bench::SecondsSinceProcessStart();

    vx::SdlBackend sdl;
    vx::SdlOptions so;
    so.hidden = !window;
    so.vsync = false;
    so.audio = audio;
    so.samples = samples >= 0 ? samples : vx::AntialiasingSamples();
    // Kept across runs, as the game keeps its cache in its data folder: a run measures a later
    // start (its programs and pictures read, not made).
    so.cacheFolder = (std::filesystem::temp_directory_path() / "vexlor-bench-cache").string();
    if (!sdl.Init(so)) {
        std::fprintf(stderr, "no GL ES 3.0 context%s\n", window ? " (is DISPLAY set?)" : "");
        return 1;
    }
    const double atWindow = bench::SecondsSinceProcessStart();
    vx::Engine engine;
    services.Install(engine);
    Scene0::Install(engine);
    engine.LoadSceneNow(0);
    sdl.Attach(engine);
    const double atScene = bench::SecondsSinceProcessStart();

    Autopilot pilot(scene == "gameover" ? std::optional<int>(0)
                    : scene == "reload" ? std::optional<int>(3)
                                        : std::nullopt);
    pilot.SetReplay(scene == "reload" || scene == "tap");
    const bool autopilot =
        scene == "play" || scene == "gameover" || scene == "reload" || scene == "tap";
    vx::LoopOptions options;
    options.fixedStep = 1.0f / 60.0f;
    options.pace = false;
    options.idle = false;
    options.restRate = 0;
    // The tap scene's moment of each swap, finished on the GPU: taken before the loop sleeps to
    // the next frame.
    double presentedAt = 0;
    uint32_t presentedTicks = 0;
    double frameStartAt = 0;  // when the frame now ending began
    double swapMs = 0;        // its present, from the start of the swap to the frame finished
    NotedPresents noted(sdl);
    if (scene == "tap") {
        // The game's own pacing on the real clock: a tap waits for the frame that reads it.
        options.fixedStep = 0;
        options.pace = true;
        options.afterFrame = [&](vx::Engine&) {
            sdl.renderer().Finish();
            presentedAt = sdl.Now();
            swapMs = (presentedAt - noted.presentStart) * 1000;
            presentedTicks = SDL_GetTicks();
            return true;
        };
    }
    if (autopilot)
        options.beforeFrame = [&](vx::Engine& e, float dt) {
            frameStartAt = sdl.Now();
            pilot.BeforeFrame(e, dt);
        };
    vx::FrameLoop loop(engine, noted, options);
    Run run{engine, sdl, loop};

    run.Frame();
    const double firstFrame = bench::SecondsSinceProcessStart();

    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    if (scene == "tap") {
        TapProbe probe;
        const double period = 1.0 / std::max(1, engine.time().targetFrameRate);
        pilot.SetTapSink([&](glm::vec2 at) {
            probe.Send(at, Player::Instance ? Player::Instance->side : 0, period);
        });
        std::vector<double> latency;
        std::vector<int> late;
        std::vector<uint32_t> stampLatency;
        // Each shown tap's wait for the frame that read it and that frame from its start to the
        // photon; every frame's swap.
        std::vector<double> waited, ownFrame, swaps;
        size_t next = 0;  // the first tap not yet seen on screen
        int64_t frame = 0;
        int lost = 0, stay = 0;
        float lastX = 0, xBefore = 0;  // the cube's x after the previous frame; before the read
        int sideAfter = 0;
        constexpr int kTapFrameCap = 60 * 600;
        while (latency.size() + lost + stay < static_cast<size_t>(tapCount) &&
               frame < kTapFrameCap) {
            run.Frame();  // the swap, glFinish, then the sleep to the next frame's beat
            const double now = presentedAt;
            const uint32_t ticks = presentedTicks;
            ++frame;
            swaps.push_back(swapMs);
            const Player* player = Player::Instance.get();
            const float x = player ? player->transform().position().x : 0;
            const float prevX = lastX;
            lastX = x;
            std::lock_guard<std::mutex> g(probe.lock);
            if (next >= probe.taps.size()) continue;
            TapProbe::Tap& t = probe.taps[next];
            if (t.queued < 0) continue;
            const bool playing = player && GlobalData::isInGamePlay && !GlobalData::isGameOver;
            if (t.readIn < 0) {
                if (playing && engine.input().pointerPressed()) {
                    t.readIn = frame;
                    t.frameStart = frameStartAt;
                    xBefore = prevX;
                    sideAfter = player->side;
                } else {
                    if (!playing || now - t.queued > 1) {
                        ++lost;  // the run ended before the tap was read
                        ++next;
                    }
                    continue;
                }
            }
            if (sideAfter == t.sideBefore) {
                ++stay;  // a tap that starts no lane change
                ++next;
                continue;
            }
            if (!playing || frame - t.readIn > 30) {
                ++lost;  // a tap the run did not take (a fall, a reload)
                ++next;
                continue;
            }
            // Shown once the cube has moved from where it was towards the new lane.
            const float toward = Player::LaneX(sideAfter) - xBefore;
            if ((x - xBefore) * toward <= 0) continue;
            latency.push_back((now - t.queued) * 1000);
            waited.push_back((t.frameStart - t.queued) * 1000);
            ownFrame.push_back((now - t.frameStart) * 1000);
            stampLatency.push_back(ticks - t.stamp);
            late.push_back(static_cast<int>(frame - t.readIn));
            ++next;
        }
        pilot.SetTapSink(nullptr);
        if (latency.empty()) {
            std::fprintf(stderr, "tap: no tap reached the screen\n");
            return 1;
        }
        std::vector<double> lateFrames(late.begin(), late.end());
        std::vector<double> stampMs(stampLatency.begin(), stampLatency.end());
        int onTime = 0;
        for (int l : late) onTime += l == 0;
        std::printf(
            "tap to photon: %zu taps, p50 %.2f ms  p99 %.2f ms (from the SDL timestamp, whole "
            "ms: p50 %.0f  p99 %.0f); frames late p50 %.0f  max %.0f, %d of %zu in the frame that "
            "read them; %d taps not taken (falls), %d that start no lane change\n",
            latency.size(), bench::Percentile(latency, 0.5), bench::Percentile(latency, 0.99),
            bench::Percentile(stampMs, 0.5), bench::Percentile(stampMs, 0.99),
            bench::Percentile(lateFrames, 0.5), bench::Percentile(lateFrames, 1.0), onTime,
            late.size(), lost, stay);
        const double interval = 1000.0 * period;
        const double bound = interval + bench::Percentile(swaps, 0.5);
        const double p99 = bench::Percentile(latency, 0.99);
        std::printf(
            "tap to photon, its parts: waiting for the frame that reads it p50 %.2f  p99 %.2f ms; "
            "that frame, start to photon p50 %.2f  p99 %.2f ms; the swap (present to finished) "
            "p50 %.2f  p99 %.2f ms; p99 %.2f ms is %s one frame interval plus the swap's p50 "
            "(%.2f ms)\n",
            bench::Percentile(waited, 0.5), bench::Percentile(waited, 0.99),
            bench::Percentile(ownFrame, 0.5), bench::Percentile(ownFrame, 0.99),
            bench::Percentile(swaps, 0.5), bench::Percentile(swaps, 0.99), p99,
            p99 <= bound ? "within" : "over", bound);
    } else if (scene == "reload") {
        // Replay after every fall, then Home after every other one: the autopilot presses them
        // as a player does, closing the interstitial first when it comes up.
        std::vector<double> all;
        all.reserve(kReloadFrameCap + kAfterReload);
        struct Reload {
            size_t fall;   // the first frame of the game over
            size_t frame;  // the frame that loaded the scene
            bool home;
        };
        std::vector<Reload> reloads;
        int loads = engine.sceneLoadCount();
        bool wasOver = false, adWasUp = false;
        size_t fall = 0;
        int ads = 0;
        while (reloads.size() < kReloads && all.size() < kReloadFrameCap) {
            all.push_back(run.Frame());
            const bool adUp = engine.FindByName(vx::DesktopAdNetwork::kCloseButton) != nullptr;
            ads += adUp && !adWasUp;
            adWasUp = adUp;
            if (GlobalData::isGameOver && !wasOver) fall = all.size() - 1;
            wasOver = GlobalData::isGameOver;
            if (engine.sceneLoadCount() != loads) {
                loads = engine.sceneLoadCount();
                const bool home = reloads.size() % 2 == 1;
                reloads.push_back({fall, all.size() - 1, home});
                pilot.SetHome(reloads.size() % 2 == 1);  // after a replayed run, home
            }
        }
        for (size_t i = 0; i < kAfterReload; ++i) all.push_back(run.Frame());  // the last one's
        if (reloads.size() < kReloads) {
            std::fprintf(stderr,
                         "reload: only %zu of %zu reloads in %zu frames (game over %s, an ad "
                         "%s)\n",
                         reloads.size(), kReloads, all.size(),
                         GlobalData::isGameOver ? "yes" : "no",
                         engine.FindByName(vx::DesktopAdNetwork::kCloseButton) ? "up" : "not up");
        }
        for (const char* kind : {"replay", "home"}) {
            std::vector<double> reload, before, after;
            for (const Reload& r : reloads) {
                if (r.home != !std::strcmp(kind, "home")) continue;
                reload.push_back(all[r.frame]);
                double longestBefore = 0, longestAfter = 0;
                for (size_t k = r.fall; k < r.frame; ++k)
                    longestBefore = std::max(longestBefore, all[k]);
                for (size_t k = r.frame + 1; k <= r.frame + kAfterReload && k < all.size(); ++k)
                    longestAfter = std::max(longestAfter, all[k]);
                before.push_back(longestBefore);
                after.push_back(longestAfter);
            }
            if (reload.empty()) {
                std::printf("%s reloads: 0\n", kind);
                continue;
            }
            std::printf(
                "%s reloads: %zu, reload frame p50 %.2f ms  max %.2f ms; longest frame from the "
                "fall to the reload (the fall, the game-over screen, the press) max %.2f ms; "
                "within %zu after it max %.2f ms\n",
                kind, reload.size(), bench::Percentile(reload, 0.5), bench::Percentile(reload, 1.0),
                bench::Percentile(before, 1.0), kAfterReload, bench::Percentile(after, 1.0));
        }
        std::printf("interstitials on the way, each closed by its button: %d\n", ads);
        if (reloads.size() < kReloads) return 1;
    } else {
        bool ready = true;
        if (scene == "gameover")
            ready = run.Until([] { return static_cast<bool>(UIGameOver::Instance); }, 3000);
        else if (scene == "coins") {
            ready = run.Until([] { return static_cast<bool>(UIHome::Instance); }, 600);
            run.Frames(60);
            if (ready) UIHome::Instance->Purchase();
        } else if (scene == "leaderboard" || scene == "achievements") {
            ready = run.Until([] { return static_cast<bool>(UIHome::Instance); }, 600);
            run.Frames(60);
            if (ready && scene == "leaderboard") UIHome::Instance->Leaderboard();
            if (ready && scene == "achievements") UIHome::Instance->Achievement();
            ready =
                ready &&
                run.Until(
                    [] { return ServiceScreens::Instance && ServiceScreens::Instance->isShown(); },
                    600);
        } else if (scene == "pause") {
            ready = run.Until([] { return static_cast<bool>(UIHome::Instance); }, 600);
            run.Frames(60);
            if (ready) UIHome::Instance->Play();
            ready = ready && run.Until([] { return GlobalData::isInGamePlay; }, 600);
            // The back key, as the platform delivers it.
            engine.input().Push({vx::InputEvent::Kind::Back, {}});
            ready = ready && run.Until(
                                 [] {
                                     return GlobalData::isInPause && PopUp::Instance &&
                                            PopUp::Instance->IsOpen();
                                 },
                                 600);
        }
        if (!ready) {
            std::fprintf(stderr, "the %s screen did not come\n", scene.c_str());
            return 1;
        }
        run.Frames(90);  // the screen's own animations and first uploads
        run.allocations = 0;
        for (int i = 0; i < frames && !(scene == "play" && GlobalData::isGameOver); ++i)
            ms.push_back(run.Frame());
        PrintTimes(scene.c_str(), ms);
        std::printf("%s: %.3f heap allocations per frame (draw list included)\n", scene.c_str(),
                    ms.empty() ? 0.0 : static_cast<double>(run.allocations) / ms.size());
        if (restCpu > 0 && !(scene == "play" && GlobalData::isGameOver)) {
            // The game's own loop from here: the real clock, paced, idle and resting rates on.
            vx::LoopOptions rest;
            if (autopilot)
                rest.beforeFrame = [&](vx::Engine& e, float dt) { pilot.BeforeFrame(e, dt); };
            vx::FrameLoop restLoop(engine, sdl, rest);
            // Untouched for as long as it takes a moving screen to slow to its resting rate.
            const double settle = sdl.Now();
            while (sdl.Now() - settle < rest.restAfter + 1 && restLoop.Turn()) {
            }
            const double wall0 = sdl.Now(), cpu0 = CpuSeconds();
            const vx::FrameLoop::Stats before = restLoop.stats();
            while (sdl.Now() - wall0 < restCpu && restLoop.Turn()) {
            }
            const double wall = sdl.Now() - wall0, cpu = CpuSeconds() - cpu0;
            std::printf(
                "%s at rest: CPU %.1f %% of one core over %.1f s; %llu frames stepped, %llu "
                "presented, %llu at the idle rate, %llu at the resting rate\n",
                scene.c_str(), 100 * cpu / wall, wall,
                static_cast<unsigned long long>(restLoop.stats().stepped - before.stepped),
                static_cast<unsigned long long>(restLoop.stats().presented - before.presented),
                static_cast<unsigned long long>(restLoop.stats().idleFrames - before.idleFrames),
                static_cast<unsigned long long>(restLoop.stats().restFrames - before.restFrames));
        }
    }
    std::printf("game render bench (%s): %dx%d, score %d, %llu presented, %llu unchanged\n",
                window ? "window" : "offscreen", vx::Screen::width(), vx::Screen::height(),
                static_cast<int>(ScoreManager::score),
                static_cast<unsigned long long>(loop.stats().presented),
                static_cast<unsigned long long>(loop.stats().skippedPresents));
    std::printf("antialiasing: %d samples a pixel\n", sdl.renderer().samples());
    std::printf("first presented frame %.0f ms after process start\n", firstFrame * 1000);
    std::printf(
        "before it: %.0f ms to main (the program and its libraries loaded), %.0f ms the "
        "services, %.0f ms the window and GL context, %.0f ms the scene, %.0f ms the first "
        "frame\n",
        atMain * 1000, (atServices - atMain) * 1000, (atWindow - atServices) * 1000,
        (atScene - atWindow) * 1000, (firstFrame - atScene) * 1000);
    std::printf("peak RSS %.1f MB\n", bench::PeakRssMegabytes());
    std::filesystem::remove_all(folder);
    return 0;
}
