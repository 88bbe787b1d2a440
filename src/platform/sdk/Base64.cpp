/*
 * Converts between bytes and padded Base64 by packing three bytes, or four six-bit values, into
 * one 24-bit number and cutting it up again.
 */
#include "sdk/Base64.h"

namespace vx {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// The tail fills its missing low bits with zeros: the single byte 0x4D gives the six-bit values 19
// and 16, so the text is TQ==.
std::string Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t n = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    const size_t tail = bytes.size() - i;
    if (tail == 1) {
        const uint32_t n = bytes[i] << 16;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += "==";
    } else if (tail == 2) {
        const uint32_t n = bytes[i] << 16 | bytes[i + 1] << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pads = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts only in the last two places of the final group; anywhere else '='
            // goes on to ValueOf, which yields -1 and rejects the text.
            if (c == '=' && last && k >= 2) {
                ++pads;
                v[k] = 0;
                continue;
            }
            if (pads > 0) return std::nullopt;  // a character after the padding
            v[k] = ValueOf(c);
            if (v[k] < 0) return std::nullopt;
        }
        // TQ== gives 0x4D0000 and decodes to the byte 0x4D; TR== gives 0x4D1000, whose low 16 bits
        // are not zero, and is refused.
        const uint32_t n = v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3];
        // Bits that the padding drops must be zero, so every text decodes from one byte string.
        if ((pads == 1 && (n & 0xFF) != 0) || (pads == 2 && (n & 0xFFFF) != 0)) return std::nullopt;
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pads < 2) out.push_back(static_cast<uint8_t>(n >> 8));
        if (pads < 1) out.push_back(static_cast<uint8_t>(n));
    }
    return out;
}

}  // namespace vx
