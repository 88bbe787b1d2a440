#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/PushSdk.h"

namespace vx {

// Reads a notification as the push service delivers it, a JSON object: "contents" and optional
// "headings" (language -> text; English, else the first text) and optional "data" (the sender's
// additional data, an object). What a sender controls is bounded before the game sees it: the
// message's size (a push service takes no more than 4 KB), its nesting, and the title and body,
// cut to what the notification card shows.
class PushPayloadReader {
  public:
    static constexpr size_t kMaxBytes = 4096;
    static constexpr size_t kMaxDepth = 8;
    static constexpr size_t kTitleCharacters = 64;
    static constexpr size_t kBodyCharacters = 240;

    // Nullopt, with `error` set, when the message is over a bound, not JSON, not an object, or has
    // no body text.
    static std::optional<PushPayload> Read(std::string_view message, std::string& error);
};

}  // namespace vx
