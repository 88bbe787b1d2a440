// The stored-time reader: any text either is refused or reads as a valid date and time that is
// written back as exactly the same text; differences between any two such times are finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sys/Clock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<vx::DateTime> t = vx::ParseDateTime(text);
    if (!t) return 0;
    if (!vx::IsValid(*t)) std::abort();
    if (vx::FormatDateTime(*t) != text) std::abort();
    const vx::DateTime epoch{1970, 1, 1, 0, 0, 0};
    if (!std::isfinite(vx::HoursBetween(epoch, *t)) || !std::isfinite(vx::HoursBetween(*t, epoch)))
        std::abort();
    return 0;
}
