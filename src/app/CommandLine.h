#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    uint64_t frames = 0;  // 0: until the game ends itself
    std::optional<uint64_t> seed;
    std::string dataDir;
    bool autoplay = false;
    std::optional<uint64_t> autoplayMissAfter;  // stop tapping well once the score is this
    uint64_t autoplayMissStep = 0;              // each later run misses this many points later
    uint64_t runs = 1;  // autoplay: runs to play, each after the last one's Replay
    std::vector<std::pair<std::string, std::string>> settings;  // --setting KEY=VALUE
    std::string screenshot;  // render offscreen and write the last frame here as PNG
};

// The build settings the game reads (assets/build-settings.json holds each of them); --setting
// takes only these.
inline constexpr const char* kBuildSettingKeys[] = {
    "leaderboard_id", "rate_url", "social_page_url", "ios_rate_url", "antialiasing", "ads_fill",
    "android_banner_id", "android_interstitial_id", "android_rewarded_id", "ios_banner_id",
    "ios_interstitial_id", "ios_rewarded_id", "game_services_sign_in", "share_permission",
    "achievement_1_id", "achievement_2_id", "achievement_3_id", "achievement_4_id",
    "achievement_5_id", "achievement_6_id", "achievement_7_id",
    // the publisher's web API and whom to trust for it, the cross-promotion credentials, push
    "web_api_url", "cross_promotion_app_id", "cross_promotion_access_key", "connectivity_url",
    "push_app_id", "package_id", "ca_bundle"};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace vx
