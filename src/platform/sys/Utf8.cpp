/*
 * Cuts and counts text by stepping over whole characters from its front. Prefix and Length share
 * one helper for the step, while FirstLines looks for line breaks alone. The cuts are views into
 * the caller's text, which must outlive them.
 */
#include "sys/Utf8.h"

namespace vx::Utf8 {

namespace {

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The length of the character that starts at `at`: its lead byte's announced length, shortened
// to the continuation bytes that really follow.
size_t CharacterAt(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t announced = 1;
    if ((lead & 0xE0) == 0xC0)
        announced = 2;
    else if ((lead & 0xF0) == 0xE0)
        announced = 3;
    else if ((lead & 0xF8) == 0xF0)
        announced = 4;
    // Starts at 1, so even a stray byte moves the callers' loops on. E2 82 at the end of a text
    // announces 3 bytes but yields 2.
    size_t n = 1;
    while (n < announced && at + n < text.size() &&
           IsContinuation(static_cast<unsigned char>(text[at + n])))
        ++n;
    return n;
}

}  // namespace

std::string_view Prefix(std::string_view text, size_t maxCharacters) {
    size_t at = 0;
    for (size_t count = 0; at < text.size() && count < maxCharacters; ++count)
        at += CharacterAt(text, at);
    return text.substr(0, at);
}

std::string_view FirstLines(std::string_view text, size_t maxLines) {
    if (maxLines == 0) return {};
    size_t at = 0;
    for (size_t line = 0; line < maxLines; ++line) {
        const size_t end = text.find('\n', at);
        if (end == std::string_view::npos) return text;
        // With 2 lines asked of "a\nb\nc", the second break, at 3, gives "a\nb".
        if (line + 1 == maxLines) return text.substr(0, end);
        at = end + 1;
    }
    return text;
}

size_t Length(std::string_view text) {
    size_t count = 0;
    for (size_t at = 0; at < text.size(); ++count) at += CharacterAt(text, at);
    return count;
}

}  // namespace vx::Utf8
