#include "app/Game.h"

#include <cstdio>
#include <random>

#include "app/Autopilot.h"
#include "core/Engine.h"
#include "economy/IStore.h"
#include "gameplay/CONSTANT.h"
#include "gameplay/GlobalData.h"
#include "gameplay/ScoreManager.h"
#include "storage/DataFolder.h"
#include "storage/SettingsStore.h"
#include "sys/BuildSettings.h"
#include "sys/Log.h"
#include "sys/Random.h"

namespace vx {

std::string FormatRun(const RunResult& r) {
    return "run=" + std::to_string(r.run) + " score=" + std::to_string(r.score) +
           " rubies=" + std::to_string(r.rubies) + " frames=" + std::to_string(r.frames) +
           " end=" + (r.fell ? "fall" : "frames");
}

bool StartServices(const Options& o) {
    if (!o.dataDir.empty()) SetDataFolderOverride(o.dataDir);
    const std::string folder = DataFolder();
    SetLogFile(folder + "/vexlor.log");
    BuildSettings::Load(BuildSettings::AssetsFolder() + "/build-settings.json");
    for (const auto& [key, value] : o.settings) BuildSettings::Set(key, value);
    CONSTANT::LEADERBOARD_ID = BuildSettings::Get("leaderboard_id");
    CONSTANT::RATE_URL = BuildSettings::Get("rate_url");
    CONSTANT::FB_PAGE = BuildSettings::Get("social_page_url");
    SettingsStore::Get().Open();
    Random::Seed(o.seed ? *o.seed : std::random_device{}());
    return true;
}

int RunHeadless(Engine& engine, const Options& o) {
    constexpr float kFrame = 1.0f / 60.0f;
    const uint64_t limit = o.frames;
    if (!o.autoplay) {
        for (uint64_t f = 0; (limit == 0 || f < limit) && !engine.quitRequested(); ++f)
            engine.Step(kFrame);
        return engine.exitCode();
    }

    std::optional<int> missAfter;
    if (o.autoplayMissAfter) missAfter = static_cast<int>(*o.autoplayMissAfter);
    Autopilot pilot(missAfter);
    const uint64_t runs = o.runs ? o.runs : 1;
    RunResult run{1, 0, 0, 0, false};
    uint64_t finished = 0;
    bool inRun = false;
    int coinsAtStart = 0;
    uint64_t runStart = 0;
    const auto print = [&](const RunResult& r) {
        std::printf("%s\n", FormatRun(r).c_str());
        std::fflush(stdout);
    };
    pilot.SetReplay(runs > 1);
    for (uint64_t f = 0; (limit == 0 || f < limit) && !engine.quitRequested(); ++f) {
        pilot.BeforeFrame(engine, kFrame);
        engine.Step(kFrame);
        if (!inRun && GlobalData::isInGamePlay && !GlobalData::isGameOver) {
            inRun = true;
            runStart = f;
            coinsAtStart = IStore::GetBalance("vc");
        }
        if (inRun && GlobalData::isGameOver) {
            run.fell = true;
            run.frames = f + 1 - runStart;
            run.score = ScoreManager::score;
            run.rubies = IStore::GetBalance("vc") - coinsAtStart;
            print(run);
            inRun = false;
            if (++finished >= runs) return 0;
            run = RunResult{run.run + 1, 0, 0, 0, false};
        }
    }
    // The frames ran out during a run, or before the first one began.
    if (inRun) {
        run.frames = engine.time().frameCount - runStart;
        run.score = ScoreManager::score;
        run.rubies = IStore::GetBalance("vc") - coinsAtStart;
    }
    if (inRun || finished == 0) print(run);
    return 0;
}

}  // namespace vx
