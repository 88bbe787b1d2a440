/*
 * Parses a promotion answer into records and fingerprints the raw text, not the parsed records, so
 * even a change of whitespace gives another digest.
 */
#include "services/PromotionList.h"

#include <cstdint>
#include <cstdio>

#include "services/JsonService.h"

namespace {
constexpr std::string_view kDigestPrefix = "fnv1a64:";
}

std::optional<PromotionList> PromotionList::Read(std::string_view text, std::string& error) {
    std::optional<std::vector<CrossPromotionViewModel>> records =
        JsonService::GetJsonArray<CrossPromotionViewModel>(text, error);
    if (!records) return std::nullopt;
    return PromotionList{std::move(*records), Digest(text)};
}

std::string PromotionList::Digest(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : text) {
        // The unsigned char keeps bytes above 127 from being sign-extended into the upper bits of
        // the hash.
        h ^= c;
        h *= 1099511628211ull;
    }
    char out[64];
    std::snprintf(out, sizeof out, "%.*s%016llx:%zu", static_cast<int>(kDigestPrefix.size()),
                  kDigestPrefix.data(), static_cast<unsigned long long>(h), text.size());
    return out;
}

// A digest has at most 8 + 16 + 1 + 20 = 45 characters with a 64-bit length, so the limit of 64
// admits it.
bool PromotionList::IsDigest(std::string_view stored) {
    return stored.starts_with(kDigestPrefix) && stored.size() < 64;
}
