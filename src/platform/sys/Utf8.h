#pragma once

#include <cstddef>
#include <string_view>

namespace vx::Utf8 {

// Cuts that never split a UTF-8 sequence. A character is a lead byte with the continuation bytes
// it announces; a byte that is not valid UTF-8 counts as one character of its own, so a run of
// stray bytes is cut like any other text. Each looks at no more than the part it keeps.

// The first `maxCharacters` characters of `text`.
std::string_view Prefix(std::string_view text, size_t maxCharacters);
// The first `maxLines` lines of `text` (a line ends at '\n'; the last kept '\n' goes too).
std::string_view FirstLines(std::string_view text, size_t maxLines);
// The number of characters in `text`.
size_t Length(std::string_view text);

}  // namespace vx::Utf8
