#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "core/FrameLoop.h"

class Autopilot;

namespace vx {

class Engine;

// What one run of the game looked like, for the summary line of an autoplayed game.
struct RunResult {
    int run = 0;
    int score = 0;
    int rubies = 0;
    int coins = 0;  // the balance at the end of the run
    uint64_t frames = 0;
    bool fell = false;
};

std::string FormatRun(const RunResult& r);

// Sets up the process from the options: data folder, log file, build settings, random seed (the
// services the game reaches are made after it: app/DesktopServices.h). Returns false (with a
// message on stderr) when it cannot go on.
bool StartServices(const Options& o);

// Ends what StartServices began, last of all (after the window, the scene and the services have
// gone): the log says the program ends.
class ServicesStop {
  public:
    ServicesStop() = default;
    ~ServicesStop();
    ServicesStop(const ServicesStop&) = delete;
    ServicesStop& operator=(const ServicesStop&) = delete;
};

// The autopilot and the run lines of one game, whichever backend shows it, and the push
// notification asked for on the command line: it fills the frame loop's hooks so that a window,
// a headless run and a screenshot play alike.
class GameSession {
  public:
    explicit GameSession(const Options& o);
    ~GameSession();

    // The loop options for this game: the frame budget; when autoplaying, the autopilot before
    // each frame and the run lines after it (ending the loop after the last run); with a push to
    // send, the send once the device is registered for push.
    LoopOptions LoopFor(LoopOptions base);
    // Prints the line of a run still going when the loop ended (or of none begun).
    void Finish(Engine& engine);

  private:
    void BeforeFrame(Engine& engine, float dt);
    bool AfterFrame(Engine& engine);
    void Print(const RunResult& r);
    void SendPushOnceRegistered();

    const Options& options_;
    std::unique_ptr<Autopilot> pilot_;
    RunResult run_{1, 0, 0, 0, false};
    uint64_t finished_ = 0;
    bool inRun_ = false;
    int coinsAtStart_ = 0;
    uint64_t runStart_ = 0;
    bool pushSent_ = false;
};

// Why the options cannot be played with the build settings as loaded, or "" when they can.
std::string OptionsConflict(const Options& o);

// The headless game: fixed 60 frames per second, as fast as the machine steps them. Returns the
// exit code.
int RunHeadless(Engine& engine, const Options& o);

}  // namespace vx
