#include <cstdlib>

// The drivers the offscreen tests need, unless the caller chose others: they run the same from
// ctest and from a shell.
namespace {
const bool kDriversChosen = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
}  // namespace
