#include "headless/HeadlessBackend.h"

namespace vx {

uint64_t HeadlessBackend::Run(Engine& engine, uint64_t frames) const {
    uint64_t n = 0;
    while ((frames == 0 || n < frames) && !engine.quitRequested()) {
        engine.Step(frameTime_);
        ++n;
    }
    return n;
}

}  // namespace vx
