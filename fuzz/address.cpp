// Address handling: what the log shows of an address never keeps its query, fragment or user
// info and stays short and plain; only an http(s) address without spaces or control characters
// reaches the browser launcher.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sys/Application.h"

namespace {

bool HasWebScheme(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    const std::string shown = vx::Application::AddressForLog(url);
    if (shown.size() > 200) std::abort();
    for (const char c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
    // Nothing from the first '?' or '#' on is shown; user info only ever shortens it.
    if (const size_t cut = url.find_first_of("?#"); cut != std::string::npos && shown.size() > cut)
        std::abort();
    // No user info is left in the shown authority.
    if (const size_t scheme = shown.find("://"); scheme != std::string::npos) {
        const size_t path = shown.find('/', scheme + 3);
        if (shown.substr(scheme + 3, path == std::string::npos ? path : path - scheme - 3)
                .find('@') != std::string::npos)
            std::abort();
    }

    bool launched = false;
    vx::Application::SetUrlLauncher([&](const std::string& u) {
        launched = true;
        if (u != url || !HasWebScheme(u)) std::abort();
        for (const unsigned char c : u)
            if (c <= 0x20 || c == 0x7f) std::abort();
        return true;
    });
    if (vx::Application::OpenUrl(url) != launched) std::abort();
    return 0;
}
