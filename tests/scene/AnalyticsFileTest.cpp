// The statistics a player's session leaves in the data folder's analytics file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PlayedScene.h"
#include "gameplay/GlobalData.h"
#include "gameplay/PlatformManager.h"
#include "scene/Panels.h"
#include "sdk/Analytics.h"

namespace {

class AnalyticsFile : public vx::test::PlayedScene {
  protected:
    AnalyticsFile() { recordAnalytics = false; }  // the device's own file, not a recorder
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(folder / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::vector<std::string> Names(const char* kind) const {
        std::vector<std::string> out;
        for (const auto& l : Lines())
            if (l["kind"] == kind) out.push_back(l["name"]);
        return out;
    }
};

TEST_F(AnalyticsFile, APausedRunShowsPlayPausePlayAndGameOverInOrder) {
    Click(Panels::kPlayButton, true);
    ASSERT_TRUE(StepUntil([] { return PlatformManager::Instance->isSet; }));
    engine->input().Push({vx::InputEvent::Kind::AppPause});
    Step();
    ASSERT_TRUE(GlobalData::isInPause);
    Click(Panels::kSubmitButton, true);  // RESUME
    ASSERT_TRUE(StepUntil([] { return GlobalData::isGameOver; }, 60 * 20)) << "no tap: it falls";
    Step(60);
    EXPECT_EQ(Names("screen"),
              (std::vector<std::string>{"Vexlor - Menu", "Vexlor - Game Play", "Vexlor - Pause",
                                        "Vexlor - Game Play", "Vexlor - Game Over"}));
    // The offers of the game-over screen are events; every line carries its kind, its name and
    // a time, and nothing else.
    EXPECT_FALSE(Names("event").empty());
    for (const auto& l : Lines()) {
        EXPECT_EQ(l.size(), 3u) << l.dump();
        EXPECT_TRUE(l["time"].is_string()) << l.dump();
    }
}

}  // namespace
