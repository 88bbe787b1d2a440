/*
 * Prepares the process from the command-line options and follows a game session through its frame
 * loop. StartServices has to come first, since OptionsConflict reads the settings it loads.
 * LoopFor then hangs the session's two hooks on the loop: the one before a frame drives the
 * autopilot and a pending push, the one after it watches GlobalData for the start and end of a
 * run. The run being measured lives in run_ between frames, and Finish, called after the loop,
 * prints one that never reached game over.
 */
#include "app/Game.h"

#include <unistd.h>

#include <cstdio>
#include <random>

#include "app/Autopilot.h"
#include "core/Engine.h"
#include "core/EngineContext.h"
#include "economy/IStore.h"
#include "economy/IStoreIDS.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/GlobalData.h"
#include "gameplay/ScoreManager.h"
#include "headless/HeadlessBackend.h"
#include "services/PushNotification.h"
#include "storage/DataFolder.h"
#include "storage/SettingsStore.h"
#include "sys/BuildSettings.h"
#include "sys/Log.h"
#include "sys/Random.h"

namespace vx {

// Gives for example "run=1 score=12 rubies=3 coins=103 frames=600 end=fall"; end=frames marks a
// run that was cut off without a game over.
std::string FormatRun(const RunResult& r) {
    return "run=" + std::to_string(r.run) + " score=" + std::to_string(r.score) +
           " rubies=" + std::to_string(r.rubies) + " coins=" + std::to_string(r.coins) +
           " frames=" + std::to_string(r.frames) + " end=" + (r.fell ? "fall" : "frames");
}

bool StartServices(const Options& o) {
    // The override must precede the DataFolder call, and the log file must be set before the first
    // Log line below.
    if (!o.dataDir.empty()) SetDataFolderOverride(o.dataDir);
    const std::string folder = DataFolder();
    SetLogFile(folder + "/vexlor.log");
    Log("app: vexlor " VEXLOR_VERSION " starts (pid " + std::to_string(getpid()) + ")");
    BuildSettings::Load(BuildSettings::AssetsFolder() + "/build-settings.json");
    // Command-line settings go over those from the file, and before the three constants below read
    // them.
    for (const auto& [key, value] : o.settings) BuildSettings::Set(key, value);
    CONSTANT::LEADERBOARD_ID = BuildSettings::Get("leaderboard_id");
    CONSTANT::RATE_URL = BuildSettings::Get("rate_url");
    CONSTANT::FB_PAGE = BuildSettings::Get("social_page_url");
    Random::Seed(o.seed ? *o.seed : std::random_device{}());
    return true;
}

std::string OptionsConflict(const Options& o) {
    if (!o.push.empty() && BuildSettings::Get("push_external_user_id").empty())
        return "--push sends to this device's own id, and none is set: add --setting "
               "push_external_user_id=ID";
    return {};
}

ServicesStop::~ServicesStop() {
    Log("app: ends");
}

// ---- the session ----------------------------------------------------------------------------

GameSession::GameSession(const Options& o) : options_(o) {
    // options_ is a reference, so the caller's Options must outlive the session. Without autoplay
    // pilot_ stays null, which the hooks and Finish test for.
    if (!o.autoplay) return;
    std::optional<int> missAfter;
    if (o.autoplayMissAfter) missAfter = static_cast<int>(*o.autoplayMissAfter);
    pilot_ = std::make_unique<Autopilot>(missAfter, static_cast<int>(o.autoplayMissStep));
    pilot_->SetReplay(o.runs > 1);
}

// Defined here because unique_ptr needs the complete Autopilot to delete it, and the header only
// declares that class.
GameSession::~GameSession() = default;

LoopOptions GameSession::LoopFor(LoopOptions base) {
    base.frames = options_.frames;
    // Nothing to send counts as already sent, so a game with neither pilot nor push gets no hooks.
    pushSent_ = options_.push.empty();
    if (!pilot_ && pushSent_) return base;
    base.beforeFrame = [this](Engine& e, float dt) { BeforeFrame(e, dt); };
    base.afterFrame = [this](Engine& e) { return AfterFrame(e); };
    return base;
}

void GameSession::BeforeFrame(Engine& engine, float dt) {
    if (!pushSent_) SendPushOnceRegistered();
    // The pilot gets a sixtieth of a second in place of a zero or negative step.
    if (pilot_) pilot_->BeforeFrame(engine, dt > 0 ? dt : 1.0f / 60.0f);
}

void GameSession::SendPushOnceRegistered() {
    if (!PushNotification::IsRegistered()) return;
    // Set before the send, so a failed delivery is logged but not tried again on the next frame.
    pushSent_ = true;
    // Neither the id nor the text goes to the log: the id names a player.
    Log("push: a notification is sent to this device's own id");
    PushNotification::SendNotification(
        BuildSettings::Get("push_external_user_id"), {{"en", options_.push}}, [](bool delivered) {
            Log(delivered ? "push: the notification to this device's own id arrived"
                          : "push: the notification to this device's own id was not delivered");
        });
}

bool GameSession::AfterFrame(Engine& engine) {
    if (!pilot_) return true;
    const uint64_t frame = engine.time().frameCount;
    // The game-over test keeps a finished run, whose flag may still be up, from being counted as a
    // new one.
    if (!inRun_ && GlobalData::isInGamePlay && !GlobalData::isGameOver) {
        inRun_ = true;
        runStart_ = frame;
        coinsAtStart_ = IStore::GetBalance(IStoreIDS::VIRTUAL_CURRENCY);
    }
    if (inRun_ && GlobalData::isGameOver) {
        run_.fell = true;
        // Both end frames count: a run begun at frame 100 and over at frame 159 lasted 159 + 1 -
        // 100 = 60.
        run_.frames = frame + 1 - runStart_;
        run_.score = ScoreManager::score;
        run_.coins = IStore::GetBalance(IStoreIDS::VIRTUAL_CURRENCY);
        // The change in balance over the run: 140 coins at the start and 152 at the end make 12.
        run_.rubies = run_.coins - coinsAtStart_;
        Print(run_);
        inRun_ = false;
        // Zero runs asked for still means one. The last run leaves here before run_ is renewed.
        if (++finished_ >= std::max<uint64_t>(1, options_.runs)) return false;
        run_ = RunResult{run_.run + 1, 0, 0, 0, 0, false};
    }
    return true;
}

void GameSession::Finish(Engine& engine) {
    if (!pilot_) return;
    // The frames ran out during a run, or before the first one began.
    if (inRun_) {
        run_.frames = engine.time().frameCount + 1 - runStart_;
        run_.score = ScoreManager::score;
        run_.rubies = IStore::GetBalance(IStoreIDS::VIRTUAL_CURRENCY) - coinsAtStart_;
    }
    run_.coins = IStore::GetBalance(IStoreIDS::VIRTUAL_CURRENCY);
    // After a finished run with no new one begun there is nothing left to print.
    if (inRun_ || finished_ == 0) Print(run_);
}

void GameSession::Print(const RunResult& r) {
    std::printf("%s\n", FormatRun(r).c_str());
    // Flushed so that each line gets out at once even when stdout is a pipe.
    std::fflush(stdout);
}

int RunHeadless(Engine& engine, const Options& o) {
    HeadlessBackend backend;
    // Declared before the loop, whose hooks hold a pointer to it, so it is destroyed after the
    // loop.
    GameSession session(o);
    LoopOptions base;
    base.fixedStep = 1.0f / 60.0f;
    base.pace = false;
    FrameLoop loop(engine, backend, session.LoopFor(base));
    loop.Run();
    session.Finish(engine);
    return o.autoplay ? 0 : engine.exitCode();
}

}  // namespace vx
