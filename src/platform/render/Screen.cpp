/*
 * Supplies the fallback reader, whose every read fails and leaves the texture untouched.
 */
#include "render/Screen.h"

namespace vx {

ScreenReader& ScreenReader::Absent() {
    class Failing final : public ScreenReader {
      public:
        bool ReadScreen(Texture&) override { return false; }
    };
    static Failing failing;
    return failing;
}

}  // namespace vx
