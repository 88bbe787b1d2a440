/*
 * Stores bytes in a file together with a key, and gives them back only if the mark, key, size and
 * checksum all fit. The layout is the mark, key length, key, data size, CRC-32 of the data, then
 * the data; KeepFile and ReadKeptFile must agree on this order.
 */
#include "storage/KeptFile.h"

#include <zlib.h>

#include <cstring>

#include "storage/DataFolder.h"
#include "sys/Log.h"

namespace vx {

namespace {

constexpr char kMagic[4] = {'V', 'X', 'K', 'F'};
constexpr uint32_t kLongestKey = 4096;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // Low byte first on every machine: 258 is stored as 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Moves `at` past the number only when all four bytes are there.
bool GetU32(const std::vector<uint8_t>& in, size_t& at, uint32_t& v) {
    if (in.size() < at + 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[at + i]) << (8 * i);
    at += 4;
    return true;
}

uint32_t Checksum(const uint8_t* data, size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0) {
        // zlib takes the length as a uInt, which can be narrower than size_t, so large data goes
        // in parts of at most 1 GiB with the sum carried along.
        const uInt part = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        crc = crc32(crc, data, part);
        data += part;
        size -= part;
    }
    return static_cast<uint32_t>(crc);
}

}  // namespace

bool KeepFile(const std::string& path, std::string_view key, std::span<const uint8_t> bytes,
              std::string_view what) {
    // Both lengths are stored in 32 bits, so larger data could not be described.
    if (key.size() > kLongestKey || bytes.size() > UINT32_MAX) return false;
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    // The 16 is the four-byte mark plus three four-byte numbers.
    out.reserve(bytes.size() + key.size() + 16);
    PutU32(out, static_cast<uint32_t>(key.size()));
    out.insert(out.end(), key.begin(), key.end());
    PutU32(out, static_cast<uint32_t>(bytes.size()));
    PutU32(out, Checksum(bytes.data(), bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());

    if (WriteFile(path, out, false)) return true;
    Log("store: could not keep " + std::string(what) + " in " + path);
    return false;
}

std::optional<std::vector<uint8_t>> ReadKeptFile(const std::string& path, std::string_view key) {
    std::optional<std::vector<uint8_t>> bytes = ReadFile(path);
    if (!bytes) return std::nullopt;
    std::vector<uint8_t>& in = *bytes;
    size_t at = sizeof kMagic;
    if (in.size() < at || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    uint32_t keyLength = 0, size = 0, sum = 0;
    // The lengths are compared before memcmp, which keeps it inside both the file's bytes and the
    // key.
    if (!GetU32(in, at, keyLength) || keyLength != key.size() || in.size() < at + keyLength ||
        std::memcmp(in.data() + at, key.data(), keyLength) != 0)
        return std::nullopt;
    at += keyLength;
    if (!GetU32(in, at, size) || !GetU32(in, at, sum)) return std::nullopt;
    // The size must fit exactly, so a cut file and one with extra bytes are both turned down
    // before the checksum reads the data.
    if (in.size() != at + size || Checksum(in.data() + at, size) != sum) return std::nullopt;
    in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

}  // namespace vx
