#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/CrossPromotionViewModel.h"

// The promotion list as the service answered it, read within JsonService's bounds, with the
// digest the rotation compares instead of the whole text. Read runs off the main thread.
struct PromotionList {
    std::vector<CrossPromotionViewModel> records;
    std::string digest;

    // Nullopt, with `error` set, when the text is over a bound or not JSON.
    static std::optional<PromotionList> Read(std::string_view text, std::string& error);
    // "fnv1a64:<16 hex digits>:<length>": texts that differ in any byte differ here too, short of
    // a deliberate collision, which costs no more than a changed rotation.
    static std::string Digest(std::string_view text);
    static bool IsDigest(std::string_view stored);
};
