#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Standard Base64 (RFC 4648 section 4: A-Z a-z 0-9 + /, padded with '='): the text is always a
// multiple of 4 long.
std::string Base64Encode(std::span<const uint8_t> bytes);

// The bytes of a padded standard Base64 text; std::nullopt for any other character, a length
// that is not a multiple of 4, padding anywhere but at the end, or pad bits that are not zero.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace vx
