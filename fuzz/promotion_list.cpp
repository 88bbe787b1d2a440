// The promotion list as the publisher's server may send it: whatever the text, the reader ends
// with a list within its bounds or refuses it with a reason; every kept text is bounded, and a
// name is a whole-character prefix of the one sent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/JsonService.h"
#include "services/PromotionList.h"
#include "sys/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<PromotionList> list = PromotionList::Read(text, error);
    if (!list) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (!error.empty()) std::abort();
    if (list->records.size() > JsonService::kMaxRecords) std::abort();
    if (list->digest != PromotionList::Digest(text) || !PromotionList::IsDigest(list->digest))
        std::abort();
    for (const CrossPromotionViewModel& m : list->records) {
        if (vx::Utf8::Length(m.name) > CrossPromotionViewModel::kNameCharacters) std::abort();
        if (m.name.size() > 4 * CrossPromotionViewModel::kNameCharacters) std::abort();
        for (const std::string* t :
             {&m.id, &m.buildId, &m.urlScheme, &m.iosUrl, &m.androidUrl, &m.videoUrl})
            if (t->size() > CrossPromotionViewModel::kMaxTextBytes) std::abort();
    }
    return 0;
}
