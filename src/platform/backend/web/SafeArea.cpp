#include "web/SafeArea.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// The page keeps an element whose padding is the safe area (see the page's shell); read as
// computed pixels, so it is never asked of CSS more than once a call.
// clang-format off
EM_JS(double, vx_safe_area_inset, (int side), {
    var probe = document.getElementById("safe-area");
    if (!probe) return 0;
    var style = getComputedStyle(probe);
    var name = ["padding-top", "padding-right", "padding-bottom", "padding-left"][side];
    return (parseFloat(style.getPropertyValue(name)) || 0) * (window.devicePixelRatio || 1);
});
// clang-format on
#endif

namespace vx {

SafeAreaInsets PageSafeArea() {
#if defined(__EMSCRIPTEN__)
    return {static_cast<float>(vx_safe_area_inset(0)), static_cast<float>(vx_safe_area_inset(1)),
            static_cast<float>(vx_safe_area_inset(2)), static_cast<float>(vx_safe_area_inset(3))};
#else
    return {};
#endif
}

}  // namespace vx
