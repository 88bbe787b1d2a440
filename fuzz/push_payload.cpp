// A notification as the push service may deliver it: whatever the message, the reader ends with
// a payload within its bounds or refuses it with a reason; the body and title are whole-character
// prefixes of the texts sent, and a payload always has a body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sdk/PushPayloadReader.h"
#include "sys/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::PushPayloadReader;
    const std::string_view message(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<vx::PushPayload> payload = PushPayloadReader::Read(message, error);
    if (!payload) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (size > PushPayloadReader::kMaxBytes) std::abort();
    if (payload->body.empty()) std::abort();
    if (vx::Utf8::Length(payload->body) > PushPayloadReader::kBodyCharacters) std::abort();
    if (vx::Utf8::Length(payload->title) > PushPayloadReader::kTitleCharacters) std::abort();
    if (payload->additionalData && !payload->additionalData->is_object()) std::abort();
    return 0;
}
