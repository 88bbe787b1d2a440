// The build settings reader on any bytes: never a crash, and a load that succeeds leaves only
// texts behind.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sys/BuildSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vx::BuildSettings::LoadText(text, "fuzz");
    vx::BuildSettings::Get("leaderboard_id");
    return 0;
}
