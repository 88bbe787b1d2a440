// In the browser no transfer may block the page, and the browser says itself whether it is
// online: the probe is its word.
#include <emscripten.h>

#include "net/Probe.h"

namespace vx::Probe {

bool CanOpen(const std::string& url, const std::string&, long) {
    if (url.rfind("https://", 0) != 0) return false;
    return EM_ASM_INT({ return typeof navigator == = "undefined" || navigator.onLine ? 1 : 0; });
}

}  // namespace vx::Probe
