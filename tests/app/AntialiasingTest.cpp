#include <gtest/gtest.h>

#include <string>

#include "app/WindowGame.h"
#include "sys/BuildSettings.h"

namespace vx {
namespace {

// The setting is a sample count from 0 to 16; anything else turns smoothing off.
TEST(Antialiasing, TheSettingGivesTheSamplesOrNone) {
    const std::string kept = BuildSettings::Get("antialiasing");
    const struct {
        const char* value;
        int samples;
    } cases[] = {{"4", 4},  {"0", 0},  {"16", 16}, {"2", 2}, {"17", 0},   {"160", 0},
                 {"-4", 0}, {"4x", 0}, {" 4", 0},  {"", 0},  {"four", 0}, {"99999999999", 0}};
    for (const auto& c : cases) {
        BuildSettings::Set("antialiasing", c.value);
        EXPECT_EQ(AntialiasingSamples(), c.samples) << "'" << c.value << "'";
    }
    BuildSettings::Set("antialiasing", kept);
}

}  // namespace
}  // namespace vx
